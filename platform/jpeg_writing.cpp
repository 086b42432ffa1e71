// The one JPEG encoder of the system (declared in platform/bitmap.h).
//
// Every component is stored at full resolution (4:4:4), not the half
// resolution both ways (4:2:0) most writers default to: documents are read
// and written again and again, and each round trip at half resolution would
// blur the colour once more (a floor of small tiles of different colours
// greys over a few saves). At quality 100 with full-resolution colour ten
// round trips change a picture by a fraction of a level.
#include "platform/bitmap.h"
#include "platform/libjpeg_errors.h"

#include <QSysInfo>

#include <algorithm>
#include <cstdlib>

namespace tav {

namespace {

// libjpeg reads the rows as bytes B, G, R, X (JCS_EXT_BGRX), which is how a
// 32-bit picture lies in memory on a little-endian machine.
static_assert(QSysInfo::ByteOrder == QSysInfo::LittleEndian);

// The compressed bytes, in one buffer of malloc's that doubles when full
// (realloc extends a large block in place where it can). Its owner frees
// it, whether or not libjpeg's error jump left the compression part way.
struct JpegSink {
    jpeg_destination_mgr manager{};
    unsigned char *data = nullptr;
    size_t capacity = 0;

    JpegSink() = default;
    JpegSink(const JpegSink &) = delete;
    JpegSink &operator=(const JpegSink &) = delete;
    ~JpegSink() { std::free(data); }
    size_t Used() const { return capacity - manager.free_in_buffer; }
};

void SinkStart(j_compress_ptr info)
{
    auto *sink = reinterpret_cast<JpegSink *>(info->dest);
    sink->manager.next_output_byte = sink->data;
    sink->manager.free_in_buffer = sink->capacity;
}

// Called when the whole buffer is full.
boolean SinkFull(j_compress_ptr info)
{
    auto *sink = reinterpret_cast<JpegSink *>(info->dest);
    const size_t grown = sink->capacity * 2;
    auto *data = static_cast<unsigned char *>(std::realloc(sink->data, grown));
    if (!data) {
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        JpegFail(reinterpret_cast<j_common_ptr>(info));
    }
    sink->manager.next_output_byte = data + sink->capacity;
    sink->manager.free_in_buffer = grown - sink->capacity;
    sink->data = data;
    sink->capacity = grown;
    return TRUE;
}

void SinkEnd(j_compress_ptr) {}

// Compresses a 32-bit picture (bytes B, G, R, X; byte X never read) into the
// sink, its rows handed to libjpeg as they are; false on any libjpeg error.
// No C++ object lives between setjmp and the jumps to it.
bool CompressInto(const QImage &picture, JpegSink *sink)
{
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    jpeg_create_compress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    sink->manager.init_destination = SinkStart;
    sink->manager.empty_output_buffer = SinkFull;
    sink->manager.term_destination = SinkEnd;
    info.dest = &sink->manager;
    info.image_width = static_cast<JDIMENSION>(picture.width());
    info.image_height = static_cast<JDIMENSION>(picture.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    info.dct_method = JDCT_ISLOW;
    // The resolution Qt's writer recorded, so the pictures print as before.
    const int dpiX = qRound(picture.dotsPerMeterX() * 0.0254);
    const int dpiY = qRound(picture.dotsPerMeterY() * 0.0254);
    if (dpiX > 0 && dpiY > 0 && dpiX <= 0xFFFF && dpiY <= 0xFFFF) {
        info.density_unit = 1;  // dots per inch
        info.X_density = static_cast<UINT16>(dpiX);
        info.Y_density = static_cast<UINT16>(dpiY);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(picture.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

QByteArray EncodeJpeg(const QImage &image)
{
    const QImage picture = As32Bit(image);
    if (picture.isNull()) return QByteArray();
    JpegSink sink;
    // About what a photo takes at this quality; the buffer doubles past it.
    sink.capacity = std::max<size_t>(size_t(1) << 16, size_t(picture.width()) * size_t(picture.height()));
    sink.data = static_cast<unsigned char *>(std::malloc(sink.capacity));
    if (!sink.data || !CompressInto(picture, &sink)) return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(sink.data), static_cast<qsizetype>(sink.Used()));
}

}  // namespace tav
