#pragma once
// Shared pieces of the imaging tests: binding the library built beside the
// test program, test pictures and picture comparison.
#include "render/imaging_library.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>

namespace tav::test {

// The build folder, where the test programs and the libraries land.
QString BuildFolder();

// Binds the complete library of the build folder; silent.
bool BindBuiltLibrary();

// Tests that need the bound library.
class ImagingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A smooth RGB32 picture (colour ramps across and down), byte X 0xFF.
QImage RampPicture(int width, int height);
// An RGB32 picture whose every pixel is the 32-bit word 0xXXRRGGBB, byte X
// included (QImage's own fill and pixel calls force it to 0xFF).
QImage FlatPicture(int width, int height, uint32_t word);
// The 32-bit word of a pixel as it is in memory, byte X included.
uint32_t Word(const QImage &image, int x, int y);

// Whether two 32-bit pictures of one size and format hold the same bytes,
// byte X included.
bool SameBytes(const QImage &a, const QImage &b);

// Largest difference of any byte between two pictures of one size, inside
// `area` (the whole picture when empty); 256 when the sizes differ.
int MaxByteDifference(const QImage &a, const QImage &b, QRect area = QRect());

}  // namespace tav::test
