/*
 * Dialog for entering or choosing the lots, serials or talle values of one article, in one of two
 * shapes picked by modoSalida(). In that mode, the grid holds lot, serial, stock and quantity for
 * each STK_SERIES_Y_LOTES row with stock in the depot. Earlier items and quantities are put back,
 * stock the voucher's lines already hold is taken off, and the requested quantity is spread over
 * the rows. Otherwise it holds one entry row per unit in its second column. The caller sets the
 * flags, quantity, depot and earlier lists, then runs CargaDatos, which builds the grid from them,
 * and shows the dialog. On acceptance, Lotes and Series carry the result as lists read by
 * position.
 */
#include "lots/FrmCargaLotesySeries.h"

#include "lots/Comun.h"
#include "lots/SeriesLotes.h"
#include "platform/Dialogs.h"
#include "platform/Variant.h"
#include "session/Configuracion.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <limits>

namespace lots {

namespace {

// Column numbers of the four-column grid used in modoSalida(); the entry grid uses only columns 0
// and 1.
constexpr int kLote = 0;
constexpr int kSerie = 1;
constexpr int kStock = 2;
constexpr int kCantidad = 3;
constexpr int kColumnasSalida = 4;

// Key of a row as it appears in the earlier lists: trimmed lot, kUnion, trimmed serial, case
// folded so that "L1" and "l1" match. A lot-only row gives the lot followed by kUnion, which is
// what VerificaExistenciasEnGrilla looks up.
QString claveFila(const QString& lote, const QString& serie)
{
    return (rt::Trim(lote) + kUnion + rt::Trim(serie)).toCaseFolded();
}

// The error treatment without a routine name, as the acceptance and the total check report.
bool conTrampaSinRutina(const std::vector<rt::pasos::Paso>& pasos, const bool& terminado)
{
    // The `terminado` reference is what lets one step of CmdAceptar_Click (a refused total, a
    // wrong serial format) keep the later steps from writing the lists and closing the window.
    return rt::pasos::ejecuta(
        pasos, [](const rt::RuntimeError& e) { return rt::pasos::segunRespuesta(db::gDB().TratamientoErrores(e)); },
        terminado);
}

}  // namespace

// The 2x2 grid is set before armaMarco, which makes one row and one column fixed; Form_Load runs
// last so the window is placed after its frame exists.
FrmCargaLotesySeries::FrmCargaLotesySeries(QWidget* parent) : DialogoGrilla(QStringLiteral("Numeros de Serie"), parent)
{
    setObjectName(QStringLiteral("FrmCargaLotesySeries"));
    CmdAceptar->setText(QStringLiteral("F2 &Aceptar"));
    aceptaConF2 = true;
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setCols(2);
    armaMarco(
        false, [this](int boton) { Toolbar1_ButtonClick(boton); }, [this] { cmdCancelar_Click(); });
    Form_Load();
}

void FrmCargaLotesySeries::Form_Load()
{
    preparaVentana();
    // Read once per window; aceptaEntrada uses it to demand the serial-times-quantity form.
    FormatoSerieAsterisco =
        comun::igualesTexto(sesion::Cfg(QStringLiteral("ART_FormatoSerieAsterisco")), QStringLiteral("SI"));
}

// ---- Loading ----------------------------------------------------------------------------------------

void FrmCargaLotesySeries::CargaDatos()
{
    // Each step reads what the earlier ones set: EsSerieYLote first, then the talle case clears it
    // together with EsLote, before the grid, the earlier lists and the stock corrections are
    // built.
    rt::pasos::ejecutaIgnorando({
        [&] { EsSerieYLote = EsSerie && EsLote; },
        [&] {
            QString inicio;
            if (EsTalle) {
                inicio = QStringLiteral("Talles, Colores, Sexo (Deposito: ");
                if (EsSerieYLote) {
                    EsSerieYLote = false;
                    EsLote = false;
                }
            } else if (EsSerie && EsLote) {
                inicio = QStringLiteral("Números de Lote y Serie (Deposito: ");
            } else if (EsSerie) {
                inicio = QStringLiteral("Números de Serie (Deposito: ");
            } else if (EsLote) {
                inicio = QStringLiteral("Números de Lote (Deposito: ");
            }
            // With none of the flags set, the title stays the constructor's caption.
            if (!inicio.isEmpty()) setWindowTitle(inicio + Deposito + u')');
        },
        [&] { lblArticulo->setText(textoPropio(ArticuloDescripcion)); },
        [&] { InicializaGrid(); },
        [&] { VerificaAnteriores(); },
        [&] { VerificaExistenciasEnGrilla(); },
        [&] { AjustaAnchoColumnas(); },
    });
}

// In modoSalida() the grid starts with the header row only; verificaAnterioresSalida appends the
// data rows. The two fixed columns keep lot and serial out of editing, leaving stock and quantity.
void FrmCargaLotesySeries::InicializaGrid()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    if (modoSalida()) {
        grilla.Clear();
        grilla.setCols(kColumnasSalida);
        grilla.setFixedCols(2);
        grilla.setRows(1);
        grilla.setTextMatrix(0, kLote, EsTalle ? QStringLiteral("TALLE-COLOR-SEXO") : QStringLiteral("LOTE"));
        grilla.setTextMatrix(0, kSerie, QStringLiteral("SERIE"));
        grilla.setTextMatrix(0, kStock, QStringLiteral("CANT. STOCK"));
        grilla.setTextMatrix(0, kCantidad, QStringLiteral("CANT. "));
        const int letras[] = {18, 25, 12, 25};
        for (int c = 0; c < kColumnasSalida; ++c) grilla.setColWidth(c, anchoLetras(letras[c]));
        grilla.setColAlignment(kSerie, 3);
        grilla.setColAlignment(kLote, 3);
        return;
    }
    // One row per unit of the quantity (rounded half to even), under the header row.
    const double filas = std::nearbyint(Cantidad + 1);
    // Written as a negated comparison so a NaN quantity also raises the overflow error instead of
    // reaching the int cast.
    if (!(filas < static_cast<double>(std::numeric_limits<int>::max())))
        throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Desbordamiento"), QStringLiteral("InicializaGrid"));
    // A negative quantity leaves the header row alone.
    grilla.setRows(std::max(1, static_cast<int>(filas)));
    if (EsSerie) grilla.setTextMatrix(0, 1, QStringLiteral("Número de Serie"));
    // The entry column has room for a serial or lot number of the usual length (a lot column left
    // at the grid's default width showed five letters of it).
    grilla.setColWidth(1, anchoLetras(25));
    // Column 0 is hidden at width zero; entries go only into column 1.
    grilla.setColWidth(0, 0);
}

void FrmCargaLotesySeries::VerificaAnteriores()
{
    if (modoSalida())
        verificaAnterioresSalida();
    else
        verificaAnterioresEntrada();
}

void FrmCargaLotesySeries::verificaAnterioresEntrada()
{
    // The earlier lists are not shown for an article kept by lot and by serial.
    if (EsSerieYLote) return;
    const QString lista = SeriesAnteriores + LotesAnteriores;
    // Nothing is shown when the joined lists hold only kMarca characters and blanks.
    if (rt::Trim(QString(lista).remove(kMarca)).isEmpty()) return;
    QStringView t = QStringView(lista).trimmed();
    // Up to two leading kMarca characters are dropped, one for each list that was joined.
    if (t.startsWith(kMarca)) t = t.mid(1);
    if (t.startsWith(kMarca)) t = t.mid(1);
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    int fila = 1;
    for (const QString& item : ItemsCerrados(t)) {
        // Items beyond the grid's last row are not shown.
        if (fila >= grilla.Rows()) break;
        grilla.setTextMatrix(fila++, 1, item);
    }
}

void FrmCargaLotesySeries::verificaAnterioresSalida()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    const zz::Utilidades& util = zz::gUtil();
    FilasNuevas nuevas(grilla);
    ado::Recordset rs;
    db::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ") +
                                 comun::clave(Articulo, 25) + QStringLiteral(" AND CANTIDAD > 0  AND IDDEPOSITO = ") +
                                 db::gDB().SQLValue(Deposito, QStringLiteral("'")) +
                                 QStringLiteral(" ORDER BY NROLOTE, NROSERIE "),
                             rs);
    // With no stock rows, only the earlier items are gathered and returned; FilasNuevas delivers
    // them when it goes, without the trailing blank row.
    const bool hayStock = !rs.Eof();
    if (hayStock) {
        // The fields are found by name once, not on every row.
        const ado::Field nroSerie = rs.Fields(QStringLiteral("NroSerie"));
        if (EsSerie) {
            for (; !rs.Eof(); rs.MoveNext()) nuevas.agrega({QString(), rt::Trim(util.ObtieneTextoCampo(nroSerie))});
        } else {
            const ado::Field nroLote = rs.Fields(QStringLiteral("NroLote"));
            const ado::Field cantidad = rs.Fields(QStringLiteral("Cantidad"));
            for (; !rs.Eof(); rs.MoveNext())
                nuevas.agrega({rt::Trim(util.ObtieneTextoCampo(nroLote)), rt::Trim(util.ObtieneTextoCampo(nroSerie)),
                               util.ObtieneValorCampo(cantidad).toString(), QString()});
        }
    }

    // Earlier items no longer in stock come back with no stock, so their quantities can be undone.
    std::vector<QString> anteriores;
    // The split list ends with one piece after the last item, so the loops below stop one short of
    // its size.
    DescomponeSerieLote(Lotes, anteriores);
    QSet<QString> claves;
    if (anteriores.size() > 1)
        for (int r = 1; r < nuevas.filas(); ++r)
            claves.insert(claveFila(nuevas.celda(r, kLote), nuevas.celda(r, kSerie)));
    for (std::size_t i = 0; i + 1 < anteriores.size(); ++i) {
        const QString& item = anteriores[i];
        // An item made only of kUnion (no lot, no serial) and items already found in stock are not
        // added twice.
        if (item == QString(kUnion) || claves.contains(item.toCaseFolded())) continue;
        const qsizetype union_ = item.indexOf(kUnion);
        // The item is split at kUnion into lot and serial; with no kUnion the whole item is taken
        // as the lot.
        nuevas.agrega({union_ < 0 ? item : item.left(union_), union_ < 0 ? QString() : item.mid(union_ + 1),
                       QStringLiteral("0"), QStringLiteral("0")});
    }
    if (!hayStock) return;
    // A blank row is appended at the end, after the stock rows and the earlier items.
    nuevas.agrega({});

    // The earlier quantities go back to the rows they were given to.
    if (Lotes.isEmpty()) return;
    QHash<QString, long> lugares;  // item -> its first place in the earlier list
    if (Lotes.contains(kMarca))
        for (auto i = static_cast<long>(anteriores.size()) - 1; i >= 1; --i)
            lugares.insert(anteriores[static_cast<std::size_t>(i - 1)].toCaseFolded(), i);
    // Delivered explicitly here because the loop below reads the rows from the grid itself.
    nuevas.entrega();
    for (int r = 1; r < grilla.Rows(); ++r) {
        const auto lugar = lugares.constFind(claveFila(grilla.TextMatrix(r, kLote), grilla.TextMatrix(r, kSerie)));
        if (lugar == lugares.constEnd()) continue;
        grilla.setTextMatrix(r, kCantidad, textoNumero(leeNumero(ExtraeSerieLote(Series, *lugar))));
    }
}

void FrmCargaLotesySeries::VerificaExistenciasEnGrilla()
{
    if (!modoSalida()) return;
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    rt::pasos::ejecutaIgnorando({
        // What the voucher's lines already hold of a lot is taken off that lot's stock.
        [&] {
            if (LotesExistentes.isEmpty()) return;
            std::vector<QString> items;
            std::vector<QString> cantidades;
            DescomponeSerieLote(LotesExistentes, items);
            DescomponeSerieLote(SeriesExistentes, cantidades);
            // Only an item without a serial part can name a row: the rows are looked up by lot alone,
            // so lines holding serials need no walk over the stock.
            QSet<QString> buscados;
            // Only items ending in kUnion, that is lot-only items, are collected.
            for (std::size_t k = 0; k + 1 < items.size(); ++k)
                if (items[k].endsWith(kUnion)) buscados.insert(items[k].toCaseFolded());
            if (buscados.isEmpty()) return;
            QHash<QString, int> filaDeLote;
            // Rows are walked bottom-up, so a later insert replaces an earlier one and the topmost
            // row of a repeated lot is the one kept.
            for (int r = grilla.Rows() - 1; r >= 1; --r)
                if (QString clave = (rt::Trim(grilla.TextMatrix(r, kLote)) + kUnion).toCaseFolded();
                    buscados.contains(clave))
                    filaDeLote.insert(std::move(clave), r);
            for (std::size_t k = 0; k + 1 < items.size(); ++k) {
                const auto fila = filaDeLote.constFind(items[k].toCaseFolded());
                if (fila == filaDeLote.constEnd()) continue;
                // A missing quantity counts as 0, and an item listed twice is subtracted twice
                // from the same row.
                const double tomada = k < cantidades.size() ? leeNumero(cantidades[k]) : 0;
                grilla.setTextMatrix(*fila, kStock, textoNumero(leeNumero(grilla.TextMatrix(*fila, kStock)) - tomada));
            }
        },
        [&] {
            if (!Lotes.isEmpty()) return;  // the earlier quantities stand
            // All quantities are set to 0 before the spread, so DistribuyeCantidad starts from a
            // zero total.
            grilla.setColumnText(kCantidad, 1, grilla.Rows() - 1, QStringLiteral("0"));
            DistribuyeCantidad();
        },
    });
}

// ---- Editing ------------------------------------------------------------------------------------------

void FrmCargaLotesySeries::Text_Propiedades(QLineEdit& texto, long Col)
{
    const bool cantidad = modoSalida() && (Col == kStock || Col == kCantidad);
    // validaCampo branches on the "Cantidad" data field: without it, row 1's text is copied into
    // the blank rows; with it, the quantity checks run.
    texto.setProperty("DataField", cantidad ? QStringLiteral("Cantidad") : QString());
    texto.setMaxLength(cantidad ? 32767 : 25);
    texto.setProperty("Tag", QString());
}

void FrmCargaLotesySeries::MsflexGridEdt(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyAscii)
{
    Text_Propiedades(Edt, MsFlexGrid.Col());
    // Properties are still set for the stock column, but the editor is not opened over it.
    if (modoSalida() && MsFlexGrid.Col() == kStock) return;  // the stock is not edited
    abreEditor(KeyAscii);
}

int FrmCargaLotesySeries::ultimaColumnaEditable(const ctl::FlexGrid& grilla) const
{
    // Any other grid gets 0. Among the tests below, later ones override earlier ones, and a
    // two-column grid always ends at column 1.
    if (grilla.objectName().compare(QStringLiteral("msflexgrid1"), Qt::CaseInsensitive) != 0) return 0;
    int ultima = 2;
    if (EsSerieYLote) ultima = 3;
    if (EsConsultaDeSerieLote) ultima = 3;
    if (EsSerie) ultima = 2;
    if (grilla.Cols() == 2) ultima = 1;
    return ultima;
}

void FrmCargaLotesySeries::EditKeyCode(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyCode, short Shift)
{
    (void)Edt;
    (void)Shift;
    // Passing true lets the grid's invalid-column error fall through to the next step, like error
    // 5.
    const auto paso = [](const std::function<void()>& accion) { pasoTecla(accion, true); };
    switch (KeyCode) {
    case 13:
        // Writing the value back and moving are separate steps, so an error 5 from the write-back
        // does not stop the move.
        paso([&] {
            terminaEdicion();
            MsFlexGrid.setFocus();
        });
        paso([&] {
            const int ultima = ultimaColumnaEditable(MsFlexGrid);
            // At the last editable column, the cursor goes down a row, or back to column 1 on the
            // last row. In modoSalida() the column is always forced to the quantity column.
            if (MsFlexGrid.Col() == ultima) {
                if (MsFlexGrid.Row() < MsFlexGrid.Rows() - 1)
                    moverFila(MsFlexGrid.Row() + 1);
                else
                    moverColumna(1);
                if (EsSerieYLote) moverColumna(2);
                if (modoSalida()) moverColumna(kCantidad);
            } else {
                if (EsSerieYLote && MsFlexGrid.Col() < MsFlexGrid.Cols() - 1) moverColumna(MsFlexGrid.Col() + 1);
                if (modoSalida()) moverColumna(kCantidad);
            }
        });
        break;
    case 27: paso([&] { teclaEscape(); }); break;
    case 38: paso([&] { teclaArriba(); }); break;
    case 40:
        paso([&] {
            terminaEdicion();
            MsFlexGrid.setFocus();
            if (MsFlexGrid.Row() < MsFlexGrid.Rows() - 1) moverFila(MsFlexGrid.Row() + 1);
        });
        break;
    default: break;
    }
    // Runs after every key, including keys not handled above.
    paso([&] { desplazaSiHaceFalta(); });
}

void FrmCargaLotesySeries::CampoValida(QLineEdit& texto)
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    validaCampo(
        texto, [this] { CompletaTodoIgual(); },
        [&](const QString& valor) {
            // In entry mode, a value in the quantity branch passes unchecked.
            if (!modoSalida()) return;
            const std::optional<double> cantidad = numeroValido(valor);
            // numeroValido returns nothing only for non-blank text that is not a number, so a
            // blank passes both numeric tests.
            if (cantidad && *cantidad < 0) return rechaza(QStringLiteral("La Cantidad no puede ser Menor a Cero"));
            // Letters are no whole number either; no 16-bit limit applies to the test.
            if (!cantidad || *cantidad != std::trunc(*cantidad))
                return rechaza(QStringLiteral("No Puede Informase Cantidades que no Sean Enteras"));
            if (!Deposito.isEmpty())
                IdDeposito = Deposito;
            else if (rt::Trim(IdDeposito).isEmpty())
                IdDeposito = QStringLiteral("Ignorar");
            QString lote = grilla.TextMatrix(grilla.Row(), kLote);
            QString serie = grilla.TextMatrix(grilla.Row(), kSerie);
            if (!EsSerieYLote) {
                // When the article is not tracked by both, the unused part is "Ignorar". Only a
                // lot-only row (lot present, serial "ignorar") is checked against its stock: with
                // stock 5, typing 7 is refused.
                if (EsLote) serie = QStringLiteral("Ignorar");
                if (EsSerie) lote = QStringLiteral("Ignorar");
            }
            const double stock = zz::gUtil().ConvierteAMoneda(grilla.TextMatrix(grilla.Row(), kStock)).toDouble();
            if (!lote.isEmpty() && comun::igualesTexto(serie, QStringLiteral("ignorar")) && *cantidad > stock)
                rechaza(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"));
        });
}

void FrmCargaLotesySeries::CompletaTodoIgual()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    rt::pasos::ejecutaIgnorando({[&] {
        // Copies the trimmed text of row 1 into each blank cell of column 1; row 1 "L-7" fills
        // blank rows 2 and 3 with "L-7". A blank row 1 leaves them blank.
        const QString primero = rt::Trim(grilla.TextMatrix(1, 1));
        for (int r = 1; r < grilla.Rows(); ++r)
            if (rt::Trim(grilla.TextMatrix(r, 1)).isEmpty()) grilla.setTextMatrix(r, 1, primero);
    }});
}

void FrmCargaLotesySeries::Toolbar1_ButtonClick(int indice)
{
    // Only buttons 1 and 2 act; the frame is built without button 3.
    if (indice != 1 && indice != 2) return;
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    const QString texto = indice == 1 ? rt::Trim(grilla.TextMatrix(grilla.Row(), grilla.Col())) : QString();
    // Both buttons change only the rows below the current cell: button 1 repeats the cell's
    // trimmed text there, and button 2 blanks them.
    grilla.setColumnText(grilla.Col(), grilla.Row() + 1, grilla.Rows() - 1, texto);
}

// ---- Quantities -------------------------------------------------------------------------------------

double FrmCargaLotesySeries::SumaFilas(long MenosCual) { return sumaColumna(kCantidad, MenosCual); }

bool FrmCargaLotesySeries::ValidaCantidadCantidadPedida()
{
    bool resultado = false;
    const bool nunca = false;
    conTrampaSinRutina(
        {[&] { resultado = rt::Currency::fromDouble(SumaFilas(-1)) == rt::Currency::fromDouble(Cantidad); }}, nunca);
    return resultado;
}

void FrmCargaLotesySeries::DistribuyeCantidad()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    // The column's total is kept as the rows change, instead of summing it again for every row; a row
    // the spread leaves as it was (a serial without a stock figure) changes neither the total nor the rest.
    rt::Currency total = rt::Currency::fromDouble(SumaFilas(-1));
    const rt::Currency pedida = rt::Currency::fromDouble(Cantidad);
    double faltante = (pedida - total).toDouble();
    double resto = Cantidad;
    // Trace with quantities 0, Cantidad 10 and stocks 4, 3, 8. Row 1 is capped at 4 and 6 is
    // missing. Row 2 is capped at 3 and 3 is missing. Row 3 fits and takes 3, so the spread ends
    // at 4, 3, 3.
    for (int r = 1; r < grilla.Rows() && resto != 0; ++r) {
        const double q = leeNumero(grilla.TextMatrix(r, kCantidad));
        // A lot that the voucher's lines hold beyond its stock offers nothing, not a negative quantity.
        const double s = std::max(0.0, leeNumero(grilla.TextMatrix(r, kStock)));
        const bool cabe = q + resto <= s;
        const double nueva = cabe ? q + resto : s;
        if (nueva != q) {
            grilla.setTextMatrix(r, kCantidad, textoNumero(nueva));
            total += rt::Currency::fromDouble(nueva) - rt::Currency::fromDouble(q);
            faltante = (pedida - total).toDouble();
        }
        // After a row that does not fit, the next row is offered only what is still missing from
        // the requested total, not the full quantity.
        resto = cabe ? 0 : faltante;
    }
}

void FrmCargaLotesySeries::CompletaCantidades()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    double resto = Cantidad;
    // Each row takes its stock up to what remains: with Cantidad 10 and stocks 4, 0, 5 the rows
    // get 4 and 6, and the loop stops with nothing left.
    for (int r = 1; r < grilla.Rows() && resto > 0; ++r) {
        double q = leeNumero(grilla.TextMatrix(r, kStock));
        if (q > resto) q = resto;
        if (q == 0 && resto > 0) q = resto;  // a row without a stock figure takes all the rest
        resto -= q;
        grilla.setTextMatrix(r, kCantidad, textoNumero(q));
    }
}

// ---- Acceptance and cancel ------------------------------------------------------------------------

QString FrmCargaLotesySeries::listaDeColumna(int col) const
{
    ArmaLista lista;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        const QString celda = rt::Trim(MSFlexGrid1->TextMatrix(r, col));
        // A blank cell becomes "-" so each row keeps its position in the list, since quantities
        // are matched to items by position.
        lista.agrega(celda.isEmpty() ? QStringLiteral("-") : celda);
    }
    // An empty string is returned when the list holds nothing but kMarca characters and blanks.
    return rt::Trim(QString(lista.texto()).remove(kMarca)).isEmpty() ? QString() : lista.texto();
}

void FrmCargaLotesySeries::aceptaSalida(bool& terminado)
{
    double cantidad = Cantidad;
    // When the totals already agree, Cantidad is left as it was. Otherwise confirmaTotal decides;
    // its refusal sets `terminado` so the lists are not written.
    if (!ValidaCantidadCantidadPedida() &&
        !confirmaTotal(SumaFilas(-1), cantidad, MostrarForm,
                       QStringLiteral("El Stock es Menor a la cantidad solicitada "))) {
        terminado = true;
        return;
    }
    Cantidad = cantidad;
}

void FrmCargaLotesySeries::aceptaEntrada(bool& terminado)
{
    CompletaTodoIgual();
    // The check applies only to serial articles under the asterisk format: the first non-blank
    // cell without kCantidadPosicion shows the message and stops acceptance.
    if (!(EsSerie && FormatoSerieAsterisco)) return;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        const QString celda = rt::Trim(MSFlexGrid1->TextMatrix(r, 1));
        if (celda.isEmpty() || celda.contains(kCantidadPosicion)) continue;
        ui::MsgBox(QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD ") +
                       rt::CRLF() + QStringLiteral("Verifique la configuracion del sistema - Stock / Otros"),
                   ui::vbOKOnly);
        terminado = true;
        return;
    }
}

void FrmCargaLotesySeries::CmdAceptar_Click()
{
    bool terminado = false;
    conTrampaSinRutina({
                           [&] { terminaEdicion(); },
                           [&] {
                               if (modoSalida())
                                   aceptaSalida(terminado);
                               else
                                   aceptaEntrada(terminado);
                           },
                           [&] {
                               if (modoSalida()) {
                                   ArmaLista items;
                                   for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
                                       items.agrega(rt::Trim(MSFlexGrid1->TextMatrix(r, kLote)) + kUnion +
                                                    rt::Trim(MSFlexGrid1->TextMatrix(r, kSerie)));
                                   Lotes = MSFlexGrid1->Rows() > 1 ? items.texto() : QString();
                                   Series = listaDeColumna(kCantidad);
                               } else if (EsLote && !EsSerieYLote) {
                                   Lotes = listaDeColumna(1);
                                   Series.clear();
                               } else {
                                   Lotes.clear();
                                   Series = listaDeColumna(1);
                               }
                           },
                           [&] { hideDialogo(true); },
                       },
                       terminado);
}

// Closes as rejected, leaving Lotes, Series and Cantidad as they were.
void FrmCargaLotesySeries::cmdCancelar_Click() { hideDialogo(false); }

}  // namespace lots
