#pragma once
// Shared pieces of the pattern generator's tests: the imaging library built
// beside the test program, a program folder of the test's own, test pictures.
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>

namespace tav::test {

// Binds the library of the build folder, then works in a fresh program folder.
class MaptoolTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString SnapshotPath(int number) const;

    QTemporaryDir dir;

private:
    QString previous_;
};

// An RGB32 picture with every pixel different and no symmetry; byte X 0xFF.
QImage AsymmetricPicture(int width, int height);
// The picture's 32-bit word at a pixel, byte X included.
uint32_t Word(const QImage &image, int x, int y);
// Same size, same four bytes at every pixel.
bool SameBytes(const QImage &a, const QImage &b);

}  // namespace tav::test
