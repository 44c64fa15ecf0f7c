#pragma once
// Installs the checks of the voucher grids (line limits, counts, status bar,
// totals, painting, repeated codes) into the voucher class. The start-up runs
// it; running it again is harmless.
namespace voucher_detail {

void EnlazaControlesClsCmnCptes();

}  // namespace voucher_detail
