#include "support/ComoUsuarioComun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr uid_t kUsuarioNadie = 65534;
constexpr gid_t kGrupoNadie = 65534;

struct Identidad {
    uid_t usuario;
    gid_t grupo;
};

Identidad Nadie()
{
    if (const passwd* nadie = ::getpwnam("nobody")) return {nadie->pw_uid, nadie->pw_gid};
    return {kUsuarioNadie, kGrupoNadie};
}

// The calling thread's own ids: real, effective and saved.
bool FijaGrupos(gid_t real, gid_t efectivo, gid_t guardado)
{
    return ::syscall(SYS_setresgid, real, efectivo, guardado) == 0;
}
bool FijaUsuarios(uid_t real, uid_t efectivo, uid_t guardado)
{
    return ::syscall(SYS_setresuid, real, efectivo, guardado) == 0;
}

// Whether every folder from `carpeta` up to the root lets other users through.
bool TodosLaAtraviesan(const QString& carpeta)
{
    for (QDir d(QFileInfo(carpeta).absoluteFilePath());;) {
        struct stat datos {};
        if (::stat(QFile::encodeName(d.path()).constData(), &datos) != 0 || (datos.st_mode & S_IXOTH) == 0)
            return false;
        if (d.isRoot()) return true;
        d.setPath(QFileInfo(d.path()).path());
    }
}

}  // namespace

QString PlantillaAlcanzable(const QString& nombre)
{
    const QString patron = nombre + QStringLiteral("-XXXXXX");
    for (const QString& carpeta :
         {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/dev/shm"), QStringLiteral("/var/tmp")})
        if (TodosLaAtraviesan(carpeta)) return QDir(carpeta).filePath(patron);
    return QDir(QDir::tempPath()).filePath(patron);
}

ComoUsuarioComun::ComoUsuarioComun(const QStringList& propias)
{
    if (::geteuid() != 0) {
        activo_ = true;
        return;
    }
    if (::getresuid(&usuarios_[0], &usuarios_[1], &usuarios_[2]) != 0 ||
        ::getresgid(&grupos_[0], &grupos_[1], &grupos_[2]) != 0)
        return;
    const Identidad nadie = Nadie();
    for (const QString& ruta : propias)
        if (::chown(QFile::encodeName(ruta).constData(), nadie.usuario, nadie.grupo) != 0) return;
    // The group first, while the thread may still change it.
    if (!FijaGrupos(nadie.grupo, nadie.grupo, grupos_[2])) return;
    cambiado_ = true;
    if (!FijaUsuarios(nadie.usuario, nadie.usuario, usuarios_[2])) return;
    activo_ = true;
    for (const QString& ruta : propias)
        if (::access(QFile::encodeName(ruta).constData(), F_OK) != 0) activo_ = false;
}

ComoUsuarioComun::~ComoUsuarioComun()
{
    if (!cambiado_) return;
    // A test process left without root's rights would fail the tests after this one for no reason of
    // theirs: it ends here instead.
    if (!FijaUsuarios(usuarios_[0], usuarios_[1], usuarios_[2]) || !FijaGrupos(grupos_[0], grupos_[1], grupos_[2])) {
        std::fputs("ComoUsuarioComun: could not take root's rights back\n", stderr);
        std::abort();
    }
}

}  // namespace testsupport
