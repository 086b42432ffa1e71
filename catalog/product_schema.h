#pragma once
// The tables of the product database, as the script catalog/schema/product.sql
// lays them out. The programs themselves never create a table; this is for
// making a fresh "\db\product.cdb" or "\db\backup.cdb" and for test fixtures.
#include <QString>
#include <QStringList>

namespace tav {

// The schema script's text.
QString ProductSchemaScript();

// The tables the script creates, in its order.
QStringList ProductTableNames();

// Splits a script into its statements at semicolons outside quotes and
// comments; comments are dropped, empty statements skipped.
QStringList SplitSqlScript(const QString &script);

// Creates the database file at path with every table. An existing file is
// left as it is (tables already there stay). Throws DatabaseError.
void CreateProductDatabase(const QString &path);

}  // namespace tav
