#include "LineaComandos.h"

#include "SessionState.h"
#include "platform/ArchivoComun.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

namespace sesion {
namespace {

// The name of a pair: the last word before its "=", so a stray token before it ("mirk@ @Caja=1")
// does not hide the key.
QString NombreDelPar(QStringView antesDelIgual)
{
    const QStringView recortado = antesDelIgual.trimmed();
    qsizetype inicio = recortado.size();
    while (inicio > 0 && !recortado[inicio - 1].isSpace()) --inicio;
    return recortado.mid(inicio).toString();
}

QString ValorDelPar(QStringView despuesDelIgual)
{
    QString valor = despuesDelIgual.toString();
    valor.remove(QLatin1Char('='));
    return rt::Trim(valor);
}

// The longest password a file may hold, in bytes; a longer one is refused, never cut.
constexpr qsizetype kLargoMaximoClave = 4095;

int& EsperaArchivoClaveMs()
{
    static int espera = 5000;
    return espera;
}

// Why a regular file may not hold the password: it must be this user's and closed to everybody else.
// Nothing when it may.
std::optional<QString> PorQueNoEsPrivado(const rt::ArchivoLeido& leido)
{
    if (leido.dueno != ::geteuid()) return QStringLiteral("es de otro usuario");
    if ((leido.modo & 044) != 0) return QStringLiteral("otros usuarios pueden leerlo");
    if ((leido.modo & 022) != 0) return QStringLiteral("otros usuarios pueden modificarlo");
    if ((leido.modo & 011) != 0) return QStringLiteral("otros usuarios tienen permisos sobre él");
    return std::nullopt;
}

struct DescriptorPropio {
    int fd;
    explicit DescriptorPropio(int descriptor) : fd(descriptor) {}
    DescriptorPropio(const DescriptorPropio&) = delete;
    DescriptorPropio& operator=(const DescriptorPropio&) = delete;
    ~DescriptorPropio() { ::close(fd); }
};

void AvisoClave(const QString& mensaje) { ui::MsgBox(mensaje, ui::vbExclamation, QStringLiteral("Atencion!")); }

// Every refusal of the password's file or pipe is said alike: its name whole, why, and what follows.
// Said of a name under which nothing stands too: a mistyped name would otherwise show only as a wrong
// password at the sign-in.
QString RechazoDeClave(const QString& ruta, const QString& porQue)
{
    return QStringLiteral("No se toma la contraseña de %1: %2; la contraseña se pedirá al ingresar.").arg(ruta, porQue);
}

// What the password's file or pipe gave: its bytes, or the message that says why it gave none.
struct LecturaDeClave {
    std::optional<QByteArray> bytes;
    QString aviso;
};

LecturaDeClave Rechazada(const QString& ruta, const QString& porQue)
{
    return {std::nullopt, RechazoDeClave(ruta, porQue)};
}

// What a password file may hold: the line and a little more; anything larger is no password file.
constexpr qint64 kMaximoArchivoClave = 64LL * 1024;

// Whether the name leads to a pipe (the launcher's hand-off on standard input). Asked without opening
// it; whatever it turns out to be when opened is checked again there.
bool EsTuberia(const QString& ruta)
{
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 && S_ISFIFO(datos.st_mode);
}

// The first line a pipe brings. It is opened without waiting for its writer and given a few seconds
// to bring the line; one nobody writes must not hold the start for ever.
LecturaDeClave LeeTuberiaDeClave(const QString& ruta)
{
    const int descriptor = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return Rechazada(ruta, rt::CausaDelSistema(errno));
    const DescriptorPropio propio(descriptor);
    struct stat datos {};
    if (::fstat(descriptor, &datos) != 0)
        return Rechazada(ruta, QStringLiteral("no se pudo leer (%1)").arg(rt::CausaDelSistema(errno)));
    if (!S_ISFIFO(datos.st_mode)) return Rechazada(ruta, QStringLiteral("dejó de ser una tubería mientras se abría"));
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(EsperaArchivoClaveMs());

    QByteArray linea;
    std::array<char, 512> bloque{};
    for (;;) {
        const ssize_t leidos = ::read(descriptor, bloque.data(), bloque.size());
        if (leidos > 0) {
            linea.append(bloque.data(), leidos);
            if (linea.contains('\n') || linea.size() > kLargoMaximoClave + 1) break;
            continue;
        }
        if (leidos < 0 && errno == EINTR) continue;
        if (leidos < 0 && errno != EAGAIN)
            return Rechazada(ruta, QStringLiteral("no se pudo leer (%1)").arg(rt::CausaDelSistema(errno)));
        // A pipe without data yet (or without a writer yet, which reads as its end too): wait.
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
        pollfd espera{descriptor, POLLIN, 0};
        const int listo = resta.count() > 0 ? ::poll(&espera, 1, static_cast<int>(resta.count())) : 0;
        if (listo < 0 && errno == EINTR) continue;
        if (listo <= 0)
            return Rechazada(
                ruta, QStringLiteral("no llegó ninguna línea en %1 segundos").arg(EsperaArchivoClaveMs() / 1000.0));
        if (!(espera.revents & POLLIN)) break;  // the writer has gone: what came is all
    }
    // A writer that leaves without a byte gave no line at all, not an empty one.
    if (linea.isEmpty()) return Rechazada(ruta, QStringLiteral("la tubería se cerró sin traer ninguna línea"));
    return {std::move(linea), {}};
}

// A regular file's bytes, read whole through the common bounded reader, when it is this user's and
// closed to everybody else.
LecturaDeClave LeeArchivoPrivadoDeClave(const QString& ruta)
{
    rt::ArchivoLeido archivo = rt::LeeArchivoComun(ruta, kMaximoArchivoClave);
    if (!archivo.datos) return Rechazada(ruta, archivo.existe ? archivo.porQue : QStringLiteral("no existe"));
    if (const std::optional<QString> motivo = PorQueNoEsPrivado(archivo)) {
        return {std::nullopt,
                QStringLiteral("No se toma la contraseña de %1: %2 (permisos %3). Use un archivo suyo que sólo usted "
                               "pueda leer (chmod 600); la contraseña se pedirá al ingresar.")
                    .arg(ruta, *motivo, QString::number(archivo.modo & 07777, 8).rightJustified(4, u'0'))};
    }
    // An empty file holds no line, not an empty password: taken, it would show only as a wrong password.
    if (archivo.datos->isEmpty()) return Rechazada(ruta, QStringLiteral("está vacío"));
    return {std::move(archivo.datos), {}};
}

// The first line of the file: a pipe's, or a private regular file's (anything else under the name, a
// folder or a device, is refused, and so is a name under which nothing stands). A line longer than a
// password may be is refused rather than cut. Every refusal is said in a message naming the file.
std::optional<QString> LeeArchivoDeClave(const QString& ruta)
{
    const LecturaDeClave leida = EsTuberia(ruta) ? LeeTuberiaDeClave(ruta) : LeeArchivoPrivadoDeClave(ruta);
    if (!leida.bytes) {
        AvisoClave(leida.aviso);
        return std::nullopt;
    }
    QByteArray linea = *leida.bytes;
    const qsizetype fin = linea.indexOf('\n');
    if (fin >= 0) linea.truncate(fin);
    if (linea.endsWith('\r')) linea.chop(1);
    if (linea.size() > kLargoMaximoClave) {
        AvisoClave(
            RechazoDeClave(ruta, QStringLiteral("su primera línea supera los %1 caracteres").arg(kLargoMaximoClave)));
        return std::nullopt;
    }
    return QString::fromUtf8(linea);
}

const std::array<QString, 8>& ClavesConocidas()
{
    // Longer keys first, so "@UsuarioLogeado" is named as itself rather than as "@Usuario".
    static const std::array<QString, 8> claves{ClaveParametroAdicional,
                                               ClaveUsuarioLogeado,
                                               ClavePassword,
                                               ClaveUsuario,
                                               ClaveServer,
                                               ClaveDbName,
                                               ClaveCaja,
                                               ClaveMenu};
    return claves;
}

bool ClaveSeguidaDeIgual(QStringView texto, const QString& clave)
{
    for (qsizetype donde = texto.indexOf(clave, 0, Qt::CaseInsensitive); donde >= 0;
         donde = texto.indexOf(clave, donde + 1, Qt::CaseInsensitive))
        if (texto.mid(donde + clave.size()).trimmed().startsWith(QLatin1Char('='))) return true;
    return false;
}

// A pair typed without its closing ";" swallows the next one: "@Usuario=x@Password=y" would put the
// password into the user name, shown on screen and stored in audit rows. A value holding another
// known key followed by "=" is such a pair and the line is refused, naming the keys but never the
// values; a key merely mentioned in a value ("ver @Caja") is text.
void RechazaParesUnidos(const QString& linea)
{
    for (const QStringView par : QStringView(linea).split(QLatin1Char(';'))) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        const QString clave = NombreDelPar(par.left(igual));
        const QStringView resto = par.mid(igual + 1);
        for (const QString& otra : ClavesConocidas()) {
            if (!ClaveSeguidaDeIgual(resto, otra)) continue;
            const QString mensaje =
                QStringLiteral("El valor de %1 de la línea de comandos contiene la clave %2: separe cada par "
                               "clave=valor con \";\".")
                    .arg(clave, otra);
            ui::MsgBox(mensaje, ui::vbCritical, QStringLiteral("Atencion!"));
            throw rt::RuntimeError(rt::err::ApplicationBase1, mensaje, QStringLiteral("InterpretaLineaComandos"));
        }
    }
}

}  // namespace

void FijaEsperaArchivoClave(int milisegundos) { EsperaArchivoClaveMs() = milisegundos; }

std::optional<QString> ClaveFueraDeLinea()
{
    if (qEnvironmentVariableIsSet(VariableClave)) return qEnvironmentVariable(VariableClave);
    const QString ruta = qEnvironmentVariable(VariableArchivoClave);
    if (ruta.isEmpty()) return std::nullopt;
    // A pipe can be read only once: the value read is kept for the same file.
    static QString rutaLeida;
    static std::optional<QString> leida;
    if (ruta != rutaLeida) {
        rutaLeida = ruta;
        leida = LeeArchivoDeClave(ruta);
    }
    return leida;
}

std::optional<QString> ValorClaveLinea(const QString& linea, const QString& clave)
{
    for (const QStringView par : QStringView(linea).split(QLatin1Char(';'))) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        if (igual < 0) continue;  // a bare token, not a pair
        if (NombreDelPar(par.left(igual)).compare(clave, Qt::CaseInsensitive) == 0)
            return ValorDelPar(par.mid(igual + 1));
    }
    return std::nullopt;
}

ParametrosConexion InterpretaLineaComandos(const QString& linea)
{
    RechazaParesUnidos(linea);
    SessionState& s = session();
    const auto valor = [&linea](const QString& clave) { return ValorClaveLinea(linea, clave); };

    s.gParametroAdicional = valor(ClaveParametroAdicional).value_or(QString());
    s.gMenu = valor(ClaveMenu).value_or(QString());

    ParametrosConexion p;
    p.Servidor = valor(ClaveServer).value_or(QString());
    p.DBName = valor(ClaveDbName).value_or(QString());
    p.Usuario = valor(ClaveUsuario).value_or(QString());

    const QString logeado = valor(ClaveUsuarioLogeado).value_or(QString());
    s.gUsuarioActual = logeado.isEmpty() ? rt::Trim(p.Usuario) : logeado;

    // A password equal to the database name (or both empty) is the family's way of saying "no
    // password given": the marker makes the sign-in ask for it; it never signs anybody in by itself.
    std::optional<QString> password = valor(ClavePassword);
    if (!password) password = ClaveFueraDeLinea();
    if (password) {
        p.Password = *password;
        const bool sinClave = password->compare(p.DBName, Qt::CaseInsensitive) == 0;
        s.gClaveUsuario = sinClave ? QString(MarcaSinClave) : *password;
    }

    s.gCaja = valor(ClaveCaja).value_or(QStringLiteral("1"));
    return p;
}

QString LineaLanzador(const QString& servidor, const QString& dbName, const QString& usuarioActual,
                      const QString& claveUsuario, const QString& parametroAdicional, const QString& caja)
{
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName +
           QStringLiteral("; @usuario=") + usuarioActual + QStringLiteral("; @Password=") + claveUsuario +
           QStringLiteral("; @ParametroAdicional=") + parametroAdicional +
           QStringLiteral("; mirk@ ; @UsuarioLogeado = ") + usuarioActual + QStringLiteral("; @Caja=") + caja +
           QStringLiteral(";");
}

QString LineaLanzadorSinClave(const QString& servidor, const QString& dbName, const QString& usuarioActual,
                              const QString& parametroAdicional, const QString& caja)
{
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName +
           QStringLiteral("; @usuario=") + usuarioActual + QStringLiteral("; @ParametroAdicional=") +
           parametroAdicional + QStringLiteral("; mirk@ ; @UsuarioLogeado = ") + usuarioActual +
           QStringLiteral("; @Caja=") + caja + QStringLiteral(";");
}

QString LineaArchivoIni(const QString& servidor, const QString& dbName, const QString& usuario, const QString& password)
{
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + dbName +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + password +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;mirk@");
}

}  // namespace sesion
