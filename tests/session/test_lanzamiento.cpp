// Launching: a real program of the family started from a program folder of the test's own, reading
// what it received; option texts with paths, quotes and shell characters; the application-mode
// browser, web addresses and files through a launcher that only records.
#include "LanzadorFixture.h"

#include "session/Lanzamiento.h"
#include "session/LineaComandos.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <sys/fsuid.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Line break used inside some boxes. kNoImplementada below uses a bare "\r" instead.
const QString kCrLf = QStringLiteral("\r\n");
// The box every refused launch option must show, with critical icon and title "Atencion".
const QString kNoImplementada = QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas");

// Adds to ConLanzador a signed-in session for ANA and a parent password in the environment. Tests
// launch through MenuExes and read back what the started program wrote.
class Lanzamiento : public sesiontest::ConLanzador {
protected:
    void SetUp() override
    {
        ConLanzador::SetUp();
        auto& s = sesion::session();
        s.gUsuarioActual = QStringLiteral("ANA");
        // The password holds ";" and "=", the characters that separate the option line, so it only
        // arrives intact if it travels outside that line.
        s.gClaveUsuario = QStringLiteral("s3creta;=x");
        s.gCaja = QStringLiteral("4");
        // Saved, flag included, before the variable is overwritten, so TearDown can restore or
        // unset it.
        claveEntorno_ = qgetenv(sesion::VariableClave);
        teniaClaveEntorno_ = qEnvironmentVariableIsSet(sesion::VariableClave);
        // The launching program's own password must not reach the started one.
        qputenv(sesion::VariableClave, "la-del-padre");
    }
    void TearDown() override
    {
        // Restored before the base TearDown, in reverse order of SetUp.
        if (teniaClaveEntorno_)
            qputenv(sesion::VariableClave, claveEntorno_);
        else
            qunsetenv(sesion::VariableClave);
        ConLanzador::TearDown();
    }
    // The test program copied into the program folder under the name of a sibling program.
    void instala(const QString& nombre) const
    {
        const QString destino = programa.filePath(nombre);
        // QFile::copy does not overwrite, so installing the same name twice in one test fails this
        // assertion.
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAMA_LANZADO), destino));
        // Owner read, write and execute only; the copy must be executable to be started.
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What the started program wrote, waiting for it a bounded time.
    QStringList recibido() const
    {
        // The started program writes its findings to recibido.txt in the program folder.
        const QString ruta = programa.filePath(QStringLiteral("recibido.txt"));
        // Polls every 20 ms for up to 15 s, processing events meanwhile. If the file never
        // appears, the open fails and an empty list is returned.
        const QDeadlineTimer limite(15000);
        while (!QFile::exists(ruta) && !limite.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        f.close();
        // Removed after reading, so the next launch in the same test is not answered by this file.
        QFile::remove(ruta);
        return lineas;
    }
    // MenuExes takes option and parameter by reference and may rewrite them, so lanza passes
    // copies and returns only the result. In these tests that is 0 when nothing started, 1 for a
    // browser or address, and a process id for a program.
    long lanza(QString opcion, QString parametro = QString())
    {
        long resultado = 0;
        sesion::MenuExes(opcion, parametro, resultado);
        return resultado;
    }
    QString lineaEsperada(const QString& parametro) const
    {
        // The single argument a family program receives: server and database from gDB, user ANA,
        // the parameter, the marker " mirk@ ", the logged user and caja 4. There is no @Password
        // in it.
        return QStringLiteral(" ; @server=") + db::gDB().gServidor + QStringLiteral("; @dbname=") + db::gDB().gDBName +
               QStringLiteral("; @usuario=ANA; @ParametroAdicional=") + parametro +
               QStringLiteral("; mirk@ ; @UsuarioLogeado = ANA; @Caja=4;");
    }

private:
    QByteArray claveEntorno_;
    bool teniaClaveEntorno_ = false;
};

TEST_F(Lanzamiento, ProgramaDeLaFamiliaRecibeLaSesionYLaClaveFueraDeSusArgumentos)
{
    instala(QStringLiteral("ABMCLIENTES"));
    QString opcion = QStringLiteral("SHELL:ABMCLIENTES");
    QString parametro = QStringLiteral("alta 1");
    long resultado = 0;
    // Called directly rather than through lanza so that parametro can be inspected after the call.
    sesion::MenuExes(opcion, parametro, resultado);
    EXPECT_GT(resultado, 1) << "the process id";
    // Of "alta 1" only "1" is kept, and the caller's variable is changed to it.
    EXPECT_EQ(parametro, QStringLiteral("1")) << "the text after the first blank, also for the caller";

    // Beside its one argument, the program reports server, base, user, password, parameter, caja
    // and its folder. The password arrives whole and is ANA's, not the parent's "la-del-padre".
    const QStringList lineas = recibido();
    EXPECT_EQ(
        lineas,
        (QStringList{QStringLiteral("argumento=") + lineaEsperada(QStringLiteral("1")),
                     QStringLiteral("servidor=") + db::gDB().gServidor, QStringLiteral("base=") + db::gDB().gDBName,
                     QStringLiteral("usuario=ANA"), QStringLiteral("clave=s3creta;=x"), QStringLiteral("parametro=1"),
                     QStringLiteral("caja=4"), QStringLiteral("carpeta=") + QDir(programa.path()).canonicalPath()}));
    // The password must appear in no argument line, however many there are.
    for (const QString& l : lineas) {
        if (l.startsWith(QStringLiteral("argumento="))) {
            EXPECT_FALSE(l.contains(QStringLiteral("s3creta"))) << "no password in the arguments";
        }
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Lanzamiento, LasRutasDeLaOpcionSoloNombranUnProgramaDeLaCarpeta)
{
    instala(QStringLiteral("ABMCLIENTES"));
    // A Windows path and a Unix path: only the file name counts, ".exe" included.
    EXPECT_GT(lanza(QStringLiteral("shell:C:\\Sistemas\\ABMCLIENTES.exe"), QStringLiteral("0")), 1);
    EXPECT_EQ(recibido().value(0), QStringLiteral("argumento=") + lineaEsperada(QStringLiteral("0")));
    EXPECT_GT(lanza(QStringLiteral("shell:/otra/carpeta/ABMCLIENTES"), QStringLiteral("CLIENTES")), 1);
    EXPECT_EQ(recibido().value(0), QStringLiteral("argumento=") + lineaEsperada(QStringLiteral("CLIENTES")));
    // Without SHELL and without a path: the folder's program of that name, extra words as arguments,
    // shell characters as plain text.
    EXPECT_GT(lanza(QStringLiteral("ABMCLIENTES $(touch pwned) \"a b\" ;x|y")), 1);
    // Each extra word arrives as its own argument before the session line. Quotes group "a b" and
    // are removed, while "$(", ")", ";" and "|" stay literal text.
    EXPECT_EQ(recibido().mid(0, 5),
              (QStringList{QStringLiteral("argumento=$(touch"), QStringLiteral("argumento=pwned)"),
                           QStringLiteral("argumento=a b"), QStringLiteral("argumento=;x|y"),
                           QStringLiteral("argumento=") + lineaEsperada(QString())}));
    // No file named pwned exists, so the "$(touch pwned)" words were never run by a shell.
    EXPECT_FALSE(QFile::exists(programa.filePath(QStringLiteral("pwned"))));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Lanzamiento, OpcionSinProgramaEnLaCarpetaNoIniciaNada)
{
    // Once reduced, none of these options names a program file of the folder: a missing name,
    // system or relative paths outside it, "..", a name joined to ";" text, or blanks.
    const QString opciones[] = {
        QStringLiteral("SHELL:NOEXISTE"),
        QStringLiteral("shell:/bin/sh -c 'touch pwned'"),
        QStringLiteral("shell:C:\\Windows\\System32\\cmd.exe /c del *"),
        QStringLiteral("shell:../../bin/sh"),
        QStringLiteral("shell:.."),
        QStringLiteral("ABMCLIENTES;touch pwned"),
        QStringLiteral("   "),
    };
    // A real program is installed so the refusals cannot come from an empty folder.
    instala(QStringLiteral("ABMCLIENTES"));
    for (const QString& opcion : opciones) {
        SCOPED_TRACE(opcion.toStdString());
        // One OK is queued per option, for the box its refusal shows.
        dialogos->answer(ui::vbOK);
        // A refused option starts nothing and returns 0.
        EXPECT_EQ(lanza(opcion), 0);
        ASSERT_FALSE(dialogos->shown().empty());
        EXPECT_EQ(dialogos->shown().back().prompt, kNoImplementada);
        EXPECT_EQ(dialogos->shown().back().buttons, ui::vbCritical);
        EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Atencion"));
    }
    // Nothing ran: there is no pwned file and no recibido.txt from the installed program.
    EXPECT_FALSE(QFile::exists(programa.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(programa.filePath(QStringLiteral("recibido.txt"))));
}

TEST_F(Lanzamiento, ProgramaQueNoArrancaPasaPorElReportador)
{
    const QString roto = programa.filePath(QStringLiteral("ROTO"));
    QFile f(roto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An executable file whose interpreter line points nowhere, so starting it fails after the
    // name was accepted.
    f.write("#!/no/existe/interprete\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Ignore goes on to the "not implemented" message; abort ends without it.
    dialogos->answer(ui::vbIgnore);
    // Queued in order: Ignore for the error reporter's box, then OK for the message that follows
    // it.
    dialogos->answer(ui::vbOK);
    EXPECT_EQ(lanza(QStringLiteral("SHELL:ROTO")), 0);
    ASSERT_EQ(dialogos->shown().size(), 2u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.contains(QStringLiteral("No se pudo iniciar el programa")))
        << dialogos->shown()[0].prompt.toStdString();
    EXPECT_EQ(dialogos->shown()[1].prompt, kNoImplementada);

    // With Abort only the reporter's box appears, bringing the total to three.
    dialogos->answer(ui::vbAbort);
    EXPECT_EQ(lanza(QStringLiteral("SHELL:ROTO")), 0);
    EXPECT_EQ(dialogos->shown().size(), 3u);
}

TEST_F(Lanzamiento, NavegadorEnModoAplicacion)
{
    // With two of the searched names on PATH, RutaEdge must return the path of the one that comes
    // earlier in its order.
    ponEnPath(QStringLiteral("microsoft-edge"));
    const QString chrome = ponEnPath(QStringLiteral("google-chrome"));
    EXPECT_EQ(sesion::RutaEdge(), chrome) << "the first of chromium, google-chrome, microsoft-edge";

    struct Caso {
        QString opcion;
        QStringList argumentos;
    };
    // Each option, with or without "shell:" and in any case, becomes one launch of that browser,
    // with the words after the first as arguments. The quoted address keeps its blank and loses
    // its quotes.
    const Caso casos[] = {
        {QStringLiteral("msedge --app=https://portal.example/ventas"),
         {QStringLiteral("--app=https://portal.example/ventas")}},
        {QStringLiteral("shell:msedge --app=\"https://portal.example/a b\""),
         {QStringLiteral("--app=https://portal.example/a b")}},
        {QStringLiteral("MSEDGE"), {}},
        {QStringLiteral("msedge https://portal.example/"), {QStringLiteral("https://portal.example/")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcion.toStdString());
        iniciados.clear();
        // A browser launch returns 1 rather than a process id, and is recorded in iniciados
        // instead of being run.
        EXPECT_EQ(lanza(c.opcion), 1);
        ASSERT_EQ(iniciados.size(), 1u);
        EXPECT_EQ(iniciados[0].programa, chrome);
        EXPECT_EQ(iniciados[0].argumentos, c.argumentos);
    }
    EXPECT_TRUE(dialogos->shown().empty());

    // A browser switch could name a program to run: the option is refused with the browser message.
    iniciados.clear();
    // The switch names a program to run for the browser's renderers, so the whole option is
    // refused.
    const QString peligrosa = QStringLiteral("msedge --renderer-cmd-prefix=/bin/sh --app=https://portal.example/");
    dialogos->answer(ui::vbOK);
    EXPECT_EQ(lanza(QStringLiteral("shell:") + peligrosa), 0);
    EXPECT_TRUE(iniciados.empty());
    // The box repeats the option without its "shell:" prefix, after the fixed text and a CRLF.
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("No se pudo abrir Microsoft Edge.") + kCrLf + peligrosa);
    EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Atencion"));
}

TEST_F(Lanzamiento, SinNavegadorModoAppAbreLaDireccionConElEscritorio)
{
    // No browser is found, so RutaEdge gives an empty string.
    EXPECT_EQ(sesion::RutaEdge(), QString());
    // The --app address is handed to the desktop opener and recorded in abiertas, and AbreEnEdge
    // reports success.
    EXPECT_TRUE(sesion::AbreEnEdge(QStringLiteral("msedge --app=https://portal.example/x")));
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_EQ(abiertas[0].toString(), QStringLiteral("https://portal.example/x"));
    // Without an address there is nothing to open: the call returns false and still starts no
    // process.
    EXPECT_FALSE(sesion::AbreEnEdge(QStringLiteral("msedge")));
    EXPECT_TRUE(iniciados.empty());
}

TEST_F(Lanzamiento, ModuloWebLocalVaAlEquipoDelServidor)
{
    // A server in machine-backslash-instance form.
    db::gDB().gServidor = QStringLiteral("SRVDATOS\\SQL2019");
    EXPECT_EQ(lanza(QStringLiteral("shell:http://LOCALHOST:8090/tablero?x=1")), 1);
    ASSERT_EQ(abiertas.size(), 1u);
    // LOCALHOST becomes the machine part of gServidor, "SRVDATOS" shown in lower case. The
    // instance is dropped, and port, path and query are kept.
    EXPECT_EQ(abiertas[0].toString(), QStringLiteral("http://srvdatos:8090/tablero?x=1"));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Lanzamiento, AbreUrlSoloDireccionesWeb)
{
    // Blanks around the address are trimmed before opening.
    sesion::AbreURL(QStringLiteral(" https://www.example.com/a?b=c "));
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_EQ(abiertas[0].toString(), QStringLiteral("https://www.example.com/a?b=c"));

    dialogos->answer(ui::vbOK);
    // Blank after trimming: "URL vacia" with an exclamation icon, and nothing opened.
    sesion::AbreURL(QStringLiteral("   "));
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("URL vacia"));
    EXPECT_EQ(dialogos->shown().back().buttons, ui::vbExclamation);

    // A file URL, a bare path, a script scheme and an address without a host are each refused with
    // code 2 and a critical box. None of them reaches abiertas.
    for (const QString& mala : {QStringLiteral("file:///etc/passwd"), QStringLiteral("/usr/bin/xterm"),
                                QStringLiteral("javascript:alert(1)"), QStringLiteral("http://")}) {
        dialogos->answer(ui::vbOK);
        sesion::AbreURL(mala);
        EXPECT_EQ(dialogos->shown().back().prompt,
                  QStringLiteral("No se pudo abrir la URL: ") + mala + kCrLf + QStringLiteral("Codigo: 2"));
        EXPECT_EQ(dialogos->shown().back().buttons, ui::vbCritical);
    }
    // With abreBien false the desktop opener fails. The address is still recorded, making two
    // entries, and the box shows code 31.
    abreBien = false;
    dialogos->answer(ui::vbOK);
    sesion::AbreURL(QStringLiteral("https://www.example.com/"));
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("No se pudo abrir la URL: https://www.example.com/") +
                                                   kCrLf + QStringLiteral("Codigo: 31"));
    EXPECT_EQ(abiertas.size(), 2u);
}

TEST_F(Lanzamiento, EjecutaProgramaAbreArchivosConBlancos)
{
    const QString documento = programa.filePath(QStringLiteral("con blanco.txt"));
    QFile f(documento);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A local path with a blank in its name is opened as a file URL; an http address is passed on
    // as it is.
    sesion::EjecutaPrograma(documento, true);
    sesion::EjecutaPrograma(QStringLiteral("https://www.example.com/ayuda"), false);
    ASSERT_EQ(abiertas.size(), 2u);
    EXPECT_EQ(abiertas[0], QUrl::fromLocalFile(documento));
    EXPECT_EQ(abiertas[1].toString(), QStringLiteral("https://www.example.com/ayuda"));
}

// The receiving side: a line without "@Password" takes it from the environment or a private file.
class ClaveFuera : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from a reset session with neither password variable set. Their earlier
        // values are saved for TearDown.
        sesion::resetSession();
        for (const char* v : {sesion::VariableClave, sesion::VariableArchivoClave}) {
            guardadas_.push_back({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
            qunsetenv(v);
        }
    }
    void TearDown() override
    {
        for (const auto& g : guardadas_) {
            if (g.estaba)
                qputenv(g.nombre, g.valor);
            else
                qunsetenv(g.nombre);
        }
        sesion::resetSession();
    }
    // Writes contenido to a new file clave1, clave2, ... in dir, then sets modo with chmod, so the
    // mode holds whatever the umask.
    QString archivo(const QByteArray& contenido, mode_t modo)
    {
        const QString ruta = dir.filePath(QStringLiteral("clave%1").arg(++n_));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(contenido);
        f.close();
        ::chmod(QFile::encodeName(ruta).constData(), modo);
        return ruta;
    }
    // Temporary folder for the files and pipes of one test, removed with the fixture.
    QTemporaryDir dir;

private:
    struct Guardada {
        const char* nombre;
        QByteArray valor;
        bool estaba;
    };
    std::vector<Guardada> guardadas_;
    // Counter behind archivo's names, so no two files in a test share one.
    int n_ = 0;
};

TEST_F(ClaveFuera, EntornoYArchivoPrivado)
{
    // The line has no @Password, so the password can only come from outside it.
    const QString linea = QStringLiteral("@Server=S; @DbName=EMPRESA; @Usuario=DEMO;");
    struct Caso {
        const char* nombre;
        std::optional<QByteArray> entorno;
        std::optional<std::pair<QByteArray, mode_t>> archivo;
        QString esperada;
    };
    // Cases: the variable alone; variable and file both set, with the variable winning; a 0600
    // file read up to its first CR LF, keeping blanks, ";" and "="; a read-only 0400 file; and a
    // value equal to the database name in other case, which ends as "* *".
    const Caso casos[] = {
        {"entorno", QByteArray("demo"), std::nullopt, QStringLiteral("demo")},
        {"entorno antes que archivo", QByteArray("uno"), std::make_pair(QByteArray("dos\n"), mode_t(0600)),
         QStringLiteral("uno")},
        {"archivo 0600", std::nullopt, std::make_pair(QByteArray("con blanco ;=\r\nresto"), mode_t(0600)),
         QStringLiteral("con blanco ;=")},
        {"archivo 0400", std::nullopt, std::make_pair(QByteArray("ro"), mode_t(0400)), QStringLiteral("ro")},
        {"igual a la base", QByteArray("empresa"), std::nullopt, QStringLiteral("* *")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts clean, with the session reset and both variables unset, so one case's
        // setting cannot reach the next.
        sesion::resetSession();
        qunsetenv(sesion::VariableClave);
        qunsetenv(sesion::VariableArchivoClave);
        if (c.entorno) qputenv(sesion::VariableClave, *c.entorno);
        if (c.archivo) qputenv(sesion::VariableArchivoClave, archivo(c.archivo->first, c.archivo->second).toUtf8());
        const sesion::ParametrosConexion p = sesion::InterpretaLineaComandos(linea);
        EXPECT_EQ(sesion::session().gClaveUsuario, c.esperada);
    }

    // A password in the line wins over both.
    qputenv(sesion::VariableClave, "entorno");
    sesion::InterpretaLineaComandos(linea + QStringLiteral(" @Password=linea;"));
    EXPECT_EQ(sesion::session().gClaveUsuario, QStringLiteral("linea"));
}

// A pipe nobody writes must not hold the start for ever, and a password longer than a password may
// be is refused with a message rather than cut: both leave the password to the sign-in.
TEST_F(ClaveFuera, TuberiaSinEscritorYClaveDemasiadoLarga)
{
    // Boxes are answered from a script in this test; the screen service is put back at the end.
    const auto dialogos = std::make_shared<ui::ScriptedDialogs>();
    ui::setDialogService(dialogos);
    const QString linea = QStringLiteral("@Server=S; @DbName=EMPRESA; @Usuario=DEMO;");
    // lee starts a fresh session with the file variable pointing at ruta, and returns the password
    // left after reading the line.
    const auto lee = [&](const QString& ruta) {
        sesion::resetSession();
        qputenv(sesion::VariableArchivoClave, ruta.toUtf8());
        sesion::InterpretaLineaComandos(linea);
        return sesion::session().gClaveUsuario;
    };
    const auto tuberia = [&](const char* nombre) {
        const QString ruta = dir.filePath(QString::fromLatin1(nombre));
        EXPECT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
        return ruta;
    };

    // Nobody ever writes: a message after the wait, and no password.
    sesion::FijaEsperaArchivoClave(300);
    dialogos->answer(ui::vbOK);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(lee(tuberia("muda")), QString());
    // The wait is bounded: well under 3 s for a 300 ms limit.
    EXPECT_LT(reloj.elapsed(), 3000);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown().back().prompt.contains(QStringLiteral("no llegó ninguna línea en 0.3 segundos")))
        << dialogos->shown().back().prompt.toStdString();

    // A writer that comes a little later is waited for.
    sesion::FijaEsperaArchivoClave(5000);
    const QString tarde = tuberia("tarde");
    // Opening a FIFO for writing with O_NONBLOCK fails while no reader has it open. The writer
    // therefore retries every 10 ms, up to 500 times, until lee has opened the read side.
    std::thread escritor([&tarde] {
        const QByteArray ruta = QFile::encodeName(tarde);
        for (int intento = 0; intento < 500; ++intento) {
            const int fd = ::open(ruta.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            // The line arrives in two writes 20 ms apart, "tar" and then "de\nresto". The reader
            // must join them into "tarde" and stop at the newline.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            (void)!::write(fd, "tar", 3);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            (void)!::write(fd, "de\nresto", 8);
            ::close(fd);
            return;
        }
    });
    EXPECT_EQ(lee(tarde), QStringLiteral("tarde"));
    escritor.join();
    // Still one box, so the late writer produced no message.
    EXPECT_EQ(dialogos->shown().size(), 1u);

    // The longest password is taken whole; a longer one is refused, never cut.
    EXPECT_EQ(lee(archivo(QByteArray(4095, 'k') + "\n", 0600)), QString(4095, u'k'));
    // With no newline, the whole file is one line of 4096 or 10000 characters, past the 4095
    // limit.
    for (const int largo : {4096, 10000}) {
        dialogos->answer(ui::vbOK);
        EXPECT_EQ(lee(archivo(QByteArray(largo, 'k'), 0600)), QString()) << largo;
        EXPECT_TRUE(dialogos->shown().back().prompt.contains(QStringLiteral("supera los 4095 caracteres")));
    }
    // Every queued OK was consumed by a box.
    EXPECT_TRUE(dialogos->allAnswersUsed());
    ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
}

// Neither a pipe nor a private file under the name (nothing at all, a folder, a device that never
// ends, a file others may read or change, or another user's): refused at once, naming it and saying
// why, and the sign-in asks for the password.
TEST_F(ClaveFuera, NiTuberiaNiArchivoPrivadoSeRechazaDiciendoPorQue)
{
    const auto dialogos = std::make_shared<ui::ScriptedDialogs>();
    ui::setDialogService(dialogos);
    const QString carpeta = dir.filePath(QStringLiteral("carpeta"));
    ASSERT_TRUE(QDir().mkdir(carpeta));
    // 0640 counts as readable by others though only the group may read, 0620 is writable by the
    // group, and 0701 gives others execute only.
    std::vector<std::pair<QString, const char*>> casos = {
        {dir.filePath(QStringLiteral("no-existe")), "no existe"},
        {dir.filePath(QStringLiteral("falta/clave")), "no existe"},
        {carpeta, "es una carpeta"},
        {QStringLiteral("/dev/zero"), "es un dispositivo"},
        {archivo("expuesta\n", 0644), "otros usuarios pueden leerlo (permisos 0644)"},
        {archivo("expuesta\n", 0640), "otros usuarios pueden leerlo (permisos 0640)"},
        {archivo("expuesta\n", 0620), "otros usuarios pueden modificarlo (permisos 0620)"},
        {archivo("expuesta\n", 0701), "otros usuarios tienen permisos sobre él (permisos 0701)"},
    };
    // Only the superuser can give a file to another user.
    if (::geteuid() == 0) {
        const QString ajeno = archivo("ajena\n", 0600);
        // Hands the file to another user id, which only root may do.
        ASSERT_EQ(::chown(QFile::encodeName(ajeno).constData(), 65534, 65534), 0);
        casos.emplace_back(ajeno, "es de otro usuario (permisos 0600)");
    }
    for (const auto& [ruta, motivo] : casos) {
        SCOPED_TRACE(ruta.toStdString());
        sesion::resetSession();
        qputenv(sesion::VariableArchivoClave, ruta.toUtf8());
        dialogos->answer(ui::vbOK);
        QElapsedTimer reloj;
        reloj.start();
        sesion::InterpretaLineaComandos(QStringLiteral("@Server=S; @DbName=EMPRESA; @Usuario=DEMO;"));
        // Each refusal is immediate, under 2 s, so /dev/zero was not read on and on.
        EXPECT_LT(reloj.elapsed(), 2000);
        EXPECT_EQ(sesion::session().gClaveUsuario, QString());
        ASSERT_FALSE(dialogos->shown().empty());
        // The box must name the path and give the reason.
        const QString aviso = dialogos->shown().back().prompt;
        EXPECT_TRUE(aviso.contains(ruta)) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(motivo))) << aviso.toStdString();
    }
    EXPECT_TRUE(dialogos->allAnswersUsed());
    ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
}

// The file checks of the thread that makes one run as an unprivileged user while it lives: no
// permission stops root, whom the tests may run as, so a folder without search permission would not
// show otherwise. The filesystem user is the calling thread's own; the reads under test run on it.
class SinPrivilegios {
public:
    // For root, switches the calling thread's filesystem user to kNadie. For any other user
    // nothing changes, since their own permissions already apply.
    SinPrivilegios()
    {
        if (esRoot_) ::setfsuid(kNadie);
    }
    // Returns root to filesystem user 0, so later file work in the test, such as restoring a
    // folder's mode, runs with root's rights again.
    ~SinPrivilegios()
    {
        if (esRoot_) ::setfsuid(0);
    }
    SinPrivilegios(const SinPrivilegios&) = delete;
    SinPrivilegios& operator=(const SinPrivilegios&) = delete;
    // An id no user has changes nothing and answers the current one.
    bool vigente() const { return !esRoot_ || ::setfsuid(static_cast<uid_t>(-1)) == kNadie; }

private:
    // The user id the checks run as; the root-only chown case above gives files the same number.
    static constexpr uid_t kNadie = 65534;
    // Set by the member initializer, before the constructor body reads it.
    const bool esRoot_ = ::geteuid() == 0;
};

// Every refusal of the password's file, under names that hold what a message's own placeholders use
// ("%1", "%2"), blanks and "ñ": the whole name, why in Spanish, and the same ending.
TEST_F(ClaveFuera, CadaRechazoNombraElArchivoEnteroYDicePorQueEnCastellano)
{
    const auto dialogos = std::make_shared<ui::ScriptedDialogs>();
    ui::setDialogService(dialogos);
    // escribe, enlace and tuberia assert inside their lambdas, so a failure returns from the
    // helper only, and the case goes on to fail its message check.
    const auto escribe = [](const QString& ruta, const QByteArray& contenido, mode_t modo) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), modo), 0);
    };
    const auto enlace = [](const QString& destino, const QString& ruta) {
        ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(ruta).constData()), 0);
    };
    const auto tuberia = [](const QString& ruta) { ASSERT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0); };
    // A writer that comes and leaves without writing a byte.
    std::thread escritor;
    // Makes the FIFO and a thread that opens its write side as soon as a reader is there, then
    // closes it at once, so the reader gets end of file without a line.
    const auto vaciaYCierra = [&](const QString& ruta) {
        tuberia(ruta);
        escritor = std::thread([nombre = QFile::encodeName(ruta)] {
            for (int intento = 0; intento < 500; ++intento) {
                const int fd = ::open(nombre.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    };

    struct Caso {
        const char* nombre;
        std::function<void(const QString& carpeta, const QString& ruta)> prepara;
        QString porQue;  // between the name and the ending
        bool sinPrivilegios = false;
    };
    // Each case prepares ruta, or its folder, to fail one check. "más de 64 KiB" writes "demo\n"
    // plus 65536 '#', 65541 bytes, refused for size although its first line is short. The link
    // cycle points the name at itself. The folder case removes search permission and runs with
    // sinPrivilegios. "legible por otros" leaves porQue empty and expects the longer chmod 600
    // advice.
    const Caso casos[] = {
        {"inexistente", [](const QString&, const QString&) {}, QStringLiteral("no existe")},
        {"carpeta", [](const QString&, const QString& r) { ASSERT_TRUE(QDir().mkdir(r)); },
         QStringLiteral("es una carpeta, no un archivo")},
        {"dispositivo", [&](const QString&, const QString& r) { enlace(QStringLiteral("/dev/zero"), r); },
         QStringLiteral("es un dispositivo, no un archivo")},
        {"vacío", [&](const QString&, const QString& r) { escribe(r, {}, 0600); }, QStringLiteral("está vacío")},
        {"línea larga", [&](const QString&, const QString& r) { escribe(r, QByteArray(4096, 'k'), 0600); },
         QStringLiteral("su primera línea supera los 4095 caracteres")},
        {"más de 64 KiB",
         [&](const QString&, const QString& r) { escribe(r, "demo\n" + QByteArray(64 * 1024, '#'), 0600); },
         QStringLiteral("supera los 65536 bytes que se leen de él")},
        {"ciclo de enlaces", [&](const QString&, const QString& r) { enlace(QFileInfo(r).fileName(), r); },
         QStringLiteral("sus enlaces simbólicos forman un ciclo o son demasiados")},
        {"carpeta sin permiso de paso",
         [](const QString& c, const QString&) { ASSERT_EQ(::chmod(QFile::encodeName(c).constData(), 0600), 0); },
         QStringLiteral("falta permiso para leerlo o para entrar en una carpeta de su camino"), true},
        {"tubería sin escritor", [&](const QString&, const QString& r) { tuberia(r); },
         QStringLiteral("no llegó ninguna línea en 0.3 segundos")},
        {"tubería cerrada sin nada", [&](const QString&, const QString& r) { vaciaYCierra(r); },
         QStringLiteral("la tubería se cerró sin traer ninguna línea")},
        {"legible por otros", [&](const QString&, const QString& r) { escribe(r, "demo\n", 0644); }, {}},
    };
    // Names holding %1, %2, %3, blanks and ñ/Ñ: the message must carry the path unchanged, so no
    // placeholder inside it may be filled.
    const QString nombres[] = {QStringLiteral("clave%1"), QStringLiteral("%2 clave %1 con blancos"),
                               QStringLiteral("contraseña de Ñandú %1%2"), QStringLiteral("%1%2%3")};

    int numero = 0;
    for (const Caso& caso : casos) {
        for (const QString& nombre : nombres) {
            SCOPED_TRACE(std::string(caso.nombre) + " / " + nombre.toStdString());
            // A fresh numbered folder for each case and name. numero also counts the runs, 11
            // cases by 4 names giving 44.
            const QString carpeta = dir.filePath(QString::number(++numero));
            ASSERT_TRUE(QDir().mkdir(carpeta));
            const QString ruta = carpeta + u'/' + nombre;
            caso.prepara(carpeta, ruta);
            // Only the pipe nobody writes waits its time out; the others must not.
            sesion::FijaEsperaArchivoClave(caso.nombre == std::string("tubería sin escritor") ? 300 : 5000);
            sesion::resetSession();
            qputenv(sesion::VariableArchivoClave, QFile::encodeName(ruta));
            dialogos->answer(ui::vbOK);
            {
                // Scoped so the filesystem user is back to root before the writer is joined and
                // the folder mode restored.
                std::optional<SinPrivilegios> comoOtro;
                if (caso.sinPrivilegios) {
                    comoOtro.emplace();
                    ASSERT_TRUE(comoOtro->vigente()) << "the superuser could not check files as another user";
                }
                sesion::InterpretaLineaComandos(QStringLiteral("@Server=S; @DbName=EMPRESA; @Usuario=DEMO;"));
            }
            if (escritor.joinable()) escritor.join();
            ::chmod(QFile::encodeName(carpeta).constData(), 0700);

            EXPECT_EQ(sesion::session().gClaveUsuario, QString());
            // Each run shows exactly one box, so the count so far equals numero.
            ASSERT_EQ(dialogos->shown().size(), static_cast<size_t>(numero));
            const QString esperado =
                caso.porQue.isEmpty()
                    ? QStringLiteral("No se toma la contraseña de ") + ruta +
                          QStringLiteral(": otros usuarios pueden leerlo (permisos 0644). Use un archivo suyo que "
                                         "sólo usted pueda leer (chmod 600); la contraseña se pedirá al ingresar.")
                    : QStringLiteral("No se toma la contraseña de ") + ruta + QStringLiteral(": ") + caso.porQue +
                          QStringLiteral("; la contraseña se pedirá al ingresar.");
            // Compared as std::string so a mismatch prints both texts readably.
            EXPECT_EQ(dialogos->shown().back().prompt.toStdString(), esperado.toStdString());
            EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Atencion!"));
        }
    }
    // Puts the wait at 5 s for whatever runs after this test.
    sesion::FijaEsperaArchivoClave(5000);
    EXPECT_TRUE(dialogos->allAnswersUsed());
    // The screen dialog service is put back for the tests that follow.
    ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
}

}  // namespace
