/*
 * Checks the platform's number conversions, the guarded handler that turns a thrown conversion
 * error into an error prompt, and how GBK text is measured, cut and stored in fixed byte fields.
 * Each test stands alone; the guarded-handler test needs a ScriptedPrompts alive while RunGuarded
 * runs so that the shown error is recorded.
 */
#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tav;

TEST(Numbers, TruncationAndRounding)
{
    // Trunc drops the fraction toward zero, clamps values beyond int32 to its limits, and gives 0
    // for NaN.
    struct Case { double v; int32_t trunc; } truncs[] = {
        {2.9, 2}, {-2.9, -2}, {0.0, 0}, {1e12, std::numeric_limits<int32_t>::max()},
        {-1e12, std::numeric_limits<int32_t>::min()}, {std::nan(""), 0},
    };
    for (const auto &c : truncs) EXPECT_EQ(Trunc(c.v), c.trunc) << c.v;

    // Halves round toward plus infinity: 2.5 gives 3, but -2.5 gives -2 and -0.5 gives 0.
    struct RCase { float v; int32_t r; } rounds[] = {{2.5f, 3}, {-2.5f, -2}, {2.49f, 2}, {-2.51f, -3}, {0.5f, 1}, {-0.5f, 0}};
    for (const auto &c : rounds) EXPECT_EQ(RoundHalfUp(c.v), c.r) << c.v;
}

TEST(Numbers, StrictIntegerConversion)
{
    // Surrounding spaces, a sign, and the $ and 0x hex prefixes are accepted. 2147483648 overflows
    // while -2147483648 fits as INT32_MIN.
    struct Case { const char *text; bool ok; int32_t value; } cases[] = {
        {"42", true, 42}, {" -7 ", true, -7}, {"+3", true, 3}, {"$1F", true, 31}, {"0x10", true, 16},
        {"", false, 0}, {"12a", false, 0}, {"1.5", false, 0}, {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},
    };
    for (const auto &c : cases) {
        int32_t v = 0;
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        // The value is checked only on success; after a failed conversion it is left unchecked.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    try {
        StrToInt(QStringLiteral("abc"));
        FAIL() << "no conversion error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' is not a valid integer value"));
    }
}

TEST(Errors, GuardedHandlerShowsTheErrorAndGoesOn)
{
    ScriptedPrompts prompts;
    int state = 1;
    // RunGuarded catches the conversion error, shows it as an error prompt and returns false.
    const bool ok = RunGuarded([&] {
        const int v = StrToInt(QStringLiteral("x1"));
        state = v;  // never reached: state stays as it was
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompts.records[0].text, QStringLiteral("'x1' is not a valid integer value"));
    EXPECT_TRUE(RunGuarded([] {}));
}

TEST(Gbk, LimitsCountBytesAndNeverSplitACharacter)
{
    // 0x4E2D takes two GBK bytes, so 24 of them plus one ASCII byte come to 48 + 1 = 49.
    const QString name49 = QString(24, QChar(0x4E2D)) + QLatin1Char('a');  // 24 x 2 bytes + 1
    ASSERT_EQ(GbkLength(name49), 49);
    EXPECT_EQ(FromGbk(ToGbkCut(name49, 49)), name49);

    const QString name50 = QString(25, QChar(0x6587));  // 50 bytes
    // Twenty-five two-byte characters make 50 bytes. Cutting at 49 drops the whole last character
    // and gives 48 bytes, never half of one.
    const QByteArray cut = ToGbkCut(name50, 49);
    EXPECT_EQ(cut.size(), 48);
    EXPECT_EQ(FromGbk(cut), QString(24, QChar(0x6587)));

    char field[50];
    WriteGbkField(field, sizeof field, QStringLiteral("区域一"));
    EXPECT_EQ(FromGbkField(field, sizeof field), QStringLiteral("区域一"));
    // The three characters take 6 bytes, so byte 6 ends the text, and the last byte of the field
    // is zero as well.
    EXPECT_EQ(field[6], 0);
    EXPECT_EQ(field[49], 0);
    EXPECT_EQ(ToGbk(QStringLiteral("中")), QByteArray("\xD6\xD0"));
}
