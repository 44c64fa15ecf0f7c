// The session command line: reading the pairs into the connection values and session variables,
// and the three lines the family builds, read back by the same parser.
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "session/LineaComandos.h"
#include "session/SessionState.h"

#include <QStringList>
#include <memory>

#include <gtest/gtest.h>

namespace {

// One table row: the line given to the parser, then the four connection values it must return and
// the five session variables it must leave behind.
struct CasoLinea {
    const char* nombre;
    QString linea;
    QString servidor, dbName, usuario, password;
    QString usuarioActual, claveUsuario, caja, parametroAdicional, menu;
};

// gClaveUsuario before each case: a password pair must replace it, no pair must keep it.
const QString ClaveAnterior = QStringLiteral("anterior");

// gtest prints a parameter through operator<< when one exists, so failures show the case name
// rather than the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CasoLinea& c) { return os << c.nombre; }

class LineaComandosTest : public ::testing::TestWithParam<CasoLinea> {
protected:
    // The order matters: the reset comes first, so the seeded password is the only value carried
    // into the case and nothing leaks from the previous row.
    void SetUp() override
    {
        sesion::resetSession();
        sesion::session().gClaveUsuario = ClaveAnterior;
    }
    // Resetting again keeps the parsed session values out of any suite that runs after this one.
    void TearDown() override { sesion::resetSession(); }
};

// Each case starts from an empty session except gClaveUsuario. The password follows @Password, but
// it becomes "* *" when the password equals the database name ignoring case, or when both are
// empty, while p.Password still returns the text as written. For example, DbName=Empresa with
// Password=EMPRESA gives p.Password "EMPRESA" and gClaveUsuario "* *". An empty password with a
// non-empty database empties gClaveUsuario instead.
TEST_P(LineaComandosTest, SetsConnectionValuesAndSessionVariables)
{
    const CasoLinea& c = GetParam();
    const sesion::ParametrosConexion p = sesion::InterpretaLineaComandos(c.linea);
    const sesion::SessionState& s = sesion::session();
    EXPECT_EQ(p.Servidor, c.servidor);
    EXPECT_EQ(p.DBName, c.dbName);
    EXPECT_EQ(p.Usuario, c.usuario);
    EXPECT_EQ(p.Password, c.password);
    EXPECT_EQ(s.gUsuarioActual, c.usuarioActual);
    EXPECT_EQ(s.gClaveUsuario, c.claveUsuario);
    EXPECT_EQ(s.gCaja, c.caja);
    EXPECT_EQ(s.gParametroAdicional, c.parametroAdicional);
    EXPECT_EQ(s.gMenu, c.menu);
}

const QString V;  // empty

// Columns after the line: Servidor, DBName, Usuario, Password, gUsuarioActual, gClaveUsuario,
// gCaja, gParametroAdicional, gMenu. Rows without @Caja expect "1", but an @Caja pair with nothing
// after "=" gives empty. gUsuarioActual takes a non-empty @UsuarioLogeado and otherwise falls back
// to @Usuario, whichever comes first. Keys match in any case but need the "@" and an "=". A value
// is trimmed, loses every "=", and ends at ";" or at the end of the line. The lambda names each
// test after nombre, so every nombre must be unique and a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineaComandosTest,
    ::testing::Values(
        CasoLinea{"LauncherLine",
                  " ; @server=SRV01; @dbname=EMPRESA; @usuario=ANA; @Password=secreta; @ParametroAdicional=X1; "
                  "mirk@ ; @UsuarioLogeado = ANA; @Caja=3;",
                  "SRV01", "EMPRESA", "ANA", "secreta", "ANA", "secreta", "3", "X1", V},
        CasoLinea{"KeysInAnyCaseAndBlanksAroundEquals", "@SERVER = srv ;@dbNAME=  Base ;  @usuario=  pepe  ;@menu=M1;",
                  "srv", "Base", "pepe", V, "pepe", ClaveAnterior, "1", V, "M1"},
        CasoLinea{"LoggedUserBeforeUserDoesNotHideTheUser", "@UsuarioLogeado = ANA; @Usuario=PEPE; @DbName=EMP;", V,
                  "EMP", "PEPE", V, "ANA", ClaveAnterior, "1", V, V},
        CasoLinea{"UserWithoutLoggedUserSignsInTheUser", "@Usuario= JUAN ;@DbName=EMP;", V, "EMP", "JUAN", V, "JUAN",
                  ClaveAnterior, "1", V, V},
        CasoLinea{"EmptyLoggedUserTakesTheUser", "@usuario=JUAN; @UsuarioLogeado = ;", V, V, "JUAN", V, "JUAN",
                  ClaveAnterior, "1", V, V},
        CasoLinea{"ValueHoldingAnotherKeyDoesNotHideIt",
                  "@ParametroAdicional=ver @Caja y @Usuario; @Usuario=ANA; @Caja=7;", V, V, "ANA", V, "ANA",
                  ClaveAnterior, "7", "ver @Caja y @Usuario", V},
        CasoLinea{"ValueLosesEveryEqualsAndEndsAtSemicolon", "@Password=a=b;c; @DbName=EMP;", V, "EMP", V, "ab", V,
                  "ab", "1", V, V},
        CasoLinea{"PasswordEqualToDatabaseMeansNoPasswordGiven", "@DbName=Empresa; @Usuario=ANA; @Password=EMPRESA;", V,
                  "Empresa", "ANA", "EMPRESA", "ANA", "* *", "1", V, V},
        CasoLinea{"EmptyPasswordWithDatabaseEmptiesTheSessionPassword", "@DbName=EMP; @Usuario=ANA; @Password=;", V,
                  "EMP", "ANA", V, "ANA", V, "1", V, V},
        CasoLinea{"EmptyPasswordAndDatabaseMeanNoPasswordGiven", "@DbName=; @Usuario=ANA; @Password=;", V, V, "ANA", V,
                  "ANA", "* *", "1", V, V},
        CasoLinea{"CashRegisterPresentButEmpty", "@Usuario=ANA; @Caja=;", V, V, "ANA", V, "ANA", ClaveAnterior, V, V,
                  V},
        CasoLinea{"FirstPairOfAKeyWins", "@Caja=2; @Caja=5;", V, V, V, V, V, ClaveAnterior, "2", V, V},
        CasoLinea{"StrayTokenBeforeAPairInTheSameStretch", "mirk@ @Caja=4; mirk@", V, V, V, V, V, ClaveAnterior, "4", V,
                  V},
        CasoLinea{"LastPairWithoutClosingSemicolonRunsToTheEnd", "@Usuario=ANA; @Server= srv2 ", "srv2", V, "ANA", V,
                  "ANA", ClaveAnterior, "1", V, V},
        CasoLinea{"NonAsciiValuesAreKept", "@Usuario=MUÑOZ; @ParametroAdicional=Año €;", V, V, "MUÑOZ", V, "MUÑOZ",
                  ClaveAnterior, "1", "Año €", V},
        // Bad input: never a failure, only defaults.
        CasoLinea{"EmptyLine", "", V, V, V, V, V, ClaveAnterior, "1", V, V},
        CasoLinea{"UnknownKeysAndBareWords", "hola; @Otro=1; @Usuarios=X; Usuario=Y; @ =3", V, V, V, V, V,
                  ClaveAnterior, "1", V, V},
        CasoLinea{"MissingEqualsIsNotAPair", "@Usuario ANA; @Caja 9;", V, V, V, V, V, ClaveAnterior, "1", V, V},
        CasoLinea{"DoubledSeparatorsAndEquals", ";;@Usuario==ANA;;;@Caja===8;;", V, V, "ANA", V, "ANA", ClaveAnterior,
                  "8", V, V},
        CasoLinea{"KeyWrittenWithNonAsciiLettersIsNotTheKey", "@Usuarío=ANA; @Cajá=3;", V, V, V, V, V, ClaveAnterior,
                  "1", V, V}),
    [](const ::testing::TestParamInfo<CasoLinea>& caso) { return std::string(caso.param.nombre); });

// Pairs typed without ";" are refused with a message that names the keys, never the password (a key
// only mentioned in a value, without "=", stays text: see ValueHoldingAnotherKeyDoesNotHideIt).
TEST(LineaComandosRechazo, UnValorConOtraClaveSeRechazaConUnMensaje)
{
    // Each row is a line where a pair runs into the next key without ";", together with the two
    // keys the refusal must name.
    const struct {
        const char* linea;
        const char* claves;  // the two keys the message names
    } casos[] = {
        {"@Server=srv; @DbName=EMPRESA; @Usuario=x@Password=secreta;", "@Usuario @Password"},
        {"@Server=srv @DbName=EMPRESA; @Usuario=x; @Password=secreta;", "@Server @DbName"},
        {"@Usuario=x; @Password=secreta @Caja=2;", "@Password @Caja"},
        {"@Usuario=x; @ParametroAdicional=a@usuariologeado=b;", "@ParametroAdicional @UsuarioLogeado"},
        {"@Usuario=ver @Caja y luego @Password = secreta;", "@Usuario @Password"},
    };
    // Every case starts from a fresh session and a scripted dialog service that answers OK once.
    // The parse must throw, show exactly one box, and take nothing from the line, not even the
    // pairs that came before the faulty one.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        sesion::resetSession();
        const auto dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        dialogos->answer(ui::vbOK);
        EXPECT_THROW(sesion::InterpretaLineaComandos(QString::fromUtf8(c.linea)), rt::RuntimeError);
        ASSERT_EQ(dialogos->shown().size(), 1U);
        const QString texto = dialogos->shown()[0].prompt;
        // The keys are compared ignoring case because the line may spell them differently; the
        // fourth row writes @usuariologeado, yet @UsuarioLogeado must be found. In the last row,
        // @Caja has no "=" and stays text, so only @Password counts as the run-on key, even with
        // blanks before its "=".
        for (const QString& clave : QString::fromUtf8(c.claves).split(u' '))
            EXPECT_TRUE(texto.contains(clave, Qt::CaseInsensitive)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("secreta")));
        EXPECT_TRUE(sesion::session().gUsuarioActual.isEmpty()) << "nothing of the line is taken";
        EXPECT_TRUE(sesion::session().gClaveUsuario.isEmpty());
    }
    // Puts the screen dialog service back so tests that run later do not use this test's scripted
    // one.
    ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    sesion::resetSession();
}

TEST(LineasDeLaFamilia, AreWrittenExactly)
{
    // The launcher line writes all six values straight after "=", with the stray "mirk@" token
    // between @ParametroAdicional and @UsuarioLogeado.
    EXPECT_EQ(sesion::LineaLanzador("SRV", "EMP", "ANA", "clave", "P1", "2"),
              QStringLiteral(" ; @server=SRV; @dbname=EMP; @usuario=ANA; @Password=clave; @ParametroAdicional=P1; "
                             "mirk@ ; @UsuarioLogeado = ANA; @Caja=2;"));
    // The shortcut line copies its three values untouched, leading and trailing blanks included,
    // and leaves password, extra parameter, logged user and cash register empty.
    EXPECT_EQ(sesion::LineaAccesoDirecto(" SRV", "EMP ", "ana"),
              QStringLiteral(" ; @server= SRV; @dbname=EMP ; @usuario=ana; @Password=; @ParametroAdicional=; mirk@ "
                             "; @UsuarioLogeado = ; @Caja=;"));
    // The ini line puts a blank after "=" for dbname, usuario and Password, fixes Caja at 1, and
    // ends in "mirk@" with no closing ";".
    EXPECT_EQ(sesion::LineaArchivoIni("SRV", "EMP", "ANA", "pw"),
              QStringLiteral("@server=SRV; @dbname= EMP; @usuario= ANA; @Password= pw; @ParametroAdicional=; "
                             "@Caja=1;mirk@"));
}

TEST(LineasDeLaFamilia, ReadBackByTheParser)
{
    sesion::resetSession();
    auto p = sesion::InterpretaLineaComandos(sesion::LineaLanzador("SRV", "EMP", "ANA", "clave", "P1", "2"));
    EXPECT_EQ(p.Servidor, "SRV");
    EXPECT_EQ(p.Usuario, "ANA");
    EXPECT_EQ(p.Password, "clave");
    EXPECT_EQ(sesion::session().gUsuarioActual, "ANA");
    EXPECT_EQ(sesion::session().gCaja, "2");
    EXPECT_EQ(sesion::session().gParametroAdicional, "P1");

    // The shortcut: empty cash register, empty password, the user signs in.
    sesion::resetSession();
    p = sesion::InterpretaLineaComandos(sesion::LineaAccesoDirecto("SRV", "EMP", "PEPE"));
    EXPECT_EQ(p.Password, QString());
    EXPECT_EQ(sesion::session().gClaveUsuario, QString());
    EXPECT_EQ(sesion::session().gCaja, QString());
    EXPECT_EQ(sesion::session().gUsuarioActual, "PEPE");

    sesion::resetSession();
    // The blanks the ini line puts after "=" are trimmed by the parser, so " EMP" returns as
    // "EMP".
    p = sesion::InterpretaLineaComandos(sesion::LineaArchivoIni("SRV", "EMP", "ANA", "pw"));
    EXPECT_EQ(p.DBName, "EMP");
    EXPECT_EQ(p.Password, "pw");
    EXPECT_EQ(sesion::session().gCaja, "1");

    // A password with ";" or "=" does not survive the hand-off.
    sesion::resetSession();
    // LineaLanzador writes the password without escaping it. The parser drops the "=" and stops at
    // the ";", so "a=b;c" returns as "ab", and the "c" is left over as a stray token.
    p = sesion::InterpretaLineaComandos(sesion::LineaLanzador("SRV", "EMP", "ANA", "a=b;c", "", "1"));
    EXPECT_EQ(p.Password, "ab");
    sesion::resetSession();
}

}  // namespace
