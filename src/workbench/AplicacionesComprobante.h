#pragma once
// The applications that touch one voucher, without the window: the two statements that find them
// (the voucher as origin, then as destination), the application rows as the cells of both grids, the
// selected application in words, and the deletion with its "B" audit row in one transaction.
#include "db/DB_Dll.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace workbench {

// The voucher of the "Consulta" tab: its type as typed and its 13-character identity.
struct ComprobanteConsulta {
    QString tc;
    QString idComprobante;  // branch 1-4, number 5-12, letter 13
};

// The rows where the voucher is the origin, and where it is the destination; values as literals.
QString SentenciaAplicacionesOrigen(const db::DB_Dll& base, const ComprobanteConsulta& cpte);
QString SentenciaAplicacionesDestino(const db::DB_Dll& base, const ComprobanteConsulta& cpte);

// The cells of every application row of one result as the grids show them: the origin voucher on the
// left, the destination on the right, each "TC, Sucursal, Numero, Letra, Importe, Fecha (empty), ID".
// For a voucher with thousands of applications the columns are found by name once per result, then
// each row's cells are read by position and appended, seven a side.
class LectorAplicaciones {
public:
    explicit LectorAplicaciones(const ado::Recordset& rs);
    void Agrega(const ado::Recordset& rs, std::vector<QString>& izquierda, std::vector<QString>& derecha) const;

private:
    std::array<int, 4> origen_{};   // Tco_Origen, SUCURSAL_ORIGEN, numero_Origen, LETRA_ORIGEN
    std::array<int, 4> destino_{};  // TC, Sucursal, Numero, Letra
    int importe_ = -1;
    int id_ = -1;
};

// "FC 0001 00001234 A -> CB 0001 00000077 X Importe: 10,00" from the four voucher cells of each side
// and the amount; empty for the empty last row.
QString DetalleAplicacion(const QStringList& izquierda, const QStringList& derecha);

// The deletion of the application with ID `id` (the text of the grid's cell, a whole number above 0),
// all in one transaction: the row read again, its "B" audit row written and the row deleted; it counts
// only when the DELETE removed exactly that row (another station may have deleted it since it was
// shown), and any failure, the commit's included, rolls everything back. `usuario` is the audit row's
// USUARIO text.
struct ResultadoEliminacion {
    enum class Estado { Eliminada, NoExiste, Fallo } estado = Estado::Fallo;
    QString error;  // the first error's description, for Fallo
};
ResultadoEliminacion EliminaAplicacion(db::DB_Dll& base, long long id, const QString& usuario);

// The "B" audit row of one application row (read from MV_APLICACION), dated `ahora`.
QString SentenciaAuditoriaEliminacion(const db::DB_Dll& base, const ado::Recordset& aplicacion, const QString& usuario,
                                      const QDateTime& ahora);

}  // namespace workbench
