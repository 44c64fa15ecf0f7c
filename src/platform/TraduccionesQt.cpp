#include "TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace rt {

QTranslator* InstalaTraduccionesQt()
{
    QCoreApplication* aplicacion = QCoreApplication::instance();
    if (aplicacion == nullptr) return nullptr;
    auto* traductor = new QTranslator(aplicacion);
    if (!traductor->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traductor)) {
        delete traductor;
        return nullptr;
    }
    return traductor;
}

}  // namespace rt
