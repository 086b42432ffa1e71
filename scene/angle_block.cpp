#include "scene/angle_block.h"

#include "platform/bitmap.h"

#include <algorithm>

namespace tav {

void WriteAngleBlock(ByteWriter &out, const TavPolygonEx *angles,
                     const std::function<QByteArray(const QImage &)> &pngBlob)
{
    if (!angles) {
        out.U32(1);
        return;
    }
    out.U32(static_cast<uint32_t>(angles->anglePictures.size()));
    if (angles->anglePictures.size() < 2) return;
    // The current picture went out as the texture.
    out.U32(static_cast<uint32_t>(angles->currentIndex));
    for (size_t i = 0; i < angles->anglePictures.size(); ++i) {
        if (static_cast<int64_t>(i) == angles->currentIndex) continue;
        const QByteArray blob = pngBlob(angles->anglePictures[i]);
        out.U32(static_cast<uint32_t>(blob.size()));
        out.Bytes(blob);
    }
}

std::unique_ptr<TavPolygonEx> ReadAngleBlock(ByteReader &in, const RegionPtr &owner, bool decoding,
                                             const std::function<QImage(const QByteArray &)> &decode,
                                             UndecodableAngle undecodable)
{
    const uint32_t count = in.U32();
    if (count < 2) return nullptr;
    // The texture is the current picture: without it an empty picture would
    // become current and the next save would fail.
    if (decoding && (!owner || owner->texture.isNull()))
        throw StreamError(QStringLiteral("angle pictures without a texture"));
    const uint32_t current = in.U32();
    // Each further picture takes at least its length word.
    if (count - 1 > static_cast<uint64_t>(in.Remaining()) / 4) throw StreamError(QStringLiteral("angle count"));
    auto record = std::make_unique<TavPolygonEx>();
    record->owner = owner;
    size_t keptBefore = 0;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const uint32_t length = in.U32();
        QImage picture = ToModelPicture(decode(in.Bytes(length)));
        if (picture.isNull()) {
            if (decoding && undecodable == UndecodableAngle::Refuse)
                throw StreamError(QStringLiteral("angle picture that cannot be read"));
            continue;
        }
        if (i < current) ++keptBefore;
        record->anglePictures.push_back(std::move(picture));
    }
    // The texture goes back among the pictures kept where it stood, so the
    // others keep their order around it.
    const size_t at = keptBefore;
    record->anglePictures.insert(record->anglePictures.begin() + static_cast<qsizetype>(at), owner->texture);
    record->currentIndex = static_cast<int32_t>(at);
    return record;
}

}  // namespace tav
