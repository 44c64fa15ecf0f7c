#pragma once
// The saves of the article window, apart from its widgets: an article shown in the window updated or
// inserted (`ActualizarDatos`), and a typed article registered under a new code (`AltaArticulos`).
// Each save is one transaction: the codes of typed descriptions, the article row, its price row, its
// unit equivalences, its picture columns and automatic barcode. A failing statement or a code found
// taken stops it, nothing stays, the failure is shown and the window keeps what was typed. The copy
// to the other databases of the group follows the commit.
#include "articles/CodigoLibre.h"
#include "articles/ConfigArticulo.h"

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class DB_Dll;
}

namespace articulos {

// The entry fields of the window in index order, by data field.
inline constexpr const char* CamposArticulo[] = {
    "IdArticulo", "Descripcion", "Precio", "IdUnidad",           "IdRubro",         "IdTipo",    "IdFamilia", "Costo",
    "Codigo",     "TasaIVA",     "Utl_P1", "CodigoArtProveedor", "CuentaProveedor", "RutaImagen"};

// What the saves read of the window and write back to it.
struct DatosArticulo {
    QMap<QString, QString> campos;  // entry fields: data field in lower case -> text
    bool Exento = false;
    bool Pesable = false;
    QString DescRubro, DescTipo, DescUnidad;              // typed descriptions (`TxtDesc` 0, 1, 2)
    QString EtiquetaRubro, EtiquetaTipo, EtiquetaUnidad;  // shown descriptions (`lblDesc` 0, 1, 2)
    bool HayImagen = false;
    bool ArticuloExistente = false;
    std::optional<bool> ArticuloNuevo;  // never set: false
    QString CarpetaImagenes;
    int AnchoCodigoEan = 5;

    QString Campo(const QString& dataField) const { return campos.value(dataField.toLower()); }
    void Fija(const QString& dataField, const QString& texto) { campos[dataField.toLower()] = texto; }
};

struct ResultadoGrabacion {
    bool HuboError = false;
    QString CodArtNuevo;  // a registered article's code, 25 wide
    QString Mensaje;      // the failure shown
};

// The window's barcode, a weighable article's barcode made from its code: the code's digits padded
// on the left with zeros to `ancho` (a longer code keeps them all, a code that is no number stays).
QString CodigoBalanza(const QString& codigo, int ancho);

// An article on file (`ArticuloExistente`) that is no longer there when the save's transaction holds
// it (another station deleted it) is refused with "EL ARTICULO <code> YA NO EXISTE EN LA BASE DE
// DATOS" and nothing is written.
ResultadoGrabacion ActualizarDatos(db::DB_Dll& base, DatosArticulo& d, const ConfigArticulo& cfg);
// A barcode (or, with none, a description) that an article has saves that article as an edit. A
// window that started a new article (`ArticuloNuevo`) for a barcode that an article took meanwhile
// is refused with "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS" and writes nothing; an article the
// window loaded that is gone is refused by its edit, not registered again under a new code.
ResultadoGrabacion AltaArticulos(db::DB_Dll& base, DatosArticulo& d, const ConfigArticulo& cfg,
                                 const AvisosCodigo& avisos = {});

// The article whose barcode is `codigo`, in its stored key form or as written.
std::optional<QString> ArticuloPorCodigoBarras(db::DB_Dll& base, const QString& codigo);

}  // namespace articulos
