/*
 * Fills the position dialog's grid from the deposit's layout balances and lets the user spread the
 * requested quantity over its rows. A launcher sets the public members and calls CargaDatos.
 * CargaDatos lays out the columns and loads one row per positive balance plus the stock kept
 * without a position. It then either restores the quantities of a previous answer or spreads
 * Cantidad1 with DistribuyeCantidad. Only CANT. opens the shared grid editor, and each typed value
 * is checked against the row's DISPONIBLE. CmdAceptar_Click checks the total against Cantidad1,
 * may settle for a smaller total, and writes Posiciones and Lotes from the rows that carry a
 * quantity.
 */
#include "lots/FrmLoteyPosicion.h"

#include "lots/Comun.h"
#include "lots/SeriesLotes.h"
#include "lots/Stock.h"
#include "platform/Dialogs.h"
#include "platform/Variant.h"

namespace lots {

namespace {

// Grid column indexes; row 0 holds the headers, so every loop over data rows starts at 1.
constexpr int kPosicion = 0;
constexpr int kLote = 1;
constexpr int kUnidad = 2;
constexpr int kDisponible = 3;
constexpr int kCantidad = 4;
constexpr int kColumnas = 5;

}  // namespace

FrmLoteyPosicion::FrmLoteyPosicion(QWidget* parent) : DialogoGrilla(QStringLiteral("Posiciones"), parent)
{
    setObjectName(QStringLiteral("FrmLoteyPosicion"));
    CmdAceptar->setText(QStringLiteral("&Aceptar"));
    armaMarco(
        true, [this](int boton) { Toolbar1_ButtonClick(boton); }, [this] { cmdCancelar_Click(); });
    Form_Load();
}

void FrmLoteyPosicion::Form_Load() { preparaVentana(); }

// ---- Loading ----------------------------------------------------------------------------------------

void FrmLoteyPosicion::CargaDatos()
{
    // EsPosicionYLote is computed first because the title, InicializaGrid and VerificaAnteriores
    // all read it. With neither EsPosicion nor EsLote set, no title is set here.
    rt::pasos::ejecutaIgnorando({
        [&] { EsPosicionYLote = EsPosicion && EsLote; },
        [&] {
            if (EsPosicionYLote)
                setWindowTitle(QStringLiteral("Posiciones y Lotes (Deposito: ") + Deposito + u')');
            else if (EsPosicion)
                setWindowTitle(QStringLiteral("Posiciones (Deposito: ") + Deposito + u')');
            else if (EsLote)
                setWindowTitle(QStringLiteral("Números de Lote (Deposito: ") + Deposito + u')');
        },
        [&] { lblArticulo->setText(textoPropio(ArticuloDescripcion)); },
        [&] { InicializaGrid(); },
        [&] { VerificaAnteriores(); },
        [&] {
            // The cursor starts on the last row's quantity cell; with only the header row that is
            // row 0.
            MSFlexGrid1->setRow(MSFlexGrid1->Rows() - 1);
            MSFlexGrid1->setCol(kCantidad);
        },
        [&] { AjustaAnchoColumnas(); },
    });
}

void FrmLoteyPosicion::InicializaGrid()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    grilla.Clear();
    grilla.setCols(kColumnas);
    if (!EsPosicion) return;  // neither view: no layout
    // Only the header row is left; VerificaAnteriores appends the data rows.
    grilla.setRows(1);
    grilla.setTextMatrix(0, kPosicion, QStringLiteral("POSICION"));
    if (EsPosicionYLote) grilla.setTextMatrix(0, kLote, QStringLiteral("LOTE"));
    grilla.setTextMatrix(0, kUnidad, QStringLiteral("UNIDAD"));
    grilla.setTextMatrix(0, kDisponible, QStringLiteral("DISPONIBLE"));
    grilla.setTextMatrix(0, kCantidad, QStringLiteral("CANT."));
    grilla.setColAlignment(kPosicion, 3);
    grilla.setColAlignment(kLote, 3);
    // Position-only dialogs keep the lot column but give it zero width, so the column indexes are
    // the same in both modes.
    if (!EsPosicionYLote) grilla.setColWidth(kLote, 0);
}

void FrmLoteyPosicion::VerificaAnteriores()
{
    // Reset first so that a reload without a positionless balance keeps no old deposit row index,
    // which restauraAnteriores and listaDeColumna both use.
    filaDeposito_ = 0;
    // A dialog for an article not kept by position has no rows to offer.
    if (!EsPosicion) return;
    std::vector<QString> posiciones;
    std::vector<QString> cantidades;
    std::vector<QString> lotes;
    // Only a dialog reopened with a previous answer parses it; the parsed positions, quantities
    // and lots are applied after the grid is filled.
    if (EsConsultaDePosicionLote)
        Cuenta_Series_Y_Lotes(PosicionesAnteriores, LotesAnteriores, posiciones, cantidades, lotes);

    const zz::Utilidades& util = zz::gUtil();
    const QString deposito = comun::clave(Deposito, 4);
    const QString articulo = comun::clave(Articulo, 25);
    {
        // The rows are added inside this block, so FilasNuevas is destroyed before the quantities
        // are restored or spread below.
        FilasNuevas nuevas(*MSFlexGrid1);
        const QString columnas = EsPosicionYLote ? QStringLiteral("AC_SALDOSLAYOUT.idposicion,AC_SALDOSLAYOUT.nrolote,")
                                                 : QStringLiteral("AC_SALDOSLAYOUT.idposicion,");
        ado::Recordset rs;
        // Rows come ordered by lot, then by the position's entry order, then by position id, and
        // DistribuyeCantidad fills them in that row order, so the rows that sort first are used
        // first.
        db::gDB().AbrirRecordset(
            QStringLiteral("SELECT ") + columnas +
                QStringLiteral("AC_SALDOSLAYOUT.idunidadbase, isnull(AC_SALDOSLAYOUT.saldo,0) as disponible FROM "
                               "AC_SALDOSLAYOUT, ma_posiciones WHERE  "
                               "ac_saldoslayout.iddeposito=ma_posiciones.iddeposito and "
                               "ac_saldoslayout.idposicion=ma_posiciones.idposicion and  "
                               "ac_saldoslayout.IDDEPOSITO=") +
                deposito + QStringLiteral(" and ac_saldoslayout.idarticulo=") + articulo +
                QStringLiteral(" and ac_saldoslayout.saldo > 0 order by "
                               "ac_saldoslayout.nrolote,ma_posiciones.ordeningreso,ac_saldoslayout.idposicion  "),
            rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            const rt::Variant& base = rs[QStringLiteral("idunidadbase")];
            // A balance without a base unit cannot be converted, so the load stops with an error
            // instead of showing the row.
            if (base.isNull())
                throw rt::RuntimeError(rt::err::InvalidUseOfNull, QStringLiteral("Uso no válido de Null"),
                                       QStringLiteral("VerificaAnteriores"));
            QString unidad = IUNIDAD;  // the conversion may fill it; the member stays as it is
            // DISPONIBLE is shown in the voucher line's unit: the stored balance is converted from
            // the row's base unit, formatted to 4 characters.
            const double disponible =
                ConvierteCantidadUnidadBase(Articulo, unidad, util.ObtieneNumeroCampo(rs[QStringLiteral("disponible")]),
                                            util.FormateaCodigo(base.toString(), 4));
            const QString posicion = rt::Trim(util.ObtieneTextoCampo(rs[QStringLiteral("idposicion")]));
            // In position-only mode the row gets four cells, so CANT. starts empty;
            // DistribuyeCantidad writes a value into each empty cell it reaches.
            if (EsPosicionYLote)
                nuevas.agrega({posicion, rt::Trim(util.ObtieneTextoCampo(rs[QStringLiteral("nrolote")])), IUNIDAD,
                               textoNumero(disponible), QStringLiteral("0")});
            else
                nuevas.agrega({posicion, QString(), IUNIDAD, textoNumero(disponible)});
        }

        // The deposit's stock kept without a position, whatever its sign, as the last row.
        ado::Recordset sinPosicion;
        db::gDB().AbrirRecordset(QStringLiteral("SELECT (ISNULL(SALDO,0)) AS SALDO FROM AC_SALDOSLAYOUT WHERE "
                                                "IDDEPOSITO=") +
                                     deposito + QStringLiteral(" AND IDARTICULO=") + articulo +
                                     QStringLiteral(" and idposicion is null"),
                                 sinPosicion);
        // The deposit's balance is shown as stored, not converted to IUNIDAD, and its unit cell
        // stays empty until CompletaTodoIgual copies row 1's unit into it.
        if (!sinPosicion.Eof()) {
            nuevas.agrega({QStringLiteral("DEPOSITO ") + Deposito, QString(), QString(),
                           util.ObtieneValorCampo(sinPosicion[QStringLiteral("SALDO")]).toString(),
                           QStringLiteral("0")});
            // Restored entries without a position land on this row, and acceptance writes it with
            // an empty position and lot.
            filaDeposito_ = nuevas.filas() - 1;
        }
    }
    if (EsConsultaDePosicionLote)
        restauraAnteriores(posiciones, cantidades, lotes);
    else
        DistribuyeCantidad();
}

void FrmLoteyPosicion::restauraAnteriores(const std::vector<QString>& posiciones,
                                          const std::vector<QString>& cantidades, const std::vector<QString>& lotes)
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    const auto iguales = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // Stops one short of the parsed count: with three parsed positions only the first two are
    // applied. A missing lot compares as empty, and each entry fills only the first row that
    // matches.
    for (std::size_t i = 0; i + 1 < posiciones.size(); ++i) {
        const QString lote = i < lotes.size() ? lotes[i] : QString();
        for (int r = 1; r < grilla.Rows(); ++r) {
            if (iguales(grilla.TextMatrix(r, kPosicion), posiciones[i]) &&
                (!EsPosicionYLote || iguales(grilla.TextMatrix(r, kLote), lote))) {
                grilla.setTextMatrix(r, kCantidad, cantidades[i]);
                break;
            }
            // An entry without position belongs to the deposit's row; with none it is dropped.
            if (posiciones[i].isEmpty()) {
                if (filaDeposito_ > 0) grilla.setTextMatrix(filaDeposito_, kCantidad, cantidades[i]);
                break;
            }
        }
    }
}

void FrmLoteyPosicion::Cuenta_Series_Y_Lotes(const QString& Posiciones_, const QString& Lotes_,
                                             std::vector<QString>& ArrPosiciones, std::vector<QString>& ArrCantidades,
                                             std::vector<QString>& ArrLotes)
{
    comun::conTrampa(
        {[&] { DescomponePosicionCantidadLote(Posiciones_, Lotes_, ArrPosiciones, ArrCantidades, ArrLotes); }},
        QStringLiteral("Cuenta_Series_Y_Lotes%"));
}

// ---- Quantities -------------------------------------------------------------------------------------

double FrmLoteyPosicion::SumaFilas(long MenosCual) { return sumaColumna(kCantidad, MenosCual); }

bool FrmLoteyPosicion::ValidaCantidadCantidadPedida()
{
    // resultado starts false, so a comparison that does not complete reads as a mismatch. Both
    // totals are compared as rt::Currency values rather than as raw doubles.
    bool resultado = false;
    comun::conTrampa(
        {[&] { resultado = rt::Currency::fromDouble(SumaFilas(-1)) == rt::Currency::fromDouble(Cantidad1); }},
        QString());
    return resultado;
}

void FrmLoteyPosicion::DistribuyeCantidad()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    // With one data row the whole quantity goes there, even beyond its DISPONIBLE; only values the
    // user types go through CampoValida.
    if (grilla.Rows() == 2) {
        grilla.setTextMatrix(1, kCantidad, textoNumero(Cantidad1));
        return;
    }
    // resto starts at the full Cantidad1. Each row takes up to its available amount on top of what
    // it holds; when a row cannot take all of it, resto is recomputed from the running total.
    // Example: Cantidad1 10, available 4, 3 and 8, all quantities 0: the rows get 4 (resto 6), 3
    // (resto 3), then 3 (resto 0), and the loop stops.
    rt::Currency total = rt::Currency::fromDouble(SumaFilas(-1));
    double resto = Cantidad1;
    for (int r = 1; r < grilla.Rows() && resto != 0; ++r) {
        const double q = leeNumero(grilla.TextMatrix(r, kCantidad));
        // A negative balance (the deposit's row may hold one) offers nothing.
        const double d = std::max(0.0, leeNumero(grilla.TextMatrix(r, kDisponible)));
        const bool cabe = resto + q <= d;
        const double nueva = cabe ? resto + q : d;
        // A cell whose value is unchanged is still written when it is empty, which fills the blank
        // CANT. of position-only rows.
        if (nueva != q || grilla.TextMatrix(r, kCantidad).isEmpty())
            grilla.setTextMatrix(r, kCantidad, textoNumero(nueva));
        total += rt::Currency::fromDouble(nueva) - rt::Currency::fromDouble(q);
        resto = cabe ? 0 : (rt::Currency::fromDouble(Cantidad1) - total).toDouble();
    }
}

void FrmLoteyPosicion::Toolbar1_ButtonClick(int indice)
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    switch (indice) {
    case 1:
    case 2: {
        // Buttons 1 and 2 act only with the cursor in CANT.: 1 copies the current row's quantity
        // into every row below it, 2 sets those rows to 0.
        if (grilla.Col() != kCantidad) return;
        const QString texto = indice == 1 ? rt::Trim(grilla.TextMatrix(grilla.Row(), kCantidad)) : QStringLiteral("0");
        grilla.setColumnText(kCantidad, grilla.Row() + 1, grilla.Rows() - 1, texto);
        break;
    }
    case 3:
        // Button 3 commits any open edit, zeroes every quantity and spreads Cantidad1 again from
        // the first row.
        terminaEdicion();
        grilla.setRow(0);
        grilla.setColumnText(kCantidad, 1, grilla.Rows() - 1, QStringLiteral("0"));
        DistribuyeCantidad();
        grilla.setRow(grilla.Rows() - 1);
        grilla.setCol(kCantidad);
        break;
    default: break;
    }
}

// ---- Editing ------------------------------------------------------------------------------------------

void FrmLoteyPosicion::Text_Propiedades(QLineEdit& texto, long Col)
{
    const bool cantidad = Col == kCantidad;
    // Only CANT. is bound to the Cantidad field; the other columns are limited to 25 characters.
    texto.setProperty("DataField", cantidad ? QStringLiteral("Cantidad") : QString());
    texto.setMaxLength(cantidad ? 32767 : 25);
    texto.setProperty("Tag", QString());
}

void FrmLoteyPosicion::MsflexGridEdt(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyAscii)
{
    if (MsFlexGrid.Col() >= 0 && MsFlexGrid.Col() <= kDisponible) return;  // only the quantity is edited
    Text_Propiedades(Edt, MsFlexGrid.Col());
    abreEditor(KeyAscii);
}

void FrmLoteyPosicion::EditKeyCode(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyCode, short Shift)
{
    (void)Edt;
    (void)Shift;
    const auto paso = [](const std::function<void()>& accion) { pasoTecla(accion, false); };
    // CANT. is the last column only for the grid named msflexgrid1, compared without case; for any
    // other grid it is column 0.
    const int ultima =
        MsFlexGrid.objectName().trimmed().compare(QStringLiteral("msflexgrid1"), Qt::CaseInsensitive) == 0 ? kCantidad
                                                                                                           : 0;
    switch (KeyCode) {
    // Enter (key code 13) commits the edit. On the last column it moves down a row, or to Aceptar
    // from the last row. In position-only mode Enter on any other column only commits.
    case 13:
        paso([&] {
            terminaEdicion();
            MsFlexGrid.setFocus();
        });
        paso([&] {
            if (MsFlexGrid.Col() == ultima) {
                if (MsFlexGrid.Row() < MsFlexGrid.Rows() - 1)
                    moverFila(MsFlexGrid.Row() + 1);
                else
                    CmdAceptar->setFocus();
                if (EsPosicionYLote) moverColumna(kCantidad);
            } else if (EsPosicionYLote) {
                moverColumna(MsFlexGrid.Col() + 1);
            }
        });
        break;
    // Escape (27) and Up (38) use the shared handlers; Down (40) commits and moves to the next
    // row's position column.
    case 27: paso([&] { teclaEscape(); }); break;
    case 38: paso([&] { teclaArriba(); }); break;
    case 40:
        paso([&] {
            terminaEdicion();
            MsFlexGrid.setFocus();
            if (MsFlexGrid.Row() < MsFlexGrid.Rows() - 1) {
                moverFila(MsFlexGrid.Row() + 1);
                MsFlexGrid.setCol(kPosicion);
            }
        });
        break;
    default: break;
    }
    // Runs after every key, handled or not.
    paso([&] { desplazaSiHaceFalta(); });
}

void FrmLoteyPosicion::CampoValida(QLineEdit& texto)
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    validaCampo(
        texto, [this] { CompletaTodoIgual(); },
        [&](const QString& valor) {
            const std::optional<double> cantidad = numeroValido(valor);
            if (!cantidad) {
                // Not a number: reported as the conversion's error, and it never reaches the cell.
                ValorRechazado = true;
                throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("No coinciden los tipos"),
                                       QStringLiteral("CampoValida"));
            }
            if (*cantidad < 0) return rechaza(QStringLiteral("La Cantidad no puede ser Menor a Cero"));
            // The limit is the current row's DISPONIBLE; for the deposit's row that is its stored
            // balance, which may be negative.
            if (*cantidad > leeNumero(grilla.TextMatrix(grilla.Row(), kDisponible)))
                rechaza(QStringLiteral("No hay disponible para esa posicion"));
        });
}

void FrmLoteyPosicion::CompletaTodoIgual()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    QString unidad;
    // Copies row 1's unit into every row whose unit is blank, such as the deposit's row, which is
    // added without a unit.
    rt::pasos::ejecutaIgnorando({
        [&] { unidad = rt::Trim(grilla.TextMatrix(1, kUnidad)); },
        [&] {
            for (int r = 1; r < grilla.Rows(); ++r)
                if (rt::Trim(grilla.TextMatrix(r, kUnidad)).isEmpty()) grilla.setTextMatrix(r, kUnidad, unidad);
        },
    });
}

// ---- Acceptance and cancel ------------------------------------------------------------------------

QString FrmLoteyPosicion::listaDeColumna(int col) const
{
    ArmaLista lista;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        const QString cantidad = rt::Trim(MSFlexGrid1->TextMatrix(r, kCantidad));
        // Only rows whose quantity is neither empty nor exactly the text 0 are listed. Lots and
        // positions skip the same rows, so the two lists stay parallel entry by entry.
        if (cantidad.isEmpty() || cantidad == u"0") continue;
        // The deposit's row is the stock kept without a position (and without lot).
        const QString valor = r == filaDeposito_ ? QString() : rt::Trim(MSFlexGrid1->TextMatrix(r, col));
        // Position entries carry their quantity after kCantidadPosicion; lot entries carry only
        // the lot.
        lista.agrega(col == kPosicion ? valor + kCantidadPosicion + cantidad : valor);
    }
    return lista.texto();
}

void FrmLoteyPosicion::CmdAceptar_Click()
{
    terminaEdicion();
    // When the rows do not add up to Cantidad1, confirmaTotal decides. On refusal the dialog stays
    // open and nothing is written; on acceptance Cantidad1 takes the value returned in cantidad.
    if (!ValidaCantidadCantidadPedida()) {
        double cantidad = Cantidad1;
        if (!confirmaTotal(SumaFilas(-1), cantidad, MostrarForm,
                           QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada ")))
            return;
        Cantidad1 = cantidad;
    }
    // An article kept only by lot writes neither list.
    if (EsPosicionYLote) {
        Posiciones = listaDeColumna(kPosicion);
        Lotes = listaDeColumna(kLote);
    } else if (EsPosicion) {
        Posiciones = listaDeColumna(kPosicion);
    }
    hideDialogo(true);
}

// Cancel leaves Posiciones and Lotes unchanged for the launcher to read.
void FrmLoteyPosicion::cmdCancelar_Click() { hideDialogo(false); }

}  // namespace lots
