/*
 * Builds SQL statement text from the session's list of (column, literal) pairs and runs lists of
 * statements. AgregaCampo and ValorCampoSQL fill the list, turning each value into a literal
 * through the shared database object. ArmaSentenciaSQL and ArmaValues turn the list into INSERT or
 * UPDATE text. GActualizarDatoScript joins the collected statements into one batch opened by BEGIN
 * TRANSACTION. It reads the connection's error collection after the batch and after the commit,
 * and on failure rolls back and records the error through a FalloLote that refers to the caller's
 * output variables.
 */
#include "CamposSQL.h"

#include "Formatos.h"
#include "ModErrores.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QRegularExpression>

namespace sesion {
namespace {

// Put before each statement when the script's entries are joined into one batch.
const QChar CR = QChar(13);

// The technicians' master-data program keeps its picture path in the column Fotografia.
const QString ProgramaMaestrosTecnicos = QStringLiteral("VXMAESTROSTECNICOS");
// Text columns at least this wide take the trimmed value; narrower ones get the value formatted to
// their defined size.
constexpr long AnchoCodigoCorto = 30;

// Raised where a field list is not allocated, a script is empty or an index is negative.
[[noreturn]] void FueraDeRango(const QString& rutina)
{
    throw rt::RuntimeError(rt::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"), rutina);
}

// Written into one text sized once: a posting builds thousands of these.
QString ParteInsert(const std::vector<CampoSQL>& campos)
{
    static const QString valores = QStringLiteral(") VALUES (");
    // Room for the text ") VALUES (", the two outer parentheses and 2n separators, more than the
    // 2(n-1) commas used. For example, pairs (A,'x') and (B,1) give "(A,B) VALUES ('x',1)".
    qsizetype largo = valores.size() + 2 + 2 * static_cast<qsizetype>(campos.size());
    for (const CampoSQL& par : campos) largo += par.Campo.size() + par.Valor.size();
    QString parte;
    parte.reserve(largo);
    // Joins one member of every pair by commas through a pointer to member, so columns and values
    // come out in the same order.
    const auto une = [&](QString CampoSQL::*miembro) {
        for (std::size_t i = 0; i < campos.size(); ++i) {
            if (i > 0) parte += u',';
            parte += campos[i].*miembro;
        }
    };
    parte += u'(';
    une(&CampoSQL::Campo);
    parte += valores;
    une(&CampoSQL::Valor);
    parte += u')';
    return parte;
}

QString ParteUpdate(const std::vector<CampoSQL>& campos)
{
    QStringList partes;
    // Gives, for example, "A = 'x',B = 1".
    for (const CampoSQL& par : campos) partes << par.Campo + QStringLiteral(" = ") + par.Valor;
    return partes.join(u',');
}

// A date text as the body of the database object's date literal (ISO, read alike by every dialect
// and date setting); nothing when the text is not a valid date.
std::optional<QString> FechaComoTextoISO(const QString& texto)
{
    try {
        // toDate raises on text that is not a date; the caller then writes Null.
        return CuerpoLiteral(rt::Variant(rt::Variant(texto).toDate()));
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

// One line per error used: all of them when there is one, else all but the last.
QString MensajeDeErrores(const ado::ErrorList& errores, QString& MensajeError)
{
    QString mensaje;
    // With three errors only the first two give lines. TomaErrores calls this only when at least
    // one error is present.
    const int usados = errores.Count() == 1 ? 1 : errores.Count() - 1;
    for (int i = 0; i < usados; ++i) {
        const ado::Error& e = errores.Item(i);
        mensaje += QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description + rt::CRLF();
        MensajeError = mensaje;
    }
    return mensaje;
}

// A value of a condition written as a literal of the delimiter's kind.
QString ValorCondicion(const QString& valor, const QString& Delimitador)
{
    db::DB_Dll& base = db::gDB();
    // A quote gives a text literal and an empty delimiter a number literal. Any other delimiter
    // raises, and ArmaCondicion turns that into CondicionSinFilas.
    if (Delimitador == QLatin1String("'")) return base.SQLValue(rt::Variant(valor), TipoTexto);
    if (Delimitador.isEmpty()) return base.SQLValue(rt::Variant(valor), TipoNumero);
    throw rt::RuntimeError(rt::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                           QStringLiteral("ArmaCondicion"));
}

// What the script runner knows of a failed batch.
struct FalloLote {
    // These references point at the caller's variables, so filling the record fills HuboError,
    // MensajeError and SQLEjecutado as well.
    bool& HuboError;
    QString& MensajeError;
    bool MuestraClaveDuplicada;
    bool MuestraClaveForanea;
    const QString& lote;
    long codigo = 0;
    QString mensaje;  // shown to the user and stored in the error row
};

// Reads the connection's errors into `f` and clears them; false when there were none.
bool TomaErrores(ado::ErrorList& errores, FalloLote& f)
{
    if (errores.Count() < 1) return false;
    f.codigo = errores.Item(0).NativeError;
    f.HuboError = true;
    f.mensaje = MensajeDeErrores(errores, f.MensajeError);
    // When the caller's flag matches the first error's code, only that error's bare description is
    // kept in MensajeError. The cleared message means no box is shown and the error row gets an
    // empty text.
    if ((f.MuestraClaveDuplicada && f.codigo == 2627) || (f.MuestraClaveForanea && f.codigo == 547)) {
        f.MensajeError = errores.Item(0).Description;
        f.mensaje.clear();
    }
    // Cleared so that the check after the commit sees only errors raised by the commit.
    errores.Clear();
    return true;
}

void DeshaceYRegistra(db::DB_Dll& base, const FalloLote& f, bool MuestraMensaje)
{
    try {
        // A failing rollback is ignored so the error row is still written.
        base.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (const rt::RuntimeError&) {}
    // Written after the rollback, so the row is not undone with the batch.
    RegistraErrorAux(f.lote, rt::App().EXEName, f.codigo, f.mensaje);
    if (!rt::Trim(f.mensaje).isEmpty() && MuestraMensaje)
        ui::MsgBox(f.mensaje, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al Operador!"));
}

}  // namespace

QString LiteralTexto(const QString& texto) { return db::gDB().SQLValue(rt::Variant(texto), TipoTexto); }

QString CuerpoLiteral(const rt::Variant& valor)
{
    const QString literal = db::gDB().SQLValue(valor, TipoTexto);
    // Drops the first and last characters, the quotes: a literal 'abc' gives abc.
    return literal.mid(1, literal.size() - 2);
}

void AgregaCampo(const QString& Campo, QString& Valor, const QString& Tipo, bool Primero)
{
    auto& campos = session().gCampos;
    // With Primero false, the list must already exist.
    if (!Primero && !campos) FueraDeRango(QStringLiteral("AgregaCampo"));
    Valor.remove(u'\'');
    // The literal is made before the pair is added, so a value that cannot be written leaves no
    // half-filled pair in the list.
    CampoSQL par{Campo, Valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("Null")
                            : db::gDB().SQLValue(rt::Variant(Valor), Tipo)};
    // Replaces any earlier list with an empty one.
    if (Primero) campos.emplace();
    campos->push_back(std::move(par));
}

void AgregaCampo(const QString& Campo, const QString& Valor, const QString& Tipo, bool Primero)
{
    // Works on a copy, so the apostrophes are removed only from that copy and not from the
    // caller's text.
    QString copia = Valor;
    AgregaCampo(Campo, copia, Tipo, Primero);
}

void ValorCampoSQL(ado::Recordset& Rs, const QString& Campo, const QString& Valor, bool Primero)
{
    QString campo = Campo;
    // Brackets are stripped so the name matches the recordset's field and the pair's column is
    // written bare.
    campo.remove(u'[').remove(u']');
    if (rt::App().EXEName.compare(ProgramaMaestrosTecnicos, Qt::CaseInsensitive) == 0 &&
        campo.compare(QLatin1String("RutaImagen"), Qt::CaseInsensitive) == 0)
        campo = QStringLiteral("Fotografia");
    const ado::Field campoRs = Rs.Fields(campo);
    const rt::Variant tipo(static_cast<long>(campoRs.Type()));
    db::DB_Dll& base = db::gDB();
    const QString nulo = QStringLiteral("Null");
    if (base.ADOText(tipo)) {
        // A blank text becomes the word Null, which AgregaCampo writes without quotes. A short
        // column (for example size 4) gets FormateaCodigo(Valor, 4).
        if (rt::Trim(Valor).isEmpty())
            AgregaCampo(campo, nulo, TipoTexto, Primero);
        else if (campoRs.DefinedSize() >= AnchoCodigoCorto)
            AgregaCampo(campo, rt::Trim(Valor), TipoTexto, Primero);
        else
            AgregaCampo(campo, zz::gUtil().FormateaCodigo(Valor, static_cast<int>(campoRs.DefinedSize())), TipoTexto,
                        Primero);
    } else if (base.ADONumeric(tipo) || base.ADOCurrency(tipo)) {
        AgregaCampo(campo, Valor, TipoNumero, Primero);
    } else if (base.ADOBoolean(tipo)) {
        AgregaCampo(campo, ValorBooleano(Valor, true) ? QStringLiteral("1") : QStringLiteral("0"), TipoTexto, Primero);
    } else if (base.adodate(tipo)) {
        // An ISO date body goes back through a text literal, which puts its quotes back; an
        // unreadable date gives Null.
        AgregaCampo(campo, FechaComoTextoISO(Valor).value_or(nulo), TipoTexto, Primero);
    } else {
        AgregaCampo(campo, Valor, TipoTexto, Primero);
    }
}

void ArmaSentenciaSQL(ListaCampos& Campos, std::vector<QString>& Script, const QString& Tabla, bool EsUpdate,
                      QString& Condicion, bool ConservaCampos)
{
    // An empty Script raises as well, even with fields ready.
    if (!Campos || Script.empty()) FueraDeRango(QStringLiteral("ArmaSentenciaSQL"));
    QString sentencia;
    if (!EsUpdate) {
        sentencia = QStringLiteral("INSERT INTO ") + Tabla + u' ' + ParteInsert(*Campos);
    } else {
        if (!Condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            Condicion = QStringLiteral(" WHERE ") + Condicion;
        sentencia =
            QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + ParteUpdate(*Campos) + u' ' + Condicion;
    }
    Script.push_back(sentencia);
    // The trailing empty entry is skipped when GActualizarDatoScript joins the script.
    Script.emplace_back();
    // The list is left holding one default pair, not empty and not unallocated.
    if (!ConservaCampos) Campos = std::vector<CampoSQL>(1);
}

void ArmaSentenciaSQL(ListaCampos& Campos, std::vector<QString>& Script, const QString& Tabla, bool EsUpdate,
                      const QString& Condicion, bool ConservaCampos)
{
    QString copia = Condicion;
    ArmaSentenciaSQL(Campos, Script, Tabla, EsUpdate, copia, ConservaCampos);
}

void ArmaValues(QString& Sentencia, ListaCampos& Campos, bool Limpia)
{
    if (!Campos) FueraDeRango(QStringLiteral("ArmaValues"));
    Sentencia += ParteInsert(*Campos);
    // After the reset, the next AgregaCampo has to pass Primero.
    if (Limpia) Campos.reset();
}

void GActualizarDatoScript(const std::vector<QString>& Script, bool& HuboError, long& CodError,
                           bool MuestraClaveDuplicada, bool MuestraClaveForanea, QString& SQLEjecutado,
                           QString& MensajeError, bool MuestraMensaje)
{
    db::DB_Dll& base = db::gDB();
    // Reset on entry, so the caller sees only this call's outcome.
    HuboError = false;
    bool terminado = false;
    QString unido;
    QString& lote = SQLEjecutado;
    FalloLote estado{HuboError, MensajeError, MuestraClaveDuplicada, MuestraClaveForanea, lote, 0, {}};
    const long& codigo = estado.codigo;

    const std::vector<rt::pasos::Paso> lista{
        [&] {
            // Each non-blank entry is put after a CR; blank ones are skipped.
            unido.clear();
            for (const QString& entrada : Script)
                if (!rt::Trim(entrada).isEmpty()) unido += CR + entrada;
        },
        [&] { terminado = unido.isEmpty(); },
        [&] {
            // The whole list runs inside one transaction on the shared connection; the commit or
            // rollback below follows at once.
            lote = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + unido + CR;
            // A failure here is not taken from the exception: the next step reads it from the
            // connection's error collection.
            try {
                base.EjecutaConsultaSQL(QString(lote));
            } catch (const rt::RuntimeError&) {}
        },
        [&] { TomaErrores(base.gCnn.Errors(), estado); },
        [&] {
            // HuboError is set by TomaErrores through the shared FalloLote record.
            if (HuboError) DeshaceYRegistra(base, estado, MuestraMensaje);
        },
        [&] {
            if (HuboError) return;
            base.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
            // A commit that fails leaves nothing written: it is reported as the batch's failure.
            if (TomaErrores(base.gCnn.Errors(), estado)) DeshaceYRegistra(base, estado, MuestraMensaje);
        },
        [&] { CodError = codigo; },
    };
    rt::pasos::ejecuta(
        lista,
        [](const rt::RuntimeError& e) {
            // An error raised by a step is shown through MuestraError, and segunRespuesta turns
            // its result into how the list goes on.
            return rt::pasos::segunRespuesta(MuestraError(e, std::nullopt, QStringLiteral("GActualizarDatoScript")));
        },
        terminado);
}

QString ArmaCondicion(const QString& Campo, const QString& Operador, const std::vector<QString>& Valores,
                      const QString& Conector, const QString& Delimitador, std::optional<bool> IncluyeNulos,
                      bool OmiteVacios)
{
    try {
        if (Valores.empty()) FueraDeRango(QStringLiteral("ArmaCondicion"));
        // The first value is always written, blank or not; OmiteVacios only skips later ones.
        // Values {"1","","3"} with connector " OR " give Campo Op v1 OR Campo Op v3.
        QString condicion = Campo + Operador + ValorCondicion(Valores.front(), Delimitador);
        for (std::size_t i = 1; i < Valores.size(); ++i) {
            if (OmiteVacios && rt::Trim(Valores[i]).isEmpty()) continue;
            condicion += Conector + Campo + Operador + ValorCondicion(Valores[i], Delimitador);
        }
        // An unset IncluyeNulos acts as false.
        if (IncluyeNulos.value_or(false)) condicion += Conector + Campo + QStringLiteral(" is null ");
        return condicion;
    } catch (const rt::RuntimeError&) {
        // A condition that cannot be built selects nothing rather than every row.
        return CondicionSinFilas;
    }
}

QString AdaptaSQLMotor(const QString& SentenciaSQL)
{
    // Only connection strings containing "oracle", in any case, are changed.
    if (!db::gDB().gConnString.contains(QLatin1String("oracle"), Qt::CaseInsensitive)) return SentenciaSQL;
    // A single word is treated as a function name, and only LEN is renamed.
    if (zz::gUtil().CuentaPalabras(SentenciaSQL) <= 1)
        return SentenciaSQL.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH")
                                                                                    : SentenciaSQL;
    if (!SentenciaSQL.contains(QLatin1String("top "), Qt::CaseInsensitive)) return SentenciaSQL;
    const qsizetype p = SentenciaSQL.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const QString cabeza = SentenciaSQL.left(p);
    const QString resto = SentenciaSQL.mid(p + 3);
    const qsizetype asterisco = resto.indexOf(u'*');
    // A TOP with no asterisk after it cannot be rewritten and raises.
    if (asterisco < 0)
        throw rt::RuntimeError(rt::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                               QStringLiteral("AdaptaSQLMotor"));
    const QString cantidad = resto.left(asterisco);
    const QString cola = resto.mid(asterisco + 1);
    // "SELECT TOP 10 * FROM T" becomes "SELECT  *  FROM T WHERE ROWNUM <=  10 ". The head, the
    // text after "top" up to the asterisk and the rest are cut apart and joined again.
    return cabeza + QStringLiteral(" * ") + cola + QStringLiteral(" WHERE ROWNUM <= ") + cantidad;
}

int BuscaEnArreglo(const std::vector<QString>& Arreglo, const QString& Texto, int Desde)
{
    // A negative start raises only on a non-empty list; an empty one just gives -1.
    if (Desde < 0 && !Arreglo.empty()) FueraDeRango(QStringLiteral("BuscaEnArreglo"));
    for (std::size_t i = static_cast<std::size_t>(std::max(Desde, 0)); i < Arreglo.size(); ++i)
        if (Arreglo[i].compare(Texto, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace sesion
