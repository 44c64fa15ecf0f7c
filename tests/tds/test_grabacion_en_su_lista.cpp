// A save reads each marked item's balance on the list it was marked on, on both roads (the embedded
// views, and the server's script through the peer): an entry of 65 listed on one list, which another
// connection turns to the other list after the load with a later line of 100 under its identity, is
// not spent from the list that no longer holds it, whatever its type, and the save counts it so that
// the clerk is told. Two marked vouchers that another station applied to each other after the load are
// both counted, each on its own list.
#include "DosCaminos.h"

#include "db/DB_Dll.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "session/EnlacesCapas.h"
#include "support/EntornoPrueba.h"
#include "workbench/RepartoAplicaciones.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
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

INSTANTIATE_TEST_SUITE_P(Caminos, GrabacionEnSuLista, tdstest::ambosCaminos(), tdstest::nombreCamino);

}  // namespace
