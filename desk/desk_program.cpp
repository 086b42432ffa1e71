#include "desk/desk_program.h"

#include "platform/qt_translation.h"

#include "catalog/data_module.h"
#include "catalog/form_color.h"
#include "catalog/form_hx_image.h"
#include "catalog/form_load_type.h"
#include "catalog/form_login.h"
#include "catalog/form_product_ie.h"
#include "catalog/form_sample.h"
#include "catalog/form_sel_parts.h"
#include "catalog/form_temple.h"
#include "catalog/form_web_temp.h"
#include "catalog/main_window_hint.h"
#include "catalog/update_merge.h"
#include "catalog/web_browser.h"
#include "placement/form_matedit.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/shell_open.h"
#include "render/form_about.h"
#include "render/form_effect.h"
#include "render/form_light.h"
#include "render/form_shadow.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <memory>

namespace tav::desk {

void MergeUpdatePackagesAtStart()
{
    if (!DataModule_Manager) return;
    if (const QString message = PackageMergeMessage(MergeUpdatePackages(*DataModule_Manager)); !message.isEmpty())
        prompts().Message(message);
}

int RunDesk(DeskStart start)
{
    int code = 0;
    const bool ok = RunGuarded([&] {
        QCoreApplication::setApplicationName(kStartTitle);
        // Every path of the program lies below its folder; without a usable
        // one they would all resolve against "/".
        if (const QString fault = ProgramFolderFault(); !fault.isEmpty()) {
            prompts().Message(fault);
            code = 1;
            return;
        }
        LoadQtChineseTranslation();

        std::unique_ptr<TFormAbout> splash;
        if (start.splashMilliseconds > 0) {
            splash = std::make_unique<TFormAbout>();
            splash->setWindowFlag(Qt::FramelessWindowHint);
            splash->resize(600, 400);
            splash->show();
            splash->repaint();
            QCoreApplication::processEvents();
            QThread::msleep(static_cast<unsigned long>(start.splashMilliseconds));
        }
        QDir::setCurrent(ProgramFolder());

        auto note = [&](const QObject &form) {
            if (start.created) start.created(form.objectName());
        };
        TFormMain::Options options;
        options.advertBrowser = start.advertBrowser;
        options.mergeUpdatePackages = start.mergeUpdatePackages;
        auto window = std::make_unique<TFormMain>(options);
        note(*window);
        if (!window->LibraryBound()) {
            code = 1;
            return;
        }
        LabelHint hint(window->LabelHelp);
        TFormWebTemp webTemp;
        webTemp.MainHint = &hint;
        note(webTemp);
        TFormProductIE productIE;
        note(productIE);
        TDataModule_Manager dataModule;
        note(dataModule);
        TFormSelParts selParts(TFormSelParts::DesignProgramOptions());
        note(selParts);
        TFormHxImage hxImage;
        note(hxImage);
        TFormSample::Options sampleOptions;
        sampleOptions.framed = false;
        sampleOptions.staging = false;
        sampleOptions.deleteAsksLoginEveryTime = true;
        sampleOptions.deleteShowsFirstPage = true;
        TFormSample sample(sampleOptions);
        sample.MainHint = &hint;
        sample.OpenWebPage = ShellOpen;
        note(sample);
        TFormSuperLogin superLogin;
        note(superLogin);
        TFormTemple temple;
        note(temple);
        TFormLogin login(TFormLogin::Options{true});
        note(login);
        TFormMatedit matedit(TFormMatedit::Options{true});
        note(matedit);
        // The cards read their colours once, from the database opened above.
        TFormColor colour;
        FormColor = &colour;
        note(colour);
        TFormShadow shadow(window->scene());
        shadow.setObjectName(QStringLiteral("FormShadow"));
        shadow.RerenderRegion = [w = window.get()](const RegionPtr &region) { w->RerenderRegion(region); };
        window->FormShadow = &shadow;
        note(shadow);
        TFormLoadType loadType(window.get());
        note(loadType);
        TFormEffect effect(window.get());
        effect.setObjectName(QStringLiteral("FormEffect"));
        effect.RerenderRegion = [w = window.get()](const RegionPtr &region) { w->RerenderRegion(region); };
        window->FormEffect = &effect;
        window->ConnectEffectDialog();
        note(effect);
        TFormAbout about;
        about.setObjectName(QStringLiteral("FormAbout"));
        note(about);
        TFormLight light(window.get());
        light.setObjectName(QStringLiteral("FormLight"));
        light.RerenderRegion = [w = window.get()](const RegionPtr &region) { w->RerenderRegion(region); };
        window->FormLight = &light;
        note(light);
        FormWebTemp = &webTemp;
        FormProductIE = &productIE;
        FormSelParts = &selParts;
        FormHxImage = &hxImage;
        FormSample = &sample;
        FormSuperLogin = &superLogin;
        FormTemple = &temple;
        FormLogin = &login;
        FormMatedit = &matedit;
        FormLoadType = &loadType;
        splash.reset();

        // The design program works on the whole screen.
        if (window->CppWebBrowserAd) window->CppWebBrowserAd->ShowBlankPage();
        window->showMaximized();
        if (start.started) start.started(*window);
        code = QApplication::exec();
        window->FormEffect = nullptr;
        window->FormShadow = nullptr;
        window->FormLight = nullptr;
        FormWebTemp = nullptr;
        FormProductIE = nullptr;
        FormSelParts = nullptr;
        FormHxImage = nullptr;
        FormSample = nullptr;
        FormSuperLogin = nullptr;
        FormTemple = nullptr;
        FormLogin = nullptr;
        FormMatedit = nullptr;
        FormColor = nullptr;
        FormLoadType = nullptr;
    });
    return ok ? code : 1;
}

}  // namespace tav::desk
