/*
 * Hands the signed-in session over to the hosted web module. AbrirMirkCore pulls the address out
 * of an application-mode command, AbrirModuloMirkCore checks the inputs, and SolicitarTicket posts
 * the session's database and user credentials as a form and receives a ticket. The consume page is
 * then opened with that ticket in a browser window. Before anything is sent, MotivoDeRechazo
 * checks the destination against the scheme rule and the allowed-server list in the settings file.
 * A 428 reply makes AbrirMirkCore ask once for the central id through PedirIdBase, store it in the
 * configuration table and try again, and every request uses the time-outs held in one shared
 * static.
 */
#include "ModMirkCore.h"

#include "Configuracion.h"
#include "ModInicio.h"
#include "SessionState.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Navegador.h"
#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QRegularExpression>
#include <QUrl>

namespace sesion {

namespace {

const QString kTitulo = QStringLiteral("MirkCore");
const QString kClaveIdBase = QStringLiteral("MIRKCORE_IDBASE");
const QString kTelefonoSoporte = QStringLiteral("+54 9 341 555-0100");
const QString kRutaTicket = QStringLiteral("/api/vb6/auth-ticket");
// Cap on the characters of the service's reply that are quoted in an error message.
constexpr qsizetype kLargoRespuesta = 500;

QString crlf() { return QStringLiteral("\r\n"); }

net::TiemposHttp& tiemposFijados()
{
    // One instance for the whole process, default-constructed until FijaTiemposTicket overwrites
    // it; every ticket request reads it.
    static net::TiemposHttp tiempos;
    return tiempos;
}

// Raises the run-time error that the enclosing try in PedirIdBase turns into its failure message.
[[noreturn]] void falla(const QString& descripcion, const QString& rutina)
{
    throw rt::RuntimeError(rt::err::InvalidProcedureCall, descripcion, rutina);
}

// Maps an HTTP status to the hint line of the error message; any status from 500 to 599 shares one
// hint, and every other unlisted status, 0 included, gets the general hint.
QString PistaDeEstado(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("La solicitud llego a MirkCore, pero algun dato enviado no es valido. Revisar nombres de "
                              "campos y modulo.");
    case 401:
    case 403:
        return QStringLiteral("MirkCore rechazo las credenciales o permisos. Revisar usuario/clave del sistema y "
                              "credenciales SQL.");
    case 404:
        return QStringLiteral("No existe el endpoint en esa URL. Revisar serverBaseUrl, puerto y que MirkCore tenga "
                              "publicado POST /api/vb6/auth-ticket.");
    case 405:
        return QStringLiteral(
            "El endpoint existe, pero no acepta POST. Revisar la ruta /api/vb6/auth-ticket en MirkCore.");
    case 428:
        return QStringLiteral(
            "Falta configurar Cfg(\"MIRKCORE_IDBASE\") en este equipo (Id de la base en MIRK_CENTRAL).");
    default:
        if (status >= 500 && status <= 599)
            return QStringLiteral(
                "MirkCore recibio la solicitud pero fallo del lado servidor. Revisar logs de MirkCore.");
        return QStringLiteral("Revisar respuesta HTTP y logs de MirkCore.");
    }
}

// ---- Where credentials may go ------------------------------------------------------------------

int puertoDe(const QUrl& url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

// One entry of the list: a base address ("https://host:port"), or a host with an optional port.
bool EntradaPermite(const QString& entrada, const QUrl& destino)
{
    // Blank entries allow nothing.
    const QString texto = entrada.trimmed();
    if (texto.isEmpty()) return false;
    if (texto.contains(QLatin1String("://"))) {
        const QUrl permitida(texto);
        return permitida.isValid() && permitida.scheme().compare(destino.scheme(), Qt::CaseInsensitive) == 0 &&
               permitida.host().compare(destino.host(), Qt::CaseInsensitive) == 0 &&
               puertoDe(permitida) == puertoDe(destino);
    }
    // Prefixing "//" makes QUrl read the entry as an authority, so "srv:8443" parses as host "srv"
    // and port 8443.
    const QUrl hostYPuerto(QStringLiteral("//") + texto);
    if (!hostYPuerto.isValid() || hostYPuerto.host().compare(destino.host(), Qt::CaseInsensitive) != 0) return false;
    // With no port in the entry (port() is -1), any port on that host is allowed; otherwise the
    // entry's port must equal the destination's effective port.
    return hostYPuerto.port() < 0 || hostYPuerto.port() == puertoDe(destino);
}

QStringList ServidoresPermitidos()
{
    // The list falls back to the DireccionBase value when ServidoresPermitidos is not given; when
    // the resulting text is empty the list is empty and every destination is refused.
    const QString base = zz::gIni().LeeValorIni(ArchivoIni, SeccionMirkCore, QStringLiteral("DireccionBase"));
    const QString lista =
        zz::gIni().LeeValorIni(ArchivoIni, SeccionMirkCore, QStringLiteral("ServidoresPermitidos"), base);
    // Entries may be separated by commas, semicolons or whitespace, in any run; empty pieces are
    // dropped.
    static const QRegularExpression separadores(QStringLiteral("[,;\\s]+"));
    return lista.split(separadores, Qt::SkipEmptyParts);
}

// Why the credentials may not go to this address; "" when they may.
QString MotivoDeRechazo(const QUrl& destino)
{
    // The checks run in order, so an address that fails the scheme rule is refused before the list
    // is read.
    if (!destino.isValid() || destino.host().isEmpty()) return QStringLiteral("La direccion de MirkCore no es valida.");
    const bool https = destino.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const bool http = destino.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    // Plain http passes only when net::EsDireccionLocal accepts the destination; any scheme other
    // than http or https is refused.
    if (!https && !(http && net::EsDireccionLocal(destino)))
        return QStringLiteral("Las credenciales solo se envian por https o a este mismo equipo.");
    // The first entry that matches allows the destination.
    for (const QString& entrada : ServidoresPermitidos())
        if (EntradaPermite(entrada, destino)) return {};
    return QStringLiteral("El servidor ") + destino.host() +
           QStringLiteral(" no esta en la lista de servidores permitidos (KV512rz.INI, seccion [MirkCore], clave "
                          "ServidoresPermitidos).");
}

// Builds the form body in a fixed field order, each value percent-encoded so that a "&" or "="
// inside a password cannot split a field.
QByteArray CuerpoDelPedido(const QString& Servidor, const QString& BaseDatos, const QString& UsuarioSql,
                           const QString& PasswordSql, const QString& UsuarioSistema, const QString& PasswordSistema,
                           const QString& Modulo, const QString& NombreSesion, const QString& IdBaseCentral)
{
    QString cuerpo = QStringLiteral("servidor=") + UrlEncode(Servidor) + QStringLiteral("&baseDatos=") +
                     UrlEncode(BaseDatos) + QStringLiteral("&usuarioSql=") + UrlEncode(UsuarioSql) +
                     QStringLiteral("&passwordSql=") + UrlEncode(PasswordSql) + QStringLiteral("&usuarioSistema=") +
                     UrlEncode(UsuarioSistema) + QStringLiteral("&passwordSistema=") + UrlEncode(PasswordSistema) +
                     QStringLiteral("&modulo=") + UrlEncode(Modulo);
    // The session name and the central id are sent only when they are non-blank after trimming;
    // otherwise the field is left out entirely.
    if (!rt::Trim(NombreSesion).isEmpty()) cuerpo += QStringLiteral("&nombreSesion=") + UrlEncode(NombreSesion);
    if (!rt::Trim(IdBaseCentral).isEmpty()) cuerpo += QStringLiteral("&idBaseCentral=") + UrlEncode(IdBaseCentral);
    return cuerpo.toLatin1();  // every character is percent-encoded ASCII by now
}

// Decodes the reply as UTF-8, trims it and keeps the first 500 characters for the error message.
QString RespuestaRecortada(const QByteArray& cuerpo)
{
    return QString::fromUtf8(cuerpo).trimmed().left(kLargoRespuesta);
}

}  // namespace

// Replaces the shared time-outs for every later ticket request.
void FijaTiemposTicket(const net::TiemposHttp& tiempos) { tiemposFijados() = tiempos; }

net::TiemposHttp TiemposTicket() { return tiemposFijados(); }

// ---- Address helpers ---------------------------------------------------------------------------

QString UrlEncode(const QString& Texto)
{
    // Letters, digits and "-._~" stay; everything else, the blank included, as %XX of its UTF-8 bytes.
    return QString::fromLatin1(QUrl::toPercentEncoding(Texto));
}

QString ExtraerUrlApp(const QString& Comando)
{
    const qsizetype marca = Comando.indexOf(QLatin1String("--app="), 0, Qt::CaseInsensitive);
    if (marca < 0) return {};
    // 6 is the length of "--app=", found in any letter case; leading blanks after it are dropped.
    const QString resto = Comando.mid(marca + 6).trimmed();
    if (resto.isEmpty()) return {};
    const QChar primera = resto.front();
    // A leading double or single quote is closed by the same kind and the text between is taken;
    // without a closing quote, everything after the opening one is taken.
    if (primera == u'"' || primera == u'\'') {
        const qsizetype cierre = resto.indexOf(primera, 1);
        return (cierre < 0 ? resto.mid(1) : resto.mid(1, cierre - 1)).trimmed();
    }
    const qsizetype blanco = resto.indexOf(u' ');
    return (blanco < 0 ? resto : resto.left(blanco)).trimmed();
}

QString UrlBase(const QString& Url)
{
    const qsizetype esquema = Url.indexOf(QLatin1String("://"));
    if (esquema < 0) return {};
    const qsizetype barra = Url.indexOf(u'/', esquema + 3);
    // With no later slash the whole text is returned, query included.
    return barra < 0 ? Url : Url.left(barra);
}

QString ModuloDesdeUrl(const QString& Url)
{
    const QString base = UrlBase(Url);
    if (base.isEmpty()) return {};
    QString modulo = Url.mid(base.size());
    if (modulo.startsWith(u'/')) modulo.remove(0, 1);
    if (const qsizetype q = modulo.indexOf(u'?'); q >= 0) modulo.truncate(q);
    if (const qsizetype h = modulo.indexOf(u'#'); h >= 0) modulo.truncate(h);
    return modulo.trimmed();
}

long AbrirEdgeApp(const QString& Url) { return rt::AbreEnModoApp(Url); }

// ---- The ticket ----------------------------------------------------------------------------------

QString MensajeErrorTicket(int Status, const QString& UrlPedido, const QString& BaseUrl, const QString& Modulo,
                           const QString& Servidor, const QString& BaseDatos, const QString& UsuarioSistema,
                           const QString& Respuesta)
{
    // Joins the lines with CRLF: status, addresses, module, SQL server and database, system user,
    // then the status hint; no password is among the inputs.
    QString m = QStringLiteral("No se pudo obtener el ticket de MirkCore.") + crlf() + crlf() +
                QStringLiteral("HTTP: ") + QString::number(Status) + crlf() + QStringLiteral("URL llamada: ") +
                UrlPedido + crlf() + QStringLiteral("URL base: ") + BaseUrl + crlf() + QStringLiteral("Modulo: ") +
                Modulo + crlf() + QStringLiteral("Servidor/Base SQL: ") + Servidor + QStringLiteral(" / ") + BaseDatos +
                crlf() + QStringLiteral("Usuario sistema: ") + UsuarioSistema + crlf() + crlf() +
                QStringLiteral("Pista: ") + PistaDeEstado(Status);
    // The service's reply is appended only when it has non-blank text.
    if (!rt::Trim(Respuesta).isEmpty())
        m += crlf() + crlf() + QStringLiteral("Respuesta MirkCore:") + crlf() + Respuesta;
    return m;
}

QString SolicitarTicket(const QString& BaseUrl, const QString& Modulo, const QString& Servidor,
                        const QString& BaseDatos, const QString& UsuarioSql, const QString& PasswordSql,
                        const QString& UsuarioSistema, const QString& PasswordSistema, const QString& NombreSesion,
                        const QString& IdBaseCentral, bool& NecesitaIdBase, QString& Mensaje)
{
    // BaseUrl arrives from AbrirModuloMirkCore with one trailing slash chopped, so the path joins
    // with a single "/".
    const QString urlPedido = BaseUrl + kRutaTicket;
    // Used for failures that happen before any HTTP status (a refused address or a raised run-time
    // error): it sets this shorter message and returns "".
    const auto fallo = [&](const QString& detalle) {
        Mensaje = QStringLiteral("No se pudo solicitar el ticket a MirkCore.") + crlf() + QStringLiteral("URL: ") +
                  urlPedido + crlf() + QStringLiteral("Modulo: ") + Modulo + crlf() + QStringLiteral("Base: ") +
                  Servidor + QStringLiteral(" / ") + BaseDatos + crlf() + QStringLiteral("Detalle: ") + detalle;
        return QString();
    };
    try {
        // Strict parsing turns a malformed address into an invalid QUrl, which MotivoDeRechazo
        // refuses.
        const QUrl destino(urlPedido, QUrl::StrictMode);
        // The destination is checked before the body is built, so the credentials never leave for
        // a refused address.
        if (const QString motivo = MotivoDeRechazo(destino); !motivo.isEmpty()) return fallo(motivo);
        const QByteArray cuerpo = CuerpoDelPedido(Servidor, BaseDatos, UsuarioSql, PasswordSql, UsuarioSistema,
                                                  PasswordSistema, Modulo, NombreSesion, IdBaseCentral);
        const net::RespuestaHttp respuesta =
            net::Post(destino, cuerpo,
                      {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}, {"Accept", "text/plain"}},
                      tiemposFijados());
        // Any 2xx status counts as success, and its trimmed body is the ticket; that body may be
        // empty, a case AbrirModuloMirkCore reports.
        if (respuesta.status >= 200 && respuesta.status <= 299) return QString::fromUtf8(respuesta.cuerpo).trimmed();
        // NecesitaIdBase is set only here, from a non-2xx reply; a raised error leaves it as the
        // caller set it.
        NecesitaIdBase = respuesta.status == 428;
        Mensaje = MensajeErrorTicket(respuesta.status, urlPedido, BaseUrl, Modulo, Servidor, BaseDatos, UsuarioSistema,
                                     RespuestaRecortada(respuesta.cuerpo));
        return {};
    } catch (const rt::RuntimeError& e) {
        // A run-time error raised while building or sending the request becomes the short message,
        // with its description as the detail.
        return fallo(e.Description);
    }
}

bool AbrirModuloMirkCore(const QString& BaseUrl, const QString& Modulo, const QString& Servidor,
                         const QString& BaseDatos, const QString& UsuarioSql, const QString& PasswordSql,
                         const QString& UsuarioSistema, const QString& PasswordSistema, const QString& NombreSesion,
                         const QString& IdBaseCentral, bool& NecesitaIdBase, QString& Mensaje)
{
    // The outputs are reset first so that a caller's reused variables never carry an earlier id
    // request or message.
    Mensaje.clear();
    NecesitaIdBase = false;
    try {
        QString base = rt::Trim(BaseUrl);
        const QString modulo = rt::Trim(Modulo);
        if (base.endsWith(u'/')) base.chop(1);
        // Checked in this order after the base and the module; the first blank value names the
        // failure. The values are trimmed only for this test and are sent as given.
        const std::pair<const QString*, const char*> requeridos[] = {{&Servidor, "Falta servidor SQL."},
                                                                     {&BaseDatos, "Falta base de datos."},
                                                                     {&UsuarioSql, "Falta usuario SQL."},
                                                                     {&PasswordSql, "Falta clave SQL."},
                                                                     {&UsuarioSistema, "Falta usuario del sistema."},
                                                                     {&PasswordSistema, "Falta clave del sistema."}};
        if (base.isEmpty()) {
            Mensaje = QStringLiteral("Falta serverBaseUrl.");
            return false;
        }
        if (modulo.isEmpty()) {
            Mensaje = QStringLiteral("Falta modulo.");
            return false;
        }
        for (const auto& [valor, mensaje] : requeridos) {
            if (rt::Trim(*valor).isEmpty()) {
                Mensaje = QString::fromLatin1(mensaje);
                return false;
            }
        }
        const QString ticket =
            SolicitarTicket(base, modulo, Servidor, BaseDatos, UsuarioSql, PasswordSql, UsuarioSistema, PasswordSistema,
                            NombreSesion, IdBaseCentral, NecesitaIdBase, Mensaje);
        // An empty ticket with no message means a 2xx reply with an empty body.
        if (ticket.isEmpty()) {
            if (Mensaje.isEmpty()) Mensaje = QStringLiteral("MirkCore no devolvio ticket.");
            return false;
        }
        // The ticket is percent-encoded into the query of the consume page on the same base
        // address.
        const QString pagina = base + QStringLiteral("/vb6/consume?t=") + UrlEncode(ticket);
        const long codigo = AbrirEdgeApp(pagina);
        // A start code above 32 means the browser started; 32 or below produces a message that
        // includes the code.
        if (codigo > 32) return true;
        Mensaje = QStringLiteral("No se pudo abrir MirkCore en modo app de Edge.") + crlf() + QStringLiteral("URL: ") +
                  pagina + crlf() + QStringLiteral("Comando: msedge --app=") + pagina + crlf() +
                  QStringLiteral("Codigo ShellExecute: ") + QString::number(codigo);
        return false;
    } catch (const rt::RuntimeError& e) {
        Mensaje = QStringLiteral("No se pudo abrir MirkCore.") + crlf() + e.Description;
        return false;
    }
}

// ---- The central id ----------------------------------------------------------------------------

bool PedirIdBase()
{
    // Reused by the refusal messages below as their second sentence.
    const QString consulta =
        QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ") + kTelefonoSoporte;
    try {
        const QString prompt =
            QStringLiteral("Este equipo todavia no tiene configurado el Id de base de MirkCore SaaS.") + crlf() +
            crlf() +
            QStringLiteral(
                "Es el numero que identifica esta base en MIRK_CENTRAL (Admin > Bases dentro de MirkCore).") +
            crlf() + crlf() +
            QStringLiteral("Si no lo sabes, consultale al administrador del sistema o escribinos por WhatsApp al ") +
            kTelefonoSoporte + u'.';
        // A cancelled or blank answer is treated as no id: the user is told, and false is
        // returned.
        const QString respuesta =
            rt::Trim(ui::InputBox(prompt, QStringLiteral("MirkCore - Falta un dato de configuracion"), QString()));
        if (respuesta.isEmpty()) {
            ui::MsgBox(QStringLiteral("No se configuro el Id de base.") + crlf() + consulta +
                           QStringLiteral(" para poder abrir este modulo."),
                       ui::vbInformation, kTitulo);
            return false;
        }
        // The text must read as numeric and the number must be positive; "0", for example, passes
        // the numeric test and is then refused.
        const rt::Variant valor(respuesta);
        if (!valor.isNumeric()) {
            ui::MsgBox(QStringLiteral("El Id de base tiene que ser un numero.") + crlf() + consulta + u'.',
                       ui::vbExclamation, kTitulo);
            return false;
        }
        const std::int64_t id = valor.toLong();
        if (id <= 0) {
            ui::MsgBox(QStringLiteral("El Id de base no es valido."), ui::vbExclamation, kTitulo);
            return false;
        }
        const QString numero = QString::number(id);
        db::DB_Dll& base = db::gDB();
        // The first statement inserts the key only when it is absent, and the second updates it
        // either way, so the stored value becomes the new id whether or not the row already
        // existed.
        const QString sentencias[] = {
            QStringLiteral("IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'MIRKCORE_IDBASE') "
                           "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'MIRKCORE_IDBASE', '") +
                numero + QStringLiteral("')"),
            QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '") + numero +
                QStringLiteral("' WHERE CLAVE = 'MIRKCORE_IDBASE'")};
        // Each statement's error list is checked right after it runs; the first error stops the
        // loop through falla, and the catch reports it.
        for (const QString& sentencia : sentencias) {
            base.EjecutaConsultaSQL(sentencia);
            // The statement runner reports failures in the error list only: a lost write must not
            // read as a stored id.
            if (!base.gCnn.Errors().empty())
                falla(base.gCnn.Errors().Item(0).Description, QStringLiteral("PedirIdBase"));
        }
        // Reached only after both statements ran with no reported error.
        return true;
    } catch (const rt::RuntimeError& e) {
        ui::MsgBox(QStringLiteral("No se pudo guardar el Id de base.") + crlf() + e.Description, ui::vbCritical,
                   kTitulo);
        return false;
    }
}

// ---- The hand-off --------------------------------------------------------------------------------

bool AbrirMirkCore(const QString& comando, bool MostrarErrores)
{
    const QString direccion = ExtraerUrlApp(comando);
    // A command without an "--app=" address containing "directo=1" (in any letter case) is not for
    // the hosted service, and false lets the caller handle it.
    if (direccion.isEmpty() || !direccion.contains(QLatin1String("directo=1"), Qt::CaseInsensitive)) return false;
    const QString base = UrlBase(direccion);
    const QString modulo = ModuloDesdeUrl(direccion);
    // Also false when the address has no base or no module path.
    if (base.isEmpty() || modulo.isEmpty()) return false;
    try {
        const SessionState& s = session();
        // The session name sent with the ticket is "PROGRAM|USER|COMPUTER".
        const QString nombreSesion =
            rt::App().EXEName + u'|' + s.gUsuarioActual + u'|' + zz::gEquipo().ObtieneNombreEquipo();
        bool reintentado = false;
        for (;;) {
            // Read again on each pass so that an id just stored by PedirIdBase is sent on the
            // retry.
            const QString idBase = rt::Trim(Cfg(kClaveIdBase, QStringLiteral("DATOS")));
            const db::DB_Dll& b = db::gDB();
            bool necesitaId = false;
            QString mensaje;
            // The credentials come from the shared database object and the session; success
            // returns true at once.
            if (AbrirModuloMirkCore(base, modulo, b.gServidor, b.gDBName, b.gUsuario, b.gUserPassWord, s.gUsuarioActual,
                                    s.gClaveUsuario, nombreSesion, idBase, necesitaId, mensaje))
                return true;
            // Only the first 428 leads to asking for the id; a second 428 after the retry falls
            // through to the error message.
            if (necesitaId && !reintentado) {
                reintentado = true;
                if (PedirIdBase()) continue;
                // PedirIdBase has already told the user why, so no further message is shown; the
                // result is still true, since the command was for the service.
                return true;
            }
            // Failures are shown only when MostrarErrores asks for it; the result is true either
            // way, marking the command as handled.
            if (MostrarErrores) ui::MsgBox(mensaje, ui::vbCritical, kTitulo);
            return true;
        }
    } catch (const rt::RuntimeError& e) {
        if (MostrarErrores)
            ui::MsgBox(QStringLiteral("No se pudo abrir MirkCore.") + crlf() + e.Description, ui::vbCritical, kTitulo);
        // A raised error also counts as handled.
        return true;
    }
}

}  // namespace sesion
