#pragma once
// The whole demo program folder: the product databases with the demo
// catalogue (materials and 2D models with their pictures), the style and
// room-type lists of the template dialogs, a catalogue user, the dressed
// start document and a few templates in the template library. Everything is
// drawn or written by the project; a run writes only what is missing, so a
// user's changes survive.
#include <QString>
#include <QStringList>
#include <vector>

namespace tav::demo {

// The catalogue user of the demo folder: a catalogue editor (power "0").
// The superuser's first login is "superuser" with the empty password.
inline const QString kDemoUserName = QStringLiteral("demo");
inline const QString kDemoUserPassword = QStringLiteral("demo1234");
inline const QString kDemoUserPower = QStringLiteral("0");

struct DemoTemplate {
    QString name;
    QString roomType;
    QString style;
};
// The templates of the library, oldest first.
std::vector<DemoTemplate> DemoTemplates();
QStringList DemoStyles();
QStringList DemoRoomTypes();
// The master type that holds the demo models.
inline const QString kDemoModelMasterType = QStringLiteral("家具灯饰");

// Writes what is missing below the program folder; the imaging library is
// bound from libraryFolder when a room must be laid. Sets the program folder
// to `folder`. The problems met, empty when everything is in place.
QStringList WriteDemoFolder(const QString &folder, const QString &libraryFolder);

}  // namespace tav::demo
