// Rendering speed on a room photo of today's size, as ratios to plain library
// work measured in the same run, so that every figure holds on a noisy
// machine.
//
// The scene: a 4000 x 3000 photo, 30 plain regions with skewed quads that
// cover the frame about 1.2 times, each with a laid material, 2 shadow
// regions, 4 models with light maps and drop shadows and 1 picture model.
//
// References (direct OpenCV and libjpeg-turbo calls):
//   R_copy    one copy of the frame;
//   R_render  per region the photo's luminance multiplied into its texture
//             over its box and copied into the frame through its mask;
//   R_lay     a tile fill of a wall's box and one perspective warp into its quad;
//   R_decode  decoding the document's JPEG pictures;
//   R_view    one copy of the visible 1600 x 1000 area of the frame.
//
// The window's figures drive the authoring window offscreen through its own
// commands: opening the saved document until the window is painted, and a
// click that selects a region until its outline and handles are painted.
//
// Each ratio is the median over pairs of a step and its reference run one
// right after the other. The last line printed is
//   ratios: render=… rerender=… scaling=… lay=… load=… memory=… drag=… open=…
//           window_memory=… select=… desk_render=… desk_nudge=… desk_lay=…
//           load_scheme=…
// open, window_memory and select drive the authoring window offscreen.
// desk_render and desk_nudge compare the design program's rendering setting
// with the authoring program's on ten shadowed, scaled models: a full
// render, and a nudge of one model (every model repainted). desk_lay is the
// design program's laying of a product on one wall over ProRender's, and
// load_scheme its reading of the document over LoadTemplateDocument's.
// Peak memory is measured in child processes of this program that only load
// the saved document (the reader alone, and the window opening it), so the
// other benchmarks do not inflate it.
// Some figures alone: --benchmark_filter='Pair_load/|Pair_render/' (the
// pairs are named Pair_<figure>); memory is measured then only when the
// filter also names "memory", e.g. --benchmark_filter='Pair_load/|memory'.
#include "bench/bench_support.h"
#include "forge/form_main.h"
#include "platform/prompts.h"
#include "scene/quad_handles.h"
#include "platform/bitmap.h"
#include "platform/program_folder.h"
#include "render/imaging_library.h"
#include "render/material_laying.h"
#include "render/outline_overlay.h"
#include "render/region_painting.h"
#include "render/renderer.h"
#include "render/warps.h"
#include "scene/bitmap_ops.h"
#include "scene/geometry.h"
#include "scene/row_bands.h"
#include "scene/scene.h"
#include "scene/template_document.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// ---------------------------------------------------------------- pictures

uint32_t Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// A photo-like picture: smooth light with fine grain, so that JPEG sizes are
// those of a real photo rather than of noise or of a flat colour.
QImage Photo(int width, int height, uint32_t seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(Hash(uint32_t(x) * 7919u + uint32_t(y) * 104729u + seed) & 15u);
            const int r = 90 + (x * 100) / std::max(width, 1) + grain;
            const int g = 80 + (y * 120) / std::max(height, 1) + grain;
            const int b = 70 + ((x + y) * 60) / std::max(width + height, 1) + grain;
            row[x] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    }
    return image;
}

// A tile-like product picture: squares with grout lines.
QImage Product(int side, uint32_t colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const bool grout = x < 4 || y < 4;
            const uint32_t grain = Hash(uint32_t(x * side + y)) & 0x0F0F0Fu;
            row[x] = 0xFF000000u | (grout ? 0xD0D0D0u : (colour + grain));
        }
    }
    return image;
}

// A furniture-like model picture with real alpha around an opaque body.
QImage PictureModelImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(150, 100, 60));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(10, 10, width - 20, height - 20), 30, 30);
    return image;
}

tav::QuadPoints SkewedQuad(QRect box, int skew)
{
    return {box.topLeft() + QPoint(skew, 0), box.topRight() + QPoint(0, skew / 2),
            box.bottomRight() - QPoint(skew / 3, 0), box.bottomLeft() - QPoint(0, skew / 2)};
}

std::vector<QPoint> Corners(const tav::QuadPoints &quad) { return {quad.begin(), quad.end()}; }

tav::PlainProductPanel Panel(uint32_t colour)
{
    tav::PlainProductPanel panel;
    panel.picture = Product(300, colour);
    return panel;
}

// A plain region outlined by its skewed quad with the product laid on it as
// laying does (tile, warp, compose over the photo), without a render.
tav::RegionPtr LaidRegion(const QImage &photo, QRect box, int skew, const QImage &product)
{
    auto region = tav::NewRegion();
    region->kind = tav::kPlainRegion;
    region->quad = SkewedQuad(box.intersected(QRect(0, 0, kWidth, kHeight)), skew);
    region->SetSingleContour(Corners(region->quad));
    region->realWidth = std::max(1, box.width() * 2);
    region->realHeight = std::max(1, box.height() * 2);
    QImage tile = tav::TileProductPicture(*region, nullptr, product, 600, 600, 0, 0, 0);
    const QImage warped = tav::WarpToQuadQuiet(tile, region->quad);
    region->texture = tav::ComposeRegionImage(*region, nullptr, warped, photo);
    return region;
}

// Cells of a columns x rows grid, each grown about its centre by `grow` of
// its side, clipped to the frame.
std::vector<QRect> GrownCells(int columns, int rows, double grow)
{
    std::vector<QRect> cells;
    const double cw = double(kWidth) / columns, ch = double(kHeight) / rows;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const double x = i * cw - cw * grow / 2, y = j * ch - ch * grow / 2;
            const QRect cell(int(x), int(y), int(cw * (1 + grow)), int(ch * (1 + grow)));
            cells.push_back(cell.intersected(QRect(0, 0, kWidth, kHeight)));
        }
    return cells;
}

tav::RegionPtr ShadowRegion(QRect box)
{
    auto region = tav::NewRegion();
    region->kind = tav::kShadowRegion;
    region->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    region->SetSingleContour(Corners(region->quad));
    region->texture = tav::NewScenePicture(box.width(), box.height());
    region->brightness = -30;
    return region;
}

tav::RegionPtr Model(QRect box, int skew, uint32_t colour)
{
    auto region = tav::NewRegion();
    region->kind = tav::kModelRegion;
    region->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    region->quad = SkewedQuad(box, skew);
    region->texture = Product(std::max(box.width(), box.height()), colour).copy(0, 0, box.width(), box.height());
    region->lightMap = Photo(box.width(), box.height(), colour);
    region->meshFlag = 1;  // casts a drop shadow
    region->shadowBlur = 12;
    region->shadowOffsetX = 25;
    region->shadowOffsetY = 25;
    return region;
}

tav::RegionPtr PictureModel(QPoint at)
{
    auto region = tav::NewRegion();
    region->kind = tav::kPictureModel;
    region->texture = PictureModelImage(500, 350);
    region->SetSingleContour({at, at + QPoint(499, 0), at + QPoint(499, 349), at + QPoint(0, 349)});
    region->quad = {at, at + QPoint(499, 0), at + QPoint(499, 349), at + QPoint(0, 349)};
    region->offsetX = at.x();
    region->offsetY = at.y();
    region->meshFlag = 1;
    region->shadowBlur = 5;
    return region;
}

// The whole scene: plain regions, the shadow regions among them, models and
// the picture model last.
void BuildScene(tav::Scene &scene)
{
    scene.background = Photo(kWidth, kHeight, 1);
    // 6 x 5 cells grown by 9.5 % each way cover the frame about 1.2 times.
    const std::vector<QRect> cells = GrownCells(6, 5, 0.095);
    for (size_t i = 0; i < cells.size(); ++i) {
        const QImage product = Product(300, 0x406080u + uint32_t(i) * 0x030507u);
        scene.AppendRegion(LaidRegion(scene.background, cells[i], 40 + int(i % 5) * 15, product));
        if (i == 11) scene.AppendRegion(ShadowRegion(QRect(900, 1500, 900, 500)));
        if (i == 23) scene.AppendRegion(ShadowRegion(QRect(2500, 2200, 1000, 450)));
    }
    scene.AppendRegion(Model(QRect(300, 1800, 700, 900), 30, 0x603020u));
    scene.AppendRegion(Model(QRect(1300, 1900, 900, 700), 40, 0x304060u));
    scene.AppendRegion(Model(QRect(2500, 1700, 600, 1000), 25, 0x505020u));
    scene.AppendRegion(Model(QRect(3200, 600, 500, 500), 20, 0x205030u));
    scene.AppendRegion(PictureModel(QPoint(1800, 900)));
}

// Equal cells covering the frame once, each a plain region: for the cost of
// an edit as the number of regions grows.
void BuildGridScene(tav::Scene &scene, const QImage &photo, int columns, int rows)
{
    scene.background = photo;
    const QImage product = Product(300, 0x506070u);
    for (const QRect &cell : GrownCells(columns, rows, 0.0)) scene.AppendRegion(LaidRegion(photo, cell, 12, product));
}

// A wall covering a quarter of the frame, for laying.
const QRect kWall(1000, 750, 2000, 1500);

class BenchServices : public tav::DocumentServices {
public:
    void RenderAllRegions(tav::Scene &scene) override
    {
        tav::RegionRenderer renderer(scene, view);
        renderer.RenderAllRegions();
    }
    std::unique_ptr<tav::TLightObject> LightFromStored(const tav::SLightObject &) override
    {
        return std::make_unique<tav::TLightObject>();
    }
    bool AnyRegionBlurred(const tav::Scene &) override { return false; }
    void BurnInBlurredRegions(tav::Scene &) override {}
    tav::OffscreenRenderView view;
};

// Reads documents without rendering them.
class NoRenderServices : public BenchServices {
public:
    void RenderAllRegions(tav::Scene &) override {}
};

struct Fixture {
    Fixture()
    {
        BuildScene(scene);
        renderer.RenderAllRegions();

        BuildGridScene(grid10, scene.background, 5, 2);
        BuildGridScene(grid100, scene.background, 10, 10);
        grid10Renderer.RenderAllRegions();
        grid100Renderer.RenderAllRegions();

        wallScene.background = scene.background;
        wall = tav::NewRegion();
        wall->quad = {kWall.topLeft() + QPoint(120, 0), kWall.topRight() + QPoint(0, 80), kWall.bottomRight(),
                      kWall.bottomLeft() + QPoint(0, -60)};
        wall->SetSingleContour(Corners(wall->quad));
        wall->realWidth = 4000;
        wall->realHeight = 3000;
        wallScene.AppendRegion(wall);
        wallPanel = Panel(0x705030u);

        documentPath = folder.filePath(QStringLiteral("scene.tav"));
        QFile file(documentPath);
        const QByteArray document = tav::WriteTemplateDocument(scene);
        if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size()) std::abort();
        file.close();
        // What the document holds as JPEG: the photo, every texture but the
        // picture model's, every light map.
        jpegs.push_back(tav::EncodeJpeg(scene.background));
        for (const tav::RegionPtr &r : scene.Regions()) {
            if (!r->texture.isNull() && r->kind != tav::kPictureModel) jpegs.push_back(tav::EncodeJpeg(r->texture));
            if (!r->lightMap.isNull()) jpegs.push_back(tav::EncodeJpeg(r->lightMap));
        }

        models.background = scene.background;
        for (int i = 0; i < 10; ++i) {
            const QRect box(150 + (i % 5) * 760, 400 + (i / 5) * 1300, 560, 700);
            auto model = Model(box, 10 + i * 5, 0x403020u + uint32_t(i) * 0x050301u);
            model->scaleX = 85 + i * 3;
            model->scaleY = 110 - i * 2;
            models.AppendRegion(model);
        }
        modelsRenderer.RenderAllRegions();
        modelsDeskRenderer.RenderAllRegions();
    }

    tav::Scene scene;
    tav::OffscreenRenderView view;
    tav::RegionRenderer renderer{scene, view};

    tav::Scene grid10, grid100;
    tav::OffscreenRenderView grid10View, grid100View;
    tav::RegionRenderer grid10Renderer{grid10, grid10View};
    tav::RegionRenderer grid100Renderer{grid100, grid100View};

    tav::Scene wallScene;
    tav::OffscreenRenderView wallView;
    tav::RegionRenderer wallRenderer{wallScene, wallView};
    tav::RegionPtr wall;
    tav::PlainProductPanel wallPanel;

    QTemporaryDir folder;
    QString documentPath;
    std::vector<QByteArray> jpegs;

    // Ten shadowed, scaled models over the photo, rendered as each program
    // renders them.
    tav::Scene models;
    tav::OffscreenRenderView modelsView, modelsDeskView;
    tav::RegionRenderer modelsRenderer{models, modelsView};
    tav::RegionRenderer modelsDeskRenderer{models, modelsDeskView, tav::kDeskRendering};
};

Fixture &Shared()
{
    static Fixture fixture;
    return fixture;
}

// Read only: a picture of the scene must not be detached, which would tell
// the renderer that its frame can no longer be trusted.
cv::Mat Wrap(const QImage &image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar *>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

// ---------------------------------------------------------------- references

// One region of R_render: where its texture goes and the mask it is painted
// through.
struct ReferenceRegion {
    cv::Rect box;
    cv::Mat texture;
    cv::Mat mask;
};

std::vector<ReferenceRegion> ReferenceRegions(const tav::Scene &scene)
{
    std::vector<ReferenceRegion> regions;
    const cv::Rect frame(0, 0, scene.background.width(), scene.background.height());
    for (const tav::RegionPtr &r : scene.Regions()) {
        if (r->texture.isNull()) continue;
        QPoint m = tav::RegionMinCorner(*r);
        if (r->kind == tav::kPictureModel) m = QPoint(r->offsetX, r->offsetY);
        const cv::Rect box = cv::Rect(m.x(), m.y(), r->texture.width(), r->texture.height()) & frame;
        if (box.empty()) continue;
        ReferenceRegion ref;
        ref.box = box;
        cv::cvtColor(Wrap(r->texture)(cv::Rect(0, 0, box.width, box.height)), ref.texture, cv::COLOR_BGRA2BGR);
        ref.mask = cv::Mat::zeros(box.size(), CV_8UC1);
        std::vector<cv::Point> polygon;
        for (const QPoint &p : r->points) polygon.emplace_back(p.x() - box.x, p.y() - box.y);
        cv::fillPoly(ref.mask, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(255), cv::LINE_AA);
        regions.push_back(std::move(ref));
    }
    return regions;
}

void DecodeJpeg(const QByteArray &bytes, std::vector<uint8_t> &pixels)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * 4;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

// The work each figure times, once per call: the references first, then the
// renderer's. Both the benchmarks and the interleaved pairs run these.
class Steps {
public:
    explicit Steps(Fixture &f) : f_(f), regions_(ReferenceRegions(f.scene))
    {
        const QImage &photo = f.scene.background;
        copy_.create(photo.height(), photo.width(), CV_8UC4);
        const tav::QuadPoints &q = f.wall->quad;
        const QPoint qmin = tav::MinCornerOfPoints(q.data(), 4);
        const QPoint qmax = tav::MaxCornerOfPoints(q.data(), 4);
        wallBox_ = cv::Size(qmax.x() - qmin.x() + 1, qmax.y() - qmin.y() + 1);
        const cv::Point2f from[4] = {{0, 0},
                                     {float(wallBox_.width - 1), 0},
                                     {float(wallBox_.width - 1), float(wallBox_.height - 1)},
                                     {0, float(wallBox_.height - 1)}};
        cv::Point2f to[4];
        for (int i = 0; i < 4; ++i) to[i] = cv::Point2f(float(q[i].x() - qmin.x()), float(q[i].y() - qmin.y()));
        wallWarp_ = cv::getPerspectiveTransform(from, to);
        // One picture covers 600 mm of the wall's 4000 x 3000 mm.
        tileSize_ = cv::Size(std::max(2, wallBox_.width * 600 / 4000), std::max(2, wallBox_.height * 600 / 3000));
        tiled_.create(wallBox_, CV_8UC4);
    }

    // One drag step of the wall's top-left corner handle at zoom 100 %: the
    // handles move, the quad is read back and only the quad overlay is
    // drawn again (the region renders on release).
    void DragStep()
    {
        if (overlay_.Size().isEmpty()) {
            overlay_.SetSize(f_.scene.background.size() + QSize(2, 2));
            handles_ = tav::QuadHandlePositions(f_.wall->quad, QPoint(), 1.0f, QPoint());
        }
        dragSign_ = -dragSign_;
        handles_ = tav::DragQuadHandle(handles_, 0, QPoint(dragSign_, dragSign_), false, false);
        tav::QuadPoints quad;
        for (int i = 0; i < 4; ++i) quad[size_t(i)] = tav::HandleToQuadCorner(handles_[size_t(i)], QPoint(), 1.0f);
        dragQuad_ = quad;
        tav::DrawQuadOutline(overlay_, {handles_[0], handles_[1], handles_[2], handles_[3]});
        benchmark::DoNotOptimize(overlay_.TakeChanged());
        benchmark::ClobberMemory();
    }

    // R_view: one copy of the visible 1600 x 1000 area.
    void ViewCopy()
    {
        const cv::Mat photo = Wrap(f_.scene.background);
        photo(cv::Rect(0, 0, 1600, 1000)).copyTo(view_);
        benchmark::DoNotOptimize(view_.data);
        benchmark::ClobberMemory();
    }

    // R_copy: one copy of the frame.
    void Copy()
    {
        Wrap(f_.scene.background).copyTo(copy_);
        benchmark::DoNotOptimize(copy_.data);
        benchmark::ClobberMemory();
    }

    // R_render: each region's texture times the photo's luminance over its
    // box, copied into the frame through its mask.
    void ReferenceRender()
    {
        const cv::Mat photo = Wrap(f_.scene.background);
        photo.copyTo(frame_);
        for (const ReferenceRegion &r : regions_) {
            cv::cvtColor(photo(r.box), gray_, cv::COLOR_BGRA2GRAY);
            cv::cvtColor(gray_, light_, cv::COLOR_GRAY2BGR);
            cv::multiply(r.texture, light_, lit_, 1.0 / 255);
            cv::cvtColor(lit_, lit4_, cv::COLOR_BGR2BGRA);
            lit4_.copyTo(frame_(r.box), r.mask);
        }
        benchmark::DoNotOptimize(frame_.data);
    }

    // R_lay: the product tiled over the wall's box and warped into its quad.
    void ReferenceLay()
    {
        cv::resize(Wrap(f_.wallPanel.picture), tile_, tileSize_, 0, 0, cv::INTER_LINEAR);
        for (int y = 0; y < wallBox_.height; y += tileSize_.height)
            for (int x = 0; x < wallBox_.width; x += tileSize_.width) {
                const cv::Rect piece =
                    cv::Rect(x, y, tileSize_.width, tileSize_.height) & cv::Rect(0, 0, wallBox_.width, wallBox_.height);
                tile_(cv::Rect(0, 0, piece.width, piece.height)).copyTo(tiled_(piece));
            }
        cv::warpPerspective(tiled_, warped_, wallWarp_, wallBox_, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                            cv::Scalar::all(0));
        benchmark::DoNotOptimize(warped_.data);
    }

    // R_decode: the document's JPEG pictures.
    void Decode()
    {
        for (const QByteArray &jpeg : f_.jpegs) {
            DecodeJpeg(jpeg, pixels_);
            benchmark::DoNotOptimize(pixels_.data());
        }
    }

    void RenderAll()
    {
        f_.renderer.RenderAllRegions();
        benchmark::DoNotOptimize(f_.view.picture.constBits());
    }

    // After a brightness change of one plain region.
    void Rerender() { Brighten(f_.scene.RegionAt(14), f_.renderer); }
    void Rerender10() { Brighten(f_.grid10.RegionAt(f_.grid10.RegionCount() / 2), f_.grid10Renderer); }
    void Rerender100() { Brighten(f_.grid100.RegionAt(f_.grid100.RegionCount() / 2), f_.grid100Renderer); }

    void Lay()
    {
        tav::ProRender(f_.wallRenderer, f_.wallPanel, f_.wall);
        f_.wallScene.undoStack.clear();
        benchmark::DoNotOptimize(f_.wallView.picture.constBits());
    }

    // The design program's laying of the same wall: ProRender and the product text.
    void DeskLay()
    {
        tav::LayMaterial(f_.wallRenderer, f_.wallPanel, f_.wall, QStringLiteral("PartsName=墙砖&PartsNumber=W-01"));
        f_.wallScene.undoStack.clear();
        benchmark::DoNotOptimize(f_.wallView.picture.constBits());
    }

    void RenderModels() { RenderWith(f_.modelsRenderer); }
    void DeskRenderModels() { RenderWith(f_.modelsDeskRenderer); }
    // A model moved by a pixel and the scene repainted, as an arrow key does.
    void NudgeModels() { NudgeWith(f_.modelsRenderer); }
    void DeskNudgeModels() { NudgeWith(f_.modelsDeskRenderer); }

    // The window stays open from one document to the next, and so does its
    // scene picture.
    bool Load()
    {
        tav::Scene loaded;
        const bool read = bool(tav::LoadTemplateDocument(loaded, services_, f_.documentPath));
        benchmark::DoNotOptimize(services_.view.picture.constBits());
        return read;
    }

    // The design program's reading of the same document.
    bool LoadScheme()
    {
        tav::Scene loaded;
        const bool read = bool(tav::ReadSchemeFile(loaded, services_, f_.documentPath));
        benchmark::DoNotOptimize(services_.view.picture.constBits());
        return read;
    }

private:
    void RenderWith(tav::RegionRenderer &renderer)
    {
        renderer.RenderAllRegions();
        benchmark::DoNotOptimize(renderer.view().ScenePicture().constBits());
    }
    void NudgeWith(tav::RegionRenderer &renderer)
    {
        nudgeSign_ = -nudgeSign_;
        f_.models.RegionAt(4)->offsetX += nudgeSign_;
        renderer.RepaintAllRegions();
        benchmark::DoNotOptimize(renderer.view().ScenePicture().constBits());
    }
    int nudgeSign_ = 1;
    tav::OutlineOverlay overlay_;
    std::array<QPoint, 8> handles_{};
    tav::QuadPoints dragQuad_{};
    int dragSign_ = 1;
    cv::Mat view_;
    void Brighten(const tav::RegionPtr &region, tav::RegionRenderer &renderer)
    {
        region->brightness = region->brightness ? 0 : 10;
        renderer.RerenderRegion(region);
        benchmark::DoNotOptimize(renderer.view().ScenePicture().constBits());
    }

    Fixture &f_;
    std::vector<ReferenceRegion> regions_;
    cv::Mat copy_, frame_, gray_, light_, lit_, lit4_;
    cv::Size wallBox_, tileSize_;
    cv::Mat wallWarp_, tile_, tiled_, warped_;
    std::vector<uint8_t> pixels_;
    BenchServices services_;
};

Steps &SharedSteps()
{
    static Steps steps(Shared());
    return steps;
}

// ---------------------------------------------------------------- the window

// The window's size on a screen of today: its view shows about the 1600 x
// 1000 of R_view.
const QSize kWindowSize(1920, 1200);

// Paints what the window was asked to repaint, as its next turn of the event
// loop would, and nothing more.
void PaintPending()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The authoring window with the program's own neighbours, shown offscreen;
// its dialogs are answered by script and never block.
class BenchWindow {
public:
    BenchWindow()
    {
        tav::TFormMain::Options options;
        options.advertBrowser = false;
        window_ = std::make_unique<tav::TFormMain>(options);
        window_->resize(kWindowSize);
        // Nothing from the template library while the figures are taken: its
        // offer is armed once the window's first paint is done.
        window_->RunAfterFirstPaint([this] { window_->TimerShowWeb->stop(); });
        window_->show();
        PaintPending();
    }
    ~BenchWindow() { window_.reset(); }  // before the prompts it answers with
    BenchWindow(const BenchWindow &) = delete;
    BenchWindow &operator=(const BenchWindow &) = delete;

    tav::TFormMain &window() { return *window_; }

    // "打开" on the document, until the window has been painted with it.
    bool Open(const QString &path)
    {
        prompts_.files.push_back(path);
        window_->NOpenTavFileClick();
        window_->repaint();
        return window_->scene().documentPath == path && window_->scene().RegionCount() > 0;
    }

    // A click (press and release) on the view point, until what it changed
    // is painted.
    void Click(QPoint view)
    {
        window_->Image1MouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, view, view);
        window_->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, view);
        PaintPending();
    }

private:
    tav::ScriptedPrompts prompts_;
    std::unique_ptr<tav::TFormMain> window_;
};

// The centre of a region's box: a point inside every skewed quad here.
QPoint BoxCentre(const tav::TavPolygon &region)
{
    const QPoint lo = tav::MinCornerOfPoints(region.points.data(), int(region.points.size()));
    const QPoint hi = tav::MaxCornerOfPoints(region.points.data(), int(region.points.size()));
    return (lo + hi) / 2;
}

class WindowSteps {
public:
    explicit WindowSteps(Fixture &f) : f_(f)
    {
        if (!window_.Open(f_.documentPath)) std::abort();
        // Two plain regions inside the view, each clicked in turn so that
        // every click changes the selection.
        const tav::Scene &scene = window_.window().scene();
        for (int index : {7, 8}) clicks_.push_back(BoxCentre(*scene.RegionAt(index)));
    }

    void Open()
    {
        if (!window_.Open(f_.documentPath)) std::abort();
    }

    void Select()
    {
        next_ = (next_ + 1) % clicks_.size();
        window_.Click(clicks_[next_]);
    }

private:
    Fixture &f_;
    BenchWindow window_;
    std::vector<QPoint> clicks_;
    size_t next_ = 0;
};

// Made when first needed, and closed before the application ends.
std::unique_ptr<WindowSteps> g_window;

WindowSteps &SharedWindow()
{
    if (!g_window) g_window = std::make_unique<WindowSteps>(Shared());
    return *g_window;
}

template <void (Steps::*step)()>
void Timed(benchmark::State &state)
{
    Steps &steps = SharedSteps();
    for (auto _ : state) (steps.*step)();
}

void LoadTimed(benchmark::State &state)
{
    Steps &steps = SharedSteps();
    for (auto _ : state)
        if (!steps.Load()) state.SkipWithError("document not read");
}

// The passes of one plain region's full render, one by one, for finding
// where the time goes.
void Part_LightMap(benchmark::State &state)
{
    Fixture &f = Shared();
    const tav::RegionPtr r = f.scene.RegionAt(14);
    const QPoint m = tav::RegionMinCorner(*r);
    for (auto _ : state)
        benchmark::DoNotOptimize(tav::ApplyLightMap(r->texture, f.scene.background, m.x(), m.y(), 1.0f).constBits());
}

void Part_Paint(benchmark::State &state)
{
    Fixture &f = Shared();
    const tav::RegionPtr r = f.scene.RegionAt(14);
    QImage frame = f.scene.background.copy();
    for (auto _ : state) {
        tav::PaintRegionCache(*r, frame, frame, f.scene.AmbientColor);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void Part_Model(benchmark::State &state)
{
    Fixture &f = Shared();
    const tav::RegionPtr r = f.scene.RegionAt(f.scene.RegionCount() - 3);
    for (auto _ : state) f.renderer.RenderRegion(r);
}

void Part_PictureModel(benchmark::State &state)
{
    Fixture &f = Shared();
    const tav::RegionPtr r = f.scene.RegionAt(f.scene.RegionCount() - 1);
    for (auto _ : state) f.renderer.RenderRegion(r);
}

void Part_Shadow(benchmark::State &state)
{
    Fixture &f = Shared();
    const tav::RegionPtr r = f.scene.RegionAt(12);
    for (auto _ : state) f.renderer.RenderRegion(r);
}

// Laying's parts: the product tiled over the wall's box, the tiled picture
// warped into the wall's quad, and the wall's re-render once its new texture
// is in.
void Part_LayTile(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tav::TileProductPicture(*f.wall, nullptr, f.wallPanel.picture, 600, 600, 0, 0, 0).constBits());
}

void Part_LayWarp(benchmark::State &state)
{
    Fixture &f = Shared();
    QImage tile = tav::TileProductPicture(*f.wall, nullptr, f.wallPanel.picture, 600, 600, 0, 0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(tav::WarpToQuadQuiet(tile, f.wall->quad).constBits());
}

void Part_LayRerender(benchmark::State &state)
{
    Fixture &f = Shared();
    tav::ProRender(f.wallRenderer, f.wallPanel, f.wall);
    f.wallScene.undoStack.clear();
    for (auto _ : state) f.wallRenderer.RerenderRegion(f.wall);
}

void Part_QtDecode(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state)
        for (const QByteArray &jpeg : f.jpegs) benchmark::DoNotOptimize(tav::DecodePicture(jpeg, "JPG").constBits());
}

void Part_ColdRender(benchmark::State &state)
{
    Fixture &f = Shared();
    BenchServices services;
    for (auto _ : state) {
        state.PauseTiming();
        tav::Scene loaded;
        NoRenderServices quiet;
        QFile file(f.documentPath);
        file.open(QIODevice::ReadOnly);
        tav::ReadTemplateDocument(loaded, quiet, file.readAll());
        state.ResumeTiming();
        services.RenderAllRegions(loaded);
    }
}

void Part_Read(benchmark::State &state)
{
    Fixture &f = Shared();
    QFile file(f.documentPath);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) {
        tav::Scene loaded;
        NoRenderServices quiet;
        tav::ReadTemplateDocument(loaded, quiet, bytes);
    }
}

// ---------------------------------------------------------------- memory

int64_t PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

int64_t PictureBytes(const QImage &picture) { return picture.isNull() ? 0 : int64_t(picture.sizeInBytes()); }

// Loads and renders the document, then prints peak resident bytes and the
// bytes of the pictures the scene keeps.
int MemoryChild(const QString &path)
{
    tav::Scene scene;
    BenchServices services;
    if (!tav::LoadTemplateDocument(scene, services, path)) return 1;
    int64_t pictures = PictureBytes(scene.background) + PictureBytes(services.view.picture);
    for (const tav::RegionPtr &r : scene.Regions())
        pictures += PictureBytes(r->texture) + PictureBytes(r->lightMap) +
                    (r->cached.cacheKey() == r->texture.cacheKey() ? 0 : PictureBytes(r->cached));
    std::printf("%lld %lld\n", static_cast<long long>(PeakResidentBytes()), static_cast<long long>(pictures));
    return 0;
}

// Opens the document in the window, then prints peak resident bytes and the
// decoded bytes of the document's pictures (photo, textures, light maps).
int WindowMemoryChild(const QString &path)
{
    int64_t decoded = 0;
    BenchWindow window;
    if (!window.Open(path)) return 1;
    const tav::Scene &scene = window.window().scene();
    decoded = PictureBytes(scene.background);
    for (const tav::RegionPtr &r : scene.Regions()) decoded += PictureBytes(r->texture) + PictureBytes(r->lightMap);
    std::printf("%lld %lld\n", static_cast<long long>(PeakResidentBytes()), static_cast<long long>(decoded));
    return 0;
}

// Runs this program as the child `flag` on the saved document: its peak
// resident bytes over the bytes it names.
double MemoryRatio(const char *flag, int64_t &peak, int64_t &pictures)
{
    Fixture &f = Shared();
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(flag), f.documentPath});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) return -1;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2) return -1;
    peak = fields[0].toLongLong();
    pictures = fields[1].toLongLong();
    return pictures > 0 ? double(peak) / double(pictures) : -1;
}

// ---------------------------------------------------------------- ratios

// Each figure is the median of ratios of a step to its reference run right
// after one another (in turns, either first), so that the machine's load
// varies little within a pair.
std::map<std::string, std::vector<double>> g_ratios;

template <typename Subject, typename Reference>
void Pairs(benchmark::State &state, const char *figure, Subject subject, Reference reference)
{
    tav::bench::InterleavedPairs(state, g_ratios[figure], subject, reference);
}

void PairRender(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "render", [&] { s.RenderAll(); }, [&] { s.ReferenceRender(); });
}

void PairRerender(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "rerender", [&] { s.Rerender(); }, [&] { s.Copy(); });
}

void PairScaling(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "scaling", [&] { s.Rerender100(); }, [&] { s.Rerender10(); });
}

void PairLay(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "lay", [&] { s.Lay(); }, [&] { s.ReferenceLay(); });
}

void PairDrag(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "drag", [&] { s.DragStep(); }, [&] { s.ViewCopy(); });
}

void PairOpen(benchmark::State &state)
{
    Steps &s = SharedSteps();
    WindowSteps &w = SharedWindow();
    Pairs(state, "open", [&] { w.Open(); },
          [&] {
              s.Decode();
              s.RenderAll();
          });
}

void PairSelect(benchmark::State &state)
{
    Steps &s = SharedSteps();
    WindowSteps &w = SharedWindow();
    Pairs(state, "select", [&] { w.Select(); }, [&] { s.ViewCopy(); });
}

void PairLoad(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "load", [&] { s.Load(); },
          [&] {
              s.Decode();
              s.RenderAll();
          });
}

void PairDeskRender(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "desk_render", [&] { s.DeskRenderModels(); }, [&] { s.RenderModels(); });
}

void PairDeskLay(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "desk_lay", [&] { s.DeskLay(); }, [&] { s.Lay(); });
}

void PairDeskNudge(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "desk_nudge", [&] { s.DeskNudgeModels(); }, [&] { s.NudgeModels(); });
}

void PairLoadScheme(benchmark::State &state)
{
    Steps &s = SharedSteps();
    Pairs(state, "load_scheme", [&] { s.LoadScheme(); }, [&] { s.Load(); });
}

double Figure(const char *name)
{
    const auto it = g_ratios.find(name);
    return it == g_ratios.end() || it->second.empty() ? -1 : tav::bench::Median(it->second);
}

std::string Ratio(double value) { return value < 0 ? std::string("n/a") : std::to_string(value).substr(0, 5); }

void Register()
{
    const auto add = [](const char *name, void (*fn)(benchmark::State &)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
    };
    add("R_copy", Timed<&Steps::Copy>);
    add("R_render", Timed<&Steps::ReferenceRender>);
    add("R_lay", Timed<&Steps::ReferenceLay>);
    add("R_decode", Timed<&Steps::Decode>);
    add("R_view", Timed<&Steps::ViewCopy>);
    add("HandleDragStep", Timed<&Steps::DragStep>);
    add("RenderAllRegions", Timed<&Steps::RenderAll>);
    add("RerenderRegion", Timed<&Steps::Rerender>);
    add("RerenderRegion_10", Timed<&Steps::Rerender10>);
    add("RerenderRegion_100", Timed<&Steps::Rerender100>);
    add("ProRender", Timed<&Steps::Lay>);
    add("LoadTemplateDocument", LoadTimed);
    add("WindowOpen", [](benchmark::State &state) {
        for (auto _ : state) SharedWindow().Open();
    });
    add("WindowSelect", [](benchmark::State &state) {
        for (auto _ : state) SharedWindow().Select();
    });
    const auto pair = [](const char *name, void (*fn)(benchmark::State &)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    };
    pair("Pair_render", PairRender);
    pair("Pair_rerender", PairRerender);
    pair("Pair_scaling", PairScaling);
    pair("Pair_lay", PairLay);
    // A pair of these takes most of a second: a fixed count of pairs, so
    // that the median never rests on one or two.
    const auto slowPair = [](const char *name, void (*fn)(benchmark::State &)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);
    };
    slowPair("Pair_load", PairLoad);
    pair("Pair_drag", PairDrag);
    slowPair("Pair_open", PairOpen);
    pair("Pair_select", PairSelect);
    pair("Pair_desk_render", PairDeskRender);
    pair("Pair_desk_nudge", PairDeskNudge);
    pair("Pair_desk_lay", PairDeskLay);
    // A pair of loads takes seconds: a fixed number of them, for a median.
    benchmark::RegisterBenchmark("Pair_load_scheme", PairLoadScheme)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(9);
    const auto part = [](const char *name, void (*fn)(benchmark::State &)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    part("Part_LightMap", Part_LightMap);
    part("Part_Paint", Part_Paint);
    part("Part_Model", Part_Model);
    part("Part_PictureModel", Part_PictureModel);
    part("Part_Shadow", Part_Shadow);
    part("Part_LayTile", Part_LayTile);
    part("Part_LayWarp", Part_LayWarp);
    part("Part_LayRerender", Part_LayRerender);
    part("Part_QtDecode", Part_QtDecode);
    part("Part_ColdRender", Part_ColdRender);
    part("Part_Read", Part_Read);
}

}  // namespace

int main(int argc, char **argv)
{
    const auto app = tav::bench::StartBenchApp(argc, argv);
    if (!app) return 1;
    if (argc == 3 && std::strcmp(argv[1], "--memory-child") == 0) return MemoryChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--window-memory-child") == 0)
        return WindowMemoryChild(QString::fromLocal8Bit(argv[2]));

    // A run of chosen figures (--benchmark_filter) measures memory only when
    // the filter names it.
    bool measureMemory = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string flag = "--benchmark_filter=";
        if (arg.rfind(flag, 0) == 0) measureMemory = arg.find("memory", flag.size()) != std::string::npos;
    }
    benchmark::Initialize(&argc, argv);
    // Memory first, in a child of its own, before anything here grows.
    int64_t peak = -1, pictures = -1, windowPeak = -1, decoded = -1;
    const double memory = measureMemory ? MemoryRatio("--memory-child", peak, pictures) : -1;
    const double windowMemory = measureMemory ? MemoryRatio("--window-memory-child", windowPeak, decoded) : -1;
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();

    const double render = Figure("render"), rerender = Figure("rerender"), scaling = Figure("scaling");
    const double lay = Figure("lay"), load = Figure("load"), drag = Figure("drag");
    const double open = Figure("open"), select = Figure("select");
    std::printf("cores: %d\n", tav::UsableProcessors());
    std::printf("render   RenderAllRegions / R_render                 %s (goal <= 0.8)\n", Ratio(render).c_str());
    std::printf("rerender RerenderRegion / R_copy                     %s (goal <= 3)\n", Ratio(rerender).c_str());
    std::printf("scaling  RerenderRegion 100 regions / 10 regions     %s (goal <= 1.5)\n", Ratio(scaling).c_str());
    std::printf("lay      ProRender / R_lay                           %s (goal <= 1.5)\n", Ratio(lay).c_str());
    std::printf("load     LoadTemplateDocument / (R_decode + render)  %s (goal <= 1.3)\n", Ratio(load).c_str());
    std::printf("memory   peak resident %lld MB / pictures %lld MB     %s (goal <= 1.5)\n",
                static_cast<long long>(peak >> 20), static_cast<long long>(pictures >> 20), Ratio(memory).c_str());
    std::printf("drag     handle drag step / R_view                   %s (goal <= 3)\n", Ratio(drag).c_str());
    std::printf("open     window opens the document / (R_decode + render) %s (goal <= 1.3)\n", Ratio(open).c_str());
    std::printf("window_memory window peak %lld MB / decoded %lld MB  %s (goal <= 2)\n",
                static_cast<long long>(windowPeak >> 20), static_cast<long long>(decoded >> 20),
                Ratio(windowMemory).c_str());
    std::printf("select   click selecting a region, painted / R_view  %s (goal <= 3)\n", Ratio(select).c_str());
    const double deskRender = Figure("desk_render"), deskNudge = Figure("desk_nudge"), deskLay = Figure("desk_lay");
    const double loadScheme = Figure("load_scheme");
    std::printf("desk_render  tavdesk's render / tavforge's, ten scaled models   %s (goal <= 1.0)\n",
                Ratio(deskRender).c_str());
    std::printf("desk_nudge   tavdesk's nudge / tavforge's repaint, ten models   %s (goal <= 1.2)\n",
                Ratio(deskNudge).c_str());
    std::printf("desk_lay     tavdesk's LayMaterial / ProRender, one wall        %s (goal <= 1.05)\n",
                Ratio(deskLay).c_str());
    std::printf("load_scheme  tavdesk's scheme reading / LoadTemplateDocument     %s (goal <= 1.05)\n",
                Ratio(loadScheme).c_str());
    std::printf("ratios: render=%s rerender=%s scaling=%s lay=%s load=%s memory=%s drag=%s open=%s window_memory=%s "
                "select=%s desk_render=%s desk_nudge=%s desk_lay=%s load_scheme=%s\n",
                Ratio(render).c_str(), Ratio(rerender).c_str(), Ratio(scaling).c_str(), Ratio(lay).c_str(),
                Ratio(load).c_str(), Ratio(memory).c_str(), Ratio(drag).c_str(), Ratio(open).c_str(),
                Ratio(windowMemory).c_str(), Ratio(select).c_str(), Ratio(deskRender).c_str(),
                Ratio(deskNudge).c_str(), Ratio(deskLay).c_str(), Ratio(loadScheme).c_str());
    return 0;
}
