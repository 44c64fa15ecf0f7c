/*
 * Starts another program detached from this process. The program is either resolved from a command
 * line inside one folder or given by path, and it may get environment changes and a text on its
 * standard input. ProgramaDeLaCarpeta produces the ProgramaAIniciar that IniciaDesprendido turns
 * into a QProcess. Input text is written whole into a pipe whose write end is then closed, and the
 * child reads it through the /dev/fd path of the read end. Every failure raises a RuntimeError
 * tagged "Shell".
 */
#include "platform/Procesos.h"

#include "platform/RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace rt {

namespace {

constexpr long kErrorAcceso = 75;

// Both ends of a pipe, closed when it goes out of scope.
class Tuberia {
public:
    Tuberia()
    {
        // On failure both ends stay -1, so valida() is false and the destructor closes nothing.
        if (::pipe2(extremos_, O_CLOEXEC) != 0) extremos_[0] = extremos_[1] = -1;
    }
    ~Tuberia()
    {
        cierraEscritura();
        if (extremos_[0] >= 0) ::close(extremos_[0]);
    }
    Tuberia(const Tuberia&) = delete;
    Tuberia& operator=(const Tuberia&) = delete;

    bool valida() const { return extremos_[0] >= 0; }
    QString rutaLectura() const { return QStringLiteral("/dev/fd/%1").arg(extremos_[0]); }
    // The text fits the pipe's buffer (a password, a line), so writing never waits for the reader.
    bool escribeYCierra(const QByteArray& datos)
    {
        qsizetype escritos = 0;
        while (escritos < datos.size()) {
            const ssize_t n =
                ::write(extremos_[1], datos.constData() + escritos, static_cast<size_t>(datos.size() - escritos));
            if (n <= 0) return false;
            escritos += n;
        }
        cierraEscritura();
        return true;
    }

private:
    void cierraEscritura()
    {
        if (extremos_[1] >= 0) ::close(extremos_[1]);
        extremos_[1] = -1;
    }
    int extremos_[2] = {-1, -1};
};

constexpr qsizetype kMaximoEntrada = 4096;  // well under any pipe buffer

}  // namespace

std::optional<ProgramaAIniciar> ProgramaDeLaCarpeta(const QString& comando, const QString& carpeta)
{
    QStringList partes = QProcess::splitCommand(comando.trimmed());
    if (partes.isEmpty()) return std::nullopt;
    QString nombre = partes.takeFirst();
    // Keeps only the last path component: "C:\bin\x.exe" becomes "x.exe". With no slash or
    // backslash, both searches return -1 and mid(0) keeps the whole word.
    nombre = nombre.mid(std::max(nombre.lastIndexOf(u'\\'), nombre.lastIndexOf(u'/')) + 1);
    if (nombre.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) nombre.chop(4);
    if (nombre.isEmpty() || nombre == u"." || nombre == u"..") return std::nullopt;
    const QFileInfo info(QDir(carpeta).filePath(nombre));
    if (!info.isFile() || !info.isExecutable()) return std::nullopt;
    ProgramaAIniciar p;
    p.programa = info.absoluteFilePath();
    p.argumentos = partes;
    return p;
}

qint64 IniciaDesprendido(const ProgramaAIniciar& p)
{
    const QFileInfo info(p.programa);
    if (!info.isFile())
        throw RuntimeError(err::FileNotFound, QStringLiteral("No se encontro el programa: ") + p.programa,
                           QStringLiteral("Shell"));
    QProcess proceso;
    proceso.setProgram(info.absoluteFilePath());
    proceso.setArguments(p.argumentos);
    proceso.setWorkingDirectory(p.carpeta.isEmpty() ? info.absolutePath() : p.carpeta);
    // The environment is only rebuilt when something is added or removed; otherwise QProcess
    // passes this process's environment unchanged.
    if (!p.entorno.empty() || !p.sinVariables.empty()) {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (const QString& nombre : p.sinVariables) entorno.remove(nombre);
        for (const auto& [nombre, valor] : p.entorno) entorno.insert(nombre, valor);
        proceso.setProcessEnvironment(entorno);
    }
    // The pipe lives until the function returns, so its read end is still open when startDetached
    // runs.
    Tuberia tuberia;
    if (p.entrada) {
        // Input over kMaximoEntrada is refused before writing, because escribeYCierra writes with
        // no reader running and relies on the whole text fitting the pipe's buffer.
        if (!tuberia.valida() || p.entrada->size() > kMaximoEntrada || !tuberia.escribeYCierra(*p.entrada))
            throw RuntimeError(kErrorAcceso, QStringLiteral("No se pudo preparar la entrada del programa."),
                               QStringLiteral("Shell"));
        proceso.setStandardInputFile(tuberia.rutaLectura());
    } else {
        // Without input the child reads the null device and gets end of input at once.
        proceso.setStandardInputFile(QProcess::nullDevice());
    }
    qint64 id = 0;
    if (!proceso.startDetached(&id))
        throw RuntimeError(kErrorAcceso, QStringLiteral("No se pudo iniciar el programa: ") + p.programa,
                           QStringLiteral("Shell"));
    return id;
}

}  // namespace rt
