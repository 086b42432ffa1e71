#pragma once
// The folder "\tav" of the program folder, where the file dialogs of templates
// and models open. A file dialog given a folder that does not exist opens its
// parent with the folder's name typed in as the file name, so the folder is
// made before it is handed out.
#include <QString>

namespace tav {

QString DocumentFolder();

}  // namespace tav
