// The maker's side of the update walk and the catalogue's state afterwards,
// through the catalogue's own code:
//   walk_package build <folder> <name> <version> <archive.zip>
//     adds the template <name> to the library of the program folder (the
//     folder's start document and room photo) and packs it alone into the
//     archive as the update-package builder does; prints "built <SampleID>".
//   walk_package state <folder>
//     "update <UPDATE value>" from the typed store, then one line per
//     library template, tab separated: "template id name document exists".
#include "catalog/data_module.h"
#include "catalog/query.h"
#include "catalog/template_library.h"
#include "catalog/update_package.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "scene/registry_helpers.h"
#include "update/update_list.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

int Build(const QString &folder, const QString &name, const QString &version, const QString &archive)
{
    tav::SetProgramFolder(folder);
    tav::TDataModule_Manager module;
    const QImage photo = tav::LoadPicture(tav::ProgramPath(QStringLiteral("\\start\\room.jpg")));
    const QString start = tav::ProgramPath(QStringLiteral("\\start\\start.tav"));
    const QString id = tav::SaveSceneAsTemplate(module, tav::NewTemplate{name, 1, 1}, photo,
                                                tav::ThumbnailShape::KeepProportions,
                                                [&](const QString &path) { return QFile::copy(start, path); });
    if (id.isEmpty()) {
        std::fprintf(stderr, "the template could not be added\n");
        return 1;
    }
    const tav::PackageBuild build = tav::BuildUpdatePackage(module, {id}, version, archive);
    if (build.outcome != tav::PackageBuild::Outcome::Built || build.count != 1) {
        std::fprintf(stderr, "the package was not built (%d, %d templates): %s\n", int(build.outcome), build.count,
                     qPrintable(build.error));
        return 1;
    }
    std::printf("built %s\n", qPrintable(id));
    return 0;
}

int State(const QString &folder)
{
    tav::SetProgramFolder(folder);
    QTextStream out(stdout);
    out << "update\t" << tav::ReadRegValue(tav::kHKeyLocalMachine, tav::kUpdateRegistryKey, tav::kUpdateValueName)
        << '\n';
    tav::TDataModule_Manager module;
    tav::TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select SampleID, SampleName from TableSample where SampleType=? order by SampleID"),
             {tav::kDecorationTemplate});
    q.Open();
    QStringList ids, names;
    for (; !q.Eof(); q.Next()) {
        ids << q.FieldByName(QStringLiteral("SampleID")).AsString();
        names << q.FieldByName(QStringLiteral("SampleName")).AsString();
    }
    q.Close();
    for (int i = 0; i < ids.size(); ++i) {
        const QString document = tav::TemplateDocumentOf(module, ids[i]);
        out << "template\t" << ids[i] << '\t' << names[i] << '\t' << document << '\t'
            << (QFileInfo(document).isFile() ? 1 : 0) << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tav::ConsolePrompts printed(QStringLiteral("walk_package"));
    tav::SetPrompts(&printed);
    const QStringList args = app.arguments();
    int code = 2;
    const bool ok = tav::RunGuarded([&] {
        if (args.size() == 6 && args[1] == QLatin1String("build"))
            code = Build(args[2], args[3], args[4], args[5]);
        else if (args.size() == 3 && args[1] == QLatin1String("state"))
            code = State(args[2]);
        else
            std::fprintf(stderr, "usage: walk_package build <folder> <name> <version> <archive> | state <folder>\n");
    });
    tav::SetPrompts(nullptr);
    return ok ? code : 1;
}
