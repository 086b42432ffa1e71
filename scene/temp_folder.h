#pragma once
// The program's temporary folder "\temp": made when missing and emptied of its
// files (sub-folders stay). It is emptied only below a program folder that is
// an existing absolute folder other than the file system's root, so a wrong
// setting can never delete files elsewhere.
#include "platform/program_folder.h"
#include <QString>

namespace tav {

inline const QString kTempFolder = QStringLiteral("\\temp");

// Creates the folder when missing and deletes every file in it except
// `spare` (a full path; empty spares nothing). False when nothing was done
// because the program folder did not pass the check.
bool EmptyTemporaryFolder(const QString &spare = QString());

}  // namespace tav
