// One-call lookups: whether a row exists, one field of the first matching row, and the largest or
// smallest value of a column.
#include "DB_Dll.h"

#include <QRegularExpression>

#include "platform/Pasos.h"

#include "platform/Dialogs.h"
#include "platform/VbText.h"

namespace db {

using rt::pasos::ejecuta;
using rt::pasos::Paso;
using rt::pasos::Seguir;

namespace {

// The four kinds a type code is sorted into. Only Texto is quoted as given; the others go through
// literalNoTexto.
enum class Clase { Texto, Fecha, Numero, Otra };

// Empty or Null gives Otra. A text code counts only when it is numeric, and is then read as its
// number, so "7" acts as 7 (Fecha) while "'" falls to Otra. The numbers 8, 7 and 3, 4 or 5 name
// the kinds; anything else is Otra.
Clase claseDe(const rt::Variant& tipo)
{
    if (tipo.isNull() || tipo.isEmpty()) return Clase::Otra;
    if (const QString* texto = tipo.stringIf()) {
        if (!tipo.isNumeric()) return Clase::Otra;
        return claseDe(rt::Variant(rt::Val(*texto)));
    }
    if (tipo == rt::Variant(8)) return Clase::Texto;
    if (tipo == rt::Variant(7)) return Clase::Fecha;
    if (tipo == rt::Variant(3) || tipo == rt::Variant(5) || tipo == rt::Variant(4)) return Clase::Numero;
    return Clase::Otra;
}

// The searched value of a date or of an unnamed kind, as a literal: the value is typed outside the
// statement, so it never stands in it bare. A date is written in the ISO form (a text that is not a
// date raises type mismatch, reported like any failing step); a plain number stays a number and
// anything else becomes a quoted text.
QString literalFecha(const DB_Dll& base, const QString& valor)
{
    // The value is trimmed before it is turned into a date, so spaces around a typed date do not
    // make the conversion fail.
    return base.SQLValue(rt::Variant(rt::Trim(valor)).toDate(), QString());
}

QString literalOtro(const DB_Dll& base, const QString& valor)
{
    // Only an optional minus, digits and an optional point followed by digits pass bare. "-12.5"
    // stays as it is, while "12,5", "1e3" or " 12" (with its space) become quoted texts.
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return numero.match(valor).hasMatch() ? valor : base.SQLValue(valor, QStringLiteral("'"));
}

// The literal of a searched value that is not text: a date, a number or an unnamed kind.
QString literalNoTexto(const DB_Dll& base, Clase clase, const QString& valor)
{
    switch (clase) {
    // The date literal is followed by one space before anything else is joined to the statement.
    case Clase::Fecha: return literalFecha(base, valor) + u' ';
    // The text is read as a number from its start before it becomes the literal, so whatever
    // follows the number is dropped.
    case Clase::Numero: return base.SQLValue(rt::Val(valor), QString());
    default: return literalOtro(base, valor);
    }
}

}  // namespace

// Text is quoted untrimmed here. Callers that want trimming, such as ExisteEnTabla and DatosTabla,
// trim the value themselves before quoting it.
QString DB_Dll::LiteralBuscado(const rt::Variant& Tipodato, const QString& ValorBuscado) const
{
    const Clase clase = claseDe(Tipodato);
    return clase == Clase::Texto ? SQLValue(ValorBuscado, QStringLiteral("'"))
                                 : literalNoTexto(*this, clase, ValorBuscado);
}

namespace {

// A condition that already holds " WHERE " (any case, with its spaces) is joined with a space
// only; otherwise " WHERE " is put before it. For example, "ACTIVO=1" gives "... with(nolock)
// WHERE ACTIVO=1".
QString uneCondicion(const QString& condicion)
{
    return condicion.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                              : QStringLiteral(" WHERE ");
}

// "Aviso al Operador" with the error's description: Retry runs the step again, Ignore goes on.
Seguir mensajeGeneral(PreguntasBaseDatos& preguntas, const rt::RuntimeError& error)
{
    // Retry runs the step again and Ignore goes on. Abort, or any other answer, leaves the steps.
    switch (preguntas.Mensaje(error.Description, ui::vbAbortRetryIgnore + ui::vbCritical,
                              QStringLiteral("Aviso al Operador"))) {
    case ui::vbRetry: return Seguir::Reintentar;
    case ui::vbIgnore: return Seguir::Siguiente;
    default: return Seguir::Salir;
    }
}

}  // namespace

bool DB_Dll::ExisteEnTablaComun(const QString& sentencia, ado::Connection& conexion, ado::Recordset* Lrcs,
                                bool SoloLectura, bool aplicaOracle)
{
    // Opened forward-only and read-only in every case: the recordsets here carry no cursor settings.
    (void)SoloLectura;
    // A recordset passed by the caller is closed if open, reopened on the statement and left open
    // for the caller to read. Otherwise a local recordset is opened and closed here. Either way,
    // Bof right after opening means no row came back.
    if (Lrcs) {
        if (Lrcs->State() != ado::adStateClosed) Lrcs->Close();
        Lrcs->Open(sentencia, conexion);
        return !Lrcs->Bof();
    }
    ado::Recordset propio;
    propio.Open(aplicaOracle ? ORACLE_Dicc(sentencia) : sentencia, conexion);
    const bool hay = !propio.Bof();
    propio.Close();
    return hay;
}

// A non-empty Condicion replaces the key comparison altogether: Campo, ValorBuscado and Tipodato
// are then not used. Text keys compare the trimmed column with the trimmed value, and TOP 1 keeps
// at most one row. The text then goes through the restricted views and the Oracle form.
bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           ado::Recordset* Lrcs, const rt::Variant& Tipodato, const QString& Condicion,
                           bool SoloLectura)
{
    const auto sentencia = [&] {
        const QString inicio = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ");
        if (!Condicion.isEmpty())
            return QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) ") +
                   uneCondicion(Condicion) + Condicion;
        const Clase clase = claseDe(Tipodato);
        // Example: Tabla CLIENTES, Campo CODIGO, Tipodato 8 and ValorBuscado " A1 " give SELECT
        // TOP 1  * FROM CLIENTES with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='A1'.
        return clase == Clase::Texto
                   ? QStringLiteral("SELECT TOP 1  * FROM ") + Tabla +
                         QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") +
                         SQLValue(rt::Trim(ValorBuscado), QStringLiteral("'"))
                   : inicio + Campo + QStringLiteral(" = ") + literalNoTexto(*this, clase, ValorBuscado);
    };
    return ExisteFila(sentencia, true, Lrcs, SoloLectura);
}

// Unlike ExisteEnTabla, there is no TOP 1, so a passed recordset receives every matching row.
// Neither side of a text comparison is trimmed, and the text runs without restricted views or the
// Oracle form.
bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             ado::Recordset* Lrcs, const rt::Variant& Tipodato, const QString& Condicion,
                             bool SoloLectura)
{
    const auto sentencia = [&] {
        const QString inicio = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)   WHERE ");
        if (!Condicion.isEmpty())
            return QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ") +
                   uneCondicion(Condicion) + Condicion;
        const Clase clase = claseDe(Tipodato);
        return clase == Clase::Texto
                   ? inicio + Campo + QStringLiteral(" =") + SQLValue(ValorBuscado, QStringLiteral("'"))
                   : inicio + Campo + QStringLiteral(" = ") + literalNoTexto(*this, clase, ValorBuscado);
    };
    return ExisteFila(sentencia, false, Lrcs, SoloLectura);
}

// The steps build the text, substitute the restricted views when asked, then run it; a failure in
// any of them goes to alFallar. The answer stays false unless the running step completes.
bool DB_Dll::ExisteFila(const std::function<QString()>& armaSentencia, bool conVistasRestringidas, ado::Recordset* Lrcs,
                        bool SoloLectura)
{
    bool existe = false;
    int intentos = 0;
    QString sentencia;
    std::vector<Paso> pasos = {[&] { sentencia = armaSentencia(); }};
    if (conVistasRestringidas) pasos.emplace_back([&] { sentencia = SS_TSinonimos(sentencia); });
    pasos.emplace_back([&] { existe = ExisteEnTablaComun(sentencia, gCnn, Lrcs, SoloLectura, conVistasRestringidas); });
    const auto alFallar = [&](const rt::RuntimeError& error) {
        // A lost transaction is thrown to the caller before any retry or dialog.
        PasaSiTransaccionPerdida(error);
        // intentos is shared by every failure in this call. After reconnecting, the first two
        // reruns are allowed (1 < 3, 2 < 3); the third returns false and falls through to the
        // general dialog.
        if (ErrorDeRed() && ReintentoPorRedPreguntando(intentos)) return Seguir::Reintentar;
        return mensajeGeneral(Preguntas(), error);
    };
    ejecuta(pasos, alFallar);
    return existe;
}

// The steps run in order and stop early once terminado is set; a failure in any of them goes to
// alFallar. The caller's Tipodato is rewritten from "'" to 8.
rt::Variant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                               const QString& Campo, rt::Variant& Tipodato, const QString& Condicion, bool UsaTrim,
                               bool IgnoraError)
{
    rt::Variant resultado;
    bool terminado = false;
    int intentos = 0;
    QString sentencia;
    ado::Recordset filas;
    // With IgnoraError, a failure answers "" at once with no dialog, though a lost transaction is
    // still thrown first. Network errors go through ReintentoPorRed, which tries to reconnect
    // before asking.
    const auto alFallar = [&](const rt::RuntimeError& error) {
        PasaSiTransaccionPerdida(error);
        if (IgnoraError) {
            resultado = QString();
            return Seguir::Salir;
        }
        if (ErrorDeRed() && ReintentoPorRed(intentos)) return Seguir::Reintentar;
        return mensajeGeneral(Preguntas(), error);
    };
    rt::pasos::ejecutaEnOrdenHasta(
        alFallar, terminado, [&] { resultado = rt::Variant(); },
        [&] {
            if (const QString* texto = Tipodato.stringIf(); texto && *texto == u"'") Tipodato = rt::Variant(8);
        },
        [&] {
            QString clave;
            switch (claseDe(Tipodato)) {
            case Clase::Texto:
                // With UsaTrim both the column and the value are trimmed; without it the value is
                // compared as given. Each literal is followed by a space so the joined condition
                // stays apart.
                clave = UsaTrim ? QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") +
                                      SQLValue(rt::Trim(ValorBuscado), QStringLiteral("'")) + u' '
                                : QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" =") +
                                      SQLValue(ValorBuscado, QStringLiteral("'")) + u' ';
                break;
            default:
                clave = QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") +
                        literalNoTexto(*this, claseDe(Tipodato), ValorBuscado);
                break;
            }
            // A blank Condicion adds no AND. Otherwise it follows the key: CODIGO ='X' with
            // "ACTIVO=1" gives ... WHERE CODIGO ='X'  AND ACTIVO=1.
            const QString union_ = rt::Trim(Condicion).isEmpty() ? QString() : QStringLiteral(" AND ");
            sentencia = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + clave + union_ + Condicion;
        },
        [&] { AbrirRecordset(sentencia, filas, &gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); },
        [&] {
            // A connection flag that is off after opening ends the run with Empty, which lets
            // callers tell "not open" apart from "no row" ("").
            if (!gOpenFlag) {
                resultado = rt::Variant();
                terminado = true;
            }
        },
        [&] { resultado = filas.Eof() ? QString() : util_.ObtieneValorCampo(filas[CampoDevuelto]).toString(); },
        [&] {
            if (filas.isOpen()) filas.Close();
        });
    return resultado;
}

// The constant type code is copied, so the "'" to 8 rewrite stays inside this call.
rt::Variant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                               const QString& Campo, const rt::Variant& Tipodato, const QString& Condicion,
                               bool UsaTrim, bool IgnoraError)
{
    rt::Variant tipo = Tipodato;
    return DatosTabla(Tabla, ValorBuscado, CampoDevuelto, Campo, tipo, Condicion, UsaTrim, IgnoraError);
}

// The text reaches the connection as given (no marker removal, views or Oracle form). Failures are
// not caught here; they reach the lookup's caller.
std::optional<rt::Variant> DB_Dll::ValorAgregado(const QString& sentencia, const QString& alias)
{
    ado::Recordset filas;
    filas.Open(sentencia, gCnn);
    // Nothing comes back only when no row came; a row holding NULL still yields a value.
    if (filas.Eof()) return std::nullopt;
    return util_.ObtieneValorCampo(filas[alias]);
}

namespace {

// The aggregate read as a number from the start of its text; Empty when there was no row.
rt::Variant comoNumero(const std::optional<rt::Variant>& valor)
{
    // Reading the text as a number drops leading zeros, so "00123" gives 123.
    return valor ? rt::Variant(rt::Val(valor->toString())) : rt::Variant();
}

}  // namespace

rt::Variant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                                const std::optional<rt::Variant>& Tipo, QString* Condicion)
{
    // Each repetition for the article table adds the same clause again when the column is not the
    // code itself; a few are enough to drop leading-zero codes, then the last maximum stands.
    constexpr int kRepeticionesArticulos = 3;
    // Repetitions happen only for V_MA_ARTICULOS, in any case. At vuelta 0, 1 and 2 a leading-zero
    // maximum adds the clause and queries again; at vuelta 3 the maximum stands. The grown
    // condition is written back through Condicion when one was passed.
    const bool articulos = QueTabla.compare(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0;
    bool hayCondicion = Condicion != nullptr;
    QString condicion = Condicion ? *Condicion : QString();
    for (int vuelta = 0;; ++vuelta) {
        QString sentencia = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        if (hayCondicion) sentencia += QStringLiteral(" WHERE ") + rt::Trim(condicion);
        const std::optional<rt::Variant> mayor = ValorAgregado(sentencia, QStringLiteral("MAYOR"));
        // No row gives Empty.
        if (!mayor) return {};
        // Example: a first maximum of "0999" with no condition leads to a second query, ... FROM
        // V_MA_ARTICULOS WHERE substring(ltrim(idarticulo),1,1)<>'0', with the clause trimmed on
        // use.
        if (articulos && rt::Trim(mayor->toString()).startsWith(u'0') && vuelta < kRepeticionesArticulos) {
            condicion = !hayCondicion || condicion.isEmpty()
                            ? QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'")
                            : condicion + QStringLiteral(" and substring(ltrim(idarticulo),1,1)<>'0'");
            hayCondicion = true;
            if (Condicion) *Condicion = condicion;
            continue;
        }
        // Type code 7 returns the maximum as read; any other type, or none, returns it read as a
        // number.
        if (Tipo && *Tipo == rt::Variant(7)) return *mayor;
        return comoNumero(mayor);
    }
}

rt::Variant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo,
                                const std::optional<rt::Variant>& /*Tipo: not used*/,
                                const std::optional<QString>& Condicion)
{
    // Tipo is not used, so the minimum is always read as a number. Condicion, when present, is
    // trimmed and put after WHERE.
    QString sentencia = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla +
                        QStringLiteral("  with(nolock) ");
    if (Condicion) sentencia += QStringLiteral(" WHERE ") + rt::Trim(*Condicion);
    return comoNumero(ValorAgregado(sentencia, QStringLiteral("MENOR")));
}

// A blank Condicion adds no WHERE; otherwise it is appended untrimmed. Unlike BuscaMinimo, no
// with(nolock) is added; like it, the result is always numeric.
rt::Variant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo,
                                      const rt::Variant& /*Tipo: not used*/, const QString& Condicion)
{
    QString sentencia = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!rt::Trim(Condicion).isEmpty()) sentencia += QStringLiteral(" WHERE ") + Condicion;
    return comoNumero(ValorAgregado(sentencia, QStringLiteral("MAYOR")));
}

}  // namespace db
