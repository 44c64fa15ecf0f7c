#include "platform/maker/Equipo.h"

#include "platform/App.h"
#include "platform/ArchivoComun.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace zz {

namespace {

constexpr long kExito = 42;  // any value over 32 means the file was opened
constexpr long kArchivoNoEncontrado = 2;
constexpr long kSinAsociacion = 31;

Equipo::Lanzador& lanzadorFijado()
{
    static Equipo::Lanzador lanzador;
    return lanzador;
}

// Long enough for an opener that finds no program to say so on a busy machine, short enough that
// the window is not held long when the opener stays with the program it started.
constexpr std::chrono::milliseconds kEsperaAbridorUsual{2000};
std::chrono::milliseconds& esperaAbridor()
{
    static std::chrono::milliseconds espera = kEsperaAbridorUsual;
    return espera;
}

// The desktop's opener for a document on PATH: xdg-open, else gio's "open".
std::optional<std::pair<QString, QStringList>> abridorDeDocumentos(const QString& ruta)
{
    if (const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open")); !xdg.isEmpty())
        return std::pair{xdg, QStringList{ruta}};
    if (const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio")); !gio.isEmpty())
        return std::pair{gio, QStringList{QStringLiteral("open"), ruta}};
    return std::nullopt;
}

// Hands a document to the desktop and says whether a program took it. QDesktopServices only says
// that xdg-open started, not that it found a program (its failure lands in the log alone), so the
// opener is run here and its exit code read; the window repaints meanwhile but takes no input.
bool abreDocumento(const QString& documento)
{
    const QString ruta = QFileInfo(documento).absoluteFilePath();  // never taken for an option of the opener
    const auto abridor = abridorDeDocumentos(ruta);
    if (!abridor || !QCoreApplication::instance()) return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    auto proceso = std::make_unique<QProcess>();
    proceso->setProgram(abridor->first);
    proceso->setArguments(abridor->second);
    proceso->setProcessChannelMode(QProcess::ForwardedChannels);
    proceso->setStandardInputFile(QProcess::nullDevice());
    QEventLoop espera;
    QObject::connect(proceso.get(), &QProcess::finished, &espera, &QEventLoop::quit);
    QObject::connect(proceso.get(), &QProcess::errorOccurred, &espera, &QEventLoop::quit);
    QTimer::singleShot(esperaAbridor(), &espera, &QEventLoop::quit);
    proceso->start();
    if (proceso->state() != QProcess::NotRunning) espera.exec(QEventLoop::ExcludeUserInputEvents);
    if (proceso->state() == QProcess::NotRunning)
        return proceso->error() == QProcess::UnknownError && proceso->exitStatus() == QProcess::NormalExit &&
               proceso->exitCode() == 0;
    // Still running: it runs the program it found. It goes on after this returns, and the
    // application object disposes of it once it ends.
    QProcess* sigue = proceso.release();
    sigue->setParent(QCoreApplication::instance());
    QObject::connect(sigue, &QProcess::finished, sigue, &QObject::deleteLater);
    return true;
}

bool abreUrl(const QUrl& url)
{
    const auto& fijado = lanzadorFijado().abreUrl;
    if (fijado) return fijado(url);
    return url.isLocalFile() ? abreDocumento(url.toLocalFile()) : QDesktopServices::openUrl(url);
}

bool iniciaPrograma(const QString& programa, const QStringList& argumentos, const QString& carpeta)
{
    const auto& fijado = lanzadorFijado().iniciaPrograma;
    return fijado ? fijado(programa, argumentos, carpeta) : QProcess::startDetached(programa, argumentos, carpeta);
}

// A web address as the desktop would take it, or nothing for a file path.
std::optional<QUrl> direccionWeb(const QString& texto)
{
    if (texto.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) return QUrl(QStringLiteral("http://") + texto);
    const QUrl url(texto, QUrl::StrictMode);
    static const QStringList esquemas{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                      QStringLiteral("mailto"), QStringLiteral("file")};
    if (url.isValid() && esquemas.contains(url.scheme(), Qt::CaseInsensitive)) return url;
    return std::nullopt;
}

// A program the system can start: an executable file that is a binary or a script with its
// interpreter line. Other files, even with the execute bit (as on FAT and NTFS mounts), are documents.
bool esPrograma(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable()) return false;
    // Read without waiting: what stands under the name may have changed since it was looked at.
    const rt::ArchivoLeido leido = rt::LeeInicioArchivoComun(info.absoluteFilePath(), 4);
    if (!leido.datos) return false;
    const QByteArray& inicio = *leido.datos;
    return inicio.startsWith("#!") || inicio == QByteArray("\x7f"
                                                           "ELF",
                                                           4);
}

bool esCarpetaEscribible(const QString& carpeta)
{
    const QFileInfo info(carpeta);
    return !carpeta.isEmpty() && info.isDir() && info.isWritable();
}

}  // namespace

QString Equipo::ObtieneNombreEquipo() const
{
    const QString entorno = qEnvironmentVariable("COMPUTERNAME").trimmed();
    return entorno.isEmpty() ? QSysInfo::machineHostName() : entorno;
}

QString Equipo::ObtieneUsuarioWindows() const
{
    for (const char* variable : {"USERNAME", "USER"}) {
        const QString valor = qEnvironmentVariable(variable).trimmed();
        if (!valor.isEmpty()) return valor;
    }
    if (const passwd* cuenta = ::getpwuid(::geteuid()); cuenta && cuenta->pw_name)
        return QString::fromLocal8Bit(cuenta->pw_name);
    return {};
}

QString Equipo::ObtieneCarpetaTrabajo() const
{
    const QString temporal = rt::TempFolder();
    return esCarpetaEscribible(temporal) ? temporal : QDir::homePath();
}

long Equipo::EjecutaArchivo(long /*ventana*/, const QString& /*verbo*/, const QString& archivo,
                            const QString& parametros, const QString& carpeta, int /*mostrar*/) const
{
    QString destino = archivo.trimmed();
    // A path with blanks comes enclosed in double quotes, as the desktop's open call takes it.
    if (destino.size() >= 2 && destino.startsWith(u'"') && destino.endsWith(u'"'))
        destino = destino.mid(1, destino.size() - 2).trimmed();
    if (destino.isEmpty()) return kArchivoNoEncontrado;
    if (const auto url = direccionWeb(destino)) return abreUrl(*url) ? kExito : kSinAsociacion;

    QFileInfo info(destino);
    if (info.isRelative() && !carpeta.trimmed().isEmpty()) info = QFileInfo(QDir(carpeta.trimmed()), destino);
    if (!info.exists()) return kArchivoNoEncontrado;
    const QString ruta = info.absoluteFilePath();
    if (esPrograma(info)) {
        const QString carpetaTrabajo = carpeta.trimmed().isEmpty() ? info.absolutePath() : carpeta.trimmed();
        return iniciaPrograma(ruta, QProcess::splitCommand(parametros), carpetaTrabajo) ? kExito : kSinAsociacion;
    }
    return abreUrl(QUrl::fromLocalFile(ruta)) ? kExito : kSinAsociacion;
}

void Equipo::FijaLanzador(Lanzador lanzador) { lanzadorFijado() = std::move(lanzador); }

void Equipo::RestableceLanzador() { lanzadorFijado() = {}; }

void Equipo::FijaEsperaAbridor(std::chrono::milliseconds espera)
{
    esperaAbridor() = espera.count() > 0 ? espera : kEsperaAbridorUsual;
}

bool Equipo::AbreConEscritorio(const QUrl& url) { return abreUrl(url); }

bool Equipo::IniciaPrograma(const QString& programa, const QStringList& argumentos, const QString& carpeta)
{
    return iniciaPrograma(programa, argumentos, carpeta);
}

}  // namespace zz
