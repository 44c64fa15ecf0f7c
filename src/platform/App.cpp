#include "App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace rt {

namespace {

QString withoutClosingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString executableFile()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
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
    if (!version.isEmpty())
        info.Major = version.value(0).toInt();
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

void End(int exitCode)
{
    if (const auto& handler = endHandler())
        handler(exitCode);
    std::exit(exitCode);
}

void setEndHandler(std::function<void(int)> handler)
{
    endHandler() = std::move(handler);
}

void DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void Sleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

QString TempFolder()
{
    return withoutClosingSeparator(QDir::tempPath());
}

}  // namespace rt
