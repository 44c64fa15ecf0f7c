#pragma once
// The two roads the program takes to a database, as a test parameter: the embedded provider, and
// ODBC through FreeTDS to the SQL Server peer in front of the same database file. A fixture over
// `Base` (a plain test or the common test environment) holds the temporary database and, on the
// FreeTDS road, the peer; a test on that road is skipped where FreeTDS is not installed.
#include "PeerTds.h"

#include "platform/data/AdoTypes.h"
#include "platform/data/Connection.h"
#include "support/TempDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tdstest {

enum class Camino { Embebido, FreeTds };

inline std::string nombreCamino(const ::testing::TestParamInfo<Camino>& info)
{
    return info.param == Camino::Embebido ? "Embebido" : "FreeTds";
}

inline auto ambosCaminos() { return ::testing::Values(Camino::Embebido, Camino::FreeTds); }

inline bool freeTdsPresente()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")) &&
           QFileInfo::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so"));
}

// The peer's sign-in.
inline QString usuarioPeer() { return QStringLiteral("usr"); }
inline QString clavePeer() { return QStringLiteral("clave"); }

// A peer in front of `base`, taking the peer's sign-in.
inline std::unique_ptr<PeerTds> peerSobre(const testsupport::TempDatabase& base)
{
    return std::make_unique<PeerTds>(base.server(), base.database(), usuarioPeer(), clavePeer());
}

// A script of the server's (the balance views' one) run as its administrator runs it over the
// connection string: batch by batch, each ended by its GO line.
inline void InstalaGuion(const QString& cadena, const QString& ruta)
{
    QFile guion(ruta);
    ASSERT_TRUE(guion.open(QIODevice::ReadOnly)) << ruta.toStdString();
    ado::Connection administrador;
    administrador.Open(cadena);
    const QStringList lotes = QString::fromUtf8(guion.readAll())
                                  .split(QRegularExpression(QStringLiteral(R"(\n\s*GO\s*(?:\n|$))"),
                                                            QRegularExpression::CaseInsensitiveOption));
    for (const QString& lote : lotes)
        if (!lote.trimmed().isEmpty()) administrador.Execute(lote);
}

template <class Base = ::testing::Test>
class SobreDosCaminos : public Base, public ::testing::WithParamInterface<Camino> {
protected:
    // A derived SetUp runs this first and returns when the test was skipped.
    void SetUp() override
    {
        Base::SetUp();
        if (!servidor()) return;
        if (!freeTdsPresente()) GTEST_SKIP() << "FreeTDS is not installed";
        peer = peerSobre(base);
    }
    bool servidor() const { return this->GetParam() == Camino::FreeTds; }
    static bool detenido() { return ::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure(); }
    // The connection string of this road.
    QString cadenaConexion() const
    {
        return peer ? peer->cadenaConexion(usuarioPeer(), clavePeer()) : base.connectionString();
    }
    // Opens a database object on this road as the start-up does (a `Base` with `abre`).
    template <class Objeto>
    void abreObjeto(Objeto& objeto)
    {
        if (peer)
            objeto.OpenServerADODB(false, ado::adUseClient, cadenaConexion(), false, false);
        else
            Base::abre(objeto, base);
    }

    testsupport::TempDatabase base;
    std::unique_ptr<PeerTds> peer;
};

}  // namespace tdstest
