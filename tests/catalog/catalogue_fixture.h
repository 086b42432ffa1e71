#pragma once
// A catalogue of master types, nested sub types, merchants and material
// types, with the catalogue dialog's neighbours (login, sub-type dialog)
// created as the program creates them.
#include "catalog_fixture.h"

#include "catalog/form_login.h"
#include "catalog/form_sel_type.h"
#include "catalog/login_rights.h"
#include "platform/prompts.h"

namespace tav::testing {

class CatalogueTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        qputenv("TAV_REGISTRY", folder.filePath(QStringLiteral("registry.json")).toLocal8Bit());
        Run("insert into TablePartsMasterType (PMTypeID, PMTypeName, PMTypeMemo) values "
            "(0, '零', '0'), (1, '地面', '1'), (2, '模型', '2'), (3, '空', '3')");
        // Returned in PSTypeID order: the chain 3 -> 4 -> 6 and the nested 5 come
        // before their parents; 8 names no master type; 17 hangs under root 0.
        Run("insert into TablePartsSubType (PSTypeID, PSTypeName, PSTypeMemo, PMTypeID, ParentID, PartsSubType) "
            "values (3, '链孙', '', 1, 4, 2), (4, '链子', '', 1, 6, 2), (5, '仿古砖', '', 1, 12, 2), "
            "(6, '链父', '', 1, 10, 2), (8, '孤儿', '', 9, -1, 2), (10, '瓷砖', '', 1, -1, 2), "
            "(12, '抛光砖', '', 1, 10, 2), (15, '沙发', '', 2, -1, 1), (16, '门', '门', 2, -1, 1), "
            "(17, '零下', '', 0, -1, 2)");
        Run("insert into TableSales (SalesID, SalesName) values (1, '甲商家'), (2, '乙商家')");
        Run("insert into TableMatType (MatTypeID, MatTypeName, FanSheXiShu) values (1, '瓷', '30'), (2, '木', '5')");
        Run("insert into TableUser (UserID, UserName, UserPassWord, UserPower) values (2, 'bob', 'pw', '5')");
        FormLogin = &login;
        FormSelType = &selType;
        LoginRights().power = QStringLiteral("-999");
    }
    void TearDown() override
    {
        FormLogin = nullptr;
        FormSelType = nullptr;
        LoginRights().power.clear();
        qunsetenv("TAV_REGISTRY");
        CatalogTest::TearDown();
    }
    void Run(const char *statement, const QVariantList &params = {})
    {
        module->RunSqlCommand(QString::fromUtf8(statement), params);
    }
    int Count(const QString &table)
    {
        return Column(QStringLiteral("select count(*) as N from ") + table, QStringLiteral("N")).value(0).toInt();
    }

    // The messages shown, without those of product files the fixture does not
    // write (a material without its pattern file reports it while listed).
    static QStringList Messages(const ScriptedPrompts &prompts)
    {
        QStringList texts = prompts.Texts();
        texts.removeAll(QStringLiteral("文件打不开。"));
        return texts;
    }

    TFormLogin login;
    TFormSelType selType;
};

}  // namespace tav::testing
