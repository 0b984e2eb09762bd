/*
 * Converts lengths between twips and pixels for each axis, asking the primary screen for its DPI
 * on every call, or taking 96 without one.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace kestrane {

namespace {
double logicalDpiX() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}
double logicalDpiY() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}
}  // namespace

// Adding 0.5 before the cut rounds values from zero up to the nearest: at 96 DPI, 100 twips give 7
// pixels.
int twipsToPixelsX(int twips) { return static_cast<int>(twips * logicalDpiX() / 1440.0 + 0.5); }
int twipsToPixelsY(int twips) { return static_cast<int>(twips * logicalDpiY() / 1440.0 + 0.5); }
int pixelsToTwipsX(int px) { return static_cast<int>(px * 1440.0 / logicalDpiX() + 0.5); }
int pixelsToTwipsY(int px) { return static_cast<int>(px * 1440.0 / logicalDpiY() + 0.5); }

}  // namespace kestrane
