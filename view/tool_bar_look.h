#pragma once
// The look of the main windows' tool bar buttons: their labels readable in
// every state over what they stand on.
class QWidget;

namespace tav {

// What a tool bar's buttons stand on: the window's own light ground
// (tavforge's tool bar) or a dark picture (tavdesk's banner).
enum class ToolBarGround { Light, Dark };

// Gives the tool buttons of `bar` (on `ground`) their look: a label keeps a
// contrast of at least 4.5:1 to what it stands on at rest, under the
// pointer, pressed, checked and disabled. On the light ground the native
// look does so but for a disabled label, which the palette darkens; on the
// dark one the native style would paint a hovered or pressed button in the
// light button colour under a white label, so a style sheet draws them.
void SetToolBarLook(QWidget &bar, ToolBarGround ground);

}  // namespace tav
