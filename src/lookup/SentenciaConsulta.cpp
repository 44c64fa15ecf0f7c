/*
 * Builds the lookup statement from a request by one of three routes. ArmaSentenciaConsulta first
 * wraps the caller's filter in parentheses. A complete SELECT goes to RutaSentencia, which splices
 * the filter into the statement's top level. A bare name goes to RutaMascara when stored
 * definitions are in use, or else to RutaTablaColumnas, which lists the table's columns itself;
 * RutaMascara also falls back to RutaTablaColumnas when the definitions have no entry for the
 * name. Each route returns the statement together with the search column and the filter as they
 * leave.
 */
#include "lookup/SentenciaConsulta.h"

#include "lookup/ArchivosConsulta.h"
#include "platform/Variant.h"
#include "platform/maker/Utilidades.h"

#include <array>

namespace lookup {
namespace {

bool Igual(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }
bool Contiene(const QString& texto, const QString& buscado) { return texto.contains(buscado, Qt::CaseInsensitive); }

// A table whose column list and search column are fixed instead of probed. Each `columnas` text
// ends in a comma, which RutaTablaColumnas cuts off just like the comma its own loop leaves.
struct ColumnasFijas {
    const char* tabla;
    const char* columnas;
    const char* busqueda;
};
// The second entry for V_TA_DEPOSITO of the original's table of choices is never reached and is
// left out.
constexpr std::array<ColumnasFijas, 3> kColumnasFijas{{
    {"V_TA_Unidad", "Descripcion,IdUnidad,", "IdUnidad"},
    {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito,", "IdDeposito"},
    {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado,", "CodigoEstado"},
}};

struct FiltroDeTabla {
    const char* tabla;
    const char* filtro;
};
// Default conditions that hide retired or suspended rows. RutaMascara uses one only when neither
// the definition nor the caller gives a filter.
constexpr std::array<FiltroDeTabla, 3> kFiltrosDeTabla{{
    {"VT_PROVEEDORES", "Dada_De_Baja = 0"},
    {"VT_CLIENTES", "Dada_De_Baja = 0"},
    {"V_MA_ARTICULOS", "SUSPENDIDO = 0"},
}};

// For these tables the ID and timestamp columns stay in the list, and such a column also takes the
// search column.
bool ListaExcluidos(const QString& tabla)
{
    return Igual(tabla.trimmed(), QStringLiteral("v_mv_mutuales")) ||
           Igual(tabla.trimmed(), QStringLiteral("V_MV_TROPA_STOCK"));
}

bool EsExcluido(const QString& columna)
{
    return Igual(columna, QStringLiteral("ID")) || Igual(columna, QStringLiteral("FECHAHORA_MODIFICACION")) ||
           Igual(columna, QStringLiteral("FECHAHORA_GRABACION"));
}

bool EsPreferido(const QString& columna)
{
    return Igual(columna, QStringLiteral("DESCRIPCION")) || Igual(columna, QStringLiteral("NOMBRE")) ||
           Igual(columna, QStringLiteral("DETALLE"));
}

SentenciaArmada RutaTablaColumnas(const PedidoConsulta& pedido, const QString& where, const ColumnasDeTabla& columnas);

SentenciaArmada RutaMascara(const PedidoConsulta& pedido, const QString& where, const Mascaras& mascaras,
                            const ColumnasDeTabla& columnas)
{
    // Starts from the request unchanged, with the bare name as Sentencia, so a missing definitions
    // file hands the name back as is.
    SentenciaArmada r{pedido.sql, pedido.CampoBusqueda, where, false};
    if (!mascaras) return r;  // no definition file: the bare name reaches the window
    const auto registro = BuscaMascara(*mascaras, pedido.sql);
    if (!registro) return RutaTablaColumnas(pedido, where, columnas);

    // Definition columns are separated by '|'. For example, '|Descripcion|IdUnidad|' becomes
    // 'Descripcion,IdUnidad'. Only one leading and one trailing comma are dropped, and an empty
    // list becomes '*'.
    QString campos = registro->Campos;
    campos.replace(QLatin1Char('|'), QLatin1Char(','));
    campos = campos.trimmed();
    if (campos.startsWith(QLatin1Char(','))) campos.remove(0, 1);
    if (campos.endsWith(QLatin1Char(','))) campos.chop(1);
    if (campos.isEmpty()) campos = QStringLiteral("*");

    // Without a search column the first listed column takes the role. A list with no comma, such
    // as a single column or '*', sets Detenida and returns with no statement.
    if (r.CampoBusqueda.isEmpty()) {
        const qsizetype coma = campos.indexOf(QLatin1Char(','));
        if (coma < 0) {
            r.Detenida = true;
            return r;
        }
        r.CampoBusqueda = campos.left(coma);
    }

    const QString tablaRegistro = TablaLimpia(registro->Tabla);
    QString filtro = TablaLimpia(registro->Condicion);
    // The filter comes from the definition's condition first, then from the caller's filter, and
    // last from the table's default in kFiltrosDeTabla.
    if (filtro.isEmpty() && !where.trimmed().isEmpty()) filtro = where;
    if (filtro.isEmpty())
        for (const FiltroDeTabla& f : kFiltrosDeTabla)
            if (Igual(tablaRegistro, QLatin1String(f.tabla))) filtro = QString::fromLatin1(f.filtro);
    const QString tabla =
        Igual(tablaRegistro, QStringLiteral("V_MA_ARTICULOS")) ? QStringLiteral("VT_MA_ARTICULOS") : tablaRegistro;

    // For example, Top 1000, columns 'Descripcion,IdUnidad' on V_TA_Unidad with no filter and
    // search column Descripcion give "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad
    // with(nolock)  ORDER BY Descripcion".
    QString s = QStringLiteral("SELECT TOP ") + QString::number(pedido.Top) + QLatin1Char(' ') + campos +
                QStringLiteral(" FROM ") + tabla;
    s += r.CampoBusqueda.isEmpty() ? QStringLiteral(" with(nolock) ") : QStringLiteral("  with(nolock) ");
    if (!filtro.trimmed().isEmpty()) s += QStringLiteral(" WHERE ");
    s += filtro;
    if (!r.CampoBusqueda.isEmpty()) s += QStringLiteral(" ORDER BY ") + r.CampoBusqueda;
    r.Sentencia = s;
    return r;
}

SentenciaArmada RutaTablaColumnas(const PedidoConsulta& pedido, const QString& where, const ColumnasDeTabla& columnas)
{
    SentenciaArmada r{pedido.sql, pedido.CampoBusqueda, where, false};
    // A statement given in the request replaces everything built here, and the search column and
    // filter are left as passed.
    if (!pedido.SentenciaOpcional.isEmpty()) {
        r.Sentencia = pedido.SentenciaOpcional;
        return r;
    }
    QString lista;
    bool fija = false;
    // A fixed table skips the probe and overrides the caller's search column.
    for (const ColumnasFijas& f : kColumnasFijas) {
        if (Igual(pedido.sql, QLatin1String(f.tabla))) {
            lista = QString::fromLatin1(f.columnas);
            r.CampoBusqueda = QString::fromLatin1(f.busqueda);
            fija = true;
            break;
        }
    }
    if (!fija && columnas) {
        const bool listaExcluidos = ListaExcluidos(pedido.sql);
        // Each column goes in front, so the list ends up in reverse table order with a trailing
        // comma. The first kept column replaces the caller's search column, and any later
        // preferred or excluded column replaces it again. For example, ID, Codigo, Descripcion,
        // Precio give 'Precio,Descripcion,Codigo' with search column Descripcion.
        for (const QString& columna : columnas(pedido.sql)) {
            const bool excluido = EsExcluido(columna);
            if (excluido && !listaExcluidos) continue;
            const bool antesVacia = lista.isEmpty();
            lista = columna + QLatin1Char(',') + lista;
            if (EsPreferido(columna) || excluido || antesVacia) r.CampoBusqueda = columna;
        }
    }
    // With no columns the statement selects ' * '; otherwise the trailing comma is cut off.
    const QString listaColumnas = lista.trimmed().isEmpty() ? QStringLiteral(" * ") : lista.left(lista.size() - 1);
    const QString filtro = QLatin1Char(' ') + where;
    QString s = QStringLiteral("SELECT TOP ") + QString::number(pedido.Top) + QLatin1Char(' ') + listaColumnas +
                QStringLiteral(" FROM ") + pedido.sql;
    // WHERE is added only when the filter is not blank.
    if (!filtro.trimmed().isEmpty()) s += QStringLiteral(" WHERE ");
    s += filtro + QStringLiteral(" ORDER BY ") + r.CampoBusqueda;
    r.Sentencia = s;
    return r;
}

// Where the statement's own clauses stand at its top level: outside parentheses (sub-selects),
// literals, bracketed or quoted names and comments. -1 for a clause it does not have.
struct ClausulasSuperiores {
    qsizetype where = -1;  // the word WHERE
    qsizetype cola = -1;   // the first GROUP BY, HAVING or ORDER BY
};

// Characters that continue a name, so that a keyword preceded or followed by one of them, as in
// @WHEREx, does not count.
bool EsLetraDeNombre(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

// The keyword (one word, or two joined by blanks) at `i`, standing as whole words.
bool PalabraEn(const QString& s, qsizetype i, QLatin1StringView primera, QLatin1StringView segunda = {})
{
    // The keyword must have a word boundary on both sides. In a two-word keyword at least one
    // blank must separate the words, so 'ORDER  BY' matches and 'ORDERBY' does not.
    if (i > 0 && EsLetraDeNombre(s[i - 1])) return false;
    if (QStringView(s).mid(i, primera.size()).compare(primera, Qt::CaseInsensitive) != 0) return false;
    qsizetype fin = i + primera.size();
    if (!segunda.isEmpty()) {
        const qsizetype blancos = fin;
        while (fin < s.size() && s[fin].isSpace()) ++fin;
        if (fin == blancos || QStringView(s).mid(fin, segunda.size()).compare(segunda, Qt::CaseInsensitive) != 0)
            return false;
        fin += segunda.size();
    }
    return fin >= s.size() || !EsLetraDeNombre(s[fin]);
}

ClausulasSuperiores BuscaClausulas(const QString& s)
{
    ClausulasSuperiores c;
    int nivel = 0;
    // Literals, bracketed or quoted names and comments are skipped whole, and parentheses track
    // depth, so only depth 0 is searched. Only the first top-level WHERE is recorded, and nothing
    // is recorded after the first GROUP BY, ORDER BY or HAVING.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        const QChar siguiente = i + 1 < s.size() ? s[i + 1] : QChar();
        if (ch == u'\'' || ch == u'"' || ch == u'[') {
            const QChar cierre = ch == u'[' ? QChar(u']') : ch;
            // A doubled closing character stands for itself inside the literal or name.
            for (++i; i < s.size(); ++i) {
                if (s[i] != cierre) continue;
                // A doubled closer such as the quotes in 'it''s' keeps the scan inside the
                // literal.
                if (i + 1 < s.size() && s[i + 1] == cierre) {
                    ++i;
                    continue;
                }
                break;
            }
        } else if (ch == u'-' && siguiente == u'-') {
            while (i < s.size() && s[i] != u'\n') ++i;
        } else if (ch == u'/' && siguiente == u'*') {
            const qsizetype fin = s.indexOf(QStringLiteral("*/"), i + 2);
            i = fin < 0 ? s.size() : fin + 1;
        } else if (ch == u'(') {
            ++nivel;
        } else if (ch == u')') {
            // An unmatched ')' does not drive the depth below zero.
            if (nivel > 0) --nivel;
        } else if (nivel == 0 && c.cola < 0) {
            if (c.where < 0 && PalabraEn(s, i, QLatin1StringView("WHERE")))
                c.where = i;
            else if (PalabraEn(s, i, QLatin1StringView("GROUP"), QLatin1StringView("BY")) ||
                     PalabraEn(s, i, QLatin1StringView("ORDER"), QLatin1StringView("BY")) ||
                     PalabraEn(s, i, QLatin1StringView("HAVING")))
                c.cola = i;
        }
    }
    return c;
}

SentenciaArmada RutaSentencia(const PedidoConsulta& pedido, const QString& where)
{
    const zz::Utilidades util;
    SentenciaArmada r{pedido.sql, pedido.CampoBusqueda, where, false};
    if (Contiene(r.Sentencia, QStringLiteral("V_MA_ARTICULOS")))
        r.Sentencia =
            util.ReemplazaPalabra(r.Sentencia, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
    if (where.trimmed().isEmpty()) return r;
    // The returned Where gains a leading WHERE when the caller's text has none.
    if (!Contiene(where, QStringLiteral("WHERE"))) r.Where = QStringLiteral(" WHERE ") + where;
    // The condition goes into the statement's own top level, never into a sub-select or a literal:
    // before its ORDER BY, GROUP BY or HAVING, and next to a WHERE it already has, whose condition is
    // put in parentheses so that an OR in it cannot take the caller's filter apart (appended at the end
    // the condition would break the statement).
    QString condicion = where.trimmed();
    // A leading 'WHERE ' from the caller is dropped so the keyword is not written twice.
    if (condicion.startsWith(QStringLiteral("WHERE "), Qt::CaseInsensitive)) condicion = condicion.mid(6).trimmed();
    const ClausulasSuperiores c = BuscaClausulas(r.Sentencia);
    const QString cabeza = c.cola < 0 ? r.Sentencia : r.Sentencia.left(c.cola);
    const QString resto = c.cola < 0 ? QString() : r.Sentencia.mid(c.cola);
    if (c.where < 0) {
        r.Sentencia = cabeza + QStringLiteral(" WHERE ") + condicion + QLatin1Char(' ') + resto;
    } else {
        // For example, "SELECT a FROM t WHERE x=1 OR y=2 ORDER BY a" with the filter ' (z=3) '
        // becomes "SELECT a FROM t WHERE (x=1 OR y=2) AND (z=3) ORDER BY a".
        const QString propia = cabeza.mid(c.where + 5).trimmed();
        r.Sentencia = cabeza.left(c.where) + QStringLiteral("WHERE (") + propia + QStringLiteral(") AND ") + condicion +
                      QLatin1Char(' ') + resto;
    }
    return r;
}

}  // namespace

long TopConsultas(const QString& valorTopConsArt)
{
    const rt::Variant valor(valorTopConsArt.trimmed());
    // For example, '250' gives 250, while '', 'abc' and '0' give 1000.
    if (valorTopConsArt.trimmed().isEmpty() || !valor.isNumeric()) return 1000;
    const long n = static_cast<long>(valor.toLong());
    return n == 0 ? 1000 : n;
}

SentenciaArmada ArmaSentenciaConsulta(const PedidoConsulta& pedido, const Mascaras& mascaras,
                                      const ColumnasDeTabla& columnas)
{
    QString where = pedido.Where;
    // A filter of at least two non-blank characters is wrapped unless its first, untrimmed
    // character is '('. For example, 'a=1 or b=2' becomes ' (a=1 or b=2) '.
    if (where.trimmed().size() > 1 && !where.startsWith(QLatin1Char('(')))
        where = QStringLiteral(" (") + where + QStringLiteral(") ");

    // The route depends only on whether 'SELECT' appears anywhere in sql, in any letter case.
    if (!Contiene(pedido.sql, QStringLiteral("SELECT")))
        return pedido.gUsarMascarasConsultas ? RutaMascara(pedido, where, mascaras, columnas)
                                             : RutaTablaColumnas(pedido, where, columnas);
    return RutaSentencia(pedido, where);
}

}  // namespace lookup
