// The save of the supplier side over the SQL Server road (ODBC through FreeTDS to the TDS peer): each
// allocation in a transaction of the connection, the account's application lock taken before the
// balance is read, and an allocation refused, rolled back and reported when another session holds
// that lock. An entry posted under a type of the other side is read where it is listed. Two sessions
// spending one right voucher, on both sides and in both orders, never apply more than its amount.
#include "PeerTds.h"

#include "db/DB_Dll.h"
#include "platform/RuntimeError.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "session/EnlacesCapas.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"
#include "workbench/RepartoAplicaciones.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using workbench::ItemAplicacion;
using workbench::ModoGrabacion;

class GrabacionTds : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        sesion::EnlazaCapasInferiores();
        usaTemp(carpetaLog.path());
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")) ||
            !QFileInfo::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so")))
            GTEST_SKIP() << "FreeTDS is not installed";
        peer = std::make_unique<tdstest::PeerTds>(base.server(), base.database(), QStringLiteral("usr"),
                                                  QStringLiteral("clave"));
        db::gDB().OpenServerADODB(false, ado::adUseClient, cadena(), false, false);
        ASSERT_TRUE(db::gDB().gOpenFlag);
        for (const auto& [tc, numero, importe] :
             {std::tuple{"OP", "00000005", 100}, std::tuple{"OP", "00000006", 100}, std::tuple{"FCC", "00000007", 150}})
            embebida().Execute(
                QStringLiteral("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) "
                               "VALUES ('%1', '0902', '%2', 'A', 'PRO9001', '2024-03-01', %3)")
                    .arg(QLatin1String(tc), QLatin1String(numero), QString::number(importe)));
    }
    QString cadena() const { return peer->cadenaConexion(QStringLiteral("usr"), QStringLiteral("clave")); }
    // The database file as another workstation reads it: committed rows only.
    ado::Connection& embebida()
    {
        if (otra.State() != ado::adStateOpen) otra.Open(base.connectionString());
        return otra;
    }
    long cuenta(const QString& sql) { return static_cast<long>(embebida().Execute(sql)[0].toLong()); }

    static ItemAplicacion item(const char* tc, const char* id, int importe)
    {
        ItemAplicacion i;
        i.Cuenta = QStringLiteral("PRO9001");
        i.TC = QString::fromLatin1(tc);
        i.Comprobante = QString::fromLatin1(id);
        i.Importe = rt::Currency::fromInt(importe);
        i.Marcado = true;
        return i;
    }
    // One supplier save of the invoice of 150 over both payments, every statement sent kept; the
    // first statement holding `falla` fails without reaching the server.
    workbench::ResultadoReparto graba(const QString& falla = QString())
    {
        std::vector<ItemAplicacion> izq = {item("OP", "090200000005A", 100), item("OP", "090200000006A", 100)};
        bool fallada = falla.isEmpty();
        db::gDB().gCnn.setFaultHook([this, &falla, &fallada](const QString& texto) -> std::optional<ado::Error> {
            enviadas << texto;
            if (fallada || !texto.contains(falla)) return std::nullopt;
            fallada = true;
            return ado::Error{rt::err::CommandError, QStringLiteral("falla inyectada"), QStringLiteral("ODBC"),
                              QStringLiteral("HY000"), 1};
        });
        workbench::AvisosReparto avisos;
        avisos.falla = [this](const QString& texto, int, const QString&) { fallas << texto; };
        const auto r = workbench::Reparte(db::gDB(), ModoGrabacion::Compras, izq, {item("FCC", "090200000007A", 150)},
                                          QStringLiteral("2403059"), avisos);
        db::gDB().gCnn.setFaultHook({});
        return r;
    }

    testsupport::TempDatabase base{true};
    QTemporaryDir carpetaLog;
    std::unique_ptr<tdstest::PeerTds> peer;
    ado::Connection otra;
    QStringList enviadas;
    QStringList fallas;
};

const QString kBloqueo = QStringLiteral(
    "DECLARE @Bloqueo int\r\nEXEC @Bloqueo = sp_getapplock @Resource = 'MV_APLICACION PRO9001', @LockMode = "
    "'Exclusive', @LockOwner = 'Transaction'\r\nIF @Bloqueo < 0 RAISERROR('La cuenta está tomada por otra grabación; "
    "no se grabó esta aplicación.', 16, 1)");

// Each allocation takes the account's lock first, then reads the balance, writes its row and audit row
// and commits: both rows stay, and the lock went with each transaction (the second one got it again).
TEST_F(GrabacionTds, CadaAsignacionTomaElBloqueoDeLaCuentaYConfirma)
{
    const auto r = graba();
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
    EXPECT_EQ(r.aplicaciones, 2);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = 'PRO9001'")), 2);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE CUENTA = 'PRO9001'")), 150);
    EXPECT_EQ(cuenta(QStringLiteral(
                  "SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA = 'PRO9001' AND TIPO_ACCION = 'A'")),
              2);
    EXPECT_EQ(enviadas.count(kBloqueo), 2) << enviadas.join(u'\n').toStdString();
    // The lock comes before the balance read of its allocation.
    const qsizetype bloqueo = enviadas.indexOf(kBloqueo);
    ASSERT_GE(bloqueo, 0);
    ASSERT_LT(bloqueo + 1, enviadas.size());
    EXPECT_TRUE(enviadas[bloqueo + 1].contains(QStringLiteral("V_TA_CPTE")) ||
                enviadas[bloqueo + 1].startsWith(QStringLiteral("Select * from CO_Cptes")))
        << enviadas[bloqueo + 1].toStdString();
}

// The audit row of the first allocation fails after its application row reached the server: the
// connection's rollback takes that row back there; the second allocation is saved whole.
TEST_F(GrabacionTds, UnaFallaTrasLaFilaLaDeshaceEnElServidor)
{
    const auto r = graba(QStringLiteral("INSERT INTO MV_APLICACION_CTROL"));
    ASSERT_EQ(fallas.size(), 1);
    EXPECT_EQ(r.aplicaciones, 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = 'PRO9001'")), 1);
    EXPECT_EQ(
        cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = 'PRO9001' AND NUMERO = '00000006'")),
        1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA = 'PRO9001'")), 1);
}

// Another instance in the middle of a save of the same account holds its lock: the allocation is
// refused before anything is read or written, reported, and nothing of it stays. Once the lock is
// released the same save goes through; another account's lock never stands in the way.
TEST_F(GrabacionTds, LaCuentaTomadaPorOtraGrabacionNoSeGrabaYSeAvisa)
{
    ado::Connection otraInstancia;
    otraInstancia.Open(cadena());
    otraInstancia.Execute(
        QStringLiteral("EXEC sp_getapplock @Resource = 'MV_APLICACION PRO9002', @LockMode = 'Exclusive', "
                       "@LockOwner = 'Session'"));
    otraInstancia.Execute(
        QStringLiteral("EXEC sp_getapplock @Resource = 'MV_APLICACION PRO9001', @LockMode = 'Exclusive', "
                       "@LockOwner = 'Session'"));
    const auto r = graba();
    EXPECT_EQ(r.aplicaciones, 0);
    EXPECT_EQ(r.fallidas, 2);
    ASSERT_EQ(fallas.size(), 2);
    EXPECT_TRUE(fallas[0].contains(QStringLiteral("La cuenta está tomada por otra grabación")))
        << fallas[0].toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = 'PRO9001'")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA = 'PRO9001'")), 0);
    EXPECT_FALSE(enviadas.join(u'\n').contains(QStringLiteral("INSERT INTO"))) << enviadas.join(u'\n').toStdString();

    otraInstancia.Execute(
        QStringLiteral("EXEC sp_releaseapplock @Resource = 'MV_APLICACION PRO9001', @LockOwner = 'Session'"));
    fallas.clear();
    const auto otraVez = graba();
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
    EXPECT_EQ(otraVez.aplicaciones, 2);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE CUENTA = 'PRO9001'")), 150);
}

// A supplier's entry posted under the purchase invoice's type with a net debit stands among the
// pending credits, not among the unpaid vouchers its type names: the save over this road reads it
// where it stands (the statement of the other view passes the server) and applies it whole.
TEST_F(GrabacionTds, UnAsientoConTipoDeFacturaSeLeeDondeSeLista)
{
    for (const auto& [cuentaLinea, lado] : {std::pair{"PRO9001", 'D'}, std::pair{"5101", 'H'}})
        embebida().Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, "
                                          "TC, Sucursal, Numero, Letra) VALUES ('2024-03-05', '%1', 1, '%2', 65, "
                                          "'FCC', '0009', '00000603', 'A')")
                               .arg(QLatin1String(cuentaLinea), QString(QLatin1Char(lado))));
    std::vector<ItemAplicacion> izq = {item("FCC", "000900000603A", 65)};
    const auto r = workbench::Reparte(db::gDB(), ModoGrabacion::Compras, izq, {item("FCC", "090200000007A", 150)},
                                      QStringLiteral("2403059"), {});
    EXPECT_EQ(r.fallidas, 0);
    EXPECT_EQ(r.izquierda.sinSaldo + r.izquierda.enParte, 0);
    EXPECT_EQ(r.aplicaciones, 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE CUENTA = 'PRO9001' AND TC = 'FCC' "
                                    "AND NUMERO = '00000603' AND NUMERO_ORIGEN = '00000007'")),
              65);
}

// ---- Two sessions spending one right voucher ---------------------------------------------------------

// The right voucher of 150 (a supplier invoice, or a customer's receipt) against a left voucher of 100
// of each session's own; both sessions listed it at 150.
struct LadoTds {
    const char* nombre;
    ModoGrabacion modo;
    const char* cuenta;
    const char* tcIzquierdo;
    const char* izquierdo[2];
    const char* tcDerecho;
    const char* derecho;
};

const LadoTds kProveedorTds{"Proveedor", ModoGrabacion::Compras, "PRO9001", "OP", {"090200000005A", "090200000006A"},
                            "FCC",       "090200000007A"};
const LadoTds kClienteTds{"Cliente", ModoGrabacion::Ventas, "CLI9001", "FC", {"090100000001A", "090100000002A"},
                          "CB",      "090100000010X"};

class DosSesionesTds : public GrabacionTds, public ::testing::WithParamInterface<const LadoTds*> {
protected:
    void SetUp() override
    {
        GrabacionTds::SetUp();
        if (IsSkipped()) return;
        for (const auto& [tc, numero, letra, importe] :
             {std::tuple{"FC", "00000001", "A", 100}, std::tuple{"FC", "00000002", "A", 100},
              std::tuple{"CB", "00000010", "X", 150}})
            embebida().Execute(
                QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) "
                               "VALUES ('%1', '0901', '%2', '%3', 'CLI9001', '2024-03-01', %4)")
                    .arg(QLatin1String(tc), QLatin1String(numero), QLatin1String(letra), QString::number(importe)));
        segunda.OpenServerADODB(false, ado::adUseClient, cadena(), false, false);
        ASSERT_TRUE(segunda.gOpenFlag);
    }
    ItemAplicacion deLado(const char* tc, const char* id, int importe) const
    {
        ItemAplicacion i = item(tc, id, importe);
        i.Cuenta = QString::fromLatin1(GetParam()->cuenta);
        return i;
    }
    // One session's save of the right voucher (listed at 150) against its own left voucher.
    workbench::ResultadoReparto gasta(db::DB_Dll& sesion, int cual)
    {
        const LadoTds& lado = *GetParam();
        std::vector<ItemAplicacion> izq = {deLado(lado.tcIzquierdo, lado.izquierdo[cual], 100)};
        workbench::AvisosReparto avisos;
        avisos.falla = [this](const QString& texto, int, const QString&) { fallas << texto; };
        return workbench::Reparte(sesion, lado.modo, izq, {deLado(lado.tcDerecho, lado.derecho, 150)},
                                  QStringLiteral("2403059"), avisos);
    }
    long aplicado()
    {
        const LadoTds& lado = *GetParam();
        const bool compras = lado.modo == ModoGrabacion::Compras;
        return cuenta(QStringLiteral("SELECT IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE CUENTA = '%1' AND %2 = "
                                     "'%3' AND %4 = '%5'")
                          .arg(QLatin1String(lado.cuenta),
                               compras ? QStringLiteral("TCO_ORIGEN") : QStringLiteral("TC"),
                               QLatin1String(lado.tcDerecho),
                               compras ? QStringLiteral("IDCOMPROBANTE_ORIGEN") : QStringLiteral("IDCOMPROBANTE"),
                               QLatin1String(lado.derecho)));
    }
    db::DB_Dll segunda;
};

// One session saves, then the other with its list of before: the second finds 50 left, spends only
// that and says so; in the other order the same. (The peer serves one statement at a time and its
// embedded database holds a session's write lock for its whole transaction, so a save cannot run
// inside another's allocation here; that interleaving is shown by processes on the embedded database,
// and the account's application lock refusing a second save by the test above.)
TEST_P(DosSesionesTds, UnaDespuesDeLaOtraEnAmbosOrdenes)
{
    for (const bool primeroLaSegunda : {false, true}) {
        SCOPED_TRACE(primeroLaSegunda);
        embebida().Execute(QStringLiteral("DELETE FROM MV_APLICACION"));
        db::DB_Dll& primera = primeroLaSegunda ? segunda : db::gDB();
        db::DB_Dll& despues = primeroLaSegunda ? db::gDB() : segunda;
        const auto r1 = gasta(primera, 0);
        const auto r2 = gasta(despues, 1);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
        EXPECT_EQ(r1.aplicaciones, 1);
        EXPECT_EQ(r1.derecha.enParte, 0);
        EXPECT_EQ(r2.aplicaciones, 1);
        EXPECT_EQ(r2.derecha.enParte, 1);
        EXPECT_EQ(aplicado(), 150);
    }
}

INSTANTIATE_TEST_SUITE_P(Lados, DosSesionesTds, ::testing::Values(&kProveedorTds, &kClienteTds),
                         [](const ::testing::TestParamInfo<const LadoTds*>& caso) {
                             return std::string(caso.param->nombre);
                         });

}  // namespace
