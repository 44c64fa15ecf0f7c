/*
 * Writes the settings rows of a new sales or purchase motive, one per VAT condition, by copying a
 * template row. Two static descriptions, one for sales and one for purchases, name the motive
 * table, the template query, the insert head, the motive column and the columns to copy.
 * CreaFilasMotivo picks one description by the table name and reads the first template row on the
 * caller's connection. It turns each copied value into a literal once, then runs one INSERT per
 * condition; each INSERT reuses the same column list and values and changes only the condition
 * literal.
 */
#include "PlantillasMotivo.h"

#include "db/DB_Dll.h"
#include "platform/data/Connection.h"

#include <QStringList>

namespace lookup {

namespace {

// Everything that differs between sales and purchases. The order of `copiadas` fixes both the
// insert's column list and its values list, which keeps the two aligned.
struct FormaMotivo {
    QString tablaMotivo;
    QString plantilla;  // the template query
    QString destino;    // the insert's head
    QString columnaMotivo;
    QStringList copiadas;  // template columns copied, in order, after the motive and condition
};

// The 25 columns that both template tables share; ventas and compras append their own columns
// after these.
QStringList columnasComunes()
{
    return {"Repuestos",    "Servicios",     "otros",         "V_DFI_CTAVTA",    "V_DFI_IMPINT",
            "V_DFI_PERCIB", "V_DFI_PERCIVA", "V_DFI_PERCGAN", "V_DFI_DESCUENTO", "C_CFI_CTACPRA",
            "C_CFI_IMPINT", "C_CFI_PERCIB",  "C_CFI_PERCIVA", "C_CFI_PERCGAN",   "C_CFI_DESCUENTO",
            "PG_DESCUENTO", "PG_RETGAN",     "PG_RETIB",      "PG_RETIVA",       "PG_ANTICIPOS",
            "CB_DESCUENTO", "CB_RETGAN",     "CB_RETIB",      "CB_RETIVA",       "CB_ANTICIPOS"};
}

const FormaMotivo& ventas()
{
    // Built on the first call as a function-local static and returned by reference. Sales copy 29
    // columns, so each sales insert names 31 columns once the motive and CondIva are counted.
    static const FormaMotivo forma{
        QStringLiteral("V_TA_MotivoVta"),
        QStringLiteral("SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc"),
        QStringLiteral("INSERT INTO [dbo].[V_TA_Input_Ventas]"), QStringLiteral("IdMotivoVta"),
        columnasComunes() + QStringList{"DFI_IVARI", "DFI_IVARNI", "COSTO_MERCADERIA", "V_DFI_IMPITC"}};
    return forma;
}

const FormaMotivo& compras()
{
    // Purchases copy 30 columns, so each purchase insert names 32.
    static const FormaMotivo forma{
        QStringLiteral("V_TA_MotivoCpra"),
        QStringLiteral("SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc"),
        QStringLiteral("INSERT INTO V_TA_Input_Compras "), QStringLiteral("IdMotivoCpra"),
        columnasComunes() + QStringList{"CFI_IVARI", "CFI_IVARNI", "C_CFI_IMPITC", "CFI_IVARI1", "CFI_IVARI2"}};
    return forma;
}

// A template value as the literal that stores the same value: NULL stays NULL, texts are quoted
// with their quotes doubled, numbers and dates in the form every dialect reads.
QString literalCopiado(const db::DB_Dll& literales, const rt::Variant& valor)
{
    using K = rt::Variant::Kind;
    // Booleans become 1 or 0 without going through SQLValue. Every kind not listed, such as
    // numbers and dates, takes SQLValue with no quote character.
    switch (valor.kind()) {
    case K::Null:
    case K::Empty: return QStringLiteral("NULL");
    case K::Boolean: return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case K::String: return literales.SQLValue(valor, QStringLiteral("'"));
    default: return literales.SQLValue(valor, QString());
    }
}

}  // namespace

bool EsTablaMotivo(const QString& Tabla)
{
    return Tabla.trimmed().compare(ventas().tablaMotivo, Qt::CaseInsensitive) == 0 ||
           Tabla.trimmed().compare(compras().tablaMotivo, Qt::CaseInsensitive) == 0;
}

void CreaFilasMotivo(ado::Connection& conexion, const db::DB_Dll& literales, const QString& Tabla,
                     const QString& codigo)
{
    // Any table other than the sales motive table gets the purchase form, so only EsTablaMotivo
    // tells a motive table apart.
    const FormaMotivo& forma =
        Tabla.trimmed().compare(ventas().tablaMotivo, Qt::CaseInsensitive) == 0 ? ventas() : compras();
    ado::Recordset plantilla = conexion.Execute(forma.plantilla);
    // With no template row nothing runs and the caller's transaction is left untouched.
    if (!plantilla.isOpen() || plantilla.Eof()) return;

    // The motive and CondIva lead the column list. The loop adds each copied column and its
    // literal in the same pass, so names and values line up.
    QStringList columnas{forma.columnaMotivo, QStringLiteral("CondIva")};
    QStringList copiados;
    for (const QString& columna : forma.copiadas) {
        columnas << columna;
        copiados << literalCopiado(literales, plantilla.Fields(columna).Value());
    }
    QStringList entreCorchetes;
    for (const QString& c : columnas) entreCorchetes << u'[' + c + u']';
    // For sales the head reads "INSERT INTO
    // [dbo].[V_TA_Input_Ventas]([IdMotivoVta],[CondIva],[Repuestos],...) Values  (", and the
    // motive, condition and copied literals follow it.
    const QString cabeza = forma.destino + u'(' + entreCorchetes.join(u',') + QStringLiteral(") Values  (");
    const QString motivo = literales.SQLValue(rt::Variant(codigo), QStringLiteral("'"));
    // One statement per condition inside the add's transaction: all eight rows or none.
    for (int condicion = 1; condicion <= 8; ++condicion) {
        // The condition is three blanks followed by the digit, so condition 3 is written as the
        // quoted literal of '   3'.
        const QString cond =
            literales.SQLValue(rt::Variant(QStringLiteral("   ") + QString::number(condicion)), QStringLiteral("'"));
        conexion.Execute(cabeza + motivo + u',' + cond + u',' + copiados.join(u',') + u')');
    }
}

}  // namespace lookup
