/*
 * Builds SQL text for a paged grid. It splits "expr as alias" pairs out of a select list and
 * writes discovery, count and page statements for three dialects. It rebuilds ORDER BY clauses and
 * search conditions, and converts between the select list and the stored choice string. Every
 * function is a pure text transform with no shared state beyond static patterns. The rt helpers
 * use 1-based positions with 0 meaning not found, and kTexto makes comparisons ignore letter case.
 */
#include "SentenciasGrilla.h"

#include "db/DB_Dll.h"
#include "platform/Variant.h"
#include "platform/VbText.h"

#include <QRegularExpression>
#include <algorithm>

namespace grid::sentencias {

namespace {
constexpr int kTexto = 1;  // text comparison: letter case ignored

// Text that already holds a "[" is returned as is. Otherwise it is trimmed and wrapped, so " Total
// " becomes "[Total]".
QString EntreCorchetes(const QString& s) { return s.contains(u'[') ? s : u'[' + rt::Trim(s) + u']'; }

QString Numero(qint64 n) { return QString::number(n); }

// The parts of `texto` between the commas that stand outside brackets, parentheses and quotes.
QStringList PartesPorComa(const QString& texto)
{
    // "[a,b], f(x,y), 'c,d'" gives "[a,b]", " f(x,y)" and " 'c,d'". Parts keep their blanks, and
    // empty text gives one empty part.
    QStringList partes;
    QString actual;
    int parentesis = 0;
    QChar cierre;  // the character that ends the bracketed name or quoted text we are in
    for (const QChar c : texto) {
        // Inside a bracketed name or a quote, every character up to the closing one is copied, so
        // commas and parentheses there are not counted.
        if (!cierre.isNull()) {
            if (c == cierre) cierre = QChar();
        } else if (c == u'[') {
            cierre = u']';
        } else if (c == u'\'' || c == u'"') {
            cierre = c;
        } else if (c == u'(') {
            ++parentesis;
        } else if (c == u')' && parentesis > 0) {
            --parentesis;
        } else if (c == u',' && parentesis == 0) {
            partes << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    partes << actual;
    return partes;
}

// The text with the blanks outside brackets removed.
QString SinBlancosFuera(const QString& texto)
{
    // "CONVERT (NVARCHAR, [Fecha Alta], 103) AS [Fecha Alta]" becomes "CONVERT(NVARCHAR,[Fecha
    // Alta],103)AS[Fecha Alta]". That is the form the stored-date pattern expects.
    QString salida;
    bool dentro = false;
    for (const QChar c : texto) {
        if (c == u'[') dentro = true;
        if (c == u']') dentro = false;
        if (dentro || !c.isSpace()) salida += c;
    }
    return salida;
}

bool MismoNombre(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A name as written in a stored item: "[N]" or "N", blanks around it allowed.
QString NombreDeItem(const QString& item)
{
    // Only one outer pair of brackets is removed. Text without both brackets is returned trimmed.
    const QString t = item.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']')) return t.mid(1, t.size() - 2);
    return t;
}
}  // namespace

Equivalencias DesarmaCampos(const QString& sql)
{
    // The list starts with one empty pair. Each alias found fills the last pair and appends a new
    // empty one, so the result always ends with an empty pair.
    Equivalencias eq(1);
    QString s = sql;
    const QString as = QStringLiteral(" as ");
    // For "SELECT a.Nombre as Cliente, Total FROM T": the alias is cut at the comma to give
    // "Cliente". The expression is the word after the last blank before " as ", giving "a.Nombre".
    // The pair becomes {"[a.Nombre]", "[Cliente]"}.
    for (long p = rt::InStr(s, as, kTexto); p > 0; p = rt::InStr(s, as, kTexto)) {
        // Alias: the bracketed name, or the word up to a comma or blank.
        const QString t = rt::Trim(rt::Mid(s, p + 4));
        QString aliasCrudo;
        if (t.startsWith(u'[')) {
            const long cierre = rt::InStr(t, QStringLiteral("]"));
            // A bracketed alias is cut just after its "]", so it keeps its brackets.
            aliasCrudo = cierre > 0 ? rt::Left(t, cierre) : t;
        } else {
            const long coma = rt::InStr(t, QStringLiteral(","));
            const long blanco = rt::InStr(t, QStringLiteral(" "));
            // Whichever of comma or blank comes first ends an unbracketed alias.
            if (coma > 0 && (blanco == 0 || coma < blanco))
                aliasCrudo = rt::Left(t, coma - 1);
            else
                aliasCrudo = blanco > 0 ? rt::Left(t, blanco - 1) : t;
        }
        // Expression: only the last token before " as ".
        const QString u = rt::Trim(rt::Left(s, p - 1));
        QString exprCruda;
        // A bracketed expression is taken from its last "[", so "t.[Total]" yields "[Total]".
        if (u.endsWith(u']')) {
            exprCruda = rt::Mid(u, rt::InStrRev(u, QStringLiteral("[")));
        } else {
            const long coma = rt::InStrRev(u, QStringLiteral(","));
            const long blanco = rt::InStrRev(u, QStringLiteral(" "));
            exprCruda = rt::Mid(u, (coma > blanco ? coma : blanco) + 1);
        }
        QString alias = aliasCrudo;
        alias.remove(u',');
        QString expr = exprCruda;
        // Commas and parentheses are deleted from the expression, not just trimmed from its ends.
        expr.remove(u',').remove(u'(').remove(u')');
        eq.back() = {EntreCorchetes(expr), EntreCorchetes(alias)};
        eq.emplace_back();

        // The pair's text is cut out so the next search finds the next " as ".
        const QString sinPar = rt::Replace(s, exprCruda + as + aliasCrudo, QStringLiteral(" "), kTexto);
        // A pass that removes nothing would find the same " as " again: step past it.
        s = sinPar == s ? rt::Mid(s, p + 4) : sinPar;
    }
    return eq;
}

// With Equivalencia true an expression is looked up and its alias returned; with false, the
// reverse. Matching is exact apart from letter case, and an unmatched name comes back unchanged.
QString EquiCampo(const Equivalencias& eq, const QString& Campo, bool Equivalencia)
{
    for (const EquivalenciaCampo& par : eq) {
        const QString& busca = Equivalencia ? par.Expresion : par.Alias;
        if (rt::StrComp(busca, Campo, kTexto) == 0) return Equivalencia ? par.Alias : par.Expresion;
    }
    return Campo;
}

QString ArmarCampos(const Equivalencias& eq, QString lista)
{
    // ", " separators become "|" with one more at the end, so the loop ends once the last item is
    // consumed.
    QString t = rt::Replace(lista, QStringLiteral(", "), QStringLiteral("|")) + u'|';
    while (!rt::Trim(t).isEmpty()) {
        const long barra = rt::InStr(t, QStringLiteral("|"));
        const QString c = rt::Left(t, barra - 1);
        const QString e = EquiCampo(eq, c, false);
        // Every alias that maps to a different expression is rewritten in place. With the pair
        // above, "[Cliente], [Total]" becomes "[a.Nombre] as [Cliente], [Total]".
        if (rt::StrComp(e, c, kTexto) != 0) lista = rt::Replace(lista, c, e + QStringLiteral(" as ") + c, kTexto);
        t = rt::Mid(t, barra + 1);
    }
    return lista;
}

// "exec " anywhere, in any letter case, marks a procedure call. Discovery, count and page all pass
// such a statement through unchanged.
bool EsProcedimiento(const QString& sql) { return rt::InStr(sql, QStringLiteral("exec "), kTexto) > 0; }

// Drops the ORDER BY tail and adds TOP 1 after SELECT, so only one row is fetched to learn the
// columns.
QString SentenciaDescubrimiento(const QString& sql)
{
    if (EsProcedimiento(sql)) return sql;
    const long orden = rt::InStr(sql, QStringLiteral("Order by"), kTexto);
    const QString base = orden > 0 ? rt::Left(sql, orden - 1) : sql;
    return rt::Replace(base, QStringLiteral("SELECT"), QStringLiteral("SELECT TOP 1"), kTexto);
}

QString ArmarWhere(const QString& sql, const QString& FiltroBusqueda)
{
    // Takes the text from WHERE up to the next "order by", or to the end, and ANDs the search
    // filter on. Without a WHERE, only the filter comes back, preceded by " where ", or "" when
    // there is no filter.
    const long donde = rt::InStr(sql, QStringLiteral("WHERE"), kTexto);
    if (donde == 0) return FiltroBusqueda.isEmpty() ? QString() : QStringLiteral(" where ") + FiltroBusqueda;
    const long orden = rt::InStr(donde, sql, QStringLiteral("order by"), kTexto);
    QString w = orden > 0 ? rt::Mid(sql, donde, orden - donde) : rt::Mid(sql, donde);
    if (!FiltroBusqueda.isEmpty()) w += QStringLiteral(" AND ") + FiltroBusqueda;
    return w;
}

// The first word after the first "FROM ". "SELECT * FROM Ventas v WHERE x" gives "Ventas", and a
// statement without one gives "".
QString TablaDeSentencia(const QString& sql)
{
    const long desde = rt::InStr(sql, QStringLiteral("FROM "), kTexto);
    if (desde == 0) return {};
    const QString resto = rt::Mid(sql, desde + 5);
    const long blanco = rt::InStr(resto, QStringLiteral(" "));
    return rt::Trim(blanco > 0 ? rt::Left(resto, blanco - 1) : resto);
}

QString ArmarPaginacion(const Paginacion& p)
{
    const QString T = TablaDeSentencia(p.sql);
    const QString K = p.PrimaryKey.isEmpty() ? QStringLiteral("ID") : p.PrimaryKey;
    const QString& W = p.CondicionWhere;
    const QString& O = p.OrderBy;
    // n is the number of rows before the page: page 3 with 50 rows per page gives n = 100. Page 1
    // gives 0.
    const qint64 n = p.Pagina * p.PageSize - p.PageSize;

    if (p.dialecto == Dialecto::Nativo) {
        // W already holds the filter; the offset is never negative.
        return QStringLiteral(" FROM (SELECT *  FROM ") + T + u' ' + W + u' ' + O + QStringLiteral(" LIMIT ") +
               Numero(p.PageSize) + QStringLiteral(" OFFSET ") + Numero(std::max<qint64>(n, 0)) +
               QStringLiteral(") AS Paginacion ");
    }

    // F1 repeats the search filter on the outer query unless Find is 1. B is the rest of the
    // WHERE, with the keyword and the filter taken out. F2 ANDs B on as well.
    const QString F1 =
        p.Find != 1 && !p.FiltroBusqueda.isEmpty() ? QStringLiteral(" and ") + p.FiltroBusqueda : QString();
    QString B = rt::Replace(W, QStringLiteral("where "), QString(), kTexto);
    if (!rt::Trim(p.FiltroBusqueda).isEmpty()) {
        B = rt::Replace(B, QStringLiteral(" and ") + p.FiltroBusqueda, QString(), kTexto);
        B = rt::Replace(B, p.FiltroBusqueda, QString(), kTexto);
    }
    const QString F2 = rt::Trim(B).isEmpty() ? QString() : QStringLiteral(" and ") + B;

    // Oracle form: up to PageSize rows whose key is not among the first n rows. J starts that
    // inner condition with WHERE when W is blank, or with AND after it.
    if (p.dialecto == Dialecto::Oracle) {
        const QString J = rt::Trim(W).isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        return QStringLiteral(" FROM (SELECT *  FROM ") + T + QStringLiteral(" WHERE ROWNUM<=") + Numero(p.PageSize) +
               QStringLiteral(" AND ") + K + QStringLiteral(" NOT IN (SELECT ") + K + QStringLiteral(" FROM ") + T +
               u' ' + W + J + QStringLiteral(" ROWNUM<=") + Numero(n) + u' ' + O + QStringLiteral(") ") + F1 + F2 +
               u' ' + O + QStringLiteral(")  Paginacion ");
    }
    // TOP form: take PageSize rows whose key is not among the first n under the same filter and
    // order. On page 1, TOP 0 excludes nothing.
    return QStringLiteral(" FROM (SELECT TOP ") + Numero(p.PageSize) + QStringLiteral(" *  FROM ") + T +
           QStringLiteral(" WHERE ") + K + QStringLiteral(" NOT IN (SELECT TOP ") + Numero(n) + u' ' + K +
           QStringLiteral(" FROM ") + T + u' ' + W + u' ' + O + QStringLiteral(") ") + F1 + F2 + u' ' + O +
           QStringLiteral(") AS Paginacion ");
}

QString SentenciaPagina(const Paginacion& p, const QString& listaSeleccion)
{
    if (EsProcedimiento(p.sql)) return p.sql;
    // CondicionWhere is appended after the paging FROM clause. The order is rewritten to refer to
    // the Paginacion alias.
    return QStringLiteral("SELECT ") + u' ' + listaSeleccion + u' ' + ArmarPaginacion(p) + p.CondicionWhere + u' ' +
           OrdenSobrePaginacion(p.OrderBy);
}

QString OrdenSobrePaginacion(const QString& OrderBy)
{
    const QString t = OrderBy.trimmed();
    static const QRegularExpression inicio(QStringLiteral("^order\\s+by\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = inicio.match(t);
    if (!m.hasMatch()) return OrderBy;
    static const QRegularExpression nombreSimple(QStringLiteral("^(\\[[^\\]]+\\]|[A-Za-z_#@][A-Za-z0-9_#@$]*)$"));
    static const QRegularExpression sentido(QStringLiteral("\\s+(asc|desc)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList items;
    for (const QString& parte : PartesPorComa(t.mid(m.capturedLength()))) {
        QString item = parte.trimmed();
        if (item.isEmpty()) continue;
        QString direccion;
        if (const QRegularExpressionMatch d = sentido.match(item); d.hasMatch()) {
            direccion = u' ' + d.captured(1);
            item = item.left(d.capturedStart()).trimmed();
        }
        if (nombreSimple.match(item).hasMatch()) item = QStringLiteral("Paginacion.") + item;
        items << item + direccion;
    }
    if (items.isEmpty()) return OrderBy;
    return QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", ")) + u' ';
}

QString ArmarOrden(const QString& sql, const QString& OrderByActual, short OrdenSent, short Order, const QString& E)
{
    // OrdenSent 3 keeps the current order. 0 takes the statement's own " Order by" tail, or
    // nothing. 1 sorts ascending, and any other value descending.
    if (OrdenSent == 3) return OrderByActual;
    if (OrdenSent == 0) {
        const long p = rt::InStr(sql, QStringLiteral(" Order by"), kTexto);
        return p > 0 ? rt::Mid(sql, p) : QString();
    }
    const QString D = OrdenSent == 1 ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");
    // If Order is 1 or there is no current order, E becomes the only sort key.
    if (Order == 1 || rt::Trim(OrderByActual).isEmpty()) return QStringLiteral(" Order by ") + E + D;
    // Otherwise E is removed in either direction and appended last. " Order by [A] Asc , [B] Desc
    // " with E "[A]" descending gives " Order by  [B] Desc , [A] Desc ".
    QString o = OrderByActual;
    for (const QString& sentido : {QStringLiteral("Asc"), QStringLiteral("Desc")}) {
        const QStringList quitar = {
            E + u' ' + sentido + QStringLiteral(" ,"), QStringLiteral(", ") + E + u' ' + sentido + u' ',
            QStringLiteral(", ") + E + u' ' + sentido, u' ' + E + u' ' + sentido + u' ', u' ' + E + u' ' + sentido};
        for (const QString& texto : quitar) o = rt::Replace(o, texto, QString(), kTexto);
    }
    // When only "Order by" is left, E follows a blank instead of a comma.
    const QString X =
        rt::StrComp(rt::Trim(o), QStringLiteral("Order by"), kTexto) == 0 ? QStringLiteral(" ") : QStringLiteral(", ");
    return o + X + E + D;
}

QString SentenciaConteo(const QString& sql, const QString& FiltroBusqueda, const QString& listaSeleccion)
{
    if (EsProcedimiento(sql)) return sql;
    const long orden = rt::InStr(sql, QStringLiteral("Order by"), kTexto);
    // The ORDER BY tail is dropped so the statement can sit in a subquery. With a filter and no
    // ORDER BY, the select list is rebuilt from listaSeleccion plus everything from " FROM" on.
    QString base;
    if (FiltroBusqueda.isEmpty()) {
        base = orden > 0 ? rt::Left(sql, orden - 1) : sql;
    } else {
        base = orden > 0 ? rt::Left(sql, orden - 1)
                         : QStringLiteral("SELECT ") + listaSeleccion +
                               rt::Mid(sql, rt::InStr(sql, QStringLiteral(" FROM"), kTexto));
        // The filter joins with " and " if "Where" appears anywhere in the statement, or with "
        // where " otherwise.
        base += (rt::InStr(sql, QStringLiteral("Where"), kTexto) > 0 ? QStringLiteral(" and ")
                                                                     : QStringLiteral(" where ")) +
                FiltroBusqueda;
    }
    return QStringLiteral("SELECT COUNT(*) AS TOTAL FROM (") + base + QStringLiteral(") AS Conteo");
}

qint64 CantidadPaginas(qint64 total, qint64 pageSize)
{
    // Pages round up: 101 rows at 50 per page gives 3. No rows gives 0, and a page size of 0 or
    // less puts everything on one page.
    if (total <= 0) return 0;
    if (pageSize <= 0) return 1;
    return (total + pageSize - 1) / pageSize;
}

QString CondicionTexto(const db::DB_Dll& base, const QString& E, const QString& X)
{
    // %, _, [ and backslash are each preceded by a backslash, so "50%" is searched as "%50\%%".
    // The ESCAPE clause is added only when something was escaped.
    QString patron;
    bool escapado = false;
    for (const QChar c : X) {
        if (c == u'%' || c == u'_' || c == u'[' || c == u'\\') {
            patron += u'\\';
            escapado = true;
        }
        patron += c;
    }
    // E is converted to NVARCHAR, so numbers and dates are searched by their text.
    return QStringLiteral(" CONVERT(NVARCHAR,") + E + QStringLiteral(") LIKE ") +
           base.SQLValue(rt::Variant(u'%' + patron + u'%'), QStringLiteral("'")) +
           (escapado ? QStringLiteral(" ESCAPE '\\'") : QString());
}

bool EsFechaValida(const QString& X)
{
    if (rt::Trim(X).isEmpty()) return false;
    // A date is valid when the Variant conversion does not throw. Blank text is refused before
    // trying.
    try {
        (void)rt::Variant(X).toDate();
        return true;
    } catch (const rt::RuntimeError&) {
        return false;
    }
}

QString CondicionFecha(const db::DB_Dll& base, const QString& E, const QString& X)
{
    // Converts X without checking it, so callers test it with EsFechaValida first, as
    // CondicionBusqueda does.
    return u' ' + E + QStringLiteral(" = ") + base.SQLValue(rt::Variant(rt::Variant(X).toDate()), QStringLiteral("'"));
}

QString ClaveFormulario(const QString& programa, const QString& lineaComandos)
{
    // Only the pairs that hold no secret: a password must never reach the settings table.
    QStringList conservados;
    // Pairs are split at ";". A key containing "password", "clave" or "pwd", in any letter case,
    // is dropped. "Server=S;Password=x;User=u" keeps "Server=S;User=u", and a pair without "=" is
    // kept.
    for (const QString& par : lineaComandos.split(u';')) {
        const qsizetype igual = par.indexOf(u'=');
        const QString clave = (igual < 0 ? QString() : par.left(igual)).trimmed().toLower();
        const bool secreto = clave.contains(QStringLiteral("password")) || clave.contains(QStringLiteral("clave")) ||
                             clave.contains(QStringLiteral("pwd"));
        if (!secreto) conservados << par;
    }
    // The key is cut to 100 characters.
    return (programa + conservados.join(u';')).left(100);
}

QString ValorGuardado(const QString& CamposSel)
{
    QString valor;
    int corchetes = 0;
    // Every comma becomes "|", and blanks are dropped outside brackets. "[Fecha Alta], [Total]" is
    // stored as "[Fecha Alta]|[Total]".
    for (const QChar c : CamposSel) {
        if (c == u'[') ++corchetes;
        if (c == u']' && corchetes > 0) --corchetes;
        if (c == u',')
            valor += u'|';
        else if (c != u' ' || corchetes > 0)
            valor += c;
    }
    return valor;
}

// Only the separators come back, so "[Fecha Alta]|[Total]" reads "[Fecha Alta],[Total]" and
// dropped blanks stay dropped.
QString CamposDeValor(const QString& valor) { return QString(valor).replace(u'|', u','); }

Eleccion ArmaEleccion(const std::vector<ColumnaDescubierta>& elegidas, short FormatDate, const QString& K)
{
    Eleccion e;
    for (const ColumnaDescubierta& c : elegidas) {
        const QString& N = c.Nombre;
        // A date column is selected as CONVERT(NVARCHAR,[N],FormatDate) AS [N]. For Fecha (a
        // date), Total, FormatDate 103 and K "[ID]", CamposSel is " CONVERT(NVARCHAR,[Fecha],103)
        // AS [Fecha], [Total], [ID]".
        if (c.Fecha) {
            e.CamposElegidos += (e.CamposElegidos.isEmpty() ? QStringLiteral("[") : QStringLiteral(",[")) + N + u']';
            e.CamposSel += (e.CamposSel.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,[")
                                                  : QStringLiteral(", CONVERT(NVARCHAR,[")) +
                           N + QStringLiteral("],") + QString::number(FormatDate) + QStringLiteral(") AS [") + N + u']';
        } else {
            e.CamposElegidos += (e.CamposElegidos.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + N + u']';
            e.CamposSel += (e.CamposSel.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + N + u']';
        }
    }
    // K is appended to both lists as given, without adding brackets.
    e.CamposElegidos += (e.CamposElegidos.isEmpty() ? QString() : QStringLiteral(", ")) + K;
    e.CamposSel += (e.CamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + K;
    return e;
}

// Any item that names no current column, a date form that does not fit, or a key that is not last
// rejects the whole stored choice with nullopt. A list without the key is accepted.
std::optional<std::vector<ColumnaDescubierta>>
ColumnasDeEleccionGuardada(const QString& valor, const std::vector<ColumnaDescubierta>& descubiertas, const QString& K)
{
    // The column a name stands for: the same name in any letter case, or, for a choice stored while
    // blanks were dropped, the one column whose name without blanks is the same.
    const auto columnaDe = [&](const QString& nombre) -> const ColumnaDescubierta* {
        for (const ColumnaDescubierta& c : descubiertas)
            if (MismoNombre(c.Nombre, nombre)) return &c;
        const ColumnaDescubierta* unica = nullptr;
        const QString compacto = QString(nombre).remove(u' ');
        for (const ColumnaDescubierta& c : descubiertas) {
            if (!MismoNombre(QString(c.Nombre).remove(u' '), compacto)) continue;
            // Two columns that match once blanks are removed leave the name ambiguous, so none is
            // chosen.
            if (unica) return nullptr;
            unica = &c;
        }
        return unica;
    };
    // The item is matched after blanks outside brackets are removed. It takes a format number of
    // one to three digits, and the alias must equal the column name.
    static const QRegularExpression formaFecha(
        QStringLiteral("^CONVERT\\(NVARCHAR,\\[([^\\]]*)\\],\\d{1,3}\\)AS\\[([^\\]]*)\\]$"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<ColumnaDescubierta> elegidas;
    const QStringList items = PartesPorComa(valor);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        if (MismoNombre(NombreDeItem(item), K)) {
            if (i + 1 != items.size()) return std::nullopt;  // the key only closes the list
            continue;
        }
        if (const QRegularExpressionMatch f = formaFecha.match(SinBlancosFuera(item.trimmed())); f.hasMatch()) {
            const ColumnaDescubierta* c = columnaDe(f.captured(1));
            if (!c || !c->Fecha || !MismoNombre(f.captured(1), f.captured(2))) return std::nullopt;
            elegidas.push_back(*c);
            continue;
        }
        const QString nombre = NombreDeItem(item);
        // An item with an empty name, such as "[]" or the text between two adjacent commas,
        // rejects the choice.
        const ColumnaDescubierta* c = nombre.isEmpty() ? nullptr : columnaDe(nombre);
        if (!c) return std::nullopt;
        elegidas.push_back(*c);
    }
    return elegidas;
}

QStringList ItemsBarra(const QString& lista)
{
    // One trailing empty item is dropped: "a|b|" gives a and b, and "" gives no items.
    QStringList items = lista.split(u'|');
    if (!items.isEmpty() && items.back().isEmpty()) items.removeLast();
    return items;
}

namespace {
constexpr long kTipoFecha = 135;                                           // date-time
bool SeListaComoColumna(long tipo) { return tipo != 203 && tipo != 205; }  // not binary, not long text

QString SinCorchetes(QString nombre) { return nombre.remove(u'[').remove(u']'); }

void AgregaColumnaFecha(ListaDeCampos& l, const QString& N, const QString& F, std::size_t posicion, bool sinEleccion)
{
    // The position is the index in the full field list, skipped fields included, and is stored as
    // "|3|" for EsColumnaFecha.
    if (sinEleccion) l.ColumnasFecha += u'|' + QString::number(posicion) + u'|';
    l.CamposLista += (l.CamposLista.isEmpty() ? QString() : QStringLiteral(",")) + u'[' + N + u']';
    // Without a choice, the date column is selected in the same CONVERT form ArmaEleccion writes.
    if (sinEleccion)
        l.Campos += (l.Campos.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) +
                    QStringLiteral("CONVERT(NVARCHAR,[") + N + QStringLiteral("],") + F + QStringLiteral(") AS [") + N +
                    u']';
    else
        l.Campos += (l.Campos.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("convert(nvarchar,[") + N +
                    QStringLiteral("],") + F + QStringLiteral(") as [") + N + u']';
}

void AgregaColumnaSimple(ListaDeCampos& l, const QString& N)
{
    const QString item = u'[' + N + u']';
    l.CamposLista += (l.CamposLista.isEmpty() ? QString() : QStringLiteral(", ")) + item;
    l.Campos += (l.Campos.isEmpty() ? QString() : QStringLiteral(", ")) + item;
}
}  // namespace

ListaDeCampos ArmaListaDeCampos(const std::vector<CampoLeido>& campos, const QString& K, bool sinEleccion,
                                short FormatDate)
{
    ListaDeCampos l;
    const QString F = QString::number(FormatDate);
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const CampoLeido& campo = campos[i];
        // Binary and long-text fields and the key, in any letter case, are left out of every list.
        if (!SeListaComoColumna(campo.Tipo) || rt::StrComp(campo.Nombre, K, kTexto) == 0) continue;
        const bool fecha = campo.Tipo == kTipoFecha;
        l.Descubiertas.push_back({campo.Nombre, fecha});
        // Search names are collected only when no choice exists.
        if (sinEleccion) l.NombresFiltro << campo.Nombre;
        if (fecha)
            AgregaColumnaFecha(l, campo.Nombre, F, i, sinEleccion);
        else
            AgregaColumnaSimple(l, campo.Nombre);
    }
    return l;
}

// ", " is added only between a non-empty list and K.
QString ConClave(const QString& lista, const QString& K)
{
    return lista + (lista.isEmpty() ? QString() : QStringLiteral(", ")) + K;
}

QStringList NombresDeEleccion(const QString& CamposElegidos)
{
    // ", " separators are split and brackets removed. The last name, which is the key ArmaEleccion
    // appended, is then dropped: "[A], [B], [ID]" gives A and B.
    QStringList nombres;
    for (const QString& item :
         ItemsBarra(rt::Replace(CamposElegidos, QStringLiteral(", "), QStringLiteral("|")) + u'|'))
        nombres << SinCorchetes(item);
    if (!nombres.isEmpty()) nombres.removeLast();
    return nombres;
}

QStringList NombresSinClave(const QString& CamposLista)
{
    // The same as NombresDeEleccion for a comma list: the last name, the key, is dropped.
    QStringList nombres;
    for (const QString& item : rt::Replace(CamposLista, QStringLiteral(", "), QStringLiteral(",")).split(u','))
        nombres << SinCorchetes(item);
    if (!nombres.isEmpty()) nombres.removeLast();
    return nombres;
}

PlanPaginas PlanDePaginas(qint64 total, qint64 pageSize, qint64 paginaActual)
{
    const qint64 paginas = CantidadPaginas(total, pageSize);
    // The current page is capped at the page count, so with no rows it becomes 0.
    return {paginas, std::min(paginaActual, paginas)};
}

bool CoincideBusqueda(const QString& celda, const QString& X)
{
    // An empty search text matches every non-empty cell and never an empty one.
    return rt::InStr(celda, X, kTexto) > 0 || (X.isEmpty() && !celda.isEmpty());
}

bool EsColumnaFecha(const QString& ColumnasFecha, qint64 posicion)
{
    // The bars around the number keep position 1 from matching "|11|".
    return ColumnasFecha.contains(u'|' + QString::number(posicion) + u'|');
}

std::optional<QString> CondicionBusqueda(const db::DB_Dll& base, const ColumnaBusqueda& columna, const QString& X)
{
    if (!columna.Fecha) return CondicionTexto(base, columna.Expresion, X);
    // Unreadable date text yields no condition, so that column is left out of the search.
    if (!EsFechaValida(X)) return std::nullopt;
    return CondicionFecha(base, columna.Expresion, X);
}

QString CondicionTodas(const db::DB_Dll& base, const std::vector<ColumnaBusqueda>& columnas, const QString& X)
{
    QStringList partes;
    for (const ColumnaBusqueda& columna : columnas)
        if (const auto c = CondicionBusqueda(base, columna, X)) partes << *c;
    // Conditions are ORed inside parentheses. When none apply, the result is "".
    if (partes.isEmpty()) return {};
    return QStringLiteral(" (") + partes.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

QString AgregaFiltro(const QString& filtro, const QString& nueva)
{
    // Conditions are ANDed, and an empty new condition leaves the filter unchanged.
    if (nueva.isEmpty()) return filtro;
    return filtro + (filtro.isEmpty() ? QString() : QStringLiteral(" and ")) + nueva;
}

}  // namespace grid::sentencias
