#include "ui/screen/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace kavlen {
namespace {

QTranslator* gCzech = nullptr;

}  // namespace

bool ApplyQtLanguage(bool czech) {
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    if (!czech) {
        if (gCzech) {
            QCoreApplication::removeTranslator(gCzech);
            delete gCzech;
            gCzech = nullptr;
        }
        return true;
    }
    if (gCzech) return true;
    // Without an application object (a run without windows) there is
    // nothing to translate: nothing is loaded until a call made with one.
    if (!QCoreApplication::instance()) return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Czech, QLocale::Czechia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    gCzech = translator.release();
    QCoreApplication::installTranslator(gCzech);
    return true;
}

}  // namespace kavlen
