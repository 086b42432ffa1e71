#pragma once
// The material editor's work on pictures, apart from its form (tavforge and
// tavdesk carry the same editor): colour-replacement entries, the tolerance
// test, colourising, and recolouring or texturing the area of an entry.
//
// Colours are 0x00BBGGRR values (red in the low byte) everywhere here; only
// the colour dialog converts them. The area of an entry is always found on
// the source pattern, never on the edited picture, so an area can be
// recoloured again and again.
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace tav {

// One colour-replacement entry.
struct Tav_ColorRep {
    uint32_t keyColor = 0;  // the exact source-pattern colour that was clicked
    uint32_t newColor = 0;  // the colour of its area; a texture entry starts with its key
    QImage texture;         // as loaded, never scaled or shaded in place; null for none
    int32_t scale = 100;    // percent, 10..500
};

// The colour value of a 32-bit pixel (bytes B, G, R, X in memory).
uint32_t ColorOfPixel(uint32_t pixel);

// Every one of the blue, green and red bytes of the pixel lies within
// key - t .. key + t, bounds held to 0..255 and included; byte X is ignored.
bool PixelWithinTolerance(uint32_t pixel, uint32_t key, uint8_t tolerance);

// A new 32-bit picture of the bitmap's size: each pixel's luminance over 255
// times the colour's channels, so a texture keeps its shading and takes on
// the colour. Byte X is 0.
QImage ColorizeBitmap(uint32_t colour, const QImage &bitmap);

// The texture at scale percent of its size (each side truncated), never
// below 2 pixels a side, the least size resampling makes.
QImage ScaledTexture(const QImage &texture, int scale);

// Told of the fraction of a texture fill done, in percent: 0 before the
// first row, then after every row.
using FillProgress = std::function<void(int percent)>;

// The edited picture with every pixel of the key's area set to the colour.
QImage RecolourArea(const QImage &edited, const QImage &source, uint32_t key, uint8_t tolerance, uint32_t colour);

// The edited picture with every pixel of the key's area taken from the
// texture repeated from the top-left corner at its own pixel size.
QImage FillAreaWithTexture(const QImage &edited, const QImage &source, uint32_t key, uint8_t tolerance,
                           const QImage &texture, const FillProgress &progress = {});

// A texture file the user chose: a ".bmp" or ".jpg" (letter case aside) that
// decodes within the picture limits; null otherwise.
QImage ReadTextureFile(const QString &path);

// The editor's state: the source pattern, the edited picture and the
// entries made on them. Every operation reads the tolerance and the "叠加"
// switch it is given, starts from the edited picture and replaces it.
class MaterialEditor {
public:
    QImage source;  // the source pattern (ImageTex)
    QImage edited;  // the edited picture (ImageMat)
    std::vector<Tav_ColorRep> entries;
    int current = -1;  // index into entries, -1 for none
    FillProgress progress;

    // The picture becomes both the source pattern and the edited picture.
    void SetPictures(const QImage &picture);
    // Every entry with its texture dropped; no current entry.
    void ClearColorReps();
    // "初始效果": the edited picture is the source pattern again, no entries.
    void Reset();

    // Index of the first entry whose key equals the colour exactly, -1 when none.
    int FindColorRep(uint32_t key) const;
    const Tav_ColorRep *Current() const;
    uint32_t SourceColorAt(QPoint p) const;
    uint32_t EditedColorAt(QPoint p) const;

    // A click in colour mode at a picture position, with the chosen colour.
    void PaintColourAt(QPoint p, uint32_t colour, bool mix, uint8_t tolerance);
    // A click in texture mode at a picture position, with the loaded texture.
    void PaintTextureAt(QPoint p, const QImage &texture, bool mix, uint8_t tolerance);
    // A new colour for the current entry: with "叠加" a texture is reshaded in
    // it, without it the area is recoloured and the texture dropped.
    void ApplyEntryColor(uint32_t colour, bool mix, uint8_t tolerance);
    // A new texture for the current entry, laid at its own size.
    void ReplaceCurrentTexture(const QImage &texture, bool mix, uint8_t tolerance);
    // The current entry's texture laid again at the scale; false, with
    // nothing changed, when there is no current entry, it has no texture or
    // the scale is already its own.
    bool ScaleCurrentTexture(int scale, bool mix, uint8_t tolerance);

private:
    // The entry of the key, appended (key, new colour, no texture, 100) when
    // there is none; it becomes the current entry.
    Tav_ColorRep &EntryFor(uint32_t key, uint32_t newColor);
    void FillCurrent(const QImage &texture, uint8_t tolerance);
};

}  // namespace tav
