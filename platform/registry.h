#pragma once
// A typed key/value store in place of the system registry. Keys are named as
// the system names them ("HKEY_LOCAL_MACHINE" + "SOFTWARE\VELD\TAVLINE\1.0");
// each value has a type as registry values do. The store is one JSON file:
// TAV_REGISTRY names it, else $XDG_CONFIG_HOME/tav/registry.json.
// Changes from the three programs are serialised by a lock file beside it
// ("<file>.lock") and each replaces the file atomically. A damaged file reads
// as empty and, at the next change, is renamed aside ("<file>.damaged-<time>")
// with a message on the error output, never overwritten.
#include <QByteArray>
#include <QString>
#include <optional>

namespace tav {

enum class RegType { String, ExpandString, Integer, Binary };

// Why a change of the store was not made.
enum class StoreFault {
    None,
    Held,         // another program holds the store's lock longer than a change waits
    DiskFull,     // the disk has no room for the new file
    NotWritable,  // the file, its lock or its folder cannot be written
};

// The fault in a few words of the programs' own ("磁盘空间不足").
QString StoreFaultWords(StoreFault fault);

struct RegValue {
    RegType type = RegType::String;
    QString text;       // String, ExpandString
    int32_t integer = 0;  // Integer
    QByteArray binary;  // Binary
};

class RegistryStore {
public:
    // The store in force: TAV_REGISTRY or the XDG default.
    static RegistryStore &Default();
    explicit RegistryStore(const QString &file);

    QString File() const { return file_; }
    bool KeyExists(const QString &root, const QString &key) const;
    std::optional<RegValue> Get(const QString &root, const QString &key, const QString &name) const;
    // Creates the key when missing; false when the file cannot be written
    // or its lock is not had within a few seconds, `fault` (when given)
    // saying why. The store is then as it was.
    bool Set(const QString &root, const QString &key, const QString &name, const RegValue &value,
             StoreFault *fault = nullptr);

    // Path of the default store file, without opening it.
    static QString DefaultFile();

private:
    QString file_;
};

}  // namespace tav
