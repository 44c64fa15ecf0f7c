/*
 * Builds the SQL that finds a voucher's applications, turns each result row into grid cells, and
 * describes a selected pair in words. It also deletes one application together with its audit row.
 * Both statements come from one builder that differs only in the four columns it filters on.
 * LectorAplicaciones is built once per result, then Agrega is called per row with that same
 * recordset. EliminaAplicacion reads the row, builds the "B" audit statement from it and deletes
 * it inside one Transaccion, and any RuntimeError becomes a Fallo result.
 */
#include "AplicacionesComprobante.h"
#include "RepartoAplicaciones.h"
#include "Transaccion.h"

#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "session/Formatos.h"

#include <QDateTime>

namespace workbench {

namespace {

const QString kTexto = QStringLiteral("'");

// The identity is split by position: "000100001234A" gives branch "0001", number "00001234" and
// letter "A". A shorter identity gives shorter or empty pieces.
QString Sentencia(const db::DB_Dll& base, const ComprobanteConsulta& cpte, const QString& tc, const QString& sucursal,
                  const QString& numero, const QString& letra)
{
    const QString& id = cpte.idComprobante;
    return QStringLiteral("SELECT * FROM MV_APLICACION  WHERE MV_APLICACION.") + tc + QStringLiteral(" = ") +
           base.SQLValue(cpte.tc, kTexto) + QStringLiteral(" AND MV_APLICACION.") + sucursal + QStringLiteral(" = ") +
           base.SQLValue(id.mid(0, 4), kTexto) + QStringLiteral(" AND MV_APLICACION.") + numero +
           QStringLiteral(" = ") + base.SQLValue(id.mid(4, 8), kTexto) + QStringLiteral(" AND MV_APLICACION.") + letra +
           QStringLiteral(" = ") + base.SQLValue(id.mid(12, 1), kTexto);
}

QString Texto(const ado::Recordset& rs, const char* campo) { return rs[QString::fromLatin1(campo)].toString(); }

}  // namespace

QString SentenciaAplicacionesOrigen(const db::DB_Dll& base, const ComprobanteConsulta& cpte)
{
    return Sentencia(base, cpte, QStringLiteral("TCO_ORIGEN"), QStringLiteral("SUCURSAL_ORIGEN"),
                     QStringLiteral("NUMERO_ORIGEN"), QStringLiteral("LETRA_ORIGEN"));
}

QString SentenciaAplicacionesDestino(const db::DB_Dll& base, const ComprobanteConsulta& cpte)
{
    return Sentencia(base, cpte, QStringLiteral("TC"), QStringLiteral("SUCURSAL"), QStringLiteral("NUMERO"),
                     QStringLiteral("LETRA"));
}

LectorAplicaciones::LectorAplicaciones(const ado::Recordset& rs)
{
    const auto columna = [&rs](const char* nombre) {
        const QString campo = QString::fromLatin1(nombre);
        rs.Fields(campo);  // raises 3265, as reading it by name would, for a column the result lacks
        return rs.data()->fieldIndex(campo);
    };
    origen_ = {columna("Tco_Origen"), columna("SUCURSAL_ORIGEN"), columna("numero_Origen"), columna("LETRA_ORIGEN")};
    destino_ = {columna("TC"), columna("Sucursal"), columna("Numero"), columna("Letra")};
    importe_ = columna("importe");
    id_ = columna("ID");
}

void LectorAplicaciones::Agrega(const ado::Recordset& rs, std::vector<QString>& izquierda,
                                std::vector<QString>& derecha) const
{
    // Formatted once per row and used on both sides, so the two grids show the same amount text.
    const QString importe = sesion::FmtMoneda(rs[importe_], -1, false, 0);
    const QString id = rs[id_].toString();
    for (const int c : origen_) izquierda.push_back(rs[c].toString());
    // Amount, an empty Fecha and ID follow the four voucher cells, so each side gets seven cells
    // per row.
    izquierda.insert(izquierda.end(), {importe, QString(), id});
    for (const int c : destino_) derecha.push_back(rs[c].toString());
    derecha.insert(derecha.end(), {importe, QString(), id});
}

QString DetalleAplicacion(const QStringList& izquierda, const QStringList& derecha)
{
    // Missing cells read as empty, so a short row still gives text. With both sides empty only
    // "->" is left after trimming; that is the empty last row, and it yields an empty detail.
    const auto celda = [](const QStringList& fila, int i) { return i < fila.size() ? fila[i] : QString(); };
    QString texto;
    for (int i = 0; i < 4; ++i) texto += celda(izquierda, i) + (i < 3 ? QStringLiteral(" ") : QString());
    texto += QStringLiteral(" -> ");
    for (int i = 0; i < 4; ++i) texto += (i > 0 ? QStringLiteral(" ") : QString()) + celda(derecha, i);
    if (rt::Trim(texto) == QStringLiteral("->")) return {};
    // The amount comes from the right side's fifth cell; Agrega writes the same text on both
    // sides.
    return texto + QStringLiteral(" Importe: ") + celda(derecha, 4);
}

QString SentenciaAuditoriaEliminacion(const db::DB_Dll& base, const ado::Recordset& aplicacion, const QString& usuario,
                                      const QDateTime& ahora)
{
    // The "B" row names the deleted row's own vouchers, as the "A" row of its save did.
    AplicacionAGrabar borrada;
    borrada.Cuenta = Texto(aplicacion, "Cuenta");
    borrada.Destino = IdentidadComprobante::De(Texto(aplicacion, "TC"), Texto(aplicacion, "IdComprobante"));
    borrada.Origen =
        IdentidadComprobante::De(Texto(aplicacion, "Tco_Origen"), Texto(aplicacion, "IDCOMPROBANTE_ORIGEN"));
    borrada.Importe = aplicacion[QStringLiteral("importe")].toCurrency();
    return SentenciaAuditoria(base, borrada, usuario, ahora, QStringLiteral("B"));
}

ResultadoEliminacion EliminaAplicacion(db::DB_Dll& base, long long id, const QString& usuario)
{
    using Estado = ResultadoEliminacion::Estado;
    // The same number text goes into both the SELECT and the DELETE, so both name one row.
    const QString clave = QString::number(id);
    try {
        // Read and deleted in one transaction (BEGIN IMMEDIATE on the embedded database): what the
        // audit row records is the row this very transaction removes.
        Transaccion transaccion(base);
        ado::Recordset aplicacion;
        base.AbrirRecordset(QStringLiteral("SELECT * FROM MV_APLICACION WHERE ID=") + clave, aplicacion);
        transaccion.Vigente();
        if (!aplicacion.isOpen())
            throw rt::RuntimeError(rt::err::Unspecified,
                                   QStringLiteral("No se pudo leer la aplicación seleccionada. No se modificó nada."));
        // An empty result means the row is already gone; the function returns before anything is
        // written.
        if (aplicacion.Bof()) return {Estado::NoExiste, {}};
        const QString auditoria =
            SentenciaAuditoriaEliminacion(base, aplicacion, usuario, QDateTime::currentDateTime());
        base.CierraRecordset(aplicacion);
        // The audit row is written before the DELETE within the same transaction. A DELETE that
        // finds nothing returns before Confirma, so the audit row is not committed.
        transaccion.Ejecuta(auditoria);
        // Another station that deleted it in between leaves nothing to delete here: the audit row
        // goes back with the transaction.
        if (transaccion.Ejecuta(QStringLiteral("DELETE MV_APLICACION WHERE ID=") + clave) != 1)
            return {Estado::NoExiste, {}};
        transaccion.Confirma();
        return {Estado::Eliminada, {}};
    } catch (const rt::RuntimeError& error) {
        // Errors from the read, either write or the commit end here as Fallo, carrying the error's
        // description.
        return {Estado::Fallo, error.Description};
    }
}

}  // namespace workbench
