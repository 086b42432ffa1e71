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

// A dialog made afresh, and the buttons Enter typed into one of its
// controls must press.
struct DialogCase {
    const char *dialog;
    std::function<void()> check;
};

template <class Form, class Owner, class Control>
DialogCase EnterIn(const char *dialog, Control *Owner::*control, const QStringList &pressed)
{
    return {dialog, [control, pressed] {
                Form form;
                EXPECT_EQ(PressedByEnter(form, *(form.*control)), pressed);
            }};
}


TEST_F(DialogEnterTest, EnterPressesOnlyTheDefaultButtonADialogNames)
{
    // A page of templates, so that the slot buttons can be pressed.
    for (int id = 1; id <= 7; ++id) AddTemplate(id, QStringLiteral("模板%1").arg(id));
    ScriptedPrompts prompts;
    for (const DialogCase &c : {
             EnterIn<TFormSample>("装修模板, its page box", &TFormSample::EditJump, {}),
             EnterIn<TFormSelType>("产品类别选择, its name", &TFormSelType::EditName, {}),
             EnterIn<TFormSelParts>("选择家居产品, a product's name", &TFormSelParts::EditPartsName, {}),
             EnterIn<TFormUpate>("更新打包工具, its version", &TFormUpate::EditVer, {}),
             EnterIn<TFormLoadType>("产品调用方式, a source", &TFormLoadType::RadioButtonWeb, {}),
             EnterIn<TFormLogin>("用户登录, the password", &TFormLogin::EditUserPW, {QStringLiteral("确定(&O)")}),
             EnterIn<TFormSuperLogin>("超级用户登录, the password", &TFormSuperLogin::EditUserPW,
                                      {QStringLiteral("确定(&O)")}),
             EnterIn<TFormTemple>("模板名称, its name", &TFormTemple::EditTempleName, {QStringLiteral("确定(&O)")}),
         }) {
        SCOPED_TRACE(c.dialog);
        c.check();
    }
}

}  // namespace
}  // namespace tav::testing
