// The command bar's settings: the colour style found for the user, database and computer in the
// settings file of the program folder, single keys, and the names taken from the environment and
// the command line. Each case writes its own settings file and environment.
#include "platform/Dialogs.h"
#include "platform/maker/AuxiliarInicio.h"
#include "support/NombresSinArchivo.h"
#include "ui/ModUtilKorBar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace bar = ui::ModUtilKorBar;

namespace {

const char* const kVariables[] = {"USERNAME", "USER", "COMPUTERNAME", "QRB_DBNAME", "GDBNAME", "DBNAME"};

class AjustesBarra : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        zz::AuxiliarInicio().FijaCarpetaPrograma(carpeta_.path());
        for (const char* v : kVariables) {
            guardadas_[v] = qEnvironmentVariableIsSet(v) ? std::optional(qgetenv(v)) : std::nullopt;
            qunsetenv(v);
        }
        qputenv("USERNAME", "ana");
        qputenv("COMPUTERNAME", "pc1");
        bar::FijaLineaComandos(QString());
    }
    void TearDown() override
    {
        bar::FijaLineaComandos(std::nullopt);
        zz::AuxiliarInicio::OlvidaCarpetaPrograma();
        for (const auto& [v, valor] : guardadas_)
            if (valor)
                qputenv(v, *valor);
            else
                qunsetenv(v);
    }
    // The settings file, under a name that differs in letter case from the one read.
    void archivo(const char* texto)
    {
        QFile f(carpeta_.filePath(QStringLiteral("KV512RZ.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    QTemporaryDir carpeta_;
    std::map<const char*, std::optional<QByteArray>> guardadas_;
};

TEST_F(AjustesBarra, ArgumentoDeLaLineaDeComandos)
{
    struct Caso {
        const char* linea;
        const char* clave;
        const char* esperado;
    };
    const Caso casos[] = {
        {"@server=SRV;@dbname=  Empresa  ;@usuario=ANA", "@dbname", "Empresa"},
        {" @DBNAME = \"Mi Base\" ; x=1", "@dbname", "Mi Base"},
        {"@dbname=Empresa", " @DbName ", "Empresa"},
        {"@dbname Empresa;", "@dbname", ""},  // no "=" after the key
        {"@server=SRV;", "@dbname", ""},
        {"", "@dbname", ""},
        {"@dbname=Empresa", "", ""},
        {"@dbname=;@usuario=ANA", "@dbname", ""},
        // The first occurrence anywhere in the text counts, as the family's programs read it.
        {"@dbnameX=1;@dbname=E", "@dbname", ""},
    };
    for (const Caso& c : casos) {
        bar::FijaLineaComandos(QString::fromUtf8(c.linea));
        EXPECT_EQ(bar::ArgumentoLineaComando(QString::fromUtf8(c.clave)), QString::fromUtf8(c.esperado))
            << c.linea << " / " << c.clave;
    }
}

TEST_F(AjustesBarra, UsuarioYBaseDeDatosDelEntorno)
{
    EXPECT_EQ(bar::UsuarioActual(), QStringLiteral("ana"));
    qunsetenv("USERNAME");
    qputenv("USER", " beto ");
    EXPECT_EQ(bar::UsuarioActual(), QStringLiteral("beto"));
    qunsetenv("USER");
    EXPECT_EQ(bar::UsuarioActual(), QStringLiteral("DEFAULT"));

    EXPECT_EQ(bar::BaseDatosActual(), QStringLiteral("DEFAULT"));
    qputenv("DBNAME", "tercera");
    qputenv("GDBNAME", "  ");
    EXPECT_EQ(bar::BaseDatosActual(), QStringLiteral("tercera"));
    qputenv("QRB_DBNAME", " primera ");
    EXPECT_EQ(bar::BaseDatosActual(), QStringLiteral("primera"));
    bar::FijaLineaComandos(QStringLiteral("@dbname Linea;"));  // no "=": the environment decides
    EXPECT_EQ(bar::BaseDatosActual(), QStringLiteral("primera"));
    bar::FijaLineaComandos(QStringLiteral("@dbname= Linea ;"));
    EXPECT_EQ(bar::BaseDatosActual(), QStringLiteral("Linea"));
}

TEST_F(AjustesBarra, RutasYClavesDelArchivo)
{
    EXPECT_EQ(bar::ConBarraFinal(QStringLiteral(" /opt/prog ")), QStringLiteral("/opt/prog/"));
    EXPECT_EQ(bar::ConBarraFinal(QStringLiteral("/opt/prog/")), QStringLiteral("/opt/prog/"));
    EXPECT_EQ(bar::ConBarraFinal(QStringLiteral("C:\\prog\\")), QStringLiteral("C:\\prog\\"));
    EXPECT_EQ(bar::ConBarraFinal(QStringLiteral("  ")), QString());
    EXPECT_EQ(bar::RutaIni(QStringLiteral("kv512rz.ini")), carpeta_.path() + QStringLiteral("/kv512rz.ini"));
    EXPECT_EQ(bar::RutaIni(QStringLiteral("/etc/otro.ini")), QStringLiteral("/etc/otro.ini"));
    EXPECT_EQ(bar::RutaIni(QString()), QString());

    archivo("[Sec]\nPresente=valor\nVacia=\n");
    const QString ini = QStringLiteral("kv512rz.ini");
    EXPECT_EQ(bar::LeerIni(ini, QStringLiteral("sec"), QStringLiteral("presente"), QStringLiteral("d")),
              QStringLiteral("valor"));
    EXPECT_EQ(bar::LeerIni(ini, QStringLiteral("Sec"), QStringLiteral("Falta"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(bar::LeerIni(ini, QStringLiteral("Sec"), QStringLiteral("Vacia"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(bar::LeerIni(QStringLiteral("no_existe.ini"), QStringLiteral("Sec"), QStringLiteral("Presente"),
                           QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(bar::LeerIni(QString(), QStringLiteral("Sec"), QStringLiteral("Presente"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(MapearEstilo, DeEstiloDePantallaAEstiloDeBarra)
{
    const std::pair<qint16, qint16> casos[] = {{0, 1}, {1, 2}, {2, 3},  {3, 4}, {4, 5},
                                               {5, 2}, {7, 2}, {-1, 2}, {99, 2}};
    for (const auto& [estilo, barra] : casos) EXPECT_EQ(bar::MapearEstilo(estilo), barra) << estilo;
}

// The style found for user ANA and database EMPRESA on computer PC1, one settings file per case.
TEST_F(AjustesBarra, EstiloDelUsuarioSegunElArchivo)
{
    struct Caso {
        const char* nombre;
        const char* archivo;
        int esperado;
    };
    const Caso casos[] = {
        {"seccion del usuario", "[ANAStyles]\nStyles=3\n", 4},
        {"equipo y usuario", "[PC1|ANAStyles]\nStyles=2\n", 3},
        {"usuario y base", "[ANA_EMPRESAStyles]\nStyles=4\n", 5},
        {"equipo, usuario y base", "[PC1|ANA_EMPRESAStyles]\nStyles=0\n", 1},
        {"base sola", "[EMPRESA_EMPRESAStyles]\nStyles=2\n", 3},
        {"fuera de rango se saltea", "[ANAStyles]\nStyles=120\n[ANA_EMPRESAStyles]\nStyles=3\n", 4},
        {"negativo se saltea", "[ANAStyles]\nStyles=-1\n[PC1|ANAStyles]\nStyles=4\n", 5},
        {"otra seccion STYLES en cualquier letra", "[General]\nx=1\n[OtroStYlEs]\nStyles=3\n", 4},
        {"sin seccion: la lectura de respaldo da 0", "[General]\nx=1\n", 1},
        {"desborde de 16 bits: como sin seccion", "[ANAStyles]\nStyles=99999\n", 2},
        {"letras: como sin seccion", "[ANAStyles]\nStyles=azul\n", 2},
        {"estilo 1 da 2", "[ANAStyles]\nStyles=1\n", 2},
        {"archivo ilegible", "\xff\xfe\x00[\x01", 1},
    };
    for (const Caso& c : casos) {
        archivo(c.archivo);
        EXPECT_EQ(bar::ResolverEstiloUsuario(QString(), QStringLiteral(" empresa ")), c.esperado) << c.nombre;
    }
}

// A pipe or a device under the settings file's name: the style is found at once, from the defaults,
// and the refusal is said once for all the reads of the file, the search for a style section included.
TEST_F(AjustesBarra, ArchivoQueNoEsArchivoSeRechazaUnaVez)
{
    auto dialogos = std::make_shared<ui::ScriptedDialogs>();
    ui::setDialogService(dialogos);
    for (const auto& especial : testsupport::NombresSinArchivo()) {
        SCOPED_TRACE(especial.nombre);
        // A folder of its own for each case: a refusal is said once per file name in the program's life.
        const QString programa = carpeta_.filePath(QString::fromUtf8(especial.nombre));
        ASSERT_TRUE(QDir().mkpath(programa));
        zz::AuxiliarInicio().FijaCarpetaPrograma(programa);
        ASSERT_TRUE(testsupport::CreaEspecial(especial.tipo, programa + QStringLiteral("/kv512rz.ini")));
        const std::size_t antes = dialogos->shown().size();
        dialogos->answer(ui::vbOK);
        {
            const testsupport::Vigia vigia("ResolverEstiloUsuario");
            EXPECT_EQ(bar::ResolverEstiloUsuario(QString(), QStringLiteral(" empresa ")), 1);
            EXPECT_EQ(bar::BuscarSeccionEstilos(QStringLiteral("kv512rz.ini")), QString());
        }
        ASSERT_EQ(dialogos->shown().size(), antes + 1);
        EXPECT_TRUE(dialogos->shown().back().prompt.contains(QString::fromUtf8(especial.motivo)));
    }
    EXPECT_TRUE(dialogos->allAnswersUsed());
    ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
}

TEST_F(AjustesBarra, SinArchivoYSinNombres)
{
    // No file at all: the fallback read gives "0", so colour style 1.
    EXPECT_EQ(bar::ResolverEstiloUsuario(QString(), QString()), 1);
    EXPECT_EQ(bar::BuscarSeccionEstilos(QStringLiteral("kv512rz.ini")), QString());
    // No database on the line or in the environment: the section of step 5 is DEFAULT_DEFAULT.
    archivo("[DEFAULT_DEFAULTStyles]\nStyles=3\n");
    EXPECT_EQ(bar::SeccionEstiloUsuario(QStringLiteral("kv512rz.ini"), QStringLiteral("nadie"), bar::BaseDatosActual()),
              QStringLiteral("DEFAULT_DEFAULTStyles"));
    EXPECT_EQ(bar::LeerEstiloSeccion(QStringLiteral("kv512rz.ini"), QStringLiteral("  ")), -1);
    EXPECT_EQ(bar::LeerEstiloSeccion(QStringLiteral("kv512rz.ini"), QStringLiteral("DEFAULT_DEFAULTStyles")), 3);
}

}  // namespace
