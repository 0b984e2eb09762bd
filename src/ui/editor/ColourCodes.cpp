/*
 * Holds the colour menu's captions and templates and builds the text to insert: "&+R^*^" with
 * "fire" selected becomes "&+Rfire", and with nothing selected "&+R".
 */
#include "ColourCodes.h"

#include "config/Settings.h"

namespace kestrane {

// The array's size is kColourCount, so a new entry needs that constant raised along with it.
const std::array<ColourCode, kColourCount> ColourCodeTable = {{
    {"Black", "&+l^*^"},
    {"Dark Grey", "&+L^*^"},
    {"Dark Red", "&+r^*^"},
    {"Light Red", "&+R^*^"},
    {"Dark Green", "&+g^*^"},
    {"Light Green", "&+G^*^"},
    {"Dark Yellow", "&+y^*^"},
    {"Light Yellow", "&+Y^*^"},
    {"Dark Blue", "&+b^*^"},
    {"Light Blue", "&+B^*^"},
    {"Dark Magenta", "&+m^*^"},
    {"Light Magenta", "&+M^*^"},
    {"Dark Cyan", "&+c^*^"},
    {"Light Cyan", "&+C^*^"},
    {"Light Grey", "&+w^*^"},
    {"White", "&+W^*^"},
}};

QString ColourInsertion(const QString& templ, const QString& selection) {
    QString out = templ;
    out.replace(QLatin1String(kColourMarker), selection);
    return out;
}

QString ColourTerminator(const Options* options) {
    const bool star = options ? (*options)[optTermColorCode] : true;
    return star ? QStringLiteral("&*") : QStringLiteral("&N");
}

}  // namespace kestrane
