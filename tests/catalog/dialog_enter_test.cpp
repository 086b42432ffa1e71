// Enter in the catalogue's dialogs presses the default button a dialog
// names, else none: never a template slot, "确  定" or "生成更新包".
#include "template_fixture.h"

#include "catalog/form_load_type.h"
#include "catalog/form_sample.h"
#include "catalog/form_sel_parts.h"
#include "catalog/form_temple.h"
#include "catalog/form_upate.h"
#include "support/dialog_enter.h"

#include <QLineEdit>
#include <QRadioButton>
#include <functional>

namespace tav::testing {
namespace {

using DialogEnterTest = TemplateTest;

TEST_F(DialogEnterTest, EnterPressesOnlyTheDefaultButtonADialogNames)
{
    // A page of templates, so that the slot buttons can be pressed.
    for (int id = 1; id <= 7; ++id) AddTemplate(id, QStringLiteral("模板%1").arg(id));
    ScriptedPrompts prompts;
    struct Case {
        const char *dialog;
        std::function<void(const std::function<void(QDialog &, QWidget &)> &)> enter;
        QStringList pressed;
    };
    const Case cases[] = {
        {"装修模板, its page box",
         [](const auto &enter) {
             TFormSample form;
             enter(form, *form.EditJump);
         },
         {}},
        {"产品类别选择, its name",
         [](const auto &enter) {
             TFormSelType form;
             enter(form, *form.EditName);
         },
         {}},
        {"选择家居产品, a product's name",
         [](const auto &enter) {
             TFormSelParts form;
             enter(form, *form.EditPartsName);
         },
         {}},
        {"更新打包工具, its version",
         [](const auto &enter) {
             TFormUpate form;
             enter(form, *form.EditVer);
         },
         {}},
        {"产品调用方式, a source",
         [](const auto &enter) {
             TFormLoadType form;
             enter(form, *form.RadioButtonWeb);
         },
         {}},
        {"用户登录, the password",
         [](const auto &enter) {
             TFormLogin form;
             enter(form, *form.EditUserPW);
         },
         {QStringLiteral("确定(&O)")}},
        {"超级用户登录, the password",
         [](const auto &enter) {
             TFormSuperLogin form;
             enter(form, *form.EditUserPW);
         },
         {QStringLiteral("确定(&O)")}},
        {"模板名称, its name",
         [](const auto &enter) {
             TFormTemple form;
             enter(form, *form.EditTempleName);
         },
         {QStringLiteral("确定(&O)")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dialog);
        c.enter([&c](QDialog &dialog, QWidget &into) { EXPECT_EQ(PressedByEnter(dialog, into), c.pressed); });
    }
}

}  // namespace
}  // namespace tav::testing
