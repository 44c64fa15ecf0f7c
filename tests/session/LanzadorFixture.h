#pragma once
// Shared set-up of the launching and hosted-module tests: the session's database, a program folder
// of the test's own (with its settings file), a PATH that holds only what the test puts there, and a
// launcher that records what would be opened or started instead of doing it.
#include "SesionFixture.h"

#include "platform/App.h"
#include "platform/maker/AuxiliarInicio.h"
#include "platform/maker/Equipo.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace sesiontest {

struct Iniciado {
    QString programa;
    QStringList argumentos;
};

class ConLanzador : public ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        appGuardada_ = rt::App();
        rt::App().Path = programa.path();
        rt::App().EXEName = QStringLiteral("imputaciones");
        zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
        path_ = qgetenv("PATH");
        qputenv("PATH", rutas.path().toUtf8());
        zz::Equipo::FijaLanzador({[this](const QUrl& url) {
                                      abiertas.push_back(url);
                                      return abreBien;
                                  },
                                  [this](const QString& p, const QStringList& a, const QString&) {
                                      iniciados.push_back({p, a});
                                      return abreBien;
                                  }});
    }
    void TearDown() override
    {
        zz::Equipo::RestableceLanzador();
        qputenv("PATH", path_);
        rt::App() = appGuardada_;
        zz::AuxiliarInicio::OlvidaCarpetaPrograma();
        ConBase::TearDown();
    }
    // An executable of that name on the test's PATH (never run: the launcher only records).
    QString ponEnPath(const QString& nombre) const
    {
        const QString ruta = rutas.filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return ruta;
    }
    void escribeIni(const QByteArray& texto) const
    {
        QFile f(programa.filePath(QStringLiteral("KV512rz.INI")));
        f.open(QIODevice::WriteOnly);
        f.write(texto);
    }

    QTemporaryDir programa;
    QTemporaryDir rutas;
    std::vector<QUrl> abiertas;
    std::vector<Iniciado> iniciados;
    bool abreBien = true;

private:
    rt::AppInfo appGuardada_;
    QByteArray path_;
};

}  // namespace sesiontest
