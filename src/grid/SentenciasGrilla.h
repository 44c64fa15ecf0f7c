#pragma once
// The statement texts of the paged grid, built from values only so they can be checked without a
// window: the aliases of the host's statement, the select lists, the column discovery, the WHERE
// text, the paging FROM part in each dialect, the sort clause, the row count, the search conditions
// and the key of the saved column choice.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class DB_Dll;
}

namespace grid {

struct EquivalenciaCampo {
    QString Expresion;  // select-list expression, in brackets
    QString Alias;      // the name it is given after " as ", in brackets
};
using Equivalencias = std::vector<EquivalenciaCampo>;

// How one page is selected: TOP and NOT IN (SQL Server), ROWNUM (Oracle), or LIMIT/OFFSET on the
// embedded database.
enum class Dialecto { SqlServer, Oracle, Nativo };

namespace sentencias {

// The expression/alias pairs of `sql`, ending with one empty element. Every pass advances, so
// texts with unusual blanks around " as " end too.
Equivalencias DesarmaCampos(const QString& sql);
// Alias of an expression (`Equivalencia` true) or expression of an alias (false); `Campo` when none.
QString EquiCampo(const Equivalencias& eq, const QString& Campo, bool Equivalencia);
// The list with each alias replaced by "expression as alias".
QString ArmarCampos(const Equivalencias& eq, QString lista);

// One-row statement that tells the columns. A statement with "Order by" is cut before it; every
// SELECT reads one row, except in a stored-procedure call, which is run as it stands.
QString SentenciaDescubrimiento(const QString& sql);

QString ArmarWhere(const QString& sql, const QString& FiltroBusqueda);

struct Paginacion {
    QString sql;
    QString PrimaryKey;  // "ID" when empty
    qint64 PageSize = 0;
    qint64 Pagina = 0;  // the page list's number (0 when empty)
    QString CondicionWhere;
    QString OrderBy;
    QString FiltroBusqueda;
    short Find = 0;
    Dialecto dialecto = Dialecto::SqlServer;
};
QString TablaDeSentencia(const QString& sql);
QString ArmarPaginacion(const Paginacion& p);
// "SELECT " + " " + list + " " + FROM part + WHERE + " " + ORDER BY; the host's statement itself
// when it calls a stored procedure.
QString SentenciaPagina(const Paginacion& p, const QString& listaSeleccion);
// The sort clause of the outer page query with every plain column name taken from the derived table
// "Paginacion": a bare name would bind to the select list's alias first, and a date column shown as
// text would then be sorted as day-first text.
QString OrdenSobrePaginacion(const QString& OrderBy);
bool EsProcedimiento(const QString& sql);

// The sort clause after a request on expression `E` (OrdenSent 1 or 2), or from the statement
// itself (OrdenSent 0); OrdenSent 3 keeps the clause in force.
QString ArmarOrden(const QString& sql, const QString& OrderByActual, short OrdenSent, short Order, const QString& E);

// COUNT(*) over the statement with the filter; never reads the rows themselves. For a stored
// procedure the statement itself (its rows are counted as they come).
QString SentenciaConteo(const QString& sql, const QString& FiltroBusqueda, const QString& listaSeleccion);
qint64 CantidadPaginas(qint64 total, qint64 pageSize);

// Search conditions. The text goes through the literal formatter, LIKE wildcards escaped.
QString CondicionTexto(const db::DB_Dll& base, const QString& E, const QString& X);
QString CondicionFecha(const db::DB_Dll& base, const QString& E, const QString& X);  // X must be a date
bool EsFechaValida(const QString& X);

// The saved column choice.
QString ClaveFormulario(const QString& programa, const QString& lineaComandos);  // cut to 100
QString ValorGuardado(const QString& CamposSel);  // "," -> "|", blanks dropped outside brackets
QString CamposDeValor(const QString& valor);      // "|" -> ","

// A column of the statement as the discovery found it.
struct ColumnaDescubierta {
    QString Nombre;
    bool Fecha = false;  // date-time: shown through CONVERT with the control's date style
};
// The select list and the plain list of a choice, key last, as the column chooser writes them.
struct Eleccion {
    QString CamposSel;
    QString CamposElegidos;
};
Eleccion ArmaEleccion(const std::vector<ColumnaDescubierta>& elegidas, short FormatDate, const QString& K);
// The columns a stored choice names, when every item is a column the statement showed (bracketed or
// bare, blanks around it, a date column also in its CONVERT form) and the key comes at most last;
// nothing when any item is anything else, so a stored text never reaches a statement.
std::optional<std::vector<ColumnaDescubierta>>
ColumnasDeEleccionGuardada(const QString& valor, const std::vector<ColumnaDescubierta>& descubiertas, const QString& K);

// "|"-terminated items of a chooser list.
QStringList ItemsBarra(const QString& lista);

// A column of the discovery's row as the recordset tells it.
struct CampoLeido {
    QString Nombre;
    long Tipo = 0;  // the provider's type number
};
// The statement's columns as the control lists them: binary and long columns, and the key (which
// comes once, last, as the key item), are left out. Without a stored choice the field box offers
// the columns and the date columns are remembered by their position in the row.
struct ListaDeCampos {
    std::vector<ColumnaDescubierta> Descubiertas;
    QStringList NombresFiltro;  // for the field box, after "Todos" (only without a choice)
    QString ColumnasFecha;      // "|position|" of each date column (only without a choice)
    QString CamposLista;        // the plain list, key not yet added
    QString Campos;             // the select list, key not yet added
};
ListaDeCampos ArmaListaDeCampos(const std::vector<CampoLeido>& campos, const QString& K, bool sinEleccion,
                                short FormatDate);
// `lista` with the key item closing it.
QString ConClave(const QString& lista, const QString& K);
// The names a stored choice offers in the field box: its items without brackets, key left out.
QStringList NombresDeEleccion(const QString& CamposElegidos);
// The headers of an empty result: the plain list's names without brackets, key left out.
QStringList NombresSinClave(const QString& CamposLista);

// What a count of rows makes of the page list: how many pages, and the page on view kept inside them.
struct PlanPaginas {
    qint64 Paginas = 0;
    qint64 PaginaActual = 0;
};
PlanPaginas PlanDePaginas(qint64 total, qint64 pageSize, qint64 paginaActual);

// The search. A cell matches when it holds the text, any letter case; an empty text marks every
// cell that is not empty.
bool CoincideBusqueda(const QString& celda, const QString& X);
bool EsColumnaFecha(const QString& ColumnasFecha, qint64 posicion);
struct ColumnaBusqueda {
    QString Expresion;  // the column's expression in the host's statement
    bool Fecha = false;
};
// The condition on one column; nothing for a date column when the text is no date.
std::optional<QString> CondicionBusqueda(const db::DB_Dll& base, const ColumnaBusqueda& columna, const QString& X);
// The conditions on every column that takes the text, joined by "or"; empty when none does.
QString CondicionTodas(const db::DB_Dll& base, const std::vector<ColumnaBusqueda>& columnas, const QString& X);
// The filter in force with one more condition.
QString AgregaFiltro(const QString& filtro, const QString& nueva);

}  // namespace sentencias
}  // namespace grid
