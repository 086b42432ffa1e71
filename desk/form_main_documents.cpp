// Scheme documents: schemes and templates are the same ".tav" file, read and
// written by the scene's document code in the design program's step order.
#include "desk/form_main.h"

#include "desk/desk_rendering.h"
#include "platform/document_folder.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "render/picture_image.h"
#include "render/region_painting.h"
#include "render/renderer.h"
#include "scene/template_document.h"
#include "scene/temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace tav::desk {

namespace {

const QString kOpenFilter = QStringLiteral("打开家居雅筑2D文件(*.tav)");
const QString kSaveFilter = QStringLiteral("家居雅筑2D文件 (*.tav)");

}  // namespace

bool TFormMain::LoadSchemeDocument(const QString &path)
{
    DeskDocumentServices services(*this);
    // A refused document, a file that is none among them, changes nothing of
    // the window.
    if (!ReadSchemeFile(scene_, services, path)) return false;

    PanelImage->resize(PanelSizeForZoom(scene_.background.size(), 1.0f));
    ScrollBarX->setVisible(PanelBack->width() < PanelImage->width());
    ScrollBarY->setVisible(PanelBack->height() < PanelImage->height());
    ScrollBarY->setMaximum(PanelImage->height());
    ScrollBarX->setMaximum(PanelImage->width());
    CentrePanelImage();
    BitBtnApply->setEnabled(true);
    SpeedButtonEffect->setEnabled(true);
    // The bar's own handler runs when its position changes.
    TrackBarScale->setValue(100);
    EditScaleZoom->setText(QStringLiteral("100"));
    zoom = 1.0f;
    return true;
}

bool TFormMain::SaveSchemeDocument(const QString &path)
{
    // The program remembers no document: its caption and path stay.
    const QString remembered = scene_.documentPath;
    DeskDocumentServices services(*this);
    const bool written = SaveTemplateDocument(scene_, services, path);
    scene_.documentPath = remembered;
    return written;
}

void TFormMain::ShowAtZoomOne()
{
    {
        const QSignalBlocker blocker(TrackBarScale);
        TrackBarScale->setValue(100);
    }
    EditScaleZoom->setText(QStringLiteral("100"));
    zoom = 1.0f;
    view_.SetPanelSizeForZoom();
    CentrePanelImage();
}

void TFormMain::SpeedButtonOpenFileClick()
{
    FileDialogRequest request;
    request.filter = kOpenFilter;
    request.initialPath = DocumentFolder();
    const QString path = prompts().ChooseFile(request);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // A refused document leaves the selection's outline with the selection.
    if (LoadSchemeDocument(path)) {
        PrepareOverlay(outlineOverlay, Image1);
        outlineOverlay.Clear();
        ShowOverlay(outlineOverlay, Image1);
    }
    EmptyTemporaryFolder();
}

bool TFormMain::SpeedButtonSaveFileClick()
{
    if (scene_.RegionCount() == 0) {
        ShowMessage(kNoRegions);
        return false;
    }
    FileDialogRequest request;
    request.save = true;
    request.filter = kSaveFilter;
    request.defaultSuffix = QStringLiteral("tav");
    request.initialPath = DocumentFolder();
    const QString path = ChooseFileAskingToReplace(request);
    if (path.isEmpty()) return false;
    return SaveSchemeDocument(path);
}

}  // namespace tav::desk
