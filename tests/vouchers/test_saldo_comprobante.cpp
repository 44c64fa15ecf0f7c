// The pending balance of one voucher: which views each side reads and in what order, the statements
// compared whole, and the value each gives.
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"
#include "vouchers/SaldoComprobante.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

namespace {

class Saldo : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
        db::DB_Dll& o = db::gDB();
        o.gServidor = base.server();
        o.gDBName = base.database();
        o.gUsuario = base.database();
        o.gUserPassWord = base.database();
        o.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(o.gOpenFlag);
        o.gCnn.setFaultHook([this](const QString& texto) -> std::optional<ado::Error> {
            if (texto.startsWith(QStringLiteral("Select * from"), Qt::CaseInsensitive)) leidas << texto;
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        db::releaseGDB();
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    }
    testsupport::TempDatabase base{true};
    QStringList leidas;
};

struct Orden {
    const char* tc;
    bool compras;
    std::vector<const char*> vistas;  // the closing of each statement read, in order
};

TEST_F(Saldo, CadaLadoLeeSusVistasEnSuOrden)
{
    const std::vector<Orden> casos = {
        // A side that finds nothing looks for an entry of that identity on the other side.
        {"FC", false, {"' and saldo > 0", "' and saldo < 0  AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE"}},
        {"cb", false, {"' and saldo <> 0 "}},
        {"CBCT", false, {"' and saldo <> 0 ", "' and saldo > 0"}},
        {"RM", false, {"' and saldo <> 0 ", "' and saldo > 0"}},
        {"OP", true, {"CO_Cptes_Creditos_Pendientes", "CO_Cptes_Impagos"}},
        {"FCC", true, {"CO_Cptes_Impagos", "CO_Cptes_Creditos_Pendientes"}},
        {"RMC", true, {"CO_Cptes_Creditos_Pendientes", "CO_Cptes_Impagos"}},
    };
    const QString cuenta = QStringLiteral("NADIE");
    const QString sucursal = QStringLiteral("0001");
    const QString numero = QStringLiteral("00000001");
    const QString letra = QStringLiteral("A");
    for (const Orden& c : casos) {
        const QString tc = QString::fromLatin1(c.tc);
        // Each call looking its type's side up, and the side looked up once beforehand and passed in
        // (as a save does): the same balance reads in the same order.
        for (const bool ladoAparte : {false, true}) {
            const QString lado = !ladoAparte ? QString()
                                 : c.compras ? vouchers::LadoCompras(db::gDB(), tc)
                                             : vouchers::LadoVentas(db::gDB(), tc);
            leidas.clear();
            const rt::Currency saldo =
                !ladoAparte
                    ? (c.compras ? vouchers::SaldoComprobanteCompras(db::gDB(), cuenta, tc, sucursal, numero, letra)
                                 : vouchers::SaldoComprobanteVentas(db::gDB(), cuenta, tc, sucursal, numero, letra))
                    : (c.compras ? vouchers::SaldoComprasDeLado(db::gDB(), lado, cuenta, tc, sucursal, numero, letra)
                                 : vouchers::SaldoVentasDeLado(db::gDB(), lado, cuenta, tc, sucursal, numero, letra));
            EXPECT_EQ(saldo, rt::Currency()) << c.tc;
            ASSERT_EQ(leidas.size(), static_cast<qsizetype>(c.vistas.size()))
                << c.tc << (ladoAparte ? " (side apart)" : "") << ": " << leidas.join(u'\n').toStdString();
            for (size_t i = 0; i < c.vistas.size(); ++i)
                EXPECT_TRUE(leidas[static_cast<qsizetype>(i)].contains(QString::fromLatin1(c.vistas[i])))
                    << c.tc << ": " << leidas[static_cast<qsizetype>(i)].toStdString();
        }
    }
}

TEST_F(Saldo, LasSentenciasCompletasYElValorDeLaVista)
{
    const ado::Recordset abierto =
        db::gDB().gCnn.Execute(QStringLiteral("SELECT Cuenta, TC, Sucursal, Numero, Letra, Saldo FROM "
                                              "VE_CPTES_SALDOS_TODOS_UNEG WHERE TC = 'FC' AND Saldo > 0 "
                                              "LIMIT 1"));
    ASSERT_FALSE(abierto.Eof());
    leidas.clear();
    // Branch, number and letter as the list cuts them, blanks included: the positive read keeps them.
    const rt::Currency saldo =
        vouchers::SaldoComprobanteVentas(db::gDB(), abierto[0].text() + QStringLiteral(" "), abierto[1].text(),
                                         abierto[2].text(), abierto[3].text(), abierto[4].text());
    EXPECT_EQ(saldo, abierto[5].toCurrency());
    ASSERT_EQ(leidas.size(), 1);
    EXPECT_EQ(
        leidas[0].toStdString(),
        QStringLiteral("Select * from VE_CPTES_SALDOS_TODOS_UNEG where Cuenta = '%1'  AND TC = 'FC' AND SUCURSAL = "
                       "'%2'  AND NUMERO = '%3'  AND LETRA = '%4' and saldo > 0")
            .arg(abierto[0].text(), abierto[2].text(), abierto[3].text(), abierto[4].text())
            .toStdString());

    // The account trimmed; of branch, number and letter only the trailing blanks go (a leading one is
    // part of the voucher's key).
    leidas.clear();
    vouchers::SaldoComprobanteCompras(db::gDB(), QStringLiteral(" PRO0001 "), QStringLiteral("OP"),
                                      QStringLiteral(" 001 "), QStringLiteral("00000001"), QStringLiteral("A"));
    ASSERT_EQ(leidas.size(), 2);
    EXPECT_EQ(leidas[0].toStdString(),
              std::string("Select * from CO_Cptes_Creditos_Pendientes where Cuenta = 'PRO0001'  AND TC = 'OP' AND "
                          "SUCURSAL = ' 001'  AND NUMERO = '00000001'  AND LETRA = 'A' "));
    // Nothing there: an entry of that identity under that type may stand on the other side, unless the
    // account has a voucher of that identity (another supplier's is no voucher of this one).
    EXPECT_EQ(leidas[1].toStdString(),
              std::string("Select * from CO_Cptes_Impagos where Cuenta = 'PRO0001'  AND TC = 'OP' AND "
                          "SUCURSAL = ' 001'  AND NUMERO = '00000001'  AND LETRA = 'A'  AND NOT EXISTS (SELECT 1 FROM "
                          "C_MV_CPTE c WHERE c.TC = 'OP' AND c.Sucursal = ' 001' AND c.Numero = '00000001' AND "
                          "c.Letra = 'A' AND c.Cuenta = 'PRO0001') "));

    // A quote in a value is data, never code.
    leidas.clear();
    EXPECT_EQ(vouchers::SaldoComprobanteVentas(db::gDB(), QStringLiteral("O'NEIL"), QStringLiteral("FC"),
                                               QStringLiteral("0001"), QStringLiteral("0000'001"), QStringLiteral("A")),
              rt::Currency());
    ASSERT_EQ(leidas.size(), 2);
    for (const QString& leida : leidas) {
        EXPECT_TRUE(leida.contains(QStringLiteral("Cuenta = 'O''NEIL'")));
        EXPECT_TRUE(leida.contains(QStringLiteral("NUMERO = '0000''001'")));
    }
    EXPECT_TRUE(leidas[1].contains(QStringLiteral("c.Numero = '0000''001'")));
}

}  // namespace

namespace {

// What a save may still spend of a right-hand voucher: a customer's receipt less what was applied from
// it (nothing once it turned into a debit by being applied above its amount), a supplier's invoice
// less what was paid of it; never below zero, and nothing for a voucher that is not there.
struct Disponible {
    const char* nombre;
    bool compras;
    const char* tc;
    int importe;
    int aplicado;  // applied from it before
    int esperado;
};

class SaldoDerecho : public Saldo, public ::testing::WithParamInterface<Disponible> {};

TEST_P(SaldoDerecho, LoQueQuedaPorGastar)
{
    const Disponible& c = GetParam();
    ado::Connection& cnn = db::gDB().gCnn;
    const QString tabla = c.compras ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE");
    if (c.importe > 0)
        cnn.Execute(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                   "('%2', '0901', '00000010', 'A', 'CTA9001', '2024-03-01', %3)")
                        .arg(tabla, QLatin1String(c.tc), QString::number(c.importe)));
    if (c.aplicado > 0) {
        // The customer's receipt is the destination of its applications, the supplier's invoice their origin.
        const QString destino = c.compras ? QStringLiteral("'OP','0901','00000001','A'")
                                          : QStringLiteral("'%1','0901','00000010','A'").arg(QLatin1String(c.tc));
        const QString origen = c.compras ? QStringLiteral("'%1','0901','00000010','A'").arg(QLatin1String(c.tc))
                                         : QStringLiteral("'FC','0901','00000001','A'");
        cnn.Execute(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
                                   "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES ('CTA9001',%1,%2,%3)")
                        .arg(destino, origen, QString::number(c.aplicado)));
    }
    const QString tc = QString::fromLatin1(c.tc);
    const auto lee = c.compras ? vouchers::ImpagoCompras : vouchers::CreditoPendienteVentas;
    EXPECT_EQ(lee(db::gDB(), QStringLiteral("CTA9001 "), tc, QStringLiteral("0901"), QStringLiteral("00000010"),
                  QStringLiteral("A")),
              rt::Currency::fromInt(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(Casos, SaldoDerecho,
                         ::testing::Values(Disponible{"ReciboEnParte", false, "CB", 150, 120, 30},
                                           Disponible{"ReciboEntero", false, "CB", 150, 0, 150},
                                           Disponible{"ReciboAplicadoDeMas", false, "CB", 100, 130, 0},
                                           Disponible{"ReciboGastado", false, "CB", 100, 100, 0},
                                           Disponible{"ReciboInexistente", false, "CB", 0, 0, 0},
                                           Disponible{"FacturaEnParte", true, "FCC", 150, 120, 30},
                                           Disponible{"FacturaPagada", true, "FCC", 150, 150, 0},
                                           Disponible{"FacturaPagadaDeMas", true, "FCC", 150, 170, 0}),
                         [](const ::testing::TestParamInfo<Disponible>& caso) {
                             return std::string(caso.param.nombre);
                         });

}  // namespace

namespace {

// The balance of an entry posted on its own read where the views list it, by the side of its net on
// the account, whatever voucher type it was posted under; a voucher of the same types is read by its
// type's side as before (an invoice applied beyond its amount reads nothing, a credit note so applied
// its positive balance).
struct Lectura {
    const char* nombre;
    bool compras;
    const char* cuenta;
    const char* tc;
    bool asiento;  // an entry's line (signed: a debit above zero) or else a voucher of that amount
    int importe;
    int aplicado;  // applied with it before, in the role that spends it
    int esperado;
};

void PrintTo(const Lectura& caso, std::ostream* salida) { *salida << caso.nombre; }

class SaldoPorLista : public Saldo, public ::testing::WithParamInterface<Lectura> {};

TEST_P(SaldoPorLista, DondeLaVistaLoLista)
{
    const Lectura& c = GetParam();
    ado::Connection& cnn = db::gDB().gCnn;
    const QString cuenta = QString::fromLatin1(c.cuenta);
    const QString tc = QString::fromLatin1(c.tc);
    if (c.asiento) {
        const auto linea = [&](const QString& cuentaLinea, int secuencia, int importe) {
            cnn.Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, TC, "
                                       "Sucursal, Numero, Letra) VALUES ('2024-03-05', '%1', %2, '%3', %4, '%5', "
                                       "'0009', '00000603', 'A')")
                            .arg(cuentaLinea)
                            .arg(secuencia)
                            .arg(QLatin1Char(importe > 0 ? 'D' : 'H'))
                            .arg(std::abs(importe))
                            .arg(tc));
        };
        linea(cuenta, 1, c.importe);
        linea(QStringLiteral("5101"), 2, -c.importe);
    } else {
        cnn.Execute(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                   "('%2', '0009', '00000603', 'A', '%3', '2024-03-01', %4)")
                        .arg(c.compras ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE"), tc, cuenta)
                        .arg(c.importe));
    }
    if (c.aplicado > 0) {
        // A voucher of a debit type on a customer and of a credit type on a supplier is spent as the
        // origin of its applications, the others as their destination; an entry likewise by the side of
        // its net (a customer's debit, a supplier's credit), whatever its type.
        const bool origen =
            c.asiento ? (c.importe > 0) != c.compras : tc == QLatin1String("FC") || tc == QLatin1String("FCC");
        const QString item = QStringLiteral("'%1','0009','00000603','A'").arg(tc);
        const QString otro = QStringLiteral("'XX','0901','00000099','A'");
        cnn.Execute(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
                                   "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES ('%1',%2,%3,%4)")
                        .arg(cuenta, origen ? otro : item, origen ? item : otro)
                        .arg(c.aplicado));
    }
    const auto lee = c.compras ? vouchers::SaldoComprobanteCompras : vouchers::SaldoComprobanteVentas;
    EXPECT_EQ(lee(db::gDB(), cuenta, tc, QStringLiteral("0009"), QStringLiteral("00000603"), QStringLiteral("A")),
              rt::Currency::fromInt(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SaldoPorLista,
    ::testing::Values(Lectura{"AsientoFCCDeudorDeProveedor", true, "PRO9001", "FCC", true, 65, 0, 65},
                      Lectura{"AsientoNDCDeudorDePersonal", true, "PER9001", "NDC", true, 65, 0, 65},
                      Lectura{"AsientoFCCDeudorEnParte", true, "PRO9001", "FCC", true, 65, 40, 25},
                      Lectura{"AsientoFCCDeudorGastado", true, "PRO9001", "FCC", true, 65, 65, 0},
                      Lectura{"AsientoOPAcreedorDeProveedor", true, "PRO9001", "OP", true, -65, 0, 65},
                      Lectura{"AsientoOPDeudorDeProveedor", true, "PRO9001", "OP", true, 65, 0, 65},
                      Lectura{"AsientoAJUDeudorDeProveedor", true, "PRO9001", "AJU", true, 65, 0, 65},
                      Lectura{"AsientoFCAcreedorDeCliente", false, "CLI9001", "FC", true, -65, 0, -65},
                      Lectura{"AsientoFCAcreedorGastado", false, "CLI9001", "FC", true, -65, 65, 0},
                      Lectura{"AsientoNCDeudorDeCliente", false, "CLI9001", "NC", true, 65, 0, 65},
                      Lectura{"FacturaAplicadaDeMas", false, "CLI9001", "FC", false, 100, 130, 0},
                      Lectura{"NotaDeCreditoAplicadaDeMas", false, "CLI9001", "NC", false, 100, 130, 30},
                      Lectura{"FacturaDeCompraPagada", true, "PRO9001", "FCC", false, 100, 100, 0},
                      Lectura{"OrdenDePagoGastada", true, "PRO9001", "OP", false, 100, 100, 0}),
    [](const ::testing::TestParamInfo<Lectura>& caso) { return std::string(caso.param.nombre); });

}  // namespace

namespace {

// What a save may still apply of a left-hand item, read on the left list's view only, whatever the side
// of its type: an item that stands on the other list (an entry whose net is on the other side, a
// voucher of the other side) reads nothing, so a save does not spend it from a list that does not hold
// it. One statement per read.
class SaldoIzquierdo : public Saldo, public ::testing::WithParamInterface<Lectura> {};

TEST_P(SaldoIzquierdo, SoloEnLaVistaDeSuLista)
{
    const Lectura& c = GetParam();
    ASSERT_EQ(c.aplicado, 0) << "nothing applied before in these cases";
    const QString cuenta = QString::fromLatin1(c.cuenta);
    const QString tc = QString::fromLatin1(c.tc);
    const QString importe = QString::number(std::abs(c.importe));
    const QLatin1String debe(c.importe > 0 ? "D" : "H");
    const QLatin1String haber(c.importe > 0 ? "H" : "D");
    // The entry's line on the account and its counter-line, or the voucher.
    db::gDB().gCnn.Execute(
        c.asiento
            ? QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, [DEBE-HABER], Importe, TC, Sucursal, Numero, "
                             "Letra) VALUES ('2024-03-05', '%1', '%2', %3, '%4', '0009', '00000603', 'A'), "
                             "('2024-03-05', '5101', '%5', %3, '%4', '0009', '00000603', 'A')")
                  .arg(cuenta, debe, importe, tc, haber)
            : QStringLiteral("INSERT INTO %1 (Cuenta, TC, Sucursal, Numero, Letra, Fecha, Importe) VALUES ('%2', "
                             "'%3', '0009', '00000603', 'A', '2024-03-01', %4)")
                  .arg(QLatin1String(c.compras ? "C_MV_CPTE" : "V_MV_CPTE"), cuenta, tc, importe));
    leidas.clear();
    const auto lee = c.compras ? vouchers::CreditoPendienteCompras : vouchers::DebitoPendienteVentas;
    EXPECT_EQ(lee(db::gDB(), cuenta, tc, QStringLiteral("0009"), QStringLiteral("00000603"), QStringLiteral("A")),
              rt::Currency::fromInt(c.esperado));
    ASSERT_EQ(leidas.size(), 1) << leidas.join(u'\n').toStdString();
    EXPECT_TRUE(leidas[0].startsWith(c.compras ? QStringLiteral("Select * from CO_Cptes_Creditos_Pendientes ")
                                               : QStringLiteral("Select * from VE_CPTES_SALDOS_TODOS_UNEG ")))
        << leidas[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SaldoIzquierdo,
    ::testing::Values(Lectura{"AsientoFCCDeudorDeProveedor", true, "PRO9001", "FCC", true, 65, 0, 65},
                      Lectura{"AsientoFCCAcreedorDeProveedor", true, "PRO9001", "FCC", true, -65, 0, 0},
                      Lectura{"AsientoOPAcreedorDeProveedor", true, "PRO9001", "OP", true, -65, 0, 0},
                      Lectura{"AsientoAJUAcreedorDeProveedor", true, "PRO9001", "AJU", true, -65, 0, 0},
                      Lectura{"AsientoNDCAcreedorDePersonal", true, "PER9001", "NDC", true, -65, 0, 0},
                      Lectura{"OrdenDePago", true, "PRO9001", "OP", false, 100, 0, 100},
                      Lectura{"FacturaDeCompra", true, "PRO9001", "FCC", false, 100, 0, 0},
                      Lectura{"AsientoNCDeudorDeCliente", false, "CLI9001", "NC", true, 65, 0, 65},
                      Lectura{"AsientoNCAcreedorDeCliente", false, "CLI9001", "NC", true, -65, 0, 0},
                      Lectura{"AsientoFCAcreedorDeCliente", false, "CLI9001", "FC", true, -65, 0, 0},
                      Lectura{"Factura", false, "CLI9001", "FC", false, 100, 0, 100},
                      Lectura{"Recibo", false, "CLI9001", "CB", false, 100, 0, 0}),
    [](const ::testing::TestParamInfo<Lectura>& caso) { return std::string(caso.param.nombre); });

}  // namespace
