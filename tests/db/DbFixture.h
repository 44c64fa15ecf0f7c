#pragma once
// Shared set-up of the database object's tests: scripted dialogs, a clean session and a shared
// instance opened on a temporary embedded database.
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace dbtest {

class ConDialogos : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        sesion::EnlazaCapasInferiores();
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
    }
    void TearDown() override
    {
        db::releaseGDB();
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    }
    std::shared_ptr<ui::ScriptedDialogs> dialogos;
};

class ConBase : public ConDialogos {
protected:
    void SetUp() override
    {
        ConDialogos::SetUp();
        abre(db::gDB());
    }
    // Opens an object on the temporary database as the start-up does.
    void abre(db::DB_Dll& objeto)
    {
        objeto.gServidor = base.server();
        objeto.gDBName = base.database();
        objeto.gUsuario = base.database();
        objeto.gUserPassWord = base.database();
        objeto.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        ASSERT_TRUE(objeto.gOpenFlag);
        ASSERT_EQ(objeto.gCnn.State(), ado::adStateOpen);
    }
    long cuenta(const QString& sql)
    {
        const ado::Recordset rs = db::gDB().gCnn.Execute(sql);
        return static_cast<long>(rs[0].toLong());
    }
    testsupport::TempDatabase base;
};

}  // namespace dbtest
