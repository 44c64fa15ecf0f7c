// Saving the marks: the allocation walk without a window (the worked example, the statements
// compared whole, every mode), a fault at each statement of each save, two processes saving one
// account at once, and the window driven through a whole round with keys and clicks.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"
#include "support/LimiteDeArchivo.h"

#include "platform/controls/SSTab.h"

#include "platform/controls/Toolbar.h"
#include "session/SessionState.h"
#include "workbench/RepartoAplicaciones.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>

#include <tuple>

namespace wbtest {
namespace {

using workbench::ItemAplicacion;
using workbench::ModoGrabacion;

rt::Currency Pesos(const char* texto) { return *rt::Currency::parseRegional(QString::fromLatin1(texto)); }

class Grabacion : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        consulta(QStringLiteral(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('CLI9001', 'Cliente de prueba', 0)"));
        consulta(QStringLiteral(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('PRO9001', 'Proveedor de prueba', 0)"));
    }
    void venta(const char* tc, const char* numero, const char* letra, const char* importe,
               const char* fecha = "2024-03-01") const
    {
        consulta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                "('%1', '0901', '%2', '%3', 'CLI9001', '%4', %5)")
                     .arg(QLatin1String(tc), QLatin1String(numero), QLatin1String(letra), QLatin1String(fecha),
                          QLatin1String(importe)));
    }
    void compra(const char* tc, const char* numero, const char* importe) const
    {
        consulta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                "('%1', '0902', '%2', 'A', 'PRO9001', '2024-03-01', %3)")
                     .arg(QLatin1String(tc), QLatin1String(numero), QLatin1String(importe)));
    }
    static ItemAplicacion item(const char* cuenta, const char* tc, const char* id, const char* importe,
                               bool marcado = true)
    {
        ItemAplicacion i;
        i.Cuenta = QString::fromLatin1(cuenta);
        i.TC = QString::fromLatin1(tc);
        i.Comprobante = QString::fromLatin1(id);
        i.Importe = Pesos(importe);
        i.Marcado = marcado;
        return i;
    }
    // Runs the walk, keeping every statement sent and every failure reported.
    workbench::ResultadoReparto reparte(ModoGrabacion modo, std::vector<ItemAplicacion>& izq,
                                        const std::vector<ItemAplicacion>& der)
    {
        db::gDB().gCnn.setFaultHook([this](const QString& texto) -> std::optional<ado::Error> {
            enviadas << texto;
            if (!fallaCon.isEmpty() && texto.contains(fallaCon, Qt::CaseInsensitive) && fallasPendientes > 0) {
                --fallasPendientes;
                return ado::Error{rt::err::CommandError, QStringLiteral("falla inyectada"), QStringLiteral("SQLite"),
                                  QStringLiteral("HY000"), 1};
            }
            return std::nullopt;
        });
        workbench::AvisosReparto avisos;
        avisos.falla = [this](const QString& texto, int, const QString&) { fallas << texto; };
        const auto r = workbench::Reparte(db::gDB(), modo, izq, der, QStringLiteral("2403059"), avisos);
        db::gDB().gCnn.setFaultHook({});
        return r;
    }
    QStringList enviadas;
    QStringList fallas;
    QString fallaCon;
    int fallasPendientes = 0;
};

TEST(NumeroDeImpresion, FechaDelServidorYHoraDelEquipoSinCeroAdelante)
{
    const QDate dia(2024, 3, 5);
    EXPECT_EQ(workbench::NumeroImpresion(dia, QTime(0, 30)), QStringLiteral("2403050"));
    EXPECT_EQ(workbench::NumeroImpresion(dia, QTime(9, 40)), QStringLiteral("2403059"));
    EXPECT_EQ(workbench::NumeroImpresion(dia, QTime(10, 5)), QStringLiteral("24030510"));
}

// The worked example: a receipt of 150 over invoices of 100 and 80 writes 100 and 50; a second
// receipt of 60 passes over the first invoice and writes 30. The statements are the field list's.
TEST_F(Grabacion, ElReciboDe150Sobre100y80YLuegoUnoDe60)
{
    venta("FC", "00000001", "A", "100");
    venta("FC", "00000002", "A", "80");
    venta("CB", "00000010", "X", "150");
    venta("CB", "00000011", "X", "60");
    std::vector<ItemAplicacion> izq = {item("CLI9001", "FC", "090100000001A", "100"),
                                       item("CLI9001", "FC", "090100000002A", "80")};
    const std::vector<ItemAplicacion> der = {item("CLI9001", "CB", "090100000010X", "150"),
                                             item("CLI9001", "CB", "090100000011X", "60")};
    const auto r = reparte(ModoGrabacion::Ventas, izq, der);

    EXPECT_EQ(r.aplicaciones, 3);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
    EXPECT_EQ(aplicaciones(),
              (QStringList{"CB 090100000010X <- FC 090100000001A 100", "CB 090100000010X <- FC 090100000002A 50",
                           "CB 090100000011X <- FC 090100000002A 30"}));
    EXPECT_EQ(izq[0].Aplicado, Pesos("100"));
    EXPECT_EQ(izq[1].Aplicado, Pesos("80"));
    const QString insert = QStringLiteral(
        "INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,numero_Origen,"
        "Letra_Origen,Importe,TC_PRINT,IdComprobante_PRINT) VALUES ('CLI9001','CB','0901','00000010','X','FC','0901',"
        "'00000002','A',50,'CMNL','2403059')");
    EXPECT_TRUE(enviadas.contains(QStringLiteral("\r\n") + insert + QStringLiteral("\r\n\r\n")))
        << enviadas.join(u'\n').toStdString();
    // The zero-amount links go once per receipt, before its first allocation.
    EXPECT_EQ(
        enviadas.count(QStringLiteral("DELETE FROM MV_APLICACION WHERE CUENTA='CLI9001' AND IMPORTE=0 AND TC <> 'VJ'")),
        2);
    // The balance statements as the voucher services send them: the invoices' balance read again for
    // each of the three allocations, on the list they were marked on (the open debits), whatever the
    // side of their type, which is not looked up.
    const QString saldoSegunda = QStringLiteral(
        "Select * from VE_CPTES_SALDOS_TODOS_UNEG where Cuenta = 'CLI9001'  AND TC = 'FC' AND SUCURSAL = '0901'  AND "
        "NUMERO = '00000002'  AND LETRA = 'A' and saldo > 0");
    EXPECT_EQ(enviadas.count(saldoSegunda), 2) << enviadas.join(u'\n').toStdString();
    EXPECT_EQ(enviadas.filter(QStringLiteral("FROM V_TA_CPTE"), Qt::CaseInsensitive).size(), 0)
        << enviadas.join(u'\n').toStdString();
}

// A listed amount above the balance is capped by the balance; an amount with four decimals is
// written exactly; a voucher gone since the load gets nothing. Both changed after the load, and both
// are counted so that the clerk is told.
TEST_F(Grabacion, ElSaldoLimitaYCuatroDecimalesSeEscribenExactos)
{
    venta("FC", "00000001", "A", "100.1234");
    venta("CB", "00000010", "X", "500");
    std::vector<ItemAplicacion> izq = {item("CLI9001", "FC", "090100000001A", "150"),
                                       item("CLI9001", "FC", "090100000099A", "40")};  // deleted meanwhile
    const std::vector<ItemAplicacion> der = {item("CLI9001", "CB", "090100000010X", "500")};
    const auto r = reparte(ModoGrabacion::Ventas, izq, der);
    EXPECT_EQ(aplicaciones(), (QStringList{"CB 090100000010X <- FC 090100000001A 100.1234"}));
    EXPECT_TRUE(fallas.isEmpty());
    EXPECT_EQ(r.izquierda.sinSaldo, 1) << "the deleted voucher";
    EXPECT_EQ(r.izquierda.enParte, 1) << "the one whose balance fell below its listed amount";
    EXPECT_EQ(r.derecha.sinSaldo + r.derecha.enParte, 0);
}

// The supplier save: the left item is the destination, and its audit row "A" goes in the same
// transaction as the application, with the date as an ISO literal.
TEST_F(Grabacion, ProveedorConFilaDeAuditoriaEnLaMismaTransaccion)
{
    compra("OP", "00000005", "120");
    compra("FCC", "00000007", "200");
    std::vector<ItemAplicacion> izq = {item("PRO9001", "OP", "090200000005A", "120")};
    const std::vector<ItemAplicacion> der = {item("PRO9001", "FCC", "090200000007A", "200")};
    const auto r = reparte(ModoGrabacion::Compras, izq, der);
    EXPECT_EQ(r.aplicaciones, 1);
    EXPECT_EQ(aplicaciones("PRO9001"), (QStringList{"OP 090200000005A <- FCC 090200000007A 120"}));
    const ado::Recordset a =
        consulta(QStringLiteral("SELECT CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE, "
                                "TIPO_ACCION FROM MV_APLICACION_CTROL WHERE CUENTA = 'PRO9001'"));
    ASSERT_FALSE(a.Eof());
    EXPECT_EQ((QStringList{a[0].text(), a[1].text(), a[2].text(), a[3].text(), a[4].text(),
                           a[5].toCurrency().toString(), a[6].text()}),
              (QStringList{"PRO9001", "OP", "090200000005A", "FCC", "090200000007A", "120", "A"}));
    const auto it = std::find_if(enviadas.begin(), enviadas.end(), [](const QString& s) {
        return s.startsWith(QStringLiteral("INSERT INTO MV_APLICACION_CTROL"));
    });
    ASSERT_NE(it, enviadas.end());
    const QString esperado = QStringLiteral(
        "INSERT INTO MV_APLICACION_CTROL (CUENTA,TC, IDCOMPROBANTE,TC_ORIGEN, IDCOMPROBANTE_ORIGEN,IMPORTE,USUARIO,"
        "FECHAHORA,TIPO_ACCION) VALUES ('PRO9001','OP','090200000005A','FCC','090200000007A',120,'%1','");
    EXPECT_TRUE(it->startsWith(esperado.arg(workbench::UsuarioDeAuditoria()))) << it->toStdString();
    EXPECT_TRUE(it->endsWith(QStringLiteral("','A')")));
    EXPECT_TRUE(it->contains(QRegularExpression(QStringLiteral("'\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d'"))));
}

// Codes holding apostrophes, blanks and letters outside Latin-1 (in the account, the voucher number
// and the user's name), on every side: each save writes its rows under the codes as they are, lowers
// the balance the views show, finishes the linked vouchers of that account and, on the supplier side,
// keeps the user's name in the audit row. A save that writes nothing is never counted as saved.
struct CodigoRaro {
    const char* nombre;
    ModoGrabacion modo;
    const char* cuenta;
    const char* sucursal;  // 4 characters
    const char* usuario;
};

class CodigosRaros : public Grabacion, public ::testing::WithParamInterface<CodigoRaro> {
protected:
    static QString literal(QString texto) { return u'\'' + texto.replace(u'\'', QStringLiteral("''")) + u'\''; }
    void comprobante(const char* tabla, const char* tc, const QString& sucursal, const char* numero,
                     const QString& cuenta, int importe) const
    {
        consulta(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                "('%2', %3, '%4', 'A', %5, '2024-03-01', %6)")
                     .arg(QLatin1String(tabla), QLatin1String(tc), literal(sucursal), QLatin1String(numero),
                          literal(cuenta), QString::number(importe)));
    }
    ItemAplicacion itemDe(const char* tc, const QString& sucursal, const char* numero, int importe) const
    {
        ItemAplicacion i;
        i.Cuenta = QString::fromUtf8(GetParam().cuenta);
        i.TC = QString::fromLatin1(tc);
        i.Comprobante = sucursal + QLatin1String(numero) + u'A';
        i.Importe = rt::Currency::fromInt(importe);
        i.Marcado = true;
        return i;
    }
};

TEST_P(CodigosRaros, SeGrabanTalCualYBajanElSaldo)
{
    const CodigoRaro& caso = GetParam();
    const QString codigo = QString::fromUtf8(caso.cuenta);
    const QString sucursal = QString::fromUtf8(caso.sucursal);
    ASSERT_EQ(sucursal.size(), 4);
    sesion::session().gUsuarioActual = QString::fromUtf8(caso.usuario);
    consulta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES (%1, 'x', 0)")
                 .arg(literal(codigo)));
    const bool compras = codigo.startsWith(QLatin1String("PRO"), Qt::CaseInsensitive);
    const char* tabla = compras ? "C_MV_CPTE" : "V_MV_CPTE";
    // Left item 100, right item 60; balance views and link types by side and mode.
    const char* izquierdo = "FC";
    const char* derecho = "CB";
    if (caso.modo == ModoGrabacion::Compras) {
        izquierdo = "OP";
        derecho = "FCC";
    } else if (caso.modo == ModoGrabacion::OrdenesTrabajo) {
        izquierdo = compras ? "FCC" : "OT";
        derecho = compras ? "RMC" : "RM";
    }
    comprobante(tabla, izquierdo, sucursal, "00000001", codigo, 100);
    comprobante(tabla, derecho, sucursal, "00000010", codigo, 60);
    std::vector<ItemAplicacion> izq = {itemDe(izquierdo, sucursal, "00000001", 100)};
    const auto r = reparte(caso.modo, izq, {itemDe(derecho, sucursal, "00000010", 60)});
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();

    const QString deLaCuenta = QStringLiteral(" WHERE CUENTA = ") + literal(codigo);
    EXPECT_EQ(r.aplicaciones, 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION") + deLaCuenta), r.aplicaciones)
        << "only what the database holds counts as saved";
    const ado::Recordset fila =
        consulta(QStringLiteral("SELECT CUENTA, SUCURSAL, SUCURSAL_ORIGEN, IMPORTE FROM MV_APLICACION") + deLaCuenta);
    ASSERT_FALSE(fila.Eof());
    EXPECT_EQ(fila[0].text(), codigo.trimmed());
    EXPECT_EQ(fila[1].text(), sucursal);
    EXPECT_EQ(fila[2].text(), sucursal);
    if (caso.modo == ModoGrabacion::OrdenesTrabajo) {
        EXPECT_EQ(fila[3].toCurrency(), rt::Currency());
        const char* finalizado = compras ? "Finalizado" : "Finalizada";
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1 AND Cuenta = %3")
                             .arg(QLatin1String(tabla), QLatin1String(finalizado), literal(codigo))),
                  compras ? 1 : 2);
        return;
    }
    EXPECT_EQ(fila[3].toCurrency(), rt::Currency::fromInt(60));
    const QString vista =
        compras ? QStringLiteral("CO_Cptes_Creditos_Pendientes") : QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG");
    EXPECT_EQ(primerValor(QStringLiteral("SELECT Saldo FROM %1 WHERE Cuenta = %2 AND TC = '%3' AND Sucursal = %4")
                              .arg(vista, literal(codigo), QLatin1String(izquierdo), literal(sucursal))),
              QStringLiteral("40"));
    if (compras) {
        const ado::Recordset a =
            consulta(QStringLiteral("SELECT USUARIO, IDCOMPROBANTE FROM MV_APLICACION_CTROL") + deLaCuenta);
        ASSERT_FALSE(a.Eof());
        EXPECT_TRUE(a[0].text().startsWith(QString::fromUtf8(caso.usuario) + u'|')) << a[0].text().toStdString();
        EXPECT_EQ(a[1].text(), sucursal + QStringLiteral("00000001A"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codigos, CodigosRaros,
    ::testing::Values(
        CodigoRaro{"Cliente", ModoGrabacion::Ventas, "CLI'Ñ ŁŻ9", "0'Ő1", "O'Brien Łukasz"},
        CodigoRaro{"ClienteSoloLatin1", ModoGrabacion::Ventas, "CLI'Ñ 9", "09'1", "ANA"},
        CodigoRaro{"Proveedor", ModoGrabacion::Compras, "PRO'Ő 9", "0'Ő1", "O'Brien Łukasz"},
        CodigoRaro{"ProveedorSoloLatin1", ModoGrabacion::Compras, "PRO'Ñ 9", "09'1", "José Núñez"},
        CodigoRaro{"ProveedorCirilico", ModoGrabacion::Compras, "PROЖ 'ж", "0901", "Иван"},
        CodigoRaro{"ProveedorDe15Letras", ModoGrabacion::Compras, "PRO'ŐŐŐŐŐŐŐŐŐ 9", "0'Ő1", "ANA"},
        CodigoRaro{"ProveedorEnMinusculas", ModoGrabacion::Compras, "pro'ő 9", "0'ő1", "ana"},
        CodigoRaro{"ProveedorBlancoEnLaSucursal", ModoGrabacion::Compras, "PRO'Ő 9", " 'Ő1", "ANA"},
        CodigoRaro{"ProveedorBlancoAlFinal", ModoGrabacion::Compras, "PRO'Ő 9 ", "0'Ő1", "ANA"},
        CodigoRaro{"ClienteBlancoEnLaSucursal", ModoGrabacion::Ventas, "CLI'Ő 9", " 'Ő1", "ANA"},
        CodigoRaro{"OrdenesCliente", ModoGrabacion::OrdenesTrabajo, "CLI'Ő 9", "0'Ő1", "ANA"},
        CodigoRaro{"OrdenesProveedor", ModoGrabacion::OrdenesTrabajo, "PRO'Ő 9", "0'Ő1", "ANA"},
        CodigoRaro{"OrdenesClienteBlancoEnLaSucursal", ModoGrabacion::OrdenesTrabajo, "CLI'Ő 9", " 'Ő1", "ANA"},
        CodigoRaro{"OrdenesProveedorBlancoEnLaSucursal", ModoGrabacion::OrdenesTrabajo, "PRO'Ő 9", " 'Ő1", "ANA"}),
    [](const ::testing::TestParamInfo<CodigoRaro>& caso) { return std::string(caso.param.nombre); });

// The window's whole round with such an account, typed by the clerk: F9 (with "OT y Remitos" set for
// the work-order cases), both mark buttons, F2, and the reloaded lists show what was applied or linked.
TEST_P(CodigosRaros, LaVentanaHaceLaVuelta)
{
    const CodigoRaro& caso = GetParam();
    const QString codigo = QString::fromUtf8(caso.cuenta);
    const QString sucursal = QString::fromUtf8(caso.sucursal);
    sesion::session().gUsuarioActual = QString::fromUtf8(caso.usuario);
    consulta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES (%1, 'x', 0)")
                 .arg(literal(codigo)));
    const bool compras = codigo.startsWith(QLatin1String("PRO"), Qt::CaseInsensitive);
    const bool ordenes = caso.modo == ModoGrabacion::OrdenesTrabajo;
    const char* tabla = compras ? "C_MV_CPTE" : "V_MV_CPTE";
    const char* izquierdo = ordenes ? (compras ? "FCC" : "OT") : (compras ? "OP" : "FC");
    const char* derecho = ordenes ? (compras ? "RMC" : "RM") : (compras ? "FCC" : "CB");
    comprobante(tabla, izquierdo, sucursal, "00000001", codigo, 100);
    comprobante(tabla, derecho, sucursal, "00000010", codigo, 60);
    testsupport::Control<QCheckBox>(*ventana, "chkOtRM")->setChecked(ordenes);
    // Letters outside ASCII have no key of their own in the test tool: the text is put (in small
    // letters, as a clerk may type it), Enter typed.
    campo("CUENTA")->setFocus();
    campo("CUENTA")->setText(codigo.toLower());
    QTest::keyClick(campo("CUENTA"), Qt::Key_Return);
    ASSERT_FALSE(ventana->ErrorValidacion) << campo("CUENTA")->text().toStdString();
    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F9);
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 1);
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 1);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaIzq"), Qt::LeftButton);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaDer"), Qt::LeftButton);
    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F2);
    for (const auto& caja : dialogos->shown()) ADD_FAILURE() << caja.prompt.toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = ") + literal(codigo)), 1);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 0);
    if (ordenes) {
        // A purchase delivery note finishes itself only; a work order and its delivery note both.
        EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), compras ? 1 : 0);
        return;
    }
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 1);
    EXPECT_EQ(ventana->PartidaDe(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), 1)->Importe,
              rt::Currency::fromInt(40));
}

// Work orders: every marked work order gets a link of 0 with its delivery note, and both are finished
// only on their own account.
TEST_F(Grabacion, OrdenesDeTrabajoSeVinculanEnCeroYSeFinalizanSoloEnSuCuenta)
{
    venta("RM", "00000020", "R", "500");
    venta("OT", "00000030", "X", "300");
    venta("OT", "00000031", "X", "200");
    consulta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                            "('OT', '0001', '00000030', 'X', 'CLI0002', '2024-03-01', 1)"));
    // Another party's voucher with the same number differs in complement.
    std::vector<ItemAplicacion> izq = {item("CLI9001", "OT", "090100000030X", "300"),
                                       item("CLI9001", "OT", "090100000031X", "200")};
    const std::vector<ItemAplicacion> der = {item("CLI9001", "RM", "090100000020R", "500")};
    reparte(ModoGrabacion::OrdenesTrabajo, izq, der);
    EXPECT_EQ(aplicaciones(),
              (QStringList{"RM 090100000020R <- OT 090100000030X 0", "RM 090100000020R <- OT 090100000031X 0"}));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Cuenta = 'CLI9001' AND Finalizada = 1")), 3);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Cuenta = 'CLI0002' AND Finalizada = 1")), 0);
    // One batch per link: the row, then the finishing statements, each narrowed to the account.
    const QString lote = QStringLiteral(
        "\r\nINSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,numero_Origen,"
        "Letra_Origen,Importe,TC_PRINT,IdComprobante_PRINT) VALUES ('CLI9001','RM','0901','00000020','R','OT','0901',"
        "'00000031','X',0,'CMNL','2403059')\r\n\r\n\r\n"
        "UPDATE V_MV_CPTE SET FINALIZADA=1 WHERE TC='RM' AND IDCOMPROBANTE='090100000020R' AND CUENTA='CLI9001'\r\n"
        "UPDATE V_MV_CPTE SET FINALIZADA=1 WHERE TC='OT' AND IDCOMPROBANTE='090100000031X' AND CUENTA='CLI9001'");
    EXPECT_TRUE(enviadas.contains(lote)) << enviadas.join(u'\n').toStdString();
    // A purchase delivery note finishes itself only, in the purchase table.
    ItemAplicacion remito = item("PRO9001", "RMC", "090200000008A", "10");
    EXPECT_EQ(workbench::SentenciasFinalizan(remito, item("PRO9001", "FCC", "090200000007A", "10")),
              QStringLiteral("UPDATE C_MV_CPTE SET FINALIZADo=1 WHERE TC='RMC' AND IDCOMPROBANTE='090200000008A' AND "
                             "CUENTA='PRO9001'"));
}

// A fault at each statement of each save: the allocation it hits leaves nothing (no row, no audit
// row, no finished voucher), it is reported, and the walk goes on with the next item.
struct FallaEn {
    const char* nombre;
    ModoGrabacion modo;
    const char* sentencia;
    int cajasDeLaBase;  // error boxes the database object shows before the save sees the failure
};

class FallaEnCadaSentencia : public Grabacion, public ::testing::WithParamInterface<FallaEn> {};

TEST_P(FallaEnCadaSentencia, NoDejaAsignacionAMedias)
{
    const FallaEn& caso = GetParam();
    std::vector<ItemAplicacion> izq;
    std::vector<ItemAplicacion> der;
    const char* cuentaDelCaso = "CLI9001";
    if (caso.modo == ModoGrabacion::Compras) {
        cuentaDelCaso = "PRO9001";
        compra("OP", "00000005", "100");
        compra("OP", "00000006", "100");
        compra("FCC", "00000007", "150");
        izq = {item("PRO9001", "OP", "090200000005A", "100"), item("PRO9001", "OP", "090200000006A", "100")};
        der = {item("PRO9001", "FCC", "090200000007A", "150")};
    } else if (caso.modo == ModoGrabacion::OrdenesTrabajo) {
        venta("RM", "00000020", "R", "500");
        venta("OT", "00000030", "X", "300");
        venta("OT", "00000031", "X", "200");
        izq = {item("CLI9001", "OT", "090100000030X", "300"), item("CLI9001", "OT", "090100000031X", "200")};
        der = {item("CLI9001", "RM", "090100000020R", "500")};
    } else {
        venta("FC", "00000001", "A", "100");
        venta("FC", "00000002", "A", "100");
        venta("CB", "00000010", "X", "150");
        izq = {item("CLI9001", "FC", "090100000001A", "100"), item("CLI9001", "FC", "090100000002A", "100")};
        der = {item("CLI9001", "CB", "090100000010X", "150")};
    }
    fallaCon = QString::fromLatin1(caso.sentencia);
    fallasPendientes = 1;
    for (int i = 0; i < caso.cajasDeLaBase; ++i) dialogos->answer(ui::vbAbort);

    reparte(caso.modo, izq, der);

    EXPECT_EQ(fallasPendientes, 0) << "no statement matched " << caso.sentencia;
    ASSERT_EQ(fallas.size(), 1) << fallas.join(u'\n').toStdString();
    const QStringList filas = aplicaciones(cuentaDelCaso);
    // Only the second allocation stays, whole.
    ASSERT_EQ(filas.size(), 1) << filas.join(u'\n').toStdString();
    EXPECT_TRUE(filas[0].contains(QString::fromLatin1(caso.modo == ModoGrabacion::OrdenesTrabajo ? "090100000031X"
                                                      : caso.modo == ModoGrabacion::Compras      ? "090200000006A"
                                                                                                 : "090100000002A")))
        << filas[0].toStdString();
    if (caso.modo == ModoGrabacion::Compras) {
        EXPECT_EQ(
            cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE IDCOMPROBANTE = '090200000006A'")),
            1);
    }
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE IDCOMPROBANTE = '090200000005A'")),
              0);
    if (caso.modo == ModoGrabacion::OrdenesTrabajo) {
        EXPECT_EQ(cuenta(QStringLiteral("SELECT Finalizada FROM V_MV_CPTE WHERE TC = 'OT' AND Numero = '00000030'")),
                  0);
    }
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(
    Sentencias, FallaEnCadaSentencia,
    ::testing::Values(FallaEn{"VentasSaldo", ModoGrabacion::Ventas, "Select * from VE_CPTES_SALDOS_TODOS_UNEG", 1},
                      FallaEn{"VentasAplicacion", ModoGrabacion::Ventas, "INSERT INTO MV_APLICACION (", 0},
                      FallaEn{"ComprasSaldo", ModoGrabacion::Compras, "Select * from CO_Cptes", 1},
                      FallaEn{"ComprasAplicacion", ModoGrabacion::Compras, "INSERT INTO MV_APLICACION (", 0},
                      FallaEn{"ComprasAuditoria", ModoGrabacion::Compras, "INSERT INTO MV_APLICACION_CTROL", 0},
                      FallaEn{"OrdenesVinculo", ModoGrabacion::OrdenesTrabajo, "INSERT INTO MV_APLICACION (", 0}),
    [](const ::testing::TestParamInfo<FallaEn>& caso) { return std::string(caso.param.nombre); });

// The ways a write fails half-way in use, each met where it hurts most: the application row of the
// first allocation (the audit row on the supplier side, after its application row went in). A lost
// link drops that allocation only (its statement is not run again outside its transaction); a file
// made read-only, deleted, or held by another instance's save refuses every write: nothing is
// written, every allocation is reported, none as saved.
enum class Averia { ConexionPerdida, SoloLectura, ArchivoBorrado, Ocupada };

struct AveriaEn {
    const char* nombre;
    ModoGrabacion modo;
    const char* sentencia;
    Averia averia;
};

class AveriaAlGrabar : public Grabacion, public ::testing::WithParamInterface<AveriaEn> {
protected:
    QString archivo() const { return base.folder() + u'/' + base.database() + QStringLiteral(".sqlite"); }
};

TEST_P(AveriaAlGrabar, NadaQuedaAMediasNiSeDaPorGrabado)
{
    const AveriaEn& caso = GetParam();
    const bool compras = caso.modo == ModoGrabacion::Compras;
    const char* cuentaDelCaso = compras ? "PRO9001" : "CLI9001";
    std::vector<ItemAplicacion> izq;
    std::vector<ItemAplicacion> der;
    if (compras) {
        compra("OP", "00000005", "100");
        compra("OP", "00000006", "100");
        compra("FCC", "00000007", "150");
        izq = {item("PRO9001", "OP", "090200000005A", "100"), item("PRO9001", "OP", "090200000006A", "100")};
        der = {item("PRO9001", "FCC", "090200000007A", "150")};
    } else {
        venta("FC", "00000001", "A", "100");
        venta("FC", "00000002", "A", "100");
        venta("CB", "00000010", "X", "150");
        izq = {item("CLI9001", "FC", "090100000001A", "100"), item("CLI9001", "FC", "090100000002A", "100")};
        der = {item("CLI9001", "CB", "090100000010X", "150")};
    }
    ado::Connection otraInstancia;
    if (caso.averia == Averia::Ocupada) {
        // Another instance is in the middle of its own save for as long as this one runs.
        otraInstancia.Open(base.connectionString());
        otraInstancia.BeginTrans();
        otraInstancia.Execute(QStringLiteral("DELETE FROM MV_APLICACION WHERE CUENTA = 'NADIE'"));
        db::gDB().gCnn.setCommandTimeout(1);
    }
    bool averiada = false;
    ado::Connection& cnn = db::gDB().gCnn;
    cnn.setFaultHook([&](const QString& texto) -> std::optional<ado::Error> {
        enviadas << texto;
        if (averiada || !texto.contains(QString::fromLatin1(caso.sentencia), Qt::CaseInsensitive)) return std::nullopt;
        averiada = true;
        switch (caso.averia) {
        case Averia::ConexionPerdida:
            cnn.simulateConnectionLoss(0);
            return ado::Error{rt::err::Unspecified, QStringLiteral("Communication link failure"),
                              QStringLiteral("ODBC"), QStringLiteral("08S01"), 11};
        case Averia::SoloLectura: cnn.Execute(QStringLiteral("PRAGMA query_only = 1")); break;
        case Averia::ArchivoBorrado:
            EXPECT_TRUE(QFile::rename(archivo(), archivo() + QStringLiteral(".movido")));
            break;
        case Averia::Ocupada: break;
        }
        return std::nullopt;
    });
    workbench::AvisosReparto avisos;
    avisos.falla = [this](const QString& texto, int, const QString&) { fallas << texto; };
    const auto r = workbench::Reparte(db::gDB(), caso.modo, izq, der, QStringLiteral("2403059"), avisos);
    cnn.setFaultHook({});
    if (caso.averia == Averia::SoloLectura) cnn.Execute(QStringLiteral("PRAGMA query_only = 0"));
    if (caso.averia == Averia::ArchivoBorrado) {
        ASSERT_TRUE(QFile::rename(archivo() + QStringLiteral(".movido"), archivo()));
    }
    if (caso.averia == Averia::Ocupada) otraInstancia.RollbackTrans();

    EXPECT_TRUE(averiada || caso.averia == Averia::Ocupada) << "no statement matched " << caso.sentencia;
    const QStringList filas = aplicaciones(cuentaDelCaso);
    const long auditadas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA = '%1'")
                                      .arg(QLatin1String(cuentaDelCaso)));
    EXPECT_EQ(r.aplicaciones, filas.size()) << "only what the database holds counts as saved";
    if (caso.averia == Averia::ConexionPerdida) {
        // The allocation that lost its link is gone whole; the next one is saved on the new link.
        ASSERT_EQ(filas.size(), 1) << filas.join(u'\n').toStdString();
        EXPECT_TRUE(filas[0].contains(QLatin1String(compras ? "090200000006A" : "090100000002A")))
            << filas[0].toStdString();
        EXPECT_EQ(auditadas, compras ? 1 : 0);
        EXPECT_EQ(fallas.size(), 1) << fallas.join(u'\n').toStdString();
    } else {
        EXPECT_TRUE(filas.isEmpty()) << filas.join(u'\n').toStdString();
        EXPECT_EQ(auditadas, 0);
        EXPECT_EQ(r.fallidas, 2) << fallas.join(u'\n').toStdString();
    }
    for (const QString& falla : fallas) {
        EXPECT_FALSE(falla.trimmed().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Averias, AveriaAlGrabar,
                         ::testing::Values(AveriaEn{"VentasConexionPerdida", ModoGrabacion::Ventas,
                                                    "INSERT INTO MV_APLICACION (", Averia::ConexionPerdida},
                                           AveriaEn{"ComprasConexionPerdidaEnLaAuditoria", ModoGrabacion::Compras,
                                                    "INSERT INTO MV_APLICACION_CTROL", Averia::ConexionPerdida},
                                           AveriaEn{"VentasSoloLectura", ModoGrabacion::Ventas,
                                                    "INSERT INTO MV_APLICACION (", Averia::SoloLectura},
                                           AveriaEn{"ComprasSoloLecturaEnLaAuditoria", ModoGrabacion::Compras,
                                                    "INSERT INTO MV_APLICACION_CTROL", Averia::SoloLectura},
                                           AveriaEn{"VentasArchivoBorrado", ModoGrabacion::Ventas,
                                                    "INSERT INTO MV_APLICACION (", Averia::ArchivoBorrado},
                                           AveriaEn{"ComprasArchivoBorradoEnLaAuditoria", ModoGrabacion::Compras,
                                                    "INSERT INTO MV_APLICACION_CTROL", Averia::ArchivoBorrado},
                                           AveriaEn{"ComprasOcupada", ModoGrabacion::Compras, "", Averia::Ocupada}),
                         [](const ::testing::TestParamInfo<AveriaEn>& caso) { return std::string(caso.param.nombre); });

// The database file failing under the window's save, for real: the clerk reads in Spanish what
// happened to which file, once per statement the save shows, and nothing is written.
struct AveriaReal {
    const char* nombre;
    const char* dicho;  // %1: the file
    int cajas;          // the zero-amount removal writes nothing, so only a refused lock or write fails it
};

class AveriaRealAlGrabar : public Grabacion, public ::testing::WithParamInterface<AveriaReal> {};

TEST_P(AveriaRealAlGrabar, LaCajaLaDiceEnCastellanoConElArchivo)
{
    const AveriaReal& caso = GetParam();
    const QString nombre = QString::fromLatin1(caso.nombre);
    venta("FC", "00000001", "A", "100", "2024-03-01");
    venta("FC", "00000002", "A", "180", "2024-03-02");
    venta("CB", "00000010", "X", "150", "2024-03-03");
    cargaCuenta(QStringLiteral("CLI9001"));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 2);
    ventana->CmdMarcaIzq_Click();
    ventana->CmdMarcaDer_Click();
    const long antes = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION"));

    ado::Connection& cnn = db::gDB().gCnn;
    ado::Connection otraEstacion;
    if (nombre == QLatin1String("SoloLectura")) cnn.Execute(QStringLiteral("PRAGMA query_only = 1"));
    if (nombre == QLatin1String("Ocupada")) {
        otraEstacion.Open(base.connectionString());
        otraEstacion.BeginTrans();
        otraEstacion.Execute(QStringLiteral("DELETE FROM MV_APLICACION WHERE CUENTA = 'NADIE'"));
        cnn.setCommandTimeout(1);
    }
    for (int i = 0; i < caso.cajas; ++i) dialogos->answer(ui::vbOK);
    campo("CUENTA")->setFocus();
    {
        std::optional<testsupport::LimiteDeArchivo> discoQueNoEscribe;
        if (nombre == QLatin1String("EntradaSalida")) discoQueNoEscribe.emplace();
        QTest::keyClick(campo("CUENTA"), Qt::Key_F2);
    }
    if (nombre == QLatin1String("SoloLectura")) cnn.Execute(QStringLiteral("PRAGMA query_only = 0"));
    if (nombre == QLatin1String("Ocupada")) otraEstacion.RollbackTrans();

    const QString archivo = base.folder() + u'/' + base.database() + QStringLiteral(".sqlite");
    const QString dicho = QString::fromUtf8(caso.dicho).arg(archivo);
    ASSERT_EQ(dialogos->shown().size(), static_cast<std::size_t>(caso.cajas));
    for (const ui::ShownBox& caja : dialogos->shown()) EXPECT_EQ(caja.prompt, dicho);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION")), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Archivo, AveriaRealAlGrabar,
    ::testing::Values(AveriaReal{"SoloLectura",
                                 "No se puede grabar en el archivo de la base de datos %1: está abierto solo para "
                                 "lectura (el archivo o su carpeta no admiten escritura).",
                                 3},
                      AveriaReal{"Ocupada",
                                 "El archivo de la base de datos %1 está ocupado por otra estación o programa y no se "
                                 "liberó dentro del tiempo de espera.",
                                 3},
                      AveriaReal{"EntradaSalida",
                                 "No se pudo leer o escribir el archivo de la base de datos %1: el disco informó un "
                                 "error de entrada o salida.",
                                 2}),
    [](const ::testing::TestParamInfo<AveriaReal>& caso) { return std::string(caso.param.nombre); });

// The window with a fault at the first allocation's row: one message, the walk goes on (the failed
// amount is not offered to another invoice), and the reloaded lists are what the database holds:
// the first invoice open in full, the second less 50, the receipt with its 100 unapplied.
TEST_F(Grabacion, LaVentanaConUnaFallaRecargaLoQueLaBaseTiene)
{
    venta("FC", "00000001", "A", "100", "2024-03-01");
    venta("FC", "00000002", "A", "180", "2024-03-02");
    venta("CB", "00000010", "X", "150", "2024-03-03");
    cargaCuenta(QStringLiteral("CLI9001"));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 2);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaIzq"), Qt::LeftButton);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaDer"), Qt::LeftButton);
    bool fallada = false;
    db::gDB().gCnn.setFaultHook([&](const QString& texto) -> std::optional<ado::Error> {
        if (fallada || !texto.contains(QStringLiteral("INSERT INTO MV_APLICACION ("))) return std::nullopt;
        fallada = true;
        return ado::Error{rt::err::CommandError, QStringLiteral("falla inyectada"), QStringLiteral("SQLite"),
                          QStringLiteral("HY000"), 1};
    });
    dialogos->answer(ui::vbOK);
    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F2);
    db::gDB().gCnn.setFaultHook({});

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("falla inyectada"));
    EXPECT_EQ(aplicaciones(), (QStringList{"CB 090100000010X <- FC 090100000002A 50"}));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 2);
    EXPECT_EQ(ventana->PartidaDe(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), 1)->Importe +
                  ventana->PartidaDe(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), 2)->Importe,
              Pesos("230"));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 1);
    EXPECT_EQ(ventana->PartidaDe(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), 1)->Importe, Pesos("100"));
    EXPECT_FALSE(ventana->Grabando());
}

// An invoice deleted by another workstation between the load and Guardar: the receipt goes to the
// other invoice, the clerk is told that the deleted one got nothing, and the lists show the database.
TEST_F(Grabacion, UnComprobanteBorradoDesdeLaCargaSeAvisa)
{
    venta("FC", "00000001", "A", "100", "2024-03-01");
    venta("FC", "00000002", "A", "180", "2024-03-02");
    venta("CB", "00000010", "X", "150", "2024-03-03");
    cargaCuenta(QStringLiteral("CLI9001"));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 2);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaIzq"), Qt::LeftButton);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaDer"), Qt::LeftButton);
    consulta(QStringLiteral("DELETE FROM V_MV_CPTE WHERE TC = 'FC' AND Numero = '00000001' AND Cuenta = 'CLI9001'"));
    dialogos->answer(ui::vbOK);
    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F2);

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(
        QStringLiteral("1 comprobante(s) marcado(s) de la izquierda no se aplicaron")))
        << dialogos->shown()[0].prompt.toStdString();
    EXPECT_EQ(aplicaciones(), (QStringList{"CB 090100000010X <- FC 090100000002A 150"}));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 1);
    EXPECT_EQ(ventana->PartidaDe(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), 1)->Importe, Pesos("30"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 0);
}

// Lists that no longer belong to the account this window holds (another account typed into the field
// after the load) are not saved: the clerk is told, nothing is written.
TEST_F(Grabacion, ListasDeOtraCuentaQueLaTomadaNoSeGraban)
{
    venta("FC", "00000001", "A", "100");
    venta("CB", "00000010", "X", "150");
    cargaCuenta(QStringLiteral("CLI9001"));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 1);
    ventana->CmdMarcaIzq_Click();
    ventana->CmdMarcaDer_Click();
    const long antes = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION"));
    campo("CUENTA")->setText(QStringLiteral("CLI0002"));
    dialogos->answer(ui::vbNo);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("Las listas no son de la cuenta")))
        << dialogos->shown()[0].prompt.toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION")), antes);
}

// F2 pressed where the eye last was (the list just marked): after the save and its reload the focus
// is back in the account field, ready for the next account.
TEST_F(Grabacion, TrasGrabarElFocoVuelveALaCuenta)
{
    venta("FC", "00000001", "A", "100", "2024-03-01");
    venta("CB", "00000010", "X", "150", "2024-03-03");
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    teclea(campo("CUENTA"), QStringLiteral("CLI9001"));
    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F9);
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 1);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaIzq"), Qt::LeftButton);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaDer"), Qt::LeftButton);
    QApplication::setActiveWindow(ventana.get());
    testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->setFocus();
    QTest::keyClick(testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), Qt::Key_F2);
    EXPECT_EQ(aplicaciones().size(), 1);
    QApplication::setActiveWindow(ventana.get());  // the reload's progress window had it
    EXPECT_EQ(QApplication::focusWidget(), campo("CUENTA"));
    EXPECT_TRUE(dialogos->shown().empty());
}

// The window, driven as the clerk does it: the account, F9, both mark buttons, F2; the reloaded lists
// show the old balances less what was applied.
TEST_F(Grabacion, LaVentanaHaceUnaVueltaEntera)
{
    venta("FC", "00000001", "A", "100", "2024-03-01");
    venta("FC", "00000002", "A", "180", "2024-03-02");
    venta("CB", "00000010", "X", "150", "2024-03-03");
    teclea(campo("CUENTA"), QStringLiteral("CLI9001"));
    ASSERT_FALSE(ventana->ErrorValidacion);
    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F9);
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 2);
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 1);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaIzq"), Qt::LeftButton);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaDer"), Qt::LeftButton);
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblDifImp")->text(), QStringLiteral("130,00"));

    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F2);

    EXPECT_EQ(aplicaciones(),
              (QStringList{"CB 090100000010X <- FC 090100000001A 100", "CB 090100000010X <- FC 090100000002A 50"}));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 1);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->SubItem(1, 3), QStringLiteral("090100000002A"));
    EXPECT_EQ(ventana->PartidaDe(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), 1)->Importe, Pesos("130"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 0);
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblIZQImp")->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(ventana->MensajeBarra().isEmpty());
    EXPECT_FALSE(ventana->Grabando());
    EXPECT_TRUE(dialogos->shown().empty());
}

// Lists loaded in one mode are not saved under the other: the clerk is told and may reload.
TEST_F(Grabacion, OtroModoQueElDeLaCargaNoGraba)
{
    venta("FC", "00000001", "A", "100");
    venta("CB", "00000010", "X", "150");
    teclea(campo("CUENTA"), QStringLiteral("CLI9001"));
    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F9);
    ventana->CmdMarcaIzq_Click();
    ventana->CmdMarcaDer_Click();
    testsupport::Control<QCheckBox>(*ventana, "chkOtRM")->setChecked(true);
    dialogos->answer(ui::vbNo);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("Las listas se cargaron con otro modo")));
    EXPECT_TRUE(aplicaciones().isEmpty());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Cuenta = 'CLI9001' AND Finalizada = 1")), 0);
}

// ---- Two processes saving one account ----------------------------------------------------------------

const char* const kCarpetaGraba = "WB_GRABA_CARPETA";
const char* const kPrimerRecibo = "WB_GRABA_RECIBO";
constexpr int kFacturas = 20;
constexpr int kVueltas = 20;

// One program instance: each round spreads one receipt of 100 over every invoice as it was listed at
// the start (100 each, stale after the first round): only the balances re-read inside the writes
// keep the invoices from being over-applied.
TEST(GrabacionHija, Graba)
{
    if (!qEnvironmentVariableIsSet(kCarpetaGraba)) GTEST_SKIP() << "sólo como proceso hijo";
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    db::DB_Dll& base = db::gDB();
    base.gServidor = QStringLiteral("sqlite:") + qEnvironmentVariable(kCarpetaGraba);
    base.gDBName = QStringLiteral("EMPRESA");
    base.gUsuario = base.gDBName;
    base.gUserPassWord = base.gDBName;
    base.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(base.gOpenFlag);
    std::vector<ItemAplicacion> izq;
    for (int i = 1; i <= kFacturas; ++i) {
        ItemAplicacion f;
        f.Cuenta = QStringLiteral("CLI9001");
        f.TC = QStringLiteral("FC");
        f.Comprobante = QStringLiteral("0901%1A").arg(i, 8, 10, QLatin1Char('0'));
        f.Importe = rt::Currency::fromInt(100);
        f.Marcado = true;
        izq.push_back(f);
    }
    const int primero = qEnvironmentVariable(kPrimerRecibo).toInt();
    int fallidas = 0;
    for (int v = 0; v < kVueltas; ++v) {
        ItemAplicacion recibo;
        recibo.Cuenta = QStringLiteral("CLI9001");
        recibo.TC = QStringLiteral("CB");
        recibo.Comprobante = QStringLiteral("0901%1X").arg(primero + v, 8, 10, QLatin1Char('0'));
        recibo.Importe = rt::Currency::fromInt(100);
        recibo.Marcado = true;
        for (ItemAplicacion& f : izq) f.Aplicado = rt::Currency();
        fallidas +=
            workbench::Reparte(base, ModoGrabacion::Ventas, izq, {recibo}, QStringLiteral("2403059"), {}).fallidas;
    }
    std::printf("FALLIDAS %d\n", fallidas);
}

TEST_F(Grabacion, DosProcesosGrabandoLaMismaCuentaNuncaAplicanDeMas)
{
    for (int i = 1; i <= kFacturas; ++i)
        venta("FC", QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')).toLatin1().constData(), "A", "100");
    for (int i = 1; i <= 2 * kVueltas; ++i)
        venta("CB", QStringLiteral("%1").arg(100 + i, 8, 10, QLatin1Char('0')).toLatin1().constData(), "X", "100");
    std::vector<std::unique_ptr<QProcess>> hijos;
    for (const int primero : {101, 101 + kVueltas}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kCarpetaGraba), base.folder());
        entorno.insert(QString::fromLatin1(kPrimerRecibo), QString::number(primero));
        p->setProcessEnvironment(entorno);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=GrabacionHija.*")});
        ASSERT_TRUE(p->waitForStarted(10000));
        hijos.push_back(std::move(p));
    }
    for (auto& p : hijos) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QByteArray salida = p->readAllStandardOutput();
        EXPECT_TRUE(salida.contains("FALLIDAS")) << salida.toStdString() << p->readAllStandardError().toStdString();
    }
    // No invoice and no receipt applied beyond its amount; every invoice fully applied.
    EXPECT_EQ(cuenta(QStringLiteral(
                  "SELECT COUNT(*) FROM (SELECT TCO_ORIGEN, NUMERO_ORIGEN, SUM(IMPORTE) s FROM "
                  "MV_APLICACION WHERE CUENTA = 'CLI9001' GROUP BY TCO_ORIGEN, NUMERO_ORIGEN) WHERE s > 100")),
              0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM (SELECT TC, NUMERO, SUM(IMPORTE) s FROM MV_APLICACION WHERE "
                                    "CUENTA = 'CLI9001' GROUP BY TC, NUMERO) WHERE s > 100")),
              0);
    EXPECT_EQ(primerValor(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE CUENTA = 'CLI9001'")).toDouble(),
              100.0 * kFacturas);
}

}  // namespace
}  // namespace wbtest
