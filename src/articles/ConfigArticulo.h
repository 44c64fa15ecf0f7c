#pragma once
// The configuration the article window and its saves read again for every article: price classes,
// the price list, retail mode, VAT switches and whether this is the family's purchases program.
#include <QString>

namespace db {
class DB_Dll;
}

namespace articulos {

// The executable name (without extension) of the family's purchases program: the configuration key
// "ProgramaCompras", "VXCompras" when it is blank. The running program is compared without letter case.
QString NombreProgramaCompras();
bool EsProgramaCompras();

// A price class names a column "PRECIO" and the class: only classes of that form that the price
// tables really have are used in a statement.
bool ClasePrecioValida(db::DB_Dll& base, const QString& clase);

// "ClasePrecioVenta", "1" when blank.
QString LeeClasePrecio();
// "Fest_ListaPR" trimmed: empty for no list.
QString LeeIdLista();

struct ConfigArticulo {
    bool ModoRetail = false;
    bool IvaEnClase2 = false;
    bool PreciosConIva = false;
    bool CodigoBarraAutomatico = false;
    bool ProgramaCompras = false;
    QString ClasePrecio = QStringLiteral("1");  // "ClasePrecioVenta", "1" when blank
    QString ClaseProveedor;                     // retail mode: "ClasePrecioListaProv" ("1" when blank)
    // "Fest_ListaPR" trimmed, empty in the purchases program: no list, no price row.
    QString IdLista;
    QString TipoLista = QStringLiteral("V");  // "C" in the purchases program
};
ConfigArticulo LeeConfigArticulo();

// The list code in its stored key form (4 wide), or "" for no list.
QString ClaveLista(const QString& idLista);

}  // namespace articulos
