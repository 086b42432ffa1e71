#pragma once
// Products dropped on the photo of the authoring window: a material laid on
// the surface (or the composite's part) under the drop point; a model
// inserted at the point, standing in the plane of the plain surface under
// it, replacing the model or lamp under it when the user agrees, or centred
// on the point. The window finds the region under the point before it
// inserts anything, and clears and sets its selection around these calls.
#include "render/material_laying.h"
#include "render/warps.h"
#include "scene/region.h"
#include "scene/text_helpers.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <functional>

namespace tav {

class ProductPanel;
class RegionRenderer;
class Scene;
class TQuery;

inline const QString kReplaceModelQuestion = QStringLiteral("是要替换模型吗 ?");
inline const QString kReplaceLampQuestion = QStringLiteral("是否替换原灯具？");

// A surface a model can stand on: a plain region with a real width and
// height above 0 (the ratio of real sizes places the model).
bool IsPlainDropTarget(const TavPolygon &region);

// The model file of a product number; empty for a number that is no plain
// file name, which names no file.
QString ProductModelFile(const QString &number);

// The product picture of the panel laid on the region at the list index: on
// a composite's parent only the part under the contour changes (without
// perspective, one undo step); a shadow region or a picture model takes
// nothing; any other region is laid with ProRender. With `copyFirst` (the
// catalogue list's drop) a copy of the region is recorded before ProRender's
// own step. Without a product picture nothing is laid and nothing recorded.
// True when something was laid.
bool DropMaterial(RegionRenderer &renderer, const ProductPanel &panel, int hitIndex, int contour, bool copyFirst,
                  LayingOptions options = {});

enum class ModelDropSource { ProductPicture, Library, Catalogue };

struct ModelDrop {
    ModelDropSource source = ModelDropSource::ProductPicture;
    RegionPtr hit;    // the region under the drop point, found before the insertion
    QPoint point;     // the drop point in picture coordinates, truncated
    QPointF exact;    // the same before truncation
    // Whether the source lets the model stand in a plain target's plane.
    bool planeWanted = false;
    // Its real size there as typed (StrToInt); both empty keep its own.
    QString realWidth, realHeight;
    // "门" and "背景墙" stand the model on the target's bottom edge.
    QString standText;
    // The product picture's drop: its product-info text, copied into the
    // model, and EditPartsWidth, which sizes a picture model.
    QString productInfo;
    QString productWidth;
};

// After the insertion appended `added` regions: the model (the first of
// them) becomes the current region and is placed, replacing the model or
// lamp under it when the user says Yes (the replaced regions are destroyed
// with the undo steps that act on them). Nothing is rendered or recorded.
RegionPtr PlaceDroppedModel(Scene &scene, int added, const ModelDrop &drop);

// A catalogue row read for a drop; empty texts when there is no such row.
struct DroppedProduct {
    QString memo;    // PSTypeMemo of its sub type (models)
    QString number;  // PartsNumber
    QString name;    // PartsName
    QString specs;   // PartsSpecs
};
DroppedProduct ReadDroppedModel(TQuery &query, const QString &partsId);
DroppedProduct ReadDroppedMaterial(TQuery &query, const QString &partsId);

// --- the laying band dragged across the current plain region ---------------------

// Models that lie on their surface (pictures, lines, carpets, curtains,
// back walls, doors: their PSTypeMemo names one) take its perspective.
bool FlatOnSurface(const QString &productInfo);
// A material band is always seen in the surface's perspective; a model's
// only when it lies flat on it.
bool LaidInPerspective(int productKind, const QString &productInfo);

// The band's corners from its start (first corner) to its end (third),
// never reordered: in the surface's perspective, or upright.
QuadPoints BandCorners(int productKind, const QString &productInfo, QPoint start, QPoint end,
                       const TavPolygon &surface);

// The model of the product inserted and stretched over the band: it becomes
// the current region, takes the product-info text and the band's corners,
// and in perspective is drawn right after the surface. `inserted` runs once
// the model's regions are in the scene (the window clears its selection
// there). Null when the number names no file or nothing was inserted.
// `insertModel` appends a model file's regions as the window does (the
// scene's InsertModelFile when empty) and says how many.
using ModelInserter = std::function<int(const QString &path)>;
RegionPtr DropModelOnBand(Scene &scene, const RegionPtr &surface, QPoint a, QPoint b, const QString &productInfo,
                          const std::function<void()> &inserted, const ModelInserter &insertModel = {});

// The band released from a to b over the surface: a material is painted
// into the band of its texture (one undo step), a model is inserted over it;
// what changed is rendered again. False, with nothing done, for a band less
// than two pixels wide or high (a click only ends the band).
bool ReleaseBand(RegionRenderer &renderer, const ProductPanel &panel, int productKind, const QString &productInfo,
                 const RegionPtr &surface, QPoint a, QPoint b, const std::function<void()> &inserted,
                 const ModelInserter &insertModel = {});

}  // namespace tav
