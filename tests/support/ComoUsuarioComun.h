#pragma once
// A check of what a program does with a file or folder its user cannot read or write, run where the
// tests run as root (CI does), which reads and writes anything. While a ComoUsuarioComun lives, the
// calling thread acts as an ordinary user: under root it takes the real and effective user and group
// of "nobody", after the given paths were handed to that user (a user's own files are his, and his
// own permission bits are what keep him out); under any other user nothing changes. The saved ids
// stay root's, so the destructor takes root's rights back.
// Only the calling thread changes: the ids are set through the system calls themselves, which act on
// one thread, and not through the C library's wrappers, which change every thread of the process.
#include <QString>
#include <QStringList>
#include <array>
#include <sys/types.h>

namespace testsupport {

class ComoUsuarioComun {
public:
    explicit ComoUsuarioComun(const QStringList& propias = {});
    ~ComoUsuarioComun();
    ComoUsuarioComun(const ComoUsuarioComun&) = delete;
    ComoUsuarioComun& operator=(const ComoUsuarioComun&) = delete;

    // False when the process runs as root and the thread could not leave root's rights, or the given
    // paths are out of the ordinary user's reach: a check of them would then prove nothing.
    bool Activo() const { return activo_; }

private:
    std::array<uid_t, 3> usuarios_{};  // the thread's ids before: real, effective, saved
    std::array<gid_t, 3> grupos_{};
    bool cambiado_ = false;
    bool activo_ = false;
};

// The name pattern (for QTemporaryDir) of a folder that an ordinary user reaches: in the temporary
// folder when every folder on its way lets other users through, else in the first of /tmp, /dev/shm and
// /var/tmp that does. The tests' temporary folder is often one of root's own, closed to other users.
QString PlantillaAlcanzable(const QString& nombre);

}  // namespace testsupport
