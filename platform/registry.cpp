#include "platform/registry.h"

#include "platform/file_writing.h"
#include "platform/numbers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>
#include <functional>
#include <memory>

namespace tav {

namespace {

// Another program's change of the store takes a few milliseconds.
constexpr int kLockWaitMs = 5000;

// Key paths compare without regard to case, as registry keys do.
QString KeyName(const QString &root, const QString &key)
{
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (k.startsWith(QLatin1Char('\\'))) k.remove(0, 1);
    while (k.endsWith(QLatin1Char('\\'))) k.chop(1);
    return (root + QLatin1Char('\\') + k).toUpper();
}

struct Loaded {
    QJsonObject values;
    bool damaged = false;  // the file is there but holds no store
};

Loaded Read(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    if (bytes.trimmed().isEmpty()) return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return {QJsonObject(), true};
    return {document.object(), false};
}

// A damaged store reads as empty.
QJsonObject Load(const QString &file) { return Read(file).values; }

// Before a damaged store would be replaced by one holding only the next
// value, it is kept beside it for the user to mend.
void KeepDamaged(const QString &file)
{
    const QString aside =
        file + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFile::rename(file, aside))
        std::fprintf(stderr, "The settings file %s is damaged; it is kept as %s and a new one is started.\n",
                     qPrintable(QDir::toNativeSeparators(file)), qPrintable(QDir::toNativeSeparators(aside)));
    else
        std::fprintf(stderr, "The settings file %s is damaged and cannot be kept aside; it is left as it is.\n",
                     qPrintable(QDir::toNativeSeparators(file)));
}

StoreFault Save(const QString &file, const QJsonObject &root)
{
    WriteFault fault = WriteFault::None;
    if (WriteFileWhole(file, QJsonDocument(root).toJson(), &fault)) return StoreFault::None;
    return fault == WriteFault::NoRoom ? StoreFault::DiskFull : StoreFault::NotWritable;
}

// Every change is a read, an edit and a write of the whole file. The three
// programs change the store concurrently, so each change holds a lock file
// from its read to its write; the write itself replaces the file atomically.
StoreFault Change(const QString &file, const std::function<bool(QJsonObject &)> &edit)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        // Any other error: the lock file itself could not be made.
        return lock.error() == QLockFile::LockFailedError ? StoreFault::Held : StoreFault::NotWritable;
    Loaded loaded = Read(file);
    if (loaded.damaged) {
        KeepDamaged(file);
        // Still there when it could not be moved: never write over it.
        if (QFileInfo::exists(file)) return StoreFault::NotWritable;
    }
    if (!edit(loaded.values)) return StoreFault::None;
    return Save(file, loaded.values);
}

const char *TypeName(RegType t)
{
    switch (t) {
    case RegType::String: return "sz";
    case RegType::ExpandString: return "expand_sz";
    case RegType::Integer: return "dword";
    case RegType::Binary: return "binary";
    }
    return "sz";
}

}  // namespace

QString StoreFaultWords(StoreFault fault)
{
    switch (fault) {
    case StoreFault::None: break;
    case StoreFault::Held: return QStringLiteral("设置文件被另一个程序占用");
    case StoreFault::DiskFull: return QStringLiteral("磁盘空间不足");
    case StoreFault::NotWritable: return QStringLiteral("设置文件无法写入");
    }
    return QString();
}

QString RegistryStore::DefaultFile()
{
    const QByteArray env = qgetenv("TAV_REGISTRY");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tav/registry.json");
}

RegistryStore &RegistryStore::Default()
{
    // Follows TAV_REGISTRY when a test changes it.
    static std::unique_ptr<RegistryStore> store;
    const QString file = DefaultFile();
    if (!store || store->file_ != file) store = std::make_unique<RegistryStore>(file);
    return *store;
}

RegistryStore::RegistryStore(const QString &file) : file_(file) {}

bool RegistryStore::KeyExists(const QString &root, const QString &key) const
{
    return Load(file_).contains(KeyName(root, key));
}

std::optional<RegValue> RegistryStore::Get(const QString &root, const QString &key, const QString &name) const
{
    const QJsonObject values = Load(file_).value(KeyName(root, key)).toObject();
    // Value names compare without regard to case.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) != 0) continue;
        const QJsonObject v = it.value().toObject();
        const QString type = v.value(QStringLiteral("type")).toString();
        RegValue out;
        if (type == QLatin1String("dword")) {
            out.type = RegType::Integer;
            // A number edited by hand may lie outside the integer range.
            out.integer = Trunc(v.value(QStringLiteral("value")).toDouble());
        } else if (type == QLatin1String("expand_sz")) {
            out.type = RegType::ExpandString;
            out.text = v.value(QStringLiteral("value")).toString();
        } else if (type == QLatin1String("sz")) {
            out.text = v.value(QStringLiteral("value")).toString();
        } else {
            out.type = RegType::Binary;
            out.binary = QByteArray::fromBase64(v.value(QStringLiteral("value")).toString().toLatin1());
        }
        return out;
    }
    return std::nullopt;
}

bool RegistryStore::Set(const QString &root, const QString &key, const QString &name, const RegValue &value,
                        StoreFault *fault)
{
    QJsonObject v;
    v.insert(QStringLiteral("type"), QLatin1String(TypeName(value.type)));
    switch (value.type) {
    case RegType::Integer: v.insert(QStringLiteral("value"), static_cast<double>(value.integer)); break;
    case RegType::Binary: v.insert(QStringLiteral("value"), QString::fromLatin1(value.binary.toBase64())); break;
    default: v.insert(QStringLiteral("value"), value.text); break;
    }
    const QString k = KeyName(root, key);
    const StoreFault changed = Change(file_, [&](QJsonObject &all) {
        QJsonObject values = all.value(k).toObject();
        for (const QString &existing : values.keys())
            if (existing.compare(name, Qt::CaseInsensitive) == 0) values.remove(existing);
        values.insert(name, v);
        all.insert(k, values);
        return true;
    });
    if (fault) *fault = changed;
    return changed == StoreFault::None;
}

}  // namespace tav
