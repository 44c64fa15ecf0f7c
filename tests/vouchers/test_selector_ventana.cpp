// The voucher picker driven as a user would: opened through the voucher class, listed, narrowed,
// sorted and accepted; cancel, Esc, bad keys, refused statements and input while a list loads.
#include "VouchersFixture.h"
#include "session/SessionState.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/FrmConsComprobantes.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using vouchers::ClsCmnCptes;
using vouchers::FrmConsComprobantes;

// Each test seeds rows through the base fixture's helpers and reaches the picker only through
// abre, so every check on the window runs inside the modal handler while
// ClsCmnCptes::ConsultaComprobante is in progress; dialogos records each shown box for the counts
// some tests check at the end.
class Selector : public vtest::ConBase {
protected:
    // Opens the picker for `tc` and runs `mientras` on the shown window; returns the three results.
    struct Resultado {
        // The three out-parameters of ConsultaComprobante, in the order it takes them around the
        // type and the optional filter: chosen number, complement, supplier account.
        QString nro, complemento, proveedor;
    };
    // The handler is registered before the call because the picker opens from within
    // ConsultaComprobante; it captures `mientras` by reference, so it has to run before abre
    // returns. The handler's return of 0 is its modal result, while the tests judge only the three
    // out-parameters.
    Resultado abre(const QString& tc, const std::function<void(FrmConsComprobantes&)>& mientras,
                   const std::optional<QString>& filtro = std::nullopt)
    {
        dialogos->handleModal([&](QDialog& d) {
            // A reference dynamic_cast throws std::bad_cast if any other dialog reaches the
            // handler, which fails the test instead of driving the wrong window.
            auto& v = dynamic_cast<FrmConsComprobantes&>(d);
            v.ListView1->Refresh();
            mientras(v);
            return 0;
        });
        // nro starts as "previo" so a cancel or an empty acceptance shows as an overwrite to an
        // empty string rather than an untouched value.
        Resultado r{QStringLiteral("previo"), QString(), QString()};
        ClsCmnCptes clase;
        clase.ConsultaComprobante(tc, r.nro, filtro, r.complemento, r.proveedor);
        return r;
    }
    // Rows are 1-based and column 0 is the item text, so c counts sub-items: with these lists
    // columna(v, 1) is COMPROBANTE and columna(v, 5) is IMPORTE.
    static QStringList columna(const FrmConsComprobantes& v, int c)
    {
        QStringList t;
        for (int i = 1; i <= v.ListView1->Count(); ++i) t << v.ListView1->SubItem(i, c);
        return t;
    }
    // Both boxes are always set before the click, so a search never inherits text left by the one
    // before it.
    static void buscar(FrmConsComprobantes& v, const QString& nombre, const QString& numero)
    {
        v.TxtNombre->setText(nombre);
        v.TxtNumero->setText(numero);
        QTest::mouseClick(v.CmdBuscar, Qt::LeftButton);
    }
    // The last two arguments of venta pair extra column names with their literal SQL values. Three
    // FC on 1, 3 and 2 May for 9, 10 and 100.5; only the first carries a complement and a recorded
    // time, and the NC is there to be left out of an FC list.
    void ventasDeEjemplo()
    {
        venta("FC", "00000001", "C1", "2024-05-01", "9", "Nombre, IDCOMPLEMENTO, FechaHora_Grabacion",
              "'Bazar Uno', 1, '2024-05-01 10:20:30'");
        venta("FC", "00000002", "C2", "2024-05-03", "10", "Nombre, OBSERVACIONES", "'Kiosco Dos', 'urgente'");
        venta("FC", "00000003", "C3", "2024-05-02", "100.5", "Nombre, COMENTARIOS", "'Bazar Tres', 'ver'");
        venta("NC", "00000004", "C3", "2024-05-02", "7", "Nombre", "'Bazar Tres'");
    }
};

TEST_F(Selector, ListaUnTipoConSusColumnasYFilas)
{
    ventasDeEjemplo();
    const Resultado r = abre(QStringLiteral("FC"), [](FrmConsComprobantes& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Consulta de Comprobantes"));
        ASSERT_EQ(v.ListView1->ColumnCount(), 6);
        EXPECT_EQ(v.ListView1->ColumnText(5), QStringLiteral("IMPORTE"));
        // Three rows, not four: the NC of the same sample is not listed under FC.
        ASSERT_EQ(v.ListView1->Count(), 3);
        // Newest day first; the recorded time when there is one, the day otherwise.
        EXPECT_EQ(v.ListView1->Text(1), QStringLiteral("03/05/24"));
        // The oldest row carries a recorded time, so it shows with a four-digit year and the time,
        // whereas the newest row at 1 shows only the day as "03/05/24".
        EXPECT_EQ(v.ListView1->Text(3), QStringLiteral("01/05/2024 10:20:30"));
        // Newest first: 00000002 (3 May), 00000003 (2 May), 00000001 (1 May).
        EXPECT_EQ(columna(v, 1), (QStringList{"000100000002A", "000100000003A", "000100000001A"}));
        // A voucher with no IDCOMPLEMENTO shows "0"; only the first sale stored 1.
        EXPECT_EQ(columna(v, 2), (QStringList{"0", "0", "1"}));
        // "FC" shows its comment (else the remarks) in bold orange, the amount after it.
        EXPECT_EQ(columna(v, 4), (QStringList{"urgente", "ver", ""}));
        EXPECT_TRUE(v.ListView1->SubItemBold(1, 4));
        EXPECT_EQ(v.ListView1->SubItemForeColor(1, 4), QColor(255, 128, 0));
        EXPECT_EQ(columna(v, 5), (QStringList{"10,00", "100,50", "9,00"}));
        // Row 2 is 00000003, the number expected at 423.
        v.ListView1->SelectItem(2);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
        EXPECT_TRUE(v.isHidden());
        // Accepting hides the window and empties the list.
        EXPECT_EQ(v.ListView1->Count(), 0);
    });
    EXPECT_EQ(r.nro, QStringLiteral("000100000003A"));
    EXPECT_EQ(r.complemento, QStringLiteral("0"));
    EXPECT_EQ(r.proveedor, QString());
}

// Each cell under its heading: a type of no sales group shows its account under CUENTA, its comment
// (else remarks) under CONCEPTO and its amount under IMPORTE; a sales type keeps its own set.
TEST_F(Selector, CadaCeldaBajoSuEncabezado)
{
    venta("CB", "00000030", "C1", "2024-05-01", "12.5", "Nombre, OBSERVACIONES", "'Caja Uno', 'cobro'");
    venta("TK", "00000031", "C2", "2024-05-01", "3", "Nombre, COMENTARIOS", "'Caja Dos', 'ticket'");
    venta("OT", "00000040", "C3", "2024-05-01", "5", "Nombre, IDCOMPLEMENTO", "'Taller', 3");
    struct Caso {
        const char* tc;
        QStringList encabezados;
        QStringList celdas;  // from the 2nd column on
    };
    // CB and TK share one set of headings; OT shows ID and Referencia in place of CUENTA and
    // CONCEPTO, with its cells laid out as listed here.
    const Caso casos[] = {
        {"CB",
         {"FECHA", "COMPROBANTE", "CUENTA", "NOMBRE", "CONCEPTO", "IMPORTE"},
         {"000100000030A", "C1", "Caja Uno", "cobro", "12,50"}},
        {"TK",
         {"FECHA", "COMPROBANTE", "CUENTA", "NOMBRE", "CONCEPTO", "IMPORTE"},
         {"000100000031A", "C2", "Caja Dos", "ticket", "3,00"}},
        {"OT",
         {"FECHA", "COMPROBANTE", "ID", "NOMBRE", "Referencia", "IMPORTE"},
         {"000100000040A", "3", "Taller", "5,00", ""}},
    };
    for (const Caso& c : casos) {
        abre(QString::fromLatin1(c.tc), [&c](FrmConsComprobantes& v) {
            QStringList encabezados;
            for (int i = 0; i < v.ListView1->ColumnCount(); ++i) encabezados << v.ListView1->ColumnText(i);
            EXPECT_EQ(encabezados, c.encabezados) << c.tc;
            ASSERT_EQ(v.ListView1->Count(), 1) << c.tc;
            QStringList celdas;
            for (int i = 1; i < v.ListView1->ColumnCount(); ++i) celdas << v.ListView1->SubItem(1, i);
            EXPECT_EQ(celdas, c.celdas) << c.tc;
            // Each case must close the window itself, or abre would not return for the next type.
            QTest::mouseClick(v.cmdCancelar, Qt::LeftButton);
        });
    }
}

// Amounts show as money shows everywhere: the configured decimals (none configured: the regional
// currency digits) and the regional separator, never the stored value's own text ("6007.5").
TEST_F(Selector, ImportesConLosDecimalesConfigurados)
{
    venta("FC", "00000001", "C1", "2024-05-01", "6007.5", "Nombre", "'Uno'");
    venta("FC", "00000002", "C2", "2024-05-02", "-12.125", "Nombre", "'Dos'");
    struct Caso {
        const char* decimales;
        QStringList muestra;
    };
    // Newest first, so -12.125 (2 May) leads. With "2" it shows "-12,12", with "3" the full
    // "-12,125"; the empty setting falls back to the regional currency digits, which give the same
    // text as "2" here.
    const Caso casos[] = {{"2", {"-12,12", "6007,50"}}, {"3", {"-12,125", "6007,500"}}, {"", {"-12,12", "6007,50"}}};
    for (const Caso& c : casos) {
        // Set before each abre so the list filled in that opening is formatted with it.
        sesion::session().gCantidadDecimales = QString::fromLatin1(c.decimales);
        abre(QStringLiteral("FC"), [&](FrmConsComprobantes& v) {
            EXPECT_EQ(columna(v, 5), c.muestra) << c.decimales;
            QTest::mouseClick(v.cmdCancelar, Qt::LeftButton);
        });
    }
}

TEST_F(Selector, BuscaPorNombreYPorNumeroConComillasYLetras)
{
    ventasDeEjemplo();
    // The doubled quote is SQL escaping; the stored name is O'Neil.
    venta("FC", "00000009", "C9", "2024-05-04", "1", "Nombre", "'O''Neil'");
    // The type is given in lower case and still lists FC.
    abre(QStringLiteral("fc"), [](FrmConsComprobantes& v) {
        // The number box holding its prompt counts as no number, so only the name filters: "bazar"
        // finds Bazar Uno and Bazar Tres regardless of case.
        buscar(v, QStringLiteral("bazar"), QString(vouchers::kPromptNumero));
        EXPECT_EQ(v.ListView1->Count(), 2);
        buscar(v, QStringLiteral("o'neil"), QString());
        EXPECT_EQ(columna(v, 1), QStringList{"000100000009A"});
        // The number replaces the name; quotes and letters typed in it only find nothing.
        buscar(v, QStringLiteral("bazar"), QStringLiteral("0002"));
        EXPECT_EQ(columna(v, 1), QStringList{"000100000002A"});
        // Each of these texts lists nothing instead of raising an error or running as SQL; 506 and
        // 507 confirm no row was deleted and no message box appeared.
        for (const char* raro : {"12'3", "abc", "'; DELETE FROM V_MV_CPTE; --", "%'"}) {
            buscar(v, QString(), QString::fromUtf8(raro));
            EXPECT_EQ(v.ListView1->Count(), 0) << raro;
        }
        // Wildcards typed by the user keep their meaning.
        buscar(v, QString(), QStringLiteral("0_0"));
        EXPECT_EQ(v.ListView1->Count(), 4);
        QTest::mouseClick(v.cmdCancelar, Qt::LeftButton);
    });
    // Four sales from the sample plus O'Neil: still five rows after the searches above.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), 5);
    EXPECT_TRUE(dialogos->shown().size() == 1);  // the picker itself, no error box
}

TEST_F(Selector, OrdenaImportesComoNumerosYFechasComoFechas)
{
    ventasDeEjemplo();
    abre(QStringLiteral("FC"), [](FrmConsComprobantes& v) {
        // ColumnClick counts columns from 1, so 6 is IMPORTE. Sorted as numbers, 9 < 10 < 100,50,
        // where text order would have put "100,50" before "9,00".
        emit v.ListView1->ColumnClick(6);  // ascending first
        EXPECT_EQ(columna(v, 5), (QStringList{"9,00", "10,00", "100,50"}));
        emit v.ListView1->ColumnClick(6);
        EXPECT_EQ(columna(v, 5), (QStringList{"100,50", "10,00", "9,00"}));
        // The first column does not sort; the direction is one for the whole list.
        emit v.ListView1->ColumnClick(1);
        EXPECT_EQ(columna(v, 5), (QStringList{"100,50", "10,00", "9,00"}));
        emit v.ListView1->ColumnClick(2);
        EXPECT_EQ(columna(v, 1), (QStringList{"000100000001A", "000100000002A", "000100000003A"}));
        // A new search keeps the sort key and direction.
        buscar(v, QStringLiteral("bazar"), QString());
        EXPECT_EQ(columna(v, 1), (QStringList{"000100000001A", "000100000003A"}));
        QTest::mouseClick(v.cmdCancelar, Qt::LeftButton);
    });
}

TEST_F(Selector, ListaPorFechaConDiasYHorasMezclados)
{
    ventasDeEjemplo();
    abre(QStringLiteral("FC"), [](FrmConsComprobantes& v) {
        // Key 0 is FECHA: "01/05/2024 10:20:30", "02/05/24" and "03/05/24" mix two formats and
        // still order as dates, 1, 3, 2 by number.
        v.ListView1->setSortKey(0);
        v.ListView1->setSortOrder(ctl::ListSortOrder::Ascending);
        v.ListView1->setSorted(true);
        EXPECT_EQ(columna(v, 1), (QStringList{"000100000001A", "000100000003A", "000100000002A"}));
        QTest::mouseClick(v.cmdCancelar, Qt::LeftButton);
    });
}

TEST_F(Selector, EnterPasaDeNombreANumeroYABuscarYSoloAhiBusca)
{
    ventasDeEjemplo();
    abre(QStringLiteral("FC"), [](FrmConsComprobantes& v) {
        // Without an active window the focus checks below would fail, since Qt reports focus only
        // within the active window.
        QApplication::setActiveWindow(&v);
        v.TxtNombre->setFocus();
        v.TxtNombre->setText(QStringLiteral("kiosco"));
        QTest::keyClick(v.TxtNombre, Qt::Key_Return);
        EXPECT_TRUE(v.TxtNumero->hasFocus());
        // Enter in the name box only moves focus; the list still holds all three rows.
        EXPECT_EQ(v.ListView1->Count(), 3);
        QTest::keyClick(v.TxtNumero, Qt::Key_Return);
        EXPECT_TRUE(v.CmdBuscar->hasFocus());
        EXPECT_EQ(v.ListView1->Count(), 3);
        QTest::keyClick(v.CmdBuscar, Qt::Key_Return);
        // Only Enter on the Buscar button searches: "kiosco" leaves 00000002 alone.
        EXPECT_EQ(v.ListView1->Count(), 1);
        // Esc does nothing; Enter in the list accepts.
        QTest::keyClick(v.ListView1, Qt::Key_Escape);
        EXPECT_FALSE(v.isHidden());
        v.ListView1->SelectItem(1);
        QTest::keyClick(v.ListView1, Qt::Key_Return);
        EXPECT_TRUE(v.isHidden());
    });
}

// Cancel, closing the window and accepting with no row selected must each overwrite the "previo"
// seed with an empty number.
TEST_F(Selector, CancelarYCerrarDejanLaRespuestaVacia)
{
    ventasDeEjemplo();
    Resultado r = abre(QStringLiteral("FC"), [](FrmConsComprobantes& v) {
        v.ListView1->SelectItem(1);
        QTest::mouseClick(v.cmdCancelar, Qt::LeftButton);
    });
    EXPECT_EQ(r.nro, QString());
    r = abre(QStringLiteral("FC"), [](FrmConsComprobantes& v) {
        v.ListView1->SelectItem(1);
        v.close();
        EXPECT_TRUE(v.isHidden());
    });
    EXPECT_EQ(r.nro, QString());
    // Accepting with no row selected gives an empty choice too.
    r = abre(QStringLiteral("FC"), [](FrmConsComprobantes& v) { QTest::mouseClick(v.CmdAceptar, Qt::LeftButton); });
    EXPECT_EQ(r.nro, QString());
}

// Acceptance by type group: which columns come back in which result.
TEST_F(Selector, AceptacionPorGrupoDeTipos)
{
    // The FCC goes into the purchases table; its account P1 is what comes back as the supplier.
    ejecuta("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, Nombre) VALUES "
            "('FCC', '0002', '00000010', 'B', 'P1', '2024-05-01', 5, 'Proveedor Uno')");
    // Only PR and OT store extra columns here; CB is inserted with no name or complement.
    venta("PR", "00000020", "C1", "2024-05-01", "5", "Nombre, COMENTARIOS", "'Cliente', 'ref'");
    venta("CB", "00000030", "C1", "2024-05-01", "5");
    venta("OT", "00000040", "C1", "2024-05-01", "5", "IDCOMPLEMENTO", "3");
    ejecuta("INSERT INTO V_MV_CPTETERCEROS (TC, IdComprobante, IdComplemento, Fecha) VALUES ('FC', '000100000050A', 2, "
            "'2024-05-01')");
    struct Caso {
        const char* tc;
        const char* nro;
        const char* complemento;
        const char* proveedor;
    };
    // Per group: FCC returns its supplier and no complement; the lower-case "pr" and T3 return
    // "0"; CB returns no complement; OT returns its stored complement 3.
    const Caso casos[] = {
        {"FCC", "000200000010B", "", "P1"}, {"pr", "000100000020A", "0", ""}, {"T3", "1", "0", ""},
        {"CB", "000100000030A", "", ""},    {"OT", "000100000040A", "3", ""},
    };
    for (const Caso& c : casos) {
        const Resultado r = abre(QString::fromLatin1(c.tc), [](FrmConsComprobantes& v) {
            ASSERT_EQ(v.ListView1->Count(), 1);
            v.ListView1->SelectItem(1);
            QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
        });
        EXPECT_EQ(r.nro, QString::fromLatin1(c.nro)) << c.tc;
        EXPECT_EQ(r.complemento, QString::fromLatin1(c.complemento)) << c.tc;
        EXPECT_EQ(r.proveedor, QString::fromLatin1(c.proveedor)) << c.tc;
    }
}

TEST_F(Selector, OrdenesDeCompraUnenLasMarcadasEnElOrdenDeLaLista)
{
    // Four approved OC numbered 1 to 4, account Pi, dated May i, with Garantia alternating 1, 0,
    // 1, 0.
    for (int i = 1; i <= 4; ++i)
        ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, Nombre, "
                               "APROBADO, Garantia) VALUES ('OC', '0001', '0000000%1', 'X', 'P%1', '2024-05-0%1', %1, "
                               "'Prov', 1, %2)")
                    .arg(i)
                    .arg(i % 2));
    // Links OC 00000002 to a receipt, which the list shows in column 5 of that row only.
    ejecuta("INSERT INTO V_MV_Stock (TC, IdComprobante, TC_Origen, IdComprobante_Origen) VALUES ('IR', "
            "'000900000001R', 'OC', '000100000002X')");
    Resultado r = abre(QStringLiteral("OC"), [](FrmConsComprobantes& v) {
        ASSERT_EQ(v.ListView1->Count(), 4);
        EXPECT_TRUE(v.ListView1->Checkboxes());
        // Newest first puts number 4 at row 1, so row 3 is number 2, whose cell joins account and
        // name.
        EXPECT_EQ(v.ListView1->SubItem(3, 1), QStringLiteral("P2 Prov"));
        EXPECT_EQ(v.ListView1->SubItem(3, 5), QStringLiteral("000900000001R"));
        EXPECT_EQ(v.ListView1->SubItem(1, 5), QString());
        // Ticks rows 1, 3 and 4, which are numbers 4, 2 and 1.
        v.ListView1->setChecked(1, true);
        v.ListView1->setChecked(3, true);
        v.ListView1->setChecked(4, true);
        // After the ascending sort the ticked rows read 1, 2, 4; ticks win over the selection made
        // next, and they are joined with commas in that list order.
        emit v.ListView1->ColumnClick(3);  // ascending by number
        v.ListView1->SelectItem(2);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(r.nro, QStringLiteral("000100000001X,000100000002X,000100000004X"));
    EXPECT_EQ(r.complemento, QStringLiteral("0"));
    // Nothing ticked: the selected row; nothing selected: nothing, ticks or not.
    r = abre(QStringLiteral("OC"), [](FrmConsComprobantes& v) {
        // A new opening lists newest first again, so row 2 is 00000003.
        v.ListView1->SelectItem(2);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(r.nro, QStringLiteral("000100000003X"));
    // A tick with no selected row still returns nothing.
    r = abre(QStringLiteral("OC"), [](FrmConsComprobantes& v) {
        v.ListView1->setChecked(1, true);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(r.nro, QString());
}

TEST_F(Selector, ClaveDeListaSeConservaAlBuscarDeNuevo)
{
    venta("RM", "00000001", "C1", "2024-05-01", "5", "Nombre", "'Uno'");
    // Finalizada = 1 keeps 00000002 out of the pending list.
    venta("RM", "00000002", "C1", "2024-05-02", "5", "Nombre, Finalizada", "'Dos', 1");
    // The part after the slash picks the list, while TC keeps only "RM".
    abre(QStringLiteral("RM/PENDIENTES"), [](FrmConsComprobantes& v) {
        EXPECT_EQ(v.TC, QStringLiteral("RM"));
        EXPECT_EQ(v.ListView1->Count(), 1);
        QTest::mouseClick(v.CmdBuscar, Qt::LeftButton);
        EXPECT_EQ(v.ListView1->Count(), 1);  // still the pending list
        QTest::mouseClick(v.cmdCancelar, Qt::LeftButton);
    });
}

TEST_F(Selector, TransporteUsaSusColumnasYDevuelveElComplemento)
{
    // A stock RM with complement 4, applied below as the origin of an FC.
    ejecuta("INSERT INTO V_MV_Stock (TC, IdComprobante, IdComplemento, Fecha, CuentaProveedor, IdViaje) VALUES "
            "('RM', '000100000007A', 4, '2024-05-01', 'P1', 'TTE')");
    ejecuta("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
            "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('C1', 'FC', '0001', '00000001', 'A', 'RM', '0001', "
            "'00000007', 'A', 1)");
    const Resultado r = abre(QStringLiteral("RM/TRANSPORTE"), [](FrmConsComprobantes& v) {
        ASSERT_EQ(v.ListView1->ColumnCount(), 5);
        EXPECT_EQ(v.ListView1->ColumnText(2), QStringLiteral("COMPLEMENTO"));
        ASSERT_EQ(v.ListView1->Count(), 1);
        // The transport list leaves the first column blank for this row.
        EXPECT_EQ(v.ListView1->Text(1), QString());
        v.ListView1->SelectItem(1);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(r.nro, QStringLiteral("000100000007A"));
    EXPECT_EQ(r.complemento, QStringLiteral("4"));
}

TEST_F(Selector, ClavesDesconocidasDejanLaListaVaciaSinMensajes)
{
    ventasDeEjemplo();
    // An unknown list key, an empty key, an unknown type and a type with a quote each give an
    // empty list with the default six columns.
    for (const char* clave : {"XX/NADA", "", "ZZZZZZ", "F'C"}) {
        const Resultado r = abre(QString::fromUtf8(clave), [](FrmConsComprobantes& v) {
            EXPECT_EQ(v.ListView1->Count(), 0);
            EXPECT_EQ(v.ListView1->ColumnCount(), 6);
            QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
        });
        EXPECT_EQ(r.nro, QString()) << clave;
    }
    // Four boxes, one picker per key, so no message was shown.
    EXPECT_EQ(dialogos->shown().size(), 4u);
}

TEST_F(Selector, SentenciaRechazadaTerminaConListaVaciaYUnSoloAviso)
{
    ventasDeEjemplo();
    // The queued answer is consumed by the message that reports the refused filter.
    dialogos->answer(ui::vbIgnore);  // the database object's report of the refused statement
    const Resultado r = abre(
        QStringLiteral("FC"),
        [](FrmConsComprobantes& v) {
            EXPECT_EQ(v.ListView1->Count(), 0);
            QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
        },
        QStringLiteral("CUENTA = = 1"));
    EXPECT_EQ(r.nro, QString());
    ASSERT_EQ(dialogos->shown().size(), 2u);
    EXPECT_EQ(dialogos->shown()[0].kind, ui::ShownBox::Kind::Message);
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(Selector, ConexionPerdidaAlListarSeRecuperaEnSilencio)
{
    ventasDeEjemplo();
    // The connection drops before the list loads; the picker still lists all three rows and no
    // message box appears.
    db::gDB().gCnn.simulateConnectionLoss(0);
    const Resultado r = abre(QStringLiteral("FC"), [](FrmConsComprobantes& v) {
        EXPECT_EQ(v.ListView1->Count(), 3);
        v.ListView1->SelectItem(1);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(r.nro, QStringLiteral("000100000002A"));
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

// Input while a long list is being added: a second search is refused, acceptance waits for the run
// to stop and then takes the row the user selected.
TEST_F(Selector, EntradaMientrasCargaLaLista)
{
    // Six statements of 500 rows, 3000 FC in all, numbers zero-padded to 8 digits and amount equal
    // to the number.
    for (int lote = 0; lote < 6; ++lote) {
        QStringList filas;
        for (int i = lote * 500 + 1; i <= lote * 500 + 500; ++i)
            filas << QStringLiteral("('FC', '0001', '%1', 'A', 'C1', '2024-01-01', %2, 'Cliente')")
                         .arg(i, 8, 10, QLatin1Char('0'))
                         .arg(i);
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, Nombre) "
                               "VALUES ") +
                filas.join(u','));
    }
    // Built directly, with no modal handler, so Form_Load itself runs the load and the timer acts
    // during it.
    FrmConsComprobantes v;
    v.TC = QStringLiteral("FC");
    int corridasDentro = 0;
    int filasAlAceptar = 0;
    // Acts at the first yield that finds rows in the list.
    QTimer reloj;
    bool hecho = false;
    QObject::connect(&reloj, &QTimer::timeout, &v, [&] {
        if (hecho || v.ListView1->Count() == 0) return;
        hecho = true;
        EXPECT_TRUE(v.Cargando());
        v.TxtNombre->setText(QStringLiteral("otro"));
        const int antes = v.ListView1->Count();
        // corridasDentro becomes 1 only if the click did not shrink the list, meaning the search
        // was refused rather than restarted.
        QTest::mouseClick(v.CmdBuscar, Qt::LeftButton);  // refused while the list loads
        corridasDentro = v.ListView1->Count() >= antes ? 1 : 0;
        v.ListView1->SelectItem(1);
        filasAlAceptar = v.ListView1->Count();
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
        // The window is not yet unloaded right after the click: acceptance waits for the load to
        // stop.
        EXPECT_FALSE(v.Descargada());
    });
    reloj.start(0);
    v.Form_Load();
    EXPECT_EQ(corridasDentro, 1);
    EXPECT_GT(filasAlAceptar, 0);
    // Between 1 and 2999 rows at acceptance proves it happened mid-load.
    EXPECT_LT(filasAlAceptar, 3000);
    EXPECT_TRUE(v.Descargada());
    // The accepted number is 00000003000, the highest of the 3000 rows inserted.
    EXPECT_EQ(v.NroComprobante, QStringLiteral("000100003000A"));
    EXPECT_FALSE(v.Cargando());
}

TEST_F(Selector, PantallaTactilAgrandaLaListaHastaBuscarDeNuevo)
{
    ventasDeEjemplo();
    // The touch setting is keyed by this machine's name, so only this machine's picker opens in
    // touch mode.
    cfg(QStringLiteral("FEST_USATOUCH_") + zz::gEquipo().ObtieneNombreEquipo(), QStringLiteral("si"));
    abre(QStringLiteral("FC"), [](FrmConsComprobantes& v) {
        EXPECT_TRUE(v.ModoTactil());
        EXPECT_EQ(v.ListView1->font().family(), QStringLiteral("Arial"));
        EXPECT_TRUE(v.ListView1->font().bold());
        // Width under touch mode; a new search must change it while the bold font stays.
        const int tactil = v.ListView1->columnWidth(1);
        QTest::mouseClick(v.CmdBuscar, Qt::LeftButton);
        EXPECT_NE(v.ListView1->columnWidth(1), tactil);
        EXPECT_TRUE(v.ListView1->font().bold());
        QTest::mouseClick(v.cmdCancelar, Qt::LeftButton);
    });
}

TEST_F(Selector, DosLlamadasNoArrastranResultados)
{
    ventasDeEjemplo();
    ejecuta("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
            "('FCC', '0002', '00000010', 'B', 'P1', '2024-05-01', 5)");
    // One ClsCmnCptes serves both calls, so anything kept between openings would show up in the
    // second.
    ClsCmnCptes clase;
    QString nro, comp, prov;
    dialogos->handleModal([](QDialog& d) {
        auto& v = dynamic_cast<FrmConsComprobantes&>(d);
        v.ListView1->SelectItem(1);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
        return 0;
    });
    clase.ConsultaComprobante(QStringLiteral("FCC"), nro, std::nullopt, comp, prov);
    EXPECT_EQ(prov, QStringLiteral("P1"));
    dialogos->handleModal([](QDialog& d) {
        auto& v = dynamic_cast<FrmConsComprobantes&>(d);
        // The new window starts with no supplier or complement, although the previous call
        // returned P1.
        EXPECT_EQ(v.Proveedor, QString());
        EXPECT_EQ(v.IdComplemento, QString());
        v.close();
        return 0;
    });
    // Closing the window must clear nro and prov, even though the first call set them.
    clase.ConsultaComprobante(QStringLiteral("FC"), nro, QString(), comp, prov);
    EXPECT_EQ(nro, QString());
    EXPECT_EQ(prov, QString());
}

}  // namespace
