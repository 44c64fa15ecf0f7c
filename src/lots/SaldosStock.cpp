/*
 * Reads stock balances through the shared database object, each read split into steps that
 * comun::conTrampa runs in order under a trap name. The query text and recordset live in locals
 * that one step fills and the next step uses. ControlStock queries the balance by unit, or the
 * kilogram-unit table when the session setting is on. ObtieneStock either fills the default
 * deposit and base unit and then calls ControlStock, or sums the lot table under optional filters.
 * ObtieneStockLOTE sums one lot, and ObtieneStockxEquiv converts a ControlStock balance into
 * another unit.
 */
#include "lots/SaldosStock.h"

#include "lots/Comun.h"
#include "lots/Stock.h"
#include "session/Configuracion.h"
#include "session/SessionState.h"

namespace lots {

using comun::clave;
using comun::claveRecortada;
using comun::esIgnorar;

void ControlStock(const QString& IdDeposito, const QString& IdArticulo, const QString& IdUnidad, double& Saldo)
{
    // A blank article returns before any query, so `Saldo` keeps whatever the caller put in it.
    if (rt::Trim(IdArticulo).isEmpty()) return;
    ado::Recordset rs;
    QString sql;
    comun::conTrampa(
        {
            [&] {
                // With this setting on, no query filters by `IdUnidad`, so the unit argument only
                // matters for the unit table.
                const bool porKilos = sesion::session().gUsaStockUdKg;
                const QString articulo = clave(IdArticulo, 25);
                if (!rt::Trim(IdDeposito).isEmpty()) {
                    sql = porKilos ? QStringLiteral("SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE "
                                                    "IDARTICULO = ") +
                                         articulo
                                   : QStringLiteral("SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE "
                                                    "IDARTICULO = ") +
                                         articulo + QStringLiteral(" AND EQUIVALENCIA = ") + clave(IdUnidad, 4);
                    sql += QStringLiteral(" AND IDDEPOSITO = ") + clave(IdDeposito, 4);
                } else if (porKilos) {
                    // Without a deposit the kilogram-unit balance is the sum over every deposit, as
                    // the balance by unit is.
                    sql = QStringLiteral("SELECT SUM(CantidadUd) AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE "
                                         "IDARTICULO = ") +
                          articulo;
                } else {
                    sql = QStringLiteral("SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock) WHERE "
                                         "IDARTICULO = ") +
                          articulo + QStringLiteral(" AND EQUIVALENCIA = ") + clave(IdUnidad, 4) + u' ';
                }
            },
            [&] { db::gDB().AbrirRecordset(sql, rs); },
            [&] { Saldo = rs.Eof() ? 0 : comun::numeroDe(rs, QStringLiteral("Stock")); },
        },
        QStringLiteral("ControlStock"));
}

double ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote, const QString& NroSerie,
                    const QString& IdPosicion, QString& IdUnidad)
{
    double saldo = 0;
    bool terminado = false;
    const zz::Utilidades& util = zz::gUtil();
    // Only when both lot and serial are "Ignorar" does the unit path run; a single given lot or
    // serial sends the read to the lot table.
    const bool porUnidad = esIgnorar(NroLote) && esIgnorar(NroSerie);
    ado::Recordset rs;
    QString sql;
    const auto filtro = [&](const QString& valor, const QString& condicion, const QString& literal) {
        // Both "Ignorar" and a blank value drop the filter, so an empty deposit sums every deposit
        // and an empty position every position.
        if (esIgnorar(valor) || rt::Trim(valor).isEmpty()) return;
        sql += condicion + literal + u' ';
    };
    bool usaSerie = false;
    bool usaLote = false;
    std::vector<rt::pasos::Paso> pasos;
    if (porUnidad) {
        pasos = {
            [&] {
                // The default deposit is written back into the caller's variable, formatted to
                // four characters.
                if (esIgnorar(IdDeposito))
                    IdDeposito = util.FormateaCodigo(rt::Trim(sesion::Cfg(QStringLiteral("DepositoDefault"))), 4);
            },
            [&] {
                // The base unit is read only for "Ignorar"; an empty unit goes to ControlStock
                // unchanged.
                if (!esIgnorar(IdUnidad)) return;
                const QString unidad =
                    db::gDB()
                        .DatosTabla(QStringLiteral("v_ma_articulos"), IdArticulo, QStringLiteral("IdUnidad"),
                                    QStringLiteral("IdArticulo"), rt::Variant(8), QString(), true, false)
                        .text();
                IdUnidad = util.FormateaCodigo(rt::Trim(unidad), 4);
            },
            [&] { ControlStock(IdDeposito, IdArticulo, IdUnidad, saldo); },
        };
    } else {
        pasos = {
            [&] {
                db::gDB().AbrirRecordset(
                    QStringLiteral("SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = ") +
                        claveRecortada(IdArticulo, 25) + u' ',
                    rs);
                usaSerie = util.ObtieneBooleanoCampo(rs[QStringLiteral("USASERIE")]);
                usaLote = util.ObtieneBooleanoCampo(rs[QStringLiteral("USALOTE")]);
            },
            [&] {
                sql =
                    QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES  WHERE IDARTICULO = ") +
                    claveRecortada(IdArticulo, 25);
                filtro(IdDeposito, QStringLiteral(" AND IdDeposito = "), clave(IdDeposito, 4));
                filtro(NroLote, QStringLiteral(" AND NroLote = "), claveRecortada(NroLote, 25));
                filtro(NroSerie, QStringLiteral(" AND NroSerie = "), claveRecortada(NroSerie, 25));
                filtro(IdPosicion, QStringLiteral(" AND IdPosicion = "), claveRecortada(IdPosicion, 15));
                // An article that uses both lot and serial, or neither, gets no NULL restriction
                // at all.
                if (usaSerie && !usaLote) sql += QStringLiteral(" AND NroLote is NULL ");
                if (usaLote && !usaSerie) sql += QStringLiteral(" AND NroSerie is NULL ");
            },
            [&] { db::gDB().AbrirRecordset(sql, rs); },
            [&] { saldo = rs.Eof() ? 0 : comun::numeroDe(rs, QStringLiteral("SaldoStock")); },
        };
    }
    // When conTrampa reports false, 0 is returned even if an earlier step had already set `saldo`.
    if (!comun::conTrampa(pasos, QStringLiteral("ObtieneStock"), terminado)) return 0;
    return saldo;
}

double ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote)
{
    double saldo = 0;
    ado::Recordset rs;
    QString sql;
    const bool seguido = comun::conTrampa(
        {
            [&] {
                sql =
                    QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES  WHERE IDARTICULO = ") +
                    claveRecortada(IdArticulo, 25) + QStringLiteral(" AND IdDeposito = ") + clave(IdDeposito, 4) + u' ';
                // Only a truly empty lot matches both '' and NULL rows; a lot of blanks is not
                // empty here and goes to the equality branch.
                sql += NroLote.isEmpty() ? QStringLiteral(" AND (NroLote = '' OR NROLOTE IS NULL)")
                                         : QStringLiteral(" AND NroLote = ") + claveRecortada(NroLote, 25) + u' ';
            },
            [&] { db::gDB().AbrirRecordset(sql, rs); },
            [&] { saldo = rs.Eof() ? 0 : comun::numeroDe(rs, QStringLiteral("SaldoStock")); },
        },
        QStringLiteral("ObtieneStockLOTE"));
    // A trapped failure in any step gives 0 rather than a partial balance.
    return seguido ? saldo : 0;
}

void ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, QString& UdBase,
                        const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv)
{
    double saldo = 0;
    // `saldo` starts at 0, so a blank article (which makes ControlStock return untouched) gives 0
    // for both outputs.
    ControlStock(IdDeposito, IdArticulo, UdBase, saldo);
    StockUdBase = saldo;
    // The conversion starts from the balance in `UdBase`, which ConvierteCantidadEquivalente may
    // fill with the base unit when empty. An empty target unit skips the conversion and gives 0.
    StockEquiv = udEquivBuscada.isEmpty() ? 0 : ConvierteCantidadEquivalente(IdArticulo, UdBase, saldo, udEquivBuscada);
}

}  // namespace lots
