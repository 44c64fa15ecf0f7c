#pragma once
// The executable names (without extension) of the family's programs whose rules the voucher grids
// follow: some steps of the layout and the loading depend on which program runs them. They are
// settings: the start-up or a test may change them; the names compare without regard to case.
#include <QString>

namespace voucher_detail {

struct ProgramasFamilia {
    QString SoloEntregas = QStringLiteral("VXRemitos");               // the delivery-only sales program
    QString EntradaFusion = QStringLiteral("VXCargaRapida");          // the merging entry program
    QString FacturacionPedidos = QStringLiteral("VXFacturaPedidos");  // the order-invoicing program
    QString MovimientosStock = QStringLiteral("VXStock");             // the stock-movements program
};

ProgramasFamilia& programasFamilia();

// True when the running program's executable name is `nombre`.
bool EsProgramaActual(const QString& nombre);

}  // namespace voucher_detail
