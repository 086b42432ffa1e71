#pragma once
// Downloads of product files (model files, product pictures) over HTTP into
// the program folder, with the progress shown in the main window's progress
// caption and bar.
#include <QString>
#include <cstdint>
#include <functional>

namespace tav {

class RenderView;

// When a download writes "下载进度" into the progress caption: with the bar,
// only while the total is known (the authoring window), or on every packet
// that arrives (the design program); the bar moves only while the total is
// known either way.
enum class DownloadCaption { WithKnownTotal, EveryPacket };

// Fetches the address into the file. The file is written under a temporary
// name and takes its own name only once the whole body has arrived with a
// 2xx status, so an older file of that name is gone and no error page, cut
// or stalled body ever stands in its place (catalog/http_transfer.h: the
// stall limit, the size cap, Esc to cancel). An HTTP failure shows "下载失败,请咨询在线客服。"
// and still gives true (the request ran; the caller finds no file); a network
// failure, or an address that is not http or https, gives false silently.
// Window messages are processed while it waits.
bool DownloadToFile(RenderView &view, const QString &url, const QString &path,
                    DownloadCaption caption = DownloadCaption::WithKnownTotal);

// Fetches the address into the file unless the file is there already;
// `before` runs first (a hint to the user), and a download that could not run
// shows `failure`. True when the file is there afterwards: an HTTP failure
// has been told by the download itself and gives false without more. A kept
// file that `readable` refuses counts as missing.
bool FetchMissingFile(RenderView &view, const QString &url, const QString &path, const QString &failure,
                      const std::function<void()> &before = {},
                      const std::function<bool(const QString &)> &readable = {},
                      DownloadCaption caption = DownloadCaption::WithKnownTotal);

// Readers' checks of a kept product file, for FetchMissingFile: a model file
// the model reader takes, a picture the picture reader decodes. Silent.
bool ReadableModelFile(const QString &path);
bool ReadablePicture(const QString &path);

// The progress bar's position for the bytes received, -1 (bar and caption
// untouched) while the total is not known or 0.
int DownloadPercent(int64_t received, int64_t total);

// Where a model picked on the web is kept: "\product\c2d\" and the last
// segment of its address without the query; empty when that segment is not
// a plain file name.
QString WebModelLocalPath(const QString &modelUrl);

}  // namespace tav
