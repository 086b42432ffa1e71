#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace tav {

namespace {
QString &Override()
{
    static QString folder;
    return folder;
}
}  // namespace

QString ProgramFolder()
{
    if (!Override().isEmpty()) return Override();
    const QByteArray home = qgetenv("TAV_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(home));
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

void SetProgramFolder(const QString &folder) { Override() = QDir::cleanPath(folder); }

QString ToNativeRelative(const QString &relative)
{
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

QString ProgramPath(const QString &relative)
{
    QString r = ToNativeRelative(relative);
    if (!r.startsWith(QLatin1Char('/'))) r.prepend(QLatin1Char('/'));
    return ProgramFolder() + r;
}

}  // namespace tav
