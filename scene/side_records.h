#pragma once
// Records that belong to one region or to several: angle records, perspective
// meshes, named groups, undo steps and lamp lights, with the stored forms of
// groups and lights.
#include "scene/region.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace tav {

// Angle record of a model or picture model.
struct TavPolygonEx {
    RegionRef owner;
    QImage shadowMask;                 // cached drop-shadow mask, or null
    std::shared_ptr<const ShadowMaskSource> shadowMaskSource;  // what it was made from
    std::vector<QImage> anglePictures;  // Format_ARGB32, owned here
    int32_t currentIndex = 0;
};

constexpr int kMaxMeshLines = 20;

// Perspective mesh of a plain region: the material is warped from the source
// grid onto the edited grid. Point (c, r) is at index r * columns + c.
struct TavPolygonMesh {
    RegionRef owner;
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<QPoint> source;
    std::vector<QPoint> edited;
};

constexpr int kGroupNameMemoryBytes = 55;
constexpr int kGroupNameStoredBytes = 52;

// A named group of regions.
struct TavGroupPL {
    QString name;
    std::vector<RegionRef> members;
};

// The stored group: 52-byte name, count, a reference slot, then the indices.
struct SGroupPL {
    QString name;
    std::vector<uint32_t> indices;  // 0xFFFFFFFF: member not in the list
};
constexpr int kStoredGroupBytes = 60;

enum UndoKind : uint8_t {
    kUndoTexture = 0,
    kUndoRegionDeleted = 1,
    kUndoModelMoved = 2,
    kUndoModelScaled = 3,
    kUndoRegionsDeleted = 4,
};

// One undo step. The target is a region (kinds 0, 2, 3) or a list index
// (kinds 1, 4); a target region destroyed meanwhile reads as none.
struct UndoObject {
    RegionRef targetRegion;
    int32_t targetIndex = -1;
    RegionPtr saved;                 // state to return to, owned
    uint8_t kind = kUndoTexture;
    std::vector<RegionPtr> removed;  // copies of deleted regions (kind 4), owned
    std::vector<int32_t> removedIndices;  // each removed region's former list index
    // Kinds 1 and 4: the meshes of the removed plain regions, owned by their copies.
    std::vector<std::unique_ptr<TavPolygonMesh>> meshes;
};

// The stored light record (48 bytes).
struct SLightObject {
    int32_t reserved = 0;
    uint8_t on = 1;
    double glowRadius = 200.0;
    double radius = 1000.0;
    uint32_t color = 0x0000FFFF;
    int32_t x = 0;
    int32_t y = 0;
    QByteArray reserved2 = QByteArray(8, '\0');  // carried as read
    uint32_t owner = 0;                           // list index + 1, 0 for none
};
constexpr int kStoredLightBytes = 48;

// A lamp's light. The fields up to the owner are those of SLightObject.
struct TLightObject {
    int32_t reserved = 0;
    bool on = true;
    double glowRadius = 300.0;   // millimetres
    double radius = 1500.0;      // millimetres
    uint32_t color = 0x0000FFFF;
    int32_t x = 0;               // in the lamp picture, before the model scale
    int32_t y = 0;
    QByteArray reserved2 = QByteArray(8, '\0');
    RegionRef owner;
    QImage glowSprite;
};

}  // namespace tav
