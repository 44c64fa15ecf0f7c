/*
 * Builds the accounting entry for a stock movement as MV_ASIENTOS statements joined by CRLF, or
 * empty text when nothing is to be booked. GeneraAsientoStock packs the caller's values into a
 * Llamada of references and runs a GeneradorAsiento, whose steps run in order. They skip vouchers
 * that book their own entry, choose the motive and side, read the motive's account, number the
 * entry and total the grid per article and then per stock account. They finish with one line per
 * account plus the motive's balancing line. The motive, voucher fields, side, line sequence and
 * entry number are written back.
 */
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

// A code with a running amount: one per article in articulos_, one per stock account in cuentas_.
struct Importe {
    QString clave;
    rt::Currency monto;
};

// True when TC matches one of the codes as igual compares them.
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

// The column list for one MV_ASIENTOS line: the voucher, entry number, period, side and amount,
// and the session's user, business unit and cash box. It adds a fixed currency code at rate 1, the
// entry total and the motive's account as header values, and, for the cost of goods, the origin
// voucher.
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

// Selects the entry lines of one voucher: TC is padded to 4 characters, while Suc, Nro and Letra
// are quoted as given.
QString condicionVoucher(const QString& TC, const QString& Suc, const QString& Nro, const QString& Letra)
{
    return QStringLiteral(" WHERE TC = ") + texto(codigo(TC, 4)) + QStringLiteral(" AND SUCURSAL = ") + texto(Suc) +
           QStringLiteral(" AND NUMERO = ") + texto(Nro) + QStringLiteral(" AND LETRA = ") + texto(Letra);
}

// True when the query returns a row. A recordset that did not open throws, so the step's error
// treatment handles it.
bool hayFila(const QString& sql)
{
    ado::Recordset rs;
    db::gDB().AbrirRecordset(sql, rs);
    if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer los asientos"), {});
    return !rs.Eof();
}

// The codes as a quoted, comma-separated list for an SQL IN; empty when there are no articles.
QString listaIn(const std::vector<Importe>& articulos)
{
    QString lista;
    for (const Importe& a : articulos) {
        if (!lista.isEmpty()) lista += u',';
        lista += texto(a.clave);
    }
    return lista;
}

// The call's own values: what the caller passed, some of which the entry writes back.
struct Llamada {
    ctl::Grilla& Grid;
    QString& eMotivoStock;
    QString& TC;
    QString& Suc;
    QString& Nro;
    QString& Letra;
    const QString& fecha;
    bool& EsDebito;
    // The kind of movement: 1 to 5 take a motive from the settings, 99 is the cost of goods of a
    // sale, and any other value takes the voucher type's own side.
    short TipoMov;
    // 0 books the whole grid as a new entry; a row number books only that row, into the entry the
    // memory holds.
    long SoloRegistro;
    // The first line sequence on the way in; on return, one past the last sequence assigned.
    long& Secuencia;
    vouchers::MemoriaAsientoStock& memoria;
    const OpcionesAsiento& opciones;
};

QString cfg(const char* clave) { return sesion::Cfg(QString::fromLatin1(clave)); }

// One walk over the article grid that books every kind of movement, as a list of steps: a step may
// end the call with empty text (`fin_`), and a failing step is handed to the error treatment.
class GeneradorAsiento {
public:
    explicit GeneradorAsiento(const Llamada& llamada) : c_(llamada) {}

    // Runs the steps in order through rt::pasos::ejecuta, and the error treatment's answer decides
    // what follows a failing step. The order matters: the side is set before the motive is read
    // because porClave may replace the motive, and the period and record type come before
    // numbering. The result is each statement prefixed with CRLF, or empty when the run did not
    // complete or a step set fin_.
    QString genera()
    {
        const std::vector<rt::pasos::Paso> pasos = {
            [this] { c_.eMotivoStock = sinComillas(c_.eMotivoStock); },
            [this] { descartaComprobantesConAsientoPropio(); },
            [this] { fijaSentido(); },
            [this] { leeMotivo(); },
            [this] { as_.periodo = rt::Trim(QString::number(sesion::session().gPeriodo)); },
            [this] { descartaAsientoExistente(); },
            [this] {
                as_.tipoReg = vouchers::ObtieneTipoRegCont(c_.TC);
                if (as_.tipoReg.isEmpty()) fin_ = true;
            },
            [this] { numeraAsiento(); },
            [this] { sumaArticulos(); },
            [this] { sumaCuentas(); },
            [this] { armaLineas(); },
        };
        const bool completo = rt::pasos::ejecuta(
            pasos,
            [this](const rt::RuntimeError& e) {
                return rt::pasos::segunRespuesta(
                    base_.TratamientoErrores(e, std::nullopt, QStringLiteral("GenerarAsientoStock")));
            },
            fin_);
        if (!completo || fin_) return {};
        QString resultado;
        for (const QString& s : sentencias_) resultado += QStringLiteral("\r\n") + s;
        return resultado;
    }

private:
    // Sales and purchases book their own entry, unless this is the cost of goods of a sale.
    void descartaComprobantesConAsientoPropio()
    {
        if ((c_.TipoMov != 99 && enLista(c_.TC, {"FC", "TK", "FKFC", "FP", "NC", "NCP", "ND"})) ||
            enLista(c_.TC, {"FCC", "FPC", "NCC", "LNCC", "NCCP", "NDC", "LNDC"}))
            fin_ = true;
    }

    // The motive and side a kind of movement books; the difference grid books the other side.
    void porClave(const char* clave, int columna, bool debe)
    {
        columnaImporte_ = columna;
        // A grid named MSFlexGridDif keeps the caller's motive; any other grid takes the motive
        // from the named setting.
        if (igual(c_.Grid.Name(), QStringLiteral("MSFlexGridDif"))) {
            c_.EsDebito = !debe;
        } else {
            c_.eMotivoStock = cfg(clave);
            c_.EsDebito = debe;
        }
    }

    // Kinds 1 to 3 debit their motive and kinds 4 and 5 credit it; kind 5 values rows at price
    // without IVA instead of cost.
    void fijaSentido()
    {
        switch (c_.TipoMov) {
        case 1: porClave("MotivoStockRemito", art::Costo, true); return;
        case 2: porClave("MotivoStockComodato", art::Costo, true); return;
        case 3: porClave("MotivoStockTransferencias", art::Costo, true); return;
        case 4: porClave("MotivoStockTransferencias", art::Costo, false); return;
        case 5: porClave("MotivoStockRecepcionOC", art::PrecioSinIVA, false); return;
        case 99: fijaSentidoCostoMercaderia(); return;
        default: fijaSentidoPorComprobante(); return;
        }
    }

    // The cost of goods of a sale. The origin is kept as the sale's type and number, and then the
    // entry moves to a CMV voucher numbered through Obtener_Nro_Comprobante. Sales and debit notes
    // debit the motive, credit notes credit it, and any other type books nothing.
    void fijaSentidoCostoMercaderia()
    {
        as_.costoMercaderia = true;
        as_.tcOrigen = c_.TC;
        as_.cpteOrigen = c_.Suc + c_.Nro + c_.Letra;
        if (enLista(c_.TC, {"FC", "TK", "TKFC", "FP", "ND"})) {
            c_.EsDebito = true;
        } else if (enLista(c_.TC, {"NC", "NCFP"})) {
            c_.EsDebito = false;
        } else {
            fin_ = true;
            return;
        }
        c_.TC = QStringLiteral("CMV");
        bool modificable = false;
        vouchers::Obtener_Nro_Comprobante(c_.TC, c_.Suc, c_.Nro, c_.Letra, modificable, true, QString(), QString(),
                                          false);
    }

    // With no kind given, RMC books like kind 5. IR, AJP and SI credit the motive, so the stock
    // accounts are debited, while VS and AJN debit it. Any other type debits the motive when its
    // sign is -1, an exit.
    void fijaSentidoPorComprobante()
    {
        if (igual(c_.TC, QStringLiteral("RMC")))
            porClave("MotivoStockRecepcionOC", art::PrecioSinIVA, false);
        else if (enLista(c_.TC, {"IR", "AJP", "SI"}))
            c_.EsDebito = false;
        else if (enLista(c_.TC, {"VS", "AJN"}))
            c_.EsDebito = true;
        else
            c_.EsDebito = ObtieneSignoComprobante(c_.TC, false, c_.opciones.DebitoProveedor) == -1;
    }

    // The cost of goods reads the sales motive's COSTO_MERCADERIA account; every other kind reads
    // the stock motive's CUENTACONTABLE.
    void abreMotivo(ado::Recordset& rs, const QString& claveMotivo) const
    {
        if (as_.costoMercaderia) {
            base_.AbrirRecordset(QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, "
                                                "V_TA_Input_Ventas.COSTO_MERCADERIA FROM V_TA_Input_Ventas INNER "
                                                "JOIN V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = "
                                                "V_TA_MotivoVta.IdMotivoVta WHERE V_TA_MotivoVta.IdMotivoVta = ") +
                                     claveMotivo,
                                 rs);
        } else {
            base_.AbrirRecordset(QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE "
                                                "IDMOTIVOSTOCK = ") +
                                     claveMotivo,
                                 rs);
        }
        if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer el motivo"), {});
    }

    // An unknown motive, or one with no account, ends the call with empty text; only the cost of
    // goods tells the operator.
    void leeMotivo()
    {
        c_.eMotivoStock = sinComillas(c_.eMotivoStock);
        ado::Recordset rs;
        abreMotivo(rs, clave(c_.eMotivoStock, 4));
        if (rs.Eof()) {
            fin_ = true;
            return;
        }
        as_.cuentaMotivo = rt::Trim(
            util_
                .ObtieneValorCampo(
                    rs[as_.costoMercaderia ? QStringLiteral("COSTO_MERCADERIA") : QStringLiteral("CuentaContable")])
                .text());
        as_.descripcion = util_.ObtieneValorCampo(rs[QStringLiteral("Descripcion")]).text();
        if (!as_.cuentaMotivo.isEmpty()) return;
        if (as_.costoMercaderia)
            ui::MsgBox(QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta "
                                      "configurada la cuenta"),
                       ui::vbInformation | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
        fin_ = true;
    }

    void descartaAsientoExistente()
    {
        // Only whole-voucher mode makes this check: a voucher that already has an entry is not
        // booked twice, while row mode adds to the existing one.
        QString asiento;
        if (c_.SoloRegistro == 0 &&
            vouchers::ExisteAsientoComprobante(c_.TC, c_.Suc, c_.Nro, c_.Letra, asiento, QString(), true))
            fin_ = true;
    }

    // The month comes from the date's first day, and an unreadable date throws. Whole-voucher mode
    // takes the next number from the database the first time (memory 0) and adds 1 on each later
    // call, e.g. 57 then 58. Row mode asks for a new number only when NumeroNuevo is set;
    // otherwise it reuses the memory's number.
    void numeraAsiento()
    {
        const auto f = vouchers::FechaDiaPrimero(c_.fecha);
        if (!f) throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("Fecha no válida: ") + c_.fecha, {});
        as_.mes = QString::number(f->date().month());
        const auto proximo = [&] {
            return static_cast<double>(vouchers::ProximoNumeroAsiento(
                rt::Variant(f->date().month()), rt::Variant(as_.periodo), rt::Variant(as_.tipoReg)));
        };
        vouchers::MemoriaAsientoStock& memoria = c_.memoria;
        if (c_.SoloRegistro == 0)
            memoria.NumeroAsiento = memoria.NumeroAsiento == 0 ? proximo() : memoria.NumeroAsiento + 1;
        else if (c_.opciones.NumeroNuevo)
            memoria.NumeroAsiento = proximo();
        as_.numero = QString::number(static_cast<long long>(memoria.NumeroAsiento));
    }

    // The row's amount added to its article's.
    void agregaArticulo(int r)
    {
        const QString k = codigo(c_.Grid.TextMatrix(r, art::Codigo), 25);
        const rt::Currency monto = util_.ConvierteAMoneda(c_.Grid.TextMatrix(r, art::Cantidad)) *
                                   util_.ConvierteAMoneda(c_.Grid.TextMatrix(r, columnaImporte_));
        for (Importe& a : articulos_)
            if (igual(a.clave, k)) {
                a.monto += monto;
                return;
            }
        articulos_.push_back({k, monto});
    }

    // Whole-voucher mode sums every row after the header, moving the grid's current row along as
    // it goes; row mode sums only its own row. No article at all ends the call.
    void sumaArticulos()
    {
        articulos_.clear();
        if (c_.SoloRegistro == 0) {
            for (int r = 1; r < c_.Grid.Rows(); ++r) {
                c_.Grid.setRow(r);
                agregaArticulo(r);
            }
        } else {
            agregaArticulo(static_cast<int>(c_.SoloRegistro));
        }
        if (articulos_.empty()) fin_ = true;
    }

    // The articles' stock accounts, in the order the database groups them; one read tells each
    // article's account.
    void sumaCuentas()
    {
        cuentas_.clear();
        const QString in = listaIn(articulos_);
        ado::Recordset rs;
        // The first query lists the distinct non-null stock accounts. If there are none, cuentas_
        // stays empty, the total stays zero, and no line is written.
        base_.AbrirRecordset(QStringLiteral("select cuentacontableC from v_ma_articulos where (idarticulo IN (") + in +
                                 QStringLiteral(")) and not cuentacontableC is null group by cuentacontableC"),
                             rs);
        if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer las cuentas"), {});
        for (; !rs.Eof(); rs.MoveNext()) cuentas_.push_back({rs[0].text(), rt::Currency{}});
        if (cuentas_.empty()) return;
        // The second query maps each article to its account; an article whose account was not
        // listed adds to nothing.
        base_.AbrirRecordset(
            QStringLiteral("select idarticulo, cuentacontableC from v_ma_articulos where idarticulo IN (") + in + u')',
            rs);
        if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer las cuentas"), {});
        for (; !rs.Eof(); rs.MoveNext()) sumaEnCuenta(rs[0].text(), util_.ObtieneValorCampo(rs[1]).text());
    }

    // Adds the amount of each matching article to the account of the same name; article codes are
    // compared trimmed and case-insensitive.
    void sumaEnCuenta(const QString& articulo, const QString& cuenta)
    {
        for (const Importe& a : articulos_) {
            if (rt::Trim(a.clave).compare(rt::Trim(articulo), Qt::CaseInsensitive) != 0) continue;
            for (Importe& c : cuentas_)
                if (igual(c.clave, cuenta)) c.monto += a.monto;
        }
    }

    // One line of the entry; in row mode a line the entry already has grows by the amount.
    void linea(const QString& cond, const QString& cuenta, long secuencia, const QString& lado, rt::Currency monto)
    {
        // A zero or negative amount writes nothing; armaLineas has already turned negative amounts
        // to the other side.
        if (monto <= rt::Currency{}) return;
        const QString existente = cond + QStringLiteral(" AND CUENTA = ") + texto(cuenta) +
                                  QStringLiteral(" AND [DEBE-HABER] = ") + texto(lado);
        if (c_.SoloRegistro != 0 && hayFila(QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock) ") + existente)) {
            sentencias_.push_back(QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ") +
                                  numero(rt::Variant(monto)) + existente);
            return;
        }
        // Every line carries the entry total as a positive header amount, whatever its sign.
        Asiento copia = as_;
        copia.total = as_.total < rt::Currency{} ? -as_.total : as_.total;
        sesion::ListaCampos lista = camposLinea(copia, cuenta, secuencia, lado, monto, c_.eMotivoStock, c_.TC, c_.Suc,
                                                c_.Nro, c_.Letra, c_.fecha);
        QString sentencia = QStringLiteral("INSERT INTO MV_ASIENTOS ");
        sesion::ArmaValues(sentencia, lista, true);
        sentencias_.push_back(sentencia);
    }

    // The motive's line takes the first sequence and the total of all accounts, and each account
    // follows with the next sequence on the other side. Example, on a debit motive with accounts A
    // at 100 and B at -30: motive D 70, A H 100, B D 30, so debits and credits both reach 100.
    // Secuencia is left one past the last number assigned, and lines that were not written still
    // use up their numbers.
    void armaLineas()
    {
        long sec = c_.Secuencia;
        as_.total = rt::Currency{};
        for (const Importe& c : cuentas_) as_.total += c.monto;
        const QString ladoMotivo = c_.EsDebito ? QStringLiteral("D") : QStringLiteral("H");
        const QString ladoOpuesto = c_.EsDebito ? QStringLiteral("H") : QStringLiteral("D");
        const QString cond = condicionVoucher(c_.TC, c_.Suc, c_.Nro, c_.Letra);
        // A negative total is written on the other side, so the entry balances.
        if (as_.total < rt::Currency{})
            linea(cond, as_.cuentaMotivo, sec, ladoOpuesto, -as_.total);
        else
            linea(cond, as_.cuentaMotivo, sec, ladoMotivo, as_.total);
        for (const Importe& c : cuentas_) {
            ++sec;
            if (c.monto < rt::Currency{})
                linea(cond, c.clave, sec, ladoMotivo, -c.monto);
            else
                linea(cond, c.clave, sec, ladoOpuesto, c.monto);
        }
        // Rows added to an entry one at a time keep its total in step: the total is its debit side.
        if (c_.SoloRegistro != 0 && !sentencias_.empty())
            sentencias_.push_back(
                QStringLiteral("UPDATE MV_ASIENTOS SET CABImporte = (SELECT SUM(m.Importe) FROM MV_ASIENTOS m") + cond +
                QStringLiteral(" AND m.[DEBE-HABER] = 'D' AND m.[NUMERO ASIENTO] = ") + texto(as_.numero) + u')' +
                cond + QStringLiteral(" AND [NUMERO ASIENTO] = ") + texto(as_.numero));
        c_.Secuencia = sec + 1;
    }

    Llamada c_;
    db::DB_Dll& base_ = db::gDB();
    const zz::Utilidades& util_ = zz::gUtil();
    Asiento as_;
    int columnaImporte_ = art::Costo;
    std::vector<Importe> articulos_;
    std::vector<Importe> cuentas_;
    std::vector<QString> sentencias_;
    bool fin_ = false;  // a step ended the call with empty text
};

}  // namespace

// With AsientosXStock off, nothing is booked and no argument changes.
QString GeneraAsientoStock(ctl::Grilla& Grid, QString& eMotivoStock, QString& TC, QString& Suc, QString& Nro,
                           QString& Letra, const QString& fecha, bool& EsDebito, short TipoMov, long SoloRegistro,
                           long& Secuencia, vouchers::MemoriaAsientoStock& memoria, const OpcionesAsiento& opciones)
{
    if (!opciones.AsientosXStock) return {};
    return GeneradorAsiento({Grid, eMotivoStock, TC, Suc, Nro, Letra, fecha, EsDebito, TipoMov, SoloRegistro, Secuencia,
                             memoria, opciones})
        .genera();
}

}  // namespace stock
