#pragma once
// How a JPEG stream is stored, read from its markers: the kind of frame, each
// component's sampling and the quantisers of its tables. Every JPEG the
// programs write is kWrittenJpegForm: baseline, every component at full
// resolution, quality 100 (every quantiser 1).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace tav::testing {

inline const QString kWrittenJpegForm = QStringLiteral("baseline, 3 components sampled 1x1 1x1 1x1, quantisers 1..1");

namespace jpeg_form_detail {

inline int Byte(const QByteArray &d, qsizetype at) { return static_cast<uint8_t>(d[at]); }

// Walks the stream that starts at `at` (its start-of-image marker) to its
// end-of-image marker: the index just past it, or -1 when the stream is not
// whole. `onSegment` sees each marker segment (marker, first byte of its
// body, body length).
template <typename OnSegment>
qsizetype WalkJpeg(const QByteArray &d, qsizetype at, OnSegment onSegment)
{
    const qsizetype n = d.size();
    if (at + 2 > n || Byte(d, at) != 0xFF || Byte(d, at + 1) != 0xD8) return -1;
    qsizetype p = at + 2;
    while (p + 1 < n) {
        if (Byte(d, p) != 0xFF) return -1;
        int marker = Byte(d, p + 1);
        while (marker == 0xFF && p + 2 < n) marker = Byte(d, ++p + 1);  // fill bytes
        p += 2;
        if (marker == 0xD9) return p;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (p + 2 > n) return -1;
        const qsizetype length = Byte(d, p) << 8 | Byte(d, p + 1);
        if (length < 2 || p + length > n) return -1;
        onSegment(marker, p + 2, length - 2);
        p += length;
        if (marker != 0xDA) continue;
        // Entropy-coded data runs to the next marker other than a stuffed
        // zero or a restart marker.
        while (p + 1 < n && !(Byte(d, p) == 0xFF && Byte(d, p + 1) != 0 &&
                              !(Byte(d, p + 1) >= 0xD0 && Byte(d, p + 1) <= 0xD7)))
            ++p;
    }
    return -1;
}

}  // namespace jpeg_form_detail

// "baseline, 3 components sampled 2x2 1x1 1x1, quantisers 1..1" (the frame
// kind, the components' horizontal x vertical sampling factors, the smallest
// and largest quantiser of all tables); "not a whole JPEG" for anything else.
inline QString JpegForm(const QByteArray &jpeg)
{
    using namespace jpeg_form_detail;
    QString frame = QStringLiteral("no frame");
    QStringList sampling;
    int least = 0xFFFF;
    int most = 0;
    const qsizetype end = WalkJpeg(jpeg, 0, [&](int marker, qsizetype body, qsizetype length) {
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            frame = marker == 0xC0 ? QStringLiteral("baseline") : marker == 0xC1 ? QStringLiteral("extended")
                                                                                 : QStringLiteral("progressive");
            const int components = length >= 6 ? Byte(jpeg, body + 5) : 0;
            for (int c = 0; c < components && 6 + 3 * c + 3 <= length; ++c) {
                const int factors = Byte(jpeg, body + 6 + 3 * c + 1);
                sampling << QStringLiteral("%1x%2").arg(factors >> 4).arg(factors & 15);
            }
        }
        if (marker == 0xDB) {
            for (qsizetype t = body; t < body + length;) {
                const bool wide = Byte(jpeg, t) >> 4 != 0;
                ++t;
                for (int i = 0; i < 64 && t < body + length; ++i, t += wide ? 2 : 1) {
                    const int q = wide ? Byte(jpeg, t) << 8 | Byte(jpeg, t + 1) : Byte(jpeg, t);
                    least = std::min(least, q);
                    most = std::max(most, q);
                }
            }
        }
    });
    if (end < 0) return QStringLiteral("not a whole JPEG");
    return QStringLiteral("%1, %2 components sampled %3, quantisers %4..%5")
        .arg(frame)
        .arg(sampling.size())
        .arg(sampling.join(QLatin1Char(' ')))
        .arg(least)
        .arg(most);
}

// The form of the JPEG file at `path`.
inline QString JpegFormOfFile(const QString &path)
{
    QFile file(path);
    return JpegForm(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

// Every whole JPEG stream inside a file (a document's stored pictures), in
// the order they stand.
inline std::vector<QByteArray> JpegStreamsIn(const QByteArray &file)
{
    std::vector<QByteArray> streams;
    for (qsizetype at = file.indexOf(QByteArray("\xFF\xD8\xFF", 3)); at >= 0;
         at = file.indexOf(QByteArray("\xFF\xD8\xFF", 3), at + 1)) {
        const qsizetype end = jpeg_form_detail::WalkJpeg(file, at, [](int, qsizetype, qsizetype) {});
        if (end < 0) continue;
        streams.push_back(file.mid(at, end - at));
        at = end - 1;
    }
    return streams;
}

}  // namespace tav::testing
