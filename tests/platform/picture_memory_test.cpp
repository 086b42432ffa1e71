#include "platform/picture_memory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>

using namespace tav;

namespace {
// Sizes no other test here makes, so that what is kept comes from this test.
constexpr int kWidth = 1013, kHeight = 997;  // about 4 MB at 32 bits

// Page faults taken by this thread while writing the whole picture.
long FaultsWriting(QImage &picture)
{
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    std::memset(picture.bits(), 0x5A, size_t(picture.sizeInBytes()));
    getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
}
}  // namespace

TEST(PictureMemory, GonePictureMemoryServesTheNextOfItsSize)
{
    const uchar *first = nullptr;
    {
        QImage a = NewLargePicture(kWidth, kHeight, QImage::Format_RGB32);
        ASSERT_FALSE(a.isNull());
        EXPECT_GT(FaultsWriting(a), 0);  // fresh memory
        first = a.constBits();
    }
    // Another document's photo of the same size lands where the last one was,
    // and is written without a page fault.
    QImage b = NewLargePicture(kWidth, kHeight, QImage::Format_RGB32);
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b.constBits(), first);
    EXPECT_EQ(FaultsWriting(b), 0);
    b.fill(0xFF654321u);
    EXPECT_EQ(b.pixel(kWidth - 1, kHeight - 1), 0xFF654321u);

    // While it is in use, a picture of the same size gets memory of its own,
    // and so does one much smaller than a kept mapping.
    QImage c = NewLargePicture(kWidth, kHeight, QImage::Format_RGB32);
    ASSERT_FALSE(c.isNull());
    EXPECT_NE(c.constBits(), b.constBits());
    const uchar *cBits = c.constBits();
    c = QImage();
    QImage small = NewLargePicture(kWidth * 3 / 4, kHeight * 3 / 4, QImage::Format_RGB32);
    ASSERT_FALSE(small.isNull());
    EXPECT_NE(small.constBits(), cBits);
}

TEST(PictureMemory, SharedPictureKeepsItsMemoryUntilTheLastCopyGoes)
{
    QImage a = NewLargePicture(kWidth + 7, kHeight, QImage::Format_RGB32);
    ASSERT_FALSE(a.isNull());
    a.fill(0xFF00FF00u);
    QImage copy = a;
    const uchar *bits = a.constBits();
    a = QImage();
    // Not handed on while a copy still reads it.
    QImage next = NewLargePicture(kWidth + 7, kHeight, QImage::Format_RGB32);
    ASSERT_FALSE(next.isNull());
    EXPECT_NE(next.constBits(), bits);
    next.fill(0xFFFF0000u);
    EXPECT_EQ(copy.pixel(3, 3), 0xFF00FF00u);
}

TEST(PictureMemory, DocumentMemoryIsKeptAsPicturesAre)
{
    const qsizetype bytes = qsizetype(kWidth + 11) * kHeight * 4;
    const char *first = nullptr;
    {
        LargeMemory memory(bytes);
        ASSERT_NE(memory.Data(), nullptr);
        std::memset(memory.Data(), 1, size_t(bytes));
        first = memory.Data();
    }
    LargeMemory again(bytes);
    EXPECT_EQ(again.Data(), first);
    EXPECT_EQ(again.Size(), bytes);
}
