#include "LogFile.h"

#include "Windows1252.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

void AppendLogLine(const QString& path, const QString& line)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // One write call per line when possible, so lines of programs sharing the file do not interleave.
        const QByteArray bytes = toWindows1252(line + QStringLiteral("\r\n"));
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
            if (n <= 0) break;
            written += n;
        }
    }
    ::close(fd);
}

}  // namespace rt
