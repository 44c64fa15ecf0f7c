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
    return MismoTexto(rt::Left(texto, prefijo.size()), prefijo);
}

rt::Currency Absoluto(rt::Currency valor) { return valor < rt::Currency() ? -valor : valor; }

// One trapped step: retry runs it again, ignore goes on (true), anything else leaves (false).
template <class Paso>
bool Ejecuta(const LecturaPartidas& llamadas, Paso&& paso)
{
    return rt::pasos::ejecutaPaso(paso, [&llamadas](const rt::RuntimeError& error) {
        return rt::pasos::segunRespuesta(llamadas.informa ? llamadas.informa(error) : 0);
    });
}

}  // namespace

QString TextoMonto(rt::Currency valor, int ancho) { return sesion::FmtMoneda(rt::Variant(valor), -1, false, ancho); }

bool EsLadoCompras(const QString& cuenta, const QString& prefijoProveedores, const QString& prefijoPersonal)
{
    if (EmpiezaCon(cuenta, rt::Trim(prefijoProveedores))) return true;
    return !prefijoPersonal.isEmpty() && EmpiezaCon(cuenta, prefijoPersonal);
}

QString FiltroCuenta(const db::DB_Dll& base, const ParametrosCarga& p, bool grupoHaber)
{
    const FiltroComprobantes& f = grupoHaber ? p.Haber : p.Debe;
    const QString desde = rt::Trim(p.FechaDesde);
    const QString hasta = rt::Trim(p.FechaHasta);

    QString filtro = QStringLiteral(" WHERE CUENTA =") + LiteralTexto(p.Cuenta) + QStringLiteral(" ");
    if (!rt::Trim(f.TC).isEmpty()) filtro += QStringLiteral(" AND TC=") + LiteralTexto(f.TC) + QStringLiteral(" ");
    if (!rt::Trim(f.Sucursal).isEmpty()) {
        bool esNumero = false;
        const qlonglong valor = rt::Trim(f.Sucursal).toLongLong(&esNumero);
        const QString formateada = esNumero && valor >= 0 ? QString::number(valor).rightJustified(4, u'0') : f.Sucursal;
        filtro += QStringLiteral(" AND SUCURSAL=") + LiteralTexto(formateada);
    }
    if (!rt::Trim(f.Numero).isEmpty()) filtro += QStringLiteral(" AND NUMERO=") + LiteralTexto(f.Numero);
    if (!rt::Trim(f.Letra).isEmpty()) filtro += QStringLiteral(" AND LETRA=") + LiteralTexto(f.Letra);
    if (!rt::Trim(p.UnidadNegocio).isEmpty()) {
        const QString unidad = zz::gUtil().FormateaCodigo(rt::Trim(rt::Right(p.UnidadNegocio, 10)), 4);
        filtro += QStringLiteral(" AND (UNEGOCIO=") + LiteralTexto(unidad) + QStringLiteral(")");
    }
    if (!desde.isEmpty() || !hasta.isEmpty()) {
        // Dates reach the statement as ISO literals, whatever the regional order they were typed in.
        const auto literalFecha = [&base](const QString& texto) {
            const std::optional<QDate> fecha = LeeFecha(texto);
            if (!fecha)
                throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("No coinciden los tipos: ") + texto);
            return base.SQLValue(rt::Variant(*fecha), QString());
        };
        filtro += QStringLiteral(" AND (");
        if (!desde.isEmpty()) filtro += QStringLiteral(" FECHA>=") + literalFecha(desde);
        if (!hasta.isEmpty())
            filtro +=
                (desde.isEmpty() ? QStringLiteral(" FECHA <=") : QStringLiteral(" AND FECHA <=")) + literalFecha(hasta);
        filtro += QStringLiteral(")");
    }
    return filtro;
}

QString SentenciaSaldos(const db::DB_Dll& base, const ParametrosCarga& p, const QString& tipo)
{
    const bool haber = MismoTexto(tipo, "H");
    QString fuente;
    QString cierre;
    if (!p.LadoCompras) {
        fuente = QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG ");
        cierre = haber ? QStringLiteral(" and Saldo < 0 ") : QStringLiteral(" and Saldo > 0 ");
    } else {
        fuente = haber ? QStringLiteral("SELECT * FROM CO_CPTES_CREDITOS_PENDIENTES ")
                       : QStringLiteral("SELECT * FROM CO_CPTES_IMPAGOS ");
    }
    return fuente + FiltroCuenta(base, p, haber) + cierre + QStringLiteral(" Order by Fecha ");
}

QString SentenciaOrdenes(const db::DB_Dll& base, const ParametrosCarga& p, const QString& TC)
{
    const bool compras = MismoTexto(TC, "FCC") || MismoTexto(TC, "RMC");
    return (compras ? QStringLiteral("SELECT * FROM C_MV_CPTE ") : QStringLiteral("SELECT * FROM V_MV_CPTE ")) +
           FiltroCuenta(base, p, false) +
           (compras ? QStringLiteral(" and finalizado=0 and anulada=0 and tc=")
                    : QStringLiteral(" and finalizada=0 and anulada=0 and tc=")) +
           LiteralTexto(TC) + QStringLiteral(" Order by Fecha ");
}

// The reading loop with its yields, cancel and refusal checks; still to be split by step.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
FinLectura LeePartidas(db::DB_Dll& base, const QString& sentencia, const FormaPartidas& forma,
                       const LecturaPartidas& llamadas)
{
    const zz::Utilidades& util = zz::gUtil();
    ado::Recordset filas;
    const auto paso = [&llamadas](auto&& accion) { return Ejecuta(llamadas, accion); };

    if (!paso([&] { base.AbrirRecordset(sentencia, filas); })) return FinLectura::Abandonada;
    bool hayFilas = false;
    if (!paso([&] { hayFilas = !(filas.Bof() && filas.Eof()); })) return FinLectura::Abandonada;
    FinLectura fin = FinLectura::Completa;
    if (hayFilas) {
        if (!paso([&] { filas.MoveFirst(); })) return FinLectura::Abandonada;
        long total = 0;
        if (!paso([&] { total = filas.RecordCount(); })) return FinLectura::Abandonada;
        if (llamadas.reserva && total > 0) llamadas.reserva(total);
        // Columns are found by name once; each row then reads them by position.
        const auto campo = [&filas](const char* nombre) -> std::optional<ado::Field> {
            const QString n = QString::fromLatin1(nombre);
            if (!filas.hasField(n)) return std::nullopt;
            return filas.Fields(n);
        };
        const auto valor = [&filas](const std::optional<ado::Field>& f, const char* nombre) -> const rt::Variant& {
            return f ? f->Value() : filas[QString::fromLatin1(nombre)];  // the missing column raises its error
        };
        const std::optional<ado::Field> fTC = campo("TC"), fSucursal = campo("Sucursal"), fNumero = campo("Numero"),
                                        fLetra = campo("Letra"), fCuenta = campo("Cuenta"),
                                        fId = campo("IdComprobante"), fImporte = campo("importe"),
                                        fPago = campo("PAGO"), fSaldo = campo("Saldo"), fFecha = campo("fecha");
        for (;;) {
            bool alFinal = false;
            if (!paso([&] { alFinal = filas.Eof(); })) return FinLectura::Abandonada;
            if (alFinal) break;
            bool cancelado = false;
            if (!paso([&] {
                    // Each text is built in one allocation: a load makes tens of thousands of them.
                    const QString voucher = forma.OrdenTrabajo
                                                ? valor(fId, "IdComprobante").text()
                                                : valor(fSucursal, "Sucursal").text() %
                                                      valor(fNumero, "Numero").text() % valor(fLetra, "Letra").text();
                    if (llamadas.progreso)
                        cancelado = llamadas.progreso(filas.AbsolutePosition(), total,
                                                      valor(fTC, "TC").text() % u' ' % voucher);
                }))
                return FinLectura::Abandonada;
            if (cancelado) {
                fin = FinLectura::Cancelada;
                break;
            }
            Partida partida;
            if (!paso([&] {
                    partida.Clave = u'A' % valor(fSucursal, "Sucursal").text() % valor(fNumero, "Numero").text() %
                                    valor(fLetra, "Letra").text() % QString::number(filas.AbsolutePosition());
                }))
                return FinLectura::Abandonada;
            // One step per column: a value that cannot become text leaves its column empty on ignore.
            const bool seguir =
                paso([&] { partida.Cuenta = valor(fCuenta, "Cuenta").toString(); }) &&
                paso([&] { partida.TC = valor(fTC, "TC").toString(); }) && paso([&] {
                    partida.Comprobante = forma.OrdenTrabajo
                                              ? valor(fId, "IdComprobante").toString()
                                              : util.RellenaTexto(valor(fSucursal, "Sucursal").toString(), 4) %
                                                    valor(fNumero, "Numero").toString() %
                                                    valor(fLetra, "Letra").toString();
                }) &&
                paso([&] {
                    if (forma.OrdenTrabajo) {
                        partida.Importe = Absoluto(valor(fImporte, "importe").toCurrency());
                        partida.TextoImporte = TextoMonto(partida.Importe, 0);
                        return;
                    }
                    if (!forma.LadoProveedor)
                        partida.Importe = Absoluto(valor(fSaldo, "Saldo").toCurrency());
                    else if (!forma.Haber)
                        partida.Importe = valor(fImporte, "importe").toCurrency() - valor(fPago, "PAGO").toCurrency();
                    else
                        partida.Importe = valor(fSaldo, "Saldo").toCurrency();
                    partida.TextoImporte = TextoMonto(partida.Importe, 15);
                }) &&
                paso([&] {
                    const rt::Variant& fecha = valor(fFecha, "fecha");
                    partida.TextoFecha = fecha.toString();
                    partida.Fecha = fecha.toDate();
                });
            if (!seguir) return FinLectura::Abandonada;
            if (llamadas.agrega && !llamadas.agrega(std::move(partida))) return FinLectura::Abandonada;
            if (!paso([&] { filas.MoveNext(); })) return FinLectura::Abandonada;
        }
    }
    paso([&] { base.CierraRecordset(filas); });
    return fin;
}

}  // namespace workbench
