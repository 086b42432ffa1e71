/*
 * Runs the web template command: a picker chooses a template, its document is downloaded into the
 * template folder when not kept there yet, then opened through the window's callbacks. A
 * file-scope flag marks a running download, and the command refuses to start again while it is
 * set. Any callback of WebTemplateWindow may be empty and is then skipped.
 */
#include "placement/web_templates.h"

#include "catalog/form_web_temp.h"
#include "catalog/http_transfer.h"
#include "catalog/web_template_pick.h"
#include "placement/http_get_thread.h"
#include "platform/prompts.h"
#include "platform/program_folder.h"
#include "scene/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tav {

namespace {

bool downloading = false;

}  // namespace

bool WebTemplateDownloading() { return downloading; }

QString WebTemplateLocalPath(const QString &templateUrl)
{
    const QString name = UrlFileName(templateUrl);
    if (!IsDownloadedFileName(name)) return QString();
    return ProgramPath(kWebTemplateFolder) + name;
}

int DownloadWithThread(WebTemplateWindow &window, const QString &url, const QString &target, int index)
{
    try {
        // The old target is removed first, so only this download can leave a file there.
        QFile::remove(target);
        THttpGetThread download(window.owner);
        download.URL = url;
        download.OutFileName = target;
        download.Index = index;
        // Progress is a percentage, and a max of 0 is skipped to avoid dividing by zero. For
        // example, 300 of 1200 gives 25.
        download.OnProgress = [&window](QObject *, uint32_t position, uint32_t max, int32_t) {
            if (max != 0 && window.setProgress)
                window.setProgress(static_cast<int>(static_cast<double>(position) * 100.0 / max));
        };
        download.OnError = [](QObject *, int32_t, int32_t) { prompts().Message(kWebTemplateFailed); };
        download.OnComplete = [](QObject *, int32_t) {};
        download.Execute();
        // A return of 1 only means Execute returned; the caller's file check decides whether there
        // is a document.
        return 1;
    } catch (...) {
        return 0;
    }
}

void SpeedButtonWebTempClick(TFormWebTemp &picker, WebTemplateWindow &window)
{
    // The download lets the window take input; a second start would fetch
    // into the same file meanwhile.
    if (downloading) return;
    if (prompts().ShowModal(picker) != kWebTemplateOk) return;
    const QString path = WebTemplateLocalPath(picker.TemplateUrl);
    if (path.isEmpty()) {
        prompts().Message(kWebTemplateFailed);
        return;
    }
    QDir().mkpath(ProgramPath(kWebTemplateFolder));
    if (!QFileInfo::exists(path)) {
        if (window.showHint) window.showHint(kWebTemplateDownloading);
        if (window.repaint) window.repaint();
        // The flag is cleared even when the result is 0, because DownloadWithThread catches every
        // exception.
        downloading = true;
        const int result = DownloadWithThread(window, picker.TemplateUrl, path, 1);
        downloading = false;
        if (result == 0) return;
    }
    // A download can return without leaving a file, for example after an error reported through
    // OnError.
    if (!QFileInfo(path).isFile()) return;
    // A refused template leaves the selection's outline with the selection.
    const bool opened = window.loadScheme && window.loadScheme(path);
    // The overlay is cleared only after a successful open, while progress and the hint are reset
    // either way.
    if (opened && window.clearOverlay) window.clearOverlay();
    if (window.setProgress) window.setProgress(0);
    if (window.showHint) window.showHint(kHintChooseRegion);
}

}  // namespace tav
