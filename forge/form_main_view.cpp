// The view of the authoring window: zoom, centring, scroll bars, the right
// panel's tab and the hint switches.
#include "forge/form_main.h"

#include "render/picture_image.h"
#include "scene/view_zoom.h"
#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

namespace tav {

void TFormMain::CentrePanelImage()
{
    const int hx = ScrollBarX->height(), wy = ScrollBarY->width();
    PanelImage->move(CentredOffset(PanelBack->width(), wy, PanelImage->width()),
                     CentredOffset(PanelBack->height(), hx, PanelImage->height()));
}

void TFormMain::SetPanelSizeForZoom()
{
    PanelImage->resize(PanelSizeForZoom(scene_.background.size(), zoom));
    Image2->SetZoom(zoom);
}

void TFormMain::LayOutForPhoto()
{
    PanelImage->resize(scene_.background.width() + 2, scene_.background.height() + 2);
    Image2->SetZoom(zoom);
    ScrollBarX->setVisible(PanelBack->width() < PanelImage->width());
    ScrollBarY->setVisible(PanelBack->height() < PanelImage->height());
    ScrollBarY->setMaximum(PanelImage->height());
    ScrollBarX->setMaximum(PanelImage->width());
    CentrePanelImage();
}

void TFormMain::DocumentReplaced()
{
    LayOutForPhoto();
    TrackBarScale->setValue(100);
    EditScaleZoom->setText(QStringLiteral("100"));
    zoom = 1.0f;
    Image2->SetZoom(zoom);
    // The overlays start clear: no picture at all rather than a white one of
    // the photo's size, which the two controls would each copy again.
    Image1->SetPicture(QImage());
    Image3->SetPicture(QImage());
}

void TFormMain::TrackBarScaleChange()
{
    const int position = TrackBarScale->value();
    EditScaleZoom->setText(QString::number(position));
    zoom = static_cast<float>(position * 0.01);
    if (zoom > 1) {
        ScrollBarX->show();
        ScrollBarY->show();
    }
    SetPanelSizeForZoom();
    CentrePanelImage();
    if (!OutlineDrawing()) neighbours_->ResetEditState(*this);
}

void TFormMain::EditScaleZoomKeyPress(QChar &key)
{
    if (key == QLatin1Char('\r')) {
        const ZoomEntry entry = ParseZoomEntry(EditScaleZoom->text());
        if (entry.kind == ZoomEntry::Refused) {
            ShowMessage(kZoomRangeMessage);
        } else {
            zoom = static_cast<float>(entry.percent * 0.01);
            SetPanelSizeForZoom();
            CentrePanelImage();
            TrackBarScale->setValue(entry.percent);
            if (!OutlineDrawing()) neighbours_->ListBoxPolyClick(*this);
        }
    }
    if (!ZoomBoxKeepsKey(key)) key = QChar();
}

void TFormMain::EditScaleZoomExit() { EditScaleZoom->setText(ZoomPercentText(zoom)); }

void TFormMain::ScrollBarYScroll(int position)
{
    const int Hb = PanelBack->height();
    const int extra = ScrollBarX->isVisible() ? ScrollBarX->height() + 2 : 0;
    const int range = ScrollRange(Hb, PanelImage->height(), ScrollBarX->height(), ScrollBarX->isVisible());
    const int maximum = ScrollBarY->maximum();
    if (node1->isHidden()) {
        PanelImage->move(PanelImage->x(), ScrolledOffset(position, maximum, range));
        return;
    }
    std::vector<int> tops;
    for (QFrame *handle : handles) tops.push_back(handle->y());
    PanelImage->move(PanelImage->x(), ScrolledOffsetWithHandles(position, ScrollBarY->minimum(), maximum,
                                                                PanelImage->y(), Hb, extra, tops, range));
    neighbours_->PlaceQuadHandles(*this);
}

void TFormMain::ScrollBarXScroll(int position)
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
    for (QFrame *handle : {node1, node2, node3, node4}) lefts.push_back(handle->x());
    PanelImage->move(ScrolledOffsetWithHandles(position, ScrollBarX->minimum(), maximum, PanelImage->x(), Wb, extra,
                                               lefts, range),
                     PanelImage->y());
    neighbours_->PlaceQuadHandles(*this);
}

void TFormMain::FormResize()
{
    ScrollBarX->setVisible(PanelBack->width() < PanelImage->width());
    ScrollBarY->setVisible(PanelBack->height() < PanelImage->height());
}

void TFormMain::imgrightClick()
{
    rightPanelWidth_ = 0;
    imgright->hide();
    imgleft->show();
    LayOutClientArea();
    CentrePanelImage();
}

void TFormMain::imgleftClick()
{
    imgright->show();
    imgleft->hide();
    rightPanelWidth_ = kForgeViewLayout.rightPanelWidth;
    LayOutClientArea();
    CentrePanelImage();
}

void TFormMain::NHelpOnOffClick()
{
    NHelpOnOff->setChecked(!NHelpOnOff->isChecked());
    PanelHelp->setVisible(NHelpOnOff->isChecked());
}

void TFormMain::CheckBoxHelpClick() { PanelHelp->setVisible(!CheckBoxHelp->isChecked()); }

}  // namespace tav
