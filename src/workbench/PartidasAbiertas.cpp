/*
 * Builds the SQL that loads an account's open items and reads the result into Partida values.
 * FiltroCuenta turns the load parameters into a WHERE clause for the debit or credit group, and
 * SentenciaSaldos or SentenciaOrdenes wrap it with the source view, the closing conditions and the
 * date order. LeePartidas opens the statement and walks it through LectorFilas. Every database
 * touch runs as a trapped step: its error goes to the caller's informa callback, and the answer
 * decides between retry, ignore and abandon. Rows reach the caller through the reserva, progreso
 * and agrega callbacks. The result tells whether the read completed, was cancelled or was
 * abandoned.
 */
#include "workbench/PartidasAbiertas.h"

#include "db/DB_Dll.h"
#include "platform/Pasos.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/data/Recordset.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "session/Formatos.h"
#include "session/Textos.h"
#include "workbench/FechaCampo.h"

#include <QStringBuilder>

#include <optional>

namespace workbench {

using sesion::LiteralTexto;
using sesion::MismoTexto;

namespace {

bool EmpiezaCon(const QString& texto, const QString& prefijo)
{
    // Only the first prefijo.size() characters are compared through MismoTexto, so a longer
    // account still matches its group prefix.
    return MismoTexto(rt::Left(texto, prefijo.size()), prefijo);
}

// Negated only when below a default Currency: -150.00 becomes 150.00.
rt::Currency Absoluto(rt::Currency valor) { return valor < rt::Currency() ? -valor : valor; }

// One trapped step: retry runs it again, ignore goes on (true), anything else leaves (false).
template <class Paso>
bool Ejecuta(const LecturaPartidas& llamadas, Paso&& paso)
{
    // When the caller gave no informa callback, segunRespuesta receives 0 as the answer.
    return rt::pasos::ejecutaPaso(paso, [&llamadas](const rt::RuntimeError& error) {
        return rt::pasos::segunRespuesta(llamadas.informa ? llamadas.informa(error) : 0);
    });
}

}  // namespace

// The same formatting arguments as the form's other amounts, plus the caller's width. Partida
// passes its AnchoImporte here, which is 15 or 0.
QString TextoMonto(rt::Currency valor, int ancho) { return sesion::FmtMoneda(rt::Variant(valor), -1, false, ancho); }

QString Partida::ClaveLista() const
{
    // A Posicion at or below zero means the key was written out whole into Clave. Otherwise the
    // key is rebuilt on each call: branch "0001", number "00001234", letter "A" and position 7
    // give "A000100001234A7".
    if (Posicion <= 0) return Clave;
    return u'A' % Comprobante.Sucursal % Comprobante.Numero % Comprobante.Letra % QString::number(Posicion);
}

QString Partida::TextoImporte() const { return TextoMonto(Importe, AnchoImporte); }

// An item with an invalid date shows an empty cell.
QString Partida::TextoFecha() const { return Fecha.isValid() ? rt::Variant(Fecha).toString() : QString(); }

bool EsLadoCompras(const QString& cuenta, const QString& prefijoProveedores, const QString& prefijoPersonal)
{
    // The suppliers prefix is trimmed before the test. The staff prefix is used as given and is
    // tested only when it is not empty.
    if (EmpiezaCon(cuenta, rt::Trim(prefijoProveedores))) return true;
    return !prefijoPersonal.isEmpty() && EmpiezaCon(cuenta, prefijoPersonal);
}

QString FiltroCuenta(const db::DB_Dll& base, const ParametrosCarga& p, bool grupoHaber)
{
    // The credit group filters by p.Haber's voucher fields and the debit group by p.Debe's.
    // Account, business unit and dates apply to both groups.
    const FiltroComprobantes& f = grupoHaber ? p.Haber : p.Debe;
    const QString desde = rt::Trim(p.FechaDesde);
    const QString hasta = rt::Trim(p.FechaHasta);

    // Every value goes through LiteralTexto. A condition is added only when its field has text
    // after trimming, but Numero and Letra are appended untrimmed.
    QString filtro = QStringLiteral(" WHERE CUENTA =") + LiteralTexto(p.Cuenta) + QStringLiteral(" ");
    if (!rt::Trim(f.TC).isEmpty()) filtro += QStringLiteral(" AND TC=") + LiteralTexto(f.TC) + QStringLiteral(" ");
    if (!rt::Trim(f.Sucursal).isEmpty()) {
        bool esNumero = false;
        const qlonglong valor = rt::Trim(f.Sucursal).toLongLong(&esNumero);
        // A numeric branch is zero-padded to four digits: "12" becomes "0012", while "12345" stays
        // five digits. A negative or non-numeric branch goes in as typed, untrimmed.
        const QString formateada = esNumero && valor >= 0 ? QString::number(valor).rightJustified(4, u'0') : f.Sucursal;
        filtro += QStringLiteral(" AND SUCURSAL=") + LiteralTexto(formateada);
    }
    if (!rt::Trim(f.Numero).isEmpty()) filtro += QStringLiteral(" AND NUMERO=") + LiteralTexto(f.Numero);
    if (!rt::Trim(f.Letra).isEmpty()) filtro += QStringLiteral(" AND LETRA=") + LiteralTexto(f.Letra);
    if (!rt::Trim(p.UnidadNegocio).isEmpty()) {
        // Takes at most the last 10 characters of the unit, trims them and formats them as a
        // 4-wide code before comparing with UNEGOCIO.
        const QString unidad = zz::gUtil().FormateaCodigo(rt::Trim(rt::Right(p.UnidadNegocio, 10)), 4);
        filtro += QStringLiteral(" AND (UNEGOCIO=") + LiteralTexto(unidad) + QStringLiteral(")");
    }
    if (!desde.isEmpty() || !hasta.isEmpty()) {
        // Dates reach the statement as ISO literals, whatever the regional order they were typed in.
        const auto literalFecha = [&base](const QString& texto) {
            // A text LeeFecha cannot read aborts the whole filter with a type-mismatch error; the
            // condition is not silently dropped.
            const std::optional<QDate> fecha = LeeFecha(texto);
            if (!fecha)
                throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("No coinciden los tipos: ") + texto);
            return base.SQLValue(rt::Variant(*fecha), QString());
        };
        filtro += QStringLiteral(" AND (");
        if (!desde.isEmpty()) filtro += QStringLiteral(" FECHA>=") + literalFecha(desde);
        // The AND is written only after a lower bound. With only an upper bound, the group reads
        // "( FECHA <=...)".
        if (!hasta.isEmpty())
            filtro +=
                (desde.isEmpty() ? QStringLiteral(" FECHA <=") : QStringLiteral(" AND FECHA <=")) + literalFecha(hasta);
        filtro += QStringLiteral(")");
    }
    return filtro;
}

QString SentenciaSaldos(const db::DB_Dll& base, const ParametrosCarga& p, const QString& tipo)
{
    // Only tipo "H" selects the credit group; any other value reads the debit group.
    const bool haber = MismoTexto(tipo, "H");
    QString fuente;
    QString cierre;
    if (!p.LadoCompras) {
        fuente = QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG ");
        // On the sales side, one view holds every balance and the sign chooses the group: negative
        // balances for credit, positive for debit, so zero balances never load. The purchase side
        // uses separate views and adds no balance condition.
        cierre = haber ? QStringLiteral(" and Saldo < 0 ") : QStringLiteral(" and Saldo > 0 ");
    } else {
        fuente = haber ? QStringLiteral("SELECT * FROM CO_CPTES_CREDITOS_PENDIENTES ")
                       : QStringLiteral("SELECT * FROM CO_CPTES_IMPAGOS ");
    }
    // cierre begins with "and", which works because FiltroCuenta always opens with WHERE CUENTA.
    // On the purchase side cierre is empty.
    return fuente + FiltroCuenta(base, p, haber) + cierre + QStringLiteral(" Order by Fecha ");
}

QString SentenciaOrdenes(const db::DB_Dll& base, const ParametrosCarga& p, const QString& TC)
{
    // TC values FCC and RMC read the purchase voucher table and its finalizado column; any other
    // TC reads the sales table and its finalizada column. Both always use the debit filter.
    const bool compras = MismoTexto(TC, "FCC") || MismoTexto(TC, "RMC");
    return (compras ? QStringLiteral("SELECT * FROM C_MV_CPTE ") : QStringLiteral("SELECT * FROM V_MV_CPTE ")) +
           FiltroCuenta(base, p, false) +
           (compras ? QStringLiteral(" and finalizado=0 and anulada=0 and tc=")
                    : QStringLiteral(" and finalizada=0 and anulada=0 and tc=")) +
           LiteralTexto(TC) + QStringLiteral(" Order by Fecha ");
}

namespace {

// The statement's columns, found by name once; each row then reads them by position. A column the
// statement lacks raises its error when a row reads it.
class ColumnasPartida {
public:
    // Each field is looked up once, here. A name the statement lacks leaves its slot empty, and
    // valor then falls back to the recordset's lookup by name on every read.
    explicit ColumnasPartida(ado::Recordset& filas)
            : filas_(filas), tc_(campo("TC")), sucursal_(campo("Sucursal")), numero_(campo("Numero")),
              letra_(campo("Letra")), cuenta_(campo("Cuenta")), id_(campo("IdComprobante")), importe_(campo("importe")),
              pago_(campo("PAGO")), saldo_(campo("Saldo")), fecha_(campo("fecha"))
    {}
    const rt::Variant& TC() const { return valor(tc_, "TC"); }
    const rt::Variant& Sucursal() const { return valor(sucursal_, "Sucursal"); }
    const rt::Variant& Numero() const { return valor(numero_, "Numero"); }
    const rt::Variant& Letra() const { return valor(letra_, "Letra"); }
    const rt::Variant& Cuenta() const { return valor(cuenta_, "Cuenta"); }
    const rt::Variant& IdComprobante() const { return valor(id_, "IdComprobante"); }
    const rt::Variant& Importe() const { return valor(importe_, "importe"); }
    const rt::Variant& Pago() const { return valor(pago_, "PAGO"); }
    const rt::Variant& Saldo() const { return valor(saldo_, "Saldo"); }
    const rt::Variant& Fecha() const { return valor(fecha_, "fecha"); }

private:
    std::optional<ado::Field> campo(const char* nombre) const
    {
        const QString n = QString::fromLatin1(nombre);
        if (!filas_.hasField(n)) return std::nullopt;
        return filas_.Fields(n);
    }
    const rt::Variant& valor(const std::optional<ado::Field>& f, const char* nombre) const
    {
        return f ? f->Value() : filas_[QString::fromLatin1(nombre)];
    }

    ado::Recordset& filas_;
    std::optional<ado::Field> tc_, sucursal_, numero_, letra_, cuenta_, id_, importe_, pago_, saldo_, fecha_;
};

// The pending amount of a row as the form reads it.
rt::Currency ImporteDeFila(const ColumnasPartida& col, const FormaPartidas& forma)
{
    // Work orders take the absolute amount and the sales side the absolute balance. The purchase
    // debit side takes amount minus payment (1000 and 400 give 600), and the purchase credit side
    // keeps the balance with its sign.
    if (forma.OrdenTrabajo) return Absoluto(col.Importe().toCurrency());
    if (!forma.LadoProveedor) return Absoluto(col.Saldo().toCurrency());
    if (!forma.Haber) return col.Importe().toCurrency() - col.Pago().toCurrency();
    return col.Saldo().toCurrency();
}

// One row of the statement, read step by step under the trap.
class LectorFilas {
public:
    LectorFilas(db::DB_Dll& base, const FormaPartidas& forma, const LecturaPartidas& llamadas)
            : base_(base), forma_(forma), llamadas_(llamadas)
    {}

    FinLectura Lee(const QString& sentencia)
    {
        // Returning false here means the user's answer to an error was neither retry nor ignore.
        if (!paso([&] { base_.AbrirRecordset(sentencia, filas_); })) return FinLectura::Abandonada;
        // A statement the database refused was reported by the database object already, whatever
        // the user answered there: a second question about the unopened rows says nothing new.
        if (!filas_.isOpen()) return FinLectura::Abandonada;
        bool hayFilas = false;
        // An empty result has Bof and Eof both true. It then counts as a complete read with no
        // rows.
        if (!paso([&] { hayFilas = !(filas_.Bof() && filas_.Eof()); })) return FinLectura::Abandonada;
        FinLectura fin = FinLectura::Completa;
        if (hayFilas) {
            fin = RecorreFilas();
            if (fin == FinLectura::Abandonada) return fin;
        }
        // The close also runs after a cancel, and its own outcome does not change the returned
        // result.
        paso([&] { base_.CierraRecordset(filas_); });
        return fin;
    }

private:
    template <class Accion>
    bool paso(Accion&& accion) const
    {
        return Ejecuta(llamadas_, accion);
    }

    FinLectura RecorreFilas()
    {
        if (!paso([&] { filas_.MoveFirst(); })) return FinLectura::Abandonada;
        long total = 0;
        if (!paso([&] { total = filas_.RecordCount(); })) return FinLectura::Abandonada;
        // reserva is called only when the caller supplied it and the count is positive.
        if (llamadas_.reserva && total > 0) llamadas_.reserva(total);
        const ColumnasPartida columnas(filas_);
        for (;;) {
            bool alFinal = false;
            if (!paso([&] { alFinal = filas_.Eof(); })) return FinLectura::Abandonada;
            if (alFinal) return FinLectura::Completa;
            bool cancelado = false;
            // Progress is asked before the row is read, so a cancel leaves the current row out of
            // the load.
            if (!paso([&] { cancelado = Progreso(columnas, total); })) return FinLectura::Abandonada;
            if (cancelado) return FinLectura::Cancelada;
            std::optional<Partida> partida = LeeFila(columnas);
            if (!partida) return FinLectura::Abandonada;
            // An agrega that returns false abandons the read. Without an agrega, rows are read and
            // dropped.
            if (llamadas_.agrega && !llamadas_.agrega(std::move(*partida))) return FinLectura::Abandonada;
            if (!paso([&] { filas_.MoveNext(); })) return FinLectura::Abandonada;
        }
    }

    // The progress call with the row's voucher; true when the user asked to cancel.
    bool Progreso(const ColumnasPartida& col, long total) const
    {
        if (!llamadas_.progreso) return false;
        // Each text is built in one allocation: a load makes tens of thousands of them.
        const QString comprobante =
            forma_.OrdenTrabajo
                ? QString(col.TC().text() % u' ' % col.IdComprobante().text())
                : QString(col.TC().text() % u' ' % col.Sucursal().text() % col.Numero().text() % col.Letra().text());
        return llamadas_.progreso(filas_.AbsolutePosition(), total, comprobante);
    }

    // The item of the current row; nothing when an error was answered with neither retry nor ignore.
    // One step per value: a value that cannot be read leaves it empty on ignore.
    std::optional<Partida> LeeFila(const ColumnasPartida& col) const
    {
        Partida p;
        // Width 15 for open items and 0 for work orders, kept in the item for TextoImporte.
        p.AnchoImporte = forma_.OrdenTrabajo ? 0 : 15;
        bool comprobanteLeido = false;
        // The steps chain with &&, so the first one answered with neither retry nor ignore stops
        // the rest. An ignored step leaves its field at the default.
        const bool seguir =
            paso([&] { p.Cuenta = col.Cuenta().toString(); }) && paso([&] { p.TC = col.TC().toString(); }) && paso([&] {
                p.Comprobante = {col.Sucursal().toString(), col.Numero().toString(), col.Letra().toString()};
                comprobanteLeido = true;
            }) &&
            // The key joins the same texts as the voucher: kept as the row's position alone when the
            // voucher was read, written out when a value of it was skipped.
            paso([&] {
                const long posicion = filas_.AbsolutePosition();
                if (comprobanteLeido)
                    p.Posicion = static_cast<int>(posicion);
                else
                    p.Clave = u'A' % col.Sucursal().text() % col.Numero().text() % col.Letra().text() %
                              QString::number(posicion);
            }) &&
            paso([&] { p.Importe = ImporteDeFila(col, forma_); }) && paso([&] { p.Fecha = col.Fecha().toDate(); });
        if (!seguir) return std::nullopt;
        return p;
    }

    db::DB_Dll& base_;
    const FormaPartidas& forma_;
    const LecturaPartidas& llamadas_;
    ado::Recordset filas_;
};

}  // namespace

// A fresh LectorFilas is built for each call, so its recordset and trapped steps last only for
// this read.
FinLectura LeePartidas(db::DB_Dll& base, const QString& sentencia, const FormaPartidas& forma,
                       const LecturaPartidas& llamadas)
{
    return LectorFilas(base, forma, llamadas).Lee(sentencia);
}

}  // namespace workbench
