/*
 * Binds the imaging library built beside the test program, and makes and compares the test
 * pictures. ImagingTest binds in SetUp and unbinds in TearDown, so each test starts from its own
 * binding. The pictures are RGB32, and the comparisons read raw scan lines, so byte X counts too.
 */
#include "imaging_test_support.h"

#include "platform/program_folder.h"
#include "platform/prompts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tav::test {

QString BuildFolder() { return QCoreApplication::applicationDirPath(); }

bool BindBuiltLibrary()
{
    // The prompts catch any message, so the binding only counts when it succeeds without showing
    // anything.
    ScriptedPrompts prompts;
    SetProgramFolder(BuildFolder());
    return BindImagingLibrary() && prompts.records.empty();
}

void ImagingTest::SetUp() { ASSERT_TRUE(BindBuiltLibrary()); }

void ImagingTest::TearDown() { UnbindImagingLibrary(); }

QImage RampPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                                      (x + y) * 127 / std::max(1, width + height - 2)));
    return image;
}

QImage FlatPicture(int width, int height, uint32_t word)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The words are written straight into the scan lines so that byte X stays as given.
    for (int y = 0; y < height; ++y) std::fill_n(reinterpret_cast<uint32_t *>(image.scanLine(y)), width, word);
    return image;
}

uint32_t Word(const QImage &image, int x, int y) { return reinterpret_cast<const uint32_t *>(image.constScanLine(y))[x]; }

bool SameBytes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format() || a.depth() != 32) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(4) * size_t(a.width())) != 0) return false;
    return true;
}

int MaxByteDifference(const QImage &a, const QImage &b, QRect area)
{
    // 256 is more than any byte difference can be, so a size mismatch never passes as a match.
    if (a.size() != b.size() || a.depth() != 32 || b.depth() != 32) return 256;
    if (area.isEmpty()) area = a.rect();
    int worst = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *ra = a.constScanLine(y), *rb = b.constScanLine(y);
        // x counts bytes, four per pixel: for pixels 2 to 3 it runs from 8 to 15.
        for (int x = area.left() * 4; x < (area.right() + 1) * 4; ++x) worst = std::max(worst, std::abs(ra[x] - rb[x]));
    }
    return worst;
}

}  // namespace tav::test
