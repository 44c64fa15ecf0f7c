#pragma once
// Set-up of the connection dialog's tests: scripted dialogs, a clean session, and a private program
// folder (for BASES.TXT and KV512rz.INI) and temporary folder (for the error reporter's log).
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"
#include "platform/maker/SharedObjects.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace dbtest {

class ConCarpetaPrograma : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        sesion::EnlazaCapasInferiores();
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        rutaPrograma_ = rt::App().Path;
        rt::App().Path = programa.path();
        zz::gAuxInicio().FijaCarpetaPrograma(programa.path());
        teniaTemp_ = qEnvironmentVariableIsSet("TEMP");
        temp_ = qgetenv("TEMP");
        qputenv("TEMP", temporal.path().toUtf8());
    }
    void TearDown() override
    {
        rt::App().Path = rutaPrograma_;
        zz::AuxiliarInicio::OlvidaCarpetaPrograma();
        if (teniaTemp_)
            qputenv("TEMP", temp_);
        else
            qunsetenv("TEMP");
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
        sesion::resetSession();
    }

    QString rutaBases() const { return programa.filePath(QStringLiteral("BASES.TXT")); }
    void escribeBases(const QByteArray& bytes) const
    {
        QFile archivo(rutaBases());
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(bytes);
    }
    QByteArray leeBases() const
    {
        QFile archivo(rutaBases());
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }
    // A line as the registration writes it, with the password in its stored form.
    static QByteArray linea(const QString& clave, const QString& base, const QString& servidor,
                            const QString& clave_ = QStringLiteral("secreta"))
    {
        return rt::toWindows1252(clave + u',' + base + u',' + base + u',' + zz::gUtil().Encripta(clave_) + u',' +
                                 servidor + QStringLiteral("\r\n"));
    }

    QTemporaryDir programa;
    QTemporaryDir temporal;
    std::shared_ptr<ui::ScriptedDialogs> dialogos;

private:
    QString rutaPrograma_;
    QByteArray temp_;
    bool teniaTemp_ = false;
};

}  // namespace dbtest
