// The demo database as it is generated, nothing added by the test: each command of the window finds
// what it needs there and finishes its job.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"
#include "support/TextoLegible.h"

#include "accounting/FrmConciliacion.h"
#include "grid/VxDbGridUDB.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/maker/AuxiliarInicio.h"
#include "platform/maker/DialogoArchivo.h"

#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace wbtest {
namespace {

// An empty subclass of Ventana, so these tests run with Ventana's setup under their own suite
// name.
class BaseDemo : public Ventana {};

// The manual entry of a difference posts on the demo data: its operating dates, its adjustment
// booklet and a date typed by the clerk, without slashes.
TEST_F(BaseDemo, LaCargaManualDeUnaDiferenciaSeGraba)
{
    cargaCuenta(cliente());
    // Asserted first because row 1 must exist before it is checked; rows are numbered from 1.
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);
    // Setting the check does not run the window's handler on its own, so the test calls
    // Lvw1_ItemCheck for the same row by hand.
    ventana->Lvw1_ItemCheck(1);
    // The right list's count before the entry; the posting is proved by one more row here.
    const int antes = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    const QDate hoy = QDate::currentDate();
    QString fechaEscrita;
    // The handler is registered before the toolbar click that opens the dialog, and it runs the
    // whole dialog from inside its modal call.
    dialogos->handleModal([&](QDialog& d) {
        auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
        dialogo.show();
        auto* fecha = qobject_cast<QLineEdit*>(dialogo.txtFields(dialogo.IndiceCampo(QStringLiteral("Fecha"))));
        fecha->setFocus();
        fecha->clear();
        // keyClicks sends each character as a key press, so the field's own input handling runs,
        // unlike setText; for 13 Dec 2026 it types 13122026.
        QTest::keyClicks(fecha, hoy.toString(QStringLiteral("ddMMyyyy")));
        // Read inside the handler, while the dialog and its field still exist.
        fechaEscrita = fecha->text();
        // 1110 is one of the counter-accounts the lookup test expects the manual entry to offer.
        dialogo.FijaCampo(QStringLiteral("CuentaContra"), QStringLiteral("1110"));
        dialogo.EjecutarAccion(QStringLiteral("GRABAR"));
        // Aceptar is read after GRABAR, so the handler returns 1 only when the save went through.
        return dialogo.Aceptar ? 1 : 0;
    });
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    // The digits typed without slashes must come out with them: 13122026 becomes 13/12/2026.
    EXPECT_EQ(fechaEscrita, hoy.toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), antes + 1) << "nothing posted";
    // The new row is the last one, at index antes + 1 because rows start at 1; its third column
    // holds the voucher type.
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(antes + 1, 2), QStringLiteral("AJU"));
    // The count covers the whole table, not just this account, so any AJU lines already in the
    // demo are included.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'AJU'")), 2);
    // No message about booklets, so the AJU booklet was found on the demo data.
    for (const ui::ShownBox& b : dialogos->shown())
        EXPECT_FALSE(b.prompt.contains(QStringLiteral("talonarios"))) << b.prompt.toStdString();
}

// On the demo's customer, supplier and staff accounts the manual entry refuses, as its counter-account, the
// entry's own account and any customer or supplier account (the demo's accounts carry their kind): the
// message on the field's Enter and again on F2, the dialog open with what was typed, nothing posted.
TEST_F(BaseDemo, LaCargaManualRechazaContrapartidasDeClientesProveedoresYLaPropia)
{
    const QString propia = QStringLiteral(
        "La cuenta ingresada no es válida, no se permite utilizar la misma cuenta del asiento como contra partida");
    const QString deTercero = QStringLiteral("La cuenta ingresada no es válida, no se permite utilizar cuentas de "
                                             "medio de pago o Clientes/proveedores");
    // In LIKE the underscore matches any one character, so this takes codes with at least one
    // character after CLI, and DESC LIMIT 1 picks the highest.
    const QString otroCliente = primerValor(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'CLI_%' "
                                                           "ORDER BY CODIGO DESC LIMIT 1"));
    const QString proveedor = primerValor(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'PRO_%' "
                                                         "ORDER BY CODIGO DESC LIMIT 1"));
    // The account with the most voucher rows whose code contains the prefix anywhere; UNION ALL
    // keeps duplicates, so rows from both tables all count.
    const auto conPartidas = [&](const char* prefijo) {
        return primerValor(QStringLiteral("SELECT Cuenta FROM (SELECT Cuenta FROM V_MV_CPTE UNION ALL SELECT Cuenta "
                                          "FROM C_MV_CPTE) WHERE Cuenta LIKE '%1%' GROUP BY Cuenta ORDER BY COUNT(*) "
                                          "DESC LIMIT 1")
                               .arg(QLatin1String(prefijo)));
    };
    struct Caso {
        QString cuenta;
        QString contra;
        QString mensaje;
    };
    const QString personal = conPartidas("PER");
    // Two cases use the entry's own account as counter-account and expect the first message; the
    // other four use a customer or supplier and expect the second.
    const Caso casos[] = {
        {cliente(), cliente(), propia},    {cliente(), otroCliente, deTercero},
        {cliente(), proveedor, deTercero}, {conPartidas("PRO"), proveedor, deTercero},
        {personal, personal, propia},      {personal, otroCliente, deTercero},
    };
    // The line count and the AJU booklet's last number are taken once, before every case, because
    // nothing may be posted or numbered in any of them.
    const long lineas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS"));
    const QString talonario = primerValor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'AJU'"));
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.cuenta + u'/' + c.contra).toStdString());
        // An empty code would mean the demo lacks that kind of account; the assertion stops there
        // instead of typing nothing.
        ASSERT_FALSE(c.cuenta.isEmpty() || c.contra.isEmpty());
        cargaCuenta(c.cuenta);
        auto* izquierda = testsupport::Control<ctl::ListView>(*ventana, "Lvw1");
        auto* derecha = testsupport::Control<ctl::ListView>(*ventana, "Lvw2");
        ASSERT_GT(izquierda->Count() + derecha->Count(), 0);
        // Marks the first item of whichever list has items; the assertion above ensures that at
        // least one list does.
        testsupport::Marca(izquierda->Count() > 0 ? *izquierda : *derecha, 1);
        const int enListas = izquierda->Count() + derecha->Count();
        // shown() keeps every box from the earlier cases, so this case's boxes are counted from
        // this offset.
        const std::size_t vistos = dialogos->shown().size();
        QString tecleado;
        bool abiertoTrasF2 = false;
        // One OK for each refusal: the first on the field's Enter, the second on F2.
        dialogos->answer(ui::vbOK);
        dialogos->answer(ui::vbOK);
        dialogos->handleModal([&](QDialog& d) {
            auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
            dialogo.show();
            QApplication::setActiveWindow(&dialogo);
            auto* contra =
                qobject_cast<QLineEdit*>(dialogo.txtFields(dialogo.IndiceCampo(QStringLiteral("CuentaContra"))));
            // Teclea types the code and ends with Enter, which gives the first refusal.
            testsupport::Teclea(*contra, c.contra);
            QTest::keyClick(contra, Qt::Key_F2);
            // Checked inside the handler before SALIR closes the dialog: after F2 it must still be
            // open, not accepted, with focus back on the counter-account.
            abiertoTrasF2 = dialogo.isVisible() && !dialogo.Aceptar && contra->hasFocus();
            tecleado = contra->text();
            // SALIR leaves without posting, and the handler returns 0.
            dialogo.EjecutarAccion(QStringLiteral("SALIR"));
            return 0;
        });
        ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
        // The entry itself, then the refusal on Enter and again on F2.
        ASSERT_EQ(dialogos->shown().size(), vistos + 3);
        // The box at offset vistos is the dialog itself; the two after it are the refusals, and
        // each must carry this case's message.
        EXPECT_EQ(dialogos->shown()[vistos + 1].prompt, c.mensaje);
        EXPECT_EQ(dialogos->shown()[vistos + 2].prompt, c.mensaje);
        EXPECT_TRUE(abiertoTrasF2);
        EXPECT_EQ(tecleado, c.contra);
        // The lists keep the same number of items, so no item was matched or added.
        EXPECT_EQ(izquierda->Count() + derecha->Count(), enListas);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")), lineas);
        EXPECT_EQ(primerValor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'AJU'")), talonario);
    }
}

// The manual entry's account lookups (F5 in the account and in the counter-account) offer the demo's
// cash, sales, purchase and staff accounts, and none of its customers, suppliers or title accounts.
TEST_F(BaseDemo, LasConsultasDeCuentasDeLaCargaManualNoOfrecenClientesNiProveedores)
{
    QTemporaryDir programa;
    // The lookups run with the program folder set to an empty temporary directory; it is forgotten
    // at the end, before that directory is deleted.
    zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
    // Both fields must offer exactly the same accounts.
    for (const char* campoEntrada : {"CuentaContra", "Cuenta"}) {
        SCOPED_TRACE(campoEntrada);
        QStringList listadas;
        dialogos->handleModal([&](QDialog& d) {
            auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
            dialogo.show();
            QApplication::setActiveWindow(&dialogo);
            // A nested handler for the lookup window that F5 opens while the first dialog is still
            // modal; it must be registered before the key press.
            dialogos->handleModal([&](QDialog& ventanaLista) {
                auto& lista = dynamic_cast<lookup::Lib_FrmCons3&>(ventanaLista);
                int columna = 0;
                // Looks for the column headed CODIGO in any letter case; column 0 is the item's
                // own text, and later columns are read through SubItem.
                while (columna < lista.ListView1->ColumnCount() &&
                       lista.ListView1->ColumnText(columna).compare(u"CODIGO", Qt::CaseInsensitive) != 0)
                    ++columna;
                for (int i = 1; i <= lista.ListView1->Count(); ++i)
                    listadas
                        << (columna == 0 ? lista.ListView1->Text(i) : lista.ListView1->SubItem(i, columna)).trimmed();
                // Escape closes the lookup without picking, so the field is left as it was.
                QTest::keyClick(lista.ListView1, Qt::Key_Escape);
                return 0;
            });
            QWidget* campoLista = dialogo.txtFields(dialogo.IndiceCampo(QString::fromLatin1(campoEntrada)));
            campoLista->setFocus();
            QTest::keyClick(campoLista, Qt::Key_F5);
            dialogo.EjecutarAccion(QStringLiteral("SALIR"));
            return 0;
        });
        ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
        // Sorting makes the comparison independent of the lookup's row order.
        listadas.sort();
        EXPECT_EQ(listadas, (QStringList{QStringLiteral("1110"), QStringLiteral("4100"), QStringLiteral("5100"),
                                         QStringLiteral("PER0001"), QStringLiteral("PER0002"),
                                         QStringLiteral("PER0003"), QStringLiteral("PER0004")}));
    }
    zz::AuxiliarInicio::OlvidaCarpetaPrograma();
}

// The date box takes a date typed with its slashes as it is typed.
TEST_F(BaseDemo, LaFechaDeLaCargaManualAceptaLasBarras)
{
    QString escrita;
    dialogos->handleModal([&](QDialog& d) {
        auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
        dialogo.show();
        auto* fecha = qobject_cast<QLineEdit*>(dialogo.txtFields(dialogo.IndiceCampo(QStringLiteral("Fecha"))));
        fecha->setFocus();
        fecha->clear();
        // Typed slashes must be kept as typed, with no second set added.
        QTest::keyClicks(fecha, QStringLiteral("13/12/2026"));
        escrita = fecha->text();
        dialogo.EjecutarAccion(QStringLiteral("SALIR"));
        return 0;
    });
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    EXPECT_EQ(escrita, QStringLiteral("13/12/2026"));
}

// Every voucher carries its account's name, so the picker's search by name finds something.
TEST_F(BaseDemo, LosComprobantesLlevanElNombreDeSuCuenta)
{
    // Counts vouchers with a null or empty name; it must be zero.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Nombre IS NULL OR Nombre = ''")), 0);
    // The join skips vouchers whose account is not in MA_CUENTAS; every voucher that is joined
    // must carry exactly its account's description.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE v JOIN MA_CUENTAS m ON m.CODIGO = v.Cuenta "
                                    "WHERE v.Nombre <> m.DESCRIPCION")),
              0);
}

// Each command of the window on the demo data as generated, one after another as a clerk runs them:
// the load (F9), the automatic matching, the marks, the save (F2), the voucher's applications and the
// deletion of one, the history and its export, the special application, and the reset.
TEST_F(BaseDemo, CadaOrdenDeLaVentanaTerminaSuTrabajo)
{
    // A customer with open items on both sides.
    const QString codigo = primerValor(
        QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' GROUP BY Cuenta "
                       "HAVING SUM(Saldo > 0) > 0 AND SUM(Saldo < 0) > 0 ORDER BY COUNT(*) DESC LIMIT 1"));
    // SUM(Saldo > 0) counts rows with a positive balance, because the comparison yields 1 or 0, so
    // the customer has items on both lists; the most items wins.
    ASSERT_FALSE(codigo.isEmpty());
    // A WHERE suffix added to each count and query below, so they cover only this customer.
    const QString deLaCuenta = QStringLiteral(" WHERE CUENTA = '%1'").arg(codigo);
    // Tab 1 holds the lists and marks, tab 0 the voucher's applications and tab 2 the history.
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    cargaCuenta(codigo);
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 0);
    ventana->Toolbar1_ButtonClick(QStringLiteral("AutoAplicacion"));
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaIzq"), Qt::LeftButton);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaDer"), Qt::LeftButton);
    // Counted after the marks and before F2, so the difference is exactly what the save wrote.
    const long antes = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION") + deLaCuenta);
    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F2);
    const long aplicadas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION") + deLaCuenta) - antes;
    EXPECT_GT(aplicadas, 0) << "nothing saved";

    // The applications of the first invoice saved, shown on the first tab; one deleted.
    const ado::Recordset aplicada =
        consulta(QStringLiteral("SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION") +
                 deLaCuenta + QStringLiteral(" ORDER BY ID DESC LIMIT 1"));
    // The latest row by ID is the last application saved; its origin fields identify the voucher
    // to look up.
    ASSERT_FALSE(aplicada.Eof());
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(0);
    // Typing each key part of the voucher in turn fills the applications grid.
    teclea(campo("TC"), aplicada[0].text());
    teclea(campo("Sucursal"), aplicada[1].text());
    teclea(campo("Numero"), aplicada[2].text());
    teclea(campo("Letra"), aplicada[3].text());
    ASSERT_GT(testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->Rows(), 1)
        << "the voucher's applications are not shown";
    testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->setFocus();
    // The centre of the cell at row 1, column 1; clicking it selects the first application below
    // the first row.
    const QRect celda =
        testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")
            ->visualRect(testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->model()->index(1, 1));
    QTest::mouseClick(testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->viewport(), Qt::LeftButton, {},
                      celda.center());
    // Queued in the order they are asked: Yes confirms the deletion, OK acknowledges the message
    // checked below.
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbOK);
    testsupport::Control<QPushButton>(*ventana, "cmdEliminar")->click();
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Aplicación Eliminada!!!"));
    // Exactly one of the rows saved is gone.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION") + deLaCuenta), antes + aplicadas - 1);

    // The history lists the saves and the deletion, and its page is exported.
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(2);
    campo("CUENTAhistorial")->setText(codigo);
    testsupport::Control<QPushButton>(*ventana, "CmdCargarHistorial")->click();
    // The audit rows for this customer; at least the deletion was recorded.
    const long auditadas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL") + deLaCuenta);
    EXPECT_GE(auditadas, 1);  // the deletion at least
    EXPECT_EQ(testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->TotalRegistros(), auditadas);
    const QTemporaryDir carpeta;
    // The file dialog answers with a path in the temporary folder; the empty hook set after the
    // click removes that answer for later tests.
    zz::DialogoArchivo::FijaRespuestaPrueba(
        [&](const zz::DialogoArchivo::Pedido&) { return std::optional(carpeta.filePath(QStringLiteral("h.xls"))); });
    // No is queued for the question the export asks.
    dialogos->answer(ui::vbNo);
    testsupport::Control<QPushButton>(*ventana, "ImgExcel")->click();
    zz::DialogoArchivo::FijaRespuestaPrueba({});
    EXPECT_TRUE(QFile::exists(carpeta.filePath(QStringLiteral("h.xls"))));

    // The special application: an open delivery note of a customer applied to an invoice of the same one.
    const ado::Recordset par = consulta(QStringLiteral(
        "SELECT r.Cuenta, r.Sucursal, r.Numero, r.Letra, f.Sucursal, f.Numero, f.Letra FROM V_MV_CPTE r JOIN V_MV_CPTE "
        "f "
        "ON f.Cuenta = r.Cuenta AND f.TC = 'FC' WHERE r.TC = 'RM' AND IFNULL(r.Finalizada, 0) = 0 ORDER BY r.Cuenta "
        "LIMIT 1"));
    // The query joins an unfinished RM to any FC of the same customer; without such a pair the
    // special application cannot be tried.
    ASSERT_FALSE(par.Eof()) << "the demo has no open delivery note with an invoice of its customer";
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    campo("CUENTA")->setText(par[0].text());
    testsupport::Control<QPushButton>(*ventana, "btnAplicacionEspecial")->click();
    ASSERT_TRUE(testsupport::Control<QGroupBox>(*ventana, "frameAplicacionEspecial")->isVisible());
    // Pairs of field name and text: the RM is the origin (columns 1 to 3) and the FC the
    // destination (columns 4 to 6).
    const std::pair<const char*, QString> entradas[] = {
        {"APETC", QStringLiteral("RM")}, {"APESUCURSAL", par[1].text()},   {"APENUMERO", par[2].text()},
        {"APELETRA", par[3].text()},     {"APEDTC", QStringLiteral("FC")}, {"APEDSUCURSAL", par[4].text()},
        {"APEDNUMERO", par[5].text()},   {"APEDLETRA", par[6].text()},
    };
    for (const auto& [dataField, texto] : entradas) campo(dataField)->setText(texto);
    testsupport::Control<QPushButton>(*ventana, "cmdAPEAplicar")->click();
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblapeestado")->text(),
              QStringLiteral("Aplicado correctamente."));
    testsupport::Control<QPushButton>(*ventana, "cmdSalir")->click();

    // The order-to-collection link: a collection not yet tied to an order, tied to an order of its customer.
    const ado::Recordset cobro = consulta(QStringLiteral(
        "SELECT c.Sucursal, c.Numero, c.Letra, p.Sucursal, p.Numero, p.Letra, c.Cuenta FROM V_MV_CPTE c JOIN "
        "V_MV_CPTE p ON p.Cuenta = c.Cuenta AND p.TC = 'NP' WHERE c.TC = 'CB' AND IFNULL(c.PRVENTA, '') = '' "
        "ORDER BY c.Cuenta, c.Numero, p.Numero LIMIT 1"));
    // Only collections with no PRVENTA are taken, and the ordering makes the pick the same on
    // every run.
    ASSERT_FALSE(cobro.Eof()) << "the demo has no collection left to tie to an order of its customer";
    ASSERT_TRUE(testsupport::Control<QGroupBox>(*ventana, "FrmPedido")->isVisible());
    testsupport::Control<QComboBox>(*ventana, "CmbTc")->setCurrentIndex(0);
    const std::pair<const char*, QString> vinculo[] = {
        {"CBSUCURSAL", cobro[0].text()}, {"CBNUMERO", cobro[1].text()}, {"CBLETRA", cobro[2].text()},
        {"NPSUCURSAL", cobro[3].text()}, {"NPNUMERO", cobro[4].text()}, {"NPLETRA", cobro[5].text()},
    };
    for (const auto& [dataField, texto] : vinculo) campo(dataField)->setText(texto);
    dialogos->answer(ui::vbOK);
    testsupport::Control<QPushButton>(*ventana, "CmdCBNP")->click();
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Finalizado"));
    // PRVENTA must hold the order's branch, number and letter joined with no separator.
    EXPECT_EQ(primerValor(QStringLiteral("SELECT PRVENTA FROM V_MV_CPTE WHERE TC = 'CB' AND Sucursal = '%1' AND "
                                         "Numero = '%2' AND Letra = '%3' AND Cuenta = '%4'")
                              .arg(cobro[0].text(), cobro[1].text(), cobro[2].text(), cobro[6].text())),
              cobro[3].text() + cobro[4].text() + cobro[5].text());

    // The reset empties the window.
    ventana->Toolbar1_ButtonClick(QStringLiteral("Refresh"));
    // After Refresh the list is empty and the account field is blank.
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    EXPECT_EQ(campo("CUENTA")->text(), QString());
    // Every answer queued in this test was consumed, so each message the test expected was really
    // shown.
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

}  // namespace
}  // namespace wbtest
