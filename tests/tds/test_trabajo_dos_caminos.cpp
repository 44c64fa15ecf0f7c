// The clerk's whole job in the main window, once over each road: the embedded database, and ODBC
// through FreeTDS to the SQL Server peer. The account typed (its lock taken), F9, both mark buttons,
// F2, a reload, one application deleted from the "Consulta" tab, the history of the account, and the
// account picked again from its lookup list. Amounts such as 402.09 need more digits as text than a
// FLOAT column's size; the lists must load, and both roads must write the same rows.
#include "DosCaminos.h"
#include "support/ConductorVentana.h"

#include "db/DB_Dll.h"
#include "grid/VxDbGridUDB.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/maker/AuxiliarInicio.h"
#include "session/Dll_Display.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/ServiciosSesion.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tdstest::Camino;
using workbench::FrmRastreoImputes;

class TrabajoDosCaminos : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        sesion::EnlazaCapasInferiores();
        // Temporary files go to a folder that lasts as long as the fixture, and the program folder
        // is a second temporary folder, so the two roads' runs share neither with other tests.
        usaTemp(carpetaTemp.path());
        zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
        // Every history grid built during the test reads this command line. TearDown sets it back
        // to nullopt so later tests do not inherit server S, database EMPRESA and user ANA.
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
        workbench::ServiciosSesion& s = workbench::servicios();
        // The services are reset to their defaults before the three are stubbed as no-ops, so
        // nothing a previous test installed survives. TearDown resets them again.
        s = workbench::serviciosPredeterminados();
        s.VerificaConexion = [] {};
        s.AplicaEstilo = [](QWidget&) {};
        s.FinalizaAplicacion = [] {};
    }
    void TearDown() override
    {
        sesion::gDisplay().CartelCerrar();
        workbench::servicios() = workbench::serviciosPredeterminados();
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        EntornoPrueba::TearDown();
    }

    // The session values the sign-in leaves.
    static void IniciaSesion()
    {
        // These fields are only assigned, with no sign-in dialog. Call this after the database
        // object is open, as corre() does.
        sesion::SessionState& s = sesion::session();
        s.gUsuarioActual = QStringLiteral("ANA");
        s.gTituloClientes = QStringLiteral("CLI");
        s.gTituloProveedores = QStringLiteral("PRO");
        s.gCantidadDecimales = QStringLiteral("2");
        s.gColorFondo = 16774118;
    }

    static void preparaDatos(ado::Connection& archivo)
    {
        // One customer with two FC invoices (402.09 and 180.7) and one CB of 450.5. Marking all of
        // them leaves 402.09 + 180.7 − 450.5 = 132.29 open, the difference the test expects.
        for (const char* sql :
             {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('CLI9001', 'Cliente de prueba', 0)",
              "INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL, ZONA, CALLE, LOCALIDAD) VALUES ('CLI9001', "
              "'Cliente de prueba', 'Z1', 'Calle 1', 'Rosario')",
              "INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
              "('FC', '0901', '00000001', 'A', 'CLI9001', '2024-03-01', 402.09)",
              "INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
              "('FC', '0901', '00000002', 'A', 'CLI9001', '2024-03-02', 180.7)",
              "INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
              "('CB', '0901', '00000010', 'X', 'CLI9001', '2024-03-03', 450.5)"})
            archivo.Execute(QString::fromUtf8(sql));
    }

    QLineEdit* campo(FrmRastreoImputes& v, const char* dataField) const
    {
        return v.Campo(QString::fromLatin1(dataField));
    }
    void tecla(FrmRastreoImputes& v, Qt::Key k) const
    {
        // The account field takes focus first, so F2, F5 and F9 reach the window through that
        // field, as a clerk's keys would.
        campo(v, "CUENTA")->setFocus();
        QTest::keyClick(campo(v, "CUENTA"), k);
    }
    // A list's items: voucher and pending amount.
    static QString lista(FrmRastreoImputes& v, ctl::ListView& l)
    {
        QStringList filas;
        // Items are 1-based. Each item is its column-3 text plus the amount the window keeps for
        // it, so an empty list gives an empty string, as in "grabado: … / ".
        for (int i = 1; i <= l.Count(); ++i) filas << l.SubItem(i, 3) + u' ' + v.PartidaDe(l, i)->Importe.toString();
        return filas.join(u',');
    }
    static QString listas(FrmRastreoImputes& v)
    {
        return lista(v, *testsupport::Control<ctl::ListView>(v, "Lvw1")) + QStringLiteral(" / ") +
               lista(v, *testsupport::Control<ctl::ListView>(v, "Lvw2"));
    }
    static QStringList filas(ado::Connection& archivo, const QString& sql)
    {
        QStringList todas;
        // Rows come in the statement's order, each row's cells joined by '|'. An empty result
        // gives an empty list.
        for (ado::Recordset rs = archivo.Execute(sql); !rs.Eof(); rs.MoveNext()) {
            QStringList celdas;
            for (int i = 0; i < rs.FieldCount(); ++i) celdas << rs[i].text();
            todas << celdas.join(u'|');
        }
        return todas;
    }

    // The job on one road; what the window showed at each step, then the rows it wrote.
    QStringList corre(Camino camino)
    {
        QStringList visto;
        testsupport::TempDatabase base(true);
        {
            ado::Connection archivo;
            // This connection is used only to insert the data; the window later opens the database
            // through the road under test.
            archivo.Open(base.connectionString());
            preparaDatos(archivo);
        }
        std::unique_ptr<tdstest::PeerTds> peer;
        if (camino == Camino::FreeTds) {
            // The peer serves this same temporary database, so both roads' writes can be read back
            // from one file at the end.
            peer = tdstest::peerSobre(base);
            // As the sign-in leaves it: the server, database, user and password of the session, from
            // which the database object and the history grid's own connection build their strings.
            db::DB_Dll& o = db::gDB();
            o.gServidor = QStringLiteral("127.0.0.1,%1").arg(peer->puerto());
            o.gDBName = base.database();
            o.gUsuario = tdstest::usuarioPeer();
            o.gUserPassWord = tdstest::clavePeer();
            // The connection string is left empty, so the object builds it from the four fields
            // set above.
            o.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
            // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that
            // returns void and this one returns a list.
            EXPECT_TRUE(o.gOpenFlag);
        } else {
            abre(db::gDB(), base);
        }
        IniciaSesion();
        {
            auto ventana = std::make_unique<FrmRastreoImputes>();
            FrmRastreoImputes& v = *ventana;
            v.Form_Load();
            v.show();
            // The window is made active so the QTest key clicks below reach its widgets.
            QApplication::setActiveWindow(&v);

            // The account, F9, both marks, F2.
            QLineEdit* cuenta = campo(v, "CUENTA");
            cuenta->setFocus();
            QTest::keyClicks(cuenta, QStringLiteral("CLI9001"));
            QTest::keyClick(cuenta, Qt::Key_Return);
            EXPECT_FALSE(v.ErrorValidacion);
            tecla(v, Qt::Key_F9);
            visto << QStringLiteral("cargado: ") + listas(v);
            QTest::mouseClick(testsupport::Control<QPushButton>(v, "CmdMarcaIzq"), Qt::LeftButton);
            QTest::mouseClick(testsupport::Control<QPushButton>(v, "CmdMarcaDer"), Qt::LeftButton);
            // The label shows the difference with a decimal comma, "132,29", while the lists print
            // amounts with a point.
            visto << QStringLiteral("diferencia: ") + testsupport::Control<QLabel>(v, "lblDifImp")->text();
            tecla(v, Qt::Key_F2);
            visto << QStringLiteral("grabado: ") + listas(v);

            // A reload shows what the save left.
            tecla(v, Qt::Key_F9);
            visto << QStringLiteral("recargado: ") + listas(v);

            // One application deleted from the voucher's applications.
            v.MostrarDetalleDelComprobante(QStringLiteral("FC"), QStringLiteral("090100000002A"), QStringLiteral("0"));
            ctl::FlexGrid& grilla = *testsupport::Control<ctl::FlexGrid>(v, "MSFlexGrid1");
            // The grid's row 0 is its header, so Rows() − 1 counts the voucher's applications.
            visto << QStringLiteral("aplicaciones del comprobante: %1").arg(grilla.Rows() - 1);
            const QRect celda = grilla.visualRect(grilla.model()->index(1, 1));
            QTest::mouseClick(grilla.viewport(), Qt::LeftButton, {}, celda.center());
            // Two scripted answers are queued before the click: one for the confirmation and one
            // for the box that reports the result. The test checks afterwards that both were used.
            dialogos->answer(ui::vbYes);
            dialogos->answer(ui::vbOK);
            v.cmdEliminar_Click(0);
            // The last box shown is recorded, or nothing if no box appeared.
            visto << QStringLiteral("eliminada: ") +
                         (dialogos->shown().empty() ? QString() : dialogos->shown().back().prompt);

            // The history of the account.
            testsupport::Control<ctl::SSTab>(v, "SSTab1")->setCurrentIndex(2);
            v.Campo(QStringLiteral("CUENTAhistorial"))->setText(QStringLiteral("CLI9001"));
            testsupport::Control<QPushButton>(v, "CmdCargarHistorial")->click();
            ctl::FlexGrid& historial = *testsupport::Control<grid::VxDbGridUDB>(v, "VxDbGrid1")->MsFlexGrid;
            visto << QStringLiteral("historial: %1 filas")
                         .arg(testsupport::Control<grid::VxDbGridUDB>(v, "VxDbGrid1")->TotalRegistros());
            // Row 0 and column 0 are skipped, and so is the FECHAHORA column. Only the other cells
            // of each history row enter the comparison between roads.
            for (int r = 1; r < historial.Rows(); ++r) {
                QStringList celdas;
                for (int c = 1; c < historial.Cols(); ++c)
                    if (historial.TextMatrix(0, c) != u"FECHAHORA") celdas << historial.TextMatrix(r, c);
                visto << celdas.join(u'|');
            }

            // The account picked from its lookup list.
            testsupport::Control<ctl::SSTab>(v, "SSTab1")->setCurrentIndex(0);
            // The handler is registered before F5 because the lookup list is modal. It records the
            // name next to CLI9001, selects that item and closes the list with Return.
            dialogos->handleModal([&visto](QDialog& d) {
                auto& lista = dynamic_cast<lookup::Lib_FrmCons3&>(d);
                for (int i = 1; i <= lista.ListView1->Count(); ++i)
                    if (lista.ListView1->Text(i) == u"CLI9001") {
                        visto << QStringLiteral("en la lista: ") + lista.ListView1->SubItem(i, 1);
                        lista.ListView1->SelectItem(i);
                    }
                QTest::keyClick(lista.ListView1, Qt::Key_Return);
                return 0;
            });
            // The account field is cleared first, so the account and name read afterwards come
            // only from the pick in the lookup list.
            campo(v, "CUENTA")->clear();
            tecla(v, Qt::Key_F5);
            visto << QStringLiteral("elegida: ") + campo(v, "CUENTA")->text() + u' ' +
                         testsupport::Control<QLabel>(v, "LblNombre")->text();
            // The window is destroyed first, then the database object is released, and only then
            // is the peer stopped. The peer therefore outlives every connection made to it.
            ventana.reset();
        }
        db::releaseGDB();
        peer.reset();

        ado::Connection archivo;
        // The written rows are read through a fresh connection to the file, after the window and
        // the object are gone. Both roads are read back the same way.
        archivo.Open(base.connectionString());
        visto << filas(archivo, QStringLiteral("SELECT CUENTA, TC, IdComprobante, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                                               "IMPORTE FROM MV_APLICACION WHERE CUENTA = 'CLI9001' ORDER BY ID"));
        visto << filas(archivo, QStringLiteral("SELECT CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                                               "IMPORTE, USUARIO, TIPO_ACCION FROM MV_APLICACION_CTROL WHERE "
                                               "CUENTA = 'CLI9001' ORDER BY ID"));
        // A lock names the window that holds it (process, window and a random part), which differs
        // from run to run; the rest of its owner must match.
        QStringList bloqueos =
            filas(archivo, QStringLiteral("SELECT TC, SUCURSAL, NUMERO, USUARIO FROM V_MV_CTROL_CPTE "
                                          "ORDER BY TC, SUCURSAL, NUMERO"));
        // Only a tail at the end of a row is replaced: a pipe, digits, a dot, digits, a dot and
        // hex digits. Every other part of the lock's row stays in the comparison.
        bloqueos.replaceInStrings(QRegularExpression(QStringLiteral("\\|\\d+\\.\\d+\\.[0-9a-f]+$")),
                                  QStringLiteral("|ventana"));
        visto << bloqueos;
        visto << filas(archivo, QStringLiteral("SELECT TC, Numero, Importe, Finalizada FROM V_MV_CPTE WHERE Cuenta = "
                                               "'CLI9001' ORDER BY Numero"));
        return visto;
    }

    QTemporaryDir carpetaTemp;
    QTemporaryDir programa;
};

TEST_F(TrabajoDosCaminos, LaVentanaHaceElMismoTrabajoYEscribeLoMismoPorAmbosCaminos)
{
    if (!tdstest::freeTdsPresente()) GTEST_SKIP() << "FreeTDS is not installed";
    QStringList embebido;
    // A scripted box the job did not expect becomes a failure that names its prompt. FAIL()
    // returns from the test, so the SQL Server road is not run after it.
    try {
        embebido = corre(Camino::Embebido);
    } catch (const ui::UnexpectedDialog& d) {
        FAIL() << "unexpected box: " << d.box.prompt.toStdString();
    }
    // Both answers queued for the deletion must have been consumed on the embedded road before the
    // second road queues its own.
    ASSERT_TRUE(dialogos->allAnswersUsed());
    QStringList servidor;
    try {
        servidor = corre(Camino::FreeTds);
    } catch (const ui::UnexpectedDialog& d) {
        FAIL() << "unexpected box: " << d.box.prompt.toStdString();
    }

    // What the job must show on the embedded road.
    const QStringList esperado{
        QStringLiteral("cargado: 090100000001A 402.09,090100000002A 180.7 / 090100000010X 450.5"),
        QStringLiteral("diferencia: 132,29"),
        QStringLiteral("grabado: 090100000001A 132.29 / "),
        QStringLiteral("recargado: 090100000001A 132.29 / "),
    };
    // The size is checked first so that a short list fails here, instead of being hidden by mid().
    ASSERT_GE(embebido.size(), esperado.size());
    EXPECT_EQ(embebido.mid(0, esperado.size()), esperado) << embebido.join(u'\n').toStdString();
    EXPECT_TRUE(embebido.contains(QStringLiteral("eliminada: Aplicación Eliminada!!!")))
        << embebido.join(u'\n').toStdString();
    EXPECT_TRUE(embebido.contains(QStringLiteral("elegida: CLI9001 Cliente de prueba")))
        << embebido.join(u'\n').toStdString();
    // The CB of 450.5 settled all of FC 0002 (180.7) and 269.8 of FC 0001: 402.09 − 269.8 =
    // 132.29, the amount still listed after the save.
    EXPECT_TRUE(embebido.contains(QStringLiteral("CLI9001|CB|090100000010X|FC|090100000001A|269,8")))
        << embebido.join(u'\n').toStdString();
    EXPECT_TRUE(embebido.contains(QStringLiteral("historial: 1 filas"))) << embebido.join(u'\n').toStdString();

    // And the SQL Server road does and writes the same.
    EXPECT_EQ(servidor, embebido) << "embedded:\n"
                                  << embebido.join(u'\n').toStdString() << "\nSQL Server:\n"
                                  << servidor.join(u'\n').toStdString();
}

}  // namespace
