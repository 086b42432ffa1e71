#pragma once
// Pattern files (.h2d): a product picture, JPEG or BMP, behind a 20-byte
// header carrying the colour tolerance the material editor recolours with.
// Also the picture-to-model helper of the product tools and the lookup of an
// image encoder by MIME type.
#include "scene/region.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace tav {

constexpr uint32_t kPatternSignature = 0x20040410;
constexpr int kPatternHeaderBytes = 20;
constexpr uint8_t kPatternImageBmp = 0;
constexpr uint8_t kPatternImageJpeg = 1;

struct H2dHeader {
    uint32_t signature = kPatternSignature;
    uint8_t version = 1;
    uint32_t imageLength = 0;
    uint8_t imageKind = kPatternImageJpeg;
    int32_t tolerance = 10;
};

// Writes the pattern file from the image file; kind BMP when the image's
// extension is ".bmp" in any case. False, and no pattern file left behind,
// when the image cannot be read or the destination cannot be written; a
// previous file at the destination is replaced only by a complete one.
bool WritePatternFile(const QString &destination, const QString &imagePath, int32_t tolerance);

// Reads a pattern file: its picture (a scene picture; an empty one for an
// unknown image kind) with the stored tolerance in `tolerance`, or nothing
// after showing "文件打不开。" or "文件不合法。" (tolerance then unchanged).
// A picture past the picture limits is not valid either; one the decoder
// rejects or finds damaged goes to the standard exception display.
// A picture only shown small (a list's thumbnail) is read as such
// (ReadSmallPicture): a large JPEG comes reduced, and a picture past the
// thumbnail limit is not valid.
enum class PatternUse { Whole, Thumbnail };
std::optional<QImage> ReadPatternFile(const QString &path, int32_t &tolerance, PatternUse use = PatternUse::Whole);
// The same from bytes already in memory.
std::optional<QImage> ReadPatternBytes(const QByteArray &bytes, int32_t &tolerance,
                                       PatternUse use = PatternUse::Whole);

// A model region of real size (5 mm a pixel) showing the picture: one
// rectangular contour, texture and light map both the picture.
RegionPtr MakePictureRegion(const QImage &picture, const QString &name = QString());

// Index of the first image writer of exactly this MIME type, -1 when none;
// `format` receives the format name to write it with.
int FindImageEncoder(const QString &mime, QByteArray *format = nullptr);

}  // namespace tav
