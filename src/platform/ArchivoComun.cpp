/*
 * Reads a file into an ArchivoLeido without waiting on pipes or devices. It refuses anything but a
 * regular file, and anything over a byte limit. Lee opens the path, checks the opened descriptor
 * with fstat so that the file checked is the file read, then reads it in 64 KiB blocks. Each
 * refusal fills porQue (the reason alone) and motivo (a message naming the file) and leaves datos
 * empty. existe is false only when the path or a folder on its way is missing. LeeArchivoComun
 * refuses an oversized file whole, while LeeInicioArchivoComun keeps only its first bytes.
 */
#include "platform/ArchivoComun.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

struct Descriptor {
    int fd;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd); }
};

QString QueEs(mode_t modo)
{
    if (S_ISFIFO(modo)) return QStringLiteral("una tubería");
    if (S_ISDIR(modo)) return QStringLiteral("una carpeta");
    if (S_ISCHR(modo) || S_ISBLK(modo)) return QStringLiteral("un dispositivo");
    if (S_ISSOCK(modo)) return QStringLiteral("un socket");
    return QStringLiteral("algo que no es un archivo");
}

// A file not read: the reason alone and the message that names the file, each filled in one pass so
// that a name holding "%1" is shown as it is.
void NoLeido(ArchivoLeido& r, QString porQue, QString motivo)
{
    r.porQue = std::move(porQue);
    r.motivo = std::move(motivo);
}

void NoSePudoLeer(ArchivoLeido& r, const QString& ruta, int error)
{
    const QString causa = CausaDelSistema(error);
    NoLeido(r, QStringLiteral("no se pudo leer (%1)").arg(causa),
            QStringLiteral("No se pudo leer %1: %2.").arg(ruta, causa));
}

// Opens `ruta` without waiting and reads what the file allows: the whole file up to `maximoBytes`
// (refused beyond), or with `soloInicio` its first `maximoBytes` bytes.
ArchivoLeido Lee(const QString& ruta, qint64 maximoBytes, bool soloInicio)
{
    ArchivoLeido r;
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A missing path, or a missing folder on its way, counts as not existing and fills no
        // reason. Any other failure counts as existing but unreadable.
        r.existe = error != ENOENT && error != ENOTDIR;
        if (r.existe) {
            const QString causa = CausaDelSistema(error);
            NoLeido(r, causa, QStringLiteral("No se pudo abrir %1: %2.").arg(ruta, causa));
        }
        return r;
    }
    // The descriptor is closed on every return from here on.
    const Descriptor propio(fd);
    r.existe = true;
    struct stat datos {};
    if (::fstat(fd, &datos) != 0) {
        NoSePudoLeer(r, ruta, errno);
        return r;
    }
    // Owner and mode are recorded even when the file is refused below.
    r.dueno = datos.st_uid;
    r.modo = datos.st_mode;
    if (!S_ISREG(datos.st_mode)) {
        const QString queEs = QueEs(datos.st_mode);
        NoLeido(r, QStringLiteral("es %1, no un archivo").arg(queEs),
                QStringLiteral("%1 es %2, no un archivo: no se lee.").arg(ruta, queEs));
        return r;
    }
    const auto demasiado = [&] {
        const QString maximo = QString::number(maximoBytes);
        NoLeido(r, QStringLiteral("supera los %1 bytes que se leen de él").arg(maximo),
                QStringLiteral("%1 supera los %2 bytes que se leen de él: no se lee.").arg(ruta, maximo));
    };
    // A file already known to be too large is refused by its stat size, before anything is read.
    if (!soloInicio && datos.st_size > maximoBytes) {
        demasiado();
        return r;
    }
    // The file may still grow while it is read: the reading stops one byte past what is allowed.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::min<qint64>(datos.st_size, maximoBytes)));
    std::array<char, 65536> bloque{};
    // Reading the whole file with a limit of 100 asks for up to 101 bytes. A 101st byte means the
    // file grew past the limit, and the check below refuses it. With soloInicio it stops at
    // exactly 100, so that check never fires.
    const qint64 tope = soloInicio ? maximoBytes : maximoBytes + 1;
    while (bytes.size() < tope) {
        const auto pedidos =
            static_cast<size_t>(std::min<qint64>(static_cast<qint64>(bloque.size()), tope - bytes.size()));
        const ssize_t leidos = ::read(fd, bloque.data(), pedidos);
        // A read interrupted by a signal is simply repeated.
        if (leidos < 0 && errno == EINTR) continue;
        if (leidos < 0) {
            NoSePudoLeer(r, ruta, errno);
            return r;
        }
        // End of file: whatever has been read so far is the content.
        if (leidos == 0) break;
        bytes.append(bloque.data(), leidos);
    }
    if (bytes.size() > maximoBytes) {
        demasiado();
        return r;
    }
    r.datos = std::move(bytes);
    return r;
}

}  // namespace

// Turns an errno value into a Spanish reason. A value not listed is shown by its number.
QString CausaDelSistema(int error)
{
    switch (error) {
    case EACCES: return QStringLiteral("falta permiso para leerlo o para entrar en una carpeta de su camino");
    case EPERM: return QStringLiteral("el sistema no permite abrirlo");
    case ELOOP: return QStringLiteral("sus enlaces simbólicos forman un ciclo o son demasiados");
    case ENAMETOOLONG: return QStringLiteral("su nombre es demasiado largo");
    case ENXIO:
    case ENODEV: return QStringLiteral("es un socket o un dispositivo sin nada conectado");
    case EMFILE:
    case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
    case ENOMEM: return QStringLiteral("falta memoria");
    case EIO: return QStringLiteral("falló la lectura del disco");
    case EOVERFLOW:
    case EFBIG: return QStringLiteral("es demasiado grande");
    case EAGAIN: return QStringLiteral("otro programa lo tiene bloqueado");
    case EISDIR: return QStringLiteral("es una carpeta");
    default: return QStringLiteral("error %1 del sistema").arg(error);
    }
}

ArchivoLeido LeeArchivoComun(const QString& ruta, qint64 maximoBytes) { return Lee(ruta, maximoBytes, false); }

ArchivoLeido LeeInicioArchivoComun(const QString& ruta, qint64 bytes) { return Lee(ruta, bytes, true); }

}  // namespace rt
