#pragma once
// Update packages of the template library. A package is a ZIP archive with
// one entry, "updatedb/update" + version + ".cdb": a package database,
// made from "\db\backup.cdb", that holds the chosen templates (their rows
// with the document in SampleData and the thumbnail in SamplePic) and every
// local style and room type. Unpacked into the program folder, the entry
// lands in "\updatedb", where tavdesk merges package databases at start.
#include <QString>
#include <QStringList>

namespace tav {

class TDataModule_Manager;
enum class WriteFault;  // platform/file_writing.h

inline const QString kPackageTemplateDatabase = QStringLiteral("\\db\\backup.cdb");
inline const QString kPackageWorkFolder = QStringLiteral("\\temp\\updatedb");
inline const QString kPackageVersionSetting = QStringLiteral("PUPDATE");

// The version a new package proposes: the stored last version + 1; 1 when
// there is none or it is not a whole number.
QString ProposedPackageVersion(const QString &storedVersion);
// The same from the setting PUPDATE of the program's key.
QString ProposedPackageVersion();

// A version text as it may be typed: digits and "-" only.
bool IsPackageVersionCharacter(QChar c);
// The archive entry of a version: "updatedb/update" + version + ".cdb".
QString PackageEntryName(const QString &version);

struct PackageBuild {
    enum class Outcome {
        Built,
        TemplateDatabaseMissing,  // "\db\backup.cdb" is not there
        EmptyVersion,             // no version text
        BadVersion,               // a version text with other characters than digits and "-"
        FillFailed,               // the package database could not be made or filled; `error` says why
        ArchiveFailed,            // the archive could not be written; `error` says why
    };
    Outcome outcome = Outcome::Built;
    int count = 0;  // templates packed
    // Why it failed: the step with its files and the database's or the
    // archive's own words, for the error output ...
    QString error;
    // ... and in the program's words, for the person ("磁盘空间不足。").
    QString told;
};

// Builds the package of the templates (SampleIDs, in this order) into the
// archive file, replacing it only once the archive is complete. A template
// whose document or thumbnail file is missing is left out. The work folder
// (with the package database) is emptied after the archive is written or
// any step has failed.
PackageBuild BuildUpdatePackage(TDataModule_Manager &module, const QStringList &sampleIds, const QString &version,
                                const QString &archivePath);

// Writes a ZIP archive holding the file as its one entry, under a temporary
// name that replaces the archive once complete. False with the reason when
// it cannot, and `fault` (when given) saying why.
bool WriteSingleEntryZip(const QString &archivePath, const QString &entryName, const QString &sourceFile,
                         QString &error, WriteFault *fault = nullptr);

}  // namespace tav
