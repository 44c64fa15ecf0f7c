#include "lookup/PeriodoDespacho.h"

#include "db/DB_Dll.h"
#include "platform/data/Recordset.h"
#include "platform/maker/Utilidades.h"

namespace lookup {

short ObtienePeriodo(QString& Fecha)
{
    const zz::Utilidades util;
    db::DB_Dll& base = db::gDB();
    // The date as an ISO literal, which every dialect reads the same way (NULL when not a date).
    const QString literal = util.FormateaFechaSQL(Fecha);
    ado::Recordset rs;
    base.AbrirRecordset(QStringLiteral("Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= ") + literal +
                            QStringLiteral(" and [FECHA HASTA] >= ") + literal,
                        rs, nullptr, 0, 1, -1, true);
    short periodo = 1;
    if (rs.isOpen() && !rs.Eof())
        periodo = static_cast<short>(util.ObtieneValorCampo(rs[QStringLiteral("Periodo")]).toLong());
    base.CierraRecordset(rs);
    return periodo;
}

void ObtieneDespacho(QString& NroLote, QString& ControladoPor, QString& Origen)
{
    const zz::Utilidades util;
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    // The literal keeps its blank before the closing quote; trailing blanks do not count in the
    // comparison.
    base.AbrirRecordset(QStringLiteral(" select * from stk_despachos where ltrim(rtrim(NroLote)) = ") +
                            base.SQLValue(rt::Variant(NroLote.trimmed() + QLatin1Char(' ')), QStringLiteral("'")),
                        rs, nullptr, 0, 1, -1, true);
    if (rs.isOpen() && !rs.Eof()) {
        const QString controlado = util.ObtieneValorCampo(rs[QStringLiteral("ControladoPor")]).toString().trimmed();
        if (!controlado.isEmpty()) ControladoPor = controlado;
        const QString descripcion = util.ObtieneValorCampo(rs[QStringLiteral("Descripcion")]).toString().trimmed();
        if (!descripcion.isEmpty())
            Origen = util.ObtieneValorCampo(rs[QStringLiteral("IdOrigen")]).toString().trimmed();
    }
    if (rs.isOpen()) rs.Close();
}

}  // namespace lookup
