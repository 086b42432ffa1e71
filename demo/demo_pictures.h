#pragma once
// Pictures of the demo program folder, drawn by the project itself: an empty
// room photographed from the door, and the pictures of the demo catalogue's
// materials.
#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <vector>

namespace tav::demo {

// The photo fits the picture area of a 1366 x 768 screen at 100 %.
constexpr int kRoomWidth = 1024;
constexpr int kRoomHeight = 640;

struct RoomSurface {
    QString name;
    std::array<QPoint, 4> corners;  // top-left, top-right, bottom-right, bottom-left
    int realWidth;                   // millimetres
    int realHeight;
    QString partsNumber;             // material laid on it; empty for none
    std::vector<QPoint> hole;        // a second contour cut out of it (a window), or empty
};

// The surfaces of the room photo, in drawing order.
std::vector<RoomSurface> RoomSurfaces();

// The room: plain light walls, floor and ceiling with the light falling
// from a window on the left, so laid materials take shading from it.
QImage DrawRoomPhoto();

struct DemoMaterial {
    QString partsNumber;
    int widthMm;
    int heightMm;
};
// The materials of the demo catalogue.
std::vector<DemoMaterial> DemoMaterials();
// One tile of the material at 1 pixel per 2 millimetres.
QImage DrawMaterial(const QString &partsNumber);

}  // namespace tav::demo
