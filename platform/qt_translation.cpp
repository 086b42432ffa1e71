#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

namespace tav {

namespace {

// The environment variable that outranks every other of the locale.
constexpr char kLocaleVariable[] = "LC_ALL";

// Qt 6 asks for a folder's kind under a context of its own that its Chinese
// catalogue does not hold yet; the catalogue has the same text under the
// file dialog's.
class QtChineseTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", source, disambiguation, n);
        return text;
    }
};

}  // namespace

bool LoadQtChineseTranslation()
{
    auto *app = QCoreApplication::instance();
    if (!app) return false;
    if (app->findChild<QTranslator *>(QStringLiteral("QtChineseTranslation"))) return true;
    auto *translator = new QtChineseTranslator(app);
    translator->setObjectName(QStringLiteral("QtChineseTranslation"));
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

ChineseQtLocale::ChineseQtLocale()
{
    if (qEnvironmentVariableIsSet(kLocaleVariable)) saved_ = qgetenv(kLocaleVariable);
    qputenv(kLocaleVariable, "zh_CN.UTF-8");
}

void ChineseQtLocale::End()
{
    if (ended_) return;
    ended_ = true;
    if (saved_)
        qputenv(kLocaleVariable, *saved_);
    else
        qunsetenv(kLocaleVariable);
    // The C library took the Chinese locale from the application too, or,
    // where this machine has none, kept its start; it takes the machine's
    // now, as the application would have given it.
    std::setlocale(LC_ALL, "");
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

}  // namespace tav
