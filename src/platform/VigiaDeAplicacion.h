#pragma once
// A watch over every event of the application (an event filter on the application object), installed
// once: the program and each test set up the application's watches, and a second call finds the
// first watch by its name and leaves it alone.
#include <QCoreApplication>
#include <QString>

namespace rt {

template <class Vigia>
void InstalaVigiaUnaVez(const char* nombre)
{
    QCoreApplication* aplicacion = QCoreApplication::instance();
    if (aplicacion == nullptr ||
        aplicacion->findChild<QObject*>(QLatin1String(nombre), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* vigia = new Vigia(aplicacion);  // owned by the application
    vigia->setObjectName(QLatin1String(nombre));
    aplicacion->installEventFilter(vigia);
}

}  // namespace rt
