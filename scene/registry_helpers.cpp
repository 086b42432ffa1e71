/*
 * Reads and writes registry values through the default typed store, turning each value's stored
 * type into text and back. The program key lives in one function-local static that
 * SetProgramRegistryKey replaces for every later call.
 */
#include "scene/registry_helpers.h"
#include "platform/numbers.h"
#include "platform/registry.h"

namespace tav {

const QString kHKeyLocalMachine = QStringLiteral("HKEY_LOCAL_MACHINE");

namespace {

QString &ProgramKey()
{
    // A function-local static is built on first use, so it never depends on the start-up order of
    // globals.
    static QString key = QStringLiteral("SOFTWARE\\VELD\\TAVLINE\\1.0");
    return key;
}

}  // namespace

QString ProgramRegistryKey() { return ProgramKey(); }

void SetProgramRegistryKey(const QString &key) { ProgramKey() = key; }

QString ReadRegValue(const QString &root, const QString &key, const QString &name)
{
    const auto v = RegistryStore::Default().Get(root, key, name);
    if (!v) return QString();
    switch (v->type) {
    case RegType::String:
    case RegType::ExpandString: return v->text;
    case RegType::Integer: return QString::number(v->integer);
    case RegType::Binary: break;
    }
    return QString();
}

bool WriteRegValue(const QString &root, const QString &key, const QString &name, const QString &text,
                   StoreFault *fault)
{
    if (fault) *fault = StoreFault::None;
    RegistryStore &store = RegistryStore::Default();
    const auto existing = store.Get(root, key, name);
    RegValue value;
    // An existing integer keeps its type: "42" is stored as the integer 42, while text TryStrToInt
    // rejects returns false before the store is asked.
    if (existing && existing->type == RegType::Integer) {
        if (!TryStrToInt(text, value.integer)) return false;
        value.type = RegType::Integer;
    } else {
        value.type = RegType::String;
        value.text = text;
    }
    return store.Set(root, key, name, value, fault);
}

}  // namespace tav
