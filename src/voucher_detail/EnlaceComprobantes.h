#pragma once
// Installs this library's grid layout, cell editing and voucher loading into the voucher class,
// which forwards its methods of that family to them. The start-up runs it; running it again is
// harmless.
namespace voucher_detail {

void EnlazaClsCmnCptes();

}  // namespace voucher_detail
