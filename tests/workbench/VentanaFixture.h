#pragma once
// The main window on a temporary demo database: the shared database object opened on it, the
// session put in place by hand (user, account prefixes, decimals) and scripted dialogs.
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/data/Connection.h"
#include "platform/maker/SharedObjects.h"
#include "session/Dll_Display.h"
#include "session/SessionState.h"
#include "support/ConductorVentana.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/ServiciosSesion.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace wbtest {

using workbench::FrmRastreoImputes;

// What a save tells the clerk when one marked item's balance on its list changed after the load:
// nothing of it was applied, or it was applied only in part; then the closing line.
inline const QString kIzquierdaSinSaldo = QStringLiteral(
    "1 comprobante(s) marcado(s) de la izquierda no se aplicaron: ya no tienen saldo pendiente en su lista (su saldo "
    "cambió después de la carga por otra aplicación, un borrado o una corrección).\r\nLas listas se cargan de nuevo "
    "con lo que la base tiene.");
inline const QString kIzquierdaEnParte = QStringLiteral(
    "1 comprobante(s) marcado(s) de la izquierda no se aplicaron por completo: su saldo pendiente era menor que el "
    "listado (cambió después de la carga por otra aplicación, un borrado o una corrección).\r\nLas listas se cargan "
    "de nuevo con lo que la base tiene.");
inline const QString kDerechaSinSaldo = QStringLiteral(
    "1 comprobante(s) marcado(s) de la derecha no se aplicaron: ya no tienen saldo pendiente en su lista (su saldo "
    "cambió después de la carga por otra aplicación, un borrado o una corrección).\r\nLas listas se cargan de nuevo "
    "con lo que la base tiene.");
inline const QString kDerechaEnParte = QStringLiteral(
    "1 comprobante(s) marcado(s) de la derecha no se aplicaron por completo: su saldo pendiente era menor que el "
    "listado (cambió después de la carga por otra aplicación, un borrado o una corrección).\r\nLas listas se cargan "
    "de nuevo con lo que la base tiene.");

class Ventana : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        abreBase(db::gDB());
        IniciaSesion(QStringLiteral("ANA"));
        workbench::ServiciosSesion& s = workbench::servicios();
        s = workbench::serviciosPredeterminados();
        s.VerificaConexion = [] {};
        s.AplicaEstilo = [](QWidget&) {};
        s.FinalizaAplicacion = [this] { ++finalizaciones; };
        ventana = nuevaVentana();
    }
    void TearDown() override
    {
        ventana.reset();
        sesion::gDisplay().CartelCerrar();
        workbench::servicios() = workbench::serviciosPredeterminados();
        EntornoPrueba::TearDown();
    }

    void abreBase(db::DB_Dll& objeto) const { abre(objeto, base); }
    // The session values the sign-in and the configuration load would leave.
    static void IniciaSesion(const QString& usuario)
    {
        sesion::SessionState& s = sesion::session();
        s.gUsuarioActual = usuario;
        s.gTituloClientes = QStringLiteral("CLI");
        s.gTituloProveedores = QStringLiteral("PRO");
        s.gCantidadDecimales = QStringLiteral("2");
        s.gColorFondo = 16774118;
    }
    std::unique_ptr<FrmRastreoImputes> nuevaVentana()
    {
        auto v = std::make_unique<FrmRastreoImputes>();
        v->Form_Load();
        v->show();
        QApplication::setActiveWindow(v.get());
        return v;
    }

    // Reads on a connection of its own (what another workstation sees).
    ado::Recordset consulta(const QString& sql) const
    {
        ado::Connection otra;
        otra.Open(base.connectionString());
        return otra.Execute(sql);
    }
    long cuenta(const QString& sql) const { return static_cast<long>(consulta(sql)[0].toLong()); }
    // The accounts the entry tests post on: a customer, a supplier, a staff member and a counter-account.
    void creaCuentasDeAsientos() const
    {
        for (const char* codigo : {"CLI9001", "PRO9001", "PER9001", "5101"})
            consulta(QStringLiteral("INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('%1', "
                                    "'Prueba', 0)")
                         .arg(QLatin1String(codigo)));
    }
    // The demo's customer with the most open debit items.
    QString cliente() const
    {
        return primerValor(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' AND "
                                          "Saldo > 0 GROUP BY Cuenta ORDER BY COUNT(*) DESC LIMIT 1"));
    }
    // The demo's customer with the most open items among those with items on both lists.
    QString clienteEnAmbasListas() const
    {
        return primerValor(
            QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' GROUP BY Cuenta "
                           "HAVING SUM(Saldo > 0) > 0 AND SUM(Saldo < 0) > 0 ORDER BY COUNT(*) DESC LIMIT 1"));
    }
    // The "Consulta" tab shown with the fields of a sales voucher that is the origin of an application
    // (a delivery note, order or quote): false when the database has none.
    bool consultaUnComprobanteAplicado() const
    {
        const ado::Recordset cpte = consulta(QStringLiteral(
            "SELECT a.TCO_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN FROM MV_APLICACION a JOIN "
            "V_MV_CPTE v ON v.TC = a.TCO_ORIGEN AND v.Sucursal = a.SUCURSAL_ORIGEN AND v.Numero = a.NUMERO_ORIGEN "
            "AND v.Letra = a.LETRA_ORIGEN AND v.IDCOMPLEMENTO = 0 WHERE a.TCO_ORIGEN IN ('RM', 'NP', 'PR') ORDER BY "
            "a.ID LIMIT 1"));
        if (cpte.Eof()) return false;
        muestraPestania(0);
        const std::pair<const char*, int> campos[] = {{"TC", 0}, {"Sucursal", 1}, {"Numero", 2}, {"Letra", 3}};
        for (const auto& [dataField, columna] : campos) campo(dataField)->setText(cpte[columna].text().trimmed());
        return true;
    }
    // The account's history of manual applications: `filas` audit rows, a minute apart.
    void auditoria(const QString& cuenta, int filas) const
    {
        for (int i = 1; i <= filas; ++i)
            consulta(QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, "
                                    "IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, FECHAHORA, TIPO_ACCION) VALUES ('%1', "
                                    "'FC', '0001%2A', 'RC', '0001%2B', %3, 'ANA|ana|PC1', '2024-03-01T10:%4:00', 'A')")
                         .arg(cuenta)
                         .arg(i, 8, 10, QLatin1Char('0'))
                         .arg(i)
                         .arg(i, 2, 10, QLatin1Char('0')));
    }
    // The account's application rows, as "TC Id <- TCO IdOrigen importe", in the order written.
    QStringList aplicaciones(const char* cuenta = "CLI9001") const
    {
        QStringList filas;
        for (ado::Recordset rs = consulta(QStringLiteral("SELECT TC, IdComprobante, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                                                         "IMPORTE FROM MV_APLICACION WHERE CUENTA = '%1' ORDER BY ID")
                                              .arg(QLatin1String(cuenta)));
             !rs.Eof(); rs.MoveNext())
            filas << QStringLiteral("%1 %2 <- %3 %4 %5")
                         .arg(rs[0].text(), rs[1].text(), rs[2].text(), rs[3].text(), rs[4].toCurrency().toString());
        return filas;
    }
    // Guardar; false, with the failure, when the save had something to tell the clerk.
    [[nodiscard]] bool guarda() const
    {
        try {
            ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
        } catch (const ui::UnexpectedDialog& caja) {
            ADD_FAILURE() << "the save said: " << caja.box.prompt.toStdString();
            return false;
        }
        return true;
    }
    QString primerValor(const QString& sql) const
    {
        const ado::Recordset rs = consulta(sql);
        return rs.Eof() ? QString() : rs[0].text();
    }

    // Types a text into a field and confirms it with Enter, as the user does.
    void teclea(QLineEdit* campo, const QString& texto) { testsupport::Teclea(*campo, texto); }
    QLineEdit* campo(const char* dataField) const { return ventana->Campo(QString::fromLatin1(dataField)); }
    // F9 pressed in the account field, on the tab that shows it: a field of a hidden tab cannot keep
    // the focus once the window is activated, and the key would reach another field.
    void cargaCuenta(const QString& cuenta)
    {
        muestraPestania(1);
        QLineEdit* c = campo("CUENTA");
        c->setFocus();
        c->setText(cuenta);
        pulsaEn(*c, Qt::Key_F9);
    }
    // A key pressed in a control of the window once the window has the keyboard, as only then can the
    // user's keys reach it: on a real display the window manager gives the activation to a load's
    // progress window and hands it back some time after that window closes.
    void pulsaEn(QWidget& control, Qt::Key tecla)
    {
        esperaActiva();
        testsupport::Pulsa(control, tecla);
    }
    ctl::ListView& lista(bool izquierda) const
    {
        return *testsupport::Control<ctl::ListView>(*ventana, izquierda ? "Lvw1" : "Lvw2");
    }
    // The list (true: the left one) and index of the item whose column `columna` holds `texto`.
    std::optional<std::pair<bool, int>> busca(int columna, const QString& texto) const
    {
        for (const bool izquierda : {true, false})
            for (int i = 1; i <= lista(izquierda).Count(); ++i)
                if (lista(izquierda).SubItem(i, columna) == texto) return std::pair{izquierda, i};
        return std::nullopt;
    }
    // The item's amount as listed (-1 when the list keeps no item there).
    rt::Currency importe(const std::pair<bool, int>& item) const
    {
        const workbench::Partida* partida = ventana->PartidaDe(lista(item.first), item.second);
        return partida ? partida->Importe : rt::Currency::fromInt(-1);
    }
    // The user's click on the item's check box.
    void marca(const std::pair<bool, int>& item) const
    {
        lista(item.first).setChecked(item.second, true);
        if (item.first)
            ventana->Lvw1_ItemCheck(item.second);
        else
            ventana->Lvw2_ItemCheck(item.second);
    }
    // Marks the items whose voucher numbers are `uno` and `otro`; false, with the failure, when either
    // is not listed.
    [[nodiscard]] bool marcaAmbos(const QString& uno, const QString& otro) const
    {
        const auto primero = busca(3, uno);
        const auto segundo = busca(3, otro);
        if (!primero || !segundo) {
            ADD_FAILURE() << "not listed: " << (primero ? otro : uno).toStdString();
            return false;
        }
        marca(*primero);
        marca(*segundo);
        return true;
    }
    // The "Consulta" tab: the one application of the voucher shown, selected and deleted (Yes to the
    // question, OK to the notice).
    void eliminaSuAplicacion(const QString& tc, const QString& id) const
    {
        ventana->MostrarDetalleDelComprobante(tc, id, QStringLiteral("0"));
        auto& grilla = *testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1");
        ASSERT_EQ(grilla.Rows(), 3);  // its one application and the empty last row
        QTest::mouseClick(grilla.viewport(), Qt::LeftButton, {},
                          grilla.visualRect(grilla.model()->index(1, 1)).center());
        dialogos->answer(ui::vbYes);
        dialogos->answer(ui::vbOK);
        ventana->cmdEliminar_Click(0);
    }
    void muestraPestania(int pestania) const
    {
        auto* pestanias = testsupport::Control<ctl::SSTab>(*ventana, "SSTab1");
        if (pestanias->Tab() != pestania) pestanias->setTab(pestania);
    }
    // The labels and panels whose texts are data (the account's name, the totals, the special
    // application's state line, the status bar's session panels), left out of the cut-text walks.
    std::set<const QWidget*> etiquetasDeDatos() const
    {
        return {testsupport::Control<QLabel>(*ventana, "LblNombre"),
                testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar"),
                testsupport::Control<QLabel>(*ventana, "lblIZQImp"),
                testsupport::Control<QLabel>(*ventana, "lblDerImp"),
                testsupport::Control<QLabel>(*ventana, "lblDifImp"),
                testsupport::Control<QLabel>(*ventana, "lblapeestado"),
                testsupport::Control<QLabel>(*ventana, "LblDetalle")};
    }
    void esperaActiva() const
    {
        if (QApplication::activeWindow() == ventana.get()) return;
        ventana->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(ventana.get(), 5000)) << "the window never got the keyboard";
    }

    testsupport::TempDatabase base{true};
    std::unique_ptr<FrmRastreoImputes> ventana;
    int finalizaciones = 0;
};

}  // namespace wbtest
