#include "catalog/database_faults.h"

#include <QFileInfo>

namespace tav {

// A journal that cannot be made leaves the database as read-only as its
// file would.
MachineFault FaultOfDatabase(const QString &message)
{
    for (const char *words : {"database is locked", "database table is locked", "readonly database",
                              "unable to open database file"})
        if (message.contains(QLatin1String(words), Qt::CaseInsensitive)) return MachineFault::DatabaseLocked;
    if (message.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive))
        return MachineFault::DiskFull;
    return MachineFault::Other;
}

QString MachineFaultWords(MachineFault fault)
{
    switch (fault) {
    case MachineFault::FolderNotWritable: return QStringLiteral("样板文件夹无法写入");
    case MachineFault::DatabaseLocked: return QStringLiteral("产品数据库被占用或只读");
    case MachineFault::DiskFull: return QStringLiteral("磁盘空间不足");
    case MachineFault::Other: break;
    }
    return QStringLiteral("读写文件出错");
}

QString StatementFaultMessage(const QString &detail)
{
    const MachineFault fault = FaultOfDatabase(detail);
    return (fault == MachineFault::Other ? QStringLiteral("读写产品数据库出错") : MachineFaultWords(fault)) +
           QStringLiteral("。");
}

QString ProductDatabaseStartMessage(const QString &path, const QString &detail)
{
    QString words;
    if (!QFileInfo(path).isFile())
        words = QStringLiteral("找不到产品数据库文件");
    else if (const MachineFault fault = FaultOfDatabase(detail); fault != MachineFault::Other)
        words = MachineFaultWords(fault);
    else
        // The file is there and this machine let it be used: what it holds
        // is no whole product database.
        words = QStringLiteral("产品数据库已损坏或不是产品数据库");
    return QStringLiteral("软件无法启动：%1。").arg(words);
}

}  // namespace tav
