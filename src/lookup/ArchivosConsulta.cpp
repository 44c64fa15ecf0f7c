/*
 * Builds the code-lookup control: a text box, a result list, three image buttons and a hidden
 * calendar, placed in twips that are turned into pixels at the screen's logical DPI. Keys typed in
 * any child pass first through eventFilter. It sends Escape, Enter, Down, Backspace and date-mode
 * keys to the handlers, and ordinary text changes reach the search through a single-shot pause
 * timer. Disponer lays the text box and images across the current width and chooses between list
 * and calendar from the text box's Tag. AbrirConexion and sp_Cfg run their work as step lists
 * through rt::pasos, with TratamientoErrores asking the user how to go on when a step fails.
 */
#include "lookup/ArchivosConsulta.h"

#include "platform/ArchivoComun.h"
#include "platform/RuntimeError.h"
#include "platform/maker/AuxiliarInicio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>

namespace lookup {
namespace {

// The error number that every file failure here raises, passed along with the path that failed.
constexpr long ErrorAccesoArchivo = 75;
// How long a writer waits for another instance's rewrite of the same file.
constexpr int kEsperaCerrojoMs = 5000;
// The definitions file grows by 1202-byte records and the width file by one line per table: either
// stays far below this.
constexpr qint64 kMaximoArchivoConsulta = 32LL * 1024 * 1024;

[[noreturn]] void ErrorDeArchivo(const QString& ruta)
{
    throw rt::RuntimeError(ErrorAccesoArchivo, QStringLiteral("Error de acceso a la ruta o el archivo"), ruta);
}

// Appends the slash only when it is missing: "/opt/app" becomes "/opt/app/" and "/opt/app/" stays
// as it is, so callers can always append a bare file name.
QString ConBarra(QString carpeta)
{
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta;
}

}  // namespace

QString CarpetaArchivosConsulta()
{
    const QString programa = zz::AuxiliarInicio::CarpetaPrograma();
    const QFileInfo info(programa);
    if (info.isDir() && info.isWritable()) return ConBarra(programa);
    // Used when the program folder is missing or read-only; when Qt reports no per-user location,
    // a fixed folder under the home directory is used instead.
    QString usuario = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (usuario.isEmpty()) usuario = QDir::homePath() + QStringLiteral("/.local/share/imputaciones");
    // Creates the folder and any missing parents; an existing folder is left as it is, so this
    // runs on every call.
    QDir().mkpath(usuario);
    return ConBarra(usuario);
}

QString RutaArchivoConsulta(const QString& nombre)
{
    // File names match without regard to case: an existing file in another letter case is the one.
    const QString carpeta = CarpetaArchivosConsulta();
    const QStringList existentes = QDir(carpeta).entryList({nombre}, QDir::Files);
    // With no match the name is used as given, so a new file is created in that spelling; with
    // several matches the first one listed is taken.
    return carpeta + (existentes.isEmpty() ? nombre : existentes.first());
}

void GrabaArchivoAtomico(const QString& ruta, const QString& rutaTemporal, const QByteArray& contenido)
{
    // The X's become a unique suffix, and because rutaTemporal is the target's path plus ".tmp",
    // the temporary sits in the target's folder and the rename stays within one file system.
    QTemporaryFile temporal(rutaTemporal + QStringLiteral(".XXXXXX"));
    temporal.setAutoRemove(true);
    // A short write or failed flush stops here, before the rename, so the old file is untouched
    // and auto-remove deletes the partial temporary.
    if (!temporal.open() || temporal.write(contenido) != contenido.size() || !temporal.flush())
        ErrorDeArchivo(rutaTemporal);
    // Readable by the other users of the folder, as a file written in place would be.
    temporal.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    // rename(2) replaces the old file in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(), QFile::encodeName(ruta).constData()) != 0)
        ErrorDeArchivo(ruta);
    // After the rename the temporary's name no longer exists, so removal on destruction is
    // switched off.
    temporal.setAutoRemove(false);
}

std::optional<QByteArray> LeeArchivoConsulta(const QString& ruta)
{
    // existe false means no file of that name; existe with no datos means the file is there but
    // was not read, for the reason given in motivo.
    rt::ArchivoLeido leido = rt::LeeArchivoComun(ruta, kMaximoArchivoConsulta);
    if (!leido.existe) return std::nullopt;
    if (!leido.datos) throw rt::RuntimeError(ErrorAccesoArchivo, leido.motivo, ruta);
    return std::move(leido.datos);
}

CerrojoArchivo::CerrojoArchivo(const QString& ruta)
        : cerrojo_(std::make_unique<QLockFile>(ruta + QStringLiteral(".lock")))
{
    if (!cerrojo_->tryLock(kEsperaCerrojoMs)) ErrorDeArchivo(ruta);
}

CerrojoArchivo::~CerrojoArchivo() = default;

QString TablaLimpia(const QString& campo)
{
    QString limpio = campo;
    // Characters 0 and 255 are dropped before trimming, so a table name padded with them inside a
    // fixed-width record compares equal to the plain name.
    limpio.remove(QChar(0));
    limpio.remove(QChar(0xFF));
    return limpio.trimmed();
}

bool EsRegistroDe(const MascaraConsulta& registro, const QString& tabla)
{
    return QString::compare(TablaLimpia(registro.Tabla), tabla.trimmed(), Qt::CaseInsensitive) == 0;
}

std::optional<std::vector<MascaraConsulta>> LeeMascaras(const QString& ruta)
{
    const std::optional<QByteArray> contenido = LeeArchivoConsulta(ruta);
    if (!contenido) return std::nullopt;
    const QByteArray& bytes = *contenido;
    std::vector<MascaraConsulta> registros;
    const qsizetype largo = MascaraConsulta::LargoRegistro;
    registros.reserve(static_cast<size_t>(bytes.size() / largo));
    // Only whole records are taken: a 2500-byte file of 1202-byte records gives records at 0 and
    // 1202, and its last 96 bytes are ignored.
    for (qsizetype desde = 0; desde + largo <= bytes.size(); desde += largo)
        registros.push_back(MascaraConsulta::DesdeRegistro(bytes.mid(desde, largo)));
    return registros;
}

std::optional<MascaraConsulta> BuscaMascara(const std::vector<MascaraConsulta>& registros, const QString& tabla)
{
    for (const MascaraConsulta& registro : registros)
        if (EsRegistroDe(registro, tabla)) return registro;
    return std::nullopt;
}

void AgregaMascaras(const QString& ruta, const std::vector<MascaraConsulta>& registros, bool soloSiFalta)
{
    // The lock is taken before the existence check, so a file another instance created meanwhile
    // is seen, and it is held until the rename is done.
    const CerrojoArchivo cerrojo(ruta);
    QByteArray contenido;
    if (soloSiFalta && QFile::exists(ruta)) return;
    if (std::optional<QByteArray> actual = LeeArchivoConsulta(ruta)) {
        contenido = std::move(*actual);
        // Drops a trailing partial record before appending (2500 bytes become 2404), so new
        // records start on a record boundary.
        contenido.truncate(contenido.size() - contenido.size() % MascaraConsulta::LargoRegistro);
    }
    for (const MascaraConsulta& registro : registros) contenido += registro.Registro();
    GrabaArchivoAtomico(ruta, ruta + QStringLiteral(".tmp"), contenido);
}

}  // namespace lookup
