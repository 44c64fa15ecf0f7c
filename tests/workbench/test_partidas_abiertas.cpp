// The open items without a window: the side of an account, the statements of both loaders compared
// whole, and the reading of rows into items with exact amounts and real dates, under faults.
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/maker/SharedObjects.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"
#include "workbench/FechaCampo.h"
#include "workbench/PartidasAbiertas.h"

#include <gtest/gtest.h>

namespace wbtest {
namespace {

using workbench::FinLectura;
using workbench::FormaPartidas;
using workbench::LecturaPartidas;
using workbench::ParametrosCarga;
using workbench::Partida;

struct LadoEsperado {
    const char* cuenta;
    const char* proveedores;
    const char* personal;
    bool compras;
};

// The date fields take the program's one two-digit-year rule (they once had a cut-off of their own,
// so "15/03/35" was 2035 here and 1935 in the database).
TEST(FechaDeCampo, DiaPrimeroConLaReglaDeAniosDelPrograma)
{
    struct Caso {
        const char* texto;
        QDate fecha;
    };
    const std::vector<Caso> casos = {
        {"15/03/35", QDate(1935, 3, 15)},
        {"31/12/29", QDate(2029, 12, 31)},
        {"1/1/30", QDate(1930, 1, 1)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {" 7/8/2026 ", QDate(2026, 8, 7)},
        {"29/02/2023", QDate()},
        {"2024-01-31", QDate()},
        {"31/12", QDate()},
        {"", QDate()},
        {"1/1/123", QDate()},
    };
    for (const Caso& c : casos) {
        const std::optional<QDate> leida = workbench::LeeFecha(QString::fromLatin1(c.texto));
        EXPECT_EQ(leida.value_or(QDate()), c.fecha) << c.texto;
    }
}

TEST(LadoDeCuenta, PorLosPrefijosSinDistinguirMayusculas)
{
    const std::vector<LadoEsperado> casos = {
        {"PRO0001", "PRO", " ", true},  {"pro0001", "PRO", " ", true},    {"PRO0001", " PRO ", " ", true},
        {"CLI0001", "PRO", " ", false}, {"CLI0001", "", " ", true},       {"EMP0001", "PRO", "EMP", true},
        {"EMP0001", "PRO", "", false},  {"CLI0001", "PRO", "EMP", false}, {"EMP0001", "PRO", " ", false},
    };
    for (const LadoEsperado& c : casos)
        EXPECT_EQ(workbench::EsLadoCompras(QString::fromLatin1(c.cuenta), QString::fromLatin1(c.proveedores),
                                           QString::fromLatin1(c.personal)),
                  c.compras)
            << c.cuenta << " / " << c.proveedores << " / " << c.personal;
}

class Partidas : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        db::DB_Dll& o = db::gDB();
        o.gServidor = base.server();
        o.gDBName = base.database();
        o.gUsuario = base.database();
        o.gUserPassWord = base.database();
        o.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(o.gOpenFlag);
    }
    void TearDown() override
    {
        db::releaseGDB();
        sesion::resetSession();
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    }
    // Every item of a statement, with the dialog answering `respuesta` to any error.
    std::vector<Partida> lee(const QString& sentencia, const FormaPartidas& forma, FinLectura* fin = nullptr,
                             std::function<bool(long)> cancela = {})
    {
        std::vector<Partida> partidas;
        LecturaPartidas llamadas;
        llamadas.informa = [this](const rt::RuntimeError& e) {
            errores << e.Description;
            return respuesta;
        };
        llamadas.progreso = [&](long posicion, long, const QString&) { return cancela && cancela(posicion); };
        llamadas.agrega = [&](Partida&& p) {
            partidas.push_back(std::move(p));
            return true;
        };
        const FinLectura f = workbench::LeePartidas(db::gDB(), sentencia, forma, llamadas);
        if (fin) *fin = f;
        return partidas;
    }

    testsupport::TempDatabase base{true};
    std::shared_ptr<ui::ScriptedDialogs> dialogos;
    QStringList errores;
    int respuesta = 0;
};

// The statements as the loaders send them, every piece in its place; values as literals.
TEST_F(Partidas, LasSentenciasDeAmbosCargadoresCompletas)
{
    ParametrosCarga p;
    p.Cuenta = QStringLiteral("CLI0001");
    p.FechaDesde = QStringLiteral("1/2/2024");
    p.FechaHasta = QStringLiteral("29/02/24");
    p.Debe = {QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("00000012"), QStringLiteral("A")};
    p.Haber = {QStringLiteral("O'B"), QString(), QString(), QString()};
    p.UnidadNegocio = QStringLiteral("0001 - Central") + QString(100, u' ') + QStringLiteral("0001");
    const db::DB_Dll& o = db::gDB();
    // Compared as text so a difference shows.
    const auto texto = [](const QString& q) { return q.toStdString(); };
    const QString fechas = QStringLiteral(" AND ( FECHA>='2024-02-01T00:00:00' AND FECHA <='2024-02-29T00:00:00')");
    EXPECT_EQ(
        texto(workbench::SentenciaSaldos(o, p, QStringLiteral("D"))),
        texto(QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG  WHERE CUENTA ='CLI0001'  AND TC='FC'  AND "
                             "SUCURSAL='0001' AND NUMERO='00000012' AND LETRA='A' AND (UNEGOCIO='0001')") +
              fechas + QStringLiteral(" and Saldo > 0  Order by Fecha ")));
    EXPECT_EQ(
        texto(workbench::SentenciaSaldos(o, p, QStringLiteral("H"))),
        texto(QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG  WHERE CUENTA ='CLI0001'  AND TC='O''B'  AND "
                             "(UNEGOCIO='0001')") +
              fechas + QStringLiteral(" and Saldo < 0  Order by Fecha ")));
    p.LadoCompras = true;
    p.FechaDesde.clear();
    p.UnidadNegocio.clear();
    EXPECT_EQ(
        texto(workbench::SentenciaSaldos(o, p, QStringLiteral("H"))),
        texto(QStringLiteral("SELECT * FROM CO_CPTES_CREDITOS_PENDIENTES  WHERE CUENTA ='CLI0001'  AND TC='O''B'  AND "
                             "( FECHA <='2024-02-29T00:00:00') Order by Fecha ")));
    p.FechaHasta.clear();
    p.Debe = {};
    EXPECT_EQ(texto(workbench::SentenciaSaldos(o, p, QStringLiteral("D"))),
              texto(QStringLiteral("SELECT * FROM CO_CPTES_IMPAGOS  WHERE CUENTA ='CLI0001'  Order by Fecha ")));
    EXPECT_EQ(
        texto(workbench::SentenciaOrdenes(o, p, QStringLiteral("RMC"))),
        texto(QStringLiteral("SELECT * FROM C_MV_CPTE  WHERE CUENTA ='CLI0001'  and finalizado=0 and anulada=0 and "
                             "tc='RMC' Order by Fecha ")));
    EXPECT_EQ(
        texto(workbench::SentenciaOrdenes(o, p, QStringLiteral("OT"))),
        texto(QStringLiteral("SELECT * FROM V_MV_CPTE  WHERE CUENTA ='CLI0001'  and finalizada=0 and anulada=0 and "
                             "tc='OT' Order by Fecha ")));
    p.FechaDesde = QStringLiteral("31/02/2024");
    EXPECT_THROW(workbench::SentenciaSaldos(o, p, QStringLiteral("D")), rt::RuntimeError);
}

// Items carry the view's amount as money (absolute on the customer side, importe less PAGO for the
// supplier's debts) and the date as a date; the texts are what the list shows.
TEST_F(Partidas, CadaFilaEsUnaPartidaConSuImporteExactoYSuFecha)
{
    db::gDB().EjecutaConsultaSQL(QStringLiteral(
        "UPDATE V_MV_CPTE SET Importe = 1234.5678 WHERE rowid = (SELECT v.rowid FROM V_MV_CPTE v JOIN "
        "VE_CPTES_SALDOS_TODOS_UNEG s ON s.TC = v.TC AND s.Sucursal = v.Sucursal AND s.Numero = v.Numero AND "
        "s.Letra = v.Letra AND s.Cuenta = v.Cuenta WHERE s.Saldo = s.Importe AND s.Saldo > 0 LIMIT 1)"));
    ASSERT_TRUE(db::gDB().gCnn.Errors().empty());
    const QString cuenta = db::gDB()
                               .gCnn
                               .Execute(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE "
                                                       "Saldo = 1234.5678"))[0]
                               .text();
    ASSERT_FALSE(cuenta.isEmpty());
    ParametrosCarga p;
    p.Cuenta = cuenta;
    FinLectura fin{};
    const std::vector<Partida> debe = lee(workbench::SentenciaSaldos(db::gDB(), p, QStringLiteral("D")), {}, &fin);
    EXPECT_EQ(fin, FinLectura::Completa);
    const auto it = std::find_if(debe.begin(), debe.end(), [](const Partida& x) {
        return x.Importe == *rt::Currency::parseRegional(u"1234,5678");
    });
    ASSERT_NE(it, debe.end());
    // Shown with the configured decimals, as every amount of the window; the value stays exact.
    EXPECT_EQ(it->TextoImporte(), QStringLiteral("1234,57        "));
    EXPECT_TRUE(it->Fecha.isValid());
    EXPECT_EQ(it->TextoFecha(), rt::Variant(it->Fecha).toString());
    EXPECT_EQ(it->Comprobante.Texto().size(), 13);
    EXPECT_TRUE(it->ClaveLista().startsWith(QStringLiteral("A") + it->Comprobante.Texto().left(4)));
    // Dates in order, keys unique: "A", the voucher as read and the row's position.
    for (size_t i = 0; i < debe.size(); ++i) {
        EXPECT_EQ(debe[i].ClaveLista(), u'A' + debe[i].Comprobante.Id() + QString::number(i + 1));
        if (i == 0) continue;
        EXPECT_LE(debe[i - 1].Fecha, debe[i].Fecha);
        EXPECT_NE(debe[i - 1].ClaveLista(), debe[i].ClaveLista());
    }
    EXPECT_TRUE(errores.isEmpty());
}

// A statement that fails, a value that cannot be read and a cancel: what each leaves.
TEST_F(Partidas, FallasYCancelacion)
{
    const QString cuenta = db::gDB()
                               .gCnn
                               .Execute(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE "
                                                       "Saldo > 0 GROUP BY Cuenta HAVING COUNT(*) > 2 LIMIT 1"))[0]
                               .text();
    ParametrosCarga p;
    p.Cuenta = cuenta;
    const QString sentencia = workbench::SentenciaSaldos(db::gDB(), p, QStringLiteral("D"));
    FinLectura fin{};

    // Cancel before the third row: two items.
    EXPECT_EQ(lee(sentencia, {}, &fin, [](long posicion) { return posicion == 3; }).size(), 2u);
    EXPECT_EQ(fin, FinLectura::Cancelada);

    // A statement the database refuses: its own dialog and no other question; leaving keeps nothing.
    dialogos->answer(ui::vbOK);
    respuesta = 3;  // abort
    EXPECT_TRUE(lee(QStringLiteral("SELECT * FROM NO_EXISTE"), {}, &fin).empty());
    EXPECT_EQ(fin, FinLectura::Abandonada);

    // A lost connection mid-way that does not come back: the reading is abandoned, not reported whole.
    errores.clear();
    int filas = 0;
    db::gDB().gCnn.setFaultHook([&filas](const QString&) -> std::optional<ado::Error> {
        if (++filas > 0)
            return ado::Error{rt::err::CommandError, QStringLiteral("disk I/O error"), QStringLiteral("SQLite"),
                              QStringLiteral("HY000"), 10};
        return std::nullopt;
    });
    dialogos->answer(ui::vbOK);
    EXPECT_TRUE(lee(sentencia, {}, &fin).empty());
    EXPECT_EQ(fin, FinLectura::Abandonada);
    // The database object's report was the question: the loader asks nothing about the unopened rows.
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_TRUE(dialogos->allAnswersUsed());
    db::gDB().gCnn.setFaultHook({});

    // A column missing from the view: each row's failing column is skipped on ignore, the rest read.
    respuesta = 5;
    errores.clear();
    const std::vector<Partida> sinFecha =
        lee(QStringLiteral("SELECT TC, Sucursal, Numero, Letra, Cuenta, Saldo FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE "
                           "Cuenta = '%1' AND Saldo > 0")
                .arg(cuenta),
            {}, &fin);
    EXPECT_EQ(fin, FinLectura::Completa);
    ASSERT_GT(sinFecha.size(), 2u);
    EXPECT_EQ(errores.size(), static_cast<qsizetype>(sinFecha.size()));
    EXPECT_TRUE(sinFecha[0].TextoFecha().isEmpty());
    EXPECT_GT(sinFecha[0].Importe, rt::Currency());

    // A voucher with an empty letter cannot be read and is skipped on ignore; its key still joins
    // the values there are, and the row's position.
    errores.clear();
    const std::vector<Partida> sinLetra =
        lee(QStringLiteral("SELECT TC, Sucursal, Numero, NULL AS Letra, Cuenta, Saldo, Fecha FROM "
                           "VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = '%1' AND Saldo > 0")
                .arg(cuenta),
            {}, &fin);
    ASSERT_EQ(sinLetra.size(), sinFecha.size());
    EXPECT_EQ(errores.size(), static_cast<qsizetype>(sinLetra.size()));
    for (size_t i = 0; i < sinLetra.size(); ++i) {
        EXPECT_TRUE(sinLetra[i].Comprobante.Id().isEmpty());
        EXPECT_EQ(sinLetra[i].ClaveLista(),
                  u'A' + sinFecha[i].Comprobante.Sucursal + sinFecha[i].Comprobante.Numero + QString::number(i + 1));
    }
}

}  // namespace
}  // namespace wbtest
