#pragma once
// A program folder with the imaging library beside it, and neighbours that
// record what the window asks of them, for tests of the authoring window.
#include "catalog/data_module.h"
#include "catalog/product_schema.h"
#include "forge/form_main.h"
#include "forge/forge_neighbours.h"
#include "platform/prompts.h"
#include "render/picture_image.h"
#include "support/main_window_fixture.h"

#include <QPointer>
#include <QTimer>
#include <memory>

namespace tav::testing {

struct NeighbourLog {
    QStringList calls;         // "load <path>", "model <path>", "save <path>", "savemodel <path>", ...
    bool saveSucceeds = true;
    std::optional<QImage> pattern;
    int32_t patternTolerance = 10;
    // The window the template library would stand over when asked for.
    QPointer<QWidget> libraryOver;
};

class RecordingNeighbours : public ForgeNeighbours {
public:
    explicit RecordingNeighbours(std::shared_ptr<NeighbourLog> log) : log_(std::move(log)) {}
    bool LoadTemplateDocument(TFormMain &, const QString &path) override { return Note("load " + path, true); }
    bool SaveTemplateDocument(TFormMain &w, const QString &path) override
    {
        if (log_->saveSucceeds) w.scene().documentPath = path;
        return Note("save " + path, log_->saveSucceeds);
    }
    bool OpenModelAsDocument(TFormMain &, const QString &path) override { return Note("model " + path, true); }
    bool SaveSelectionAsModel(TFormMain &, const QString &path) override
    {
        return Note("savemodel " + path, log_->saveSucceeds);
    }
    std::optional<QImage> ReadPatternFile(TFormMain &, const QString &path, int32_t &tolerance) override
    {
        log_->calls << "pattern " + path;
        if (log_->pattern) tolerance = log_->patternTolerance;
        return log_->pattern;
    }
    void ToolButtonSampleClick(TFormMain &) override
    {
        log_->calls << QStringLiteral("library");
        log_->libraryOver = PromptParent();
    }
    void ResetEditState(TFormMain &) override { log_->calls << QStringLiteral("reset"); }
    void ListBoxPolyClick(TFormMain &) override { log_->calls << QStringLiteral("select"); }
    void PlaceQuadHandles(TFormMain &) override { log_->calls << QStringLiteral("handles"); }

private:
    bool Note(const QString &call, bool result)
    {
        log_->calls << call;
        return result;
    }
    std::shared_ptr<NeighbourLog> log_;
};

class ForgeFolderTest : public ProgramFolderTest {
protected:
    // A product database whose newest material has the number.
    void MakeNewestMaterialDatabase(const QString &partsNumber)
    {
        QDir().mkpath(Path("db"));
        CreateProductDatabase(Path("db/product.cdb"));
        TDataModule_Manager module;
        module.RunSqlCommand("insert into TableSales (SalesID, SalesName) values (1, 'shop')");
        module.RunSqlCommand("insert into TablePartsSubType (PSTypeID, PSTypeName, PMTypeID, ParentID, PartsSubType) "
                             "values (10, 'm', 1, -1, 2)");
        module.RunSqlCommand("insert into TableParts (PartsID, PartsNumber, PartsName, PartsSpecs, PSTypeID, SalesID) "
                             "values (5, ?, 'tile', '600*600', 10, 1)",
                             {partsNumber});
    }
    // A product database with the master types "地面" (1) and "家具" (2) and
    // one merchant (1), and the data module open on it; the typed store
    // lies in the folder too.
    std::unique_ptr<TDataModule_Manager> NewCatalogue()
    {
        qputenv("TAV_REGISTRY", Path("registry.json").toLocal8Bit());
        QDir().mkpath(Path("db"));
        CreateProductDatabase(Path("db/product.cdb"));
        auto module = std::make_unique<TDataModule_Manager>();
        module->RunSqlCommand(QStringLiteral("insert into TablePartsMasterType (PMTypeID, PMTypeName, PMTypeMemo) "
                                             "values (1, '地面', '1'), (2, '家具', '2')"));
        module->RunSqlCommand(QStringLiteral("insert into TableSales (SalesID, SalesName) values (1, '甲商家')"));
        return module;
    }
    std::unique_ptr<TFormMain> NewWindow(const QStringList &arguments = {})
    {
        TFormMain::Options options;
        options.arguments = arguments;
        options.advertBrowser = false;
        return std::make_unique<TFormMain>(options, std::make_unique<RecordingNeighbours>(log));
    }

    std::shared_ptr<NeighbourLog> log = std::make_shared<NeighbourLog>();
};

// A main window shown active and focused on the fixture folder, with the
// start-up's calls forgotten. The library offer a second after the start (the
// start tests cover it) is called off: on a busy machine it would come in the
// middle of a test.
class OpenWindowTest : public ForgeFolderTest {
protected:
    void SetUp() override
    {
        ForgeFolderTest::SetUp();
        window = NewWindow();
        ShowStarted(*window);
        window->TimerShowWeb->stop();
        ShowActive(*window);
        log->calls.clear();
    }
    void AddRegion(const QString &name) { window->scene().AppendRegion(NewRegion(), name); }

    std::unique_ptr<TFormMain> window;
};

// A window shown active and focused, with the program's own editing code,
// over a photo of its own, its library offer called off as in OpenWindowTest.
class EditingWindowTest : public ShownWindowTest<ForgeFolderTest, TFormMain> {
protected:
    void SetUp() override
    {
        ForgeFolderTest::SetUp();
        TFormMain::Options options;
        options.advertBrowser = false;
        Show(std::make_unique<TFormMain>(options));
    }
    void UsePhoto(const QImage &photo)
    {
        window->scene().background = photo;
        window->Image2->SetPicture(photo);
        window->DocumentReplaced();
    }
};

}  // namespace tav::testing
