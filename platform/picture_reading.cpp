#include "platform/picture_reading.h"

#include "platform/picture_memory.h"

#include <QBuffer>
#include <QImageReader>

#include "platform/libjpeg_errors.h"

#include <cstdlib>

namespace tav {

bool PictureBudget::Take(int64_t pixels)
{
    if (pixels < 0 || pixels > left_) return false;
    left_ -= pixels;
    return true;
}

namespace {

// Qt's own decoders refuse pictures above 256 MB by default; here the bound
// is the largest picture the limits allow at 32 bits a pixel, so no decoder
// holds more than that for one picture (a 16-bit PNG that large is refused).
constexpr int kAllocationLimitMb = static_cast<int>((kMaxPicturePixels * 4 + (1 << 20) - 1) / (1 << 20) + 1);

// libjpeg recovers from missing and damaged data with a warning and grey
// rows, which Qt's decoder passes on as a good picture. Decoding through
// libjpeg here turns those warnings into a failure.
void JpegMessage(j_common_ptr info, int level)
{
    if (level != -1) return;  // trace messages
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:          // data ends before the picture does
        if (reinterpret_cast<JpegErrors *>(info->err)->endMayBeMissing) return;
        JpegFail(info);
    case JWRN_HIT_MARKER:        // a scan cut short
    case JWRN_HUFF_BAD_CODE:     // damaged coded data
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
        JpegFail(info);
    default:
        // Extra bytes between segments, unknown header versions and the
        // spectral fields some encoders set in a sequential scan (ignored
        // there) leave the picture whole.
        return;
    }
}

// Decodes into `out`, allocated by the caller at the declared size in the
// scene format, divided by `reduction` (1, 2, 4 or 8; rounded up) when the
// picture is decoded reduced. No C++ object lives between setjmp and the
// jumps to it.
bool DecodeJpegInto(const QByteArray &data, QImage *out, int reduction = 1)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.manager.emit_message = JpegMessage;
    jpeg_create_decompress(&info);
    unsigned char *cmykRow = nullptr;
    if (setjmp(errors.jump)) {
        delete[] cmykRow;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    // Qt's decoder at its default quality: the exact integer transform.
    info.dct_method = JDCT_ISLOW;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(reduction);
    jpeg_start_decompress(&info);
    // Arithmetic-coded data past the end reads as zeros without a warning.
    errors.endMayBeMissing = !info.arith_code;
    if (static_cast<int>(info.output_width) != out->width() || static_cast<int>(info.output_height) != out->height())
        JpegFail(reinterpret_cast<j_common_ptr>(&info));
    if (cmyk) cmykRow = new unsigned char[size_t(info.output_width) * 4];
    while (info.output_scanline < info.output_height) {
        auto *line = reinterpret_cast<uint32_t *>(out->scanLine(static_cast<int>(info.output_scanline)));
        JSAMPROW row = cmyk ? cmykRow : reinterpret_cast<JSAMPROW>(line);
        if (jpeg_read_scanlines(&info, &row, 1) != 1) JpegFail(reinterpret_cast<j_common_ptr>(&info));
        if (!cmyk) continue;
        // Stored inverted, as Adobe writes CMYK; Qt converts it this way.
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            const unsigned char *p = cmykRow + size_t(x) * 4;
            const unsigned k = p[3];
            line[x] = 0xFF000000u | ((k * p[0] / 255) << 16) | ((k * p[1] / 255) << 8) | (k * p[2] / 255);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    delete[] cmykRow;
    return true;
}

uint32_t Le32(const QByteArray &d, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(d.constData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const QByteArray &d, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(d.constData()) + at;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Run-length coded rows: Qt leaves every row the codes do not reach black,
// so a bitmap whose codes end early (an end-of-bitmap code in its first row,
// data cut short) would decode from a few bytes into a picture of any size
// the header declares. The codes must reach the last row: an end-of-bitmap
// code there, or every row ended. Skips (delta codes) count as reaching the
// rows they pass over, as the format means them.
bool RunLengthCodesComplete(const QByteArray &d, uint32_t at, int64_t height, bool fourBits)
{
    const auto *p = reinterpret_cast<const unsigned char *>(d.constData());
    const int64_t size = d.size();
    int64_t pos = at;
    int64_t row = 0;
    while (row < height) {
        if (pos + 2 > size) return false;
        const unsigned count = p[pos];
        const unsigned code = p[pos + 1];
        pos += 2;
        if (count != 0) continue;  // a run of one value
        if (code == 0) {           // end of row
            ++row;
        } else if (code == 1) {    // end of bitmap
            return row >= height - 1;
        } else if (code == 2) {    // skip right and up
            if (pos + 2 > size) return false;
            row += p[pos + 1];
            pos += 2;
        } else {                   // literal pixels, padded to a 16-bit boundary
            const int64_t bytes = fourBits ? (int64_t(code) + 1) / 2 : code;
            pos += (bytes + 1) / 2 * 2;
            if (pos > size) return false;
        }
    }
    return true;
}

bool RunLengthCoded(const QByteArray &d)
{
    if (d.size() < 34 || Le32(d, 14) == 12) return false;
    const uint32_t compression = Le32(d, 30);
    return compression == 1 || compression == 2;
}

// Qt fills the rows of a bitmap cut short with black; its uncompressed rows
// must all be there.
bool BitmapComplete(const QByteArray &d)
{
    if (d.size() < 26) return false;
    const uint32_t pixelsAt = Le32(d, 10);
    const uint32_t headerSize = Le32(d, 14);
    int64_t width = 0;
    int64_t height = 0;
    int bits = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = Le16(d, 18);
        height = Le16(d, 20);
        bits = Le16(d, 24);
    } else {
        if (d.size() < 34) return false;
        width = static_cast<int32_t>(Le32(d, 18));
        height = static_cast<int32_t>(Le32(d, 22));
        bits = Le16(d, 28);
        compression = Le32(d, 30);
    }
    constexpr uint32_t kRgb = 0;
    constexpr uint32_t kRle8 = 1;
    constexpr uint32_t kRle4 = 2;
    constexpr uint32_t kBitFields = 3;
    if (compression == kRle8 || compression == kRle4)
        return RunLengthCodesComplete(d, pixelsAt, std::abs(height), compression == kRle4);
    if (compression != kRgb && compression != kBitFields) return true;
    const int64_t rowBytes = (std::abs(width) * bits + 31) / 32 * 4;
    return int64_t(pixelsAt) + rowBytes * std::abs(height) <= d.size();
}

}  // namespace

SizedPicture SizePicture(const QByteArray &data, const char *format, PictureBudget &budget, int copies)
{
    SizedPicture out;
    out.data = data;
    QBuffer buffer(&out.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    out.size = reader.size();
    out.format = reader.format().toLower();
    if (out.format == "jpg") out.format = "jpeg";
    // A bitmap stored top row first declares a negative height, which Qt
    // hands on as it stands; the picture is as high as its absolute value.
    if (out.format == "bmp" && out.size.height() < 0) out.size.setHeight(-out.size.height());
    if (!out.size.isValid() || out.size.isEmpty()) {
        out.fault = PictureFault::Undecodable;
    } else if (!FitsPictureLimits(out.size.width(), out.size.height()) ||
               !budget.Take(int64_t(out.size.width()) * out.size.height() * copies)) {
        out.fault = PictureFault::TooLarge;
    }
    if (out.fault != PictureFault::None) out.data.clear();
    return out;
}

QImage DecodeSizedPicture(const SizedPicture &picture)
{
    if (picture.fault != PictureFault::None) return QImage();
    if (picture.format == "jpeg") {
        // Decoded straight into the picture's own memory.
        QImage image = NewLargePicture(picture.size.width(), picture.size.height(), QImage::Format_RGB32);
        if (image.isNull() || !DecodeJpegInto(picture.data, &image)) return QImage();
        return image;
    }
    if (picture.format == "bmp" && !BitmapComplete(picture.data)) return QImage();
    QByteArray data = picture.data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture.format);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    QImage image;
    // Qt leaves the pixels that skip codes and early row ends pass over as
    // the memory it was given held; given a picture of its size and format
    // already cleared, they are the first palette colour, as the format means.
    if (picture.format == "bmp" && RunLengthCoded(picture.data)) {
        image = QImage(picture.size, QImage::Format_Indexed8);
        if (image.isNull()) return QImage();
        image.fill(0);
    }
    if (!reader.read(&image) || image.size() != picture.size) return QImage();
    return image;
}

namespace {
int64_t ReducedPixels(QSize size, int reduction)
{
    return (int64_t(size.width()) + reduction - 1) / reduction * ((int64_t(size.height()) + reduction - 1) / reduction);
}
}  // namespace

PictureRead ReadSmallPicture(const QByteArray &data, const char *format, int64_t pixels)
{
    PictureBudget one(kMaxPicturePixels);
    const SizedPicture sized = SizePicture(data, format, one);
    PictureRead out;
    out.fault = sized.fault;
    if (sized.fault != PictureFault::None) return out;
    int reduction = 1;
    if (sized.format == "jpeg")
        while (reduction < 8 && ReducedPixels(sized.size, reduction) > pixels) reduction *= 2;
    if (ReducedPixels(sized.size, reduction) > pixels) {
        out.fault = PictureFault::TooLarge;
        return out;
    }
    if (reduction == 1) {
        out.image = DecodeSizedPicture(sized);
    } else {
        QImage image(int((sized.size.width() + reduction - 1) / reduction),
                     int((sized.size.height() + reduction - 1) / reduction), QImage::Format_RGB32);
        if (!image.isNull() && DecodeJpegInto(sized.data, &image, reduction)) out.image = image;
    }
    if (out.image.isNull()) out.fault = PictureFault::Undecodable;
    return out;
}

PictureRead ReadPicture(const QByteArray &data, const char *format, PictureBudget &budget)
{
    const SizedPicture sized = SizePicture(data, format, budget);
    PictureRead out;
    out.fault = sized.fault;
    if (sized.fault != PictureFault::None) return out;
    out.image = DecodeSizedPicture(sized);
    if (out.image.isNull()) out.fault = PictureFault::Undecodable;
    return out;
}

}  // namespace tav
