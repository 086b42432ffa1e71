#pragma once
// Enter in a dialog presses the dialog's default button, when its form names
// one, or the push button that has the focus; nothing else. Qt makes every
// push button of a dialog a default candidate: the first of them becomes the
// default when the dialog is shown, and any of them once it has had the focus,
// so an Enter that a text box, a list or a radio button leaves to the dialog
// would press a button the person never chose (a template slot, "初始效果").
class QDialog;
class QPushButton;

namespace tav {

// Called once the dialog's push buttons are made; `defaultButton` is the one
// its form names as the default button, or nullptr.
void SetDialogDefaultButton(QDialog &dialog, QPushButton *defaultButton);

}  // namespace tav
