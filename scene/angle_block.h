#pragma once
// The angle-picture block that follows a picture model in template documents
// and model files: the count (1 without angle pictures) and, from two on, the
// current index and every other picture as a length and a PNG blob. The
// current picture is the region's texture.
#include "platform/bytes.h"
#include "scene/side_records.h"

#include <QByteArray>
#include <QImage>
#include <functional>
#include <memory>

namespace tav {

// `pngBlob` gives the blob of a picture (it may throw to end the write).
void WriteAngleBlock(ByteWriter &out, const TavPolygonEx *angles,
                     const std::function<QByteArray(const QImage &)> &pngBlob);

// What becomes of an angle picture that cannot be decoded: a template
// document leaves it out and opens, a model file is bad.
enum class UndecodableAngle { LeaveOut, Refuse };

// None for fewer than two pictures. `decode` gives a picture from its blob.
// While `decoding`, an owner without texture makes the block bad
// (StreamError), and so does a null picture unless `undecodable` leaves it
// out: an empty picture never joins the list. A pass that only sizes the
// pictures gets null ones and keeps none. The texture stands at the current
// index, or last when the index is past the pictures kept.
std::unique_ptr<TavPolygonEx> ReadAngleBlock(ByteReader &in, const RegionPtr &owner, bool decoding,
                                             const std::function<QImage(const QByteArray &)> &decode,
                                             UndecodableAngle undecodable);

}  // namespace tav
