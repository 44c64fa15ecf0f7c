// The grid layout, cell editing and voucher loading methods of the voucher class: each hands its
// arguments to the services that the voucher detail grids family installs at start-up.
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ServiciosDetalle.h"

#include "platform/RuntimeError.h"

namespace vouchers {

namespace {
// A single function-local static holds the detail services for every instance; it is empty until
// FijaServiciosDetalle is called.
std::shared_ptr<ServiciosDetalle>& instalados()
{
    static std::shared_ptr<ServiciosDetalle> servicios;
    return servicios;
}
}  // namespace

// Replaces any services already installed; an empty pointer uninstalls them.
void FijaServiciosDetalle(std::shared_ptr<ServiciosDetalle> servicios) { instalados() = std::move(servicios); }

ServiciosDetalle& serviciosDetalle()
{
    // Raises error 91 when nothing is installed.
    if (!instalados())
        throw rt::RuntimeError(91, QStringLiteral("Los servicios de las grillas del comprobante no están instalados"),
                               QStringLiteral("ClsCmnCptes"));
    return *instalados();
}

void ClsCmnCptes::TextPropiedades(QLineEdit& texto, long& Columna)
{
    // The column is passed by reference, so the service may change it.
    serviciosDetalle().TextPropiedades(texto, Columna);
}

void ClsCmnCptes::SetColVisible(ctl::Grilla* grd, short ColIndex, bool Visible, const rt::Variant& /*anchoChars*/,
                                const QWidget* /*obj*/)
{
    // Only the grid, the column index and the visibility flag reach the service.
    serviciosDetalle().SetColVisible(grd, ColIndex, Visible);
}

void ClsCmnCptes::InicializaGrids(ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3,
                                  QLineEdit* TxtEdit, QLineEdit* txtEdit2, QLineEdit* txtEdit3,
                                  const ctl::MedidaTexto* obj, const QString& TC, ctl::Grilla* MSFlexGrid4)
{
    // The instance itself goes first, so the service can use this voucher object while it lays out
    // the grids.
    serviciosDetalle().InicializaGrids(*this, MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, TxtEdit, txtEdit2, txtEdit3, obj,
                                       TC, MSFlexGrid4);
}

double ClsCmnCptes::CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo,
                                    double& Aplicado)
{
    // `Aplicado` is filled by the service through the reference.
    return serviciosDetalle().CantRepartoPend(TC, SucNroLetra, IdArticulo, Aplicado);
}

void ClsCmnCptes::AsignarDatosComprobante(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                          ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3,
                                          bool /*Inicializar*/, ado::Recordset* LrcsCpte, bool Compras,
                                          const QString& Proveedor, short& IdRepartoRM, bool ConvertirMoneda,
                                          const QString& WhrTareas, const QString& CpteDestino, QString& LetraDestino,
                                          bool esModificacion, const QString& WhrInsumos)
{
    // The instance goes first and the header recordset pointer is passed on as given, null
    // included.
    serviciosDetalle().AsignarDatosComprobante(*this, TC, SucNroLetra, IdComplemento, MSFlexGrid1, MSFlexGrid2,
                                               MSFlexGrid3, LrcsCpte, Compras, Proveedor, IdRepartoRM, ConvertirMoneda,
                                               WhrTareas, CpteDestino, LetraDestino, esModificacion, WhrInsumos);
}

}  // namespace vouchers
