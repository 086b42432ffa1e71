/*
 * Places products the user drops or drags out onto the scene. A dropped material is laid on the
 * hit region, or on one part of a composite model, and an undo step stays only when something was
 * laid. A dropped model, already inserted by the caller, goes into the plane of a sized plain
 * region, over a model it replaces after a Yes, or is centred on the drop point, with lamp types
 * anchored vertically. The laying band paints a material into a surface's texture or inserts a
 * model fitted to the dragged rectangle, in perspective for flat decorations. The ReadDropped
 * functions fetch a catalogue row by its id.
 */
#include "placement/product_drops.h"

#include "platform/program_folder.h"
#include "render/model_insertion.h"
#include "scene/bitmap_ops.h"

#include "catalog/product_files.h"
#include "catalog/query.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/material_laying.h"
#include "render/model_rendering.h"
#include "render/product_panel.h"
#include "render/region_list_commands.h"
#include "render/renderer.h"
#include "render/warps.h"
#include "scene/geometry.h"
#include "scene/lamp_kinds.h"
#include "scene/region_hits.h"
#include "scene/region_ops.h"
#include "scene/scene.h"

namespace tav {

namespace {


bool Confirmed(const QString &question)
{
    // Only an explicit Yes confirms.
    return prompts().Ask(question, kPromptCaption, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

// A replaced region is gone for good: no undo step may act on it.
void Discard(Scene &scene, const RegionPtr &region)
{
    DropUndoStepsOf(scene, region.get());
    scene.RemoveRegion(region);
}

// The model's entry goes directly after the target's, so it is drawn right
// over it; the entry shows the model's name.
void MoveAfter(Scene &scene, const RegionPtr &model, const RegionPtr &target)
{
    const int from = scene.FindRegionIndex(model);
    const int to = scene.FindRegionIndex(target) + 1;
    // to <= 0 means the target is not in the list.
    if (from < 0 || to <= 0) return;
    // Only a model listed later than the slot is moved. Example: target at 3, model at 9 moves to
    // 4.
    if (to < from) scene.MoveRegion(from, to);
    // Looked up again because the move changed the index.
    scene.SetListText(scene.FindRegionIndex(model), model->name);
}

// The model's bottom corners moved along its sides onto the line through the
// target's bottom corners; a side parallel to that line keeps its corner.
void StandOnBottomEdge(TavPolygon &model, const TavPolygon &target)
{
    // Corners run 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; sides 0–3 and 1–2 are
    // cut by the target's bottom line.
    auto &q = model.quad;
    const QPoint br = target.quad[2], bl = target.quad[3];
    Tav_Point p;
    if (IntersectLines(q[0].x(), q[0].y(), q[3].x(), q[3].y(), br.x(), br.y(), bl.x(), bl.y(), p))
        q[3] = QPoint(RoundHalfUp(p.x), RoundHalfUp(p.y));
    if (IntersectLines(q[1].x(), q[1].y(), q[2].x(), q[2].y(), br.x(), br.y(), bl.x(), bl.y(), p))
        q[2] = QPoint(RoundHalfUp(p.x), RoundHalfUp(p.y));
}

void PlaceInPlane(Scene &scene, const RegionPtr &model, const RegionPtr &target, const ModelDrop &drop)
{
    // Either text given means both real sizes are overwritten.
    if (!drop.realWidth.isEmpty() || !drop.realHeight.isEmpty()) {
        model->realWidth = StrToInt(drop.realWidth);
        model->realHeight = StrToInt(drop.realHeight);
    }
    PlaceModelInRegion(*target, *model, drop.point.x(), drop.point.y());
    // Only these two stand types are pulled down to the target's bottom line.
    if (drop.standText == QStringLiteral("门") || drop.standText == QStringLiteral("背景墙"))
        StandOnBottomEdge(*model, *target);
    MoveAfter(scene, model, target);
}

void Replace(Scene &scene, const RegionPtr &model, const RegionPtr &target)
{
    // Corners, offsets and scales are copied, so the model covers exactly the region it replaces;
    // the target's parts are discarded with it.
    model->quad = target->quad;
    model->offsetX = target->offsetX;
    model->offsetY = target->offsetY;
    model->scaleX = target->scaleX;
    model->scaleY = target->scaleY;
    MoveAfter(scene, model, target);
    std::vector<RegionPtr> parts;
    CollectChildren(scene, target.get(), parts);
    for (const RegionPtr &part : parts) Discard(scene, part);
    Discard(scene, target);
}

// The product's width in millimetres drawn at the plain target's pixels per
// millimetre, else at 5 mm a pixel; both scales from the width alone.
void SizePictureModel(TavPolygon &model, const RegionPtr &target, const QString &productWidth, int w)
{
    // Example: plain target 1000 mm real width drawn 200 pixels wide, product 500 mm, model 100
    // pixels wide gives g = 500*200/1000/100 = 1, so scale 100; without such a target, 500*0.2/100
    // = 1 as well.
    const int32_t width = StrToInt(productWidth);
    float g = 1.0f;
    if (target && IsPlainDropTarget(*target))
        g = static_cast<float>(double(width) * RegionPixelSize(*target).x() / target->realWidth / w);
    else
        g = static_cast<float>(width * 0.2 / w);
    // The factor is a float, its products are not: a float product can round
    // up to the next whole number and truncate one too high.
    const Extended factor = g;
    model.scaleX = model.scaleY = TruncL(factor * 100);
    // Right and bottom are the last pixel, hence the -1.
    const int right = TruncL(model.texture.width() * factor - 1), bottom = TruncL(model.texture.height() * factor - 1);
    model.quad = {QPoint(0, 0), QPoint(right, 0), QPoint(right, bottom), QPoint(0, bottom)};
}

void Centre(Scene &scene, const RegionPtr &model, const RegionPtr &target, const ModelDrop &drop)
{
    // Read before resizing; the centring applies the new scale to these unscaled extents.
    const QPoint size = RegionPixelSize(*model), lo = RegionMinCorner(*model);
    const bool productPicture = drop.source == ModelDropSource::ProductPicture;
    if (productPicture && model->kind == kPictureModel) SizePictureModel(*model, target, drop.productWidth, size.x());
    const double sx = model->scaleX / 100.0, sy = model->scaleY / 100.0;
    // Example: drop x 500, width 100, min x 0, scale 100 gives offsetX 450, centring the model on
    // the drop point.
    model->offsetX = Trunc(drop.exact.x() - (sx * size.x() / 2 + lo.x()));
    model->offsetY = Trunc(drop.exact.y() - (sy * size.y() / 2 + lo.y()));
    if (!productPicture) return;

    const QString lamp = GetParamValue(QStringLiteral("PSTypeName"), model->partsInfo);
    if (lamp == QStringLiteral("吊灯") || lamp == QStringLiteral("吸顶灯")) {
        // Hanging and ceiling lamps take the drop point itself as their vertical offset.
        model->offsetY = Trunc(drop.exact.y());
        model->meshFlag = 0;
    } else if (lamp == QStringLiteral("台灯") || lamp == QStringLiteral("落地灯")) {
        // Table and floor lamps have their whole scaled height above the drop point.
        model->offsetY = Trunc(drop.exact.y() - (sy * size.y() + lo.y()));
        model->meshFlag = 0;
    } else if (lamp == QStringLiteral("壁灯")) {
        model->meshFlag = 0;
    }
    // A Yes on a lamp target moves the new lamp to its place and removes it.
    if (target && IsLampModel(*target) && Confirmed(kReplaceLampQuestion)) {
        model->offsetX = target->offsetX;
        model->offsetY = target->offsetY;
        Discard(scene, target);
    }
    scene.SetListText(scene.FindRegionIndex(model), model->name);
}

DroppedProduct ReadDropped(TQuery &query, const QString &sql, const QString &partsId, bool withMemo)
{
    // The query is closed before the new SQL and again after reading; the id is the only bound
    // parameter.
    query.Close();
    query.SetSql(sql, {partsId});
    query.Open();
    DroppedProduct product;
    // Only the model query selects PSTypeMemo.
    if (withMemo) product.memo = query.FieldByName(QStringLiteral("PSTypeMemo")).AsString();
    product.number = query.FieldByName(QStringLiteral("PartsNumber")).AsString();
    product.name = query.FieldByName(QStringLiteral("PartsName")).AsString();
    product.specs = query.FieldByName(QStringLiteral("PartsSpecs")).AsString();
    query.Close();
    return product;
}

}  // namespace

bool IsPlainDropTarget(const TavPolygon &region)
{
    // A positive real size is required because SizePictureModel divides by realWidth.
    return region.kind == kPlainRegion && region.realWidth > 0 && region.realHeight > 0;
}

QString ProductModelFile(const QString &number)
{
    return IsPlainFileName(number) ? ProductFile(kProductC2dFolder, number, QStringLiteral(".c2d")) : QString();
}

bool DropMaterial(RegionRenderer &renderer, const ProductPanel &panel, int hitIndex, int contour, bool copyFirst,
                  LayingOptions options)
{
    Scene &scene = renderer.scene();
    const RegionPtr hit = scene.RegionAt(hitIndex);
    // Shadows and picture models take no material, and nothing is laid without a product picture.
    if (!hit || hit->kind == kShadowRegion || hit->kind == kPictureModel || panel.Picture().isNull()) return false;
    // On a composite the material goes on the part under the hit contour, and the model is
    // composed again from its parts.
    if (hit->kind == kModelRegion && HasChildRegions(scene, hit.get())) {
        const RegionPtr part = scene.RegionAt(ChildOfContourIndex(scene, hit.get(), contour));
        if (!part) return false;
        // Recorded before tiling, pushed only when tiling succeeds.
        std::unique_ptr<UndoObject> step = TextureUndoStep(part);
        if (!TileProductOntoRegion(scene, panel, *part)) return false;
        scene.undoStack.push_back(std::move(step));
        ComposeCompositeModel(scene, *hit);
        renderer.RerenderRegion(hit);
        return true;
    }
    // ProRender pushes its own step when it lays something, so an unchanged stack size means
    // nothing was laid.
    const size_t before = scene.undoStack.size();
    std::unique_ptr<UndoObject> copy = copyFirst ? TextureUndoStep(hit) : nullptr;
    ProRender(renderer, panel, hit, options);
    if (scene.undoStack.size() == before) return false;
    // The copy goes below laying's own step, and only when something was laid.
    if (copy) scene.undoStack.insert(scene.undoStack.begin() + std::ptrdiff_t(before), std::move(copy));
    return true;
}

RegionPtr PlaceDroppedModel(Scene &scene, int added, const ModelDrop &drop)
{
    // The model is the first of the last `added` regions: 10 regions after adding 3 gives index 7.
    const RegionPtr model = scene.RegionAt(scene.RegionCount() - added);
    if (added <= 0 || !model) return nullptr;
    scene.CurrentRegion = model;
    if (drop.source == ModelDropSource::ProductPicture) {
        // Info and name are cut to their GBK byte limits, one byte short.
        model->partsInfo = CutToGbkBytes(drop.productInfo, kPartsInfoBytes - 1);
        const QString name = GetParamValue(QStringLiteral("PartsName"), model->partsInfo);
        if (!name.isEmpty()) model->name = CutToGbkBytes(name, kRegionNameBytes - 1);
    }
    RegionPtr target = drop.hit;
    // A hit part is replaced by its whole composite parent.
    if (target && target->Parent()) target = target->Parent();
    // Declining the question drops the target, so the model is centred instead.
    if (target && target->kind == kModelRegion && !Confirmed(kReplaceModelQuestion)) target.reset();

    // Plane placement when wanted on a sized plain region, replacement for a confirmed model,
    // centring otherwise, including with no target.
    if (target && drop.planeWanted && IsPlainDropTarget(*target))
        PlaceInPlane(scene, model, target, drop);
    else if (target && target->kind == kModelRegion)
        Replace(scene, model, target);
    else
        Centre(scene, model, target, drop);
    return model;
}

DroppedProduct ReadDroppedModel(TQuery &query, const QString &partsId)
{
    return ReadDropped(query,
                       QStringLiteral("select P.*,S.PSTypeMemo from TableParts P,TablePartsSubType S "
                                      "where S.PSTypeID=P.PSTypeID and P.PartsID=?"),
                       partsId, true);
}

DroppedProduct ReadDroppedMaterial(TQuery &query, const QString &partsId)
{
    return ReadDropped(query,
                       QStringLiteral("select PartsName,PartsNumber,PartsSpecs,PartsPrice from TableParts "
                                      "where PartsID=?"),
                       partsId, false);
}

// --- the laying band ------------------------------------------------------------

bool FlatOnSurface(const QString &productInfo)
{
    const QString memo = GetParamValue(QStringLiteral("PSTypeMemo"), productInfo);
    for (const char16_t *word : {u"装饰画", u"装饰线", u"地毯", u"窗帘", u"背景墙", u"门"})
        if (memo.contains(QString::fromUtf16(word))) return true;
    return false;
}

bool LaidInPerspective(int productKind, const QString &productInfo)
{
    // Kind 1 is the model kind: everything else is laid in perspective, models only when flat.
    return productKind != 1 || FlatOnSurface(productInfo);
}

QuadPoints BandCorners(int productKind, const QString &productInfo, QPoint start, QPoint end,
                       const TavPolygon &surface)
{
    // From start to end: top-left, top-right, bottom-right, bottom-left, then mapped into the
    // surface's quad in perspective.
    QuadPoints corners{start, QPoint(end.x(), start.y()), end, QPoint(start.x(), end.y())};
    if (LaidInPerspective(productKind, productInfo))
        MapRectToQuad(start.x(), start.y(), end.x(), end.y(), surface, corners);
    return corners;
}

RegionPtr DropModelOnBand(Scene &scene, const RegionPtr &surface, QPoint a, QPoint b, const QString &productInfo,
                          const std::function<void()> &inserted, const ModelInserter &insertModel)
{
    const bool perspective = FlatOnSurface(productInfo);
    const QString number = GetParamValue(QStringLiteral("PartsNumber"), productInfo);
    // A number that is no plain file name names no model file.
    if (!IsPlainFileName(number)) return nullptr;
    const QString path = ProgramPath(QStringLiteral("\\product\\c2d\\") + number + QStringLiteral(".c2d"));
    const int surfaceIndex = scene.FindRegionIndex(surface);
    // Either inserter returns how many regions it appended.
    const int added = insertModel ? insertModel(path) : InsertModelFile(scene, path);
    if (added <= 0) return nullptr;
    if (inserted) inserted();
    const int first = scene.RegionCount() - added;
    const RegionPtr model = scene.RegionAt(first);
    scene.CurrentRegion = model;
    model->partsInfo = CutToGbkBytes(productInfo, kPartsInfoBytes - 1);
    QuadPoints corners{a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y())};
    if (perspective) MapRectToQuad(a.x(), a.y(), b.x(), b.y(), *surface, corners);
    model->quad = corners;
    // Drawn right after the surface it lies on.
    if (perspective && surfaceIndex >= 0) scene.MoveRegion(first, surfaceIndex + 1);
    return model;
}

bool ReleaseBand(RegionRenderer &renderer, const ProductPanel &panel, int productKind, const QString &productInfo,
                 const RegionPtr &surface, QPoint a, QPoint b, const std::function<void()> &inserted,
                 const ModelInserter &insertModel)
{
    // No surface or a drag under 2 pixels on an axis is no band; from here on true is returned
    // even without a picture.
    if (!surface || std::abs(b.x() - a.x()) < 2 || std::abs(b.y() - a.y()) < 2) return false;
    const QImage product = panel.Picture();
    if (product.isNull()) return true;
    if (productKind == 2) {
        // The sizes are read first: a text that is no number changes nothing.
        const int width = StrToInt(panel.WidthText());
        const int height = StrToInt(panel.HeightText());
        const float angle = static_cast<float>(StrToInt(panel.RotationText()));
        // Pushed before painting so it records the texture about to be overwritten.
        renderer.scene().undoStack.push_back(TextureUndoStep(surface));
        const QImage picture = panel.Mirror() ? MirrorBitmapHorizontally(product) : product;
        PaintTextureBand(a, b, *surface, picture, panel.WholeFit(), width, height, angle);
        renderer.RerenderRegion(surface);
    } else if (productKind == 1) {
        if (const RegionPtr model =
                DropModelOnBand(renderer.scene(), surface, a, b, productInfo, inserted, insertModel))
            renderer.RerenderRegion(model);
    }
    return true;
}

}  // namespace tav
