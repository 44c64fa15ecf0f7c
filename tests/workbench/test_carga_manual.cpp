// The workbench's manual entry for the difference: the reconciliation window opened with the
// workbench's defaults, the posting, the new line in the list of its side, and that line saved like
// any voucher on a customer, supplier and staff account, what is left of it in a later save.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "accounting/FrmConciliacion.h"
#include "platform/controls/ListView.h"
#include "platform/controls/StatusBar.h"

#include <QComboBox>
#include <QDate>
#include <QRegularExpression>

using namespace wbtest;

namespace {

// The notice the window once gave for a command not built yet.
const QString kNoDisponible = QStringLiteral("Función no disponible todavía");

// The entry's voucher type (an accounting type, on neither side of sales or purchases) with its
// booklet, the operating dates and the counter-account.
class ConTipoDeAjuste : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        const auto ejecuta = [](const QString& sql) { db::gDB().gCnn.Execute(sql); };
        ejecuta(QStringLiteral(
            "DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('EQU_CYB_CreditoCaja', 'FECHAOPERDESDE', 'FECHAOPERHASTA')"));
        ejecuta(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'EQU_CYB_CreditoCaja', ' AJ '), "
            "('DATOS', 'FECHAOPERDESDE', '01/01/2000'), ('DATOS', 'FECHAOPERHASTA', '31/12/2099')"));
        ejecuta(QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, TALONARIO, DESCRIPCION, Letras, A_SUC_DEFAULT, A_NRO_DESDE, "
            "A_NRO_HASTA, A_ULTIMO_NRO) VALUES ('AJ', 'Contable', 1, 'Ajuste', 'A', 1, 1, 99999, 41)"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('5101', 'Diferencias')"));
    }
    // The difference of the marked items posted against 5101 on the entry's date.
    void postaDiferencia()
    {
        dialogos->handleModal([](QDialog& d) {
            auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
            dialogo.FijaCampo(QStringLiteral("CuentaContra"), QStringLiteral("5101"));
            dialogo.EjecutarAccion(QStringLiteral("GRABAR"));
            return dialogo.Aceptar ? 1 : 0;
        });
        campo("FECHAH")->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    }
};

class CargaManual : public ConTipoDeAjuste {
protected:
    void SetUp() override
    {
        ConTipoDeAjuste::SetUp();
        cliente =
            primerValor(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Saldo > 0 GROUP BY Cuenta "
                                       "ORDER BY COUNT(*) DESC LIMIT 1"));
        cargaCuenta(cliente);
    }
    QString cliente;
};

TEST_F(CargaManual, DiferenciaPostadaApareceEnLaListaDeSuLado)
{
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);
    ventana->Lvw1_ItemCheck(1);
    const int antes = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    QString defaults;
    dialogos->handleModal([&](QDialog& d) {
        auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
        defaults = dialogo.Campo(QStringLiteral("TC")) + u'|' + dialogo.Campo(QStringLiteral("Cuenta")) + u'|' +
                   dialogo.CmbDebe->currentText() + u'|' + dialogo.Campo(QStringLiteral("Fecha"));
        dialogo.FijaCampo(QStringLiteral("CuentaContra"), QStringLiteral("5101"));
        dialogo.EjecutarAccion(QStringLiteral("GRABAR"));
        return dialogo.Aceptar ? 1 : 0;
    });
    campo("FECHAH")->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    EXPECT_EQ(defaults, QStringLiteral("AJ|") + cliente + QStringLiteral("|HABER|") + campo("FECHAH")->text());
    // The account line went to the credit side: the right list.
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), antes + 1);
    const int i = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 1), cliente);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 2), QStringLiteral("AJ"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 3), QStringLiteral("000100000041A"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 6), QStringLiteral("No"));
    EXPECT_FALSE(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Checked(i));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'AJ'")), 2);
    EXPECT_NE(testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar")->Panels(QStringLiteral("MENSAJE")).Text(),
              kNoDisponible);
}

// The posted line keeps its amount as a loaded item does: marked, it counts in the totals as much as
// the difference it settles, and its amount shows as the loaded ones do.
TEST_F(CargaManual, LaLineaPostadaSeMarcaConSuImporte)
{
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);
    ventana->Lvw1_ItemCheck(1);
    const QString izquierda = testsupport::Control<QLabel>(*ventana, "lblIZQImp")->text();
    postaDiferencia();
    const int i = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    ASSERT_GT(i, 0);
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 2), QStringLiteral("AJ"));
    const workbench::Partida* partida = ventana->PartidaDe(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), i);
    ASSERT_NE(partida, nullptr);
    EXPECT_GT(partida->Importe, rt::Currency());
    // Shown as the loaded amounts are: the configured decimals, in the list's width.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *[0-9]+,[0-9]{2} *$"))
                    .match(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 4))
                    .hasMatch())
        << testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 4).toStdString();
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 4).size(), 15);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->setChecked(i, true);
    ventana->Lvw2_ItemCheck(i);
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblDerImp")->text(), izquierda);
}

TEST_F(CargaManual, SalirSinPostarNoAgregaNada)
{
    const int izquierda = testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count();
    const int derecha = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    dialogos->handleModal([](QDialog& d) {
        auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
        dialogo.EjecutarAccion(QStringLiteral("SALIR"));
        return 0;
    });
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), izquierda);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), derecha);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'AJ'")), 0);
}

// ---- The posted line saved like any voucher -----------------------------------------------------------

// An account with two vouchers of one type in one list; the entry for their difference adds its line
// to the other list.
struct LadoDelAsiento {
    const char* nombre;
    const char* cuenta;
    const char* tabla;  // the vouchers' table
    const char* tc;     // the vouchers the entry settles
    bool aLaIzquierda;  // the vouchers are listed on the left, the entry's line on the right
    bool compras;       // the supplier and staff save: the left item is the row's destination, audited
};

void PrintTo(const LadoDelAsiento& lado, std::ostream* salida) { *salida << lado.nombre; }

class AsientoGrabado : public ConTipoDeAjuste, public ::testing::WithParamInterface<LadoDelAsiento> {
protected:
    void SetUp() override
    {
        ConTipoDeAjuste::SetUp();
        consulta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('%1', 'Prueba', 0)")
                     .arg(QLatin1String(GetParam().cuenta)));
    }
    void comprobante(int numero, int importe, const char* fecha) const
    {
        const LadoDelAsiento& lado = GetParam();
        consulta(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                "('%2', '0901', '%3', 'A', '%4', '%5', %6)")
                     .arg(QLatin1String(lado.tabla), QLatin1String(lado.tc), Id(numero).mid(4, 8),
                          QLatin1String(lado.cuenta), QLatin1String(fecha), QString::number(importe)));
    }
    static QString Id(int numero) { return QStringLiteral("0901%1A").arg(numero, 8, 10, QLatin1Char('0')); }
    // The row that applies `importe` between voucher `numero` and the entry's line, as "TC Id <- TCO
    // IdOrigen importe": the right item is the destination on a customer account, the left one on a
    // supplier's.
    static QString Fila(int numero, const QString& asiento, int importe)
    {
        const LadoDelAsiento& lado = GetParam();
        const QString comprobante = QLatin1String(lado.tc) + u' ' + Id(numero);
        const QString linea = QStringLiteral("AJ ") + asiento;
        const bool lineaDestino = lado.aLaIzquierda != lado.compras;
        return (lineaDestino ? linea : comprobante) + QStringLiteral(" <- ") + (lineaDestino ? comprobante : linea) +
               u' ' + QString::number(importe);
    }
    QStringList aplicaciones() const { return Ventana::aplicaciones(GetParam().cuenta); }
    ctl::ListView& lista(bool izquierda) const
    {
        return *testsupport::Control<ctl::ListView>(*ventana, izquierda ? "Lvw1" : "Lvw2");
    }
    void marca(bool izquierda, int indice, bool marcado) const
    {
        lista(izquierda).setChecked(indice, marcado);
        if (izquierda)
            ventana->Lvw1_ItemCheck(indice);
        else
            ventana->Lvw2_ItemCheck(indice);
    }
    rt::Currency importe(bool izquierda, int indice) const
    {
        const workbench::Partida* partida = ventana->PartidaDe(lista(izquierda), indice);
        return partida ? partida->Importe : rt::Currency::fromInt(-1);
    }
};

// The clerk posts the difference of two vouchers (100 and 60), marks the first and the entry's line
// and saves: the row of 100 is written, the reload shows the second voucher and what is left of the
// line (60), and a second save spends that. Nobody else touched the line: no message.
TEST_P(AsientoGrabado, SeAplicaComoUnComprobanteYLoQueQuedaEnOtraGrabacion)
{
    const LadoDelAsiento& lado = GetParam();
    const bool propia = lado.aLaIzquierda;  // the vouchers' list; the line joins the other
    comprobante(1, 100, "2024-03-01");
    comprobante(2, 60, "2024-03-02");
    cargaCuenta(QString::fromLatin1(lado.cuenta));
    ASSERT_EQ(lista(propia).Count(), 2);
    ASSERT_EQ(lista(!propia).Count(), 0);
    marca(propia, 1, true);
    marca(propia, 2, true);
    postaDiferencia();
    ASSERT_EQ(lista(!propia).Count(), 1);
    const QString asiento = lista(!propia).SubItem(1, 3);
    EXPECT_EQ(importe(!propia, 1), rt::Currency::fromInt(160));

    marca(propia, 2, false);
    marca(!propia, 1, true);
    ASSERT_TRUE(guarda());
    EXPECT_EQ(aplicaciones(), QStringList{Fila(1, asiento, 100)});
    ASSERT_EQ(lista(propia).Count(), 1);
    EXPECT_EQ(lista(propia).SubItem(1, 3), Id(2));
    ASSERT_EQ(lista(!propia).Count(), 1);
    EXPECT_EQ(lista(!propia).SubItem(1, 3), asiento);
    EXPECT_EQ(importe(!propia, 1), rt::Currency::fromInt(60));

    ventana->CmdMarcaIzq_Click();
    ventana->CmdMarcaDer_Click();
    ASSERT_TRUE(guarda());
    EXPECT_EQ(aplicaciones(), (QStringList{Fila(1, asiento, 100), Fila(2, asiento, 60)}));
    EXPECT_EQ(lista(propia).Count(), 0);
    EXPECT_EQ(lista(!propia).Count(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA = '%1'")
                         .arg(QLatin1String(lado.cuenta))),
              lado.compras ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lados, AsientoGrabado,
    ::testing::Values(LadoDelAsiento{"ClienteFacturas", "CLI9001", "V_MV_CPTE", "FC", true, false},
                      LadoDelAsiento{"ClienteCobranzas", "CLI9001", "V_MV_CPTE", "CB", false, false},
                      LadoDelAsiento{"ProveedorFacturas", "PRO9001", "C_MV_CPTE", "FCC", false, true},
                      LadoDelAsiento{"ProveedorPagos", "PRO9001", "C_MV_CPTE", "OP", true, true},
                      LadoDelAsiento{"PersonalFacturas", "PER9001", "C_MV_CPTE", "FCC", false, true}),
    [](const ::testing::TestParamInfo<LadoDelAsiento>& caso) { return std::string(caso.param.nombre); });

}  // namespace
