/*
 * Turns the drawn room into a scene of regions and lays the demo materials on them. BuildDemoRoom
 * clears the scene, sets the photo as background, appends one region per surface, then lays each
 * surface's material through ProRender. The dressing can override or clear a surface's material,
 * and any surface that could not be laid makes the result false. RenderDemoRoom draws the built
 * scene over a copy of the photo, and WriteDemoRoom builds the room with its default dressing and
 * saves it as a template document.
 */
#include "demo/demo_room.h"
#include "demo/demo_pictures.h"

#include "platform/bitmap.h"
#include "render/material_laying.h"
#include "render/product_panel.h"
#include "render/render_view.h"
#include "render/renderer.h"
#include "scene/bitmap_ops.h"
#include "scene/document_services.h"
#include "scene/geometry.h"
#include "scene/scene.h"
#include "scene/template_document.h"

namespace tav::demo {

namespace {

RegionPtr SurfaceRegion(const RoomSurface &s, const QImage &photo)
{
    auto r = NewRegion();
    r->name = s.name;
    r->points.assign(s.corners.begin(), s.corners.end());
    // The corners form the first contour, ending at index 3. A window's points follow as a second
    // contour: four plus four points give contourEnds {3, 7}, pointCount 8 and contourCount 2.
    r->contourEnds = {3};
    if (!s.hole.empty()) {
        r->points.insert(r->points.end(), s.hole.begin(), s.hole.end());
        r->contourEnds.push_back(static_cast<int32_t>(r->points.size()) - 1);
    }
    r->pointCount = static_cast<int32_t>(r->points.size());
    r->contourCount = static_cast<int32_t>(r->contourEnds.size());
    r->realWidth = s.realWidth;
    r->realHeight = s.realHeight;
    r->quad = s.corners;
    // Until a material is laid a region shows the photo under its box.
    const QPoint lo = RegionMinCorner(*r), size = RegionPixelSize(*r);
    // The photo must be in the same pixel coordinates as the corners, which is what RoomSurfaces
    // gives for DrawRoomPhoto's image.
    r->texture = CropBitmap(photo, lo.x(), lo.y(), size.x(), size.y());
    return r;
}

}  // namespace

void DemoDocumentServices::RenderAllRegions(Scene &scene)
{
    // This renders into a throwaway offscreen view, so only the effect on the scene's regions
    // remains.
    OffscreenRenderView view;
    RegionRenderer renderer(scene, view);
    renderer.RenderAllRegions();
}

QImage RenderDemoRoom(Scene &scene)
{
    OffscreenRenderView view;
    // The view starts as a copy of the background, so the scene's own photo stays unchanged.
    view.picture = scene.background.copy();
    RegionRenderer renderer(scene, view);
    renderer.RenderAllRegions();
    return view.picture;
}

bool BuildDemoRoom(Scene &scene, const QString &programFolder, const RoomDressing &dressing)
{
    // The scene is cleared first so a rebuild does not add a second set of regions.
    scene.Clear();
    scene.background = DrawRoomPhoto();
    OffscreenRenderView view;
    view.picture = scene.background.copy();
    RegionRenderer renderer(scene, view);
    // Regions are appended in RoomSurfaces order, so scene.RegionAt(i) below is the region of
    // surface i.
    for (const RoomSurface &s : RoomSurfaces()) scene.AppendRegion(SurfaceRegion(s, scene.background));

    bool ok = true;
    const auto materials = DemoMaterials();
    for (size_t i = 0; i < RoomSurfaces().size(); ++i) {
        RoomSurface s = RoomSurfaces()[i];
        // A dressed name overrides the default even when its value is empty, which then leaves the
        // surface bare.
        if (dressing.contains(s.name)) s.partsNumber = dressing.value(s.name);
        if (s.partsNumber.isEmpty()) continue;
        PlainProductPanel panel;
        panel.picture = LoadPicture(programFolder + QStringLiteral("/product/jpg/") + s.partsNumber + QStringLiteral(".jpg"));
        for (const DemoMaterial &m : materials) {
            if (m.partsNumber != s.partsNumber) continue;
            // A number missing from DemoMaterials leaves the panel's size at its defaults.
            panel.width = QString::number(m.widthMm);
            panel.height = QString::number(m.heightMm);
        }
        const RegionPtr region = scene.RegionAt(static_cast<int>(i));
        const size_t undoBefore = scene.undoStack.size();
        ProRender(renderer, panel, region);
        // Failure is detected by ProRender pushing no undo entry. The loop still goes on to the
        // remaining surfaces.
        if (scene.undoStack.size() == undoBefore) ok = false;
        // For example, the floor gives "PartsNumber=2-1002-1&PartsSpecs=600*600".
        region->partsInfo = QStringLiteral("PartsNumber=%1&PartsSpecs=%2*%3").arg(s.partsNumber, panel.width, panel.height);
    }
    // The built room starts with no undo history.
    scene.ClearUndo();
    return ok;
}

bool WriteDemoRoom(const QString &programFolder, const QString &documentPath)
{
    Scene scene;
    if (!BuildDemoRoom(scene, programFolder)) return false;
    DemoDocumentServices services;
    return SaveTemplateDocument(scene, services, documentPath);
}

}  // namespace tav::demo
