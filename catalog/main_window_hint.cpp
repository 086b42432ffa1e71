/*
 * Passes each hint to the label held by a QPointer, which clears when the label is destroyed.
 */
#include "catalog/main_window_hint.h"

#include <QLabel>

namespace tav {

LabelHint::LabelHint(QLabel *label) : label_(label) {}

void LabelHint::SetHintText(const QString &text)
{
    if (label_) label_->setText(text);
}

}  // namespace tav
