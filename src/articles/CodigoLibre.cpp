/*
 * Allocates a new article code. CodigoArticuloNuevo starts one above the highest numeric code,
 * meaning one that begins with a blank. When that code is taken, BuscarCodigoLibre walks the
 * numeric codes for the first gap. The candidate then keeps jumping above the highest code past it
 * until ExisteCodigoArticulo finds no row. Progress goes to the AvisosCodigo callbacks, and
 * DoEventsIfDue keeps events flowing during the walks. Errors in BuscarCodigoLibre are caught
 * there.
 */
#include "articles/CodigoLibre.h"

#include "db/DB_Dll.h"
#include "lookup/ExisteArticulo.h"
#include "platform/App.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/data/Recordset.h"
#include "platform/maker/SharedObjects.h"

#include <QLocale>
#include <chrono>

namespace articulos {

namespace {

// Numeric codes begin with a blank and have no "e"; the highest at or below `tope` (none: every one).
// Written so the database walks the key downwards from the top and stops at the first that fits.
QString SentenciaMaximo(db::DB_Dll& base, const QString& desde)
{
    QString sentencia = QStringLiteral("SELECT TOP 1 IDARTICULO AS MAXIMO FROM V_MA_ARTICULOS WHERE IDARTICULO >= ' ' "
                                       "AND IDARTICULO < '!' AND CHARINDEX('e',IDARTICULO,1) = 0");
    if (!desde.isEmpty())
        sentencia += QStringLiteral(" AND IDARTICULO > ") + base.SQLValue(rt::Variant(desde), QStringLiteral("'"));
    return sentencia + QStringLiteral(" ORDER BY IDARTICULO DESC");
}

// The highest numeric code (above `desde`), or nothing.
std::optional<QString> Maximo(db::DB_Dll& base, const QString& desde)
{
    ado::Recordset rs;
    base.AbrirRecordset(SentenciaMaximo(base, desde), rs);
    std::optional<QString> maximo;
    if (rs.isOpen() && !rs.Eof()) {
        const rt::Variant v = rs[QStringLiteral("MAXIMO")];
        // A null or empty value counts as no maximum.
        if (!v.isNull() && !v.isEmpty()) maximo = v.toString();
    }
    base.CierraRecordset(rs);
    return maximo;
}

// C locale with no decimals: 1234 gives "1234" without group separators, whatever the user's
// locale.
QString TextoNumero(double n) { return QLocale::c().toString(n, 'f', 0); }

// One above `maximo`, zero-filled to the maximum's width when it is longer.
QString UnoMas(const QString& maximo)
{
    QString codigo = TextoNumero(zz::gUtil().ConvierteADoble(maximo) + 1);
    const QString recortado = rt::Trim(maximo);
    // Keeps the maximum's leading zeros: a trimmed "0099" that converts to 99 gives "100", padded
    // to "0100".
    if (recortado.size() > codigo.size()) codigo = codigo.rightJustified(recortado.size(), u'0');
    return codigo;
}

void Aviso(const std::function<void(const QString&)>& f, const QString& texto)
{
    // An unset callback is skipped, so callers pass only the notices they show.
    if (f) f(texto);
}

bool EsNumero(const QString& texto)
{
    bool ok = false;
    texto.trimmed().toDouble(&ok);
    return ok && !texto.trimmed().isEmpty();
}

}  // namespace

bool ExisteCodigoArticulo(db::DB_Dll& base, const QString& codigo)
{
    const QString recortado = rt::Trim(codigo);
    ado::Recordset rs;
    // Looks for both spellings, the 25-wide key form and the trimmed text, so an article stored
    // either way counts.
    base.AbrirRecordset(QStringLiteral("SELECT TOP 1 IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO IN (") +
                            base.SQLValue(rt::Variant(zz::gUtil().FormateaCodigo(recortado, 25)), QStringLiteral("'")) +
                            u',' + base.SQLValue(rt::Variant(recortado), QStringLiteral("'")) + u')',
                        rs);
    const bool existe = rs.isOpen() && !rs.Eof();
    base.CierraRecordset(rs);
    return existe;
}

bool CodigoNombraArticulo(const QString& codigo)
{
    QString buscado = codigo;
    QString descripcion, udBase, lote;
    ado::Recordset rs;
    bool primero = false;
    double cantidad = 0;
    rt::Currency importe;
    short aviso = 0;
    // Only the yes/no answer is used; the other outputs go to locals that are discarded.
    return lookup::ExisteArticulo(buscado, rs, true, primero, descripcion, {}, udBase, {}, cantidad, importe, lote, {},
                                  aviso);
}

void BuscarCodigoLibre(db::DB_Dll& base, QString& CodigoCandidato, const AvisosCodigo& avisos)
{
    const zz::Utilidades& util = zz::gUtil();
    ado::Recordset rs;
    QString anterior;
    try {
        // Walks the blank-started keys above the key form of "1" in ascending order.
        base.AbrirRecordset(
            QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS where idarticulo > ") +
                base.SQLValue(rt::Variant(util.FormateaCodigo(QStringLiteral("1"), 25)), QStringLiteral("'")) +
                QStringLiteral(" and (left(idarticulo,1) = ' ') ORDER BY IDARTICULO ASC"),
            rs);
        while (rs.isOpen() && !rs.Eof()) {
            rt::DoEventsIfDue(std::chrono::milliseconds(50));
            const QString codigo = rs[QStringLiteral("IDARTICULO")].toString();
            if (EsNumero(codigo)) {
                // Each numeric code should be one above the previous row. After "3", a "5" reports
                // "4" to the field and stops with `anterior` at "3". A mismatch on the first row
                // is reported but does not stop the walk.
                const rt::Currency esperado = util.ConvierteAMoneda(anterior) + rt::Currency::fromInt(1);
                if (esperado != util.ConvierteAMoneda(codigo)) {
                    Aviso(avisos.campoIdArticulo, esperado.toString());
                    if (!anterior.isEmpty()) break;
                }
            }
            // Kept for every row, numeric or not, so the candidate below comes from the last row
            // read.
            anterior = codigo;
            rs.MoveNext();
        }
    } catch (const rt::RuntimeError&) {
        // A walk that fails leaves the candidate to the steps below.
    }
    // After a gap, the code before it plus one is the gap itself. After a walk with no gap, it is
    // the last code plus one. A non-numeric last row leaves the candidate as it came in.
    if (EsNumero(anterior)) CodigoCandidato = TextoNumero(util.ConvierteADoble(anterior) + 1);
    try {
        if (!CodigoCandidato.isEmpty() && CodigoNombraArticulo(CodigoCandidato)) {
            // A candidate that is already a code or barcode of an article is replaced by the
            // table's last code plus one.
            const rt::Variant ultimo = base.BuscaUltimoCodigo(QStringLiteral("V_MA_ARTICULOS"),
                                                              QStringLiteral("IDARTICULO"), rt::Variant(8L), {});
            CodigoCandidato = (util.ConvierteAMoneda(ultimo.toString()) + rt::Currency::fromInt(1)).toString();
        }
    } catch (const rt::RuntimeError&) {}
    // Reached after either caught failure, so the walk's recordset is closed in every case.
    base.CierraRecordset(rs);
}

QString CodigoArticuloNuevo(db::DB_Dll& base, const AvisosCodigo& avisos)
{
    const zz::Utilidades& util = zz::gUtil();
    const std::optional<QString> maximo = Maximo(base, {});
    // With no numeric code at all, the sequence starts at "1".
    QString codigo = maximo ? UnoMas(*maximo) : QStringLiteral("1");
    if (ExisteCodigoArticulo(base, codigo)) BuscarCodigoLibre(base, codigo, avisos);
    codigo = util.FormateaCodigo(codigo, 25);
    // The check uses the 25-wide form, the same form the highest-code query compares against.
    while (ExisteCodigoArticulo(base, codigo)) {
        const std::optional<QString> siguiente = Maximo(base, codigo);
        // Nothing numeric above a taken candidate: the candidate's own number plus one.
        codigo = util.FormateaCodigo(siguiente ? UnoMas(*siguiente) : UnoMas(codigo), 25);
        Aviso(avisos.proceso, QStringLiteral("Buscando Codigo ") + codigo);
        rt::DoEventsIfDue(std::chrono::milliseconds(50));
    }
    // The field shows the trimmed code, while the caller gets the 25-wide key.
    Aviso(avisos.campoIdArticulo, rt::Trim(codigo));
    return codigo;
}

}  // namespace articulos
