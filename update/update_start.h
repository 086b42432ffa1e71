#pragma once
// The updater's start: its application named with its title, which the
// updater's plain messages take as their caption.
#include "view/program_start.h"

#include <QString>

namespace tav {

inline const QString kUpdateApplicationTitle = QStringLiteral("家居雅筑-展示销售软件");

// The application named, Qt's Chinese and the program folder checked, as
// BeginProgram does. The title is the application's name only: Qt would
// append a display name of the application's own to every caption the
// window system shows, the close question's "操作提示：" among them.
bool BeginUpdate(const StartFault &fault);

}  // namespace tav
