#pragma once
// Where the lookups keep their files and how they are written: the query-definition file and the
// column-width file have one name each and live in the program folder, or in the user's data folder
// when the program folder cannot be written. Every rewrite goes through a temporary file that is
// renamed over the old one, so a reader (another instance among them) sees the old file or the new
// one, never half of it.
#include "lookup/ConsultasPredeterminadas.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace lookup {

inline const QString NombreArchivoMascaras = QStringLiteral("consultas.qrx");
inline const QString NombreArchivoAnchos = QStringLiteral("CONSULTASLEN.QRX");
inline const QString NombreArchivoAnchosAux = QStringLiteral("CONSULTASLEN.AUX");

// The folder of the lookup files, with its closing "/": the program folder when it can be written,
// else the per-user data folder (created when missing).
QString CarpetaArchivosConsulta();
// The folder followed by the file's name (an existing file of that name in any letter case).
QString RutaArchivoConsulta(const QString& nombre);

// Writes `contenido` to `ruta` through a temporary file named after `rutaTemporal` and an atomic rename.
// Each writer has a temporary of its own, so two instances writing at once never share one. Raises 75
// when a step fails; the old file then stays as it was and no temporary is left behind.
void GrabaArchivoAtomico(const QString& ruta, const QString& rutaTemporal, const QByteArray& contenido);

// The whole content of a lookup file; nothing when no file has that name. Only a regular file of a
// sane size is read: a pipe, a device or a folder under the name (which would hold the lookup or fill
// its memory) raises 75 with the reason, as an unreadable file does.
std::optional<QByteArray> LeeArchivoConsulta(const QString& ruta);

// Held while a lookup file is read, changed and written back: another instance rewriting the same
// file waits for it, so neither loses the other's change. Raises 75 when the file stays held by
// another program for longer than a few seconds.
class CerrojoArchivo {
public:
    explicit CerrojoArchivo(const QString& ruta);
    ~CerrojoArchivo();
    CerrojoArchivo(const CerrojoArchivo&) = delete;
    CerrojoArchivo& operator=(const CerrojoArchivo&) = delete;

private:
    std::unique_ptr<QLockFile> cerrojo_;
};

// The record key rule: `Tabla` without the characters 0 and 255, trimmed, equals `tabla` trimmed,
// letter case ignored.
QString TablaLimpia(const QString& campo);
bool EsRegistroDe(const MascaraConsulta& registro, const QString& tabla);

// Every whole record of the file, in file order; nothing when the file does not exist. A partial
// record at the end is left out. Raises 75 when the file exists and cannot be read.
std::optional<std::vector<MascaraConsulta>> LeeMascaras(const QString& ruta);
// The first record of `tabla`; nothing when there is none (or no file).
std::optional<MascaraConsulta> BuscaMascara(const std::vector<MascaraConsulta>& registros, const QString& tabla);

// Appends records after the file's whole records (a partial record at the end is replaced), through
// a temporary file and a rename. The file is created when missing; with `soloSiFalta` nothing is
// written when the file exists (another instance may have created it meanwhile).
void AgregaMascaras(const QString& ruta, const std::vector<MascaraConsulta>& registros, bool soloSiFalta = false);

}  // namespace lookup
