#pragma once
// What the article services need of the article window. The window implements this interface and
// hands itself to the lookups; the services never include the window, so they are tested with a
// small stand-in and the window plugs in without a link upwards.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace artsvc {

class FormularioArticulo {
public:
    virtual ~FormularioArticulo() = default;

    // ---- Whole-window operations -----------------------------------------------------------------
    // Prepares the window for a new entry (the window's own `Inicializa`).
    virtual void Inicializa() = 0;
    // `ElCodigo`: the code of a description in a code table (found, or created when new).
    virtual QString ElCodigo(const QString& tabla, const QString& descripcion) = 0;

    // ---- Fields --------------------------------------------------------------------------------------
    // The entry field of `txtFields` whose data field is `campo` (compared without letter case):
    // "Codigo" (the barcode), "Descripcion", "RutaImagen", "idRubro", "idTipo", "idUnidad", "IdArticulo".
    virtual QString TextoCampo(const QString& campo) const = 0;
    virtual void FijaTextoCampo(const QString& campo, const QString& texto) = 0;
    // The typed description of a code (`TxtDesc`, data fields "idtipo" and "IdUnidad").
    virtual void FijaDescripcionTecleada(const QString& campo, const QString& texto) = 0;
    // The description label of a code field (`lblDesc`, data fields "idRubro", "idTipo", "idUnidad").
    virtual void FijaEtiquetaDescripcion(const QString& campo, const QString& texto) = 0;
    // `Label9`'s tag: the barcode of the last product lookup, read by the window's save.
    virtual void FijaCodigoConsultado(const QString& codigo) = 0;

    // ---- Status and check boxes ----------------------------------------------------------------------
    // `LblProceso`: caption, back colour (left as it is without one), shown and repainted at once.
    virtual void MuestraProceso(const QString& texto, const QColor& fondo = {}) = 0;
    // `lblMensaje`, the picture commands' message line.
    virtual void MuestraMensaje(const QString& texto) = 0;
    // `ChkBaseMaestra` ("Buscar en Base Maestra"): 0 clear, 1 ticked, 2 grey.
    virtual int ValorBaseMaestra() const = 0;
    // The window's busy pointer while a download blocks it.
    virtual void IndicaEspera(bool esperando) = 0;

    // ---- Pictures ------------------------------------------------------------------------------------
    // Loads a picture into `imglogo` and shows it fitted in `PicLogo` (`Escalar_Imagen`).
    virtual void MuestraImagenAjustada(const QImage& imagen) = 0;
    // Makes a picture the own picture of `PicLogo`, at its natural size from the top-left corner.
    virtual void MuestraImagenNatural(const QImage& imagen) = 0;

    // ---- Price comparison list (`ListView1`) -----------------------------------------------------------
    virtual void LimpiaPrecios() = 0;
    // One row: shop, date, price, available quantity, "SI"/"NO", link.
    virtual void AgregaFilaPrecio(const QStringList& columnas) = 0;
    // `PaintListviewItem`: row `fila` (from 1) in a colour (red 255: stale or unavailable; green 65280
    // in bold: the best current offer). How a row shows it is the window's choice.
    virtual void PaintListviewItem(int fila, long color, bool negrita) = 0;
};

}  // namespace artsvc
