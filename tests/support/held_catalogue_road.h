#pragma once
// The catalogue dialog worked as a person works it, from "选择材料" through a
// category and a product to "选定产品", while another program holds the
// product database at one of those steps. The step is told once, in the
// program's words, the statement and the database's own words going to the
// error output; once the database is free the person's same step (for the
// opening: the dialog opened again, a click in the dialog left open empty,
// or that dialog restored after it was minimised) reads it, and the pick
// goes through.
#include "catalog/form_sel_parts.h"
#include "platform/prompts.h"
#include "support/local_http_server.h"
#include "support/mouse_on_controls.h"
#include "support/product_database_faults.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tav::testing {

enum class HeldStep { Opening, Category, Product, Select };

// How the person has the dialog read a tree it could not read when it opened.
enum class ReadAgain { Reopening, Click, Restoring };

struct HeldCatalogueCase {
    const char *name;
    HeldStep step;
    int shownBefore;  // the mode the dialog was shown in before, -1 for none
    ReadAgain readAgain = ReadAgain::Reopening;
};

inline std::vector<HeldCatalogueCase> HeldCatalogueCases()
{
    return {
        {"选择材料, the dialog's first showing", HeldStep::Opening, -1},
        {"选择材料 after the dialog picked a model", HeldStep::Opening, 1},
        {"选择材料, then a click in the dialog left open", HeldStep::Opening, -1, ReadAgain::Click},
        {"选择材料, then the dialog left open minimised and restored", HeldStep::Opening, -1, ReadAgain::Restoring},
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
        bool picked = false;
        if (c.step == HeldStep::Opening) {
            Hold();
            prompts_.modals.push_back([this, c, &picked](QDialog &) {
                // The tree the database did not give stays empty, also once it is free.
                Show();
                EXPECT_EQ(picker_.TreeViewParts->topLevelItemCount(), 0);
                Release();
                QCoreApplication::processEvents();
                EXPECT_EQ(picker_.TreeViewParts->topLevelItemCount(), 0);
                if (c.readAgain == ReadAgain::Reopening) {
                    picker_.hide();
                    return 2;
                }
                ReadTheTreeAgain(c.readAgain);
                picked = true;
                return Pick(c);
            });
            pickMaterial();
            Release();
            prompts_.modals.clear();
        }
        if (!picked) {
            prompts_.modals.push_back([this, c](QDialog &) {
                Show();
                return Pick(c);
            });
            pickMaterial();
            Release();
        }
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
    // The steps in the shown dialog, the held one taken twice; its result.
    int Pick(const HeldCatalogueCase &c)
    {
        for (const HeldStep step : {HeldStep::Category, HeldStep::Product, HeldStep::Select}) {
            if (step == c.step) {
                Hold();
                Do(step);
                Release();
                if (step == HeldStep::Product) ExpectNoDetails();
            }
            Do(step);
        }
        picker_.hide();
        return picker_.result();
    }
    // The person's next click in the dialog, at the place of the tree's
    // first row, or the dialog minimised and restored through the window
    // system (as the person does from the task bar), which shows it again.
    // A click reads the tree and does nothing else: the first category
    // stays chosen, not the master type the click's place now shows.
    void ReadTheTreeAgain(ReadAgain how)
    {
        QTreeWidget *tree = picker_.TreeViewParts;
        if (how == ReadAgain::Click) {
            ClickLeftAt(tree->viewport(), QPoint(tree->viewport()->width() / 2, 4));
        } else {
            QWindow *window = picker_.windowHandle();
            ASSERT_NE(window, nullptr);
            QWindowSystemInterface::handleWindowStateChanged(window, Qt::WindowMinimized);
            WaitFor([&] { return picker_.isMinimized(); });
            QWindowSystemInterface::handleWindowStateChanged(window, Qt::WindowNoState);
            WaitFor([&] { return !picker_.isMinimized(); });
        }
        ASSERT_GT(tree->topLevelItemCount(), 0);
        QTreeWidgetItem *first = tree->topLevelItem(0);
        while (first->childCount() > 0) first = first->child(0);
        EXPECT_EQ(tree->currentItem(), first);
        EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));
    }
    // A product whose read failed names no product in the details.
    void ExpectNoDetails()
    {
        for (const QLineEdit *edit :
             {picker_.EditPartsName, picker_.EditPartsNumber, picker_.EditPartsSpecs, picker_.EditPartsPrice})
            EXPECT_TRUE(edit->text().isEmpty()) << edit->text().toStdString();
        EXPECT_TRUE(picker_.ImagePartsPicture.isNull());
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
