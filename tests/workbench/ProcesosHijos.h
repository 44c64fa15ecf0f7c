#pragma once
// Program instances for the tests of saves and deletions at once: this test program started again as
// child processes running one test each, every one with its own environment. Each child opens its
// database, says so and waits for a start file, so that all begin their work at the same moment.
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace wbtest {

inline QString ArchivoLargada(const QString& carpeta) { return QDir(carpeta).filePath(QStringLiteral("largada")); }

// In the child: no dialog waits for a user, and the shared database object is opened on the database
// EMPRESA of the embedded server in `carpeta`. False when it could not be opened.
inline bool AbreBaseDeHija(const QString& carpeta)
{
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    db::DB_Dll& base = db::gDB();
    base.gServidor = QStringLiteral("sqlite:") + carpeta;
    base.gDBName = QStringLiteral("EMPRESA");
    base.gUsuario = base.gDBName;
    base.gUserPassWord = base.gDBName;
    base.OpenServerADODB(false, 3, QString(), false, false);
    return base.gOpenFlag;
}

// In the child: tells the parent it is ready, then waits for the start.
inline void EsperaLargada(const QString& carpeta)
{
    std::printf("ABIERTA\n");
    std::fflush(stdout);
    while (!QFile::exists(ArchivoLargada(carpeta))) QThread::msleep(2);
}

// Starts one child per environment running the tests of `filtro`, waits until all are ready and lets
// them go at once. Fails the test (and returns what it started) when one does not start or get ready.
inline std::vector<std::unique_ptr<QProcess>> LanzaALaVez(const QString& carpeta, const QString& filtro,
                                                          const std::vector<QProcessEnvironment>& entornos)
{
    std::vector<std::unique_ptr<QProcess>> hijos;
    for (const QProcessEnvironment& entorno : entornos) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(entorno);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filtro});
        EXPECT_TRUE(p->waitForStarted(10000));
        hijos.push_back(std::move(p));
    }
    for (auto& p : hijos) {
        QByteArray salida;
        while (!salida.contains("ABIERTA") && p->waitForReadyRead(20000)) salida += p->readAllStandardOutput();
        EXPECT_TRUE(salida.contains("ABIERTA")) << p->readAllStandardError().toStdString();
    }
    QFile largada(ArchivoLargada(carpeta));
    EXPECT_TRUE(largada.open(QIODevice::WriteOnly));
    return hijos;
}

}  // namespace wbtest
