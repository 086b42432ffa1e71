#include "forge/forge_program.h"

#include "forge/start_document.h"

#include "catalog/data_module.h"
#include "catalog/form_load_type.h"
#include "catalog/form_hx_image.h"
#include "catalog/form_login.h"
#include "catalog/form_product_ie.h"
#include "catalog/form_sample.h"
#include "catalog/form_sel_parts.h"
#include "catalog/form_sel_type.h"
#include "catalog/form_temple.h"
#include "catalog/form_upate.h"
#include "catalog/form_web_temp.h"
#include "catalog/main_window_hint.h"
#include "render/form_about.h"
#include "forge/form_main.h"
#include "platform/shell_open.h"
#include "placement/form_matedit.h"
#include "placement/form_maptool.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/qt_translation.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace tav {

const QStringList kForgeFormOrder = {
    QStringLiteral("FormMain"),           QStringLiteral("FormProductIE"), QStringLiteral("FormMatedit"),
    QStringLiteral("FormMaptool"),        QStringLiteral("FormHxImage"),   QStringLiteral("FormWebTemp"),
    QStringLiteral("FormLoadType"),       QStringLiteral("DataModule_Manager"),
    QStringLiteral("FormSelParts"),       QStringLiteral("FormLogin"),     QStringLiteral("FormSuperLogin"),
    QStringLiteral("FormSample"),         QStringLiteral("FormTemple"),    QStringLiteral("FormSelType"),
    QStringLiteral("FormUpate")};

int RunForge(ForgeStart start)
{
    int code = 0;
    const bool ok = RunGuarded([&] {
        QCoreApplication::setApplicationName(QStringLiteral("家居雅筑2012-模板工具"));
        LoadQtChineseTranslation();
        // Every path of the program lies below its folder; without a usable
        // one they would all resolve against "/".
        if (const QString fault = ProgramFolderFault(); !fault.isEmpty()) {
            prompts().Message(fault);
            code = 1;
            return;
        }

        std::unique_ptr<TFormAbout> splash;
        if (start.splashMilliseconds > 0) {
            splash = std::make_unique<TFormAbout>();
            splash->setWindowFlag(Qt::FramelessWindowHint);
            splash->show();
            // The window system shows and paints the splash only through
            // the event loop: a sleep here would leave it black for its
            // second. Nothing else exists yet to receive events.
            QEventLoop wait;
            QTimer::singleShot(start.splashMilliseconds, &wait, &QEventLoop::quit);
            wait.exec();
        }
        // A document named relative to where the program was started must
        // keep meaning that file once the program folder is the current one.
        if (!start.arguments.isEmpty()) {
            const QString document = StartDocumentPath(start.arguments);
            if (QDir::isRelativePath(document)) start.arguments = QStringList{QDir::current().absoluteFilePath(document)};
        }
        QDir::setCurrent(ProgramFolder());

        auto note = [&](const QObject &form) {
            if (start.created) start.created(form.objectName());
        };
        TFormMain::Options options;
        options.arguments = start.arguments;
        options.advertBrowser = start.advertBrowser;
        auto window = std::make_unique<TFormMain>(options, std::move(start.neighbours));
        note(*window);
        if (!window->LibraryBound()) {
            code = 1;
            return;
        }
        TFormProductIE productIE;
        note(productIE);
        TFormMatedit matedit;
        note(matedit);
        TFormMaptool maptool(window.get());
        note(maptool);
        TFormHxImage hxImage;
        note(hxImage);
        LabelHint hint(window->LabelHelp);
        TFormWebTemp webTemp;
        webTemp.MainHint = &hint;
        note(webTemp);
        TFormLoadType loadType(window.get());
        note(loadType);
        TDataModule_Manager dataModule;
        note(dataModule);
        TFormSelParts selParts;
        note(selParts);
        TFormLogin login;
        note(login);
        TFormSuperLogin superLogin;
        note(superLogin);
        TFormSample sample;
        sample.MainHint = &hint;
        sample.OpenWebPage = ShellOpen;
        note(sample);
        TFormTemple temple;
        note(temple);
        TFormSelType selType;
        note(selType);
        TFormUpate upate;
        note(upate);
        FormProductIE = &productIE;
        FormMaptool = &maptool;
        FormHxImage = &hxImage;
        FormSelParts = &selParts;
        FormLogin = &login;
        FormSuperLogin = &superLogin;
        FormSample = &sample;
        FormTemple = &temple;
        FormSelType = &selType;
        FormUpate = &upate;
        FormWebTemp = &webTemp;
        FormLoadType = &loadType;
        FormMatedit = &matedit;
        splash.reset();

        window->show();
        if (start.started) window->RunAfterFirstPaint([&start, &window] { start.started(*window); });
        code = QApplication::exec();
        FormProductIE = nullptr;
        FormMaptool = nullptr;
        FormHxImage = nullptr;
        FormSelParts = nullptr;
        FormLogin = nullptr;
        FormSuperLogin = nullptr;
        FormSample = nullptr;
        FormTemple = nullptr;
        FormSelType = nullptr;
        FormUpate = nullptr;
        FormWebTemp = nullptr;
        FormLoadType = nullptr;
        FormMatedit = nullptr;
    });
    return ok ? code : 1;
}

}  // namespace tav
