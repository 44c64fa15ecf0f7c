// Loading an account's open items: the two lists on both sides and in both modes, the filters, the
// totals after a load, and what bad input does to the load.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "platform/controls/Toolbar.h"
#include "session/Lbf_CtrlDisplay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <map>

namespace wbtest {
namespace {

// One open item as a list shows it: voucher id (column 3) -> amount (column 4) and type.
struct Partida {
    // Voucher type, read from the list's column 2.
    QString tc;
    rt::Currency importe;
    // The date as displayed in column 5, compared as text.
    QString fecha;
};
using Partidas = std::multimap<QString, Partida>;

// Reads rows 1 to Count() into a multimap keyed by column 3, so two lists compare regardless of
// row order. Duplicate ids are kept. Column 4's text is turned into a currency value.
Partidas DeLista(const ctl::ListView& lista)
{
    Partidas p;
    for (int i = 1; i <= lista.Count(); ++i)
        p.emplace(lista.SubItem(i, 3),
                  Partida{lista.SubItem(i, 2), zz::gUtil().ConvierteAMoneda(lista.SubItem(i, 4)), lista.SubItem(i, 5)});
    return p;
}

class Carga : public Ventana {
protected:
    // The account of `prefijo` with the most rows in `vista` that match `condicion`.
    QString cuentaCon(const QString& vista, const QString& condicion, const QString& prefijo) const
    {
        // Ties in row count are broken by account code, so the same account is picked on every
        // run. The condition is pasted in as SQL.
        return primerValor(QStringLiteral("SELECT Cuenta FROM %1 WHERE Cuenta LIKE '%2%' AND %3 GROUP BY Cuenta "
                                          "ORDER BY COUNT(*) DESC, Cuenta LIMIT 1")
                               .arg(vista, prefijo, condicion));
    }
    // What the view holds for an account: id -> amount read by `importe`.
    Partidas esperadas(const QString& sql, const QString& importe, bool absoluto, bool deIdComprobante = false) const
    {
        // Builds from a query the same id-to-item map that DeLista builds from a list, so the two
        // can be compared with comparaImportes.
        Partidas p;
        for (ado::Recordset rs = consulta(sql); !rs.Eof(); rs.MoveNext()) {
            // The name "importe-PAGO" is not a column: it stands for importe minus PAGO, the
            // unpaid part. Any other name is read as a column.
            rt::Currency monto = importe == u"importe-PAGO" ? rs[QStringLiteral("importe")].toCurrency() -
                                                                  rs[QStringLiteral("PAGO")].toCurrency()
                                                            : rs[importe].toCurrency();
            // With absoluto, negative amounts are flipped: a Saldo of -150.00 is expected as
            // 150.00.
            if (absoluto && monto < rt::Currency()) monto = -monto;
            // The key is IdComprobante in work-order mode. Otherwise it is branch, number and
            // letter concatenated, the same text the list shows in column 3.
            const QString id = deIdComprobante
                                   ? rs[QStringLiteral("IdComprobante")].text()
                                   : rs[QStringLiteral("Sucursal")].text() + rs[QStringLiteral("Numero")].text() +
                                         rs[QStringLiteral("Letra")].text();
            p.emplace(id, Partida{rs[QStringLiteral("TC")].text(), monto, rs[QStringLiteral("Fecha")].toString()});
        }
        return p;
    }
    // Sizes are asserted equal first, so walking both maps in step never runs past either end.
    // Duplicate ids pair up in insertion order: list row order on one side, query order on the
    // other.
    static void comparaImportes(const Partidas& vistas, const Partidas& esperado)
    {
        ASSERT_EQ(vistas.size(), esperado.size());
        auto a = vistas.begin();
        auto b = esperado.begin();
        for (; a != vistas.end(); ++a, ++b) {
            EXPECT_EQ(a->first, b->first);
            EXPECT_EQ(a->second.tc, b->second.tc) << a->first.toStdString();
            EXPECT_EQ(a->second.importe, b->second.importe) << a->first.toStdString();
            EXPECT_EQ(a->second.fecha, b->second.fecha) << a->first.toStdString();
        }
    }
};

TEST_F(Carga, F9EnLaCuentaDeUnClienteLlenaDeudasALaIzquierdaYCreditosALaDerecha)
{
    // A customer with both debit and credit items. In SQLite a comparison yields 0 or 1, so
    // SUM(Saldo > 0) counts the positive rows.
    const QString cliente = primerValor(
        QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' GROUP BY Cuenta "
                       "HAVING SUM(Saldo > 0) > 0 AND SUM(Saldo < 0) > 0 ORDER BY COUNT(*) DESC, Cuenta LIMIT 1"));
    ASSERT_FALSE(cliente.isEmpty());
    const QString vista =
        QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = '%1' AND ").arg(cliente);
    // Positive balances are expected in the left list and negative ones in the right, both shown
    // without sign.
    const Partidas debe = esperadas(vista + QStringLiteral("Saldo > 0"), QStringLiteral("Saldo"), true);
    const Partidas haber = esperadas(vista + QStringLiteral("Saldo < 0"), QStringLiteral("Saldo"), true);
    ASSERT_FALSE(debe.empty());
    ASSERT_FALSE(haber.empty());

    cargaCuenta(cliente);

    // A customer account leaves the purchases side off.
    EXPECT_FALSE(ventana->LadoCompras);
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1")), debe);
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2")), haber);
    // The layout every other command reads back.
    const ctl::ListView& izquierda = *testsupport::Control<ctl::ListView>(*ventana, "Lvw1");
    ASSERT_EQ(izquierda.ColumnCount(), 8);
    EXPECT_EQ(izquierda.ColumnText(4), QStringLiteral("Importe"));
    EXPECT_EQ(izquierda.SubItem(1, 1), cliente);
    // The id and amount columns have fixed widths of 13 and 15 characters.
    EXPECT_EQ(izquierda.SubItem(1, 3).size(), 13);
    EXPECT_EQ(izquierda.SubItem(1, 4).size(), 15);
    EXPECT_EQ(izquierda.SubItem(1, 6), QStringLiteral("No"));
    EXPECT_EQ(izquierda.SubItem(1, 7), QStringLiteral("0"));
    EXPECT_EQ(izquierda.Text(1), QString());
    // The key: "A", branch, number and letter as read, and the row's position.
    EXPECT_EQ(izquierda.Key(1), u'A' + izquierda.SubItem(1, 3) + u'1');
    EXPECT_EQ(izquierda.Key(2), u'A' + izquierda.SubItem(2, 3) + u'2');
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(izquierda.SubItem(1, 5)).hasMatch())
        << izquierda.SubItem(1, 5).toStdString();
    EXPECT_FALSE(izquierda.Checked(1));
    // Rows come by date.
    for (int i = 2; i <= izquierda.Count(); ++i)
        EXPECT_LE(rt::Variant(izquierda.SubItem(i - 1, 5)).toDate(), rt::Variant(izquierda.SubItem(i, 5)).toDate());
    // Nothing is checked after a load, so the selected and difference totals both read zero.
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblIZQImp")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblDifImp")->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(
        testsupport::Control<ctl::Toolbar>(*ventana, "Toolbar1")->Buttons(QStringLiteral("Guardar"))->isEnabled());
    EXPECT_FALSE(ventana->Cargando());
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Carga, UnProveedorLlenaLaDerechaConImpagosYLaIzquierdaConCreditos)
{
    // A supplier with a partly paid invoice, so importe-PAGO differs from importe and a list
    // showing the gross amount would fail.
    const QString proveedor =
        cuentaCon(QStringLiteral("CO_CPTES_IMPAGOS"), QStringLiteral("PAGO > 0"), QStringLiteral("PRO"));
    ASSERT_FALSE(proveedor.isEmpty());
    const Partidas impagos =
        esperadas(QStringLiteral("SELECT * FROM CO_CPTES_IMPAGOS WHERE Cuenta = '%1'").arg(proveedor),
                  QStringLiteral("importe-PAGO"), false);
    const Partidas creditos =
        esperadas(QStringLiteral("SELECT * FROM CO_CPTES_CREDITOS_PENDIENTES WHERE Cuenta = '%1'").arg(proveedor),
                  QStringLiteral("Saldo"), false);

    // Loading the lowercase code must still select the supplier side and the same items.
    cargaCuenta(proveedor.toLower());  // the prefix matches without regard to case

    // On the purchases side the lists swap roles: unpaid invoices go right and pending credits go
    // left.
    EXPECT_TRUE(ventana->LadoCompras);
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2")), impagos);
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1")), creditos);
}

struct ModoOrdenes {
    const char* tabla;
    const char* finalizado;  // the table's finished flag
    const char* prefijo;
    const char* izquierda;  // voucher type of the left list
    const char* derecha;    // and of the right list
};

// Runs the same order-mode test once for each ModoOrdenes row.
class OrdenesDeTrabajo : public Carga, public ::testing::WithParamInterface<ModoOrdenes> {};

// Work-order mode lists the account's open documents of the side's two types, whatever the side.
TEST_P(OrdenesDeTrabajo, ListaLosDocumentosAbiertosDeLosDosTiposDelLado)
{
    const ModoOrdenes& m = GetParam();
    // Open means the table's finished flag is 0 and the document is not annulled.
    const QString abiertos = QStringLiteral("%1 = 0 AND anulada = 0").arg(QLatin1String(m.finalizado));
    // The account must have open documents of both types, so neither list is trivially empty.
    const QString cuentaModo = primerValor(
        QStringLiteral("SELECT Cuenta FROM %1 WHERE TC IN ('%2','%3') AND %4 AND Cuenta LIKE '%5%' GROUP BY Cuenta "
                       "HAVING COUNT(DISTINCT TC) = 2 ORDER BY COUNT(*) DESC, Cuenta LIMIT 1")
            .arg(QLatin1String(m.tabla), QLatin1String(m.izquierda), QLatin1String(m.derecha), abiertos,
                 QLatin1String(m.prefijo)));
    ASSERT_FALSE(cuentaModo.isEmpty());
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE Cuenta = '%2' AND %3 AND TC = '%4'");
    // Order mode is chosen before the load, since the load reads the box when it starts.
    testsupport::Control<QCheckBox>(*ventana, "chkOtRM")->setChecked(true);

    cargaCuenta(cuentaModo);

    // Both parameter rows expect false, the PRO row included: in this mode the side flag does not
    // follow the account prefix.
    EXPECT_FALSE(ventana->LadoCompras);
    // Expected items for one type, keyed by IdComprobante with amounts unsigned.
    const auto esperado = [&](const char* tc) {
        return esperadas(sql.arg(QLatin1String(m.tabla), cuentaModo, abiertos, QLatin1String(tc)),
                         QStringLiteral("importe"), true, true);
    };
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1")), esperado(m.izquierda));
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2")), esperado(m.derecha));
    EXPECT_TRUE(dialogos->shown().empty());
}

// One customer row for sales documents and one supplier row for purchase documents.
INSTANTIATE_TEST_SUITE_P(Lados, OrdenesDeTrabajo,
                         ::testing::Values(ModoOrdenes{"V_MV_CPTE", "finalizada", "CLI", "OT", "RM"},
                                           ModoOrdenes{"C_MV_CPTE", "finalizado", "PRO", "FCC", "RMC"}));

// Cancel on the first list's progress window: that list keeps what it had (nothing here), the
// other list still loads in full with a fresh window, and the window is usable afterwards.
TEST_F(Carga, CancelarLaPrimeraListaDejaLaSegundaCompleta)
{
    const QString cliente = primerValor(
        QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' GROUP BY Cuenta "
                       "HAVING SUM(Saldo > 0) > 0 AND SUM(Saldo < 0) > 0 ORDER BY COUNT(*) DESC, Cuenta LIMIT 1"));
    const Partidas haber = esperadas(
        QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = '%1' AND Saldo < 0").arg(cliente),
        QStringLiteral("Saldo"), true);
    ASSERT_FALSE(haber.empty());
    // The user presses cancel as soon as the first progress window shows.
    struct PulsaCancelar final : QObject {
        int ventanas = 0;
        bool eventFilter(QObject* objeto, QEvent* evento) override
        {
            if (auto* cartel = qobject_cast<sesion::Lbf_CtrlDisplay*>(objeto);
                cartel && evento->type() == QEvent::Show && ventanas++ == 0)
                cartel->CmdDisplayCancelar->click();
            return false;
        }
    } pulsa;
    qApp->installEventFilter(&pulsa);

    cargaCuenta(cliente);
    qApp->removeEventFilter(&pulsa);

    // Two windows: the cancelled one for the first list and a fresh one for the second.
    EXPECT_EQ(pulsa.ventanas, 2);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2")), haber);
    // After the load no progress window is left registered.
    EXPECT_EQ(sesion::gDisplay().Ventana(), nullptr);
    EXPECT_FALSE(ventana->Cargando());
    EXPECT_TRUE(testsupport::Control<QPushButton>(*ventana, "cmdCargar")->isEnabled());
}

// While the load yields to the event loop, the commands that would re-enter it or drop the lists
// under it are disabled and do nothing when reached anyway (a key, the close box).
TEST_F(Carga, MientrasCargaLosComandosQueLaReentrarianNoActuan)
{
    const QString cliente =
        cuentaCon(QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG"), QStringLiteral("Saldo > 0"), QStringLiteral("CLI"));
    const Partidas debe = esperadas(
        QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = '%1' AND Saldo > 0").arg(cliente),
        QStringLiteral("Saldo"), true);
    ASSERT_FALSE(debe.empty());
    // At the first progress window it records whether the load button or any of the three toolbar
    // buttons is enabled, then invokes each command anyway.
    struct DuranteLaCarga final : QObject {
        FrmRastreoImputes* v = nullptr;
        bool visto = false;
        bool algunoHabilitado = false;
        bool eventFilter(QObject* objeto, QEvent* evento) override
        {
            if (visto || evento->type() != QEvent::Show || !qobject_cast<sesion::Lbf_CtrlDisplay*>(objeto))
                return false;
            visto = true;
            // algunoHabilitado ends true if even one command stays enabled during the load.
            algunoHabilitado = testsupport::Control<QPushButton>(*v, "cmdCargar")->isEnabled();
            for (const char* clave : {"Guardar", "Refresh", "Salir"})
                algunoHabilitado = algunoHabilitado || testsupport::Control<ctl::Toolbar>(*v, "Toolbar1")
                                                           ->Buttons(QString::fromLatin1(clave))
                                                           ->isEnabled();
            v->cmdCargar_Click();
            v->Toolbar1_ButtonClick(QStringLiteral("Refresh"));
            v->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
            v->Form_KeyDown(27, 0);  // Esc
            v->close();
            return false;
        }
    } durante;
    durante.v = ventana.get();
    qApp->installEventFilter(&durante);

    cargaCuenta(cliente);
    qApp->removeEventFilter(&durante);

    ASSERT_TRUE(durante.visto);
    EXPECT_FALSE(durante.algunoHabilitado);
    // No finish was counted, the window is still visible and the account field is unchanged, so
    // none of the calls made during the load took effect.
    EXPECT_EQ(finalizaciones, 0);
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(campo("CUENTA")->text(), cliente);
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1")), debe);
    EXPECT_TRUE(testsupport::Control<QPushButton>(*ventana, "cmdCargar")->isEnabled());
    EXPECT_TRUE(
        testsupport::Control<ctl::Toolbar>(*ventana, "Toolbar1")->Buttons(QStringLiteral("Salir"))->isEnabled());
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Carga, LosFiltrosDeFechaYSucursalLleganComoLiteralesYRecortanLasListas)
{
    const QString cliente =
        cuentaCon(QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG"), QStringLiteral("Saldo > 0"), QStringLiteral("CLI"));
    // Uses the second-earliest debit row's date and branch, so the from-date sits inside the
    // account's range.
    const ado::Recordset medio = consulta(
        QStringLiteral("SELECT Fecha, Sucursal FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = '%1' AND Saldo > 0 "
                       "ORDER BY Fecha LIMIT 1 OFFSET 1")
            .arg(cliente));
    ASSERT_FALSE(medio.Eof());
    const QDate desde = medio[QStringLiteral("Fecha")].toDate().date();
    const QString sucursal = medio[QStringLiteral("Sucursal")].text();
    // The expected count filters with an ISO date literal and the stored branch, independently of
    // the window.
    const long esperadas = cuenta(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = '%1' "
                                                 "AND Saldo > 0 AND Fecha >= '%2' AND Sucursal = '%3'")
                                      .arg(cliente, desde.toString(QStringLiteral("yyyy-MM-dd")), sucursal));
    // Typed the way a clerk types them: day first, the branch without its zeros.
    campo("FECHAD")->setText(desde.toString(QStringLiteral("d/M/yyyy")));
    // A branch stored as "0003" is typed as "3".
    campo("SUCURSALD")->setText(QString::number(sucursal.toInt()));

    cargaCuenta(cliente);

    // The load writes the branch back in its stored form.
    EXPECT_EQ(campo("SUCURSALD")->text(), sucursal);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), esperadas);
    // The filter must leave some rows, or the count comparison would prove nothing.
    EXPECT_GT(esperadas, 0);
}

struct EntradaMala {
    const char* dataField;
    const char* texto;
    const char* mensaje;
    // Set for the account cases, where the window drops the lists it held along with the old
    // account.
    bool otraCuenta = false;  // the lists of the account loaded before go with it
};

class EntradaInvalida : public Carga, public ::testing::WithParamInterface<EntradaMala> {};

// F9 stops at the first field that fails: its message, nothing loaded; the lists stay as they were,
// unless the account named is no longer the one they hold.
TEST_P(EntradaInvalida, DetieneLaCargaConElMensajeYSinTocarLasListas)
{
    const EntradaMala& caso = GetParam();
    const QString cliente =
        cuentaCon(QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG"), QStringLiteral("Saldo > 0"), QStringLiteral("CLI"));
    cargaCuenta(cliente);
    const int antes = testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count();
    ASSERT_GT(antes, 0);

    campo(caso.dataField)->setText(QString::fromUtf8(caso.texto));
    // The single expected message is answered with OK.
    dialogos->answer(ui::vbOK);
    pulsaEn(*campo("CUENTA"), Qt::Key_F9);

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QString::fromUtf8(caso.mensaje));
    EXPECT_EQ(dialogos->shown()[0].title, FrmRastreoImputes::TituloAviso);
    // Masking with 0xF0 keeps only the icon bits of the button flags, which must be the critical
    // icon.
    EXPECT_EQ(dialogos->shown()[0].buttons & 0xF0, ui::vbCritical);
    // Account errors empty the list and clear the recorded load. Errors in the other fields leave
    // both as they were.
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), caso.otraCuenta ? 0 : antes);
    EXPECT_EQ(ventana->CargaDeListas().has_value(), !caso.otraCuenta);
    EXPECT_TRUE(ventana->ErrorValidacion);
}

// Account cases: quoted SQL text, an embedded space, an unknown code, a bare prefix that is not
// postable, and an empty field. Then an unknown type, a quoted type, 31 February, and a date
// followed by extra text.
INSTANTIATE_TEST_SUITE_P(
    Campos, EntradaInvalida,
    ::testing::Values(EntradaMala{"CUENTA", "CLI' OR '1'='1", "La cuenta informada es inexistente", true},
                      EntradaMala{"CUENTA", "CLI 0001", "La cuenta informada es inexistente", true},
                      EntradaMala{"CUENTA", "NOEXISTE", "La cuenta informada es inexistente", true},
                      EntradaMala{"CUENTA", "CLI", "La cuenta informada no es imputable", true},
                      EntradaMala{"CUENTA", "", "Debe informar una cuenta contable", true},
                      EntradaMala{"TCD", "ZZ", "El comprobante ingresado es inexistente"},
                      EntradaMala{"TCH", "F'C", "El comprobante ingresado es inexistente"},
                      EntradaMala{"FECHAD", "31/02/2024", "La fecha informada es inválida (dd/mm/aaaa)"},
                      EntradaMala{"FECHAH", "1/1/2024 OR 1=1", "La fecha informada es inválida (dd/mm/aaaa)"}));

TEST_F(Carga, UnaLetraConComillaEnElFiltroNoRompeLaSentencia)
{
    const QString cliente =
        cuentaCon(QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG"), QStringLiteral("Saldo > 0"), QStringLiteral("CLI"));
    // A lone quote as the letter and a quote after the number as the upper bound.
    campo("LETRAD")->setText(QStringLiteral("'"));
    campo("NUMEROH")->setText(QStringLiteral("1'"));

    cargaCuenta(cliente);

    // The letter and number pass as typed and simply match nothing; no database error is shown.
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    // The number field is shown back padded to eight digits.
    EXPECT_EQ(campo("NUMEROH")->text(), QStringLiteral("00000001"));
}

TEST_F(Carga, UnaCuentaSinPartidasDejaAmbasListasVaciasYLosTotalesEnCero)
{
    // A postable customer account (Titulo = 0) with no voucher in either the sales or the purchase
    // table.
    const QString sinMovimiento = primerValor(QStringLiteral(
        "SELECT CODIGO FROM MA_CUENTAS WHERE Titulo = 0 AND CODIGO NOT IN (SELECT Cuenta FROM V_MV_CPTE) "
        "AND CODIGO NOT IN (SELECT Cuenta FROM C_MV_CPTE) AND CODIGO LIKE 'CLI%' LIMIT 1"));
    // The test is skipped rather than failed when the database has no such account.
    if (sinMovimiento.isEmpty()) GTEST_SKIP() << "the demo company has no customer without vouchers";
    cargaCuenta(sinMovimiento);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 0);
    // With no items the difference total is zero.
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblDifImp")->text(), QStringLiteral("0,00"));
}

}  // namespace
}  // namespace wbtest

namespace wbtest {
namespace {

// Runs `accion` once, the first time the progress window shows (the load is then yielding).
struct AlMostrarCartel final : QObject {
    // Optional. When it is empty, the filter only counts windows.
    std::function<void()> accion;
    int ventanas = 0;
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // Evaluation stops early, so the counter rises only on a progress window's Show, and the
        // action runs only when the count was still 0.
        if (evento->type() == QEvent::Show && qobject_cast<sesion::Lbf_CtrlDisplay*>(objeto) && ventanas++ == 0 &&
            accion)
            accion();
        return false;
    }
};

// Keys typed while the load yields: another account, a date and the mode box. The load goes on with
// what it read before it began; nothing typed reaches the fields or moves the lock.
TEST_F(Carga, LoQueSeTecleaMientrasCargaNoCambiaLaCuentaNiLosFiltros)
{
    const QString cliente = primerValor(
        QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' GROUP BY Cuenta "
                       "HAVING SUM(Saldo > 0) > 0 AND SUM(Saldo < 0) > 0 ORDER BY COUNT(*) DESC, Cuenta LIMIT 1"));
    const QString otro = primerValor(
        QStringLiteral(
            "SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' AND Cuenta <> '%1' GROUP BY Cuenta "
            "HAVING SUM(Saldo > 0) > 0 AND SUM(Saldo < 0) > 0 ORDER BY Cuenta LIMIT 1")
            .arg(cliente));
    ASSERT_FALSE(otro.isEmpty());
    const Partidas debe = esperadas(
        QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = '%1' AND Saldo > 0").arg(cliente),
        QStringLiteral("Saldo"), true);
    const Partidas haber = esperadas(
        QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = '%1' AND Saldo < 0").arg(cliente),
        QStringLiteral("Saldo"), true);
    // The account is typed and validated first, so the load starts from a valid field.
    teclea(campo("CUENTA"), cliente);
    ASSERT_FALSE(ventana->ErrorValidacion);

    AlMostrarCartel tecleo;
    // Selects all, erases, types the other account and Enter, types a future from-date and clicks
    // the order-mode box.
    tecleo.accion = [&] {
        QLineEdit* c = campo("CUENTA");
        QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c, Qt::Key_Backspace);
        QTest::keyClicks(c, otro);
        QTest::keyClick(c, Qt::Key_Return);
        QTest::keyClicks(campo("FECHAD"), QStringLiteral("01/01/2099"));
        QTest::mouseClick(testsupport::Control<QCheckBox>(*ventana, "chkOtRM"), Qt::LeftButton);
    };
    qApp->installEventFilter(&tecleo);
    cargaCuenta(cliente);
    qApp->removeEventFilter(&tecleo);

    // Two windows means both lists loaded in the original mode.
    ASSERT_EQ(tecleo.ventanas, 2);
    EXPECT_EQ(campo("CUENTA")->text(), cliente);
    // The typed date never reached the field.
    EXPECT_TRUE(campo("FECHAD")->text().isEmpty());
    EXPECT_FALSE(testsupport::Control<QCheckBox>(*ventana, "chkOtRM")->isChecked());
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1")), debe);
    comparaImportes(DeLista(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2")), haber);
    ASSERT_TRUE(ventana->Bloqueo().has_value());
    // The lock's number is characters 4 to 11 of the account read before the load, not of the
    // account typed during it.
    EXPECT_EQ(ventana->Bloqueo()->Numero, cliente.mid(4, 8));
    // After the load the fields take input again.
    EXPECT_FALSE(campo("CUENTA")->isReadOnly());
    EXPECT_TRUE(testsupport::Control<QCheckBox>(*ventana, "chkOtRM")->isEnabled());
    EXPECT_TRUE(dialogos->shown().empty());
}

// One F9 press is one load, whatever happens to the focus and the keyboard while it runs: the key
// released, the focus lost to no control (the progress window takes it).
TEST_F(Carga, UnaPulsacionDeF9EsUnaSolaCargaAunqueElFocoSeVayaDuranteElla)
{
    const QString cliente =
        cuentaCon(QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG"), QStringLiteral("Saldo > 0"), QStringLiteral("CLI"));
    // At the first progress window it releases F9 on whatever has focus (or on the window), then
    // clears the focus, as if the progress window had taken it.
    struct Cuenta final : QObject {
        QWidget* v = nullptr;
        int ventanas = 0;
        bool eventFilter(QObject* objeto, QEvent* evento) override
        {
            if (evento->type() != QEvent::Show || !qobject_cast<sesion::Lbf_CtrlDisplay*>(objeto)) return false;
            if (ventanas++ == 0) {
                QWidget* foco = QApplication::focusWidget();
                QTest::keyRelease(foco ? foco : v, Qt::Key_F9);
                if (QWidget* conFoco = QApplication::focusWidget()) conFoco->clearFocus();
            }
            return false;
        }
    } cuenta;
    cuenta.v = ventana.get();
    qApp->installEventFilter(&cuenta);
    cargaCuenta(cliente);
    qApp->removeEventFilter(&cuenta);

    // The released key and the lost focus did not start a second load.
    EXPECT_EQ(cuenta.ventanas, 2);  // one progress window per list, once

    // And a press that reaches the window itself, with no control focused, loads once too.
    cuenta.ventanas = 0;
    qApp->installEventFilter(&cuenta);
    // With no control focused, the key is delivered to the window itself.
    if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
    QTest::keyClick(ventana.get(), Qt::Key_F9);
    qApp->removeEventFilter(&cuenta);
    // This press also loads once: exactly two progress windows.
    EXPECT_EQ(cuenta.ventanas, 2);
}

}  // namespace
}  // namespace wbtest
