#pragma once
// The design program's web templates, apart from its window: the command
// behind "网上模板" and the download it runs. The window hands in its parts
// as callbacks (WebTemplateWindow): the hint label, repainting, the progress
// bar, the scheme loader and the overlay reset.
#include <QObject>
#include <QString>
#include <functional>

namespace tav {

class TFormWebTemp;

inline const QString kWebTemplateFolder = QStringLiteral("\\temple\\web\\");
inline const QString kWebTemplateDownloading = QStringLiteral("开始下载网上装修模板......");
inline const QString kWebTemplateFailed = QStringLiteral("下载失败。");

struct WebTemplateWindow {
    QObject *owner = nullptr;                                // the sender of the download's events
    std::function<void(const QString &)> showHint;          // LabelHelp: the text, made visible
    std::function<void()> repaint;                          // the form repainted
    std::function<void(int)> setProgress;                   // ProgressBar1 (0..100)
    std::function<bool(const QString &)> loadScheme;        // LoadSchemeDocument: true when opened
    std::function<void()> clearOverlay;                     // Image1 repainted and its picture emptied (after an opened one)
};

// Where a chosen template is kept: "\temple\web\" and the last segment of its
// address with its query; empty when that name cannot name a file there.
QString WebTemplateLocalPath(const QString &templateUrl);

// The download: 1 when the download call returned (the file exists only
// after a complete download), 0 when an exception escaped it. A failed
// download shows "下载失败。".
int DownloadWithThread(WebTemplateWindow &window, const QString &url, const QString &target, int index);

// The command: shows the picker; opens the kept document of the chosen
// template, downloading it first when there is none. A start while a
// download of the command runs is refused (nothing happens).
void SpeedButtonWebTempClick(TFormWebTemp &picker, WebTemplateWindow &window);

// True while the command's download runs.
bool WebTemplateDownloading();

}  // namespace tav
