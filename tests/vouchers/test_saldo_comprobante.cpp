// The pending balance of one voucher: which views each side reads and in what order, the statements
// compared whole, and the value each gives.
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"
#include "vouchers/SaldoComprobante.h"

#include <gtest/gtest.h>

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
        {"FC", false, {"' and saldo > 0"}},
        {"cb", false, {"' and saldo <> 0 "}},
        {"CBCT", false, {"' and saldo <> 0 ", "' and saldo > 0"}},
        {"RM", false, {"' and saldo <> 0 ", "' and saldo > 0"}},
        {"OP", true, {"CO_Cptes_Creditos_Pendientes"}},
        {"FCC", true, {"CO_Cptes_Impagos"}},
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
    ASSERT_EQ(leidas.size(), 1);
    EXPECT_EQ(leidas[0].toStdString(),
              std::string("Select * from CO_Cptes_Creditos_Pendientes where Cuenta = 'PRO0001'  AND TC = 'OP' AND "
                          "SUCURSAL = ' 001'  AND NUMERO = '00000001'  AND LETRA = 'A' "));

    // A quote in a value is data, never code.
    leidas.clear();
    EXPECT_EQ(vouchers::SaldoComprobanteVentas(db::gDB(), QStringLiteral("O'NEIL"), QStringLiteral("FC"),
                                               QStringLiteral("0001"), QStringLiteral("0000'001"), QStringLiteral("A")),
              rt::Currency());
    ASSERT_EQ(leidas.size(), 1);
    EXPECT_TRUE(leidas[0].contains(QStringLiteral("Cuenta = 'O''NEIL'")));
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
