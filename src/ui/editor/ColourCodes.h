#pragma once
// The sixteen colour codes of the game's text markup offered on the right
// mouse button of the long-text box, and how a chosen one is inserted.
#include <QString>
#include <array>

namespace kestrane {

struct Options;

struct ColourCode {
    const char* caption;  // menu entry
    const char* templ;    // "&+" + code letter + "^*^" (where the selection goes)
};

inline constexpr int kColourCount = 16;
extern const std::array<ColourCode, kColourCount> ColourCodeTable;

// The marker in a template that the selected text replaces.
inline constexpr const char* kColourMarker = "^*^";

// Template i with its marker replaced by the selection (the selection itself
// is not searched, so a "^*^" inside it stays as it is).
QString ColourInsertion(const QString& templ, const QString& selection);

// "&*" when the option TermColorCode is on, otherwise "&N". No options at
// all (a caller without a main window) counts as the first choice.
QString ColourTerminator(const Options* options);

}  // namespace kestrane
