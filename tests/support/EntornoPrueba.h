#pragma once
// What a test of the session's objects changes and must hand back to the next one: the session
// variables, the dialog service (scripted here, and every scripted answer must have been asked for),
// the program's folder and name, the TEMP folder and the shared database object. Header only: it is
// used by the test programs that link the session, not by the run time's own tests.
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/maker/AuxiliarInicio.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace testsupport {

class EntornoPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        appGuardada_ = rt::App();
        teniaTemp_ = qEnvironmentVariableIsSet("TEMP");
        temp_ = qgetenv("TEMP");
    }
    void TearDown() override
    {
        db::releaseGDB();
        sesion::resetSession();
        rt::App() = appGuardada_;
        zz::AuxiliarInicio::OlvidaCarpetaPrograma();
        if (teniaTemp_)
            qputenv("TEMP", temp_);
        else
            qunsetenv("TEMP");
        // An answer nobody asked for means a dialog the test expected never came.
        EXPECT_TRUE(dialogos->allAnswersUsed()) << "scripted dialog answers left unused";
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    }

    // The program's folder (App.Path and the maker library's), put back by TearDown.
    static void usaCarpetaPrograma(const QString& carpeta)
    {
        rt::App().Path = carpeta;
        zz::AuxiliarInicio().FijaCarpetaPrograma(carpeta);
    }
    static void usaTemp(const QString& carpeta) { qputenv("TEMP", carpeta.toUtf8()); }

    // Opens a database object on a temporary database as the start-up does (user and password are
    // the database's name on the embedded server).
    static void abre(db::DB_Dll& objeto, const TempDatabase& donde,
                     const std::optional<QString>& baseDatos = std::nullopt)
    {
        objeto.gServidor = donde.server();
        objeto.gDBName = baseDatos.value_or(donde.database());
        objeto.gUsuario = objeto.gDBName;
        objeto.gUserPassWord = objeto.gDBName;
        objeto.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        ASSERT_TRUE(objeto.gOpenFlag);
    }

    std::shared_ptr<ui::ScriptedDialogs> dialogos;

private:
    rt::AppInfo appGuardada_;
    QByteArray temp_;
    bool teniaTemp_ = false;
};

}  // namespace testsupport
