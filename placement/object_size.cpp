/*
 * Builds a size dialog with millimetre units on both fields and the same-size box unchecked and
 * hidden, runs it modally through the prompts service, and turns the two typed texts into a SizeMm
 * only when it returns 1.
 */
#include "placement/object_size.h"

#include "platform/numbers.h"
#include "platform/prompts.h"
#include "render/form_image_size.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace tav {

std::optional<SizeMm> AskObjectSize(const QString &width, const QString &height, QWidget *parent)
{
    TFormImageSize dialog(parent);
    dialog.setWindowTitle(QStringLiteral("物体尺寸"));
    dialog.EditWidth->setText(width);
    dialog.EditHeight->setText(height);
    dialog.LabelUnit1->setText(QStringLiteral("毫米 "));
    dialog.LabelUnit2->setText(QStringLiteral("毫米 "));
    dialog.CheckBoxSame->setChecked(false);
    dialog.CheckBoxSame->setVisible(false);
    if (prompts().ShowModal(dialog) != 1) return std::nullopt;
    return SizeMm{StrToInt(dialog.EditWidth->text()), StrToInt(dialog.EditHeight->text())};
}

}  // namespace tav
