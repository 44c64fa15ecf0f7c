#pragma once
// The staging folder of a save's pictures inside the pictures folder: made by the save under a name of
// its own pattern, with a mark file inside, so that the clean-up of saves that never finished (a
// process killed halfway) removes only such folders, never a user's folder that happens to share
// the prefix, and never anything a link inside it points to.
#include <QString>
#include <chrono>
#include <memory>

class QTemporaryDir;

namespace articulos {

// The mark file a staging folder holds. Its name starts with a dot, so the files moved into place
// once the save commits never include it.
inline const QString MarcaProvisoria = QStringLiteral(".grabacion-imputaciones");

// A fresh staging folder in `carpetaFinal` (absolute, with its closing "/"), marked; nothing when it
// cannot be made.
std::unique_ptr<QTemporaryDir> CreaCarpetaProvisoria(const QString& carpetaFinal);

// Removes the staging folders in `carpetaFinal` older than `edad`: only real folders (never a link)
// with the staging name pattern and the mark inside. Their content goes with them; a link inside is
// removed, never followed.
void BorraProvisoriasViejas(const QString& carpetaFinal, std::chrono::seconds edad = std::chrono::hours(1));

}  // namespace articulos
