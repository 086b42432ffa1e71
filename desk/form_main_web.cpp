// Templates from the maker's web service ("网上模板"): picked in the web
// picker, kept in "\temple\web" once downloaded whole, then opened.
#include "desk/form_main.h"

#include "catalog/form_web_temp.h"
#include "placement/web_templates.h"
#include "platform/program_folder.h"
#include "render/picture_image.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>

namespace tav::desk {

namespace {

// Bundles the form's hint, repaint, progress bar and scheme loading as callbacks for the
// web-template code. Each lambda keeps a reference to form, so the window must not outlive it.
WebTemplateWindow WebWindowOf(TFormMain &form, const std::function<void()> &clearOverlay)
{
    WebTemplateWindow window;
    window.owner = &form;
    window.showHint = [&form](const QString &text) {
        form.LabelHelp->setText(text);
        form.LabelHelp->show();
    };
    window.repaint = [&form] { form.repaint(); };
    window.setProgress = [&form](int position) {
        form.ProgressBar1->setValue(position);
        form.ProgressBar1->repaint();
    };
    window.loadScheme = [&form](const QString &path) { return form.LoadSchemeDocument(path); };
    window.clearOverlay = clearOverlay;
    return window;
}

}  // namespace

// Shows the emptied overlay and repaints Image1 at once rather than on a later event pass.
void TFormMain::ClearSelectionOverlay()
{
    outlineOverlay.Clear();
    ShowOverlay(outlineOverlay, Image1);
    Image1->repaint();
}

void TFormMain::SpeedButtonWebTempClick()
{
    if (!FormWebTemp) return;
    WebTemplateWindow window = WebWindowOf(*this, [this] { ClearSelectionOverlay(); });
    tav::SpeedButtonWebTempClick(*FormWebTemp, window);
}

// The program folder is made current first, so a relative target resolves inside it.
int TFormMain::DownloadWithThread(const QString &url, const QString &target, int index)
{
    QDir::setCurrent(ProgramFolder());
    WebTemplateWindow window = WebWindowOf(*this, [this] { ClearSelectionOverlay(); });
    return tav::DownloadWithThread(window, url, target, index);
}

}  // namespace tav::desk
