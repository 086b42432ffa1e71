#pragma once
// The look of the main windows' tool bar buttons: flat until the pointer
// comes, their labels readable in every state over what they stand on.
#include <QString>

namespace tav {

// What a tool bar's buttons stand on: the window's own light ground
// (tavforge's tool bar) or a dark picture (tavdesk's banner).
enum class ToolBarGround { Light, Dark };

// The style sheet for the tool buttons of a tool bar on `ground`: a label
// keeps a contrast of at least 4.5:1 to what it stands on at rest, under the
// pointer, pressed, checked and disabled. The native style would paint a
// hovered or pressed button in the light button colour whatever the label's.
QString ToolBarButtonStyle(ToolBarGround ground);

}  // namespace tav
