#pragma once
// Shared set-up of the database object's tests: scripted dialogs, a clean session and a shared
// instance opened on a temporary embedded database.
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace dbtest {

class ConDialogos : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        sesion::EnlazaCapasInferiores();
        // The reconnection window's pauses are counted, not slept.
        db::FijaEsperaReconexion([this](int ms) { esperas.push_back(ms); });
    }
    void TearDown() override
    {
        db::FijaEsperaReconexion({});
        EntornoPrueba::TearDown();
    }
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
        EntornoPrueba::abre(objeto, base);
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
