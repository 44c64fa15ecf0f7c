#pragma once
// The toolbar's icons, drawn by the program itself.
#include <QIcon>
#include <QString>

namespace workbench {

// The icon of the toolbar button with that key ("Consultar", "Guardar", "Refresh", "Salir",
// "AutoAplicacion", "CargaManual"); a plain square for any other key.
QIcon IconoBarra(const QString& clave);

}  // namespace workbench
