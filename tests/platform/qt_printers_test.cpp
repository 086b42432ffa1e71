// A failing check names the programs' texts as text, so that a wrong message
// can be read in the log.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

TEST(QtPrintersTest, TextsPrintAsUtf8)
{
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("文件格式不正确")), "\"文件格式不正确\"");
    EXPECT_EQ(::testing::PrintToString(QString()), "\"\"");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("操作提示："), QStringLiteral("a")}),
              "{\"操作提示：\", \"a\"}");
}

}  // namespace
