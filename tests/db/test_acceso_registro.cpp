// The connection dialog's Registrar and "Crear Acceso Directo": the connection proved and appended to
// BASES.TXT, the companion program started from the program folder, and the desktop entry whose Exec
// line starts this program with the typed connection (read back as a desktop would).
#include "AccesoFixture.h"

#include "db/DB_Dll.h"
#include "db/LBM_Common.h"
#include "db/frmAcceso.h"
#include "session/LineaComandos.h"
#include "support/TempDatabase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>

namespace {

// The arguments of a desktop entry's Exec line as a desktop splits them: the file's string escapes
// first, then double-quoted arguments with "\" escaping the next character, "%%" a "%".
QStringList argumentosExec(const QString& valorEnArchivo)
{
    // First pass: undoes the file's string escapes. "\s" becomes a space, "\n" a newline and "\t"
    // a tab, and any other escaped character is kept as itself. For example, four backslashes in
    // the file become two here, and the quoting pass below turns those two into one.
    QString exec;
    for (qsizetype i = 0; i < valorEnArchivo.size(); ++i) {
        const QChar c = valorEnArchivo[i];
        if (c == u'\\' && i + 1 < valorEnArchivo.size()) {
            const QChar n = valorEnArchivo[++i];
            exec += n == u's' ? QChar(u' ') : n == u'n' ? QChar(u'\n') : n == u't' ? QChar(u'\t') : n;
        } else {
            exec += c;
        }
    }
    // Second pass: splits on spaces outside quotes, where a backslash inside quotes keeps the next
    // character. Worked example: "/p/x" "a b" gives the two arguments /p/x and a b.
    QStringList argumentos;
    QString actual;
    bool enComillas = false;
    bool hay = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (enComillas) {
            if (c == u'\\' && i + 1 < exec.size()) {
                actual += exec[++i];
            } else if (c == u'"') {
                enComillas = false;
            } else {
                actual += c;
            }
        } else if (c == u'"') {
            // Setting hay at the opening quote makes "" produce an empty argument instead of
            // nothing.
            enComillas = hay = true;
        } else if (c == u' ') {
            if (hay) argumentos << actual;
            actual.clear();
            hay = false;
        } else {
            actual += c;
            hay = true;
        }
    }
    if (hay) argumentos << actual;
    // "%%" is reduced only after splitting, so it applies inside and outside quotes alike.
    for (QString& a : argumentos) a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return argumentos;
}

// Points HOME and XDG_CONFIG_HOME into the temporary folder casa, so desktop entries are written
// there. The fixture also sets the application title and executable name that the shortcut uses,
// and restores all of it afterwards.
class Registro : public dbtest::ConCarpetaPrograma {
protected:
    void SetUp() override
    {
        ConCarpetaPrograma::SetUp();
        // Saves each variable's value and whether it was set, so TearDown can unset a variable
        // that was absent instead of leaving it empty.
        for (const char* v : {"HOME", "XDG_CONFIG_HOME"})
            entorno_.push_back({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        qputenv("HOME", casa.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")).toUtf8());
        // A copy taken before Title and EXEName are changed; TearDown puts both back from it.
        app_ = rt::App();
        rt::App().Title = QStringLiteral("Imputaciones");
        rt::App().EXEName = QStringLiteral("imputaciones");
    }
    void TearDown() override
    {
        db::releaseGDB();
        rt::App().Title = app_.Title;
        rt::App().EXEName = app_.EXEName;
        // Restores the environment the same way it was found.
        for (const auto& e : entorno_) {
            if (e.estaba)
                qputenv(e.nombre, e.valor);
            else
                qunsetenv(e.nombre);
        }
        ConCarpetaPrograma::TearDown();
    }
    static void llena(db::frmAcceso& d, const QString& base, const QString& servidor, const QString& usuario,
                      const QString& clave)
    {
        d.TxtDbName->setText(base);
        d.TxtServidor->setText(servidor);
        d.TxtUserId->setText(usuario);
        d.TxtUserPassword->setText(clave);
    }
    // A companion program that writes its arguments to "odbc.txt" in the program folder.
    void instalaOdbc() const
    {
        const QString ruta = programa.filePath(QStringLiteral("ODBC"));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script prints each argument on its own line into a temporary file and then renames
        // it, so once "odbc.txt" exists its contents are complete.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/odbc.tmp\"\n"
                "mv \"$(dirname \"$0\")/odbc.tmp\" \"$(dirname \"$0\")/odbc.txt\"\n");
        f.close();
        // Owner execute permission is what lets the dialog start the script.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString recibidoPorOdbc() const
    {
        const QString ruta = programa.filePath(QStringLiteral("odbc.txt"));
        // Polls for up to 15 seconds, processing events in between. It returns an empty string if
        // the companion program never wrote its file.
        const QDeadlineTimer limite(15000);
        while (!QFile::exists(ruta) && !limite.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString rutaEscritorio(const QString& nombre) const
    {
        return casa.filePath(QStringLiteral("Desktop/") + nombre + QStringLiteral(".desktop"));
    }
    static QString claveDe(const QString& linea, const QString& clave)
    {
        // Returns the value of the first line that starts exactly with "key=", with no blanks
        // allowed before the "=".
        for (const QString& l : linea.split(u'\n'))
            if (l.startsWith(clave + u'=')) return l.mid(clave.size() + 1);
        return {};
    }

    // The temporary SQLite database whose server() and database() the registration tests type.
    testsupport::TempDatabase base;
    QTemporaryDir casa;

private:
    struct Guardada {
        const char* nombre;
        QByteArray valor;
        bool estaba;
    };
    // Environment values saved by SetUp.
    std::vector<Guardada> entorno_;
    rt::AppInfo app_;
};

TEST_F(Registro, ConexionProbadaSeRegistraUnaVezYArrancaElProgramaCompanero)
{
    escribeBases("");
    instalaOdbc();
    db::gDB().gDBName = QStringLiteral("ANTERIOR");
    db::frmAcceso dialogo;
    ASSERT_TRUE(dialogo.CmdRegistrar->isEnabled());
    const QString servidor = base.server();
    // The database is typed lower-case with blanks around it, and the server with a trailing
    // blank. The typed user and password play no part in what is registered.
    llena(dialogo, QStringLiteral("  ") + base.database().toLower() + u' ', servidor + u' ', QStringLiteral("ANA"),
          QStringLiteral("no-se-usa"));
    dialogo.TxtPuerto->setText(QStringLiteral("0"));

    QTest::mouseClick(dialogo.CmdRegistrar, Qt::LeftButton);

    EXPECT_TRUE(dialogos->shown().empty());
    const QString clave = db::ClaveConexion(base.database(), servidor);
    // Worked case: the key is the database upper-cased, then " / ", then the server up to its ":"
    // upper-cased, which gives "... / SQLITE".
    EXPECT_EQ(clave, base.database().toUpper() + QStringLiteral(" / SQLITE")) << "the server cut before its \":\"";
    db::LectorBases lector(rutaBases());
    db::RegistroBase registro;
    lector.LeeRegistro(registro);
    EXPECT_EQ(registro.Clave, clave);
    EXPECT_EQ(registro.DbName, base.database().toLower()) << "as typed, trimmed";
    EXPECT_EQ(registro.Usuario, base.database().toLower()) << "the database login, not the typed user";
    // With no settings file, the stored login is the database name, so its stored password
    // decrypts to that name.
    EXPECT_EQ(zz::gUtil().Desencripta(registro.Password), base.database().toLower());
    EXPECT_EQ(registro.Servidor, servidor) << "as typed, trimmed, \":\" kept";
    EXPECT_TRUE(lector.Eof());
    EXPECT_EQ(db::gDB().gCnn.State(), ado::adStateClosed);
    EXPECT_EQ(db::gDB().gDBName, QStringLiteral("ANTERIOR")) << "the database login's test leaves the object";
    ASSERT_EQ(dialogo.lstBases->count(), 1);
    EXPECT_EQ(dialogo.lstBases->item(0)->text(), clave);
    // The companion program gets a single argument, "Server=<server>;DB=<database>;", which the
    // script prints followed by a newline.
    EXPECT_EQ(recibidoPorOdbc(), QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") +
                                     base.database().toLower() + QStringLiteral(";\n"));

    // The same connection again: nothing tested, nothing written, nothing started.
    QFile::remove(programa.filePath(QStringLiteral("odbc.txt")));
    const QByteArray antes = leeBases();
    dialogos->answer(ui::vbOK);
    llena(dialogo, base.database(), servidor, QString(), QString());
    dialogo.CmdRegistrar_Click();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("La conexion que intenta registrar ya existe "));
    EXPECT_EQ(leeBases(), antes);
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(programa.filePath(QStringLiteral("odbc.txt"))));
}

TEST_F(Registro, SinProgramaCompaneroSeRegistraSinAviso)
{
    db::frmAcceso dialogo;
    llena(dialogo, base.database(), base.server(), QString(), QString());
    dialogo.CmdRegistrar_Click();
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_TRUE(leeBases().startsWith(db::ClaveConexion(base.database(), base.server()).toUtf8() + ','));
    EXPECT_EQ(dialogo.lstBases->count(), 1);
}

TEST_F(Registro, ConexionQueNoAbreNoEscribeNadaNiArrancaNada)
{
    escribeBases("");
    instalaOdbc();
    struct Caso {
        const char* nombre;
        QString base;
        QString servidor;
    };
    // A ";" in a typed value stays inside its quoted value: it cannot name another database.
    const Caso casos[] = {
        {"servidor inexistente", QStringLiteral("GESTION1"), QStringLiteral("sqlite:/no/existe")},
        {"base inexistente", QStringLiteral("NOEXISTE"), base.server()},
        {"punto y coma en la base", base.database() + QStringLiteral(";Database=") + base.database(), base.server()},
        {"punto y coma en el servidor", base.database(), base.server() + QStringLiteral(";Server=") + base.server()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        db::frmAcceso dialogo;
        llena(dialogo, c.base, c.servidor, QStringLiteral("ANA"), QStringLiteral("x"));
        // More OK replies are queued than any case needs; only the last message is checked.
        for (int i = 0; i < 4; ++i) dialogos->answer(ui::vbOK);
        dialogo.CmdRegistrar_Click();
        ASSERT_FALSE(dialogos->shown().empty());
        EXPECT_EQ(dialogos->shown().back().prompt,
                  QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + c.servidor +
                      QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"));
        EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("AVISO AL OPERADOR"));
        EXPECT_EQ(leeBases(), QByteArray());
        EXPECT_EQ(dialogo.lstBases->count(), 0);
        // A fresh dialog service per case keeps each case's messages apart. It also replaces the
        // fixture's dialogos.
        ui::setDialogService(dialogos = std::make_shared<ui::ScriptedDialogs>());
    }
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(programa.filePath(QStringLiteral("odbc.txt"))));
}

TEST_F(Registro, AccesoDirectoEnElEscritorioArrancaEsteProgramaConLaConexion)
{
    db::frmAcceso dialogo;
    // The user contains a quote, "$", backticks, a backslash and "%". Each must reach the program
    // verbatim through the Exec quoting, as argumentosExec reads it back.
    const QString usuario = QStringLiteral("ANA O'Neil \"$HOME\" `id` \\ 100%");
    llena(dialogo, QStringLiteral("GESTION1 "), QStringLiteral("SRVDATOS\\SQL2019"), usuario,
          QStringLiteral("secreta"));
    dialogos->answer(ui::vbOK);
    QTest::mouseClick(dialogo.CmdLineaComando, Qt::LeftButton);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("Acceso directo creado correctamente en el escritorio."));
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Acceso Directo"));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbInformation);

    QFile f(rutaEscritorio(QStringLiteral("Imputaciones")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString entrada = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(entrada.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_EQ(claveDe(entrada, QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(claveDe(entrada, QStringLiteral("Name")), QStringLiteral("Imputaciones"));
    EXPECT_TRUE(f.permissions().testFlag(QFile::ExeOwner));
    // The password is never written into the entry.
    EXPECT_FALSE(entrada.contains(QStringLiteral("secreta")));

    const QStringList argv = argumentosExec(claveDe(entrada, QStringLiteral("Exec")));
    ASSERT_EQ(argv.size(), 2);
    EXPECT_EQ(argv[0], programa.filePath(QStringLiteral("imputaciones")));
    // The trailing blank typed after GESTION1 is kept in @dbname, and @Password is left empty.
    EXPECT_EQ(argv[1], QStringLiteral(" ; @server=SRVDATOS\\SQL2019; @dbname=GESTION1 ; @usuario=") + usuario +
                           QStringLiteral("; @Password=; @ParametroAdicional=; mirk@ ; @UsuarioLogeado = ; @Caja=;"));
    // Reading the line back gives the server, database and user. The database comes back as
    // "GESTION1", so the parser trims the value.
    const sesion::ParametrosConexion p = sesion::InterpretaLineaComandos(argv.mid(1).join(u' '));
    EXPECT_EQ(p.Servidor, QStringLiteral("SRVDATOS\\SQL2019"));
    EXPECT_EQ(p.DBName, QStringLiteral("GESTION1"));
    EXPECT_EQ(p.Usuario, usuario);
    EXPECT_EQ(p.Password, QString());

    // An existing shortcut is left as it is.
    f.close();
    const QByteArray antes = entrada.toUtf8();
    dialogos->answer(ui::vbOK);
    // Different values on the second click, yet the existing file stays byte for byte.
    llena(dialogo, QStringLiteral("OTRA"), QStringLiteral("SRV2"), QStringLiteral("PEPE"), QString());
    dialogo.CmdLineaComando_Click();
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("El acceso directo ya existe."));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
}

TEST_F(Registro, AccesoDirectoSinTituloValoresQueLaLineaNoLlevaYEscritorioSinPermiso)
{
    // With a blank title, the entry is named after EXEName instead.
    rt::App().Title = QStringLiteral("  ");
    db::frmAcceso dialogo;
    for (const QString& malo :
         {QStringLiteral("SRV;@usuario=ADMIN"), QStringLiteral("SRV=1"), QStringLiteral("SRV\nX")}) {
        llena(dialogo, QStringLiteral("GESTION1"), malo, QStringLiteral("ANA"), QString());
        dialogos->answer(ui::vbOK);
        dialogo.CmdLineaComando_Click();
        EXPECT_TRUE(dialogos->shown().back().prompt.startsWith(QStringLiteral("Se ha producido un error: ")));
        EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Error"));
        EXPECT_EQ(dialogos->shown().back().buttons, ui::vbCritical);
        EXPECT_FALSE(QFile::exists(rutaEscritorio(QStringLiteral("imputaciones"))));
    }

    llena(dialogo, QStringLiteral("GESTION1"), QStringLiteral("SRV"), QStringLiteral("ANA"), QString());
    dialogos->answer(ui::vbOK);
    dialogo.CmdLineaComando_Click();
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Acceso directo creado correctamente en el escritorio."));
    EXPECT_TRUE(QFile::exists(rutaEscritorio(QStringLiteral("imputaciones")))) << "named after the executable";

    // A desktop folder that cannot be made (a file stands in its place): the error, and no success
    // message after it.
    QDir(casa.filePath(QStringLiteral("Desktop"))).removeRecursively();
    QFile tapon(casa.filePath(QStringLiteral("Desktop")));
    ASSERT_TRUE(tapon.open(QIODevice::WriteOnly));
    tapon.close();
    const std::size_t antes = dialogos->shown().size();
    dialogos->answer(ui::vbOK);
    dialogo.CmdLineaComando_Click();
    ASSERT_EQ(dialogos->shown().size(), antes + 1);
    EXPECT_EQ(dialogos->shown().back().prompt,
              QStringLiteral("Se ha producido un error: No se encontro la carpeta del escritorio."));
}

}  // namespace

namespace {

TEST_F(Registro, ComandoConEsperaSoloDeLaCarpetaDelPrograma)
{
    const QString ruta = programa.filePath(QStringLiteral("REGDB"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nsleep 0.2\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/regdb.txt\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    db::frmAcceso dialogo;
    QString error = QStringLiteral("previo");
    // Only the file name of the Windows-style path counts: "REGDB.exe" runs REGDB in the program
    // folder. The quoted "a b" stays one argument, and "$HOME;x" arrives literally. The script
    // sleeps before writing, so finding its output shows the call waited for it.
    EXPECT_TRUE(dialogo.EjecutarCmdRegDB(QStringLiteral("C:\\Sistemas\\REGDB.exe \"a b\" $HOME;x"), error));
    QFile salida(programa.filePath(QStringLiteral("regdb.txt")));
    ASSERT_TRUE(salida.open(QIODevice::ReadOnly)) << "finished before the call returned";
    EXPECT_EQ(salida.readAll(), QByteArray("a b|$HOME;x|"));

    // A program outside the program folder, an unknown name and an empty command each return false
    // with the same error text and no message box.
    for (const QString& comando : {QStringLiteral("/bin/sh -c true"), QStringLiteral("NOEXISTE"), QString()}) {
        error.clear();
        EXPECT_FALSE(dialogo.EjecutarCmdRegDB(comando, error)) << comando.toStdString();
        EXPECT_EQ(error, QStringLiteral("Error al ejecutar el comando"));
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

}  // namespace
