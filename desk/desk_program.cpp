/*
 * Starts the desk program. RunDesk runs everything inside RunGuarded: it begins the program, shows
 * a splash screen, makes the program folder the current directory and creates the main window,
 * then creates the forms in a fixed order through ProgramForms. The forms that read the product
 * database are created inside OpenProductDatabaseAtStart's callback. Once the forms exist, the
 * splash goes away, the window is shown maximized and the event loop runs. The exit code is 1 when
 * the start fails or the guarded run reports failure, and otherwise it is the event loop's code.
 */
#include "desk/desk_program.h"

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
#include "placement/form_matedit.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/shell_open.h"
#include "render/form_about.h"
#include "render/form_effect.h"
#include "render/form_light.h"
#include "render/form_shadow.h"
#include "view/program_start.h"

#include <QApplication>
#include <QDir>
#include <memory>

namespace tav::desk {

void MergeUpdatePackagesAtStart()
{
    // With no data module there is nothing to merge into, so the call does nothing.
    if (!DataModule_Manager) return;
    // The person is told only when the merge produced a non-empty message.
    if (const QString message = PackageMergeMessage(MergeUpdatePackages(*DataModule_Manager)); !message.isEmpty())
        prompts().Message(message);
}

int RunDesk(DeskStart start)
{
    int code = 0;
    // code is set by reference inside the guarded block. A failed guard returns 1 whatever code
    // holds.
    const bool ok = RunGuarded([&] {
        if (!BeginProgram(kStartTitle)) {
            code = 1;
            return;
        }
        // The splash is kept until every form has been made, then reset further down.
        std::unique_ptr<QWidget> splash = ShowSplash(start.splashMilliseconds, TFormMain::ApplicationTitle(), QSize(600, 400));
        // Relative paths opened from here on resolve against the program folder.
        QDir::setCurrent(ProgramFolder());

        ProgramForms forms(start.created);
        TFormMain::Options options;
        options.advertBrowser = start.advertBrowser;
        options.mergeUpdatePackages = start.mergeUpdatePackages;
        TFormMain &window = forms.Make<TFormMain>(nullptr, options);
        // An unbound library ends the start with code 1 before the window is ever shown.
        if (!window.LibraryBound()) {
            code = 1;
            return;
        }
        // The shadow, effect and light dialogs share this one callback, which re-renders a region
        // through the main window.
        const auto rerender = [w = &window](const RegionPtr &region) { w->RerenderRegion(region); };
        // The hint is a local that lives until exec returns. The web template form and the sample
        // form keep pointers to it.
        LabelHint hint(window.LabelHelp);
        forms.Make(&FormWebTemp).MainHint = &hint;
        forms.Make(&FormProductIE);
        // The data module and the forms that read or amend the database as
        // they are made.
        OpenProductDatabaseAtStart([&] {
            forms.Make<TDataModule_Manager>(nullptr);
            forms.Make(&FormSelParts, TFormSelParts::DesignProgramOptions());
            forms.Make(&FormHxImage);
            TFormSample::Options sampleOptions;
            sampleOptions.framed = false;
            sampleOptions.staging = false;
            sampleOptions.deleteAsksLoginEveryTime = true;
            sampleOptions.deleteShowsFirstPage = true;
            TFormSample &sample = forms.Make(&FormSample, sampleOptions);
            sample.MainHint = &hint;
            sample.OpenWebPage = ShellOpen;
            forms.Make(&FormSuperLogin);
            forms.Make(&FormTemple);
            forms.Make(&FormLogin, TFormLogin::Options{true});
            forms.Make(&FormMatedit, TFormMatedit::Options{true});
            // The cards read their colours once, from the database opened above.
            forms.Make(&FormColor);
        });
        forms.Make(&window.FormShadow, window.scene()).RerenderRegion = rerender;
        forms.Make(&FormLoadType, &window);
        forms.Make(&window.FormEffect, &window).RerenderRegion = rerender;
        // This is called only after FormEffect has been made on the line above.
        window.ConnectEffectDialog();
        forms.Make<TFormAbout>(nullptr, TFormMain::ApplicationTitle());
        forms.Make(&window.FormLight, &window).RerenderRegion = rerender;
        splash.reset();

        // The design program works on the whole screen. The advert page, and
        // with it the web engine, comes after the first paint.
        window.showMaximized();
        // The callback captures start and window by reference. Both outlive the event loop it runs
        // in.
        if (start.started) window.RunAfterFirstPaint([&start, &window] { start.started(window); });
        code = QApplication::exec();
    });
    return ok ? code : 1;
}

}  // namespace tav::desk
