// The hosted web module hand-off against small HTTP peers on 127.0.0.1: the ticket request, the
// central id prompt, the diagnostic messages, the time-outs and where credentials may go.
#include "LanzadorFixture.h"
#include "ServidorHttpPrueba.h"

#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"
#include "session/ModMirkCore.h"

#include <QElapsedTimer>

namespace {

using sesiontest::RespuestaPrueba;
using sesiontest::ServidorHttpPrueba;

// Every diagnostic message below separates its lines with CR LF.
const QString kCrLf = QStringLiteral("\r\n");

TEST(MirkCoreDirecciones, CodificacionYPartesDeLaDireccion)
{
    // UrlEncode percent-encodes the UTF-8 bytes with uppercase hex. It keeps only letters, digits
    // and "-._~", and writes a space as %20, not "+". "€" is three bytes and the emoji is four.
    const std::pair<QString, QString> codificados[] = {
        {QStringLiteral("ñ"), QStringLiteral("%C3%B1")},
        {QStringLiteral("a b"), QStringLiteral("a%20b")},
        {QStringLiteral("&=+%/?#"), QStringLiteral("%26%3D%2B%25%2F%3F%23")},
        {QStringLiteral("Az09-._~"), QStringLiteral("Az09-._~")},
        {QStringLiteral("€"), QStringLiteral("%E2%82%AC")},
        {QStringLiteral("😀"), QStringLiteral("%F0%9F%98%80")},
    };
    for (const auto& [texto, esperado] : codificados)
        EXPECT_EQ(sesion::UrlEncode(texto), esperado) << texto.toStdString();

    const std::pair<QString, QString> apps[] = {
        {QStringLiteral("msedge --app=\"http://h/a b?directo=1\" --otro"), QStringLiteral("http://h/a b?directo=1")},
        {QStringLiteral("msedge --APP='http://h/x' y"), QStringLiteral("http://h/x")},
        {QStringLiteral("msedge --app=http://h/a b"), QStringLiteral("http://h/a")},
        {QStringLiteral("msedge --app=\"http://h/sin-cierre"), QStringLiteral("http://h/sin-cierre")},
        {QStringLiteral("msedge http://h/"), QString()},
        {QStringLiteral("msedge --app="), QString()},
    };
    for (const auto& [comando, esperado] : apps)
        EXPECT_EQ(sesion::ExtraerUrlApp(comando), esperado) << comando.toStdString();

    struct Partes {
        QString url, base, modulo;
    };
    // UrlBase keeps the scheme, host and port. ModuloDesdeUrl keeps the path without its leading
    // "/", query or fragment. Both give empty for a text with no scheme; a bare "/" or a path
    // holding only a fragment gives an empty module.
    const Partes partes[] = {
        {QStringLiteral("https://mirk.example:8443/ventas/pedidos?directo=1#arriba"),
         QStringLiteral("https://mirk.example:8443"), QStringLiteral("ventas/pedidos")},
        {QStringLiteral("http://h:81"), QStringLiteral("http://h:81"), QString()},
        {QStringLiteral("sin-esquema/ventas"), QString(), QString()},
        {QStringLiteral("http://h/#solo"), QStringLiteral("http://h"), QString()},
    };
    for (const Partes& p : partes) {
        EXPECT_EQ(sesion::UrlBase(p.url), p.base) << p.url.toStdString();
        EXPECT_EQ(sesion::ModuloDesdeUrl(p.url), p.modulo) << p.url.toStdString();
    }
}

class MirkCore : public sesiontest::ConLanzador {
protected:
    void SetUp() override
    {
        ConLanzador::SetUp();
        // Without a listening server, every test here would fail on the connection instead of on
        // its own checks.
        ASSERT_TRUE(servidor.escuchando());
        escribeIni("[MirkCore]\r\nServidoresPermitidos=127.0.0.1\r\n");
        tiempos_ = sesion::TiemposTicket();
        sesion::FijaTiemposTicket({2000, 2000, 2000, 400});
        auto& s = sesion::session();
        s.gUsuarioActual = QStringLiteral("Ñandú & Cía");
        s.gClaveUsuario = QStringLiteral("a=b+c%d e&f");
        db::gDB().gUsuario = QStringLiteral("sqlusr");
        db::gDB().gUserPassWord = QStringLiteral("sql clave");
        ponEnPath(QStringLiteral("chromium"));
    }
    void TearDown() override
    {
        sesion::FijaTiemposTicket(tiempos_);
        ConLanzador::TearDown();
    }
    // Builds a menu option the way the menu writes it. The "?directo=1#x" tail must not end up in
    // the module the request sends.
    QString opcion(const QString& modulo = QStringLiteral("ventas/pedidos")) const
    {
        return QStringLiteral("msedge --app=") + servidor.base() + u'/' + modulo + QStringLiteral("?directo=1#x");
    }
    // The stored central id, read back from the configuration and trimmed.
    QString idGuardado() { return sesion::Cfg(QStringLiteral("MIRKCORE_IDBASE")).trimmed(); }
    // Callers must check first that at least one box was shown, since back() on an empty list is
    // undefined.
    const ui::ShownBox& ultimoMensaje() const { return dialogos->shown().back(); }

    ServidorHttpPrueba servidor;

private:
    // The ticket times in effect before SetUp changed them; TearDown puts them back.
    net::TiemposHttp tiempos_;
};

TEST_F(MirkCore, PedidoConSusCamposYVentanaDeLaAplicacion)
{
    // The ticket text is trimmed of blanks and the newline, then URL-encoded into the consume
    // address, so "TK+1/2" becomes "TK%2B1%2F2" in the browser argument.
    servidor.responde(RespuestaPrueba::con(200, "  TK+1/2 \n"));
    EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));

    ASSERT_EQ(servidor.pedidos().size(), 1u);
    const sesiontest::PedidoHttp& pedido = servidor.pedidos()[0];
    EXPECT_EQ(pedido.metodo, "POST");
    EXPECT_EQ(pedido.ruta, "/api/vb6/auth-ticket");
    EXPECT_EQ(pedido.cabeceras.value("content-type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(pedido.cabeceras.value("accept"), "text/plain");
    // The fields must arrive in exactly this order. nombreSesion joins a fixed prefix, the system
    // user and the machine name with "|".
    const QList<std::pair<QString, QString>> esperados = {
        {QStringLiteral("servidor"), db::gDB().gServidor},
        {QStringLiteral("baseDatos"), db::gDB().gDBName},
        {QStringLiteral("usuarioSql"), QStringLiteral("sqlusr")},
        {QStringLiteral("passwordSql"), QStringLiteral("sql clave")},
        {QStringLiteral("usuarioSistema"), QStringLiteral("Ñandú & Cía")},
        {QStringLiteral("passwordSistema"), QStringLiteral("a=b+c%d e&f")},
        {QStringLiteral("modulo"), QStringLiteral("ventas/pedidos")},
        {QStringLiteral("nombreSesion"),
         QStringLiteral("imputaciones|Ñandú & Cía|") + zz::gEquipo().ObtieneNombreEquipo()},
    };
    EXPECT_EQ(pedido.campos(), esperados);
    // On the wire the "&" inside the user name is sent as %26, so it cannot split the value into a
    // new form field.
    EXPECT_TRUE(pedido.cuerpo.contains("usuarioSistema=%C3%91and%C3%BA%20%26%20C%C3%ADa&"));

    ASSERT_EQ(iniciados.size(), 1u);
    EXPECT_EQ(iniciados[0].programa, rutas.filePath(QStringLiteral("chromium")));
    EXPECT_EQ(iniciados[0].argumentos,
              QStringList{QStringLiteral("--app=") + servidor.base() + QStringLiteral("/vb6/consume?t=TK%2B1%2F2")});
    EXPECT_TRUE(dialogos->shown().empty());
}

// Once the app-mode browser is removed from the path, the hand-off opens the consume address
// through the desktop instead and starts no process.
TEST_F(MirkCore, SinNavegadorModoAppAbreElNavegadorDelEscritorio)
{
    QFile::remove(rutas.filePath(QStringLiteral("chromium")));
    servidor.responde(RespuestaPrueba::con(200, "T1"));
    EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));
    EXPECT_TRUE(iniciados.empty());
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_EQ(abiertas[0].toString(), servidor.base() + QStringLiteral("/vb6/consume?t=T1"));

    // With the desktop opening made to fail, AbrirMirkCore still returns true. It shows a critical
    // box with the page, the command it stands for and the opening's result code.
    abreBien = false;
    dialogos->answer(ui::vbOK);
    servidor.responde(RespuestaPrueba::con(200, "T2"));
    EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));
    const QString pagina = servidor.base() + QStringLiteral("/vb6/consume?t=T2");
    EXPECT_EQ(ultimoMensaje().prompt, QStringLiteral("No se pudo abrir MirkCore en modo app de Edge.") + kCrLf +
                                          QStringLiteral("URL: ") + pagina + kCrLf +
                                          QStringLiteral("Comando: msedge --app=") + pagina + kCrLf +
                                          QStringLiteral("Codigo ShellExecute: 31"));
    EXPECT_EQ(ultimoMensaje().buttons, ui::vbCritical);
    EXPECT_EQ(ultimoMensaje().title, QStringLiteral("MirkCore"));
}

TEST_F(MirkCore, RespuestaVaciaNoEsUnTicket)
{
    // A body of only blanks and a line break trims to nothing, so no browser is started and only
    // the message is shown.
    servidor.responde(RespuestaPrueba::con(200, " \r\n"));
    dialogos->answer(ui::vbOK);
    EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));
    EXPECT_EQ(ultimoMensaje().prompt, QStringLiteral("MirkCore no devolvio ticket."));
    EXPECT_TRUE(iniciados.empty());
}

// Whatever part of a ticket came before the service closed is no ticket: the request fails with the
// transfer's own description and no browser is started.
TEST_F(MirkCore, RespuestaCortadaNoEsUnTicket)
{
    // The three replies are: a Content-Length larger than the bytes sent, a close in the middle of
    // a chunk, and a close before the final zero-length chunk.
    const struct {
        const char* nombre;
        QByteArray respuesta;
    } casos[] = {
        {"menos bytes que su largo", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nTK-0123456"},
        {"dentro de un trozo", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na\r\nTK-01"},
        {"antes del ultimo trozo", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nTK-01\r\n"},
    };
    // All three cases must produce this same header and detail, whatever way the transfer was cut.
    const QString encabezado = QStringLiteral("No se pudo solicitar el ticket a MirkCore.") + kCrLf +
                               QStringLiteral("URL: ") + servidor.base() + QStringLiteral("/api/vb6/auth-ticket") +
                               kCrLf + QStringLiteral("Modulo: ventas/pedidos") + kCrLf + QStringLiteral("Base: ") +
                               db::gDB().gServidor + QStringLiteral(" / ") + db::gDB().gDBName + kCrLf +
                               QStringLiteral("Detalle: La respuesta del servidor llego incompleta.");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        servidor.responde(RespuestaPrueba::cruda(c.respuesta));
        dialogos->answer(ui::vbOK);
        EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));
        ASSERT_FALSE(dialogos->shown().empty());
        EXPECT_TRUE(ultimoMensaje().prompt.startsWith(encabezado)) << ultimoMensaje().prompt.toStdString();
        EXPECT_EQ(ultimoMensaje().buttons, ui::vbCritical);
        EXPECT_EQ(ultimoMensaje().title, QStringLiteral("MirkCore"));
        EXPECT_TRUE(iniciados.empty());
        EXPECT_TRUE(abiertas.empty());
    }
}

TEST_F(MirkCore, Un428PideElIdLoGuardaYLoEnviaDeNuevo)
{
    // The first reply is 428, which asks for the central id. The answer " 15 " is trimmed, stored
    // as "15", and the request is sent once more with idBaseCentral added as its last field.
    servidor.responde(RespuestaPrueba::con(428, "falta id"));
    servidor.responde(RespuestaPrueba::con(200, "T15"));
    dialogos->answerInput(QStringLiteral(" 15 "));
    EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].kind, ui::ShownBox::Kind::Input);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("MirkCore - Falta un dato de configuracion"));
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(
        QStringLiteral("Este equipo todavia no tiene configurado el Id de base de MirkCore SaaS.") + kCrLf + kCrLf));
    EXPECT_EQ(idGuardado(), QStringLiteral("15"));
    ASSERT_EQ(servidor.pedidos().size(), 2u);
    EXPECT_FALSE(servidor.pedidos()[0].cuerpo.contains("idBaseCentral"));
    EXPECT_EQ(servidor.pedidos()[1].campos().back(),
              std::make_pair(QStringLiteral("idBaseCentral"), QStringLiteral("15")));
    ASSERT_EQ(iniciados.size(), 1u);

    // With the id stored the next hand-off sends it at once; a new id replaces the stored one.
    servidor.responde(RespuestaPrueba::con(428));
    servidor.responde(RespuestaPrueba::con(200, "T16"));
    dialogos->answerInput(QStringLiteral("16"));
    EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));
    EXPECT_TRUE(servidor.pedidos()[2].cuerpo.endsWith("&idBaseCentral=15"));
    EXPECT_EQ(idGuardado(), QStringLiteral("16"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'MIRKCORE_IDBASE'")), 1);
}

TEST_F(MirkCore, UnSegundo428MuestraElDiagnosticoSinPreguntarOtraVez)
{
    // The id given after the first 428 is refused by a second 428. No new prompt follows; a
    // critical diagnostic shows the status, addresses, module, SQL base, user, hint and the
    // service's reply body.
    servidor.responde(RespuestaPrueba::con(428));
    servidor.responde(RespuestaPrueba::con(428, "base desconocida"));
    dialogos->answerInput(QStringLiteral("15"));
    dialogos->answer(ui::vbOK);
    EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));
    EXPECT_EQ(servidor.pedidos().size(), 2u);
    ASSERT_EQ(dialogos->shown().size(), 2u);
    const QString raiz = servidor.base();
    EXPECT_EQ(ultimoMensaje().prompt,
              QStringLiteral("No se pudo obtener el ticket de MirkCore.") + kCrLf + kCrLf +
                  QStringLiteral("HTTP: 428") + kCrLf + QStringLiteral("URL llamada: ") + raiz +
                  QStringLiteral("/api/vb6/auth-ticket") + kCrLf + QStringLiteral("URL base: ") + raiz + kCrLf +
                  QStringLiteral("Modulo: ventas/pedidos") + kCrLf + QStringLiteral("Servidor/Base SQL: ") +
                  db::gDB().gServidor + QStringLiteral(" / ") + db::gDB().gDBName + kCrLf +
                  QStringLiteral("Usuario sistema: Ñandú & Cía") + kCrLf + kCrLf +
                  QStringLiteral("Pista: Falta configurar Cfg(\"MIRKCORE_IDBASE\") en este equipo (Id de la base en "
                                 "MIRK_CENTRAL).") +
                  kCrLf + kCrLf + QStringLiteral("Respuesta MirkCore:") + kCrLf + QStringLiteral("base desconocida"));
    EXPECT_EQ(ultimoMensaje().buttons, ui::vbCritical);
    EXPECT_TRUE(iniciados.empty());
}

TEST_F(MirkCore, IdCanceladoOInvalidoNoSeGuardaNiSePideDeNuevo)
{
    const QString consulta = QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ");
    struct Caso {
        std::optional<QString> respuesta;
        QString mensajeEmpieza;
        int icono;
    };
    // A cancel or a blank answer gives an information box. Text that is not a number, or a number
    // that is zero or less, gives an exclamation box. In every case the 428 request is not
    // repeated and nothing is stored.
    const Caso casos[] = {
        {std::nullopt, QStringLiteral("No se configuro el Id de base.") + kCrLf + consulta, ui::vbInformation},
        {QStringLiteral("   "), QStringLiteral("No se configuro el Id de base.") + kCrLf + consulta, ui::vbInformation},
        {QStringLiteral("quince"), QStringLiteral("El Id de base tiene que ser un numero.") + kCrLf + consulta,
         ui::vbExclamation},
        {QStringLiteral("0"), QStringLiteral("El Id de base no es valido."), ui::vbExclamation},
        {QStringLiteral("-3"), QStringLiteral("El Id de base no es valido."), ui::vbExclamation},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta.value_or(QStringLiteral("<cancelar>")).toStdString());
        const std::size_t pedidosAntes = servidor.pedidos().size();
        const std::size_t mostradosAntes = dialogos->shown().size();
        servidor.responde(RespuestaPrueba::con(428));
        dialogos->answerInput(c.respuesta);
        dialogos->answer(ui::vbOK);
        EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));
        EXPECT_EQ(servidor.pedidos().size(), pedidosAntes + 1);
        // Only two new boxes appear, the prompt and this message, because an invalid id ends the
        // hand-off before any diagnostic.
        ASSERT_EQ(dialogos->shown().size(), mostradosAntes + 2) << "the prompt and one message, no diagnostic";
        EXPECT_TRUE(ultimoMensaje().prompt.startsWith(c.mensajeEmpieza)) << ultimoMensaje().prompt.toStdString();
        EXPECT_EQ(ultimoMensaje().buttons, c.icono);
        EXPECT_EQ(ultimoMensaje().title, QStringLiteral("MirkCore"));
    }
    EXPECT_EQ(idGuardado(), QString());
}

TEST_F(MirkCore, IdQueNoSePuedeGuardarSeInforma)
{
    // Dropping the configuration table makes storing the id fail, so PedirIdBase returns false
    // after showing a critical box.
    ejecuta(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    dialogos->answerInput(QStringLiteral("15"));
    dialogos->answer(ui::vbOK);
    EXPECT_FALSE(sesion::PedirIdBase());
    EXPECT_TRUE(ultimoMensaje().prompt.startsWith(QStringLiteral("No se pudo guardar el Id de base.") + kCrLf));
    EXPECT_EQ(ultimoMensaje().buttons, ui::vbCritical);
}

TEST_F(MirkCore, EstadosDeErrorConSuPistaYRespuestaCortada)
{
    // The mapping from non-428 status to hint: 401 and 403 share one text, 500 and 503 share
    // another, and any other code, including a redirect, gets the generic hint.
    const std::pair<int, QString> estados[] = {
        {400, QStringLiteral("La solicitud llego a MirkCore, pero algun dato enviado no es valido.")},
        {401, QStringLiteral("MirkCore rechazo las credenciales o permisos.")},
        {403, QStringLiteral("MirkCore rechazo las credenciales o permisos.")},
        {404, QStringLiteral("No existe el endpoint en esa URL.")},
        {405, QStringLiteral("El endpoint existe, pero no acepta POST.")},
        {500, QStringLiteral("MirkCore recibio la solicitud pero fallo del lado servidor.")},
        {503, QStringLiteral("MirkCore recibio la solicitud pero fallo del lado servidor.")},
        {302, QStringLiteral("Revisar respuesta HTTP y logs de MirkCore.")},
        {418, QStringLiteral("Revisar respuesta HTTP y logs de MirkCore.")},
    };
    // The body is two blanks and then 800 letters. It is trimmed before being cut to 500
    // characters, so the message must end with exactly the 500 "a"s; without the trim it would end
    // with the blanks and 498 "a"s.
    const QByteArray larga = QByteArray(500, 'a') + QByteArray(300, 'b');
    for (const auto& [status, pista] : estados) {
        SCOPED_TRACE(status);
        servidor.responde(RespuestaPrueba::con(status, "  " + larga));
        bool necesitaId = true;
        QString mensaje;
        EXPECT_EQ(sesion::SolicitarTicket(servidor.base(), QStringLiteral("m"), QStringLiteral("S"),
                                          QStringLiteral("D"), QStringLiteral("u"), QStringLiteral("p"),
                                          QStringLiteral("U"), QStringLiteral("P"), QString(), QString(), necesitaId,
                                          mensaje),
                  QString());
        // necesitaId is cleared for every status here, though it started true, because only a 428
        // asks for the id.
        EXPECT_FALSE(necesitaId);
        EXPECT_TRUE(mensaje.contains(QStringLiteral("HTTP: ") + QString::number(status) + kCrLf));
        EXPECT_TRUE(mensaje.contains(QStringLiteral("Pista: ") + pista));
        EXPECT_TRUE(mensaje.endsWith(kCrLf + QString::fromLatin1(larga.left(500))));
    }
    EXPECT_TRUE(iniciados.empty());
}

TEST_F(MirkCore, ServidorQueNoContestaRespuestaMalFormadaOPuertoCerrado)
{
    const QString encabezado = QStringLiteral("No se pudo solicitar el ticket a MirkCore.") + kCrLf +
                               QStringLiteral("URL: ") + servidor.base() + QStringLiteral("/api/vb6/auth-ticket") +
                               kCrLf + QStringLiteral("Modulo: m") + kCrLf + QStringLiteral("Base: S / D") + kCrLf +
                               QStringLiteral("Detalle: ");
    const auto pide = [&](const QString& raiz) {
        bool necesitaId = false;
        QString mensaje;
        const QString ticket = sesion::SolicitarTicket(
            raiz, QStringLiteral("m"), QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("u"),
            QStringLiteral("p"), QStringLiteral("U"), QStringLiteral("P"), QString(), QString(), necesitaId, mensaje);
        EXPECT_EQ(ticket, QString());
        return mensaje;
    };

    // A server that accepts the request but never answers must end with the time-out detail, well
    // under ten seconds, after a single request.
    servidor.responde(RespuestaPrueba::silencio());
    QElapsedTimer reloj;
    reloj.start();
    const QString sinRespuesta = pide(servidor.base());
    EXPECT_LT(reloj.elapsed(), 10000) << "bounded by the time-out, no hang";
    EXPECT_EQ(sinRespuesta, encabezado + QStringLiteral("Se agoto el tiempo de espera al recibir la respuesta."));
    EXPECT_EQ(servidor.pedidos().size(), 1u);

    // Qt's client sends a request that got no readable answer again on a new connection, a few
    // times at most, all within the answer's time-out: garbage every time.
    for (int i = 0; i < 12; ++i) servidor.responde(RespuestaPrueba::cruda("esto no es HTTP\r\n\r\n"));
    const QString malFormada = pide(servidor.base());
    EXPECT_TRUE(malFormada.startsWith(encabezado)) << malFormada.toStdString();
    // However the client repeats the request after a garbled reply, it must stay within five
    // requests. Twelve garbage replies are queued so every attempt gets one.
    EXPECT_LE(servidor.pedidos().size(), 5u);

    quint16 cerrado = 0;
    {
        // A throw-away server hands out a free port and closes it when the block ends. The address
        // then points at a port where nothing listens.
        ServidorHttpPrueba efimero;
        cerrado = efimero.puerto();
    }
    const QString baseCerrada = QStringLiteral("http://127.0.0.1:%1").arg(cerrado);
    const QString mensaje = pide(baseCerrada);
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("No se pudo solicitar el ticket a MirkCore.") + kCrLf +
                                   QStringLiteral("URL: ") + baseCerrada))
        << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("Detalle: No se pudo establecer la conexion")));
}

TEST_F(MirkCore, LasCredencialesSoloVanAServidoresPermitidosPorHttpsOLocal)
{
    // Each row gives the ini text, the base address and the reason the message must contain; no
    // row may reach the server.
    struct Caso {
        QByteArray ini;
        QString base;
        QString motivo;
    };
    const QString fueraDeLista = QStringLiteral(" no esta en la lista de servidores permitidos");
    const Caso casos[] = {
        {"[MirkCore]\r\nServidoresPermitidos=mirk.example, 10.0.0.1\r\n", servidor.base(), fueraDeLista},
        {"[MirkCore]\r\nServidoresPermitidos=127.0.0.1:1\r\n", servidor.base(), fueraDeLista},
        {"", servidor.base(), fueraDeLista},
        {"[MirkCore]\r\nServidoresPermitidos=mirk.example\r\n", QStringLiteral("http://mirk.example"),
         QStringLiteral("Las credenciales solo se envian por https o a este mismo equipo.")},
        {"[MirkCore]\r\nServidoresPermitidos=mirk.example\r\n", QStringLiteral("https://otro.example"), fueraDeLista},
        {"[MirkCore]\r\nServidoresPermitidos=mirk.example\r\n", QStringLiteral("https://[mal"),
         QStringLiteral("La direccion de MirkCore no es valida.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base.toStdString());
        escribeIni(c.ini);
        bool necesitaId = false;
        QString mensaje;
        EXPECT_EQ(sesion::SolicitarTicket(c.base, QStringLiteral("m"), QStringLiteral("S"), QStringLiteral("D"),
                                          QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("U"),
                                          QStringLiteral("P"), QString(), QString(), necesitaId, mensaje),
                  QString());
        EXPECT_TRUE(mensaje.contains(c.motivo)) << mensaje.toStdString();
    }
    EXPECT_TRUE(servidor.pedidos().empty()) << "nothing was sent";

    // The configured base address is the list when none is given.
    escribeIni("[MirkCore]\r\nDireccionBase=" + servidor.base().toUtf8() + "\r\n");
    servidor.responde(RespuestaPrueba::con(200, "T"));
    EXPECT_TRUE(sesion::AbrirMirkCore(opcion(), true));
    EXPECT_EQ(servidor.pedidos().size(), 1u);
    EXPECT_EQ(iniciados.size(), 1u);
}

TEST_F(MirkCore, OpcionesQueNoSonDelServicioOIncompletas)
{
    // None of these is a hosted-module option: the first has no "?directo=1", the next two have an
    // empty address or no scheme, the fourth has no module path, and the last has no "--app=".
    // Each returns false without sending anything.
    const QString noSon[] = {
        QStringLiteral("msedge --app=") + servidor.base() + QStringLiteral("/ventas"),
        QStringLiteral("msedge --app="),
        QStringLiteral("msedge --app=sin-esquema/ventas?directo=1"),
        QStringLiteral("msedge --app=http://h?directo=1"),
        QStringLiteral("msedge ") + servidor.base() + QStringLiteral("/ventas?directo=1"),
    };
    for (const QString& comando : noSon) EXPECT_FALSE(sesion::AbrirMirkCore(comando, true)) << comando.toStdString();
    EXPECT_TRUE(servidor.pedidos().empty());

    struct Falta {
        // Indexes follow the argument order of AbrirModuloMirkCore: base, module, SQL server,
        // database, SQL user, SQL password, system user, system password.
        int vacio;  // which of the eight texts is blank
        QString mensaje;
    };
    const Falta faltas[] = {
        {0, QStringLiteral("Falta serverBaseUrl.")},       {1, QStringLiteral("Falta modulo.")},
        {2, QStringLiteral("Falta servidor SQL.")},        {3, QStringLiteral("Falta base de datos.")},
        {4, QStringLiteral("Falta usuario SQL.")},         {5, QStringLiteral("Falta clave SQL.")},
        {6, QStringLiteral("Falta usuario del sistema.")}, {7, QStringLiteral("Falta clave del sistema.")},
    };
    for (const Falta& f : faltas) {
        QString v[8] = {servidor.base() + u'/', QStringLiteral("m"), QStringLiteral("S"), QStringLiteral("D"),
                        QStringLiteral("u"),    QStringLiteral("p"), QStringLiteral("U"), QStringLiteral("P")};
        // Blanks only count as empty. Each blank argument must overwrite "previo" with its own
        // message, clear necesitaId and send no request.
        v[f.vacio] = QStringLiteral("  ");
        bool necesitaId = true;
        QString mensaje = QStringLiteral("previo");
        EXPECT_FALSE(sesion::AbrirModuloMirkCore(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], QString(), QString(),
                                                 necesitaId, mensaje));
        EXPECT_EQ(mensaje, f.mensaje);
        EXPECT_FALSE(necesitaId);
    }
    EXPECT_TRUE(servidor.pedidos().empty());

    // A base with a trailing "/" gives no doubled "/".
    servidor.responde(RespuestaPrueba::con(200, "T"));
    bool necesitaId = false;
    QString mensaje;
    // The base "/ " and module " m " are trimmed and the trailing "/" dropped, so the request path
    // and the consume address each have a single "/".
    EXPECT_TRUE(sesion::AbrirModuloMirkCore(servidor.base() + QStringLiteral("/ "), QStringLiteral(" m "),
                                            QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("u"),
                                            QStringLiteral("p"), QStringLiteral("U"), QStringLiteral("P"), QString(),
                                            QString(), necesitaId, mensaje));
    ASSERT_EQ(servidor.pedidos().size(), 1u);
    EXPECT_EQ(servidor.pedidos()[0].ruta, "/api/vb6/auth-ticket");
    ASSERT_EQ(iniciados.size(), 1u);
    EXPECT_EQ(iniciados[0].argumentos.value(0),
              QStringLiteral("--app=") + servidor.base() + QStringLiteral("/vb6/consume?t=T"));
}

}  // namespace
