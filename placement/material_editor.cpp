/*
 * Finds the area of a key colour on the source pattern by a per-channel tolerance test and writes
 * into a copy of the edited picture: either one colour, or a tiled texture that may be shaded to a
 * colour by luminance. MaterialEditor keeps the source, the edited picture and the entries, with a
 * current index. The Paint methods find or append the entry for the clicked source colour and make
 * it current. The Apply, Replace and Scale methods then refill the current entry's area from its
 * stored texture and colour. Colour values hold red in the low byte and pixels hold blue there, so
 * ColourByte and ColorOfPixel swap the bytes.
 */
#include "placement/material_editor.h"

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "scene/bitmap_ops.h"

#include <QFileInfo>
#include <algorithm>

namespace tav {

namespace {

constexpr int kLeastTextureSide = 2;

uint8_t Byte(uint32_t value, int index) { return static_cast<uint8_t>(value >> (8 * index)); }

// Byte k of a colour value in the memory order of a pixel: blue, green, red.
uint8_t ColourByte(uint32_t colour, int k) { return Byte(colour, 2 - k); }

bool ByteWithin(uint8_t value, uint8_t key, uint8_t t)
{
    // The bounds are computed in int so that key − t and key + t cannot wrap: key 250 with t 10
    // gives 240..255.
    const int low = std::max(0, key - t);
    const int high = std::min(255, key + t);
    return value >= low && value <= high;
}

// Walks the pixels of the key's area: visit(row of the result, x) for each.
template <typename Visit, typename RowDone>
QImage ForEachAreaPixel(const QImage &edited, const QImage &sourceIn, uint32_t key, uint8_t t, Visit visit,
                        RowDone rowDone)
{
    // The result is the edited picture in scene format; only pixels whose source pixel matches are
    // overwritten, so the area never depends on earlier edits.
    QImage result = As32Bit(edited).convertToFormat(kSceneFormat);
    const QImage source = As32Bit(sourceIn);
    // A null picture on either side returns the converted edited picture unchanged, and rowDone is
    // never called.
    if (result.isNull() || source.isNull()) return result;
    // Only the overlap of the two sizes is tested, but rows below it are still reported to
    // rowDone, so progress reaches 100.
    const int w = std::min(result.width(), source.width());
    const int h = std::min(result.height(), source.height());
    for (int y = 0; y < result.height(); ++y) {
        if (y < h) {
            const auto *in = reinterpret_cast<const uint32_t *>(source.constScanLine(y));
            auto *out = reinterpret_cast<uint32_t *>(result.scanLine(y));
            for (int x = 0; x < w; ++x)
                if (PixelWithinTolerance(in[x], key, t)) visit(out, x, y);
        }
        rowDone(y, result.height());
    }
    return result;
}

}  // namespace

// Moves the pixel's red byte to the low byte and its blue byte to the third, giving a 0x00BBGGRR
// value; byte X is dropped.
uint32_t ColorOfPixel(uint32_t pixel) { return Byte(pixel, 2) | (Byte(pixel, 1) << 8) | (Byte(pixel, 0) << 16); }

bool PixelWithinTolerance(uint32_t pixel, uint32_t key, uint8_t tolerance)
{
    // k walks the pixel bytes B, G, R, and ColourByte picks the key's matching channel from its
    // reversed order.
    for (int k = 0; k < 3; ++k)
        if (!ByteWithin(Byte(pixel, k), ColourByte(key, k), tolerance)) return false;
    return true;
}

QImage ColorizeBitmap(uint32_t colour, const QImage &bitmapIn)
{
    const QImage bitmap = As32Bit(bitmapIn);
    if (bitmap.isNull()) return QImage();
    QImage result(bitmap.size(), kSceneFormat);
    // The channels are in pixel memory order, so channel[k] scales output byte k.
    const Extended channel[3] = {Extended(ColourByte(colour, 0)), Extended(ColourByte(colour, 1)),
                                 Extended(ColourByte(colour, 2))};
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar *in = bitmap.constScanLine(y);
        uchar *out = result.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x, in += 4, out += 4) {
            float grey = static_cast<float>(in[0] * Extended(0.299) + in[1] * Extended(0.587) +
                                            in[2] * Extended(0.114));
            if (grey > 255.0f) grey = 255.0f;
            // Each output byte is the luminance over 255 times the colour channel, truncated: grey
            // 128 with a channel of 200 gives 100.
            for (int k = 0; k < 3; ++k) out[k] = static_cast<uchar>(TruncL(Extended(grey) / 255 * channel[k]));
            out[3] = 0;
        }
    }
    return result;
}

QImage ScaledTexture(const QImage &texture, int scale)
{
    if (texture.isNull()) return QImage();
    // Scale 100 returns the texture itself, not resampled.
    if (scale == 100) return texture;
    // A 64-pixel side at 10 % gives 6; at 3 % it would give 1, which is raised to 2.
    const int w = std::max(kLeastTextureSide, Trunc(texture.width() * double(scale) / 100.0));
    const int h = std::max(kLeastTextureSide, Trunc(texture.height() * double(scale) / 100.0));
    return ResampleBitmap(texture, w, h);
}

QImage RecolourArea(const QImage &edited, const QImage &source, uint32_t key, uint8_t tolerance, uint32_t colour)
{
    // The colour's channels are reordered into pixel layout (blue low), with byte X set to 0.
    const uint32_t pixel = ColourByte(colour, 0) | (ColourByte(colour, 1) << 8) | (ColourByte(colour, 2) << 16);
    return ForEachAreaPixel(
        edited, source, key, tolerance, [pixel](uint32_t *row, int x, int) { row[x] = pixel; }, [](int, int) {});
}

QImage FillAreaWithTexture(const QImage &edited, const QImage &source, uint32_t key, uint8_t tolerance,
                           const QImage &textureIn, const FillProgress &progress)
{
    const QImage texture = As32Bit(textureIn);
    // With no texture, the edited picture is returned only converted and no progress is reported.
    if (texture.isNull()) return As32Bit(edited).convertToFormat(kSceneFormat);
    if (progress) progress(0);
    const int tw = texture.width(), th = texture.height();
    return ForEachAreaPixel(
        edited, source, key, tolerance,
        [&](uint32_t *row, int x, int y) {
            // Tiled from the picture's top-left corner: a 32×32 texture repeats every 32 pixels,
            // using the texture pixel at (x mod 32, y mod 32).
            row[x] = reinterpret_cast<const uint32_t *>(texture.constScanLine(y % th))[x % tw];
        },
        [&](int y, int h) {
            // Reported after each row as a truncated percent of all rows, ending at 100.
            if (progress) progress(Trunc((y + 1) * 100.0 / h));
        });
}

QImage ReadTextureFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only the lower-cased suffix decides; any other suffix gives a null picture without reading
    // the file.
    if (suffix == QLatin1String("bmp")) return LoadPicture(path, "BMP");
    if (suffix == QLatin1String("jpg")) return LoadPicture(path, "JPG");
    return QImage();
}

// --- the editor's state --------------------------------------------------------------

void MaterialEditor::SetPictures(const QImage &picture)
{
    // Both members hold the same converted picture until an edit replaces the edited one.
    source = As32Bit(picture).convertToFormat(kSceneFormat);
    edited = source;
}

void MaterialEditor::ClearColorReps()
{
    entries.clear();
    current = -1;
}

void MaterialEditor::Reset()
{
    edited = source;
    ClearColorReps();
}

int MaterialEditor::FindColorRep(uint32_t key) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].keyColor == key) return static_cast<int>(i);
    return -1;
}

const Tav_ColorRep *MaterialEditor::Current() const
{
    // Also rejects an index left beyond the end of the list.
    if (current < 0 || current >= static_cast<int>(entries.size())) return nullptr;
    return &entries[static_cast<size_t>(current)];
}

uint32_t MaterialEditor::SourceColorAt(QPoint p) const { return ColorOfPixel(source.pixel(p)); }

uint32_t MaterialEditor::EditedColorAt(QPoint p) const { return ColorOfPixel(edited.pixel(p)); }

Tav_ColorRep &MaterialEditor::EntryFor(uint32_t key, uint32_t newColor)
{
    // A later click on the same source colour reuses its entry, keeping that entry's texture and
    // scale.
    current = FindColorRep(key);
    if (current < 0) {
        entries.push_back(Tav_ColorRep{key, newColor, QImage(), 100});
        current = static_cast<int>(entries.size()) - 1;
    }
    return entries[static_cast<size_t>(current)];
}

void MaterialEditor::FillCurrent(const QImage &texture, uint8_t tolerance)
{
    // The current entry is read without a check; every caller checks Current() first.
    edited = FillAreaWithTexture(edited, source, entries[static_cast<size_t>(current)].keyColor, tolerance, texture,
                                 progress);
}

void MaterialEditor::PaintColourAt(QPoint p, uint32_t colour, bool mix, uint8_t tolerance)
{
    // A new entry starts with the chosen colour. ApplyEntryColor then lays it, and with mix it
    // reshades an existing texture instead of painting a flat colour.
    EntryFor(SourceColorAt(p), colour);
    ApplyEntryColor(colour, mix, tolerance);
}

void MaterialEditor::PaintTextureAt(QPoint p, const QImage &texture, bool mix, uint8_t tolerance)
{
    const uint32_t key = SourceColorAt(p);
    // A texture entry's colour starts as its key, so with mix the texture is shaded by the clicked
    // colour.
    EntryFor(key, key);
    ReplaceCurrentTexture(texture, mix, tolerance);
}

void MaterialEditor::ApplyEntryColor(uint32_t colour, bool mix, uint8_t tolerance)
{
    if (!Current()) return;
    Tav_ColorRep &entry = entries[static_cast<size_t>(current)];
    // With mix and a texture, the stored texture is rescaled to the entry's scale and shaded in
    // the new colour. Otherwise the area is painted flat, and the texture is kept only with mix.
    if (mix && !entry.texture.isNull()) {
        FillCurrent(ColorizeBitmap(colour, ScaledTexture(entry.texture, entry.scale)), tolerance);
    } else {
        edited = RecolourArea(edited, source, entry.keyColor, tolerance, colour);
        if (!mix) entry.texture = QImage();
    }
    entry.newColor = colour;
}

void MaterialEditor::ReplaceCurrentTexture(const QImage &texture, bool mix, uint8_t tolerance)
{
    if (!Current() || texture.isNull()) return;
    Tav_ColorRep &entry = entries[static_cast<size_t>(current)];
    FillCurrent(mix ? ColorizeBitmap(entry.newColor, texture) : texture, tolerance);
    // The texture is stored unshaded and its scale reset to 100, so later colour or scale changes
    // start from the loaded texture.
    entry.texture = texture;
    entry.scale = 100;
}

bool MaterialEditor::ScaleCurrentTexture(int scale, bool mix, uint8_t tolerance)
{
    if (!Current()) return false;
    Tav_ColorRep &entry = entries[static_cast<size_t>(current)];
    if (entry.texture.isNull() || entry.scale == scale) return false;
    QImage texture = ScaledTexture(entry.texture, scale);
    // Resampling comes before shading, so the colour is applied to the resampled pixels.
    if (mix) texture = ColorizeBitmap(entry.newColor, texture);
    FillCurrent(texture, tolerance);
    entry.scale = scale;
    return true;
}

}  // namespace tav
