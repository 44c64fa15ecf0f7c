// Schema queries: whether a table or a column exists, and adding a missing column.
#include "DB_Dll.h"

#include "platform/Pasos.h"

#include "platform/VbText.h"

namespace db {

using rt::pasos::ejecuta;
using rt::pasos::Paso;
using rt::pasos::Seguir;
using rt::pasos::segunRespuesta;

namespace {

// Both sides are trimmed and compared without case, so a schema value " Clientes" matches
// "CLIENTES".
bool mismoNombre(const rt::Variant& campo, const QString& nombre)
{
    return rt::Trim(campo.text()).compare(rt::Trim(nombre), Qt::CaseInsensitive) == 0;
}

// Walks a schema rowset looking for a name in one of its fields.
bool buscaEnFilas(ado::Recordset& filas, const QString& campo, const QString& nombre)
{
    // The search starts at the rowset's current row and stops on the first match, leaving the
    // rowset there. It returns false once Eof is reached, and at once for an empty rowset.
    while (!filas.Eof()) {
        if (mismoNombre(filas[campo], nombre)) return true;
        filas.MoveNext();
    }
    return false;
}

}  // namespace

bool DB_Dll::ExisteTablaDB(const QString& Tabla)
{
    bool existe = false;
    // Set true when the table rowset is already at Eof, or after the name search has run. It is
    // handed to ejecuta with the steps.
    bool terminado = false;
    ado::Recordset filas;
    const std::vector<Paso> pasos = {
        [&] { filas = gCnn.OpenSchema(ado::adSchemaTables); },
        [&] { terminado = filas.Eof(); },
        [&] {
            existe = buscaEnFilas(filas, QStringLiteral("TABLE_NAME"), Tabla);
            terminado = true;
        },
    };
    // A runtime error from any step goes to TratamientoErrores under the routine name
    // "VerificaCampos". segunRespuesta turns the user's answer into how ejecuta goes on. The
    // column check reports under the same name.
    const auto alFallar = [&](const rt::RuntimeError& error) {
        return segunRespuesta(TratamientoErrores(error, std::nullopt, QStringLiteral("VerificaCampos")));
    };
    ejecuta(pasos, alFallar, terminado);
    // If the steps end before the search completes, existe keeps its initial false.
    return existe;
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo)
{
    // The shared object's provider decides, as the family's other programs expect.
    if (gDB().gProveedor.contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive)) return true;
    // Reached only for providers other than Oracle. Under Oracle the method answers true with no
    // query, so VerCampoDB never adds a column there.
    bool existe = false;
    ado::Recordset filas;
    const std::vector<Paso> pasos = {
        [&] {
            // The restrictions are catalog gDBName, any schema, table Tabla and any column. Column
            // names are then matched by buscaEnFilas, ignoring case and surrounding blanks.
            filas = gCnn.OpenSchema(ado::adSchemaColumns,
                                    {rt::Variant(gDBName), rt::Variant(), rt::Variant(Tabla), rt::Variant()});
        },
        [&] { existe = buscaEnFilas(filas, QStringLiteral("COLUMN_NAME"), Campo); },
    };
    const auto alFallar = [&](const rt::RuntimeError& error) {
        return segunRespuesta(TratamientoErrores(error, std::nullopt, QStringLiteral("VerificaCampos")));
    };
    ejecuta(pasos, alFallar);
    return existe;
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const std::optional<rt::Variant>& ValorDefault)
{
    QString sentencia;
    const std::vector<Paso> pasos = {
        [&] {
            // Example: Tabla "Clientes", Campo "Saldo", Tipo "money", PermiteNulos false, default
            // Long 0 gives "ALTER TABLE dbo.Clientes ADD Saldo money Not Null  CONSTRAINT
            // DF_Clientes_Saldo DEFAULT (0)". Tabla is trimmed only in the constraint name.
            const QString nulos = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
            // The default is written as statement text: a number keeps its point whatever the user's
            // locale, and a text is the caller's own SQL expression.
            const QString porDefecto = ValorDefault ? QStringLiteral(" CONSTRAINT DF_") + rt::Trim(Tabla) + u'_' +
                                                          rt::Trim(Campo) + QStringLiteral(" DEFAULT (") +
                                                          SQLValue(*ValorDefault, QString()) + u')'
                                                    : QString();
            sentencia = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo + u' ' + Tipo +
                        nulos + porDefecto;
        },
        [&] { EjecutaConsultaSQL(sentencia); },
    };
    const auto alFallar = [&](const rt::RuntimeError& error) {
        return segunRespuesta(TratamientoErrores(error, std::nullopt, QStringLiteral("errAddField")));
    };
    ejecuta(pasos, alFallar);
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const std::optional<rt::Variant>& ValorDefault)
{
    // A missing table ends the check without touching the schema. The result is true on every
    // path, so callers cannot tell the cases apart.
    if (!ExisteTablaDB(Tabla)) return true;
    // The column is added only when it is missing and Agregar is set.
    if (!ExisteCampoDB(Tabla, Campo) && Agregar) AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

}  // namespace db
