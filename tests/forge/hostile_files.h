#pragma once
// Hostile files of a few KB that declare pictures of tens of megapixels and
// more, and the largest documents the picture limits allow: the memory test
// opens them through the authoring window, the hostile-read benchmark times
// their readers.
#include "scene/document_fixture.h"
#include "support/picture_fixtures.h"

#include "platform/bytes.h"
#include "platform/picture_limits.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"
#include "scene/template_document.h"

#include <QBuffer>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace tav::testing::hostile {

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) b.append(char(v));
    return b;
}

// A bitmap whose codes end at once: 1 KB declaring the side limit.
inline QByteArray EndsAtOnce() { return RleBitmap(16384, 3000, Bytes({0, 1})); }

// A whole run-length coded bitmap of w x h that skips over all its rows: a
// few hundred bytes for any size.
inline QByteArray SkipsEveryRow(int w, int h)
{
    QByteArray codes;
    for (int row = 0; row < h; row += 255) codes += Bytes({0, 2, 0, std::min(255, h - row)});
    return RleBitmap(w, h, codes + Bytes({0, 1}));
}

// A flat 8000 x 8000 PNG, past the picture limits, of a few KB.
inline QByteArray FlatPngPastTheLimits()
{
    QImage flat(8000, 8000, QImage::Format_Mono);
    flat.fill(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    flat.save(&buffer, "PNG");
    return png;
}

inline QByteArray TemplateDocument(uint8_t backgroundKind, const QByteArray &background,
                                   const std::vector<QByteArray> &entries)
{
    QByteArray doc = Header(16, background, static_cast<int>(entries.size()));
    doc[12] = static_cast<char>(backgroundKind);
    for (const QByteArray &e : entries) doc += e;
    ByteWriter tail;
    tail.U32(0);
    tail.U32(0);
    tail.U32(0xFFFFFF);
    return doc + tail.Data();
}

inline RegionPtr Square(uint8_t kind, QRect box)
{
    RegionPtr r = NewRegion();
    r->name = QStringLiteral("区");
    r->kind = kind;
    r->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    r->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    return r;
}

inline QByteArray RegionEntry(const RegionPtr &r, const QByteArray &texture, const QByteArray &lightMap = {})
{
    ByteWriter w;
    w.Bytes(Entry(*r, 16, StoredRegionSlots{uint32_t(texture.size()), uint32_t(lightMap.size()), 0}));
    w.Bytes(texture);
    w.Bytes(lightMap);
    return w.Data();
}

inline QByteArray ModelFile(const std::vector<QByteArray> &entries, const QByteArray &preview = {},
                            bool previewJpeg = false, bool pictureModelLast = false)
{
    ByteWriter w;
    w.Bytes("d2c.");
    w.U8(16);
    w.Zeros(3);
    w.U32(uint32_t(preview.size()));
    w.U8(previewJpeg ? kPreviewJpeg : 0);
    w.Zeros(3);
    w.I32(int32_t(entries.size()));
    w.Bytes(preview);
    for (const QByteArray &e : entries) w.Bytes(e);
    if (pictureModelLast) w.U32(1);
    return w.Data();
}

// A template document whose photo is a bitmap ending at once.
inline QByteArray DocumentPhotoEndingAtOnce()
{
    return TemplateDocument(kBackgroundBmp, ToBlob(EndsAtOnce()), {});
}

// A picture model at the side limit whose texture ends at once.
inline QByteArray PictureModelEndingAtOnce()
{
    return ModelFile({RegionEntry(Square(kPictureModel, QRect(0, 0, 16384, 3000)), ToBlob(EndsAtOnce()))}, {}, false,
                     true);
}

// A pattern file whose picture ends at once.
inline QByteArray PatternEndingAtOnce()
{
    ByteWriter w;
    w.U32(kPatternSignature);
    w.U8(1);
    w.Zeros(3);
    w.U32(uint32_t(EndsAtOnce().size() + 1));
    w.U8(kPatternImageBmp);
    w.Zeros(3);
    w.I32(50);
    return w.Data() + ToBlob(EndsAtOnce());
}

// A model file without regions whose preview ends at once.
inline QByteArray ModelPreviewEndingAtOnce() { return ModelFile({}, EndsAtOnce()); }

// One small model at the far corner of the outline limits.
inline QByteArray ModelOutlineAtTheLimits()
{
    return ModelFile({RegionEntry(Square(kModelRegion, QRect(16373, 6092, 10, 10)), {})});
}

// Two small parts whose composite spans the distance between them.
inline QByteArray CompositePartsApart(QPoint second)
{
    return ModelFile({RegionEntry(Square(kModelRegion, QRect(0, 0, 8, 8)), {}),
                      RegionEntry(Square(kModelRegion, QRect(second, QSize(8, 8))), {})});
}

// Eight parts of 5000 x 5000, each with an 8 x 8 texture and light map, and
// a shadow each.
inline QByteArray EightLargeParts()
{
    const QByteArray texture = ToBlob(EncodeJpeg(Detailed(8, 8)));
    std::vector<QByteArray> parts;
    for (int i = 0; i < 8; ++i) {
        RegionPtr part = Square(kModelRegion, QRect(i * 10, i * 10, 5000, 5000));
        part->meshFlag = 1;  // casts a shadow
        parts.push_back(RegionEntry(part, texture, texture));
    }
    return ModelFile(parts);
}

// The largest model file the outline limits allow opened as a document.
inline QByteArray LargestModelDocument()
{
    return ModelFile({RegionEntry(Square(kModelRegion, QRect(7990, 6240, 10, 10)), {})});
}

// The largest photo and textures for the rest of the document budget.
inline QByteArray LargestDocument()
{
    const int side = 1732;  // 3 megapixels
    const QByteArray texture = ToBlob(EncodeJpeg(Detailed(side, side)));
    std::vector<QByteArray> entries;
    const int64_t left = kDocumentPixelBudget - kPhotoCopies * kMaxPicturePixels;
    for (int i = 0; int64_t(i + 1) * side * side <= left; ++i)
        entries.push_back(
            RegionEntry(Square(kPlainRegion, QRect(300 + i * 700, 300 + (i % 3) * 1800, 1500, 1500)), texture));
    return TemplateDocument(kBackgroundBmp, ToBlob(SkipsEveryRow(8000, 6250)), entries);
}

}  // namespace tav::testing::hostile
