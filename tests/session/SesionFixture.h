#pragma once
// Shared set-up of the configuration, error and script tests: scripted dialogs, a clean session, the
// shared database object opened on a temporary embedded database, and a private temporary folder
// for the error log.
#include "db/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/data/Connection.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace sesiontest {

class ConBase : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        sesion::EnlazaCapasInferiores();
        lookup::EnlazaConSesion();
        usaTemp(carpetaLog.path());
        abre(db::gDB(), base);
    }
    // Runs a statement on the shared connection, bypassing the code under test.
    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    static ado::Recordset consulta(const QString& sql) { return db::gDB().gCnn.Execute(sql); }
    static long cuenta(const QString& sql) { return static_cast<long>(consulta(sql)[0].toLong()); }
    // Reads through a connection of its own, so only committed rows are seen.
    long cuentaDesdeOtraConexion(const QString& sql) const
    {
        ado::Connection otra;
        otra.Open(base.connectionString());
        const long n = static_cast<long>(otra.Execute(sql)[0].toLong());
        otra.Close();
        return n;
    }

    testsupport::TempDatabase base;
    QTemporaryDir carpetaLog;
};

}  // namespace sesiontest
