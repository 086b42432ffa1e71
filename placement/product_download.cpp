#include "placement/product_download.h"

#include "catalog/product_files.h"

#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/render_view.h"
#include "scene/text_helpers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace tav {

int DownloadPercent(int64_t received, int64_t total)
{
    if (total <= 0) return -1;
    return static_cast<int>(received * 100 / total);
}

bool DownloadToFile(RenderView &view, const QString &url, const QString &path, DownloadCaption caption)
{
    QFile::remove(path);
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (file.write(reply->readAll()) < 0) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&view, caption](qint64 received, qint64 total) {
        const int percent = DownloadPercent(received, total);
        if (percent < 0 && caption == DownloadCaption::WithKnownTotal) return;
        view.SetProgressCaption(QStringLiteral("下载进度"));
        if (percent >= 0) view.SetProgressPosition(percent);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    const bool httpFailure = status.isValid() && (code < 200 || code > 299);
    bool ok = reply->error() == QNetworkReply::NoError && !httpFailure;
    if (ok) {
        file.write(reply->readAll());
        ok = file.commit();
    } else {
        file.cancelWriting();
    }
    reply->deleteLater();
    if (ok) return true;
    QFile::remove(path);
    if (!httpFailure) return false;
    prompts().Message(QStringLiteral("下载失败,请咨询在线客服。"));
    view.SetProgressPosition(0);
    return true;
}

bool FetchMissingFile(RenderView &view, const QString &url, const QString &path, const QString &failure,
                      const std::function<void()> &before, DownloadCaption caption)
{
    if (!QFileInfo::exists(path)) {
        if (before) before();
        if (!DownloadToFile(view, url, path, caption)) {
            prompts().Message(failure);
            return false;
        }
    }
    return QFileInfo(path).isFile();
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
    if (QFileInfo(path).absolutePath() != folder.absolutePath()) return QString();
    return path;
}

}  // namespace tav
