// The view's own switch of the window: the hint panel. Zoom, centring,
// scrolling and the right panel's tab are the scene view's.
#include "desk/form_main.h"

#include <QCheckBox>

namespace tav::desk {

void TFormMain::CheckBoxHelpClick() { PanelHelp->setVisible(!CheckBoxHelp->isChecked()); }

}  // namespace tav::desk
