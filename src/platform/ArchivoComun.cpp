#include "platform/ArchivoComun.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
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

// Opens `ruta` without waiting and reads what the file allows: the whole file up to `maximoBytes`
// (refused beyond), or with `soloInicio` its first `maximoBytes` bytes.
ArchivoLeido Lee(const QString& ruta, qint64 maximoBytes, bool soloInicio)
{
    ArchivoLeido r;
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        r.existe = errno != ENOENT && errno != ENOTDIR;
        if (r.existe)
            r.motivo = QStringLiteral("No se pudo abrir %1: %2.").arg(ruta, QString::fromLocal8Bit(::strerror(errno)));
        return r;
    }
    const Descriptor propio(fd);
    r.existe = true;
    struct stat datos {};
    if (::fstat(fd, &datos) != 0) {
        r.motivo = QStringLiteral("No se pudo leer %1.").arg(ruta);
        return r;
    }
    r.dueno = datos.st_uid;
    r.modo = datos.st_mode;
    if (!S_ISREG(datos.st_mode)) {
        r.motivo = QStringLiteral("%1 es %2, no un archivo: no se lee.").arg(ruta, QueEs(datos.st_mode));
        return r;
    }
    const auto demasiado = [&] {
        r.motivo = QStringLiteral("%1 supera los %2 bytes que se leen de él: no se lee.").arg(ruta).arg(maximoBytes);
    };
    if (!soloInicio && datos.st_size > maximoBytes) {
        demasiado();
        return r;
    }
    // The file may still grow while it is read: the reading stops one byte past what is allowed.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::min<qint64>(datos.st_size, maximoBytes)));
    std::array<char, 65536> bloque{};
    const qint64 tope = soloInicio ? maximoBytes : maximoBytes + 1;
    while (bytes.size() < tope) {
        const auto pedidos =
            static_cast<size_t>(std::min<qint64>(static_cast<qint64>(bloque.size()), tope - bytes.size()));
        const ssize_t leidos = ::read(fd, bloque.data(), pedidos);
        if (leidos < 0 && errno == EINTR) continue;
        if (leidos < 0) {
            r.motivo = QStringLiteral("No se pudo leer %1: %2.").arg(ruta, QString::fromLocal8Bit(::strerror(errno)));
            return r;
        }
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

ArchivoLeido LeeArchivoComun(const QString& ruta, qint64 maximoBytes) { return Lee(ruta, maximoBytes, false); }

ArchivoLeido LeeInicioArchivoComun(const QString& ruta, qint64 bytes) { return Lee(ruta, bytes, true); }

}  // namespace rt
