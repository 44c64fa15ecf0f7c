// The lots and inputs that the stock posting asks for.
#include "lots/Comun.h"
#include "lots/Stock.h"

namespace lots {

namespace {

// The deposit as the lot query takes it. The posting hands over its prepared literal (a quoted code,
// or NULL when no deposit applies); a plain code comes from other callers. Either way the code is
// quoted here, so the comparison is of texts on every database and nothing typed reaches the text.
QString literalDeposito(const QString& IdDeposito)
{
    // The code is trimmed first, so the NULL test and the quote test below see it without
    // surrounding blanks.
    QString codigo = rt::Trim(IdDeposito);
    // A posting with no deposit hands over NULL, which goes into the statement unquoted. The query
    // then compares IDDEPOSITO with NULL instead of with a quoted text.
    if (comun::igualesTexto(codigo, QStringLiteral("NULL"))) return QStringLiteral("NULL");
    // A literal that is already quoted loses one pair of outer quotes, and each doubled quote
    // becomes a single one. For example 'A''B' becomes A'B, and claveRecortada quotes it again
    // once.
    if (codigo.size() >= 2 && codigo.startsWith(u'\'') && codigo.endsWith(u'\''))
        codigo = codigo.mid(1, codigo.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return comun::claveRecortada(codigo, 4);
}

}  // namespace

// Splits Cantidad over the deposit's lots in NROLOTE order and fills each item with its lot code
// and the part taken from that lot. It returns true when the deposit has a lot of that article
// with a positive quantity. With 10 asked and lots A=4, B=3, C=5, the items are A 4, B 3 and C 3.
// When the lots fall short, the blank item opened after the last lot stays in Lotes and the
// uncovered remainder follows it.
bool ArticuloTieneLotes(const QString& IdArticulo, const QString& IdDeposito, std::vector<ItemCantidad>& Lotes,
                        double Cantidad)
{
    // For this deposit code the function returns false at once and leaves Lotes exactly as the
    // caller passed it.
    if (comun::igualesTexto(IdDeposito, QStringLiteral("ELDELGRID"))) return false;
    bool resultado = false;
    ado::Recordset rs;
    double total = 0;
    comun::conTrampa({
                         [&] {
                             const QString sql =
                                 QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ") +
                                 comun::clave(IdArticulo, 25) + QStringLiteral(" AND CANTIDAD > 0  AND IDDEPOSITO = ") +
                                 literalDeposito(IdDeposito) +
                                 QStringLiteral(" and not nrolote is null ORDER BY NROLOTE");
                             db::gDB().AbrirRecordset(sql, rs);
                         },
                         [&] {
                             // Lotes restarts as one blank item. The loop fills the last item in
                             // place and opens the next one after each whole lot.
                             Lotes.assign(1, ItemCantidad{});
                             total = 0;
                             resultado = !rs.Eof();
                         },
                         [&] {
                             const zz::Utilidades& util = zz::gUtil();
                             // With no lot, the whole quantity goes into one item without a code.
                             // total then equals Cantidad, so the last step adds nothing.
                             if (!resultado) {
                                 Lotes[0].Cantidad = Cantidad;
                                 total = Cantidad;
                                 return;
                             }
                             for (; !rs.Eof(); rs.MoveNext()) {
                                 ItemCantidad& item = Lotes.back();
                                 item.setCodigo(util.ObtieneTextoCampo(rs[QStringLiteral("NroLote")]));
                                 double q = util.ObtieneNumeroCampo(rs[QStringLiteral("Cantidad")]);
                                 // A lot larger than what is still missing gives only the
                                 // difference, and no further lot is read. With 7 taken and a lot
                                 // of 5 against 10 asked, q becomes 3.
                                 if (total + q > Cantidad) {
                                     q = Cantidad - total;  // this lot covers the rest
                                     total += q;
                                     item.Cantidad = q;
                                     break;
                                 }
                                 total += q;
                                 item.Cantidad = q;
                                 Lotes.emplace_back();
                             }
                         },
                         [&] {
                             // This runs only when the lots together hold less than Cantidad. With
                             // lots of 4 against 10 asked, the remainder item gets 6.
                             if (Cantidad <= total) return;
                             ItemCantidad resto;  // the part that the lots do not cover
                             resto.Cantidad = Cantidad - total;
                             Lotes.push_back(resto);
                         },
                     },
                     QStringLiteral("ArticuloTieneLotes"));
    return resultado;
}

// Returns whether the article has any input rows. With SoloVerifica, or with no rows, Insumos is
// left as one blank item. Otherwise each row fills the last item with code, unit and quantity and
// opens a new one, so a blank item always ends the list.
bool IdArticuloTieneInsumos(const QString& IdArticulo, std::vector<ItemCantidad>& Insumos, bool SoloVerifica)
{
    bool resultado = false;
    ado::Recordset rs;
    comun::conTrampa({
                         [&] {
                             db::gDB().AbrirRecordset(
                                 QStringLiteral("SELECT * FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO = ") +
                                     comun::claveRecortada(IdArticulo, 25),
                                 rs);
                         },
                         [&] {
                             Insumos.assign(1, ItemCantidad{});
                             resultado = !rs.Eof();
                         },
                         [&] {
                             // Only the existence of rows is needed here, so no row is read.
                             if (!resultado || SoloVerifica) return;
                             const zz::Utilidades& util = zz::gUtil();
                             for (; !rs.Eof(); rs.MoveNext()) {
                                 ItemCantidad& item = Insumos.back();
                                 item.setCodigo(util.ObtieneTextoCampo(rs[QStringLiteral("IdArticuloInsumo")]));
                                 item.setUnidad(util.ObtieneTextoCampo(rs[QStringLiteral("IdUnidadInsumo")]));
                                 item.Cantidad = util.ObtieneNumeroCampo(rs[QStringLiteral("Cantidad")]);
                                 Insumos.emplace_back();
                             }
                         },
                     },
                     QStringLiteral("IdArticuloTieneInsumos"));
    return resultado;
}

}  // namespace lots
