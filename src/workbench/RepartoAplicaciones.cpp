#include "workbench/RepartoAplicaciones.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "session/SessionState.h"
#include "session/Textos.h"
#include "vouchers/SaldoComprobante.h"
#include "workbench/BloqueoCuenta.h"
#include "workbench/Transaccion.h"

namespace workbench {

using sesion::LiteralTexto;
using sesion::MismoTexto;

namespace {

constexpr int kAnchoUsuarioAuditoria = 150;

// The voucher numbers are cut as listed: trimming a 13-character number before cutting it would move
// a leading blank's characters into the next part and name a voucher that does not exist.
AplicacionAGrabar Fila(const QString& cuenta, const ItemAplicacion& destino, const ItemAplicacion& origen,
                       rt::Currency importe, const QString& numeroImpresion)
{
    AplicacionAGrabar f;
    f.Cuenta = cuenta;
    f.Destino = IdentidadComprobante::De(destino.TC, destino.Comprobante);
    f.Origen = IdentidadComprobante::De(origen.TC, origen.Comprobante);
    f.Importe = importe;
    f.NumeroImpresion = numeroImpresion;
    return f;
}

// One of the voucher services' balance readers, given an item's account, type, branch, number and letter.
using LectorSaldo = rt::Currency (*)(db::DB_Dll&, const QString&, const QString&, const QString&, const QString&,
                                     const QString&);

rt::Currency LeeSaldo(db::DB_Dll& base, LectorSaldo lee, const ItemAplicacion& item)
{
    return lee(base, rt::Trim(item.Cuenta), item.TC, rt::Mid(item.Comprobante, 1, 4), rt::Mid(item.Comprobante, 5, 8),
               rt::Mid(item.Comprobante, 13, 1));
}

rt::Currency SaldoPendiente(db::DB_Dll& base, ModoGrabacion modo, const ItemAplicacion& item)
{
    return LeeSaldo(
        base, modo == ModoGrabacion::Compras ? vouchers::SaldoComprobanteCompras : vouchers::SaldoComprobanteVentas,
        item);
}

// What is still to spend of a right item now: its listed amount is what it had at the load, and
// another save (another station, another window, a list loaded earlier) may have spent it since.
rt::Currency DisponibleDerecho(db::DB_Dll& base, ModoGrabacion modo, const ItemAplicacion& item)
{
    return LeeSaldo(base, modo == ModoGrabacion::Compras ? vouchers::ImpagoCompras : vouchers::CreditoPendienteVentas,
                    item);
}

// The account was taken over by another owner: nothing more of the walk is written.
struct CuentaTomada {
    QString duenio;
};

// The allocation: the remaining amount, capped by the pending balance, the listed amount and the
// remaining amount again.
rt::Currency Asignacion(rt::Currency restante, rt::Currency saldo, rt::Currency listado)
{
    rt::Currency asignado = restante;
    if (saldo < asignado) asignado = saldo;
    if (listado < asignado) asignado = listado;
    if (asignado > restante) asignado = restante;
    return asignado;
}

}  // namespace

IdentidadComprobante IdentidadComprobante::De(const QString& tc, const QString& idComprobante)
{
    return {tc, rt::Mid(idComprobante, 1, 4), rt::Mid(idComprobante, 5, 8), rt::Mid(idComprobante, 13, 1)};
}

QString NumeroImpresion(const QDate& fechaServidor, const QTime& horaEquipo)
{
    return fechaServidor.toString(QStringLiteral("yyMMdd")) + QString::number(horaEquipo.hour());
}

// The column list of the field list, values through the literal writer. The field list would drop
// every apostrophe: an account or number holding one would be written as another party's, whose
// balance the row then does not lower, and the voucher could be applied again.
QString SentenciaAplicacion(const AplicacionAGrabar& fila)
{
    const db::DB_Dll& base = db::gDB();
    const auto texto = [&base](const QString& valor) { return base.SQLValue(rt::Variant(valor), sesion::TipoTexto); };
    return QStringLiteral("INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,"
                          "numero_Origen,Letra_Origen,Importe,TC_PRINT,IdComprobante_PRINT) VALUES (") +
           texto(fila.Cuenta) + u',' + texto(fila.Destino.TC) + u',' + texto(fila.Destino.Sucursal) + u',' +
           texto(fila.Destino.Numero) + u',' + texto(fila.Destino.Letra) + u',' + texto(fila.Origen.TC) + u',' +
           texto(fila.Origen.Sucursal) + u',' + texto(fila.Origen.Numero) + u',' + texto(fila.Origen.Letra) + u',' +
           base.SQLValue(rt::Variant(fila.Importe), sesion::TipoNumero) + u',' + texto(QStringLiteral("CMNL")) + u',' +
           texto(fila.NumeroImpresion) + u')';
}

QString SentenciaAuditoria(const db::DB_Dll& base, const AplicacionAGrabar& fila, const QString& usuario,
                           const QDateTime& fechaHora, const QString& accion)
{
    const auto texto = [&base](const QString& valor) { return base.SQLValue(rt::Variant(valor), sesion::TipoTexto); };
    return QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA,TC, IDCOMPROBANTE,TC_ORIGEN, IDCOMPROBANTE_ORIGEN,"
                          "IMPORTE,USUARIO,FECHAHORA,TIPO_ACCION) VALUES (") +
           texto(fila.Cuenta) + u',' + texto(fila.Destino.TC) + u',' + texto(fila.Destino.Id()) + u',' +
           texto(fila.Origen.TC) + u',' + texto(fila.Origen.Id()) + u',' +
           base.SQLValue(rt::Variant(fila.Importe), sesion::TipoNumero) + u',' + texto(usuario) + u',' +
           base.SQLValue(rt::Variant(fechaHora), QString()) + u',' + texto(accion) + u')';
}

QString SentenciaBorraCeros(const QString& cuenta)
{
    return QStringLiteral("DELETE FROM MV_APLICACION WHERE CUENTA=") + LiteralTexto(cuenta) +
           QStringLiteral(" AND IMPORTE=0 AND TC <> 'VJ'");
}

QString SentenciaBloqueoCuenta(const db::DB_Dll& base, const QString& cuenta)
{
    // The resource name is compared byte for byte; the account is compared without case.
    const QString recurso = QStringLiteral("MV_APLICACION ") + rt::Trim(cuenta).toUpper();
    return QStringLiteral("DECLARE @Bloqueo int\r\nEXEC @Bloqueo = sp_getapplock @Resource = ") +
           base.SQLValue(rt::Variant(recurso), sesion::TipoTexto) +
           QStringLiteral(", @LockMode = 'Exclusive', @LockOwner = 'Transaction'\r\n"
                          "IF @Bloqueo < 0 RAISERROR('La cuenta está tomada por otra grabación; no se grabó esta "
                          "aplicación.', 16, 1)");
}

QString SentenciasFinalizan(const ItemAplicacion& derecho, const ItemAplicacion& izquierdo)
{
    const auto finaliza = [](const char* tabla, const char* columna, const ItemAplicacion& item) {
        return QStringLiteral("UPDATE %1 SET %2=1 WHERE TC=").arg(QLatin1String(tabla), QLatin1String(columna)) +
               LiteralTexto(item.TC) + QStringLiteral(" AND IDCOMPROBANTE=") + LiteralTexto(item.Comprobante) +
               QStringLiteral(" AND CUENTA=") + LiteralTexto(rt::Trim(item.Cuenta));
    };
    if (MismoTexto(derecho.TC, "RMC") || MismoTexto(derecho.TC, "OC"))
        return finaliza("C_MV_CPTE", "FINALIZADo", derecho);
    return finaliza("V_MV_CPTE", "FINALIZADA", derecho) + QStringLiteral("\r\n") +
           finaliza("V_MV_CPTE", "FINALIZADA", izquierdo);
}

QString UsuarioDeAuditoria()
{
    const zz::Equipo& equipo = zz::gEquipo();
    return sesion::session().gUsuarioActual + u'|' + equipo.ObtieneUsuarioWindows() + u'|' +
           equipo.ObtieneNombreEquipo();
}

ResultadoReparto Reparte(db::DB_Dll& base, ModoGrabacion modo, std::vector<ItemAplicacion>& izquierda,
                         const std::vector<ItemAplicacion>& derecha, const QString& numeroImpresion,
                         const AvisosReparto& avisos, const BloqueoCuenta* bloqueo)
{
    ResultadoReparto resultado;
    const auto mensaje = [&avisos](const QString& texto) {
        if (avisos.mensaje) avisos.mensaje(texto);
    };
    const auto cede = [&avisos, modo] {
        if (avisos.cede && modo != ModoGrabacion::Compras)  // the supplier save never yields
            avisos.cede();
    };
    const auto falla = [&](const QString& texto, int botones, const QString& titulo) {
        ++resultado.fallidas;
        if (avisos.falla) avisos.falla(texto, botones, titulo);
    };
    // Cut to its column: an over-wide user text must not cost the clerk the whole save.
    const QString usuario =
        modo == ModoGrabacion::Compras ? rt::Left(UsuarioDeAuditoria(), kAnchoUsuarioAuditoria) : QString();
    const int n = static_cast<int>(derecha.size());
    const int m = static_cast<int>(izquierda.size());
    std::vector<bool> sinSaldo(izquierda.size(), false);
    // An administrator may take the account over while this window saves: each write first checks
    // that the lock row still lets this window work.
    const auto verificaBloqueo = [&base, bloqueo] {
        if (!bloqueo) return;
        if (std::optional<QString> otro = DuenioAjeno(base, *bloqueo)) throw CuentaTomada{*otro};
    };

    try {
        for (int r = 0; r < n; ++r) {
            const ItemAplicacion& der = derecha[static_cast<size_t>(r)];
            if (!der.Marcado) continue;
            const QString idDerecho = der.TC + u' ' + rt::Mid(der.Comprobante, 1, 4) + rt::Mid(der.Comprobante, 5, 8) +
                                      rt::Mid(der.Comprobante, 13, 1);
            if (modo == ModoGrabacion::Compras)
                mensaje(idDerecho + QStringLiteral("... Actualizando..."));
            else
                mensaje(idDerecho + QStringLiteral(" ¦") + QString::number(r + 1) + QStringLiteral(" de ") +
                        QString::number(n) + QStringLiteral("... Actualizando..."));
            rt::Currency restante = der.Importe;
            bool cerosBorrados = false;
            bool derechaAgotada = false;

            for (int j = 0; j < m; ++j) {
                ItemAplicacion& izq = izquierda[static_cast<size_t>(j)];
                cede();
                if (modo != ModoGrabacion::Compras)
                    mensaje(QString::number(r + 1) + QStringLiteral(" de ") + QString::number(n) +
                            QStringLiteral(" ¦ ") + QString::number(j + 1) + QStringLiteral(" de ") +
                            QString::number(m) + QStringLiteral(" / ") + idDerecho);
                if (!izq.Marcado) continue;
                if (modo != ModoGrabacion::OrdenesTrabajo &&
                    (izq.Importe <= rt::Currency() || izq.Aplicado >= izq.Importe))
                    continue;

                // The customer side removes the account's zero-amount links once per right item, before
                // its first allocation, as a statement of its own.
                if (modo == ModoGrabacion::Ventas && !cerosBorrados) {
                    cerosBorrados = true;
                    try {
                        verificaBloqueo();
                    } catch (const rt::RuntimeError& error) {
                        falla(error.Description, ui::vbOKOnly, QString());
                        continue;
                    }
                    base.EjecutaConsultaSQL(SentenciaBorraCeros(rt::Trim(izq.Cuenta)));
                    if (!base.gCnn.Errors().empty())
                        falla(base.gCnn.Errors().Item(0).Description, ui::vbCritical + ui::vbOKOnly,
                              QStringLiteral("Aviso"));
                }

                try {
                    Transaccion transaccion(base, izq.Cuenta);
                    verificaBloqueo();
                    rt::Currency asignado;
                    if (modo == ModoGrabacion::OrdenesTrabajo) {
                        asignado = restante;
                        if (rt::Currency() < asignado) asignado = rt::Currency();
                        if (izq.Importe < asignado) asignado = izq.Importe;
                    } else {
                        const rt::Currency saldo = SaldoPendiente(base, modo, izq);
                        // Listed as open, nothing applied to it by this run, and nothing left to apply:
                        // another user applied or deleted it since the load. Counted, so the clerk is told.
                        if (saldo <= rt::Currency() && izq.Aplicado == rt::Currency())
                            sinSaldo[static_cast<size_t>(j)] = true;
                        if (saldo == rt::Currency()) {
                            transaccion.Confirma();
                            if (restante <= rt::Currency()) break;
                            continue;
                        }
                        // The right item is spent no further than what is left of it now.
                        const rt::Currency disponible = DisponibleDerecho(base, modo, der);
                        if (disponible < restante) {
                            derechaAgotada = true;
                            restante = disponible;
                        }
                        if (restante <= rt::Currency()) {
                            transaccion.Confirma();
                            break;
                        }
                        asignado = Asignacion(restante, saldo, izq.Importe);
                        if (asignado <= rt::Currency()) {
                            transaccion.Confirma();
                            if (restante <= rt::Currency()) break;
                            continue;
                        }
                    }
                    // The run goes on as if it were written, also when the write fails: the amount is not
                    // offered to another item (the reload shows what the database holds).
                    izq.Aplicado += asignado;
                    restante -= asignado;
                    const AplicacionAGrabar fila =
                        modo == ModoGrabacion::Compras
                            ? Fila(rt::Trim(izq.Cuenta), izq, der, asignado, numeroImpresion)
                            : Fila(rt::Trim(izq.Cuenta), der, izq, asignado, numeroImpresion);
                    QString lote = QStringLiteral("\r\n") + SentenciaAplicacion(fila) + QStringLiteral("\r\n\r\n");
                    if (modo == ModoGrabacion::OrdenesTrabajo)
                        lote += QStringLiteral("\r\n") + SentenciasFinalizan(der, izq);
                    transaccion.Ejecuta(lote);
                    if (modo == ModoGrabacion::Compras) {
                        // The same vouchers as the application row, so the "B" row of its deletion matches.
                        AplicacionAGrabar auditada = fila;
                        auditada.Destino.TC = rt::Trim(izq.TC);
                        transaccion.Ejecuta(SentenciaAuditoria(base, auditada, usuario, QDateTime::currentDateTime(),
                                                               QStringLiteral("A")));
                    }
                    transaccion.Confirma();
                    ++resultado.aplicaciones;
                } catch (const rt::RuntimeError& error) {
                    falla(error.Description, ui::vbOKOnly, QString());
                }
                if (restante <= rt::Currency()) break;
            }
            if (derechaAgotada) ++resultado.derechaAgotada;
            cede();
        }
    } catch (const CuentaTomada& tomada) {
        resultado.cuentaTomadaPor = tomada.duenio;
    }
    mensaje(QString());
    for (size_t j = 0; j < izquierda.size(); ++j)
        if (sinSaldo[j] && izquierda[j].Aplicado == rt::Currency()) ++resultado.sinSaldo;
    return resultado;
}

}  // namespace workbench
