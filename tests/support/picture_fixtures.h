#pragma once
// Picture files made to lie: headers declaring sizes their data does not
// hold, and files cut short, as damaged and hostile documents carry them.
#include "platform/bitmap.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace tav::testing {

// A picture with detail in every block, so no decoder can fill a missing
// part with what was there.
inline QImage Detailed(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x * y) % 256));
    return image;
}

// Every pixel drawn at random: a picture no encoder compresses much.
inline QImage Noise(int w, int h, uint32_t seed = 12345)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, seed >> 8);
        }
    return image;
}

inline QByteArray Encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A baseline JPEG of a 16 × 16 picture whose frame header declares w × h.
inline QByteArray JpegDeclaring(int w, int h)
{
    QByteArray jpeg = EncodeJpeg(Detailed(16, 16));
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0) return QByteArray();
    jpeg[frame + 5] = static_cast<char>(h >> 8);
    jpeg[frame + 6] = static_cast<char>(h & 0xFF);
    jpeg[frame + 7] = static_cast<char>(w >> 8);
    jpeg[frame + 8] = static_cast<char>(w & 0xFF);
    return jpeg;
}

// The first half of a picture file; a JPEG can get its end marker back.
inline QByteArray HalfOf(const QByteArray &file, bool endMarker = false)
{
    QByteArray half = file.left(file.size() / 2);
    if (endMarker) half += QByteArray("\xFF\xD9", 2);
    return half;
}

// A run-length coded bitmap (8 bits a pixel, or 4 with `fourBits`) of two
// palette entries, black and white, declaring w x h, with the given codes as
// its pixel data.
inline QByteArray RleBitmap(int w, int h, const QByteArray &codes, bool fourBits = false)
{
    QByteArray b;
    const auto u16 = [&b](uint32_t v) { b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    const auto u32 = [&u16](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t pixelsAt = 14 + 40 + 2 * 4;
    b.append("BM");
    u32(pixelsAt + uint32_t(codes.size()));
    u32(0);
    u32(pixelsAt);
    u32(40);
    u32(uint32_t(w));
    u32(uint32_t(h));
    u16(1);
    u16(fourBits ? 4 : 8);
    u32(fourBits ? 2 : 1);  // BI_RLE4, BI_RLE8
    u32(uint32_t(codes.size()));
    u32(2835);
    u32(2835);
    u32(2);
    u32(0);
    u32(0x000000);
    u32(0xFFFFFF);
    return b + codes;
}

}  // namespace tav::testing
