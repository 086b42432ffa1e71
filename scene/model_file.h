#pragma once
// The model file (.c2d): regions without a photo. The header of the template
// document with the signature "d2c.", an optional preview picture, region
// entries in the layout of the header's version (no mesh blocks), and an
// angle-picture block when the last entry is a picture model. Model files
// come from the web, so the readers trust nothing in them: a file that is cut
// short or inconsistent shows "文件格式不正确" and yields nothing.
#include "scene/document_opening.h"
#include "scene/region.h"
#include "scene/side_records.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tav {

class DocumentPictures;
class Scene;

constexpr uint8_t kModelVersion = 16;
constexpr uint8_t kPreviewJpeg = 1;

// The regions of a model file with their pictures decoded, in file order.
// Every region that is not a picture model reads as a model (kind 1); a
// picture model's brightness above 400 reads as 0.
struct ModelFileRegions {
    std::vector<RegionPtr> regions;
    // The angle pictures of the last region when it is a picture model with
    // two or more of them; its texture stands at the current index.
    std::unique_ptr<TavPolygonEx> angles;
};

// Throws StreamError for a wrong signature, a file cut short, a count beyond
// reason, pictures past the picture limits or the document budget (found
// before any is decoded) or a file without regions, and TavError for a
// picture the decoder rejects or finds damaged. `made` charges the pictures
// the caller will make from the regions' outlines (DocumentPictures::Made) to
// the same budget; it sees the regions before any picture is decoded.
using MadePictures = std::function<void(const std::vector<RegionPtr> &regions, DocumentPictures &pictures)>;
ModelFileRegions ReadModelBytes(const QByteArray &bytes, const MadePictures &made = {});

// The number of regions the header announces; none for bytes that do not
// begin with a model file's header.
std::optional<int32_t> ModelRegionCount(const QByteArray &bytes);

// The file bytes of the regions, which the caller has prepared as a model
// file stores them (NormalizeModelCopy, parent none). A picture model's
// picture is written as PNG, every other picture as JPEG; `lastAngles` are the
// angle pictures of the last region when it is a picture model. Empty after
// "写文件失败。" has been shown.
QByteArray WriteModelBytes(const std::vector<TavPolygon> &records, const TavPolygonEx *lastAngles);
// Replaces the file only once the whole model is written; false after
// "写文件失败。", or at once for the empty result of a failed WriteModelBytes.
bool SaveModelBytes(const QString &path, const QByteArray &bytes);

// The picture that stands for the model in thumbnails: the stored preview, or
// else the light map of the first entry that has one; null for a missing file
// (silently), a bad one (after the message, unless told to stay silent, as
// tavdesk's thumbnails are) or one without either.
enum class BadModelMessage { Shown, Silent };
QImage LoadModelPreview(const QString &path, BadModelMessage message = BadModelMessage::Shown);
// tavdesk's thumbnail of a model file: a file that is no model file gives
// none, without a message.
inline QImage ReadModelThumbnail(const QString &path) { return LoadModelPreview(path, BadModelMessage::Silent); }

// Largest real width and height over the file's records; false, and the
// outputs untouched, for a missing file (silently) or a bad one (after the
// message).
bool GetModelExtent(const QString &path, int32_t &width, int32_t &height);

// Replaces the scene by the file's regions on a blank background just large
// enough for their outlines (document_opening.h): renders it, sets the
// document path and clears the undo stack. A bad file leaves the scene as it
// was after the message; a wrong signature empties it.
DocumentOpening OpenModelAsDocument(Scene &scene, DocumentServices &services, const QString &path);

}  // namespace tav
