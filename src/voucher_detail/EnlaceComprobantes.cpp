/*
 * Connects the voucher class to this library's free functions. Servicios implements the class's
 * detail-services interface, and each override forwards its call to the matching function in
 * voucher_detail. EnlazaClsCmnCptes creates one Servicios and hands it to the class through
 * FijaServiciosDetalle. The class then reaches grid layout, cell editing, pending delivery
 * quantities and voucher loading through that object. Servicios has no fields, so it keeps no
 * state between calls.
 */
#include "voucher_detail/EnlaceComprobantes.h"

#include "voucher_detail/CantRepartoPend.h"
#include "voucher_detail/CargaComprobante.h"
#include "voucher_detail/DisposicionGrillas.h"
#include "voucher_detail/EdicionCeldas.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ServiciosDetalle.h"

namespace voucher_detail {

namespace {

class Servicios final : public vouchers::ServiciosDetalle {
public:
    // Columna arrives by reference but goes on by value, so the caller's column always comes back
    // unchanged.
    void TextPropiedades(QLineEdit& texto, long& Columna) override { voucher_detail::TextPropiedades(texto, Columna); }
    void SetColVisible(ctl::Grilla* grd, short ColIndex, bool Visible) override
    {
        voucher_detail::SetColVisible(grd, ColIndex, Visible);
    }
    void InicializaGrids(const vouchers::ClsCmnCptes& clase, ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2,
                         ctl::Grilla* MSFlexGrid3, QLineEdit* TxtEdit, QLineEdit* txtEdit2, QLineEdit* txtEdit3,
                         const ctl::MedidaTexto* obj, const QString& TC, ctl::Grilla* MSFlexGrid4) override
    {
        // Of the whole voucher class, only its counter-delivery flag is read for the layout.
        voucher_detail::InicializaGrids(clase.EntregadoMostrador(), MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, TxtEdit,
                                        txtEdit2, txtEdit3, obj, TC, MSFlexGrid4);
    }
    // Aplicado is passed on by reference, so the quantity that the function applies reaches the
    // caller.
    double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo,
                           double& Aplicado) override
    {
        return voucher_detail::CantRepartoPend(TC, SucNroLetra, IdArticulo, Aplicado);
    }
    void AsignarDatosComprobante(vouchers::ClsCmnCptes& clase, const QString& TC, const QString& SucNroLetra,
                                 const QString& IdComplemento, ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2,
                                 ctl::Grilla* MSFlexGrid3, ado::Recordset* LrcsCpte, bool Compras,
                                 const QString& Proveedor, short& IdRepartoRM, bool ConvertirMoneda,
                                 const QString& WhrTareas, const QString& CpteDestino, QString& LetraDestino,
                                 bool esModificacion, const QString& WhrInsumos) override
    {
        // The arguments are packed, in this order, into one braced argument. IdRepartoRM and
        // LetraDestino go by address, so the loader's writes to them reach the caller's variables.
        voucher_detail::AsignarDatosComprobante(
            clase, {TC, SucNroLetra, IdComplemento, MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, LrcsCpte, Compras, Proveedor,
                    &IdRepartoRM, ConvertirMoneda, WhrTareas, CpteDestino, &LetraDestino, esModificacion, WhrInsumos});
    }
};

}  // namespace

// Builds a new Servicios on every call and passes it to FijaServiciosDetalle as a shared pointer.
void EnlazaClsCmnCptes() { vouchers::FijaServiciosDetalle(std::make_shared<Servicios>()); }

}  // namespace voucher_detail
