#pragma once
// Loading a stored voucher into the task, article and other-concept grids of a voucher-entry window,
// to show or edit it, or as the base of a voucher of another type (an order invoiced, a delivery note
// credited). A run-time error anywhere is reported through MuestraError ("AsignarDatosComprobante"):
// Retry runs the failing step again, Ignore goes on with the next step, any other answer leaves the
// load with the grids as far as they were written.
#include <QString>

namespace ado {
class Recordset;
}
namespace ctl {
class Grilla;
}
namespace vouchers {
class ClsCmnCptes;
}

namespace voucher_detail {

struct ArgumentosCarga {
    QString TC;
    QString SucNroLetra;
    QString IdComplemento;  // read as a number
    ctl::Grilla* MSFlexGrid1 = nullptr;
    ctl::Grilla* MSFlexGrid2 = nullptr;
    ctl::Grilla* MSFlexGrid3 = nullptr;
    ado::Recordset* LrcsCpte = nullptr;  // receives the header recordset when given
    bool Compras = false;
    QString Proveedor;
    short* IdRepartoRM = nullptr;  // in: -98 negates quantities; out: the header's IdReparto
    bool ConvertirMoneda = false;
    QString WhrTareas;  // a condition program code builds (empty or beginning with " AND")
    QString CpteDestino;
    QString* LetraDestino = nullptr;  // may come back as "A"
    bool esModificacion = false;
    QString WhrInsumos;  // a condition program code builds
};

// While a load of `clase` yields to the event loop, a second load of the same object is refused:
// it returns at once and changes nothing.
void AsignarDatosComprobante(vouchers::ClsCmnCptes& clase, const ArgumentosCarga& argumentos);

}  // namespace voucher_detail
