// A save reads each marked item's balance on the list it was marked on, on both roads (the embedded
// views, and the server's script through the peer): an entry of 65 listed on one list, which another
// connection turns to the other list after the load with a later line of 100 under its identity, is
// not spent from the list that no longer holds it, whatever its type, and the save counts it so that
// the clerk is told. Two marked vouchers that another station applied to each other after the load are
// both counted, each on its own list. Left vouchers deleted after the load are each counted by their own
// balance, whether or not the right voucher ran out before the walk reached them; and the reads a save
// makes only for its message are at most one per marked voucher, however many right vouchers another
// station spent meanwhile.
#include "DosCaminos.h"

#include "db/DB_Dll.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/EnlacesCapas.h"
#include "support/EntornoPrueba.h"
#include "vouchers/SaldoComprobante.h"
#include "workbench/RepartoAplicaciones.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

using workbench::ItemAplicacion;
using workbench::ModoGrabacion;

struct Caso {
    const char* nombre;
    const char* cuenta;
    const char* tc;  // the entry's type
    bool izquierda;  // the entry listed on the left list (a customer's debit, a supplier's credit)
};

const Caso kCasos[] = {
    {"ProveedorOP", "PRO9001", "OP", true},
    {"ProveedorFCC", "PRO9001", "FCC", true},
    {"ProveedorAJU", "PRO9001", "AJU", true},
    {"PersonalNDC", "PER9001", "NDC", true},
    {"ClienteFC", "CLI9001", "FC", true},
    {"ClienteNC", "CLI9001", "NC", true},
    {"ClienteAJU", "CLI9001", "AJU", true},
    {"ProveedorOPDerecha", "PRO9001", "OP", false},
    {"ProveedorFCCDerecha", "PRO9001", "FCC", false},
    {"ClienteFCDerecha", "CLI9001", "FC", false},
};

bool EsCompras(const Caso& caso) { return !QLatin1String(caso.cuenta).startsWith(QLatin1String("CLI")); }

// What a list of the account's side is loaded from: a view, and on a customer the sign of its balance.
QString ListaDe(const Caso& caso, bool izquierda)
{
    if (!EsCompras(caso))
        return izquierda ? QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG WHERE Saldo > 0 AND")
                         : QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG WHERE Saldo < 0 AND");
    return izquierda ? QStringLiteral("CO_CPTES_CREDITOS_PENDIENTES WHERE") : QStringLiteral("CO_CPTES_IMPAGOS WHERE");
}

class GrabacionEnSuLista : public tdstest::SobreDosCaminos<testsupport::EntornoPrueba> {
protected:
    void SetUp() override
    {
        SobreDosCaminos::SetUp();
        if (detenido()) return;
        sesion::EnlazaCapasInferiores();
        usaTemp(carpetaLog.path());
        archivo.Open(base.connectionString());
        for (const char* sql :
             {"INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TituloClientes', 'CLI'), "
              "('DATOS', 'TituloProveedores', 'PRO'), ('DATOS', 'TituloPersonal', 'PER')",
              "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DebeHaber) VALUES ('FC', 'VENTAS', 'D'), ('NC', 'VENTAS', 'H'), "
              "('CB', 'VENTAS', 'H'), ('FCC', 'COMPRAS', 'H'), ('OP', 'COMPRAS', 'D'), ('NDC', 'COMPRAS', 'D'), "
              "('AJU', 'CONTABLE', NULL)"})
            archivo.Execute(QString::fromLatin1(sql));
        if (servidor()) tdstest::InstalaGuion(cadenaConexion(), QStringLiteral(SCRIPT_SALDOS_SQLSERVER));
        abreObjeto(db::gDB());
        ASSERT_TRUE(db::gDB().gOpenFlag);
    }

    // A line of the case's entry on its account, balanced on 5101 (a debit above zero).
    void linea(const Caso& caso, const QString& numero, int importe, const char* fecha)
    {
        for (const auto& [cuenta, neto] :
             {std::pair{QString::fromLatin1(caso.cuenta), importe}, std::pair{QStringLiteral("5101"), -importe}})
            archivo.Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, "
                                           "TC, Sucursal, Numero, Letra) VALUES ('%1', '%2', 1, '%3', %4, '%5', "
                                           "'0009', '%6', 'A')")
                                .arg(QLatin1String(fecha), cuenta, QLatin1String(neto > 0 ? "D" : "H"))
                                .arg(std::abs(neto))
                                .arg(QLatin1String(caso.tc), numero));
    }
    // The voucher of 100 that the list opposite the entry's holds.
    ItemAplicacion comprobante(const Caso& caso, const QString& numero)
    {
        const bool compras = EsCompras(caso);
        const char* tc = compras ? (caso.izquierda ? "FCC" : "OP") : (caso.izquierda ? "CB" : "FC");
        archivo.Execute(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                       "('%2', '0901', '%3', 'A', '%4', '2024-03-01', 100)")
                            .arg(QLatin1String(compras ? "C_MV_CPTE" : "V_MV_CPTE"), QLatin1String(tc), numero,
                                 QLatin1String(caso.cuenta)));
        return item(caso, tc, QStringLiteral("0901") + numero + u'A', 100);
    }
    static ItemAplicacion item(const Caso& caso, const char* tc, const QString& id, int importe)
    {
        ItemAplicacion i;
        i.Cuenta = QString::fromLatin1(caso.cuenta);
        i.TC = QString::fromLatin1(tc);
        i.Comprobante = id;
        i.Importe = rt::Currency::fromInt(importe);
        i.Marcado = true;
        return i;
    }
    // The entry's balance on one list, as this road lists it (empty: not listed there).
    QString listado(const Caso& caso, bool izquierda, const QString& numero)
    {
        const ado::Recordset rs = camino().Execute(
            QStringLiteral("SELECT Saldo FROM %1 Cuenta = '%2' AND TC = '%3' AND Sucursal = '0009' AND Numero = '%4'")
                .arg(ListaDe(caso, izquierda), QLatin1String(caso.cuenta), QLatin1String(caso.tc), numero));
        return rs.Eof() ? QString() : rs[0].toCurrency().toString();
    }
    ado::Connection& camino()
    {
        if (caminoAbierto.State() != ado::adStateOpen) caminoAbierto.Open(cadenaConexion());
        return caminoAbierto;
    }
    long aplicaciones(const Caso& caso)
    {
        return static_cast<long>(archivo
                                     .Execute(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = '%1'")
                                                  .arg(QLatin1String(caso.cuenta)))[0]
                                     .toLong());
    }

    QTemporaryDir carpetaLog;
    ado::Connection archivo;
    ado::Connection caminoAbierto;
};

TEST_P(GrabacionEnSuLista, UnAsientoQuePasoALaOtraListaNoSeGasta)
{
    if (detenido()) return;
    int n = 0;
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        ++n;
        const QString numero = QStringLiteral("%1").arg(600 + n, 8, 10, QLatin1Char('0'));
        // A customer's debit and a supplier's credit are both debits on the account.
        const int lado = caso.izquierda ? 1 : -1;
        linea(caso, numero, 65 * lado, "2024-03-05");
        const ItemAplicacion otro = comprobante(caso, numero);
        const ItemAplicacion asiento = item(caso, caso.tc, QStringLiteral("0009") + numero + u'A', 65);
        // The sales view keeps the sign of the net (a debit above zero), the purchase views do not.
        const auto saldo = [&caso](int neto) { return QString::number(EsCompras(caso) ? std::abs(neto) : neto); };
        ASSERT_EQ(listado(caso, caso.izquierda, numero), saldo(65 * lado));

        // After the load: 65 one way and 100 the other leave 35 on the other list.
        linea(caso, numero, -100 * lado, "2024-03-06");
        ASSERT_EQ(listado(caso, caso.izquierda, numero), QString());
        ASSERT_EQ(listado(caso, !caso.izquierda, numero), saldo(-35 * lado));

        std::vector<ItemAplicacion> izquierda = {caso.izquierda ? asiento : otro};
        const std::vector<ItemAplicacion> derecha = {caso.izquierda ? otro : asiento};
        const auto r = workbench::Reparte(db::gDB(), EsCompras(caso) ? ModoGrabacion::Compras : ModoGrabacion::Ventas,
                                          izquierda, derecha, QStringLiteral("2403059"), {});
        EXPECT_EQ(r.aplicaciones, 0);
        EXPECT_EQ(r.fallidas, 0);
        EXPECT_EQ(aplicaciones(caso), 0);
        const workbench::CambiosDesdeLaCarga& suLista = caso.izquierda ? r.izquierda : r.derecha;
        const workbench::CambiosDesdeLaCarga& laOtra = caso.izquierda ? r.derecha : r.izquierda;
        EXPECT_EQ(suLista.sinSaldo, 1) << "the clerk is told";
        EXPECT_EQ(suLista.enParte, 0);
        EXPECT_EQ(laOtra.sinSaldo + laOtra.enParte, 0) << "the voucher lost nothing";
    }
}

// Another station applied a left voucher of 100 and a right voucher to each other after this station
// loaded both; this station's save of the same two marks writes nothing and names both lists: the
// right voucher has nothing left, or less than the 100 the left one asked of it.
struct AmbasListas {
    const char* nombre;
    const char* cuenta;
    int derecho;  // the right voucher's amount
    int derechaSinSaldo;
    int derechaEnParte;
};

const AmbasListas kAmbasListas[] = {
    {"ClienteAmbosAgotados", "CLI9001", 100, 1, 0},   {"ClienteDerechoEnParte", "CLI9001", 150, 0, 1},
    {"ProveedorAmbosAgotados", "PRO9001", 100, 1, 0}, {"ProveedorDerechoEnParte", "PRO9001", 150, 0, 1},
    {"PersonalAmbosAgotados", "PER9001", 100, 1, 0},  {"PersonalDerechoEnParte", "PER9001", 150, 0, 1},
};

TEST_P(GrabacionEnSuLista, LosMismosDosGastadosPorOtraEstacionNombranAmbasListas)
{
    if (detenido()) return;
    db::DB_Dll otraEstacion;
    abreObjeto(otraEstacion);
    ASSERT_TRUE(otraEstacion.gOpenFlag);
    int n = 0;
    for (const AmbasListas& caso : kAmbasListas) {
        SCOPED_TRACE(caso.nombre);
        const QString numero = QStringLiteral("%1").arg(700 + ++n, 8, 10, QLatin1Char('0'));
        const Caso lado{caso.nombre, caso.cuenta, "", true};
        const bool compras = EsCompras(lado);
        const auto comprobanteDe = [&](const char* tc, int importe) {
            archivo.Execute(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) "
                                           "VALUES ('%2', '0901', '%3', 'A', '%4', '2024-03-01', %5)")
                                .arg(QLatin1String(compras ? "C_MV_CPTE" : "V_MV_CPTE"), QLatin1String(tc), numero,
                                     QLatin1String(caso.cuenta))
                                .arg(importe));
            return item(lado, tc, QStringLiteral("0901") + numero + u'A', importe);
        };
        const std::vector<ItemAplicacion> derecha = {comprobanteDe(compras ? "FCC" : "CB", caso.derecho)};
        const std::vector<ItemAplicacion> izquierdaListada = {comprobanteDe(compras ? "OP" : "FC", 100)};
        const ModoGrabacion modo = compras ? ModoGrabacion::Compras : ModoGrabacion::Ventas;
        std::vector<ItemAplicacion> izquierda = izquierdaListada;
        ASSERT_EQ(
            workbench::Reparte(otraEstacion, modo, izquierda, derecha, QStringLiteral("2403059"), {}).aplicaciones, 1);
        const long antes = aplicaciones(lado);

        izquierda = izquierdaListada;
        const auto r = workbench::Reparte(db::gDB(), modo, izquierda, derecha, QStringLiteral("2403059"), {});

        EXPECT_EQ(r.aplicaciones, 0);
        EXPECT_EQ(r.fallidas, 0);
        EXPECT_EQ(aplicaciones(lado), antes);
        EXPECT_EQ(r.izquierda.sinSaldo, 1);
        EXPECT_EQ(r.izquierda.enParte, 0);
        EXPECT_EQ(r.derecha.sinSaldo, caso.derechaSinSaldo);
        EXPECT_EQ(r.derecha.enParte, caso.derechaEnParte);
    }
}

// A voucher of 100, 150 or any amount on an account of one side: left (a customer's invoice, a
// supplier's or staff member's payment) or right (a receipt, a supplier's invoice), as listed and
// marked.
struct Cuenta {
    const char* nombre;
    const char* codigo;
};
const Cuenta kCuentas[] = {{"Cliente", "CLI9001"}, {"Proveedor", "PRO9001"}, {"Personal", "PER9001"}};

bool DeCompras(const Cuenta& cuenta) { return !QLatin1String(cuenta.codigo).startsWith(QLatin1String("CLI")); }
const char* TablaDe(const Cuenta& cuenta) { return DeCompras(cuenta) ? "C_MV_CPTE" : "V_MV_CPTE"; }
const char* TipoIzquierdo(const Cuenta& cuenta) { return DeCompras(cuenta) ? "OP" : "FC"; }
const char* TipoDerecho(const Cuenta& cuenta) { return DeCompras(cuenta) ? "FCC" : "CB"; }
ModoGrabacion ModoDe(const Cuenta& cuenta)
{
    return DeCompras(cuenta) ? ModoGrabacion::Compras : ModoGrabacion::Ventas;
}
QString Numero(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

class CuentasPorSaldo : public GrabacionEnSuLista {
protected:
    ItemAplicacion voucher(const Cuenta& cuenta, const char* tc, int numero, int importe, QChar letra = u'A')
    {
        archivo.Execute(
            QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) "
                           "VALUES ('%2', '0901', '%3', '%6', '%4', '2024-03-01', %5)")
                .arg(QLatin1String(TablaDe(cuenta)), QLatin1String(tc), Numero(numero), QLatin1String(cuenta.codigo))
                .arg(importe)
                .arg(letra));
        const Caso caso{cuenta.nombre, cuenta.codigo, tc, true};
        return item(caso, tc, QStringLiteral("0901") + Numero(numero) + letra, importe);
    }
    void borra(const Cuenta& cuenta, const ItemAplicacion& i)
    {
        archivo.Execute(
            QStringLiteral("DELETE FROM %1 WHERE TC = '%2' AND Numero = '%3' AND Cuenta = '%4'")
                .arg(QLatin1String(TablaDe(cuenta)), i.TC, i.Comprobante.Numero, QLatin1String(cuenta.codigo)));
    }
    // Another station's save: its own marks, as it listed them.
    void otraEstacionAplica(const Cuenta& cuenta, std::vector<ItemAplicacion> izquierda,
                            const std::vector<ItemAplicacion>& derecha)
    {
        db::DB_Dll otraEstacion;
        abreObjeto(otraEstacion);
        ASSERT_TRUE(otraEstacion.gOpenFlag);
        ASSERT_EQ(workbench::Reparte(otraEstacion, ModoDe(cuenta), izquierda, derecha, QStringLiteral("2403059"), {})
                      .aplicaciones,
                  static_cast<int>(derecha.size()));
    }
    // The account's applications: how many, and their amounts summed.
    std::pair<long, rt::Currency> aplicado(const Cuenta& cuenta)
    {
        const ado::Recordset rs = archivo.Execute(
            QStringLiteral("SELECT COUNT(*), IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE CUENTA = '%1'")
                .arg(QLatin1String(cuenta.codigo)));
        return {static_cast<long>(rs[0].toLong()), rs[1].toCurrency()};
    }
    // What is open of a right voucher now, read as the save reads it.
    static rt::Currency abiertoDerecho(const Cuenta& cuenta, const ItemAplicacion& i)
    {
        const auto lee = DeCompras(cuenta) ? vouchers::ImpagoCompras : vouchers::CreditoPendienteVentas;
        return lee(db::gDB(), QString::fromLatin1(cuenta.codigo), i.TC, i.Comprobante.Sucursal, i.Comprobante.Numero,
                   i.Comprobante.Letra);
    }
};

// Left vouchers L1, L2 and L3 of 100 marked against a right voucher R of 200; L2 and L3 were deleted
// after the load, and R is either untouched or spent meanwhile by another station down to 50. Each
// deleted voucher is counted by its own balance, whether the walk reached it or R ran out first: two
// left vouchers with nothing left, in both cases. L1 gets what R still has, no more.
struct BorradosTrasLaCarga {
    const char* nombre;
    int restoDerecho;  // what another station left of R before this save
    int escrito;       // what this save applies to L1
    int derechaEnParte;
};
const BorradosTrasLaCarga kBorrados[] = {{"DerechoIntacto", 200, 100, 0}, {"DerechoGastadoHasta50", 50, 50, 1}};

TEST_P(CuentasPorSaldo, CadaIzquierdoSeCuentaPorSuSaldo)
{
    if (detenido()) return;
    int n = 0;
    for (const Cuenta& cuenta : kCuentas)
        for (const BorradosTrasLaCarga& caso : kBorrados) {
            SCOPED_TRACE(std::string(cuenta.nombre) + caso.nombre);
            const int primero = 800 + 10 * ++n;
            std::vector<ItemAplicacion> izquierda;
            for (int i = 0; i < 3; ++i) izquierda.push_back(voucher(cuenta, TipoIzquierdo(cuenta), primero + i, 100));
            const ItemAplicacion derecho = voucher(cuenta, TipoDerecho(cuenta), primero + 5, 200);
            if (caso.restoDerecho < 200)
                otraEstacionAplica(
                    cuenta, {voucher(cuenta, TipoIzquierdo(cuenta), primero + 3, 200 - caso.restoDerecho)}, {derecho});
            borra(cuenta, izquierda[1]);
            borra(cuenta, izquierda[2]);
            const auto [filasAntes, importeAntes] = aplicado(cuenta);

            const auto r =
                workbench::Reparte(db::gDB(), ModoDe(cuenta), izquierda, {derecho}, QStringLiteral("2403059"), {});

            EXPECT_EQ(r.izquierda.sinSaldo, 2);
            EXPECT_EQ(r.izquierda.enParte, 0);
            EXPECT_EQ(r.derecha.sinSaldo, 0);
            EXPECT_EQ(r.derecha.enParte, caso.derechaEnParte);
            EXPECT_EQ(r.aplicaciones, 1);
            EXPECT_EQ(r.fallidas, 0);
            EXPECT_EQ(izquierda[0].Aplicado, rt::Currency::fromInt(caso.escrito));
            // One row of what was written, and what is open of R plus all applied from it is its amount.
            const auto [filas, importe] = aplicado(cuenta);
            EXPECT_EQ(filas, filasAntes + 1);
            EXPECT_EQ(importe - importeAntes, rt::Currency::fromInt(caso.escrito));
            EXPECT_EQ(abiertoDerecho(cuenta, derecho), rt::Currency::fromInt(caso.restoDerecho - caso.escrito));
        }
}

// A save that needs the balances of many items of its left list reads them together, a few dozen per
// statement: it reads of each voucher what the one-voucher read of an allocation reads, whatever the
// voucher (one applied in part, one whose letter the clerk's list and the database write in another
// case, an entry posted on its own, one of the right list's type, one deleted, and more of one type,
// branch and letter than one statement names), on every account kind.
TEST_P(CuentasPorSaldo, LeidosJuntosDanLoQueLeeCadaUno)
{
    if (detenido()) return;
    constexpr int kMuchos = 70;
    int n = 0;
    for (const Cuenta& cuenta : kCuentas) {
        SCOPED_TRACE(cuenta.nombre);
        const int primero = 2000 + 100 * ++n;
        std::vector<std::pair<ItemAplicacion, int>> casos;
        casos.emplace_back(voucher(cuenta, TipoIzquierdo(cuenta), primero, 100), 100);
        const ItemAplicacion enParte = voucher(cuenta, TipoIzquierdo(cuenta), primero + 1, 100);
        otraEstacionAplica(cuenta, {enParte}, {voucher(cuenta, TipoDerecho(cuenta), primero + 2, 30)});
        casos.emplace_back(enParte, 70);
        ItemAplicacion otraLetra = voucher(cuenta, TipoIzquierdo(cuenta), primero + 3, 100, u'b');
        otraLetra.Comprobante.Letra = QStringLiteral("B");
        casos.emplace_back(otraLetra, 100);
        casos.emplace_back(voucher(cuenta, TipoDerecho(cuenta), primero + 4, 100), 0);
        const ItemAplicacion borrado = voucher(cuenta, TipoIzquierdo(cuenta), primero + 5, 100);
        borra(cuenta, borrado);
        casos.emplace_back(borrado, 0);
        const Caso asiento{cuenta.nombre, cuenta.codigo, "AJU", true};
        linea(asiento, Numero(primero + 6), 65, "2024-03-05");
        casos.emplace_back(item(asiento, "AJU", QStringLiteral("0009") + Numero(primero + 6) + u'A', 65), 65);
        for (int i = 0; i < kMuchos; ++i)
            casos.emplace_back(voucher(cuenta, TipoIzquierdo(cuenta), primero + 10 + i, 1 + i), 1 + i);

        std::vector<vouchers::IdentidadSaldo> identidades;
        for (const auto& [i, esperado] : casos)
            identidades.push_back({i.TC, i.Comprobante.Sucursal, i.Comprobante.Numero, i.Comprobante.Letra});
        const QString codigo = QString::fromLatin1(cuenta.codigo);
        const auto juntos = DeCompras(cuenta) ? vouchers::CreditosPendientesCompras(db::gDB(), codigo, identidades)
                                              : vouchers::DebitosPendientesVentas(db::gDB(), codigo, identidades);

        const auto lee = DeCompras(cuenta) ? vouchers::CreditoPendienteCompras : vouchers::DebitoPendienteVentas;
        for (const auto& [i, esperado] : casos) {
            SCOPED_TRACE(i.TC.toStdString() + ' ' + i.Comprobante.Id().toStdString());
            const rt::Currency uno =
                lee(db::gDB(), codigo, i.TC, i.Comprobante.Sucursal, i.Comprobante.Numero, i.Comprobante.Letra);
            EXPECT_EQ(uno, rt::Currency::fromInt(esperado));
            EXPECT_EQ(juntos.value(vouchers::ClaveSaldo(i.TC, i.Comprobante.Sucursal, i.Comprobante.Numero,
                                                        i.Comprobante.Letra)),
                      uno);
        }
    }
}

// The statements one save sends to the database (on either road), kept while it lives.
class SentenciasCompiladas {
public:
    SentenciasCompiladas()
    {
        ado::sqlite::setCompileObserver([this](const QString& sql) {
            const std::lock_guard bloqueo(mutex_);
            textos_ << sql;
        });
    }
    ~SentenciasCompiladas() { ado::sqlite::setCompileObserver({}); }
    SentenciasCompiladas(const SentenciasCompiladas&) = delete;
    SentenciasCompiladas& operator=(const SentenciasCompiladas&) = delete;
    // The reads that name a voucher of this number.
    int lecturasDe(const ItemAplicacion& i) const
    {
        const std::lock_guard bloqueo(mutex_);
        const QString numero = u'\'' + i.Comprobante.Numero + u'\'';
        int n = 0;
        for (const QString& texto : textos_)
            if (texto.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && texto.contains(numero)) ++n;
        return n;
    }

    // The reads of balance views, of one voucher or of many together.
    int lecturasDeSaldos() const
    {
        const std::lock_guard bloqueo(mutex_);
        int n = 0;
        for (const QString& texto : textos_)
            if (texto.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
                (texto.contains(QLatin1String("SALDOS_TODOS_UNEG"), Qt::CaseInsensitive) ||
                 texto.contains(QLatin1String("CO_CPTES_"), Qt::CaseInsensitive)))
                ++n;
        return n;
    }

private:
    mutable std::mutex mutex_;
    QStringList textos_;
};

// Left vouchers of 10 against four right vouchers of 1,000 that another station spent down to 1 each
// after the load; the last left voucher was deleted meanwhile. Every right voucher runs out on the first
// left one, and its 1,000 listed would have reached all the others: in the whole save each of those is
// read at most once for the message (the first, once per allocation), and the deleted one is counted.
TEST_P(CuentasPorSaldo, ElAvisoLeeCadaComprobanteUnaVez)
{
    if (detenido()) return;
    constexpr int kDerechos = 4;
    int n = 0;
    for (const int izquierdos : {12, 40})
        for (const Cuenta& cuenta : kCuentas) {
            SCOPED_TRACE(std::string(cuenta.nombre) + std::to_string(izquierdos));
            const int primero = 1000 + 100 * ++n;
            std::vector<ItemAplicacion> izquierda;
            for (int i = 0; i < izquierdos; ++i)
                izquierda.push_back(voucher(cuenta, TipoIzquierdo(cuenta), primero + i, 10));
            std::vector<ItemAplicacion> derecha;
            for (int i = 0; i < kDerechos; ++i)
                derecha.push_back(voucher(cuenta, TipoDerecho(cuenta), primero + 50 + i, 1000));
            for (int i = 0; i < kDerechos; ++i)
                otraEstacionAplica(cuenta, {voucher(cuenta, TipoIzquierdo(cuenta), primero + 60 + i, 999)},
                                   {derecha[static_cast<size_t>(i)]});
            borra(cuenta, izquierda.back());
            const auto [filasAntes, importeAntes] = aplicado(cuenta);

            QStringList fallas;
            workbench::AvisosReparto avisos;
            avisos.falla = [&fallas](const QString& texto, int, const QString&) { fallas << texto; };
            const SentenciasCompiladas sentencias;
            const auto r =
                workbench::Reparte(db::gDB(), ModoDe(cuenta), izquierda, derecha, QStringLiteral("2403059"), avisos);

            EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();

            EXPECT_EQ(r.aplicaciones, kDerechos);
            EXPECT_EQ(izquierda[0].Aplicado, rt::Currency::fromInt(kDerechos));
            EXPECT_EQ(r.izquierda.sinSaldo, 1);
            EXPECT_EQ(r.izquierda.enParte, 0);
            EXPECT_EQ(r.derecha.enParte, kDerechos);
            EXPECT_EQ(sentencias.lecturasDe(izquierda[0]), kDerechos) << "one read in each allocation";
            for (int i = 1; i < izquierdos; ++i) EXPECT_LE(sentencias.lecturasDe(izquierda[i]), 1) << i;
            for (const ItemAplicacion& d : derecha) EXPECT_EQ(sentencias.lecturasDe(d), 1) << "read in its allocation";
            // Both vouchers of every allocation, and at most one more read per marked left voucher.
            EXPECT_LE(sentencias.lecturasDeSaldos(), 2 * kDerechos + izquierdos);
            const auto [filas, importe] = aplicado(cuenta);
            EXPECT_EQ(filas, filasAntes + kDerechos);
            EXPECT_EQ(importe - importeAntes, rt::Currency::fromInt(kDerechos));
        }
}

INSTANTIATE_TEST_SUITE_P(Caminos, GrabacionEnSuLista, tdstest::ambosCaminos(), tdstest::nombreCamino);
INSTANTIATE_TEST_SUITE_P(Caminos, CuentasPorSaldo, tdstest::ambosCaminos(), tdstest::nombreCamino);

}  // namespace
