#pragma once
// What the voucher class asks of the voucher detail grids family: the layout of the four grids, the
// edit-box properties of a column, the showing and hiding of a column, the quantity of an article
// still to deliver and the loading of a stored voucher into the grids. That family sits beside this
// library and installs its services here at start-up; the class never includes it. A method called
// before the services are installed raises error 91 (object not set).
#include <QString>
#include <memory>

class QLineEdit;

namespace ado {
class Recordset;
}
namespace ctl {
class Grilla;
class MedidaTexto;
}  // namespace ctl

namespace vouchers {

class ClsCmnCptes;

class ServiciosDetalle {
public:
    virtual ~ServiciosDetalle() = default;

    virtual void TextPropiedades(QLineEdit& texto, long& Columna) = 0;
    virtual void SetColVisible(ctl::Grilla* grd, short ColIndex, bool Visible) = 0;
    virtual void InicializaGrids(const ClsCmnCptes& clase, ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2,
                                 ctl::Grilla* MSFlexGrid3, QLineEdit* TxtEdit, QLineEdit* txtEdit2, QLineEdit* txtEdit3,
                                 const ctl::MedidaTexto* obj, const QString& TC, ctl::Grilla* MSFlexGrid4) = 0;
    virtual double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo,
                                   double& Aplicado) = 0;
    virtual void AsignarDatosComprobante(ClsCmnCptes& clase, const QString& TC, const QString& SucNroLetra,
                                         const QString& IdComplemento, ctl::Grilla* MSFlexGrid1,
                                         ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, ado::Recordset* LrcsCpte,
                                         bool Compras, const QString& Proveedor, short& IdRepartoRM,
                                         bool ConvertirMoneda, const QString& WhrTareas, const QString& CpteDestino,
                                         QString& LetraDestino, bool esModificacion, const QString& WhrInsumos) = 0;
};

// Installs the services (start-up); an empty pointer removes them.
void FijaServiciosDetalle(std::shared_ptr<ServiciosDetalle> servicios);
// The installed services; raises 91 when none are.
ServiciosDetalle& serviciosDetalle();

}  // namespace vouchers
