#pragma once
// Installs this library's lot, serial, position and stock services into the voucher class, which
// forwards its methods of that family to them. The start-up runs it; running it again is harmless.
namespace lots {

void EnlazaClsCmnCptes();

}  // namespace lots
