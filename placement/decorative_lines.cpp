/*
 * Lays a decorative line. It checks the drop point against the region's box, obtains the line's
 * picture, and paints it into the wall texture as a band with an undo step. It then repaints the
 * region. LayLibraryLine first asks for the band's height in the shared input box.
 */
#include "placement/decorative_lines.h"

#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/form_input.h"
#include "render/material_laying.h"
#include "render/renderer.h"
#include "scene/geometry.h"
#include "scene/scene.h"
#include "scene/strip_laying.h"

#include <QLineEdit>

namespace tav {

namespace {

// The band painted into the region's texture; the undo step is kept only
// when the texture really changed, so a band that could not be laid leaves
// no step behind that would undo nothing.
bool PaintLine(RegionRenderer &renderer, const RegionPtr &region, int x, int y, QImage picture, int32_t heightMm)
{
    // The step is taken before painting so that it holds the texture as it was.
    std::unique_ptr<UndoObject> step = TextureUndoStep(region);
    // The cache key changes whenever the image is modified or replaced, so an equal key means
    // nothing was painted.
    const qint64 before = region->texture.cacheKey();
    LayStripAlongRegion(*region, picture, heightMm, x, y);
    if (region->texture.cacheKey() == before) return false;
    // The step goes onto the scene's undo stack, which takes ownership.
    renderer.scene().undoStack.push_back(std::move(step));
    renderer.RerenderRegion(region);
    return true;
}

}  // namespace

bool InLineDropBox(const TavPolygon &region, int x, int y)
{
    const QPoint lo = RegionMinCorner(region), size = RegionPixelSize(region);
    // The far edge is inclusive, and the sums are done in 64 bits. For example, with low corner
    // (10,10) and size (20,5), x runs 10..30 and y runs 10..15.
    return x >= lo.x() && int64_t(x) <= int64_t(lo.x()) + size.x() && y >= lo.y() &&
           int64_t(y) <= int64_t(lo.y()) + size.y();
}

bool LayDecorativeLine(RegionRenderer &renderer, const RegionPtr &region, int x, int y, const QString &modelFile,
                       int32_t heightMm, const ModelPictureReader &readPicture)
{
    // A null region or a point outside the box returns false before the file is read.
    if (!region || !InLineDropBox(*region, x, y)) return false;
    const QImage picture = readPicture(modelFile);
    if (picture.isNull()) return false;
    return PaintLine(renderer, region, x, y, picture, heightMm);
}

bool LayLibraryLine(RegionRenderer &renderer, TFormInput &input, const RegionPtr &region, int x, int y,
                    const QString &modelFile)
{
    if (!region || !InLineDropBox(*region, x, y)) return false;
    // The caption marks whose text the box holds; when it was last used for something else, the
    // text restarts at "100", otherwise the last typed height stays.
    if (input.windowTitle() != kLineHeightCaption) {
        input.setWindowTitle(kLineHeightCaption);
        input.EditInput->setText(QStringLiteral("100"));
    }
    int32_t width = 0, height = 0;
    // When the model's extent can be read, its height replaces the proposed text, and the width is
    // unused.
    if (GetModelExtent(modelFile, width, height)) input.EditInput->setText(QString::number(height));
    // Only a result of 1 goes on; any other result leaves everything unchanged.
    if (prompts().ShowModal(input) != 1) return false;
    const int32_t heightMm = StrToInt(input.EditInput->text());
    // The picture is read only after the height is accepted, so a cancelled box reads no file.
    const QImage picture = LoadModelPreview(modelFile);
    if (picture.isNull()) return false;
    return PaintLine(renderer, region, x, y, picture, heightMm);
}

}  // namespace tav
