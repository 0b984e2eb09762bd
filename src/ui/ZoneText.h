#pragma once
// Zone files hold one byte per character (Latin-1). Text a builder types or
// pastes into the zone is checked where it comes in: a character the file
// cannot hold is refused with a message that names it, and typographic
// quotes, dashes and the ellipsis may be put in by their plain forms on a
// yes from the user. Nothing is ever changed to "?" behind the user's back.
#include <QPlainTextEdit>
#include <QString>
#include <optional>
#include <string_view>

class QLineEdit;
class QWidget;

namespace kestrane {

// Zone text as a list, a caption or a row shows it: at most the first
// kShownTextLength characters, then an ellipsis when there is more, so that
// laying it out and painting it cost the same whatever the text's length.
// The whole text stays where it is kept (the record, the row's data).
inline constexpr qsizetype kShownTextLength = 2000;  // more than any column shows
QString ShownText(std::string_view text);

// The characters of text that a zone file cannot hold, each once, in the
// order they first appear (a character outside the 16-bit range counts as one).
QStringList UnstorableCharacters(const QString& text);

// text with typographic quotes, dashes and the ellipsis in their plain forms.
QString PlainTypography(const QString& text);

// The text to put in, or nothing when it must not go in. Text the file can
// hold comes back as it is, without a word. Otherwise, when every character
// the file cannot hold has a plain form, the user is asked whether to use
// those; else the user is told which characters cannot be stored.
std::optional<QString> CheckZoneText(QWidget* parent, const QString& text);

// Checks every edit of the box by the user (typing, pasting, dropping,
// composing) as CheckZoneText does; a refused edit leaves the box as it was.
void GuardZoneText(QLineEdit* box);

// A multi-line box that checks typed, pasted, dropped and composed text the
// same way before it goes in.
class ZoneTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ZoneTextEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // After the event that brought text in: ask or tell, and put in what may go in.
    void offer(const QString& text);
};

}  // namespace kestrane
