#include "App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace rt {

namespace {

QString withoutClosingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

QString executableFile()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

AppInfo currentAppInfo()
{
    AppInfo info;
    const QString exe = executableFile();
    info.Path = withoutClosingSeparator(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                                     : QDir::currentPath());
    info.EXEName = QFileInfo(exe).completeBaseName();
    info.Title = info.EXEName;
    const QStringList version = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    if (!version.isEmpty()) info.Major = version.value(0).toInt();
    info.Minor = version.value(1).toInt();
    info.Revision = version.value(2).toInt();
    return info;
}

std::function<void(int)>& endHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

}  // namespace

AppInfo& App()
{
    static AppInfo info = currentAppInfo();
    return info;
}

namespace {
std::vector<std::function<void()>>& sessionResetHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

std::vector<std::function<void()>>& endHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// Runs the hooks of `hooks` from `next` on, each once: an End reached from one of them goes on with
// the ones after it. Every one runs, whatever an earlier one raised: the process ends right after them.
void runOnceEach(const std::vector<std::function<void()>>& hooks, std::size_t& next)
{
    while (next < hooks.size()) {
        const std::function<void()> hook = hooks[next++];  // a copy: a hook may register another
        try {
            hook();
        } catch (...) {
            // Nothing is left to report a failed release to: the next one runs all the same.
        }
    }
}

void releaseSessionBeforeEnd()
{
    static std::size_t nextSessionHook = 0;
    static std::size_t nextEndHook = 0;
    runOnceEach(sessionResetHooks(), nextSessionHook);
    runOnceEach(endHooks(), nextEndHook);
}
}  // namespace

void End(int exitCode)
{
    if (const auto& handler = endHandler()) handler(exitCode);
    static bool ending = false;
    const bool again = std::exchange(ending, true);
    releaseSessionBeforeEnd();
    // Reached again while ending (from a release, or from a destructor once exit runs): exit may not
    // run twice, so the process ends at once, once the releases still due have run.
    if (again) std::_Exit(exitCode);
    std::exit(exitCode);
}

void setEndHandler(std::function<void(int)> handler) { endHandler() = std::move(handler); }

namespace {

// The monotonic clock at the resolution of the system's tick (a few milliseconds): it is read after
// every database reading to decide whether the event loop is due, and the precise clock costs several
// times as much for intervals of tens of milliseconds.
std::chrono::nanoseconds tickClock()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// When this thread's event loop last ran through DoEvents, on the tick clock.
std::chrono::nanoseconds& lastYield()
{
    thread_local std::chrono::nanoseconds moment{};
    return moment;
}

}  // namespace

void DoEvents()
{
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents();
    lastYield() = tickClock();
}

void DoEventsIfDue(std::chrono::milliseconds interval)
{
    if (tickClock() - lastYield() >= interval) DoEvents();
}

void Sleep(int milliseconds)
{
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

QString ExistingFolder(const QString& path)
{
    if (path.isEmpty()) return {};
    const QFileInfo carpeta(path);
    return carpeta.isDir() ? withoutClosingSeparator(carpeta.absoluteFilePath()) : QString();
}

QString TempFolder()
{
    const QString nombrada = ExistingFolder(qEnvironmentVariable("TMPDIR"));
    return nombrada.isEmpty() ? QStringLiteral("/tmp") : nombrada;
}

bool ExisteArchivo(const QString& Ruta)
{
    if (Ruta.isEmpty()) return false;
    // Opened without waiting: a pipe nobody writes must not hold the caller here. A folder is no file.
    const int fd = ::open(QFile::encodeName(Ruta).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat datos {};
    const bool archivo = ::fstat(fd, &datos) == 0 && !S_ISDIR(datos.st_mode);
    ::close(fd);
    return archivo;
}

bool ExisteArchivoSinComillas(const QString& Ruta)
{
    QString ruta = Ruta;
    ruta.remove(QLatin1Char('"'));
    return ExisteArchivo(ruta);
}

void onSessionReset(std::function<void()> hook) { sessionResetHooks().push_back(std::move(hook)); }

void onEnd(std::function<void()> hook) { endHooks().push_back(std::move(hook)); }

void runSessionResetHooks()
{
    for (const auto& hook : sessionResetHooks()) hook();
}

}  // namespace rt
