#pragma once
// Shared set-up of the start-up tests: a demo company database with its statistics database on the
// same embedded "server", a program folder of its own, scripted dialogs and a clean session.
#include "db/DB_Dll.h"
#include "db/frmAcceso.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/maker/AuxiliarInicio.h"
#include "session/Dll_Display.h"
#include "session/EnlacesCapas.h"
#include "session/ModInicio.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace iniciotest {

inline const QString Estadisticas = QStringLiteral("VX_ESTADISTICAS");

class Inicio : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        sesion::EnlazaCapasInferiores();
        lookup::EnlazaConSesion();
        usaCarpetaPrograma(programa.path());
        rt::App().EXEName = QStringLiteral("imputaciones");
        base.addDatabase(Estadisticas);
    }
    void TearDown() override
    {
        EntornoPrueba::TearDown();
        sesion::LiberaDisplay();
    }

    QString linea(const QString& usuario, const QString& clave) const
    {
        return QStringLiteral(" ; @server=") + base.server() + QStringLiteral("; @dbname=EMPRESA; @usuario=") +
               usuario + QStringLiteral("; @Password=") + clave + QStringLiteral("; @Caja=2;");
    }
    static void inicia(QString parametros)
    {
        bool ultimoValor = false;
        QString cadena;
        long cursor = 3;
        sesion::VerificaConexion(ultimoValor, parametros, cadena, cursor);
    }

    // The exit code with which the start-up ended the program; nothing when it returned.
    static std::optional<int> codigoDeFin(const QString& parametros)
    {
        try {
            inicia(parametros);
        } catch (const rt::ProgramEnded& fin) {
            return fin.exitCode;
        }
        return std::nullopt;
    }

    // A connection of the test's own to one database of the server.
    std::unique_ptr<ado::Connection> conexion(const QString& baseDatos = QStringLiteral("EMPRESA")) const
    {
        auto c = std::make_unique<ado::Connection>();
        c->Open(
            QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%2;Pwd=%2;").arg(base.server(), baseDatos));
        return c;
    }
    rt::Variant valor(const QString& sql, const QString& baseDatos = QStringLiteral("EMPRESA")) const
    {
        const auto c = conexion(baseDatos);
        const ado::Recordset rs = c->Execute(sql);
        return rs.Eof() ? rt::Variant() : rt::Variant(rs[0]);
    }
    long cuenta(const QString& sql, const QString& baseDatos = QStringLiteral("EMPRESA")) const
    {
        return static_cast<long>(valor(sql, baseDatos).toLong());
    }

    // The sign-in dialog answered with this user and password (Conectar).
    void conecta(const QString& usuario, const QString& clave)
    {
        dialogos->handleModal([usuario, clave](QDialog& d) {
            auto& f = dynamic_cast<db::frmAcceso&>(d);
            f.TxtUserId->setText(usuario);
            f.TxtUserPassword->setText(clave);
            f.bcAceptar_Click();
            return 1;
        });
    }
    void cancela()
    {
        dialogos->handleModal([](QDialog& d) {
            dynamic_cast<db::frmAcceso&>(d).bcCancelar_Click();
            return 0;
        });
    }
    QStringList mensajes() const
    {
        QStringList m;
        for (const ui::ShownBox& b : dialogos->shown())
            if (b.kind == ui::ShownBox::Kind::Message) m << b.title + QStringLiteral(" | ") + b.prompt;
        return m;
    }

    testsupport::TempDatabase base{true};
    QTemporaryDir programa;
};

}  // namespace iniciotest
