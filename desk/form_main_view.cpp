// The view: zoom by the bar or a typed percentage, centring, scrolling and
// the right panel's tab.
#include "desk/form_main.h"

#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/picture_image.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

namespace tav::desk {

void TFormMain::CentrePanelImage()
{
    const int hx = ScrollBarX->height(), wy = ScrollBarY->width();
    PanelImage->move(CentredOffset(PanelBack->width(), wy, PanelImage->width()),
                     CentredOffset(PanelBack->height(), hx, PanelImage->height()));
}

void TFormMain::TrackBarScaleChange()
{
    const int position = TrackBarScale->value();
    EditScaleZoom->setText(QString::number(position));
    zoom = static_cast<float>(position * 0.01);
    PanelImage->resize(PanelSizeForZoom(scene_.background.size(), zoom));
    CentrePanelImage();
    // The outline and the handles stood where the old zoom put them.
    ClearSelection();
}

void TFormMain::EditScaleZoomKeyPress(QChar &key)
{
    if (key == QLatin1Char('\r')) {
        const ZoomEntry entry = ParseZoomEntry(EditScaleZoom->text());
        if (entry.kind == ZoomEntry::Refused) {
            ShowMessage(kZoomRangeMessage);
        } else {
            const float z = static_cast<float>(entry.percent * 0.01);
            PanelImage->resize(PanelSizeForZoom(scene_.background.size(), z));
            zoom = z;
            CentrePanelImage();
            // The bar takes what its range allows; only a position it really
            // changes to runs its handler.
            TrackBarScale->setValue(entry.percent);
        }
    }
    if (!ZoomBoxKeepsKey(key)) key = QChar();
}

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
    PlaceModelHandles(false);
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
    PlaceModelHandles(false);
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
    rightPanelWidth_ = kDeskViewLayout.rightPanelWidth;
    LayOutClientArea();
    CentrePanelImage();
}

void TFormMain::CheckBoxHelpClick() { PanelHelp->setVisible(!CheckBoxHelp->isChecked()); }

}  // namespace tav::desk
