// The scene view's working area, zoom and scrolling: the right panel and its
// tab, the centring of the picture panel, the zoom bar and box, the scroll
// bars.
#include "view/scene_view.h"

#include "platform/prompts.h"
#include "render/picture_image.h"
#include "scene/scene.h"

#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

namespace tav {

// --- the working area ------------------------------------------------------------------

void SceneView::SetRightPanel(QWidget *panel)
{
    // The panel is laid out as soon as it is set.
    rightPanel_ = panel;
    LayOutClientArea();
}

void SceneView::LayOutClientArea()
{
    // Until a right panel is set, nothing is laid out, not even PanelBack or the scroll bars.
    if (!rightPanel_) return;
    const int w = clientArea->width(), h = clientArea->height();
    // Example: client width 1000, rightPanelWidth_ 250 and a tab 20 wide put the panel at x 750
    // and the tab at 730, and PanelBack takes 730. A width of 0 hides the panel.
    rightPanel_->setGeometry(w - rightPanelWidth_, 0, rightPanelWidth_, h);
    rightPanel_->setVisible(rightPanelWidth_ > 0);
    const int tabLeft = rightPanel_->x() - PanelBiaoqian->width();
    PanelBiaoqian->move(tabLeft, (h - PanelBiaoqian->height()) / 2);
    PanelBiaoqian->raise();
    PanelBack->setGeometry(0, 0, std::max(0, tabLeft), h);
    const int hx = ScrollBarX->sizeHint().height(), wy = ScrollBarY->sizeHint().width();
    // Each scroll bar stops short of the other's thickness, so they do not overlap in PanelBack's
    // corner.
    ScrollBarX->setGeometry(0, PanelBack->height() - hx, PanelBack->width() - wy, hx);
    ScrollBarY->setGeometry(PanelBack->width() - wy, 0, wy, PanelBack->height() - hx);
    ScrollBarX->raise();
    ScrollBarY->raise();
}

void SceneView::CentrePanelImage()
{
    // The handles follow the moved picture without redrawing the outline.
    const int hx = ScrollBarX->height(), wy = ScrollBarY->width();
    PanelImage->move(CentredOffset(PanelBack->width(), wy, PanelImage->width()),
                     CentredOffset(PanelBack->height(), hx, PanelImage->height()));
    HandlesFollowPicture(false);
}

void SceneView::imgrightClick()
{
    // Closing sets the width to 0; opening takes it from the layout settings.
    rightPanelWidth_ = 0;
    imgright->hide();
    imgleft->show();
    LayOutClientArea();
    CentrePanelImage();
}

void SceneView::imgleftClick()
{
    imgright->show();
    imgleft->hide();
    rightPanelWidth_ = settings_.layout.rightPanelWidth;
    LayOutClientArea();
    CentrePanelImage();
}

// --- zoom and scrolling ------------------------------------------------------------------

void SceneView::SetPanelSizeForZoom()
{
    PanelImage->resize(PanelSizeForZoom(scene_.background.size(), zoom));
    Image2->SetZoom(zoom);
}

void SceneView::TrackBarScaleChange()
{
    // The slider's value is a percent: 150 shows "150" in the box and gives zoom 1.5.
    const int position = TrackBarScale->value();
    EditScaleZoom->setText(QString::number(position));
    zoom = static_cast<float>(position * 0.01);
    // The scroll bars are shown only above 100% and only when the setting asks for it.
    if (settings_.zoomShowsScrollBars && zoom > 1) {
        ScrollBarX->show();
        ScrollBarY->show();
    }
    SetPanelSizeForZoom();
    CentrePanelImage();
    if (hooks.zoomChanged) hooks.zoomChanged();
    // The outline is redrawn here because zoom moved the handles relative to the picture.
    HandlesFollowPicture(true);
}

void SceneView::EditScaleZoomKeyPress(QChar &key)
{
    // Enter applies the typed zoom; a refused entry only shows the range message.
    if (key == QLatin1Char('\r')) {
        const ZoomEntry entry = ParseZoomEntry(EditScaleZoom->text());
        if (entry.kind == ZoomEntry::Refused) {
            ShowMessage(kZoomRangeMessage);
        } else {
            zoom = static_cast<float>(entry.percent * 0.01);
            SetPanelSizeForZoom();
            CentrePanelImage();
            // The bar takes what its range allows; only a position it really
            // changes to runs its handler.
            TrackBarScale->setValue(entry.percent);
            if (hooks.zoomTyped) hooks.zoomTyped();
            HandlesFollowPicture(true);
        }
    }
    // Any key the box does not keep, Enter included, is replaced by a null QChar.
    if (!ZoomBoxKeepsKey(key)) key = QChar();
}

void SceneView::ScrollBarYScroll(int position)
{
    const int Hb = PanelBack->height();
    // A visible horizontal bar reserves its height plus two pixels.
    const int extra = ScrollBarX->isVisible() ? ScrollBarX->height() + 2 : 0;
    const int range = ScrollRange(Hb, PanelImage->height(), ScrollBarX->height(), ScrollBarX->isVisible());
    const int maximum = ScrollBarY->maximum();
    // Without handles, the offset depends only on the position, the maximum and the range; the
    // scrolled hook runs only on the path with handles.
    if (node1->isHidden()) {
        PanelImage->move(PanelImage->x(), ScrolledOffset(position, maximum, range));
        return;
    }
    std::vector<int> tops;
    for (QFrame *handle : handles) tops.push_back(handle->y());
    PanelImage->move(PanelImage->x(), ScrolledOffsetWithHandles(position, ScrollBarY->minimum(), maximum,
                                                                PanelImage->y(), Hb, extra, tops, range));
    if (hooks.scrolled) hooks.scrolled();
}

void SceneView::ScrollBarXScroll(int position)
{
    const int Wb = PanelBack->width();
    const int extra = ScrollBarY->isVisible() ? ScrollBarY->width() + 2 : 0;
    const int range = ScrollRange(Wb, PanelImage->width(), ScrollBarY->width(), ScrollBarY->isVisible());
    const int maximum = ScrollBarX->maximum();
    if (node1->isHidden()) {
        PanelImage->move(ScrolledOffset(position, maximum, range), PanelImage->y());
        return;
    }
    std::vector<int> lefts;
    // Only node1 to node4 are passed here, while the vertical scroll passes every handle's top.
    for (QFrame *handle : {node1, node2, node3, node4}) lefts.push_back(handle->x());
    PanelImage->move(ScrolledOffsetWithHandles(position, ScrollBarX->minimum(), maximum, PanelImage->x(), Wb, extra,
                                               lefts, range),
                     PanelImage->y());
    if (hooks.scrolled) hooks.scrolled();
}

}  // namespace tav
