#pragma once
// Installs this library's stock posting services into the voucher class, which forwards its methods
// of that family to them. The start-up runs it; running it again is harmless.
namespace stock {

void EnlazaClsCmnCptes();

}  // namespace stock
