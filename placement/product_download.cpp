/*
 * Moves product files from HTTP addresses into the program folder and judges files already kept
 * there. DownloadToFile runs TransferToFile with a progress callback that turns bytes into a
 * percent for the view's bar. FetchMissingFile wraps it: it removes a kept file its reader
 * refuses, downloads only when the file is absent, and in the end trusts only the file's presence.
 * ReadableModelFile and ReadablePicture are the readers callers give it, and WebModelLocalPath
 * turns a model URL into a path kept inside the c2d folder.
 */
#include "placement/product_download.h"

#include "catalog/http_transfer.h"
#include "catalog/product_files.h"

#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/render_view.h"
#include "scene/model_file.h"
#include "platform/bitmap.h"
#include "scene/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tav {

int DownloadPercent(int64_t received, int64_t total)
{
    // Example: 512 of 2048 bytes gives 25; a total of 0 or less gives -1.
    if (total <= 0) return -1;
    return static_cast<int>(received * 100 / total);
}

bool DownloadToFile(RenderView &view, const QString &url, const QString &path, DownloadCaption caption)
{
    TransferEvents events;
    events.progress = [&view, caption](int64_t received, int64_t total) {
        const int percent = DownloadPercent(received, total);
        // With WithKnownTotal an unknown total changes nothing; EveryPacket still writes the
        // caption.
        if (percent < 0 && caption == DownloadCaption::WithKnownTotal) return;
        view.SetProgressCaption(QStringLiteral("下载进度"));
        if (percent >= 0) view.SetProgressPosition(percent);
    };
    const TransferResult result = TransferToFile(url, path, TransferSettings(), events);
    if (result.Ok()) return true;
    // Returning true after the message keeps FetchMissingFile from showing a second one; it then
    // only finds the file missing.
    if (result.outcome != TransferOutcome::HttpFailure) return false;
    prompts().Message(QStringLiteral("下载失败,请咨询在线客服。"));
    view.SetProgressPosition(0);
    return true;
}

bool FetchMissingFile(RenderView &view, const QString &url, const QString &path, const QString &failure,
                      const std::function<void()> &before, const std::function<bool(const QString &)> &readable,
                      DownloadCaption caption)
{
    // A kept file its reader refuses (a bad answer of an earlier run) is
    // fetched again rather than refused for ever.
    if (readable && QFileInfo(path).isFile() && !readable(path)) QFile::remove(path);
    if (!QFileInfo::exists(path)) {
        if (before) before();
        if (!DownloadToFile(view, url, path, caption)) {
            prompts().Message(failure);
            return false;
        }
    }
    // Presence alone decides, so an HTTP failure that left no file gives false here.
    return QFileInfo(path).isFile();
}

bool ReadableModelFile(const QString &path)
{
    QFile file(path);
    // Oversized files are refused before readAll loads them whole; a model with no regions or one
    // the reader throws on counts as unreadable.
    if (file.size() > kDownloadSizeCap || !file.open(QIODevice::ReadOnly)) return false;
    try {
        return !ReadModelBytes(file.readAll()).regions.empty();
    } catch (const std::exception &) {
        return false;
    }
}

bool ReadablePicture(const QString &path)
{
    return !LoadPicture(path).isNull();
}

QString WebModelLocalPath(const QString &modelUrl)
{
    // An address ending in "/" names a folder, whatever segment precedes it.
    if (modelUrl.section(QLatin1Char('?'), 0, 0).endsWith(QLatin1Char('/'))) return QString();
    QString name = UrlFileName(modelUrl);
    const qsizetype query = name.indexOf(QLatin1Char('?'));
    if (query >= 0) name.truncate(query);
    if (!IsPlainFileName(name)) return QString();
    const QDir folder(ProgramPath(QStringLiteral("\\product\\c2d\\")));
    const QString path = folder.filePath(name);
    // The resolved path must sit directly in the c2d folder.
    if (QFileInfo(path).absolutePath() != folder.absolutePath()) return QString();
    return path;
}

}  // namespace tav
