// Ordinary picture files of every common kind, written by other programs, open
// with the pixels Qt's own decoder gives them: the strict reader may refuse
// damaged data, never a valid picture.
#include "platform/bitmap.h"
#include "platform/picture_reading.h"
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

using namespace tav;
using namespace tav::testing;

namespace {

// The defaults give a three-component YCbCr, 4:2:0, baseline, Huffman-coded picture. hSample and
// vSample are used only when stored is YCbCr.
struct JpegOptions {
    J_COLOR_SPACE input = JCS_RGB;
    J_COLOR_SPACE stored = JCS_YCbCr;
    int components = 3;
    bool progressive = false;
    bool arithmetic = false;
    bool optimize = false;
    unsigned restartRows = 0;
    int hSample = 2;  // luminance sampling factors
    int vSample = 2;
};

// A JPEG written by libjpeg itself with options Qt's writer never uses.
QByteArray LibJpeg(int w, int h, const JpegOptions &o)
{
    // The standard error manager ends the program on a fatal libjpeg error, so an option libjpeg
    // refuses stops the run rather than returning empty.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself; it is copied out and released with free at the
    // end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = o.components;
    info.in_color_space = o.input;
    // jpeg_set_defaults depends on in_color_space and must come after it, and the stored colour
    // space is chosen after the defaults.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, o.stored);
    // Forcing baseline keeps every quantiser value within 8 bits.
    jpeg_set_quality(&info, 90, TRUE);
    // Only the luminance factors change, and the chroma components keep factor 1. So 2x2 gives
    // 4:2:0, 2x1 gives 4:2:2, and 1x1 gives 4:4:4.
    if (o.stored == JCS_YCbCr) {
        info.comp_info[0].h_samp_factor = o.hSample;
        info.comp_info[0].v_samp_factor = o.vSample;
    }
    // The progression script depends on the component count, so it is set after the colour space.
    if (o.progressive) jpeg_simple_progression(&info);
    info.arith_code = o.arithmetic ? TRUE : FALSE;
    info.optimize_coding = o.optimize ? TRUE : FALSE;
    // Writes a restart marker every this many MCU rows; 0 writes none.
    info.restart_in_rows = static_cast<int>(o.restartRows);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(w) * size_t(o.components));
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < o.components; ++c)
                row[size_t(x) * size_t(o.components) + size_t(c)] =
                    static_cast<unsigned char>((x * 7 + y * 3 + c * 60 + x * y) % 256);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char *>(buffer), static_cast<qsizetype>(size));
    free(buffer);
    return out;
}

// Stores the low `bytes` bytes of v, least significant first, as BMP fields require.
void PutLe(QByteArray &b, qsizetype at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

struct BmpOptions {
    int bits = 24;
    int headerSize = 40;  // 12 (OS/2), 40, 108 or 124
    bool topDown = false;
    uint32_t compression = 0;  // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
};

// A bitmap built byte by byte. Palette entries and pixel values follow a
// pattern; RLE pictures are coded as runs of two pixels per row pair.
QByteArray Bmp(int w, int h, const BmpOptions &o)
{
    // A palette is present only at 8 bits or fewer, with 2^bits entries. OS/2 core headers use
    // 3-byte entries and the others 4. Three separate 4-byte masks follow the header only for bit
    // fields with a 40-byte header.
    const int colours = o.bits <= 8 ? 1 << o.bits : 0;
    const int entry = o.headerSize == 12 ? 3 : 4;
    const int masks = o.compression == 3 && o.headerSize == 40 ? 12 : 0;
    QByteArray pixels;
    // Each run is a count byte and then a value byte. For RLE4, the value byte holds two
    // alternating nibbles, v and v+1. With w=13, a row is six runs of 2 and one run of 1, ended by
    // 0,0, and the bitmap is ended by 0,1.
    if (o.compression == 1 || o.compression == 2) {
        for (int y = 0; y < h; ++y) {
            int x = 0;
            while (x < w) {
                const int run = std::min(2, w - x);
                pixels.append(static_cast<char>(run));
                const int v = (x + y) % colours;
                pixels.append(static_cast<char>(o.compression == 1 ? v : (v << 4 | ((v + 1) % colours))));
                x += run;
            }
            pixels.append('\0');
            pixels.append('\0');  // end of line
        }
        pixels.append('\0');
        pixels.append('\1');  // end of bitmap
    } else {
        // Rows are padded to 4 bytes: 13 pixels at 24 bits give (312+31)/32*4 = 40 bytes.
        const int rowBytes = (w * o.bits + 31) / 32 * 4;
        pixels = QByteArray(rowBytes * h, '\0');
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t v = uint32_t(x * 37 + y * 11 + x * y);
                const qsizetype row = qsizetype(y) * rowBytes;
                switch (o.bits) {
                // The leftmost pixel goes in the highest bit.
                case 1: pixels[row + x / 8] = static_cast<char>(pixels[row + x / 8] | ((v & 1) << (7 - x % 8))); break;
                // An even x goes in the high nibble.
                case 4: pixels[row + x / 2] = static_cast<char>(pixels[row + x / 2] | ((v & 15) << (x % 2 ? 0 : 4))); break;
                case 8: pixels[row + x] = static_cast<char>(v); break;
                // Masked to 15 bits, so the top bit of each 16-bit pixel stays clear.
                case 16: PutLe(pixels, row + x * 2, v & 0x7FFF, 2); break;
                // The multiplication spreads the pattern over all three colour bytes. In 32-bit
                // pixels the top byte is left zero.
                case 24: PutLe(pixels, row + x * 3, v * 2654435761u & 0xFFFFFF, 3); break;
                case 32: PutLe(pixels, row + x * 4, v * 2654435761u & 0xFFFFFF, 4); break;
                }
            }
        }
    }
    const int fileHeader = 14;
    // Pixels follow the file header, the info header, the masks and the palette; for an 8-bit
    // picture with a 40-byte header that is 14+40+0+256*4 = 1078.
    const uint32_t pixelsAt = uint32_t(fileHeader + o.headerSize + masks + colours * entry);
    QByteArray b(pixelsAt, '\0');
    b[0] = 'B';
    b[1] = 'M';
    PutLe(b, 2, uint32_t(pixelsAt + pixels.size()), 4);
    PutLe(b, 10, pixelsAt, 4);
    PutLe(b, 14, uint32_t(o.headerSize), 4);
    // The OS/2 header has 16-bit width and height and no compression or size fields.
    if (o.headerSize == 12) {
        PutLe(b, 18, uint32_t(w), 2);
        PutLe(b, 20, uint32_t(h), 2);
        PutLe(b, 22, 1, 2);
        PutLe(b, 24, uint32_t(o.bits), 2);
    } else {
        PutLe(b, 18, uint32_t(w), 4);
        // A negative height marks rows stored top-down.
        PutLe(b, 22, uint32_t(o.topDown ? -h : h), 4);
        PutLe(b, 26, 1, 2);
        PutLe(b, 28, uint32_t(o.bits), 2);
        PutLe(b, 30, o.compression, 4);
        PutLe(b, 34, uint32_t(pixels.size()), 4);
        PutLe(b, 38, 2835, 4);
        PutLe(b, 42, 2835, 4);
        PutLe(b, 46, uint32_t(colours), 4);
        if (o.compression == 3) {
            // Masks go at offset 54, just past a 40-byte header; in the larger headers that offset
            // is the header's own red mask field.
            const qsizetype at = o.headerSize == 40 ? 54 : 54;
            PutLe(b, at, 0x00FF0000, 4);
            PutLe(b, at + 4, 0x0000FF00, 4);
            PutLe(b, at + 8, 0x000000FF, 4);
        }
        if (o.headerSize >= 108) PutLe(b, 70, 0x73524742, 4);  // sRGB
    }
    for (int i = 0; i < colours; ++i) {
        const qsizetype at = fileHeader + o.headerSize + masks + i * entry;
        // The three bytes are stored in file order: blue, green, red.
        b[at] = static_cast<char>(i * 29);
        b[at + 1] = static_cast<char>(i * 53);
        b[at + 2] = static_cast<char>(255 - i * 17);
    }
    return b + pixels;
}

// A baseline JPEG whose scan header carries the spectral selection of a
// progressive scan, as some encoders write it; decoders ignore it.
QByteArray SequentialWithOddScanHeader()
{
    QByteArray jpeg = LibJpeg(24, 16, {});
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    // Gives an empty array when no scan header is found; the test's non-empty check then fails
    // that case.
    if (sos < 0) return QByteArray();
    const int length = static_cast<uint8_t>(jpeg[sos + 2]) << 8 | static_cast<uint8_t>(jpeg[sos + 3]);
    jpeg[sos + 2 + length - 2] = 0;  // Se: 63 in a sequential scan
    return jpeg;
}

// A JPEG whose Exif block asks viewers to turn it: stored pictures are read
// as stored.
QByteArray TurnedJpeg()
{
    const QByteArray jpeg = LibJpeg(30, 12, {});
    // APP1: "Exif", a little-endian TIFF header and one entry, orientation 6.
    const QByteArray exif("\xFF\xE1\x00\x22"
                          "Exif\0\0"
                          "II*\0\x08\0\0\0"
                          "\x01\0"
                          "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
                          "\0\0\0\0",
                          36);
    // Placed right after the two-byte start marker, so the Exif block is the first segment.
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// The write result is not checked; an empty result is caught by the test's non-empty assertion.
QByteArray QtEncoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// Alpha varies with x+y, so the PNG carries partial transparency and not just on/off.
QImage WithAlpha(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgba(x * 9 % 256, y * 13 % 256, 90, (x + y) * 8 % 256));
    return image;
}

}  // namespace

// Each case is read four times: with and without a trailing 0xFF byte, and both by its named
// format and by content alone. Each read must match Qt's decoding after conversion to ARGB32,
// since the two may choose different formats.
TEST(PictureKinds, OrdinaryFilesOpenAsQtOpensThem)
{
    const QImage alpha = WithAlpha(23, 17);
    // Converting to Format_Indexed8 makes the PNG written from it a palette picture.
    QImage palette = Detailed(19, 13).convertToFormat(QImage::Format_Indexed8);
    const struct {
        const char *what;
        const char *format;  // as the stored form names it
        QByteArray data;
    } cases[] = {
        {"jpeg 4:2:0 odd size", "JPG", LibJpeg(33, 17, {})},
        {"jpeg 4:4:4", "JPG", LibJpeg(31, 9, {.hSample = 1, .vSample = 1})},
        {"jpeg 4:2:2", "JPG", LibJpeg(30, 22, {.hSample = 2, .vSample = 1})},
        {"jpeg progressive", "JPG", LibJpeg(41, 29, {.progressive = true})},
        {"jpeg arithmetic", "JPG", LibJpeg(24, 24, {.arithmetic = true})},
        {"jpeg optimised", "JPG", LibJpeg(24, 24, {.optimize = true})},
        {"jpeg restart markers", "JPG", LibJpeg(64, 64, {.restartRows = 1})},
        {"jpeg progressive restart", "JPG", LibJpeg(64, 48, {.progressive = true, .restartRows = 2})},
        {"jpeg grey", "JPG", LibJpeg(21, 11, {.input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE, .components = 1})},
        {"jpeg grey progressive", "JPG",
         LibJpeg(21, 11, {.input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE, .components = 1, .progressive = true})},
        {"jpeg rgb stored as rgb", "JPG", LibJpeg(20, 12, {.stored = JCS_RGB})},
        {"jpeg odd scan header", "JPG", SequentialWithOddScanHeader()},
        {"jpeg without its end marker", "JPG", LibJpeg(24, 16, {}).chopped(2)},
        {"jpeg turned by exif", "JPG", TurnedJpeg()},
        {"jpeg cmyk", "JPG", LibJpeg(20, 14, {.input = JCS_CMYK, .stored = JCS_CMYK, .components = 4})},
        {"jpeg ycck", "JPG", LibJpeg(20, 14, {.input = JCS_CMYK, .stored = JCS_YCCK, .components = 4})},
        {"bmp 1-bit", "BMP", Bmp(13, 7, {.bits = 1})},
        {"bmp 4-bit", "BMP", Bmp(13, 7, {.bits = 4})},
        {"bmp 8-bit", "BMP", Bmp(13, 7, {.bits = 8})},
        {"bmp 8-bit top-down", "BMP", Bmp(13, 7, {.bits = 8, .topDown = true})},
        {"bmp 8-bit rle", "BMP", Bmp(13, 7, {.bits = 8, .compression = 1})},
        {"bmp 4-bit rle", "BMP", Bmp(13, 7, {.bits = 4, .compression = 2})},
        {"bmp 16-bit", "BMP", Bmp(13, 7, {.bits = 16})},
        {"bmp 24-bit", "BMP", Bmp(13, 7, {.bits = 24})},
        {"bmp 24-bit top-down", "BMP", Bmp(13, 7, {.bits = 24, .topDown = true})},
        {"bmp 32-bit", "BMP", Bmp(13, 7, {.bits = 32})},
        {"bmp 32-bit bit fields", "BMP", Bmp(13, 7, {.bits = 32, .compression = 3})},
        {"bmp os/2 8-bit", "BMP", Bmp(13, 7, {.bits = 8, .headerSize = 12})},
        {"bmp os/2 24-bit", "BMP", Bmp(13, 7, {.bits = 24, .headerSize = 12})},
        {"bmp v4 24-bit", "BMP", Bmp(13, 7, {.bits = 24, .headerSize = 108})},
        {"bmp v5 8-bit", "BMP", Bmp(13, 7, {.bits = 8, .headerSize = 124})},
        {"bmp by Qt", "BMP", QtEncoded(Detailed(17, 9), "BMP")},
        {"png alpha", "PNG", QtEncoded(alpha, "PNG")},
        {"png palette", "PNG", QtEncoded(palette, "PNG")},
        {"png grey", "PNG", QtEncoded(Detailed(9, 9).convertToFormat(QImage::Format_Grayscale8), "PNG")},
        {"png 16-bit", "PNG", QtEncoded(alpha.convertToFormat(QImage::Format_RGBA64), "PNG")},
        {"png opaque", "PNG", QtEncoded(Detailed(9, 9), "PNG")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.data.isEmpty());
        QImage expected;
        // Qt's own decoding of the untouched data is the expected picture.
        ASSERT_TRUE(expected.loadFromData(c.data, c.format));
        // A stored blob carries its trailing byte.
        for (const QByteArray &data : {c.data, c.data + '\xFF'}) {
            for (const char *format : {c.format, static_cast<const char *>(nullptr)}) {
                // Each read gets a fresh budget, so one read's use cannot affect the next.
                PictureBudget budget;
                const PictureRead read = ReadPicture(data, format, budget);
                EXPECT_EQ(read.fault, PictureFault::None) << (format ? format : "by content");
                EXPECT_EQ(read.image.convertToFormat(QImage::Format_ARGB32),
                          expected.convertToFormat(QImage::Format_ARGB32));
            }
        }
    }
}

TEST(PictureKinds, ExifOrientationIsNotApplied)
{
    QByteArray turned = TurnedJpeg();
    QBuffer buffer(&turned);
    buffer.open(QIODevice::ReadOnly);
    QImageReader viewer(&buffer, "JPG");
    viewer.setAutoTransform(true);
    // A reader that honours the Exif orientation swaps the width and height.
    ASSERT_EQ(viewer.read().size(), QSize(12, 30)) << "a viewer turns it";
    EXPECT_EQ(DecodePicture(turned, "JPG").size(), QSize(30, 12));
}

TEST(PictureKinds, JpegsCutShortOfTheirDataStayUndecodable)
{
    // Only the end marker may be missing; a scan cut short is never a picture.
    const struct {
        const char *what;
        QByteArray jpeg;
    } cases[] = {
        {"baseline", LibJpeg(64, 64, {})},
        {"progressive", LibJpeg(64, 64, {.progressive = true})},
        {"restart markers", LibJpeg(64, 64, {.restartRows = 1})},
        {"arithmetic", LibJpeg(64, 64, {.arithmetic = true})},
        {"grey", LibJpeg(64, 64, {.input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE, .components = 1})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray what(c.what);
        for (double part : {0.5, 0.9}) {
            // For a 64x64 picture, cuts at half and at 90% of the bytes fall inside the scan data.
            const QByteArray cut = c.jpeg.left(qsizetype(c.jpeg.size() * part));
            std::vector<QByteArray> damaged = {cut, cut + '\xFF'};
            // Arithmetic decoding reads zeros at a marker without a warning:
            // one cut short but given its end marker is not told apart.
            if (what != "arithmetic") damaged.push_back(cut + QByteArray("\xFF\xD9", 2));
            for (const QByteArray &data : damaged) {
                PictureBudget budget;
                EXPECT_EQ(ReadPicture(data, "JPG", budget).fault, PictureFault::Undecodable) << part;
            }
        }
        // Pictures of several scans are read whole before their rows, and an
        // arithmetic-coded scan cannot tell its end: their end marker stays
        // required.
        const bool markerRequired = what == "progressive" || what == "arithmetic";
        // Drops the two end-marker bytes but keeps a trailing 0xFF, matching the stored-blob form
        // used in the first test.
        PictureBudget budget;
        EXPECT_EQ(ReadPicture(c.jpeg.chopped(2) + '\xFF', "JPG", budget).fault,
                  markerRequired ? PictureFault::Undecodable : PictureFault::None)
            << "the end marker missing";
    }
}
