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
    for (const Orden& c : casos) {
        leidas.clear();
        const QString tc = QString::fromLatin1(c.tc);
        const rt::Currency saldo =
            c.compras
                ? vouchers::SaldoComprobanteCompras(db::gDB(), QStringLiteral("NADIE"), tc, QStringLiteral("0001"),
                                                    QStringLiteral("00000001"), QStringLiteral("A"))
                : vouchers::SaldoComprobanteVentas(db::gDB(), QStringLiteral("NADIE"), tc, QStringLiteral("0001"),
                                                   QStringLiteral("00000001"), QStringLiteral("A"));
        EXPECT_EQ(saldo, rt::Currency()) << c.tc;
        ASSERT_EQ(leidas.size(), static_cast<qsizetype>(c.vistas.size()))
            << c.tc << ": " << leidas.join(u'\n').toStdString();
        for (size_t i = 0; i < c.vistas.size(); ++i)
            EXPECT_TRUE(leidas[static_cast<qsizetype>(i)].contains(QString::fromLatin1(c.vistas[i])))
                << c.tc << ": " << leidas[static_cast<qsizetype>(i)].toStdString();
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
