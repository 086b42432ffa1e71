#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tav {

bool LoadQtChineseTranslation()
{
    auto *app = QCoreApplication::instance();
    if (!app) return false;
    if (app->findChild<QTranslator *>(QStringLiteral("QtChineseTranslation"))) return true;
    auto *translator = new QTranslator(app);
    translator->setObjectName(QStringLiteral("QtChineseTranslation"));
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace tav
