#pragma once
// Writes a drawing of the map into a picture file: SVG when the name ends
// in ".svg" (letter case ignored), PNG otherwise.
#include <QRectF>
#include <string>

#include "config/Result.h"

class QGraphicsScene;

namespace kestrane {

// The part rect of the scene, one scene unit a pixel (scaled down where a
// PNG would pass 16384 pixels a side), written through the program's safe write.
Status ExportMapPicture(QGraphicsScene& scene, const QRectF& rect, const std::string& path);

}  // namespace kestrane
