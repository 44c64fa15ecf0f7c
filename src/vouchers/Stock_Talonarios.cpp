// Booklets, number validation, the numbering alias, number texts and the booklet choice.
#include "vouchers/PasosNumeracion.h"
#include "vouchers/Stock.h"

#include "lookup/BusquedaRegistros.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/SessionState.h"

#include <QRegularExpression>
#include <QStringBuilder>
#include <algorithm>
#include <cmath>

namespace vouchers {

using detalle::Guardado;
using detalle::HayFila;

namespace {

// Chooses and checks voucher numbers against the booklets (numbering ranges) stored in V_TA_CPTE.
// Obtener_Nro_Comprobante_Contable runs its steps in a fixed order: user defaults, star filters,
// the booklet list, then a walk that stops at the first usable booklet, then the result and the
// used-up warning. The caller's variables travel through those steps in a PedidoNumero.
// ValidaNumeroComprobante works the other way: it finds the booklet whose range holds a typed
// number, then checks expiry and the range bounds. Both record the chosen booklet in the
// thread-local number behind gTalonarioActual, and the validation reads it back when it reopens
// the booklet row.
const QString CR = QStringLiteral("\r");

// Quotes text as an SQL literal with a single quote through the base's SQLValue; every booklet
// query builds its code and branch conditions from it.
QString Literal(db::DB_Dll& base, const QString& texto) { return base.SQLValue(texto, QStringLiteral("'")); }

// Reads the column letter plus suffix as text through ObtieneValorCampo; for example, A with
// _NRO_DESDE reads A_NRO_DESDE. The out-of-range message shows the stored bound this way.
QString Columna(const ado::Recordset& rs, const QString& letra, const QString& sufijo)
{
    return zz::gUtil().ObtieneValorCampo(rs[letra + sufijo]).text();
}

// The same column read as a number by NumeroCampo, so a null or empty value counts as 0.
double NumeroColumna(const ado::Recordset& rs, const QString& letra, const QString& sufijo)
{
    return NumeroCampo(rs[letra + sufijo]);
}

// A booklet is external only for a non-null, non-empty value that ValorBooleano reads as true.
bool EsExterno(const rt::Variant& valor)
{
    return !valor.isNull() && !valor.text().isEmpty() && sesion::ValorBooleano(valor.text(), true);
}

// A column of booklet rows, found once per reading: a walk reads the same few on every row. A column
// the rows lack raises as a lookup by name does.
class ColumnaLibro {
public:
    // The index is looked up once per recordset. With no data, or when fieldIndex gives a negative
    // index, every read falls back to the lookup by name.
    ColumnaLibro(const ado::Recordset& rs, QString nombre)
            : nombre_(std::move(nombre)), indice_(rs.data() ? rs.data()->fieldIndex(nombre_) : -1)
    {}
    const rt::Variant& operator()(const ado::Recordset& rs) const { return indice_ >= 0 ? rs[indice_] : rs[nombre_]; }

private:
    QString nombre_;
    int indice_;
};

// The columns of one letter that the number's validation reads.
struct ColumnasLibro {
    // Built once per recordset and letter. For letter B it reads B_NRO_DESDE and B_NRO_HASTA,
    // along with the letter-free EXTERNO, Modificanumeracion and TALONARIO columns.
    ColumnasLibro(const ado::Recordset& rs, const QString& letra)
            : externo(rs, QStringLiteral("EXTERNO")), modifica(rs, QStringLiteral("Modificanumeracion")),
              desde(rs, letra + QStringLiteral("_NRO_DESDE")), hasta(rs, letra + QStringLiteral("_NRO_HASTA")),
              talonario(rs, QStringLiteral("TALONARIO"))
    {}
    ColumnaLibro externo;
    ColumnaLibro modifica;
    ColumnaLibro desde;
    ColumnaLibro hasta;
    ColumnaLibro talonario;

    // Both bounds 0 and the user may change the number: the booklet numbers freely for that letter.
    bool Libre(const ado::Recordset& rs) const
    {
        // NumeroCampo turns a null bound into 0, so a booklet with no range at all also counts as
        // free when it allows changes.
        return sesion::ValorBooleano(zz::gUtil().ObtieneValorCampo(modifica(rs)).text(), true) &&
               NumeroCampo(desde(rs)) == 0 && NumeroCampo(hasta(rs)) == 0;
    }
};

QString TextoNumero(double valor)
{
    // Whole values print without decimals, so 1500.0 gives 1500; other values print in shortest
    // fixed form, so 12.5 gives 12.5. The range message shows the typed number this way.
    return valor == static_cast<double>(static_cast<long long>(valor)) ? QString::number(static_cast<long long>(valor))
                                                                       : QString::number(valor, 'f', -1);
}

QString Formato(double valor, const QString& mascara) { return rt::Format(rt::Variant(valor), mascara); }

// One value per thread: the booklet number last chosen by the validation walk or by
// EligeTalonario. It is read back to reopen the booklet row and is shown in messages. It starts at
// 0.
thread_local short talonarioActual = 0;

}  // namespace

// ---- Shared helpers ---------------------------------------------------------------------------------

std::optional<QString> LetraComprobante(const QString& Letra)
{
    const QString letra = rt::Trim(Letra).toUpper();
    // A blank letter stands for X, and a valid single letter comes back upper-cased. For example,
    // " b " gives B, while AB or Z give no letter.
    if (letra.isEmpty()) return QStringLiteral("X");
    if (letra.size() == 1 && QStringLiteral("ABCERXM").contains(letra[0])) return letra;
    return std::nullopt;
}

// Hands out the thread's booklet number by reference, so callers can both read and set it.
short& gTalonarioActual() { return talonarioActual; }

double ValorDe(const QString& Texto)
{
    // Plain digits, the usual number text, read directly; anything else as Val reads it.
    constexpr qsizetype digitosExactos = 15;
    // Up to 15 digits fit a double exactly, so 00001234 reads as 1234 through toLongLong. Empty,
    // signed, decimal or longer texts go to rt::Val.
    if (!Texto.isEmpty() && Texto.size() <= digitosExactos &&
        std::all_of(Texto.begin(), Texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return static_cast<double>(Texto.toLongLong());
    return rt::Val(Texto);
}

double NumeroCampo(const rt::Variant& Valor)
{
    if (Valor.isNull() || Valor.isEmpty()) return 0;
    if (const QString* texto = Valor.stringIf()) return rt::Val(*texto);
    return Valor.toDouble();
}

// The type is trimmed and formatted to width 4 by FormateaCodigo, the form compared with the
// CODIGO column.
QString Codigo4(const QString& TC) { return zz::gUtil().FormateaCodigo(rt::Trim(TC), 4); }

std::optional<QDateTime> FechaDiaPrimero(const QString& Texto)
{
    static const QRegularExpression diaPrimero(
        QStringLiteral(R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    int dia = 0, mes = 0, anio = 0;
    // Day-first forms are tried first: 05/03/24 14:30 gives 5 March 2024 14:30, and 1.2.95 gives 1
    // February 1995. A text starting with four digits cannot match here, so 2024-03-05 falls
    // through to the ISO form.
    QRegularExpressionMatch m = diaPrimero.match(Texto);
    if (m.hasMatch()) {
        dia = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        anio = m.captured(3).toInt();
        if (m.captured(3).size() == 2) anio += anio < 30 ? 2000 : 1900;  // the run time's two-digit window
    } else {
        m = iso.match(Texto);
        if (!m.hasMatch()) return std::nullopt;
        anio = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        dia = m.captured(3).toInt();
    }
    const QDate fecha(anio, mes, dia);
    // Impossible dates such as 31/02/2024 fail here instead of rolling over to another day.
    if (!fecha.isValid()) return std::nullopt;
    // Both patterns put the time in groups 4 to 6. Missing seconds read as 0, and a missing time
    // leaves midnight; an hour such as 25 makes the whole text fail.
    QTime hora(0, 0);
    if (!m.captured(4).isEmpty()) {
        hora = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!hora.isValid()) return std::nullopt;
    }
    return rt::makeDate(fecha, hora);
}

std::optional<QDateTime> FechaCampo(const rt::Variant& Valor)
{
    // Date values are taken as they are, and texts are parsed day-first or ISO; numbers and other
    // kinds give no date.
    if (Valor.isDate()) return Valor.toDate();
    if (const QString* texto = Valor.stringIf()) return FechaDiaPrimero(*texto);
    return std::nullopt;
}

// ---- Booklets and number validation -------------------------------------------------------------------

QString AliasNumeracion(const QString& TC, db::DB_Dll& base)
{
    // The key is NUM_ followed by the trimmed type, so FC looks up NUM_FC.
    const QString clave = QStringLiteral("NUM_") + rt::Trim(TC);
    QString alias;
    // Only the session's own connection reads through sesion::Cfg; any other base queries
    // TA_CONFIGURACION through itself.
    if (&base == &db::gDB()) {
        QString aux;
        alias = rt::Trim(sesion::Cfg(clave, aux, QStringLiteral("DATOS")));
    } else {
        // Another workstation's object: the same key read through it.
        alias = rt::Trim(base.DatosTabla(QStringLiteral("TA_CONFIGURACION"), clave, QStringLiteral("VALOR"),
                                         QStringLiteral("CLAVE"), rt::Variant(8), QString(), true, false)
                             .text());
    }
    // With no alias configured, the type numbers under its own code.
    return alias.isEmpty() ? TC : alias;
}

QString FormateaNumeroComprobante(const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    // Branch and number are padded by their masks: branch 1 and number 123 give 0001-00000123,
    // followed by the letter as RellenaTexto makes it for width 1.
    return Formato(ValorDe(Sucursal), QStringLiteral("0000")) + u'-' +
           Formato(ValorDe(Numero), QStringLiteral("00000000")) + zz::gUtil().RellenaTexto(Letra, 1);
}

bool ValidaNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                             QString& Mensaje, const QString& Fecha, db::DB_Dll& base)
{
    // The booklet row that the detailed version hands back is dropped here.
    ado::Recordset libro;
    return detalle::ValidaNumeroComprobante(TC, Sucursal, Numero, Letra, Mensaje, Fecha, base, libro);
}

namespace detalle {

bool ValidaNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                             QString& Mensaje, const QString& Fecha, db::DB_Dll& base, ado::Recordset& libro)
{
    const std::optional<QString> letra = LetraComprobante(Letra);
    if (!letra) {
        Mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + LetrasValidas;
        return false;
    }
    // The caller's blank letter is written back as X, matching what LetraComprobante gave.
    if (rt::Trim(Letra).isEmpty()) Letra = QStringLiteral("X");

    // EXTERNO is read for the type code as given, before any booklet lookup; an external type
    // skips every range and expiry check.
    const rt::Variant externo = base.DatosTabla(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("EXTERNO"),
                                                QStringLiteral("CODIGO"), rt::Variant(8), QString(), true, false);
    if (!externo.text().isEmpty() && sesion::ValorBooleano(externo.text(), true)) {
        const bool entrada =
            zz::gUtil().EstaEnLista(TC, {QStringLiteral("FCC"), QStringLiteral("NDC"), QStringLiteral("NCC")});
        // Incoming FCC, NDC and NCC vouchers with letter R or X are refused, and Mensaje is left
        // untouched.
        if (entrada && (*letra == u"R" || *letra == u"X")) return false;
        Mensaje.clear();
        return true;
    }

    const double numero = ValorDe(Numero);
    ado::Recordset rs;
    // Only booklets whose default branch for this letter equals Sucursal are walked; letter A, for
    // example, filters on A_SUC_DEFAULT. The branch goes through ConvierteAMoneda and is quoted
    // with @.
    base.AbrirRecordset(QStringLiteral("Select * from v_ta_cpte  with(nolock)  where codigo = ") +
                            Literal(base, Codigo4(TC)) + QStringLiteral(" and ") + *letra +
                            QStringLiteral("_SUC_DEFAULT = ") +
                            base.SQLValue(zz::gUtil().ConvierteAMoneda(Sucursal), QStringLiteral("@")),
                        rs);
    bool marcaExterno = false;
    long filaElegida = -1;  // the row of the booklet the walk made current
    if (HayFila(rs)) {
        const ColumnasLibro columnas(rs, *letra);
        // A match does not end the walk: a later booklet whose range also holds the number
        // replaces the earlier one. The walk stops only at an external or free booklet, leaving
        // that row current.
        for (; !rs.Eof(); rs.MoveNext()) {
            marcaExterno = EsExterno(columnas.externo(rs));
            if (marcaExterno || columnas.Libre(rs)) break;
            if (numero >= NumeroCampo(columnas.desde(rs)) && numero <= NumeroCampo(columnas.hasta(rs))) {
                // The number goes into the thread's slot, where the reopening below reads it.
                gTalonarioActual() = static_cast<short>(std::lround(NumeroCampo(columnas.talonario(rs))));
                filaElegida = rs.position();
            }
        }
    }
    // Inside a transaction the booklet row the walk chose is the one the next reading would bring back:
    // it is kept instead of being read again.
    if (filaElegida >= 0 && base.gCnn.TransactionLevel() > 0) {
        rs.MoveFirst();
        rs.Move(filaElegida);
    } else {
        // Otherwise the row is read again by booklet number. When the walk matched nothing, this
        // uses whatever number the thread last held, which is 0 if none was ever set.
        base.CierraRecordset(rs);
        base.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") +
                                Literal(base, Codigo4(TC)) + QStringLiteral(" and Talonario = ") +
                                QString::number(gTalonarioActual()),
                            rs);
    }
    if (!HayFila(rs)) {
        base.CierraRecordset(rs);
        Mensaje = QStringLiteral("Debe configurar la numeracioN de Comprobantes");
        return false;
    }
    const QString talonario = QString::number(gTalonarioActual());
    // libro is assigned on every path from here on, including the free and external exits below.
    libro = rs;
    const ColumnasLibro columnas(rs, *letra);
    // marcaExterno comes from the last row the walk visited, while the free test reads the row
    // that is now current.
    if (marcaExterno || columnas.Libre(rs)) {
        base.CierraRecordset(rs);
        Mensaje.clear();
        return true;
    }
    // A number of 0 or less fails without any range message.
    bool valido = numero > 0;
    const rt::Variant vencimiento = rs[QStringLiteral("Vence") + *letra];
    const QString vence = rt::Trim(zz::gUtil().ObtieneValorCampo(vencimiento).text());
    // The dates are read only when both are given (the registration passes none).
    const auto vencida = [&] {
        if (rt::Trim(Fecha).isEmpty() || vence.isEmpty()) return false;
        const std::optional<QDateTime> fecha = FechaDiaPrimero(Fecha);
        const std::optional<QDateTime> fechaVence = FechaCampo(vencimiento);
        // A booklet counts as expired only when both dates parse and its expiry is strictly before
        // the voucher's date, so a voucher dated on the expiry day passes.
        return fecha && fechaVence && *fechaVence < *fecha;
    };
    // The expiry text replaces anything already in Mensaje. Because the range checks below run
    // only while valido holds, they are skipped after expiry.
    if (vencida()) {
        Mensaje = QStringLiteral("El rango de numeracion del comprobante ") + TC + QStringLiteral(" Control nro: ") +
                  talonario +
                  QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ") +
                  TC;
        valido = false;
    }
    const double desde = NumeroCampo(columnas.desde(rs));
    const double hasta = NumeroCampo(columnas.hasta(rs));
    const auto fueraDeRango = [&](const QString& parametro, const QString& cota) {
        Mensaje += CR + QStringLiteral("El Nomero de comprobante (") + TextoNumero(numero) +
                   QStringLiteral(") no respeta el parametro ") + parametro + QStringLiteral(" del comprobante (") +
                   cota + QStringLiteral(") , Nro de Control: ") + talonario;
        valido = false;
    };
    // At most one range message is added. With desde 1, hasta 500 and number 600, only the NRO
    // HASTA text appears, quoting the bound as stored.
    if (valido && numero < desde)
        fueraDeRango(QStringLiteral("NRO DESDE"), Columna(rs, *letra, QStringLiteral("_NRO_DESDE")));
    if (valido && numero > hasta)
        fueraDeRango(QStringLiteral("NRO HASTA"), Columna(rs, *letra, QStringLiteral("_NRO_HASTA")));
    // The closing advice is appended on every path that reaches here, so a refusal ends with it
    // after the messages; a success clears the whole text.
    Mensaje += CR + CR + QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    base.CierraRecordset(rs);
    if (valido) Mensaje.clear();
    return valido;
}

}  // namespace detalle

// ---- Booklet choice -------------------------------------------------------------------------------------

namespace {

// The family's stock-posting program, for which the used-up warning is not shown.
const QString ProgramaPosteoStock = QStringLiteral("vxstock");

struct EstadoEleccion {
    QString letra;
    QString sucursal;
    QString filtro;
    bool agotado = false;
    QString sucursalAlternativa;
    QString numeroAlternativo;
};

// The stored last number is proposed unchanged, so 57 gives 00000057; a booklet holding 0 starts
// at 00000001.
QString NumeroPropuesto(double ultimo)
{
    return ultimo == 0 ? QStringLiteral("00000001") : Formato(ultimo, QStringLiteral("00000000"));
}

// A booklet counts as used up once its position passed the last number of its range; the last
// number itself is still proposed (a free-numbering booklet, with no range, stays used up).
bool Agotado(const ado::Recordset& rs, const QString& letra)
{
    const rt::Variant ultimo = rs[letra + QStringLiteral("_ULTIMO_NRO")];
    const rt::Variant hasta = rs[letra + QStringLiteral("_NRO_HASTA")];
    // A missing last number or a missing upper bound makes the booklet used up.
    if (ultimo.isNull() || hasta.isNull()) return true;
    const double u = NumeroCampo(ultimo);
    const double h = NumeroCampo(hasta);
    // With hasta 500, last numbers 499 and 500 are still available and 501 is used up. With hasta
    // 0 and last 0, the booklet is used up.
    return !(u < h || (u == h && h > 0));
}

// One numbering request of Obtener_Nro_Comprobante_Contable: the caller's variables and its steps.
struct PedidoNumero {
    // These references write straight into the caller's variables, so each step's changes stay
    // with the caller even when the request is abandoned midway.
    const QString& TC;
    QString& Sucursal;
    QString& Numero;
    QString& Letra;
    bool& Modificable;
    const QString& Fecha;
    const QString& Uneg;
    QString& NroHasta;
    db::DB_Dll& base;
    // tipo is the trimmed type, code4 is its width-4 form used in every query, and rutina is the
    // name passed to Guardado.
    QString tipo;
    QString code4;
    QString rutina;
    // filtro is the extra SQL condition FiltrosPedidos builds; it is appended to the booklet list.
    QString filtro;
    // agotado is set by a used-up booklet during the walk and cleared when a booklet is chosen.
    // The two alternatives hold the branch and number of the last booklet that reached the branch
    // test.
    bool agotado;
    QString sucursalAlternativa;
    QString numeroAlternativo;
};

// 1. The user's defaults for the types the user numbers personally.
void DefectosDelUsuario(PedidoNumero& p)
{
    // Only OT, FC, NC and ND requests with no branch given take the user's defaults.
    if (!zz::gUtil().EstaEnLista(
            p.tipo, {QStringLiteral("OT"), QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND")}) ||
        !rt::Trim(p.Sucursal).isEmpty())
        return;
    Guardado(p.base, p.rutina, [&] {
        ado::Recordset usuario;
        if (!lookup::BuscaRegistro(QStringLiteral("TA_Usuarios"), sesion::session().gUsuarioActual,
                                   QStringLiteral("Nombre"), &usuario, 8, QString(), true))
            return;
        const QString sucot = zz::gUtil().ObtieneValorCampo(usuario[QStringLiteral("sucot")]).text();
        const QString letot = zz::gUtil().ObtieneValorCampo(usuario[QStringLiteral("letot")]).text();
        // A blank branch or 0000 means the user has none, and then the user's letter is ignored as
        // well.
        if (rt::Trim(sucot).isEmpty() || sucot == u"0000") return;
        // The leading star makes FiltrosPedidos turn the user's branch into a branch filter.
        p.Sucursal = QStringLiteral("*") + sucot;
        if (!rt::Trim(letot).isEmpty()) p.Letra = letot;
    });
}

// 2.-4. Default letter and the filters asked for with a leading star.
void FiltrosPedidos(PedidoNumero& p)
{
    if (rt::Trim(p.Letra).isEmpty()) p.Letra = QStringLiteral("X");
    // A letter such as *A asks for booklets listing A: the star is dropped and, for an accepted
    // letter, a LIKE filter on LETRAs is built. An unaccepted text stays as the letter with no
    // filter.
    if (rt::Trim(p.Letra).size() > 1 && rt::Trim(p.Letra).startsWith(u'*')) {
        p.Letra = rt::Mid(rt::Trim(p.Letra), 2);
        // Only an accepted letter may enter the pattern.
        if (const std::optional<QString> letra = LetraComprobante(p.Letra); letra && !rt::Trim(p.Letra).isEmpty())
            p.filtro = QStringLiteral(" AND (LETRAs LIKE('%") + *letra + QStringLiteral("%')) ");
    }
    // A branch such as *0002 becomes 0002 and filters on A_SUC_DEFAULT, replacing any letter
    // filter built above.
    if (rt::Trim(p.Sucursal).size() <= 1 || !rt::Trim(p.Sucursal).startsWith(u'*')) return;
    p.Sucursal = rt::Mid(rt::Trim(p.Sucursal), 2);
    p.filtro = QStringLiteral(" AND A_SUC_DEFAULT = ") + Literal(p.base, p.Sucursal);
    Guardado(p.base, p.rutina, [&] {
        ado::Recordset sonda;
        p.base.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = ") + Literal(p.base, p.code4) +
                                  u' ' + p.filtro,
                              sonda);
        // When no booklet of the code has that branch, the whole filter is dropped, so the list
        // covers every booklet of the code.
        if (!HayFila(sonda)) p.filtro.clear();
        p.base.CierraRecordset(sonda);
    });
}

// 5. The booklet list, the unit's own booklets first.
void ListaDeTalonarios(PedidoNumero& p, ado::Recordset& lista)
{
    db::DB_Dll& base = p.base;
    Guardado(base, p.rutina, [&] {
        // Without a business unit, the list is the code's booklets under the filter, ordered by
        // booklet number.
        if (rt::Trim(p.Uneg).isEmpty()) {
            base.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_TA_CPTE   WHERE CODIGO = ") %
                                        Literal(base, p.code4) % p.filtro % QStringLiteral(" ORDER BY TALONARIO")),
                                lista);
            return;
        }
        base.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE  CODIGO = ") + Literal(base, p.code4) +
                                QStringLiteral(" AND (UNEGOCIO = ") +
                                Literal(base, zz::gUtil().FormateaCodigo(p.Uneg, 4)) +
                                QStringLiteral(" OR (UNEGOCIO = '' OR UNEGOCIO is null) ) ") + p.filtro +
                                QStringLiteral("  ORDER BY UNEGOCIO DESC, TALONARIO"),
                            lista);
        // An empty result drops both the unit and the filter and lists every booklet of the code.
        if (!HayFila(lista))
            base.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = ") + Literal(base, p.code4) +
                                    QStringLiteral(" ORDER BY TALONARIO"),
                                lista);
    });
}

// The booklet's letter: the asked one when the booklet has it (always for work orders), else the
// booklet's first; none when no accepted letter results.
std::optional<QString> LetraDelTalonario(PedidoNumero& p, ado::Recordset& lista)
{
    const rt::Variant letras = lista[QStringLiteral("Letras")];
    if (!letras.isNull()) {
        const std::optional<QString> actual = LetraComprobante(p.Letra);
        const bool cabe = actual && rt::InStr(letras.text(), *actual, 1) > 0;
        // The changed p.Letra carries over to the following booklets of the walk. For example, if
        // B was asked and a booklet lists only A, the request continues with A. OT keeps the asked
        // letter.
        if (!cabe && p.tipo.compare(QStringLiteral("OT"), Qt::CaseInsensitive) != 0)
            p.Letra = rt::Left(letras.text(), 1);
    }
    // A null Letras column leaves the asked letter as it was, and a blank result becomes X before
    // the final check.
    if (rt::Trim(p.Letra).isEmpty()) p.Letra = QStringLiteral("X");
    return LetraComprobante(p.Letra);
}

// The booklet has expired by the voucher's date.
bool Vencido(const PedidoNumero& p, ado::Recordset& lista, const QString& letra)
{
    const rt::Variant vencimiento = lista[QStringLiteral("Vence") + letra];
    if (rt::Trim(p.Fecha).isEmpty() || rt::Trim(zz::gUtil().ObtieneValorCampo(vencimiento).text()).isEmpty())
        return false;
    const std::optional<QDateTime> fecha = FechaDiaPrimero(p.Fecha);
    const std::optional<QDateTime> fechaVence = FechaCampo(vencimiento);
    // The test is strictly after, so a voucher dated on the expiry day may still use the booklet;
    // without both dates a booklet never counts as expired.
    return fecha && fechaVence && *fecha > *fechaVence;
}

// 7. One booklet of the walk: true when it gives the number.
bool EligeTalonario(PedidoNumero& p, ado::Recordset& lista)
{
    const std::optional<QString> letra = LetraDelTalonario(p, lista);
    if (!letra) return false;  // no accepted letter for this booklet: its columns are never named
    // Marking the request lets Resultado warn when no later booklet gets chosen.
    if (Agotado(lista, *letra)) {
        p.agotado = true;
        return false;
    }
    // An expired booklet is skipped without being marked as used up.
    if (Vencido(p, lista, *letra)) return false;
    const double sucursalLibro = NumeroColumna(lista, *letra, QStringLiteral("_SUC_DEFAULT"));
    const double ultimo = NumeroColumna(lista, *letra, QStringLiteral("_ULTIMO_NRO"));
    // The alternatives are recorded before the branch test, so Resultado can fall back to the last
    // booklet examined even when its branch did not fit.
    p.sucursalAlternativa = Formato(sucursalLibro, QStringLiteral("0000"));
    p.numeroAlternativo = NumeroPropuesto(ultimo);
    const bool tipoPorSucursal =
        zz::gUtil().EstaEnLista(p.tipo, {QStringLiteral("FP"), QStringLiteral("FC"), QStringLiteral("NC"),
                                         QStringLiteral("ND"), QStringLiteral("OT"), QStringLiteral("PR")});
    // For these types a given branch must equal the booklet's default, compared as numbers, so 2
    // and 0002 match.
    if (tipoPorSucursal && !rt::Trim(p.Sucursal).isEmpty() && sucursalLibro != ValorDe(p.Sucursal)) return false;
    // A booklet that passes overwrites the caller's branch, number and upper bound, and sets the
    // thread's booklet number.
    p.Sucursal = p.sucursalAlternativa;
    p.Numero = p.numeroAlternativo;
    p.NroHasta = Formato(NumeroColumna(lista, *letra, QStringLiteral("_NRO_HASTA")), QStringLiteral("00000000"));
    gTalonarioActual() = static_cast<short>(std::lround(NumeroCampo(lista[QStringLiteral("TALONARIO")])));
    p.Modificable =
        sesion::ValorBooleano(zz::gUtil().ObtieneValorCampo(lista[QStringLiteral("Modificanumeracion")]).text(), true);
    // Cleared so that a used-up booklet seen earlier in the walk raises no warning.
    p.agotado = false;
    return true;
}

// 8.-9. Result letter, fallback and the used-up warning.
void Resultado(PedidoNumero& p)
{
    p.Letra = rt::Trim(p.Letra);
    // The fallback applies only when Numero is empty; a number already present keeps the branch it
    // came with.
    if (p.Numero.isEmpty()) {
        p.Sucursal = p.sucursalAlternativa;
        p.Numero = p.numeroAlternativo;
    }
    // The warning shows only when the walk ended without a choice after meeting a used-up booklet.
    // It never shows under the stock-posting program, matched by executable name regardless of
    // case.
    if (!p.agotado || rt::App().EXEName.compare(ProgramaPosteoStock, Qt::CaseInsensitive) == 0) return;
    ui::MsgBox(
        QStringLiteral("Todos los talonarios del comprobante ") + p.TC +
            QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante ") +
            p.TC,
        ui::vbOKOnly, QString());
}

}  // namespace

void Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& Modificable, const QString& Fecha, const QString& Uneg, QString& NroHasta,
                                      db::DB_Dll& base)
{
    // The filter, the used-up flag and both alternatives start empty.
    PedidoNumero p{TC,          Sucursal,     Numero,      Letra,
                   Modificable, Fecha,        Uneg,        NroHasta,
                   base,        rt::Trim(TC), Codigo4(TC), QStringLiteral("Obtener_Nro_Comprobante_Contable"),
                   QString(),   false,        QString(),   QString()};
    ado::Recordset lista;
    // A detalle::Abandona raised inside any step ends the request silently. The outputs stay as
    // the steps left them, and the list is not closed here.
    try {
        // Order matters: the defaults can add a starred branch that FiltrosPedidos turns into the
        // filter the list uses.
        DefectosDelUsuario(p);
        FiltrosPedidos(p);
        ListaDeTalonarios(p, lista);
        // 6. No booklet at all.
        if (!HayFila(lista)) {
            // The outputs are set unpadded; NroHasta and Modificable keep the values passed in.
            Sucursal = QStringLiteral("1");
            Numero = QStringLiteral("1");
            Letra = QStringLiteral("X");
            base.CierraRecordset(lista);
            return;
        }
        // 7. The walk.
        for (; !lista.Eof(); lista.MoveNext()) {
            bool elegido = false;
            Guardado(base, p.rutina, [&] { elegido = EligeTalonario(p, lista); });
            if (elegido) break;
        }
        Resultado(p);
        base.CierraRecordset(lista);
    } catch (const detalle::Abandona&) {}
}

}  // namespace vouchers
