#pragma once
// The template library over a main window, its page box worked by keys as a
// person works it: the library must stay open and turn its page, whatever
// the window holds.
#include "catalog/data_module.h"
#include "catalog/form_sample.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace tav::testing {

// Seven templates, two pages: the newest, 7, fills the first slot.
inline void AddSevenTemplates(TDataModule_Manager &module)
{
    for (int id = 1; id <= 7; ++id)
        module.RunSqlCommand(QStringLiteral("insert into TableSample (SampleID, SampleName, SampleType, RoomTypeID, "
                                            "StyleID) values (?, ?, 2, 1, 1)"),
                             {id, QStringLiteral("模板%1").arg(id)});
}

// Run as the library's modal loop: shows it active, then clicks into the
// page box and types "2" and Enter, which shows page 2, then Backspace, "0"
// and Enter, which leaves the box empty and asks for a page. Returns the
// loop's result: the library's own when a key closed it, else 2, as after
// its close button.
inline int TurnThePageByKeys(TFormSample &library, ScriptedPrompts &prompts)
{
    library.show();
    QApplication::setActiveWindow(&library);
    library.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&library));
    QLineEdit &box = *library.EditJump;
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.hasFocus());
    const qsizetype shown = prompts.Texts().size();
    QTest::keyClicks(&box, QStringLiteral("2"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_TRUE(library.isVisible());
    EXPECT_EQ(library.PageNo, 2);
    EXPECT_EQ(library.LabelPage->text(), QStringLiteral("当前页:2/2"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, QStringLiteral("0"));
    EXPECT_EQ(box.text(), QString());
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_TRUE(library.isVisible());
    EXPECT_EQ(library.PageNo, 2);
    EXPECT_EQ(prompts.Texts().mid(shown), QStringList{QStringLiteral("请输入要跳转到的页面")});
    if (!library.isVisible()) return library.result();
    library.hide();
    return 2;
}

}  // namespace tav::testing
