#pragma once
// A host program of the family on the demo company, started as app/main.cpp starts this one: each
// layer's links set (the test gives those of the layers it links, as main() does), then the session
// opened from a command line (connection, statistics database, sign-in of DEMO, session row). The
// windows a test opens afterwards find the shared database object, the configuration and the user as
// in the program. Header only.
#include "session/Dll_Display.h"
#include "session/EnlacesCapas.h"
#include "session/ModInicio.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"

#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class SesionDemo : public EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        usaCarpetaPrograma(programa.path());
        rt::App().EXEName = QStringLiteral("imputaciones");
        base.addDatabase(QStringLiteral("VX_ESTADISTICAS"));
        sesion::EnlazaCapasInferiores();
        enlazaCapas();
        bool ultimoValor = false;
        QString parametros = QStringLiteral("@server=") + base.server() +
                             QStringLiteral("; @dbname=EMPRESA; @usuario=DEMO; @Password=demo;");
        QString cadena;
        long cursor = 3;
        sesion::VerificaConexion(ultimoValor, parametros, cadena, cursor);
        ASSERT_TRUE(db::gDB().gOpenFlag);
    }
    void TearDown() override
    {
        EntornoPrueba::TearDown();
        sesion::LiberaDisplay();
    }
    // The links of the layers above the session that the test's windows use, as main() sets them.
    virtual void enlazaCapas() {}

    // The first column of the first row of a statement on the shared connection (empty: no row).
    static QString uno(const QString& sql)
    {
        ado::Recordset rs = db::gDB().gCnn.Execute(sql);
        return rs.Eof() ? QString() : rs[0].toString();
    }
    // The first column of every row of a statement on the shared connection.
    static QStringList columna(const QString& sql)
    {
        QStringList r;
        for (ado::Recordset rs = db::gDB().gCnn.Execute(sql); !rs.Eof(); rs.MoveNext()) r << rs[0].toString();
        return r;
    }

    TempDatabase base{true};
    QTemporaryDir programa;
};

}  // namespace testsupport
