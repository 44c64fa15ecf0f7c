#pragma once
// Shared set-up of the configuration, error and script tests: scripted dialogs, a clean session, the
// shared database object opened on a temporary embedded database, and a private temporary folder
// for the error log.
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/data/Connection.h"
#include "lookup/Lib_ClsCons3.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace sesiontest {

class ConBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        sesion::EnlazaCapasInferiores();
        lookup::EnlazaConSesion();
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        temp_ = qgetenv("TEMP");
        teniaTemp_ = qEnvironmentVariableIsSet("TEMP");
        qputenv("TEMP", carpetaLog.path().toUtf8());
        exeName_ = rt::App().EXEName;
        abre(db::gDB(), base);
    }
    void TearDown() override
    {
        db::releaseGDB();
        sesion::resetSession();
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
        rt::App().EXEName = exeName_;
        if (teniaTemp_)
            qputenv("TEMP", temp_);
        else
            qunsetenv("TEMP");
    }
    static void abre(db::DB_Dll& objeto, const testsupport::TempDatabase& donde,
                     const std::optional<QString>& baseDatos = std::nullopt)
    {
        objeto.gServidor = donde.server();
        objeto.gDBName = baseDatos.value_or(donde.database());
        objeto.gUsuario = objeto.gDBName;
        objeto.gUserPassWord = objeto.gDBName;
        objeto.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        ASSERT_TRUE(objeto.gOpenFlag);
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
    std::shared_ptr<ui::ScriptedDialogs> dialogos;

private:
    QByteArray temp_;
    bool teniaTemp_ = false;
    QString exeName_;
};

}  // namespace sesiontest
