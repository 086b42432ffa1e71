#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <memory>

namespace tav {

namespace {

// Key paths compare without regard to case, as registry keys do.
QString KeyName(const QString &root, const QString &key)
{
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (k.startsWith(QLatin1Char('\\'))) k.remove(0, 1);
    while (k.endsWith(QLatin1Char('\\'))) k.chop(1);
    return (root + QLatin1Char('\\') + k).toUpper();
}

QJsonObject Load(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool Save(const QString &file, const QJsonObject &root)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QJsonDocument(root).toJson());
    return f.commit();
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
            out.integer = static_cast<int32_t>(static_cast<qint64>(v.value(QStringLiteral("value")).toDouble()));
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

bool RegistryStore::CreateKey(const QString &root, const QString &key)
{
    QJsonObject all = Load(file_);
    const QString k = KeyName(root, key);
    if (all.contains(k)) return true;
    all.insert(k, QJsonObject());
    return Save(file_, all);
}

bool RegistryStore::Set(const QString &root, const QString &key, const QString &name, const RegValue &value)
{
    QJsonObject all = Load(file_);
    const QString k = KeyName(root, key);
    QJsonObject values = all.value(k).toObject();
    for (const QString &existing : values.keys())
        if (existing.compare(name, Qt::CaseInsensitive) == 0) values.remove(existing);
    QJsonObject v;
    v.insert(QStringLiteral("type"), QLatin1String(TypeName(value.type)));
    switch (value.type) {
    case RegType::Integer: v.insert(QStringLiteral("value"), static_cast<double>(value.integer)); break;
    case RegType::Binary: v.insert(QStringLiteral("value"), QString::fromLatin1(value.binary.toBase64())); break;
    default: v.insert(QStringLiteral("value"), value.text); break;
    }
    values.insert(name, v);
    all.insert(k, values);
    return Save(file_, all);
}

}  // namespace tav
