// The connection dialog: what the caller puts in and reads back, the registered connections it
// offers, its buttons, keys and hints, and the database login it hands to the connection opening.
#include "AccesoFixture.h"

#include "db/DB_Dll.h"
#include "db/LBM_Common.h"
#include "db/LoginBaseDatos.h"
#include "db/frmAcceso.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

namespace {

using dbtest::ConCarpetaPrograma;

// Adds one step to the program-folder fixture: after each test it releases the object that
// db::gDB() returns, which these tests fill with gDBName, gServidor and the database login, and
// only then lets the base fixture finish.
class Acceso : public ConCarpetaPrograma {
protected:
    void TearDown() override
    {
        db::releaseGDB();
        ConCarpetaPrograma::TearDown();
    }
    // Fills the dialog as the connection opening does.
    static void llena(db::frmAcceso& d, const QString& base, const QString& servidor, const QString& usuario,
                      const QString& clave)
    {
        d.TxtDbName->setText(base);
        d.TxtServidor->setText(servidor);
        d.TxtUserId->setText(usuario);
        d.TxtUserPassword->setText(clave);
        // Index 0 is the platform the connection opening works with; the embedded-folder test
        // shows the index stays 0 even when the box shows the SQLite provider.
        d.CboPlataformaDB->setCurrentIndex(0);
    }
    // Writes the settings file in the program folder. QFile's WriteOnly truncates, so each call
    // replaces the earlier contents, and an empty array leaves an empty file. An ASSERT inside
    // this void helper only returns from the helper; the calling test goes on.
    static void escribeIni(const QString& ruta, const QByteArray& contenido)
    {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(contenido);
    }
};

// The opening call is what shows the dialog. The handler first checks that the dialog was
// prefilled from gDB() and the session, then types a new database and user and accepts. The values
// read after the call show what the opening copied back from the dialog.
TEST_F(Acceso, LaAperturaLlenaElDialogoYTomaLoQueDevuelve)
{
    db::DB_Dll& base = db::gDB();
    base.gDBName = QStringLiteral("GESTION1");
    base.gServidor = QStringLiteral("sqlite:") + programa.path() + QStringLiteral("/nada");
    sesion::session().gUsuarioActual = QStringLiteral("ANA");
    sesion::session().gClaveUsuario = QStringLiteral("clave");
    dialogos->handleModal([&](QDialog& d) {
        // The reference dynamic_cast throws std::bad_cast if the modal dialog the opening shows is
        // not a frmAcceso.
        auto& f = dynamic_cast<db::frmAcceso&>(d);
        EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("GESTION1"));
        EXPECT_EQ(f.TxtServidor->text(), base.gServidor);
        EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("ANA"));
        EXPECT_EQ(f.TxtUserPassword->text(), QStringLiteral("clave"));
        EXPECT_EQ(f.CboPlataformaDB->currentIndex(), 0);
        f.TxtDbName->setText(QStringLiteral("VENTAS"));
        f.TxtUserId->setText(QStringLiteral("LUIS"));
        // The accept handler is called inside the callback, so the typed values are taken while
        // the dialog is still open; the callback then returns 1 as the dialog's result.
        f.bcAceptar_Click();
        return 1;
    });
    base.OpenServerADODB(true, 3, QString(), false, false);
    EXPECT_EQ(base.gDBName, QStringLiteral("VENTAS"));
    // Without settings the database login and its password are the database's name.
    EXPECT_EQ(base.gUsuario, QStringLiteral("VENTAS"));
    EXPECT_EQ(base.gUserPassWord, QStringLiteral("VENTAS"));
    EXPECT_EQ(sesion::session().gUsuarioActual, QStringLiteral("LUIS"));
    // Confirms that the scripted modal handler was consumed, which means the opening did show the
    // dialog.
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(Acceso, ElLoginDeLaBaseSaleDeLosAjustesCuandoLosHay)
{
    const QString ini = programa.filePath(QStringLiteral("KV512rz.INI"));
    struct Caso {
        QByteArray contenido;
        QString usuario;
        QString clave;
    };
    // The stored password is kept in Encripta's form, and LoginDeBase hands it back decrypted. A
    // Clave written in plain text, as in the last case, comes back unchanged.
    const QByteArray guardada = zz::gUtil().Encripta(QStringLiteral("s3creta")).toUtf8();
    // Traced row by row: an empty file, and keys that are present but blank (spaces around "="
    // included), both fall back to the database name for user and password. Usuario alone sets
    // only the user, and Clave alone sets only the password.
    const std::vector<Caso> casos = {
        {"", QStringLiteral("VENTAS"), QStringLiteral("VENTAS")},
        {"[LoginBaseDeDatos]\r\nUsuario = \r\nClave=\r\n", QStringLiteral("VENTAS"), QStringLiteral("VENTAS")},
        {"[LoginBaseDeDatos]\r\nUsuario=sa_ventas\r\n", QStringLiteral("sa_ventas"), QStringLiteral("VENTAS")},
        {"[LoginBaseDeDatos]\r\nUsuario=sa_ventas\r\nClave=" + guardada + "\r\n", QStringLiteral("sa_ventas"),
         QStringLiteral("s3creta")},
        {"[LoginBaseDeDatos]\r\nClave=llana\r\n", QStringLiteral("VENTAS"), QStringLiteral("llana")},
    };
    // Each case rewrites the file, so no case inherits keys from the previous one. The "<<" puts
    // the file contents into the failure message.
    for (const Caso& caso : casos) {
        escribeIni(ini, caso.contenido);
        const db::LoginBaseDatos login = db::LoginDeBase(QStringLiteral("VENTAS"));
        EXPECT_EQ(login.Usuario, caso.usuario) << caso.contenido.toStdString();
        EXPECT_EQ(login.Clave, caso.clave) << caso.contenido.toStdString();
    }

    // The connection opening takes them from the dialog's database.
    escribeIni(ini, "[LoginBaseDeDatos]\r\nUsuario=sa_ventas\r\nClave=" + guardada + "\r\n");
    db::DB_Dll& base = db::gDB();
    // Only the database and server boxes are typed here. The login still comes from the settings
    // for VENTAS, which shows that it follows the database chosen in the dialog.
    dialogos->handleModal([](QDialog& d) {
        auto& f = dynamic_cast<db::frmAcceso&>(d);
        f.TxtDbName->setText(QStringLiteral("VENTAS"));
        f.TxtServidor->setText(QStringLiteral("SRV"));
        f.bcAceptar_Click();
        return 1;
    });
    base.gServidor = QStringLiteral("sqlite:") + programa.path() + QStringLiteral("/nada");
    base.OpenServerADODB(true, 3, QString(), false, false);
    EXPECT_EQ(base.gUsuario, QStringLiteral("sa_ventas"));
    EXPECT_EQ(base.gUserPassWord, QStringLiteral("s3creta"));
}

// ---- Buttons and the close box -------------------------------------------------------------------

struct Cierre {
    // Case name, used both in the generated test name and by PrintTo.
    const char* nombre;
    // The way the dialog is closed: button click, close(), or reject().
    std::function<void(db::frmAcceso&)> accion;
    // The value Aceptar must have after that close.
    bool aceptar;
};
// When gtest finds this PrintTo overload, it prints a parameter by its name rather than as raw
// bytes.
void PrintTo(const Cierre& caso, std::ostream* os) { *os << caso.nombre; }

class CierresDelDialogo : public ConCarpetaPrograma, public ::testing::WithParamInterface<Cierre> {};

TEST_P(CierresDelDialogo, AceptarDiceComoSeCerro)
{
    db::frmAcceso dialogo;
    // Each close runs twice on the same dialog, starting once from Aceptar false and once from
    // true. This shows the close sets the flag rather than leaving the earlier value in place.
    for (const bool antesConecto : {false, true}) {
        dialogo.Aceptar = antesConecto;
        // The spaces around the user are kept on purpose: the expectation below shows the value is
        // stored untrimmed.
        dialogo.TxtUserId->setText(QStringLiteral(" Ana "));
        dialogo.TxtUserPassword->setText(QStringLiteral("Clave 1"));
        sesion::session().gUsuarioActual = QStringLiteral("antes");
        GetParam().accion(dialogo);
        EXPECT_EQ(dialogo.Aceptar, GetParam().aceptar);
        EXPECT_FALSE(dialogo.isVisible());
        // Only Conectar stores the user and password, exactly as typed.
        EXPECT_EQ(sesion::session().gUsuarioActual,
                  GetParam().aceptar ? QStringLiteral(" Ana ") : QStringLiteral("antes"));
        if (GetParam().aceptar) {
            EXPECT_EQ(sesion::session().gClaveUsuario, QStringLiteral("Clave 1"));
        }
    }
    // No message box appears. With no connections file, Conectar neither registers nor warns, as
    // the test further down also shows.
    EXPECT_TRUE(dialogos->shown().empty());
}

// The last argument names each instance after Cierre::nombre, for example
// Casos/CierresDelDialogo.AceptarDiceComoSeCerro/Escape; gtest accepts only letters, digits and
// underscores in these names.
INSTANTIATE_TEST_SUITE_P(Casos, CierresDelDialogo,
                         ::testing::Values(Cierre{"Conectar", [](db::frmAcceso& d) { d.bcAceptar->click(); }, true},
                                           Cierre{"Cancelar", [](db::frmAcceso& d) { d.bcCancelar->click(); }, false},
                                           Cierre{"CajaDeCierre", [](db::frmAcceso& d) { d.close(); }, false},
                                           Cierre{"Escape", [](db::frmAcceso& d) { d.reject(); }, false}),
                         [](const ::testing::TestParamInfo<Cierre>& caso) { return std::string(caso.param.nombre); });

// The parameterized cases close a dialog that was never shown. This test covers the close box on a
// visible one, which also leaves Aceptar false.
TEST_F(Acceso, LaCajaDeCierreDeUnDialogoVisibleEsCancelar)
{
    db::frmAcceso dialogo;
    dialogo.Aceptar = true;
    dialogo.show();
    dialogo.close();
    EXPECT_FALSE(dialogo.Aceptar);
    EXPECT_FALSE(dialogo.isVisible());
}

// ---- Registered connections --------------------------------------------------------------------

TEST_F(Acceso, ElegirUnaConexionRegistradaLlenaLasCajas)
{
    // Worked case for the first entry: the server field "srvdatos\sql2019 :1450" gives the box
    // "SRVDATOS\SQL2019" (blank and port removed, upper-cased) and the port box "1450". The
    // database "Gestion1" keeps its case.
    escribeBases(linea("GESTION1 / SRVDATOS\\SQL2019", "Gestion1", "srvdatos\\sql2019 :1450", "uno") +
                 linea("VENTAS / SRV2", "VENTAS", "SRV2", "dos"));
    db::frmAcceso dialogo;

    // Loading chose the first entry: server without its port, upper-cased; the port apart.
    EXPECT_EQ(dialogo.lstBases->currentRow(), 0);
    EXPECT_EQ(dialogo.TxtServidor->text(), QStringLiteral("SRVDATOS\\SQL2019"));
    EXPECT_EQ(dialogo.TxtDbName->text(), QStringLiteral("Gestion1"));
    EXPECT_EQ(dialogo.TxtPuerto->text(), QStringLiteral("1450"));
    EXPECT_EQ(dialogo.TxtUserPassword->text(), QString());

    // The caller's values replace it; choosing another entry empties the user and password and keeps
    // the last port; the stored password is found but not shown.
    llena(dialogo, QStringLiteral("OTRA"), QStringLiteral("SRVX"), QStringLiteral("ANA"), QStringLiteral("x"));
    // Changing the row triggers the fill. SRV2 has no port, so the port box keeps "1450" from the
    // earlier entry.
    dialogo.lstBases->setCurrentRow(1);
    EXPECT_EQ(dialogo.TxtServidor->text(), QStringLiteral("SRV2"));
    EXPECT_EQ(dialogo.TxtDbName->text(), QStringLiteral("VENTAS"));
    EXPECT_EQ(dialogo.TxtUserId->text(), QString());
    EXPECT_EQ(dialogo.TxtUserPassword->text(), QString());
    EXPECT_EQ(dialogo.TxtPuerto->text(), QStringLiteral("1450"));
    // Encontrado() returns the matched record, and its Password is the fourth field given to linea
    // for that entry.
    EXPECT_EQ(dialogo.Encontrado().Password, QStringLiteral("dos"));

    // A key pressed in the list chooses the current entry again.
    llena(dialogo, QStringLiteral("OTRA"), QStringLiteral("SRVX"), QStringLiteral("ANA"), QStringLiteral("x"));
    // Space on the list re-applies the current entry (row 1), overwriting the values that llena
    // typed.
    QTest::keyClick(dialogo.lstBases, Qt::Key_Space);
    EXPECT_EQ(dialogo.TxtDbName->text(), QStringLiteral("VENTAS"));
    EXPECT_TRUE(dialogos->shown().empty());
}

// An embedded database folder is shown as the embedded provider, with no SQL Server port; a server
// typed afterwards gets SQL Server and its port back. A registered folder keeps its whole path.
TEST_F(Acceso, UnaCarpetaEmbebidaMuestraElProveedorIncorporadoYNingunPuerto)
{
    escribeBases(linea("DEMO / SQLITE", "EMPRESA", "sqlite:/datos/demo", "uno"));
    db::frmAcceso dialogo;
    const struct {
        const char* servidor;
        const char* plataforma;
        const char* puerto;
        bool editable;
    } casos[] = {
        {nullptr, "Base incorporada (SQLite)", "", false},  // as the registered entry fills it
        {"SRV01", "SQL Server", "1433", true},
        {"  SQLite:/otra/carpeta", "Base incorporada (SQLite)", "", false},
        {"SRV02\\SQL2019", "SQL Server", "1433", true},
    };
    for (const auto& c : casos) {
        // Each row of the table is labelled in failure output; the null row checks the state right
        // after loading.
        SCOPED_TRACE(c.servidor ? c.servidor : "registered");
        if (c.servidor)
            llena(dialogo, QStringLiteral("EMPRESA"), QString::fromUtf8(c.servidor), QStringLiteral("DEMO"), QString());
        else
            EXPECT_EQ(dialogo.TxtServidor->text(), QStringLiteral("sqlite:/datos/demo"));
        EXPECT_EQ(dialogo.CboPlataformaDB->currentText(), QString::fromUtf8(c.plataforma));
        // The index stays 0 even while the text shows the embedded provider.
        EXPECT_EQ(dialogo.CboPlataformaDB->currentIndex(), 0) << "the statements keep the SQL Server path";
        EXPECT_EQ(dialogo.TxtPuerto->text(), QString::fromUtf8(c.puerto));
        // For the SQLite cases the port box and the platform combo are disabled; a server name
        // enables them again.
        EXPECT_EQ(dialogo.TxtPuerto->isEnabled(), c.editable);
        EXPECT_EQ(dialogo.CboPlataformaDB->isEnabled(), c.editable);
    }
}

// Row 1 is already in the file, so Conectar only reports that it exists and leaves the file byte
// for byte. Choosing the row had emptied the user and password that llena typed, so the session
// receives empty strings.
TEST_F(Acceso, DobleClicConectaConLaConexionElegidaYAvisaQueYaEstaRegistrada)
{
    escribeBases(linea("GESTION1 / SRV1", "GESTION1", "SRV1") + linea("VENTAS / SRV2", "VENTAS", "SRV2"));
    db::frmAcceso dialogo;
    llena(dialogo, QStringLiteral("OTRA"), QStringLiteral("SRVX"), QStringLiteral("ANA"), QStringLiteral("x"));
    dialogo.lstBases->setCurrentRow(1);
    // Queues the reply for the information box that Conectar shows.
    dialogos->answer(ui::vbOK);
    const QByteArray antes = leeBases();

    dialogo.lstBases_DblClick();

    EXPECT_TRUE(dialogo.Aceptar);
    EXPECT_EQ(dialogo.TxtDbName->text(), QStringLiteral("VENTAS"));
    EXPECT_EQ(sesion::session().gUsuarioActual, QString());
    EXPECT_EQ(sesion::session().gClaveUsuario, QString());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("La conexion que intenta registrar ya existe "));
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Atencion"));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbInformation);
    EXPECT_EQ(leeBases(), antes);
}

// The database name contains a comma. Registered lines are comma-separated (the registration test
// checks that a line starts with the key followed by ','), so the name is refused with
// MensajeNombreNoRegistrable. The dialog still closes accepted, and the file stays empty.
TEST_F(Acceso, ConectarConUnNombreQueElArchivoNoGuardaloRechazaYCierraIgual)
{
    escribeBases("");
    db::frmAcceso dialogo;
    llena(dialogo, QStringLiteral("GES,TION"), QStringLiteral("SRV"), QStringLiteral("ANA"), QStringLiteral("x"));
    dialogos->answer(ui::vbOK);
    dialogo.bcAceptar_Click();
    EXPECT_TRUE(dialogo.Aceptar);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, db::MensajeNombreNoRegistrable);
    EXPECT_EQ(leeBases(), QByteArray());
}

TEST_F(Acceso, SinArchivoDeConexionesConectarNoRegistraNiAvisa)
{
    // No escribeBases call, so there is no connections file: the list is empty, and Conectar
    // creates no file and shows nothing.
    db::frmAcceso dialogo;
    EXPECT_EQ(dialogo.lstBases->count(), 0);
    llena(dialogo, QStringLiteral("GESTION1"), QStringLiteral("SRV"), QStringLiteral("ANA"), QStringLiteral("x"));
    dialogo.bcAceptar_Click();
    EXPECT_EQ(dialogo.TxtDbName->text(), QStringLiteral("GESTION1"));
    EXPECT_EQ(dialogo.TxtServidor->text(), QStringLiteral("SRV"));
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_FALSE(QFile::exists(rutaBases()));
    EXPECT_TRUE(dialogo.CmdRegistrar->isEnabled());
    EXPECT_TRUE(dialogo.CmdLineaComando->isEnabled());
}

// ---- Hints and keys ----------------------------------------------------------------------------

TEST_F(Acceso, LasAyudasOcupanLasCajasVaciasYSeEntreganComoValor)
{
    db::frmAcceso dialogo;
    // A server of only blanks counts as empty and gets its hint, and the hint is left selected so
    // typing replaces it. The password box never shows a hint.
    llena(dialogo, QString(), QStringLiteral("   "), QString(), QString());
    EXPECT_EQ(dialogo.TxtDbName->text(), QStringLiteral("ingrese el nombre de la base de datos"));
    EXPECT_EQ(dialogo.TxtServidor->text(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    EXPECT_EQ(dialogo.TxtDbName->selectedText(), dialogo.TxtDbName->text());
    EXPECT_EQ(dialogo.TxtUserPassword->text(), QString());
    // The user box takes its hint when it receives the focus.
    EXPECT_EQ(dialogo.TxtUserId->text(), QString());
    QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(dialogo.TxtUserId, &foco);
    EXPECT_EQ(dialogo.TxtUserId->text(), QStringLiteral("Ingrese el usuario"));

    // Typed text stays; clearing a box brings the hint back.
    dialogo.TxtDbName->setText(QStringLiteral("VENTAS"));
    EXPECT_EQ(dialogo.TxtDbName->text(), QStringLiteral("VENTAS"));
    dialogo.TxtDbName->clear();
    EXPECT_EQ(dialogo.TxtDbName->text(), QStringLiteral("ingrese el nombre de la base de datos"));

    // The hints are handed on as values: the session user becomes the user box's hint text.
    dialogo.bcAceptar_Click();
    EXPECT_EQ(sesion::session().gUsuarioActual, QStringLiteral("Ingrese el usuario"));
    EXPECT_EQ(dialogo.TxtServidor->text(), QStringLiteral("ingrese el nombre del servidor e instancia"));
}

TEST_F(Acceso, EnterPasaDeCajaEnCajaYTerminaEnConectarSinPulsarlo)
{
    db::frmAcceso dialogo;
    llena(dialogo, QStringLiteral("DB"), QStringLiteral("SRV"), QStringLiteral("ANA"), QStringLiteral("x"));
    dialogo.show();
    // The window has to be active for focusWidget() to report the box that Return moved to;
    // qWaitForWindowActive waits until it is.
    QApplication::setActiveWindow(&dialogo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    const std::vector<std::pair<QWidget*, QWidget*>> pasos = {{dialogo.TxtUserId, dialogo.TxtUserPassword},
                                                              {dialogo.TxtDbName, dialogo.TxtServidor},
                                                              {dialogo.TxtServidor, dialogo.bcAceptar}};
    // Return moves the focus from user to password and from database to server, and from server it
    // only focuses Conectar, which stays the default button without being pressed.
    for (const auto& [desde, hacia] : pasos) {
        desde->setFocus();
        QTest::keyClick(desde, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), hacia) << desde->objectName().toStdString();
    }
    EXPECT_FALSE(dialogo.Aceptar);
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(dialogo.TxtServidor->text(), QStringLiteral("SRV"));
    EXPECT_TRUE(dialogo.bcAceptar->isDefault());

    // Enter after the password, database and server known: signs in with what was typed.
    dialogo.TxtUserPassword->setFocus();
    QTest::keyClick(dialogo.TxtUserPassword, Qt::Key_Return);
    EXPECT_TRUE(dialogo.Aceptar);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(sesion::session().gUsuarioActual, QStringLiteral("ANA"));
    dialogo.hide();
}

// With the database and server boxes empty (they show their hints), Enter after the password moves on
// to the database box instead of signing in with the hints as values.
TEST_F(Acceso, EnterTrasLaClaveSinBaseNiServidorSigueALaBase)
{
    db::frmAcceso dialogo;
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    // Filled once shown: showing may propose a registered connection, which is not this case.
    llena(dialogo, QString(), QString(), QStringLiteral("ANA"), QStringLiteral("x"));
    // Return in the password box with both boxes showing hints moves on to the database box
    // instead of accepting.
    dialogo.TxtUserPassword->setFocus();
    QTest::keyClick(dialogo.TxtUserPassword, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialogo.TxtDbName);
    EXPECT_FALSE(dialogo.Aceptar);
    dialogo.hide();
}

}  // namespace
