// Putting the current product into the room picture: the product picture
// dragged onto the picture (a material laid on the surface under the point,
// a decorative line laid along a plain surface, any other model inserted and
// placed), and the band dragged across the selected plain surface. Also
// where the product handlers are connected.
#include "desk/form_main.h"

#include "placement/decorative_lines.h"
#include "placement/product_choice.h"
#include "placement/product_drops.h"
#include "placement/tile_laying_listener.h"
#include "platform/errors.h"
#include "platform/guarded_connect.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "platform/user_change.h"
#include "render/material_laying.h"
#include "render/model_insertion.h"
#include "render/outline_overlay.h"
#include "render/picture_image.h"
#include "render/product_drag.h"
#include "render/product_panel.h"
#include "render/renderer.h"
#include "scene/model_file.h"
#include "scene/region_hits.h"
#include "scene/text_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace tav::desk {

namespace {

// The PSTypeMemo value that marks a model product as a decorative line, which is laid along a
// plain surface instead of being inserted.
const QString kLineMemo = QStringLiteral("装饰线");

// The picture's mouse moves and releases, which the band follows.
class BandMouse : public QObject {
public:
    // The window is the filter's QObject parent, so it owns the filter and outlives the w_
    // reference; the picture pointer is taken once, here.
    explicit BandMouse(TFormMain &window) : QObject(&window), w_(window), image_(window.Image1)
    {
        image_->installEventFilter(this);
    }

protected:
    // Returns false for every event, so the picture and any other filter still get every move and
    // release; presses are taken by PictureEvent.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The picture's own pointer: events still arrive while the window is destroyed.
        if (watched != image_) return false;
        if (event->type() == QEvent::MouseMove) {
            const auto *m = static_cast<QMouseEvent *>(event);
            const QPoint at = m->position().toPoint();
            // A move passes buttons(), the set held during the move, which Image1MouseMove tests
            // for the left button; a release passes button(), the one released.
            RunGuarded([&] { w_.Image1MouseMove(m->buttons(), m->modifiers(), at.x(), at.y()); });
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *m = static_cast<QMouseEvent *>(event);
            const QPoint at = m->position().toPoint();
            RunGuarded([&] { w_.Image1MouseUp(m->button(), m->modifiers(), at.x(), at.y()); });
        }
        return false;
    }

private:
    TFormMain &w_;
    QObject *image_;
};

}  // namespace

void TFormMain::BuildProductHandlers()
{
    if (LightingEdition()) {
        LabelAdd->setText(QStringLiteral("灯光编辑"));
        SpeedButtonAdd->setText(LabelAdd->text());
    }
    ConnectGuarded(BitBtnParts, &QPushButton::clicked, this, &TFormMain::BitBtnPartsClick);
    ConnectGuarded(BitBtnModel, &QPushButton::clicked, this, &TFormMain::BitBtnModelClick);
    ConnectGuarded(ImageParts, &TImage::clicked, this, &TFormMain::BitBtnBzqClick);
    ConnectGuarded(SpeedButtonAdd, &QToolButton::clicked, this, &TFormMain::SpeedButtonAddClick);
    ConnectGuarded(BitBtnApply, &QPushButton::clicked, this, &TFormMain::BitBtnApplyClick);
    ConnectGuarded(SpeedButtonPuzhuan, &QToolButton::clicked, this, &TFormMain::SpeedButtonPuzhuanClick);
    // Only the user's own changes of the reflection reach the region: the
    // track bar's (a drag once, at its end) and those typed in its box.
    UserChangeGate::Attach(TrackBarReflect, [this](int) { RunGuarded([this] { TrackBarReflectChange(); }); });
    // textEdited fires only on user edits, and the focus test further limits them to the box
    // holding focus.
    connect(EditReflect, &QLineEdit::textEdited, this, [this] {
        if (inputState().HasFocus(EditReflect)) RunGuarded([this] { TrackBarReflectChange(); });
    });

    // The window parents the listener; each reply it receives is a tile layout handed to
    // ApplyTileLayout.
    tileLayingListener = new TileLayingListener(this);
    connect(tileLayingListener, &TileLayingListener::replyReceived, this,
            [this](const QString &reply) { RunGuarded([&] { ApplyTileLayout(reply); }); });

    // dragOver accepts any source, so the source is checked only on drop; the drag shows the
    // current product picture.
    ProductDragFilter::Handlers drag;
    drag.dragOver = [this](QObject *source) { return Image1DragOver(source); };
    drag.drop = [this](QObject *source, QPoint at) { Image1DragDrop(source, at.x(), at.y()); };
    drag.startDrag = [this](QWidget *source) { ExecProductDrag(source, ProductDragPixmap(ImageParts->Picture())); };
    new ProductDragFilter(this, Image1, {{ImageParts, ImageParts}}, std::move(drag));
    // Parented to the window, so it lives as long as the window.
    new BandMouse(*this);
}

// --- drops ---------------------------------------------------------------------------

bool TFormMain::Image1DragOver(QObject *) { return true; }

// Ignores drops from anything other than the product picture, and drops made while that picture is
// empty.
void TFormMain::Image1DragDrop(QObject *source, int X, int Y)
{
    if (source != ImageParts || ImageParts->Picture().isNull()) return;
    const QPoint p = ViewToPicture(QPoint(X, Y), zoom);
    // p is the whole-pixel picture point and exact keeps the fraction for placing a model: X=151
    // at zoom 2 gives exact 75.5.
    const QPointF exact(static_cast<float>(X) / zoom, static_cast<float>(Y) / zoom);
    // FindRegionAt sets contour to the hit contour; it stays -1 if it is not set.
    int contour = -1;
    const int hit = FindRegionAt(p.x(), p.y(), contour);
    const RegionPtr hitRegion = scene_.RegionAt(hit);

    if (productKind == kProductMaterial) {
        // Shadows and picture models take no material, and nothing happens off every region.
        if (!hitRegion || hitRegion->kind == kShadowRegion || hitRegion->kind == kPictureModel) return;
        // A model with child regions gets the material only on the contour under the point, and
        // the picture is redrawn only if that drop succeeded.
        if (hitRegion->kind == kModelRegion && HasChildRegions(scene_, hitRegion.get())) {
            // Only the part under the point changes, without perspective.
            if (DropMaterial(Renderer(), productPanel(), hit, contour, false)) ShowScenePicture();
            return;
        }
        LayMaterial(hitRegion);
        return;
    }
    if (productKind != kProductModel) return;

    // An empty model file stops the drop before either the line or the model path runs.
    const QString memo = GetParamValue(QStringLiteral("PSTypeMemo"), productInfo);
    const QString file = ProductModelFile(GetParamValue(QStringLiteral("PartsNumber"), productInfo));
    if (file.isEmpty()) return;
    if (memo == kLineMemo) {
        // The line's height comes from the height box through StrToInt, and the picture is redrawn
        // only when the laying succeeds.
        if (hitRegion && hitRegion->kind == kPlainRegion &&
            LayDecorativeLine(Renderer(), hitRegion, p.x(), p.y(), file, StrToInt(EditPartsHeight->text()),
                              ReadModelThumbnail))
            ShowScenePicture();
        return;
    }
    const int added = InsertModelFile(file);
    // Zero or less means nothing was inserted, so nothing is placed.
    if (added <= 0) return;
    SpeedButtonClearClick();
    ModelDrop drop;
    drop.source = ModelDropSource::ProductPicture;
    drop.hit = hitRegion;
    drop.point = p;
    drop.exact = exact;
    // Any memo at all asks for a plane, and the memo text is also passed on as standText.
    drop.planeWanted = !memo.isEmpty();
    drop.realWidth = EditPartsWidth->text();
    drop.realHeight = EditPartsHeight->text();
    drop.standText = memo;
    drop.productInfo = productInfo;
    drop.productWidth = EditPartsWidth->text();
    const RegionPtr model = PlaceDroppedModel(scene_, added, drop);
    // With no placed model, the list and the focus stay as they were.
    if (!model) return;
    RerenderRegion(model);
    // The placed model becomes the focused, selected entry, and ListBoxPolyClick then runs as
    // after a click on it.
    const int index = scene_.FindRegionIndex(model);
    SetItemIndex(index);
    if (QListWidgetItem *item = ListBoxPoly->item(index)) item->setSelected(true);
    ListBoxPolyClick();
}

// --- the band ---------------------------------------------------------------------------

void TFormMain::ClearBandOverlay()
{
    // The prepare, clear and show steps together leave an empty overlay on screen.
    PrepareOverlay(outlineOverlay, Image1);
    outlineOverlay.Clear();
    ShowOverlay(outlineOverlay, Image1);
}

void TFormMain::Image1MouseMove(Qt::MouseButtons held, Qt::KeyboardModifiers, int x, int y)
{
    const QPoint p = ViewToPicture(QPoint(x, y), zoom);
    // A band is drawn only while one is active with the left button held, and not at its own start
    // point, where it would have no length.
    if (p == bandStart || !(held & Qt::LeftButton) || !bandActive) return;
    const RegionPtr current = scene_.CurrentRegion.lock();
    if (!current || current->kind != kPlainRegion) return;
    PrepareOverlay(outlineOverlay, Image1);
    outlineOverlay.Clear();
    // bandEnd changes only here, so a release uses the end of the last outline drawn.
    bandEnd = p;
    DrawBandOutline(outlineOverlay, BandCorners(productKind, productInfo, bandStart, bandEnd, *current), zoom);
    ShowOverlay(outlineOverlay, Image1);
}

void TFormMain::Image1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    const RegionPtr current = scene_.CurrentRegion.lock();
    // The exchange ends the band on every release, even a refused one, so later moves draw nothing
    // until a new band starts.
    const bool active = std::exchange(bandActive, false);
    if (!active || !current || current->kind != kPlainRegion) return;
    // When ReleaseBand returns false, the picture is not redrawn and the outline stays on screen.
    if (!ReleaseBand(
            Renderer(), productPanel(), productKind, productInfo, current, bandStart, bandEnd,
            [this] { SpeedButtonClearClick(); }, [this](const QString &path) { return InsertModelFile(path); }))
        return;
    ShowScenePicture();
    ClearBandOverlay();
}

}  // namespace tav::desk
