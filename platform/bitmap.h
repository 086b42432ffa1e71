#pragma once
// Pictures of the system.
//
// Scene pictures (the photo, textures, light maps, cached renderings, the
// scene picture) are QImage::Format_RGB32: bytes B, G, R, X in memory. Byte X
// is never alpha: operations that blend or multiply write it as 0, and nothing
// that paints a scene picture may read it as coverage.
// Picture-model and angle pictures are QImage::Format_ARGB32 with real alpha.
// Pictures are values (QImage shares its pixels implicitly): a result that
// replaces a picture is assigned over it.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace tav {

constexpr QImage::Format kSceneFormat = QImage::Format_RGB32;
constexpr QImage::Format kModelFormat = QImage::Format_ARGB32;
constexpr int kJpegQuality = 100;

// A new scene picture of the size, every pixel white (0xFFFFFFFF); empty for
// a size of 0 or less.
QImage NewScenePicture(int width, int height);
// A new picture-model picture, fully transparent.
QImage NewModelPicture(int width, int height);

// Explicit conversions. ToScenePicture keeps the colour bytes and sets byte X
// to 0xFF (what loading a file gives); ToModelPicture treats a scene picture
// as opaque whatever its byte X holds.
QImage ToScenePicture(const QImage &image);
QImage ToModelPicture(const QImage &image);

// Pixel routines read any 32-bit layout (RGB32, ARGB32, premultiplied) as it
// is: bytes B, G, R, X. Other formats are read as their RGB32 conversion.
QImage As32Bit(const QImage &image);

// A copy whose byte X is 0xFF, for handing a scene picture to Qt painting or
// display code that would otherwise take byte X as alpha.
QImage OpaqueForDisplay(const QImage &scenePicture);

// One picture from a file or memory, read as ReadPicture reads it
// (platform/picture_reading.h) with a budget of its own; a null image when
// the data cannot be decoded, is damaged or is past the picture limits.
// The format is guessed from the content; `format` ("JPG", "BMP", "PNG") forces it.
QImage LoadPicture(const QString &path, const char *format = nullptr);
QImage DecodePicture(const QByteArray &data, const char *format = nullptr);
// A picture file only ever shown small (a list's thumbnail), read by
// ReadSmallPicture: a large JPEG comes reduced, anything else past the
// thumbnail limit gives a null image.
QImage LoadSmallPicture(const QString &path, const char *format = nullptr);

// JPEG at quality 100, every colour component at full resolution (4:4:4),
// byte X ignored: the system's one JPEG encoder (platform/jpeg_writing.cpp).
// SaveJpeg is false on a write error, EncodeJpeg empty on a failure.
bool SaveJpeg(const QImage &image, const QString &path);
QByteArray EncodeJpeg(const QImage &image);
QByteArray EncodePng(const QImage &image);
QByteArray EncodeBmp(const QImage &image);

}  // namespace tav
