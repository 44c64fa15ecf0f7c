#pragma once
// The style engine's font size for the workbench's tests on the real display: the settings file
// kv512rz.ini in the program's folder gives it to the Windows user on the open database, and on no
// database at all (the style engine is told the database's name only once the session's layers are
// linked).
#include "db/DB_Dll.h"
#include "platform/maker/AuxiliarInicio.h"
#include "platform/maker/SharedObjects.h"
#include "workbench/ServiciosSesion.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace ventanas {

// False when the file cannot be written.
inline bool EscribeLetraDelEstilo(const QString& carpetaPrograma, int puntos)
{
    QFile ajustes(QDir(carpetaPrograma).filePath(QStringLiteral("kv512rz.ini")));
    if (!ajustes.open(QIODevice::WriteOnly)) return false;
    const QString usuario = zz::gEquipo().ObtieneUsuarioWindows().toUpper();
    for (const QString& nombreBase : {db::gDB().gDBName.toUpper(), QString()})
        ajustes.write(QStringLiteral("[%1_%2FontSize]\nFontSize=%3\n").arg(usuario, nombreBase).arg(puntos).toUtf8());
    return true;
}

// The workbench about to be made takes its fonts from the style engine, reading the settings file that
// this writes in the program's folder; false when the file cannot be written.
inline bool UsaLetraDelEstilo(const QString& carpetaPrograma, int puntos)
{
    workbench::servicios().AplicaEstilo = workbench::serviciosPredeterminados().AplicaEstilo;
    zz::AuxiliarInicio().FijaCarpetaPrograma(carpetaPrograma);
    return EscribeLetraDelEstilo(carpetaPrograma, puntos);
}

}  // namespace ventanas
