#pragma once
// Set-up of the connection dialog's tests: scripted dialogs, a clean session, and a private program
// folder (for BASES.TXT and KV512rz.INI) and temporary folder (for the error reporter's log).
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"
#include "platform/maker/SharedObjects.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace dbtest {

class ConCarpetaPrograma : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        sesion::EnlazaCapasInferiores();
        usaCarpetaPrograma(programa.path());
        usaTemp(temporal.path());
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
};

}  // namespace dbtest
