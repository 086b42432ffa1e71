// Writes the demo content of a program folder: tavdemo <program folder>.
// Files and rows that are already there are kept, so a user's changes
// survive; a second run writes only what is missing.
#include "demo/demo_folder.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <cstdio>

namespace {

// Nobody sits at tavdemo: whatever the writers would show goes to the
// error output and every question is declined.
class ConsolePrompts : public tav::Prompts {
public:
    void Message(const QString &text, const QString &, tav::Icon) override { Say(text); }
    tav::Answer Ask(const QString &text, const QString &, tav::Buttons buttons, tav::Icon) override
    {
        Say(text);
        return buttons == tav::Buttons::YesNo ? tav::Answer::No : tav::Answer::Cancel;
    }
    void ShowError(const QString &text, const QString &) override { Say(text); }
    QString ChooseFile(const tav::FileDialogRequest &) override { return {}; }
    QString ChooseFolder(const QString &, const QString &) override { return {}; }
    QColor ChooseColor(const QColor &, const QString &) override { return {}; }
    int ShowModal(QDialog &) override { return 2; }

private:
    static void Say(const QString &text) { std::fprintf(stderr, "tavdemo: %s\n", text.toLocal8Bit().constData()); }
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavdemo <program folder>\n");
        return 2;
    }
    ConsolePrompts prompts;
    tav::SetPrompts(&prompts);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The imaging library lies beside this program in the build folder.
    const QStringList problems = tav::demo::WriteDemoFolder(folder, QCoreApplication::applicationDirPath());
    for (const QString &problem : problems)
        std::fprintf(stderr, "tavdemo: not written: %s\n", problem.toLocal8Bit().constData());
    tav::SetPrompts(nullptr);
    return problems.isEmpty() ? 0 : 1;
}
