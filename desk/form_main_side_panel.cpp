// The selected region's values in the side panel as the user changes them:
// the reflection (a model's transparency) by its bar or its box. The
// brightness is the scene view's.
#include "desk/form_main.h"

#include "platform/input_state.h"
#include "platform/numbers.h"

#include <QLineEdit>
#include <QSlider>

namespace tav::desk {

void TFormMain::EditReflectChange()
{
    if (!inputState().HasFocus(EditReflect)) return;
    TrackBarReflect->setValue(StrToIntDef(EditReflect->text(), 0));
}

void TFormMain::TrackBarReflectChange()
{
    EditReflect->setText(QString::number(TrackBarReflect->value()));
    view_.TrackBarReflectChange(TrackBarReflect->value());
}

}  // namespace tav::desk
