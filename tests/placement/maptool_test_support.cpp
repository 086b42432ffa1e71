/*
 * Binds the imaging library for the pattern generator's tests and supplies pictures that are
 * compared byte for byte. SetUp binds the library while the program folder is the test program's
 * own folder, then switches to the temporary one. TearDown unbinds the library and restores the
 * folder SetUp saved.
 */
#include "maptool_test_support.h"

#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/imaging_library.h"

#include <QCoreApplication>
#include <cstring>

namespace tav::test {

void MaptoolTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // Saved so TearDown can put back whatever folder was current before the test.
    previous_ = ProgramFolder();
    {
        ScriptedPrompts quiet;
        SetProgramFolder(QCoreApplication::applicationDirPath());
        ASSERT_TRUE(BindImagingLibrary());
    }
    SetProgramFolder(dir.path());
}

void MaptoolTest::TearDown()
{
    UnbindImagingLibrary();
    SetProgramFolder(previous_);
}

QString MaptoolTest::SnapshotPath(int number) const { return dir.path() + QStringLiteral("/temp/maptool/%1.bmp").arg(number); }

QImage AsymmetricPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 5 + 3 * x) & 0xFF, (x * y + 11) & 0xFF));
    return image;
}

// There is no bounds or format check, so x and y must lie inside a 32-bit picture.
uint32_t Word(const QImage &image, int x, int y) { return reinterpret_cast<const uint32_t *>(image.constScanLine(y))[x]; }

bool SameBytes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.depth() != 32 || b.depth() != 32) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(4) * size_t(a.width())) != 0) return false;
    return true;
}

}  // namespace tav::test
