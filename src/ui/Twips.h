#pragma once
// Window sizes and places are stored in twips, as the zone editor always
// kept them; the windows work in pixels.

namespace kestrane {

// Twips to pixels at the screen's logical DPI (1440 twips per inch).
int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
int pixelsToTwipsX(int px);
int pixelsToTwipsY(int px);

}  // namespace kestrane
