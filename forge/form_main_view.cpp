// What the authoring window does with its own view: the panel laid
// out for a new photo or document, the zoom box left without Enter, the
// scroll bars after a resize, and the hint switches. Zoom, centring,
// scrolling and the right panel's tab are the scene view's.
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

void TFormMain::DocumentOpened()
{
    DocumentReplaced();
    // Whichever road opened it (the library among them), the caption names
    // the file that saving writes.
    UpdateCaption();
    // Nothing of the document is chosen yet: a region of the one it replaced
    // would otherwise stay named in the panel.
    ShowNoRegionValues();
}

void TFormMain::EditScaleZoomExit() { EditScaleZoom->setText(ZoomPercentText(zoom)); }

void TFormMain::FormResize()
{
    ScrollBarX->setVisible(PanelBack->width() < PanelImage->width());
    ScrollBarY->setVisible(PanelBack->height() < PanelImage->height());
}

void TFormMain::NHelpOnOffClick()
{
    NHelpOnOff->setChecked(!NHelpOnOff->isChecked());
    PanelHelp->setVisible(NHelpOnOff->isChecked());
}

void TFormMain::CheckBoxHelpClick() { PanelHelp->setVisible(!CheckBoxHelp->isChecked()); }

}  // namespace tav
