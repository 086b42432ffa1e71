/*
 * Builds the names and program-folder paths of a product's files from its number, and gives no
 * name for any stem that is not a plain file name.
 */
#include "catalog/product_files.h"

#include "platform/program_folder.h"

namespace tav {

QString ProductFileStem(const QString &number, const QString &name)
{
    // A product without a number falls back to its name, and the name must pass the same
    // plain-name check.
    const QString stem = number.isEmpty() ? name : number;
    return IsPlainFileName(stem) ? stem : QString();
}

QString ProductFile(const char *folder, const QString &stem, const QString &extension)
{
    return ProgramPath(QString::fromLatin1(folder) + stem + extension);
}

QStringList ProductFileSet(const QString &number)
{
    if (!IsPlainFileName(number)) return {};
    return {QString::fromLatin1(kProductJpgFolder) + number + QStringLiteral(".jpg"),
            QString::fromLatin1(kProductXjpgFolder) + number + QStringLiteral(".jpg"),
            QString::fromLatin1(kProductMapsFolder) + number + QStringLiteral(".jpg"),
            QString::fromLatin1(kProductMapsFolder) + number + QStringLiteral(".h2d"),
            QString::fromLatin1(kProductC2dFolder) + number + QStringLiteral(".c2d")};
}

}  // namespace tav
