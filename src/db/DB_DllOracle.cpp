// The Oracle form of the statements: a fixed sequence of text substitutions over the SQL Server
// dialect the program writes, and the script runner that cuts a SQL Server script into single
// statements and maps its transaction statements onto the connection's own calls.
#include "DB_Dll.h"

#include "TextoSQL.h"

#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "platform/VbText.h"

#include <QLatin1StringView>
#include <array>
#include <initializer_list>
#include <utility>

namespace db {

using detalle::TextoSQL;

namespace {

// Every search and replacement in this file ignores case.
constexpr auto kSinCaso = Qt::CaseInsensitive;

// Names and keywords are replaced outside quoted values only: a value is data and stays as written.
void reemplazaFueraDeLiterales(QString& texto, std::initializer_list<std::pair<const char*, const char*>> cambios)
{
    // The pairs are applied in order, so a later pair sees the result of the earlier ones. The
    // rewritten text then replaces the input.
    TextoSQL partes(texto);
    for (const auto& [buscado, nuevo] : cambios)
        partes.reemplaza(QString::fromLatin1(buscado), QString::fromLatin1(nuevo));
    texto = partes.texto();
}

// For each position, whether it lies inside a quoted value (quotes included).
std::vector<bool> dentroDeLiterales(const QString& texto)
{
    // Example: in x='a''b' each quote toggles abierto and is marked inside. The doubled quote
    // closes and reopens the value, so the whole 'a''b' is marked.
    std::vector<bool> dentro(static_cast<std::size_t>(texto.size()), false);
    bool abierto = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == u'\'') {
            dentro[static_cast<std::size_t>(i)] = true;
            abierto = !abierto;  // a doubled quote closes and opens again: still inside
            continue;
        }
        dentro[static_cast<std::size_t>(i)] = abierto;
    }
    return dentro;
}

bool contiene(const QString& texto, QLatin1StringView buscado) { return texto.contains(buscado, kSinCaso); }

void reemplazaTodo(QString& texto, const QString& buscado, const QString& nuevo)
{
    texto.replace(buscado, nuevo, kSinCaso);
}

[[noreturn]] void argumentoInvalido()
{
    throw rt::RuntimeError(rt::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                           QStringLiteral("ORACLE_Dicc"));
}

// SELECT TOP n ... -> the row limit as a ROWNUM condition, GROUP BY / ORDER BY moved behind it.
void TopARownum(QString& s)
{
    // Example: "SELECT TOP 5 a FROM t ORDER BY a" becomes roughly "SELECT  a FROM t  WHERE ROWNUM
    // <= 5 ORDER BY a". The first "top" marks the split, and the word after it is the row count.
    // The ORDER BY tail is searched only when there is no GROUP BY. A GROUP BY tail runs to the
    // end, so an ORDER BY after it moves along with it.
    if (!contiene(s, QLatin1StringView("top "))) return;
    const qsizetype t = s.indexOf(QLatin1StringView("top"), 0, kSinCaso);
    const QString cabeza = s.left(t);
    const QString resto = s.mid(t + 3).trimmed();
    const qsizetype blanco = resto.indexOf(u' ');
    // Raises InvalidProcedureCall when nothing follows the count, as in a trailing "TOP 5".
    if (blanco <= 0) argumentoInvalido();  // "top " with no row count before a blank
    const QString filas = resto.left(blanco);
    QString cuerpo = resto.mid(blanco + 1);

    QString colaGroupBy;
    QString colaOrderBy;
    if (const qsizetype g = s.indexOf(QLatin1StringView(" GROUP BY "), 0, kSinCaso); g >= 0)
        colaGroupBy = s.mid(g);
    else if (const qsizetype o = s.indexOf(QLatin1StringView("ORDER BY "), 0, kSinCaso); o >= 0)
        colaOrderBy = s.mid(o);
    const QString filtro = (contiene(s, QLatin1StringView(" WHERE ")) ? QStringLiteral(" AND ROWNUM <= ")
                                                                      : QStringLiteral(" WHERE ROWNUM <= ")) +
                           filas;
    const QString cola = (colaGroupBy + colaOrderBy).trimmed();
    if (!cola.isEmpty()) reemplazaTodo(cuerpo, cola, QStringLiteral(" "));
    s = cabeza + u' ' + cuerpo + u' ' + filtro + u' ' + colaGroupBy + u' ' + colaOrderBy;
}

void LenALength(QString& s)
{
    // LEN with up to four blanks before "(" becomes " LENGTH(". A LEN not preceded by a blank
    // stays as written.
    reemplazaFueraDeLiterales(s, {{" LEN(", " LENGTH("},
                                  {" LEN (", " LENGTH("},
                                  {" LEN  (", " LENGTH("},
                                  {" LEN   (", " LENGTH("},
                                  {" LEN    (", " LENGTH("}});
}

// Bracketed names become double-quoted identifiers.
void CorchetesAComillas(QString& s) { reemplazaFueraDeLiterales(s, {{"[", "\""}, {"]", "\""}}); }

// Every quoted value that reads as a date becomes TO_DATE('dd/mm/yyyy','DD/MM/YYYY').
void FechasATo_Date(QString& s)
{
    qsizetype desde = 0;
    for (;;) {
        // Quotes are taken in pairs from desde. A value rt::FechaDeTexto rejects is skipped whole.
        const qsizetype abre = s.indexOf(u'\'', desde);
        if (abre < 0) break;
        const qsizetype cierra = s.indexOf(u'\'', abre + 1);
        if (cierra < 0) break;
        const QString valor = s.mid(abre + 1, cierra - abre - 1);
        const auto fecha = rt::FechaDeTexto(valor);
        if (!fecha) {
            desde = cierra + 1;
            continue;
        }
        const QString citado = s.mid(abre, cierra - abre + 1);
        const QString oracle = QStringLiteral("TO_DATE('") + fecha->date().toString(QStringLiteral("dd/MM/yyyy")) +
                               QStringLiteral("','DD/MM/YYYY')");
        // replace rewrites every identical quoted value in the text, not only this one.
        s.replace(citado, oracle, kSinCaso);
        // The scan resumes after the inserted call, so its own 'dd/MM/yyyy' is not read again.
        desde = abre + oracle.size();
    }
    // A copy already converted by the replace above can be met again further on, and its inner
    // date gets wrapped a second time. This loop collapses
    // TO_DATE(TO_DATE('..','DD/MM/YYYY'),'DD/MM/YYYY') back to one call.
    while (contiene(s, QLatin1StringView("TO_DATE(TO_DATE("))) {
        reemplazaTodo(s, QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("));
        reemplazaTodo(s, QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"));
    }
}

void Conversiones(QString& s)
{
    // CONVERT(NVARCHAR, x, 103) becomes TO_CHAR( x, 103). Estilo103 later replaces that style
    // number, so it must run after this step.
    reemplazaFueraDeLiterales(
        s, {{"Charindex", "InStr"}, {"CONVERT(NVARCHAR,", "TO_CHAR("}, {"CONVERT(INT,", "TO_NUMBER("}});
}

// Oracle keeps an empty text as NULL: "= ''" after the first WHERE becomes IS NULL.
void VaciosANulos(QString& s)
{
    // Only the text from the first "WHERE " on is changed. For example, "WHERE a = ''" becomes
    // "WHERE a  IS NULL ".
    const qsizetype where = s.indexOf(QLatin1StringView("WHERE "), 0, kSinCaso);
    if (where < 0) return;
    QString condicion = s.mid(where);
    reemplazaTodo(condicion, QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
    reemplazaTodo(condicion, QStringLiteral("=''"), QStringLiteral(" IS NULL "));
    s = s.left(where) + condicion;
}

// The "(" of the call whose arguments hold position p; -1 when p stands outside every call.
qsizetype parentesisQueEncierra(const QString& s, qsizetype p)
{
    // The scan walks left, and each ")" cancels one "(". Example: in "TO_CHAR(f(x), 103)",
    // starting at 103, the ")" and "(" of f(x) cancel, and the "(" of TO_CHAR is returned.
    int cerrados = 0;
    for (qsizetype i = p - 1; i >= 0; --i) {
        if (s[i] == u')') {
            ++cerrados;
        } else if (s[i] == u'(') {
            if (cerrados == 0) return i;
            --cerrados;
        }
    }
    return -1;
}

// Style 103 as an argument of a conversion that became TO_CHAR( is the day/month/year format.
void Estilo103(QString& s)
{
    const QString formato = QStringLiteral("'DD/MM/YYYY'");
    for (qsizetype p = s.indexOf(QLatin1StringView("103")); p >= 0; p = s.indexOf(QLatin1StringView("103"), p + 3)) {
        const qsizetype parentesis = parentesisQueEncierra(s, p);
        // The check for parentesis >= 7 lets the eight characters ending at "(" be compared with
        // "TO_CHAR(". Only such a 103 becomes 'DD/MM/YYYY'.
        if (parentesis >= 7 && s.mid(parentesis - 7, 8).compare(QLatin1StringView("TO_CHAR("), kSinCaso) == 0)
            s.replace(p, 3, formato);
    }
}

void Funciones(QString& s) { reemplazaFueraDeLiterales(s, {{"SUBSTRING(", "SUBSTR("}, {"ISNULL(", "NVL("}}); }

}  // namespace

QString DB_Dll::ORACLE_Dicc(const QString& v) const
{
    // Without ORACLE in the connection string the statement is returned unchanged.
    if (!contiene(gConnString, QLatin1StringView("ORACLE"))) return v;
    // A single word is translated only from LEN to LENGTH.
    if (util_.CuentaPalabras(v) <= 1) return v.toUpper() == u"LEN" ? QStringLiteral("LENGTH") : v;
    QString s = v;
    // The order matters. Brackets become quotes before the date scan, and Estilo103 needs the
    // TO_CHAR( produced by Conversiones.
    TopARownum(s);
    LenALength(s);
    CorchetesAComillas(s);
    FechasATo_Date(s);
    Conversiones(s);
    VaciosANulos(s);
    Estilo103(s);
    Funciones(s);
    return s;
}

QString DB_Dll::FiltraSentenciaOracle(QString& v)
{
    // An emptied statement tells EjecutaScriptOracle to skip it.
    if (contiene(v, QLatin1StringView("SET NOCOUNT")) || contiene(v, QLatin1StringView("IF NOT EXIST"))) v.clear();
    return v;
}

std::vector<QString> DB_Dll::CortaGuionOracle(QString& script)
{
    {
        // The longer forms are replaced first, because "BEGIN TRANS" is a prefix of "BEGIN
        // TRANSACTION". Done the other way round, the text would end as "SET TRANSACTIONACTION".
        // The GO separators and every "\r" become blanks.
        TextoSQL partes(script);
        const auto reemplaza = [&](const QString& buscado, const QString& nuevo) { partes.reemplaza(buscado, nuevo); };
        const QString blanco = QStringLiteral(" ");
        reemplaza(QStringLiteral("SET NOCOUNT ON"), QString());
        reemplaza(QStringLiteral("SET NOCOUNT OFF"), QString());
        reemplaza(QStringLiteral(" GO "), blanco);
        reemplaza(QStringLiteral("\r\nGO "), blanco);
        reemplaza(QStringLiteral("\r\nGO "), blanco);
        reemplaza(QStringLiteral("\r\nGO\r\n"), blanco);
        reemplaza(QStringLiteral("\r"), blanco);
        reemplaza(QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
        reemplaza(QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
        reemplaza(QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
        reemplaza(QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
        reemplaza(QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
        reemplaza(QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));
        script = partes.texto();
    }

    // Each statement piece starts at one of these twelve keywords.
    static const std::array<QLatin1StringView, 12> claves = {
        QLatin1StringView("INSERT "),         QLatin1StringView("DELETE "),  QLatin1StringView("UPDATE "),
        QLatin1StringView("CREATE "),         QLatin1StringView("DROP "),    QLatin1StringView("ALTER "),
        QLatin1StringView("SET TRANSACTION"), QLatin1StringView("COMMIT"),   QLatin1StringView("ROLLBACK"),
        QLatin1StringView("IF NOT EXIST"),    QLatin1StringView("IF EXIST"), QLatin1StringView("GRANT ")};
    // A keyword inside a quoted value is data: cutting there would run part of a value as a statement.
    const std::vector<bool> literal = dentroDeLiterales(script);
    // Returns the earliest position at or after desde of any keyword outside a quoted value, or -1
    // when there is none. literal indexes the rewritten script, which stays unchanged from here
    // on.
    const auto siguienteClave = [&](qsizetype desde) {
        qsizetype menor = -1;
        for (const QLatin1StringView clave : claves) {
            qsizetype p = script.indexOf(clave, desde, kSinCaso);
            while (p >= 0 && literal[static_cast<std::size_t>(p)]) p = script.indexOf(clave, p + 1, kSinCaso);
            if (p >= 0 && (menor < 0 || p < menor)) menor = p;
        }
        return menor;
    };

    std::vector<QString> sentencias;
    qsizetype inicio = siguienteClave(0);
    // With no keyword the list is empty and the script keeps its rewritten text. Text before the
    // first keyword is dropped.
    if (inicio < 0) return sentencias;
    while (inicio >= 0) {
        // The search starts one character on, so the current keyword is not found again. Example:
        // "INSERT INTO t VALUES (1) COMMIT" gives "INSERT INTO t VALUES (1)" and "COMMIT".
        const qsizetype fin = siguienteClave(inicio + 1);
        sentencias.push_back(script.mid(inicio, fin < 0 ? -1 : fin - inicio).trimmed());
        inicio = fin;
    }
    // Once the script is split, the caller's text is cleared.
    script.clear();
    return sentencias;
}

void DB_Dll::EjecutaScriptOracle(QString& script, long& filas)
{
    for (const QString& sentencia : CortaGuionOracle(script)) {
        // Only a piece that is exactly one of these words maps to the connection's transaction
        // calls. Every other piece is translated, filtered and run.
        if (sentencia.compare(QLatin1StringView("SET TRANSACTION"), kSinCaso) == 0) {
            gCnn.BeginTrans();
        } else if (sentencia.compare(QLatin1StringView("COMMIT"), kSinCaso) == 0) {
            gCnn.CommitTrans();
        } else if (sentencia.compare(QLatin1StringView("ROLLBACK"), kSinCaso) == 0) {
            gCnn.RollbackTrans();
        } else {
            QString oracle = ORACLE_Dicc(sentencia);
            if (FiltraSentenciaOracle(oracle).isEmpty()) continue;
            long afectadas = 0;
            EjecutaEnConexion(oracle, afectadas);
            // Only positive counts are added to filas.
            if (afectadas > 0) filas += afectadas;
        }
    }
    // A lone error with this number is cleared from the connection. Any other set of errors is
    // left for the caller.
    if (gCnn.Errors().Count() == 1 && gCnn.Errors().Item(0).Number == 265929) gCnn.Errors().Clear();
}

}  // namespace db
