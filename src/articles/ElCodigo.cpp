/*
 * Turns a description typed for an article into the code of a master row, creating the row when
 * none matches. ElCodigo picks the handler by table name. Simple masters search by description and
 * insert a four-character code from CodigoCuatro. Families walk a path of levels, colours and
 * sizes are keys in TA_CONFIGURACION, and sex is mapped without the database. Each search and
 * insert runs in a Unidad, which opens its own transaction only when none is open. After a failed
 * insert, FalloInsercion decides whether to raise or show the error, and a second search follows.
 */
#include "articles/ElCodigo.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/data/Recordset.h"
#include "platform/maker/SharedObjects.h"

#include <QStringList>
#include <functional>

namespace articulos {

namespace {

// Digito counts on the whole code; Letra keeps the leading letter and counts the part after it.
enum class Modo { Digito, Letra };

bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString Literal(db::DB_Dll& base, const QString& texto)
{
    return base.SQLValue(rt::Variant(texto), QStringLiteral("'"));
}

// The number a code's text stands for, written without blanks.
QString Siguiente(const QString& numero)
{
    const rt::Currency valor = zz::gUtil().ConvierteAMoneda(numero) + rt::Currency::fromInt(1);
    return valor.toString();
}

// The highest code of `tabla` that begins with `p`, as a candidate for the next one.
QString Candidato(db::DB_Dll& base, const QString& tabla, const QString& columna, QChar p, Modo modo)
{
    ado::Recordset rs;
    base.AbrirRecordset(QStringLiteral("SELECT MAX(") + columna + QStringLiteral(") AS Maximo From ") + tabla +
                            QStringLiteral(" WHERE (SUBSTRING(") + columna + QStringLiteral(", 1, 1) = ") +
                            Literal(base, QString(p)) + QStringLiteral(") "),
                        rs);
    QString candidato;
    if (rs.isOpen() && !rs.Eof()) {
        const rt::Variant maximo = rs[QStringLiteral("Maximo")];
        // No code with this first character yet: a letter starts at p plus "1" ("B1"), a digit at
        // p plus "000" ("3000"), and the blank gives no candidate.
        if (maximo.isNull() || maximo.isEmpty()) {
            if (modo == Modo::Letra)
                candidato = QString(p) + u'1';
            else if (p != u' ')
                candidato = QString(p) + QStringLiteral("000");
        } else {
            const QString m = maximo.toString();
            // With a maximum, a blank code counts on with its blank kept. A digit code counts on
            // as a whole number, which can carry into its first character (3999 to 4000). A letter
            // code counts after its letter ("B12" to "B13").
            if (p == u' ')
                candidato = u' ' + Siguiente(m);
            else if (modo == Modo::Digito)
                candidato = Siguiente(m);
            else
                candidato = QString(p) + Siguiente(m.mid(1));
        }
    }
    base.CierraRecordset(rs);
    // Anything longer than four characters is no candidate, which sends CodigoCuatro on to the
    // next prefix.
    return candidato.size() > 4 ? QString() : candidato;
}

QString TresCifras(const QString& codigo)
{
    bool ok = false;
    // The part after the first character must read as a whole number, or Type mismatch is raised.
    const long numero = codigo.mid(1).trimmed().toLong(&ok);
    if (!ok) throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("Type mismatch"), QStringLiteral("ElCodigo"));
    // Pads the number after the first character to three digits: "B7" gives "B007", "B13" gives
    // "B013".
    return codigo.left(1) + QStringLiteral("%1").arg(numero, 3, 10, QLatin1Char('0'));
}

// The first error of the connection after an insert, reported as the caller asked; true when there was one.
bool FalloInsert(db::DB_Dll& base, FalloInsercion fallo)
{
    // Only the connection's error list is read; an empty list means the insert went through.
    const ado::ErrorList& errores = base.gCnn.Errors();
    if (errores.empty()) return false;
    const ado::Error primero = errores.Item(0);
    // Lanza raises the first error with its own number and text. Any other choice shows the text
    // and lets the caller recover.
    if (fallo == FalloInsercion::Lanza)
        throw rt::RuntimeError(primero.Number, primero.Description, QStringLiteral("ElCodigo"));
    ui::MsgBox(primero.Description, ui::vbOKOnly);
    return true;
}

// The search, code and insert of one table as one unit of work unless the caller's is open.
class Unidad {
public:
    explicit Unidad(db::DB_Dll& base) : base_(base)
    {
        // Inside a caller's transaction the unit neither commits nor rolls back; the caller
        // decides.
        if (base_.gCnn.TransactionLevel() > 0) return;
        base_.IniciaTransaccion();
        propia_ = true;
    }
    ~Unidad()
    {
        if (!propia_) return;
        try {
            // An unconfirmed own transaction is rolled back when the unit leaves scope, including
            // through an exception. A RuntimeError from the rollback is caught so it never leaves
            // the destructor.
            if (base_.gCnn.TransactionLevel() > 0) base_.gCnn.RollbackTrans();
        } catch (const rt::RuntimeError&) {}
    }
    Unidad(const Unidad&) = delete;
    Unidad& operator=(const Unidad&) = delete;
    void Confirma()
    {
        if (!propia_) return;
        // If the commit raises, propia_ stays set and the destructor rolls back.
        base_.gCnn.CommitTrans();
        propia_ = false;
    }

private:
    db::DB_Dll& base_;
    bool propia_ = false;
};

struct Maestra {
    const char* tabla;
    const char* columna;
    const char* columnaInsert;  // the code column as the insert spells it
    bool formatea;              // the new code fixed to four characters
};

std::optional<QString> Busca(db::DB_Dll& base, const QString& tabla, const QString& texto, const QString& columna,
                             const QString& condicion)
{
    ado::Recordset rs;
    // Searches the "descripcion" column; when found, the row's code column is read before the
    // recordset is closed.
    if (!base.ExisteEnTablaST(tabla, texto, QStringLiteral("descripcion"), &rs, rt::Variant(8L), condicion, false))
        return std::nullopt;
    const QString codigo = rs[columna].toString();
    base.CierraRecordset(rs);
    return codigo;
}

QString CodigoMaestro(db::DB_Dll& base, const QString& Tabla, const QString& texto, const Maestra& m,
                      FalloInsercion fallo)
{
    const QString columna = QLatin1String(m.columna);
    Unidad unidad(base);
    if (auto hallado = Busca(base, Tabla, texto, columna, {})) {
        // A found description is confirmed and returned without creating anything.
        unidad.Confirma();
        return *hallado;
    }
    QString codigo = CodigoCuatro(base, Tabla, columna);
    // Tipo keeps the code as CodigoCuatro gave it; rubros and units are passed through
    // FormateaCodigo at width 4.
    if (m.formatea) codigo = zz::gUtil().FormateaCodigo(codigo, 4);
    base.EjecutaConsultaSQL(QStringLiteral("insert into ") + Tabla + u'(' + QLatin1String(m.columnaInsert) +
                            QStringLiteral(",descripcion) values(") + Literal(base, codigo) + u',' +
                            Literal(base, texto) + u')');
    if (FalloInsert(base, fallo)) {
        // Someone may have stored the description meanwhile; otherwise no code names a row.
        codigo = Busca(base, Tabla, texto, columna, {}).value_or(QString());
    }
    // The unit is confirmed even after a failed insert, returning the code found again or "".
    unidad.Confirma();
    return codigo;
}

QString CodigoFamilia(db::DB_Dll& base, const QString& Tabla, QString& valor, FalloInsercion fallo)
{
    // Levels are separated by character 255, top level first. Empty parts are kept, so each part
    // keeps its depth.
    const QStringList partes = valor.split(QChar(255), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    QString codigo;
    QString padre;
    Unidad unidad(base);
    for (int k = 0; k < partes.size(); ++k) {
        const QString texto = partes[k].trimmed();
        // Overwritten with each trimmed part, so on return `valor` holds the last level's text.
        valor = texto;
        if (texto.isEmpty()) continue;
        // Level k, counted from 0, has codes 2(k+1) characters long (2, 4, 6 and so on), each
        // extending its parent by two.
        const int n = 2 * (k + 1);
        const QString condicion = QStringLiteral(" where Descripcion = ") + Literal(base, texto) +
                                  QStringLiteral(" and len(ltrim(rtrim(idfamilia))) = ") + QString::number(n);
        if (auto hallado = Busca(base, Tabla, texto, QStringLiteral("IdFamilia"), condicion)) {
            codigo = *hallado;
            padre = codigo;
            continue;
        }
        ado::Recordset rs;
        // Asks for the highest code of this length, restricted to the parent's prefix when there
        // is one.
        const QString largo = QStringLiteral("LEN(LTRIM(RTRIM(Idfamilia))) = ") + QString::number(n) + u' ';
        base.AbrirRecordset(
            QStringLiteral("SELECT MAX(Idfamilia) AS Maximo From ") + Tabla + QStringLiteral(" WHERE ") +
                (padre.isEmpty() ? largo
                                 : QStringLiteral("substring(idfamilia,1,") + QString::number(padre.size()) +
                                       QStringLiteral(") = ") + Literal(base, padre) + QStringLiteral(" and ") + largo),
            rs);
        QString nuevo;
        if (rs.isOpen() && !rs.Eof()) {
            const rt::Variant maximo = rs[QStringLiteral("Maximo")];
            if (maximo.isNull() || maximo.isEmpty()) {
                // No sibling yet: the first top level is "01", and a first sublevel is the parent
                // plus "01".
                nuevo = padre.isEmpty() ? QStringLiteral("%1").arg(1, n, 10, QLatin1Char('0'))
                                        : padre + QStringLiteral("01");
            } else {
                const QString m = maximo.toString().trimmed();
                // Counts the part after the parent: parent "03" with maximum "0307" gives 8 and
                // "0308"; at top level, "07" gives "08".
                const long resto = m.mid(padre.size()).toLong() + 1;
                nuevo = padre.isEmpty() ? QStringLiteral("%1").arg(resto, n, 10, QLatin1Char('0'))
                                        : padre + QStringLiteral("%1").arg(resto, 2, 10, QLatin1Char('0'));
            }
        }
        base.CierraRecordset(rs);
        codigo = nuevo.trimmed();
        base.EjecutaConsultaSQL(QStringLiteral("insert into ") + Tabla +
                                QStringLiteral("(idfamilia,descripcion) values(") + Literal(base, codigo) + u',' +
                                Literal(base, texto) + u')');
        if (FalloInsert(base, fallo)) {
            // Someone may have stored this level meanwhile; otherwise the path ends without a code, and
            // no level is made under a parent that names no row.
            const auto hallado = Busca(base, Tabla, texto, QStringLiteral("IdFamilia"), condicion);
            // A failed insert with no row found again ends the path with "", confirming what the
            // earlier levels stored.
            if (!hallado) {
                unidad.Confirma();
                return {};
            }
            codigo = *hallado;
        }
        padre = codigo;
    }
    unidad.Confirma();
    return codigo;
}

QString NumeroConfiguracion(db::DB_Dll& base, const QString& Tabla, const QString& texto, bool color,
                            FalloInsercion fallo)
{
    const QString nombre = texto.trimmed();
    // A blank name gives "" without touching the database.
    if (nombre.isEmpty()) return {};
    const QString prefijo = color ? QStringLiteral("COLOR_ART_") : QStringLiteral("TALLE_ART_");
    Unidad unidad(base);
    ado::Recordset rs;
    base.AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE VALOR = ") + Literal(base, nombre) +
                            QStringLiteral(" AND CLAVE LIKE '") + prefijo + QStringLiteral("%'"),
                        rs);
    // An existing key for this name returns its stored number unchanged.
    if (rs.isOpen() && !rs.Eof()) {
        const QString numero = rs[QStringLiteral("Descripcion")].toString();
        base.CierraRecordset(rs);
        unidad.Confirma();
        return numero;
    }
    // Takes the highest number among keys starting with Tabla as passed ("Color" or "Talle")
    // followed by "_ART_".
    base.AbrirRecordset(QStringLiteral("SELECT MAX(DESCRIPCION) AS Maximo From TA_CONFIGURACION WHERE CLAVE LIKE ") +
                            Literal(base, Tabla + QStringLiteral("_ART_%")) + u' ',
                        rs);
    const zz::Utilidades& util = zz::gUtil();
    QString numero = util.FormateaCodigo(QStringLiteral("1"), 25);
    if (rs.isOpen() && !rs.Eof()) {
        const rt::Variant maximo = rs[QStringLiteral("Maximo")];
        if (!maximo.isNull() && !maximo.isEmpty())
            numero = util.FormateaCodigo(Siguiente(maximo.toString().mid(1)), 25);
    }
    base.CierraRecordset(rs);
    numero = util.FormateaCodigo(numero, 25);
    // The colour statement has no blank before its column list; the size statement has one.
    base.EjecutaConsultaSQL(QStringLiteral("insert into TA_CONFIGURACION") + (color ? QString() : QStringLiteral(" ")) +
                            QStringLiteral("(Grupo,Clave,Valor,Descripcion) values('DATOS',") +
                            Literal(base, prefijo + nombre) + u',' + Literal(base, nombre) + u',' +
                            Literal(base, numero) + u')');
    // When the insert failed and the error was not raised, "" is returned.
    if (FalloInsert(base, fallo)) numero.clear();
    unidad.Confirma();
    return numero;
}

}  // namespace

QString CodigoCuatro(db::DB_Dll& base, const QString& tabla, const QString& columna)
{
    QChar p = u' ';
    QString codigo = Candidato(base, tabla, columna, p, Modo::Digito);
    // Prefixes are tried in order: blank, then "1" to "9". A candidate whose first character
    // changed by carrying is dropped and the next digit tried; for example, 1999 leads to 2000, so
    // "2" is tried.
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (codigo.isEmpty()) {
            p = QChar(d);
            codigo = Candidato(base, tabla, columna, p, Modo::Digito);
        }
        if (codigo.isEmpty()) continue;
        if (codigo.at(0) != p) {
            codigo.clear();
            continue;
        }
        break;
    }
    // Letters A to Z, then a to z, are tried only while no code was found. In each range, any held
    // code passes through TresCifras, whatever its prefix.
    for (const auto& [desde, hasta] : {std::pair{u'A', u'Z'}, std::pair{u'a', u'z'}}) {
        for (char16_t l = desde; l <= hasta; ++l) {
            if (codigo.isEmpty()) codigo = Candidato(base, tabla, columna, QChar(l), Modo::Letra);
            if (!codigo.isEmpty()) {
                codigo = TresCifras(codigo);
                break;
            }
        }
    }
    // With no free candidate under any prefix, the result is "".
    return codigo;
}

QString CodigoSexo(const QString& texto)
{
    const QString t = texto.toUpper();
    const auto en = [&](std::initializer_list<const char*> lista) {
        for (const char* p : lista)
            if (t == QLatin1String(p)) return true;
        return false;
    };
    // Compared in upper case; blank text counts as "F" and any unlisted text as "U".
    if (en({"M", "MASCULINO", "MAN", "MEN"})) return QStringLiteral("M");
    if (t.isEmpty() || en({"F", "FEMENINO", "FEMALE"})) return QStringLiteral("F");
    if (en({"D", "DERECHO", "DERECHA"})) return QStringLiteral("D");
    if (en({"I", "IZQUIERDO", "IZQUIERDA"})) return QStringLiteral("I");
    return QStringLiteral("U");
}

QString ElCodigo(db::DB_Dll& base, const QString& Tabla, QString& valor, FalloInsercion fallo)
{
    // `valor` is rewritten by QuitaCaracteres, with the single quote, double quote and comma,
    // before any search, so the caller sees the text that was looked up and stored.
    valor = zz::gUtil().QuitaCaracteres(valor, QStringLiteral("'"), QStringLiteral("\""), QStringLiteral(","));
    static constexpr Maestra tipo{"v_ta_tipoarticulo", "IdTipo", "idtipo", false};
    static constexpr Maestra rubro{"v_ta_rubros", "IdRubro", "idrubro", true};
    static constexpr Maestra unidad{"v_ta_Unidad", "IdUnidad", "idUnidad", true};
    // Table names compare without letter case; tipo and rubro are checked first, then families,
    // units, colour, size and sex.
    for (const Maestra* m : {&tipo, &rubro}) {
        if (Es(Tabla, m->tabla)) return CodigoMaestro(base, Tabla, valor, *m, fallo);
    }
    if (Es(Tabla, "v_ta_familias")) return CodigoFamilia(base, Tabla, valor, fallo);
    if (Es(Tabla, unidad.tabla)) return CodigoMaestro(base, Tabla, valor, unidad, fallo);
    if (Es(Tabla, "Color")) return NumeroConfiguracion(base, Tabla, valor, true, fallo);
    if (Es(Tabla, "Talle")) return NumeroConfiguracion(base, Tabla, valor, false, fallo);
    if (Es(Tabla, "Sexo")) return CodigoSexo(valor);
    // An unknown table gives "" and stores nothing.
    return {};
}

}  // namespace articulos
