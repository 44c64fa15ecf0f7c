#pragma once
// Shared set-up of the lookup tests: scripted dialogs, a clean session, the shared database object
// on a temporary embedded database, and a program folder of its own for the lookup files.
#include "db/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/maker/AuxiliarInicio.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace consultatest {

class ConBase : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
        usaTemp(programa.path());
        abre(db::gDB(), base);
    }
    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    static ado::Recordset consulta(const QString& sql) { return db::gDB().gCnn.Execute(sql); }
    static long cuenta(const QString& sql) { return static_cast<long>(consulta(sql)[0].toLong()); }
    QString rutaPrograma(const QString& nombre) const { return QDir(programa.path()).filePath(nombre); }

    testsupport::TempDatabase base;
    QTemporaryDir programa;
};

}  // namespace consultatest
