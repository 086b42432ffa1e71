#pragma once
// Registry values read and written by their stored type, over the typed store.
#include <QString>

namespace tav {

enum class StoreFault;  // platform/registry.h

extern const QString kHKeyLocalMachine;  // "HKEY_LOCAL_MACHINE"

// The program's own key, "SOFTWARE\VELD\TAVLINE\1.0" until a main window
// sets its own as it is created (the authoring window's curtain build has
// one of its own).
QString ProgramRegistryKey();
void SetProgramRegistryKey(const QString &key);

// A string or expandable string as its text, an integer as decimal text; any
// other type, a missing value or key gives the empty text.
QString ReadRegValue(const QString &root, const QString &key, const QString &name);
// Writes an integer when the value exists as an integer, else a string.
// False when the text is no integer for an integer value (`fault`, when
// given, then None: the store was not asked), or the store cannot be
// written (`fault` says why).
bool WriteRegValue(const QString &root, const QString &key, const QString &name, const QString &text,
                   StoreFault *fault = nullptr);

}  // namespace tav
