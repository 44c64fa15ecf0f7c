#include "articles/CarpetaProvisoria.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace articulos {

namespace {

const QString Prefijo = QStringLiteral(".grabando-");

// The names QTemporaryDir gives: the prefix and six letters or digits in place of "XXXXXX".
bool EsNombrePropio(const QString& nombre)
{
    static const QRegularExpression patron(QStringLiteral("^\\.grabando-[A-Za-z0-9]{6}$"));
    return patron.match(nombre).hasMatch();
}

struct Descriptor {
    int fd;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

// The entry names of the open folder `fd`, without "." and "..".
std::vector<std::string> Nombres(int fd)
{
    std::vector<std::string> nombres;
    const int copia = ::dup(fd);
    if (copia < 0) return nombres;
    DIR* carpeta = ::fdopendir(copia);
    if (!carpeta) {
        ::close(copia);
        return nombres;
    }
    ::rewinddir(carpeta);
    while (const dirent* entrada = ::readdir(carpeta)) {
        const std::string nombre = entrada->d_name;
        if (nombre != "." && nombre != "..") nombres.push_back(nombre);
    }
    ::closedir(carpeta);
    return nombres;
}

// A folder inside `padre`, opened only when it is one: a link under that name is never followed.
int AbreCarpeta(int padre, const char* nombre)
{
    return ::openat(padre, nombre, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Empties the open folder `fd`: subfolders are emptied and removed, anything else (links among them)
// is unlinked where it stands.
void VaciaCarpeta(int fd)
{
    for (const std::string& nombre : Nombres(fd)) {
        const Descriptor sub(AbreCarpeta(fd, nombre.c_str()));
        if (sub.fd >= 0) {
            VaciaCarpeta(sub.fd);
            ::unlinkat(fd, nombre.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, nombre.c_str(), 0);
        }
    }
}

bool TieneMarca(int fd)
{
    struct stat marca {};
    return ::fstatat(fd, QFile::encodeName(MarcaProvisoria).constData(), &marca, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(marca.st_mode);
}

}  // namespace

std::unique_ptr<QTemporaryDir> CreaCarpetaProvisoria(const QString& carpetaFinal)
{
    auto carpeta = std::make_unique<QTemporaryDir>(carpetaFinal + Prefijo + QStringLiteral("XXXXXX"));
    if (!carpeta->isValid()) return nullptr;
    QSaveFile marca(carpeta->filePath(MarcaProvisoria));
    if (!marca.open(QIODevice::WriteOnly) || marca.write("Carpeta provisoria de una grabación de artículo.\n") < 0 ||
        !marca.commit())
        return nullptr;  // the folder goes with its owner
    return carpeta;
}

void BorraProvisoriasViejas(const QString& carpetaFinal, std::chrono::seconds edad)
{
    const Descriptor padre(::open(QFile::encodeName(carpetaFinal).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (padre.fd < 0) return;
    const std::time_t limite = std::time(nullptr) - static_cast<std::time_t>(edad.count());
    for (const std::string& nombre : Nombres(padre.fd)) {
        if (!EsNombrePropio(QFile::decodeName(nombre.c_str()))) continue;
        const Descriptor carpeta(AbreCarpeta(padre.fd, nombre.c_str()));
        struct stat datos {};
        if (carpeta.fd < 0 || ::fstat(carpeta.fd, &datos) != 0 || datos.st_mtime >= limite) continue;
        if (!TieneMarca(carpeta.fd)) continue;
        VaciaCarpeta(carpeta.fd);
        ::unlinkat(padre.fd, nombre.c_str(), AT_REMOVEDIR);
    }
}

}  // namespace articulos
