/*
 * Checks that ByteWriter and ByteReader agree on little-endian numbers and fixed-width GBK fields,
 * and that a reader throws StreamError for any read past its data without moving, as a writer does
 * for a patch past its end.
 */
#include "platform/bytes.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(Bytes, LittleEndianRoundTrip)
{
    ByteWriter w;
    w.U8(0xAB);
    w.U16(0x1234);
    w.I32(-2);
    w.F32(1.5f);
    w.F64(-0.25);
    w.GbkField(QStringLiteral("灯"), 6);
    w.Zeros(2);
    EXPECT_EQ(w.Data().left(3), QByteArray("\xAB\x34\x12", 3));
    // 1 + 2 + 4 + 4 + 8 + 6 + 2 = 27 bytes: the GBK field always takes its full six.
    EXPECT_EQ(w.Size(), 1 + 2 + 4 + 4 + 8 + 6 + 2);

    ByteReader r(w.Data());
    EXPECT_EQ(r.U8(), 0xAB);
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.I32(), -2);
    EXPECT_EQ(r.F32(), 1.5f);
    EXPECT_EQ(r.F64(), -0.25);
    EXPECT_EQ(r.GbkField(6), QStringLiteral("灯"));
    r.Skip(2);
    EXPECT_TRUE(r.AtEnd());
}

TEST(Bytes, ReadsPastTheEndThrowInsteadOfReading)
{
    const QByteArray three("\x01\x02\x03", 3);
    ByteReader r(three);
    EXPECT_THROW(r.U32(), StreamError);
    EXPECT_EQ(r.Position(), 0);  // nothing consumed
    EXPECT_THROW(r.Bytes(-1), StreamError);
    EXPECT_THROW(r.Skip(4), StreamError);
    EXPECT_THROW(r.Seek(4), StreamError);
    // The position is still 0 after the failures, so U16 reads bytes 01 02 as 0x0201.
    EXPECT_EQ(r.U16(), 0x0201);
    EXPECT_THROW(r.GbkField(2), StreamError);

    ByteWriter w;
    w.U32(0);
    w.PatchU32(0, 0x01020304);
    EXPECT_EQ(w.Data(), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_THROW(w.PatchU32(2, 1), StreamError);
}
