#include "stock/AsientoStock.h"

#include "stock/Comun.h"
#include "stock/Posteo.h"
#include "stock/Signos.h"

#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/controls/Grilla.h"
#include "session/CamposSQL.h"
#include "session/Configuracion.h"
#include "session/SessionState.h"
#include "vouchers/Ast.h"
#include "vouchers/Stock.h"

#include <QDateTime>
#include <map>
#include <vector>

namespace stock {

using namespace comun;

namespace {

struct Importe {
    QString clave;
    rt::Currency monto;
};

bool enLista(const QString& TC, std::initializer_list<const char*> lista)
{
    for (const char* c : lista)
        if (igual(TC, QString::fromLatin1(c))) return true;
    return false;
}

// The entry being composed: what every line repeats.
struct Asiento {
    QString cuentaMotivo;
    QString descripcion;
    QString mes;
    QString numero;
    QString periodo;
    QString tipoReg;
    rt::Currency total;
    bool costoMercaderia = false;
    QString tcOrigen;
    QString cpteOrigen;
};

sesion::ListaCampos camposLinea(const Asiento& as, const QString& cuenta, long secuencia, const QString& lado,
                                rt::Currency importe, const QString& eMotivo, const QString& TC, const QString& Suc,
                                const QString& Nro, const QString& Letra, const QString& fecha)
{
    const sesion::SessionState& s = sesion::session();
    std::vector<sesion::CampoSQL> c = {
        {QStringLiteral("Cuenta"), texto(cuenta)},
        {QStringLiteral("Secuencia"), texto(QString::number(secuencia))},
        {QStringLiteral("Mes_Operativo"), texto(as.mes)},
        {QStringLiteral("[Numero Asiento]"), texto(as.numero)},
        {QStringLiteral("Fecha"), texto(fecha)},
        {QStringLiteral("FechaSubDiario"), texto(fecha)},
        {QStringLiteral("Detalle"), texto(as.descripcion)},
        {QStringLiteral("TC"), texto(TC)},
        {QStringLiteral("SUCURSAL"), texto(Suc)},
        {QStringLiteral("NUMERO"), texto(Nro)},
        {QStringLiteral("LETRA"), texto(Letra)},
        {QStringLiteral("PERIODO"), texto(as.periodo)},
        {QStringLiteral("Tipo_Reg"), texto(as.tipoReg)},
        {QStringLiteral("[DEBE-HABER]"), texto(lado)},
        {QStringLiteral("FechaHora_Grabacion"),
         db::gDB().SQLValue(rt::Variant(QDateTime::currentDateTime()), comun::Texto)},
        {QStringLiteral("USUARIO_LOGEADO"), texto(s.gUsuarioActual)},
        {QStringLiteral("Importe"), numero(rt::Variant(importe))},
        {QStringLiteral("Moneda"), QStringLiteral("'   1'")},
        {QStringLiteral("Cotizacion"), QStringLiteral("1")},
        {QStringLiteral("CABImporte"), numero(rt::Variant(as.total))},
        {QStringLiteral("CABCuenta"), texto(rt::Trim(as.cuentaMotivo))},
        {QStringLiteral("CABNombre"), texto(eMotivo)},
        {QStringLiteral("Unegocio"), esNull(s.gUnegocio) ? QStringLiteral("NULL") : texto(s.gUnegocio)},
        {QStringLiteral("IdCajas"),
         rt::Trim(s.gCaja).isEmpty() ? QStringLiteral("NULL") : texto(codigo(rt::Trim(s.gCaja), 4))},
    };
    if (as.costoMercaderia) {
        c.push_back({QStringLiteral("TC_ORIGEN"), texto(codigo(rt::Trim(as.tcOrigen), 4))});
        c.push_back({QStringLiteral("CPTE_ORIGEN"), texto(as.cpteOrigen)});
    }
    return c;
}

QString condicionVoucher(const QString& TC, const QString& Suc, const QString& Nro, const QString& Letra)
{
    return QStringLiteral(" WHERE TC = ") + texto(codigo(TC, 4)) + QStringLiteral(" AND SUCURSAL = ") + texto(Suc) +
           QStringLiteral(" AND NUMERO = ") + texto(Nro) + QStringLiteral(" AND LETRA = ") + texto(Letra);
}

bool hayFila(const QString& sql)
{
    ado::Recordset rs;
    db::gDB().AbrirRecordset(sql, rs);
    if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer los asientos"), {});
    return !rs.Eof();
}

QString listaIn(const std::vector<Importe>& articulos)
{
    QString lista;
    for (const Importe& a : articulos) {
        if (!lista.isEmpty()) lista += u',';
        lista += texto(a.clave);
    }
    return lista;
}

}  // namespace

// One walk over the article grid that books every kind of movement; still to be split by kind.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
QString GeneraAsientoStock(ctl::Grilla& Grid, QString& eMotivoStock, QString& TC, QString& Suc, QString& Nro,
                           QString& Letra, const QString& fecha, bool& EsDebito, short TipoMov, long SoloRegistro,
                           long& Secuencia, vouchers::MemoriaAsientoStock& memoria, const OpcionesAsiento& opciones)
{
    if (!opciones.AsientosXStock) return {};
    db::DB_Dll& base = db::gDB();
    const zz::Utilidades& util = zz::gUtil();
    Asiento as;
    int columnaImporte = art::Costo;
    std::vector<Importe> articulos;
    std::vector<Importe> cuentas;
    std::vector<QString> sentencias;
    bool fin = false;  // a step ended the call with empty text
    QString motivoUsado;

    const auto cfg = [](const char* clave) { return sesion::Cfg(QString::fromLatin1(clave)); };
    const std::vector<rt::pasos::Paso> pasos = {
        [&] { eMotivoStock = sinComillas(eMotivoStock); },
        [&] {
            if ((TipoMov != 99 && enLista(TC, {"FC", "TK", "FKFC", "FP", "NC", "NCP", "ND"})) ||
                enLista(TC, {"FCC", "FPC", "NCC", "LNCC", "NCCP", "NDC", "LNDC"}))
                fin = true;
        },
        [&] {
            const bool dif = igual(Grid.Name(), QStringLiteral("MSFlexGridDif"));
            const auto porClave = [&](const char* clave, int columna, bool debe) {
                columnaImporte = columna;
                if (dif) {
                    EsDebito = !debe;
                } else {
                    eMotivoStock = cfg(clave);
                    EsDebito = debe;
                }
            };
            switch (TipoMov) {
            case 1: porClave("MotivoStockRemito", art::Costo, true); return;
            case 2: porClave("MotivoStockComodato", art::Costo, true); return;
            case 3: porClave("MotivoStockTransferencias", art::Costo, true); return;
            case 4: porClave("MotivoStockTransferencias", art::Costo, false); return;
            case 5: porClave("MotivoStockRecepcionOC", art::PrecioSinIVA, false); return;
            case 99:
                as.costoMercaderia = true;
                as.tcOrigen = TC;
                as.cpteOrigen = Suc + Nro + Letra;
                if (enLista(TC, {"FC", "TK", "TKFC", "FP", "ND"}))
                    EsDebito = true;
                else if (enLista(TC, {"NC", "NCFP"}))
                    EsDebito = false;
                else {
                    fin = true;
                    return;
                }
                TC = QStringLiteral("CMV");
                {
                    bool modificable = false;
                    vouchers::Obtener_Nro_Comprobante(TC, Suc, Nro, Letra, modificable, true, QString(), QString(),
                                                      false);
                }
                return;
            default: break;
            }
            if (igual(TC, QStringLiteral("RMC")))
                porClave("MotivoStockRecepcionOC", art::PrecioSinIVA, false);
            else if (enLista(TC, {"IR", "AJP", "SI"}))
                EsDebito = false;
            else if (enLista(TC, {"VS", "AJN"}))
                EsDebito = true;
            else
                EsDebito = ObtieneSignoComprobante(TC, false, opciones.DebitoProveedor) == -1;
        },
        [&] {
            eMotivoStock = sinComillas(eMotivoStock);
            const QString claveMotivo = clave(eMotivoStock, 4);
            ado::Recordset rs;
            if (as.costoMercaderia) {
                base.AbrirRecordset(QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, "
                                                   "V_TA_Input_Ventas.COSTO_MERCADERIA FROM V_TA_Input_Ventas INNER "
                                                   "JOIN V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = "
                                                   "V_TA_MotivoVta.IdMotivoVta WHERE V_TA_MotivoVta.IdMotivoVta = ") +
                                        claveMotivo,
                                    rs);
            } else {
                base.AbrirRecordset(QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE "
                                                   "IDMOTIVOSTOCK = ") +
                                        claveMotivo,
                                    rs);
            }
            if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer el motivo"), {});
            if (rs.Eof()) {
                fin = true;
                return;
            }
            as.cuentaMotivo = rt::Trim(
                util.ObtieneValorCampo(
                        rs[as.costoMercaderia ? QStringLiteral("COSTO_MERCADERIA") : QStringLiteral("CuentaContable")])
                    .text());
            as.descripcion = util.ObtieneValorCampo(rs[QStringLiteral("Descripcion")]).text();
            if (as.cuentaMotivo.isEmpty()) {
                if (as.costoMercaderia)
                    ui::MsgBox(QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta "
                                              "configurada la cuenta"),
                               ui::vbInformation | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
                fin = true;
            }
        },
        [&] { as.periodo = rt::Trim(QString::number(sesion::session().gPeriodo)); },
        [&] {
            QString asiento;
            if (SoloRegistro == 0 && vouchers::ExisteAsientoComprobante(TC, Suc, Nro, Letra, asiento, QString(), true))
                fin = true;
        },
        [&] {
            as.tipoReg = vouchers::ObtieneTipoRegCont(TC);
            if (as.tipoReg.isEmpty()) fin = true;
        },
        [&] {
            const auto f = vouchers::FechaDiaPrimero(fecha);
            if (!f) throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("Fecha no válida: ") + fecha, {});
            as.mes = QString::number(f->date().month());
            const auto proximo = [&] {
                return static_cast<double>(vouchers::ProximoNumeroAsiento(
                    rt::Variant(f->date().month()), rt::Variant(as.periodo), rt::Variant(as.tipoReg)));
            };
            if (SoloRegistro == 0)
                memoria.NumeroAsiento = memoria.NumeroAsiento == 0 ? proximo() : memoria.NumeroAsiento + 1;
            else if (opciones.NumeroNuevo)
                memoria.NumeroAsiento = proximo();
            as.numero = QString::number(static_cast<long long>(memoria.NumeroAsiento));
        },
        [&] {
            articulos.clear();
            const auto agrega = [&](int r) {
                const QString k = codigo(Grid.TextMatrix(r, art::Codigo), 25);
                const rt::Currency monto = util.ConvierteAMoneda(Grid.TextMatrix(r, art::Cantidad)) *
                                           util.ConvierteAMoneda(Grid.TextMatrix(r, columnaImporte));
                for (Importe& a : articulos)
                    if (igual(a.clave, k)) {
                        a.monto += monto;
                        return;
                    }
                articulos.push_back({k, monto});
            };
            if (SoloRegistro == 0) {
                for (int r = 1; r < Grid.Rows(); ++r) {
                    Grid.setRow(r);
                    agrega(r);
                }
            } else {
                agrega(static_cast<int>(SoloRegistro));
            }
            if (articulos.empty()) fin = true;
        },
        [&] {
            // The articles' stock accounts, in the order the database groups them; one read tells
            // each article's account.
            cuentas.clear();
            const QString in = listaIn(articulos);
            ado::Recordset rs;
            base.AbrirRecordset(QStringLiteral("select cuentacontableC from v_ma_articulos where (idarticulo IN (") +
                                    in + QStringLiteral(")) and not cuentacontableC is null group by cuentacontableC"),
                                rs);
            if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer las cuentas"), {});
            for (; !rs.Eof(); rs.MoveNext()) cuentas.push_back({rs[0].text(), rt::Currency{}});
            if (cuentas.empty()) return;
            base.AbrirRecordset(QStringLiteral("select idarticulo, cuentacontableC from v_ma_articulos where "
                                               "idarticulo IN (") +
                                    in + u')',
                                rs);
            if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer las cuentas"), {});
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString art = rs[0].text();
                const QString cuenta = util.ObtieneValorCampo(rs[1]).text();
                for (const Importe& a : articulos) {
                    if (rt::Trim(a.clave).compare(rt::Trim(art), Qt::CaseInsensitive) != 0) continue;
                    for (Importe& c : cuentas)
                        if (igual(c.clave, cuenta)) c.monto += a.monto;
                }
            }
        },
        [&] {
            long sec = Secuencia;
            as.total = rt::Currency{};
            for (const Importe& c : cuentas) as.total += c.monto;
            const QString ladoMotivo = EsDebito ? QStringLiteral("D") : QStringLiteral("H");
            const QString ladoOpuesto = EsDebito ? QStringLiteral("H") : QStringLiteral("D");
            const QString cond = condicionVoucher(TC, Suc, Nro, Letra);
            const auto linea = [&](const QString& cuenta, long secuencia, const QString& lado, rt::Currency monto) {
                if (monto <= rt::Currency{}) return;
                const QString existente = cond + QStringLiteral(" AND CUENTA = ") + texto(cuenta) +
                                          QStringLiteral(" AND [DEBE-HABER] = ") + texto(lado);
                if (SoloRegistro != 0 &&
                    hayFila(QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock) ") + existente)) {
                    sentencias.push_back(QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ") +
                                         numero(rt::Variant(monto)) + existente);
                    return;
                }
                Asiento copia = as;
                copia.total = as.total < rt::Currency{} ? -as.total : as.total;
                sesion::ListaCampos lista =
                    camposLinea(copia, cuenta, secuencia, lado, monto, eMotivoStock, TC, Suc, Nro, Letra, fecha);
                QString sentencia = QStringLiteral("INSERT INTO MV_ASIENTOS ");
                sesion::ArmaValues(sentencia, lista, true);
                sentencias.push_back(sentencia);
            };
            // A negative total is written on the other side, so the entry balances.
            if (as.total < rt::Currency{})
                linea(as.cuentaMotivo, sec, ladoOpuesto, -as.total);
            else
                linea(as.cuentaMotivo, sec, ladoMotivo, as.total);
            for (const Importe& c : cuentas) {
                ++sec;
                if (c.monto < rt::Currency{})
                    linea(c.clave, sec, ladoMotivo, -c.monto);
                else
                    linea(c.clave, sec, ladoOpuesto, c.monto);
            }
            // Rows added to an entry one at a time keep its total in step: the total is its debit side.
            if (SoloRegistro != 0 && !sentencias.empty())
                sentencias.push_back(QStringLiteral("UPDATE MV_ASIENTOS SET CABImporte = (SELECT SUM(m.Importe) FROM "
                                                    "MV_ASIENTOS m") +
                                     cond + QStringLiteral(" AND m.[DEBE-HABER] = 'D' AND m.[NUMERO ASIENTO] = ") +
                                     texto(as.numero) + u')' + cond + QStringLiteral(" AND [NUMERO ASIENTO] = ") +
                                     texto(as.numero));
            Secuencia = sec + 1;
        },
    };
    std::size_t i = 0;
    bool completo = true;
    while (i < pasos.size() && !fin) {
        try {
            pasos[i]();
            ++i;
        } catch (const rt::RuntimeError& e) {
            const auto seguir = rt::pasos::segunRespuesta(
                base.TratamientoErrores(e, std::nullopt, QStringLiteral("GenerarAsientoStock")));
            if (seguir == rt::pasos::Seguir::Siguiente) ++i;
            if (seguir == rt::pasos::Seguir::Salir) {
                completo = false;
                break;
            }
        }
    }
    if (!completo || fin) return {};
    QString resultado;
    for (const QString& s : sentencias) resultado += QStringLiteral("\r\n") + s;
    return resultado;
}

}  // namespace stock
