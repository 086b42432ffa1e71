#pragma once
// Where a product's files live below the program folder, named after its
// number, and the pictures the catalogue reads from them. A number that is
// not a plain file name names no file: lookups, staging and deletes pass it by.
#include "scene/text_helpers.h"

#include <QString>
#include <QStringList>

namespace tav {

inline constexpr char kProductJpgFolder[] = "\\product\\jpg\\";
inline constexpr char kProductXjpgFolder[] = "\\product\\xjpg\\";
inline constexpr char kProductMapsFolder[] = "\\product\\maps\\";
inline constexpr char kProductC2dFolder[] = "\\product\\c2d\\";
inline constexpr char kProductModelsFolder[] = "\\product\\models";

// IsPlainFileName (scene/text_helpers.h) decides whether a number names a file.

// The product's file stem: its number, or its name when the number is
// empty; empty when that text is no plain file name.
QString ProductFileStem(const QString &number, const QString &name);

// The program-folder path of stem + extension in a product folder.
QString ProductFile(const char *folder, const QString &stem, const QString &extension);

// The five files a product is delivered and staged with, as backslash-relative
// texts ("\product\jpg\<n>.jpg", ...); empty for a number that names no file.
QStringList ProductFileSet(const QString &number);

}  // namespace tav
