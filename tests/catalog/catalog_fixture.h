#pragma once
// A program folder of its own with a fresh product database and the data
// module opened on it.
#include "catalog/data_module.h"
#include "catalog/product_schema.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tav::testing {

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousFolder = ProgramFolder();
        SetProgramFolder(folder.path());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("db")));
        CreateProductDatabase(ProgramPath(QStringLiteral("\\db\\product.cdb")));
        module = std::make_unique<TDataModule_Manager>();
    }

    void TearDown() override
    {
        module.reset();
        SetProgramFolder(previousFolder);
    }

    // Rows of one column in rowid order, as text.
    QStringList Column(const QString &statement, const QString &column)
    {
        TQuery &q = module->QuerySelect;
        q.SetSql(statement);
        q.Open();
        QStringList values;
        for (; !q.Eof(); q.Next())
            values << q.FieldByName(column).AsString();
        q.Close();
        return values;
    }

    QTemporaryDir folder;
    QString previousFolder;
    std::unique_ptr<TDataModule_Manager> module;
};

}  // namespace tav::testing
