#pragma once
// The catalogue dialog worked as a person works it, from "选择材料" through a
// category and a product to "选定产品", while another program holds the
// product database at one of those steps. The step is told once, in the
// program's words, the statement and the database's own words going to the
// error output; once the database is free the person's same step (for the
// opening: the dialog opened again) reads it, and the pick goes through.
#include "catalog/form_sel_parts.h"
#include "platform/prompts.h"
#include "support/mouse_on_controls.h"
#include "support/product_database_faults.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tav::testing {

enum class HeldStep { Opening, Category, Product, Select };

struct HeldCatalogueCase {
    const char *name;
    HeldStep step;
    int shownBefore;  // the mode the dialog was shown in before, -1 for none
};

inline std::vector<HeldCatalogueCase> HeldCatalogueCases()
{
    return {
        {"选择材料, the dialog's first showing", HeldStep::Opening, -1},
        {"选择材料 after the dialog picked a model", HeldStep::Opening, 1},
        {"a category click", HeldStep::Category, -1},
        {"a product click", HeldStep::Product, -1},
        {"选定产品", HeldStep::Select, -1},
    };
}

inline const QString kDatabaseHeldMessage = QStringLiteral("产品数据库被占用或只读。");

// The picker's road to one product of one category, the catalogue holding
// another category before it (the first one chosen) and, in that category,
// another product before it (the first one selected).
class HeldCatalogueRoad {
public:
    HeldCatalogueRoad(TFormSelParts &picker, ScriptedPrompts &prompts, QString database, QString category,
                      QString product)
        : picker_(picker), prompts_(prompts), database_(std::move(database)), category_(std::move(category)),
          product_(std::move(product))
    {
    }

    // Works the case; `pickMaterial` clicks the main window's "选择材料".
    void Run(const HeldCatalogueCase &c, const std::function<void()> &pickMaterial)
    {
        if (c.shownBefore >= 0) {
            prompts_.modals.push_back([this](QDialog &) {
                picker_.show();
                picker_.hide();
                return 2;
            });
            OpenSelParts(picker_, c.shownBefore);
        }
        prompts_.records.clear();
        prompts_.modals.clear();
        if (c.step == HeldStep::Opening) {
            Hold();
            prompts_.modals.push_back([this](QDialog &) {
                // The tree the database did not give stays empty; the person closes the dialog.
                Show();
                EXPECT_EQ(picker_.TreeViewParts->topLevelItemCount(), 0);
                Release();
                picker_.hide();
                return 2;
            });
            pickMaterial();
            Release();
            prompts_.modals.clear();
        }
        prompts_.modals.push_back([this, c](QDialog &) {
            Show();
            for (const HeldStep step : {HeldStep::Category, HeldStep::Product, HeldStep::Select}) {
                if (step == c.step) {
                    Hold();
                    Do(step);
                    Release();
                }
                Do(step);
            }
            picker_.hide();
            return picker_.result();
        });
        pickMaterial();
        Release();
        EXPECT_TRUE(prompts_.modals.empty());
        EXPECT_EQ(told_, QStringList{kDatabaseHeldMessage});
        for (const QString &text : told_) EXPECT_TRUE(InTheProgramsWords(text)) << text.toStdString();
        EXPECT_TRUE(errors_.contains(QStringLiteral("database is locked"))) << errors_.toStdString();
        EXPECT_TRUE(errors_.contains(QStringLiteral("select"), Qt::CaseInsensitive)) << errors_.toStdString();
        // Nothing was told after the database was free.
        EXPECT_EQ(prompts_.Texts(), QStringList{}) << prompts_.Texts().join("|").toStdString();
    }

private:
    void Show()
    {
        picker_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&picker_));
    }
    // Each step acts on what the dialog shows; a step whose item is not
    // there does nothing, as a person finds nothing to click.
    void Do(HeldStep step)
    {
        switch (step) {
        case HeldStep::Opening:
            break;
        case HeldStep::Category: {
            const auto found = picker_.TreeViewParts->findItems(category_, Qt::MatchExactly | Qt::MatchRecursive);
            if (found.isEmpty()) return;
            QTreeWidget *tree = picker_.TreeViewParts;
            ClickLeftAt(tree->viewport(), tree->visualItemRect(found.first()).center());
            break;
        }
        case HeldStep::Product: {
            const auto found = picker_.ListView1->findItems(product_, Qt::MatchExactly);
            if (found.isEmpty()) return;
            QListWidget *list = picker_.ListView1;
            ClickLeftAt(list->viewport(), list->visualItemRect(found.first()).center());
            break;
        }
        case HeldStep::Select:
            ClickLeftAt(picker_.BitBtnSelect, picker_.BitBtnSelect->rect().center());
            break;
        }
    }
    void Hold()
    {
        ::testing::internal::CaptureStderr();
        held_ = std::make_unique<HeldByAnotherProgram>(database_);
        EXPECT_TRUE(held_->held());
    }
    // What was told while the database was held, and its error output.
    void Release()
    {
        if (!held_) return;
        held_.reset();
        errors_ += QString::fromStdString(::testing::internal::GetCapturedStderr());
        told_ += prompts_.Texts();
        prompts_.records.clear();
    }

    TFormSelParts &picker_;
    ScriptedPrompts &prompts_;
    QString database_, category_, product_;
    std::unique_ptr<HeldByAnotherProgram> held_;
    QStringList told_;
    QString errors_;
};

}  // namespace tav::testing
