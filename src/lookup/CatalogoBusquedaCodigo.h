#pragma once
// What the code-lookup control searches for a table name: the description and code columns, the
// table actually searched, a further condition, and the statement of one search. Pure rules, so the
// catalogue is tested as a table without the control.
#include <QString>
#include <optional>

namespace db {
class DB_Dll;
}

namespace lookup {

struct PreparacionBusqueda {
    QString TB;                               // the caller's argument, rewritten by a few entries
    QString Tabla;                            // the table searched
    std::optional<QString> CampoDescripcion;  // set only by the entries that name columns
    std::optional<QString> CampoCodigo;
    QString FiltroBusqueda;
    bool disponible = false;
    bool calendario = false;               // "FECHA": the control becomes a date field
    bool articulosDeshabilitados = false;  // the set-up ends at the catalogue with False
    bool restriccionVendedor = false;      // customers and suppliers: the user's salesperson is added
};

// The catalogue and the filter step for table name `TB`. With `DeshabilitarBCArticulos` the article
// entry ends the set-up (the columns stay set, the filter step does not run).
PreparacionBusqueda PreparaBusqueda(const QString& TB, bool DeshabilitarBCArticulos);

// The condition that restricts customers and suppliers to a user's salesperson.
QString FiltroVendedor(const db::DB_Dll& literales, const QString& idVendedor);

struct PedidoBusqueda {
    QString Tabla;
    QString CampoDescripcion;
    QString CampoCodigo;
    QString FiltroBusqueda;
    QString idLista;
    QString Buscar;  // the typed text; its blanks become "%"
};

// The typed text as a LIKE pattern "%...%": the search's own "%" (from blanks) stay wildcards; a
// typed "_", "[" or "\" matches itself (escaped with "\"). `escapado` tells whether the statement
// needs "ESCAPE '\'".
QString PatronBusqueda(const QString& Buscar, bool& escapado);

// The statement of one search: the price-list article search, the model names, or the catalogue's
// two columns; every typed value goes in through the literal formatter.
QString SentenciaBusqueda(const db::DB_Dll& literales, const PedidoBusqueda& pedido);

// FmtLeerCodigo: a numeric code right-aligned in `Largo` characters (leftmost kept when longer);
// any other code trimmed.
QString FmtLeerCodigo(const QString& codigo, int Largo = 0);

}  // namespace lookup
