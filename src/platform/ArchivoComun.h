#pragma once
// Reading a file that the user, or another program, names: only a regular file is read, and only up to
// a size its reader sets. A pipe nobody writes, a device or a directory under that name would otherwise
// hold the program for ever or fill its memory; they are refused with a message that says why.
#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace rt {

struct ArchivoLeido {
    std::optional<QByteArray> datos;  // the whole file, when it was read
    bool existe = false;              // false: nothing stands under that name (no message then)
    QString motivo;                   // why it was not read, for the user; empty when it was
    QString porQue;                   // the same reason without the file's name, for a reader that
                                      // words a message of its own ("es una carpeta, no un archivo")
    uid_t dueno = 0;                  // owner and permission bits of the file read
    mode_t modo = 0;
};

// The system's error number said in Spanish, of a file that could not be opened or read ("sus enlaces
// simbólicos forman un ciclo"): the system's own words are English whatever the user reads.
QString CausaDelSistema(int error);

// Opens `ruta` without waiting on anything (a pipe or a device never blocks the open), takes it only
// when it is a regular file of at most `maximoBytes`, and reads it whole.
ArchivoLeido LeeArchivoComun(const QString& ruta, qint64 maximoBytes);
// The same checks, for a reader that needs only the start of the file: at most its first `bytes`
// bytes, whatever the file's size.
ArchivoLeido LeeInicioArchivoComun(const QString& ruta, qint64 bytes);

}  // namespace rt
