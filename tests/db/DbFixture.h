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
#include <vector>

namespace dbtest {

class ConDialogos : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        sesion::EnlazaCapasInferiores();
        // The reconnection window's pauses are counted, not slept.
        db::FijaEsperaReconexion([this](int ms) { esperas.push_back(ms); });
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
    }
    void TearDown() override
    {
        db::releaseGDB();
        db::FijaEsperaReconexion({});
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    }
    std::shared_ptr<ui::ScriptedDialogs> dialogos;
    std::vector<int> esperas;  // the reconnection window's pauses, in milliseconds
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
