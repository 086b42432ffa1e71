/*
 * Starts the program inside one guarded run. It opens the program, shows a splash, and turns a
 * relative start document into an absolute path before the program folder becomes the current one.
 * It then makes the main window and the other forms through one ProgramForms, which reports each
 * form's name through start.created; the forms that use the database are made inside
 * OpenProductDatabaseAtStart's callback, after those that need none. With the splash gone, the
 * window is shown, the started callback is queued for after its first paint, and the Qt message
 * loop's result becomes the exit code.
 */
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
#include "view/program_start.h"

#include <QApplication>
#include <QDir>
#include <memory>

namespace tav {

// The object names in the order RunForge makes the forms: the window, the forms that need no
// database, the data module, then the database forms.
const QStringList kForgeFormOrder = {
    QStringLiteral("FormMain"),           QStringLiteral("FormProductIE"), QStringLiteral("FormMatedit"),
    QStringLiteral("FormMaptool"),        QStringLiteral("FormHxImage"),   QStringLiteral("FormWebTemp"),
    QStringLiteral("FormLoadType"),       QStringLiteral("DataModule_Manager"),
    QStringLiteral("FormSelParts"),       QStringLiteral("FormLogin"),     QStringLiteral("FormSuperLogin"),
    QStringLiteral("FormSample"),         QStringLiteral("FormTemple"),    QStringLiteral("FormSelType"),
    QStringLiteral("FormUpate")};

int RunForge(ForgeStart start)
{
    // Written from inside the guarded lambda: 1 on either early return, otherwise whatever the
    // message loop returns.
    int code = 0;
    const bool ok = RunGuarded([&] {
        if (!BeginProgram(kForgeStartTitle)) {
            code = 1;
            return;
        }
        // The splash lives until every form is made and is closed by the reset below, before the
        // window is shown.
        std::unique_ptr<QWidget> splash = ShowSplash(start.splashMilliseconds, TFormMain::ApplicationTitle());
        // A document named relative to where the program was started must
        // keep meaning that file once the program folder is the current one.
        if (!start.arguments.isEmpty()) {
            // Started in D:/work with room.tav, the arguments become the single entry
            // D:/work/room.tav; any further arguments are dropped by this replacement.
            const QString document = StartDocumentPath(start.arguments);
            if (QDir::isRelativePath(document)) start.arguments = QStringList{QDir::current().absoluteFilePath(document)};
        }
        QDir::setCurrent(ProgramFolder());

        ProgramForms forms(start.created);
        TFormMain::Options options;
        options.arguments = start.arguments;
        options.advertBrowser = start.advertBrowser;
        // The neighbours move into the window, whose constructor puts ForgeEditingLinks in place
        // of a null one.
        TFormMain &window = forms.Make<TFormMain>(nullptr, options, std::move(start.neighbours));
        // The imaging library is bound while the window is made; without it no other form is made
        // and the exit code is 1.
        if (!window.LibraryBound()) {
            code = 1;
            return;
        }
        forms.Make(&FormProductIE);
        forms.Make(&FormMatedit);
        forms.Make(&FormMaptool, &window);
        forms.Make(&FormHxImage);
        LabelHint hint(window.LabelHelp);
        // One LabelHint on LabelHelp is given to both FormWebTemp and FormSample; it lives on this
        // frame until the guarded run ends.
        forms.Make(&FormWebTemp).MainHint = &hint;
        forms.Make(&FormLoadType, &window);
        // The data module and the forms that read or amend the database as
        // they are made.
        OpenProductDatabaseAtStart([&] {
            forms.Make<TDataModule_Manager>(nullptr);
            forms.Make(&FormSelParts);
            forms.Make(&FormLogin);
            forms.Make(&FormSuperLogin);
            TFormSample &sample = forms.Make(&FormSample);
            sample.MainHint = &hint;
            sample.OpenWebPage = ShellOpen;
            forms.Make(&FormTemple);
            forms.Make(&FormSelType);
            forms.Make(&FormUpate);
        });
        splash.reset();

        window.OpenWithinScreen(QSize(1366, 768));
        window.show();
        // start is captured by reference, which holds because RunForge's frame outlives
        // QApplication::exec.
        if (start.started) window.RunAfterFirstPaint([&start, &window] { start.started(window); });
        code = QApplication::exec();
    });
    // When the guarded run does not finish, the exit code is 1 whatever code held.
    return ok ? code : 1;
}

}  // namespace tav
