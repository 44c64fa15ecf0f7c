// The query-definition file's on-demand definitions and column lists, and the column-width file:
// canonical names, rewrites that keep the other tables' lines in order, and damaged files.
#include "lookup/ArchivoAnchos.h"
#include "lookup/ArchivosConsulta.h"
#include "lookup/ConsultasPredeterminadas.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/RuntimeError.h"
#include "platform/maker/AuxiliarInicio.h"
#include "session/SessionState.h"
#include "support/ComoUsuarioComun.h"
#include "support/NombresSinArchivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using lookup::MascaraConsulta;

namespace {

// Every test gets a fresh temporary folder as the program folder, with the query-definition path
// set to consultas.qrx inside it. The session is reset on both sides, so a flag set by one test,
// such as the stock switch, does not carry into the next.
class ArchivosConsulta : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        // The lookup files are placed under this folder, so the paths the first test checks land
        // inside carpeta_.
        zz::AuxiliarInicio().FijaCarpetaPrograma(carpeta_.path());
        // Registration and the column builder read and write this path, which is why the tests
        // read consultas.qrx back after registering.
        lookup::gCons().gRutaMascaraConsultas = ruta(QStringLiteral("consultas.qrx"));
    }
    void TearDown() override
    {
        sesion::resetSession();
        // This undoes FijaCarpetaPrograma, so no later code keeps pointing at carpeta_, which is
        // removed when the fixture is destroyed.
        zz::AuxiliarInicio::OlvidaCarpetaPrograma();
    }
    QString ruta(const QString& nombre) const { return QDir(carpeta_.path()).filePath(nombre); }
    // When the file cannot be opened this returns an empty array, so a missing file and an empty
    // file compare the same.
    QByteArray lee(const QString& nombre) const
    {
        QFile f(ruta(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after a failed open.
    void escribe(const QString& nombre, const QByteArray& bytes) const
    {
        QFile f(ruta(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // ArmaCamposArticulos fills both the column list and the search column by reference. The
    // filter output is optional for tests that only check the columns.
    std::string campos(const QString& tabla, std::string* filtro = nullptr) const
    {
        QString c, f;
        lookup::ArmaCamposArticulos(tabla, c, f);
        if (filtro) *filtro = f.toStdString();
        return c.toStdString();
    }

    // The folder is created with the fixture and removed, with its contents, when the fixture is
    // destroyed after TearDown.
    QTemporaryDir carpeta_;
};

TEST_F(ArchivosConsulta, LaCarpetaEsLaDelProgramaYSusArchivosTienenUnNombre)
{
    // The folder is returned with a trailing slash, and RutaArchivoConsulta joins that folder with
    // the given file name.
    EXPECT_EQ(lookup::CarpetaArchivosConsulta(), carpeta_.path() + QLatin1Char('/'));
    EXPECT_EQ(lookup::RutaArchivoConsulta(lookup::NombreArchivoAnchos), ruta(QStringLiteral("CONSULTASLEN.QRX")));
}

// A program folder its user may not write (a program installed for every user): the lookup files go to
// the user's data folder. Looked at as an ordinary user, since root writes any folder.
TEST_F(ArchivosConsulta, CarpetaDelProgramaDeSoloLecturaUsaLaDelUsuario)
{
    // These are separate folders from carpeta_, so their permissions can change without affecting
    // the fixture's folder.
    const QTemporaryDir programa(testsupport::PlantillaAlcanzable(QStringLiteral("programa")));
    const QTemporaryDir datos(testsupport::PlantillaAlcanzable(QStringLiteral("datos")));
    zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
    // XDG_DATA_HOME points the user's data location at datos, so the folder chosen instead can be
    // checked to start under it.
    qputenv("XDG_DATA_HOME", datos.path().toUtf8());
    bool vista = false, escribible = true;
    QString carpeta;
    {
        // Permissions are changed and restored inside this block, while the ordinary user is
        // active. Assertions that could return early wait until after the block, so a failed check
        // cannot skip the restore.
        const testsupport::ComoUsuarioComun usuario({programa.path(), datos.path()});
        ASSERT_TRUE(usuario.Activo()) << "the test cannot act as an ordinary user";
        // Owner read and execute only: the folder can still be listed and entered, but not
        // written.
        QFile::setPermissions(programa.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        vista = QFileInfo(programa.path()).isDir();
        escribible = QFileInfo(programa.path()).isWritable();
        carpeta = lookup::CarpetaArchivosConsulta();
        // Write permission goes back on before leaving the block, so the folder can be cleaned up
        // afterwards.
        QFile::setPermissions(programa.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The variable is unset so later tests see the default data location.
    qunsetenv("XDG_DATA_HOME");
    // The folder is there and its user reaches it: only writing is denied.
    ASSERT_TRUE(vista) << programa.path().toStdString();
    ASSERT_FALSE(escribible) << programa.path().toStdString();
    EXPECT_TRUE(carpeta.startsWith(datos.path())) << carpeta.toStdString();
    EXPECT_TRUE(QFileInfo(carpeta).isDir()) << carpeta.toStdString();
}

TEST_F(ArchivosConsulta, TropasSeRegistranConSusAnchosYOtrasTablasNo)
{
    // registros is the cumulative record count after each case, because the definitions file
    // persists across iterations. A null anchos marks a table that adds no record; V_MA_ARTICULOS
    // leaves the count at 2.
    const struct {
        const char* tabla;
        int registros;
        const char* anchos;
    } casos[] = {
        {"V_MV_TROPA", 1, "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
        {"v_mv_tropa_stock", 2, "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
        {"V_MA_ARTICULOS", 2, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        lookup::RegistraConsultaPredeterminada(QString::fromLatin1(c.tabla));
        const auto registros = lookup::LeeMascaras(ruta(QStringLiteral("consultas.qrx")));
        ASSERT_TRUE(registros);
        ASSERT_EQ(static_cast<int>(registros->size()), c.registros);
        if (!c.anchos) continue;
        EXPECT_EQ(registros->back().Tabla.trimmed(), QString::fromLatin1(c.tabla));  // the caller's letter case
        const auto lineas = lookup::LeeArchivoAnchos(ruta(QStringLiteral("CONSULTASLEN.QRX")));
        ASSERT_FALSE(lineas.empty());
        // The last width line is the one just appended, and its widths are compared as exact text,
        // decimals included.
        EXPECT_EQ(lineas.back().Anchos.toStdString(), std::string(c.anchos));
    }
}

TEST_F(ArchivosConsulta, ArmaCamposDeLasDefinicionesPorDefecto)
{
    // This writes the default definitions. In each pair that follows, the filter is the first
    // column of the list.
    lookup::InicializaConsultasPredeterminadas();
    std::string filtro;
    EXPECT_EQ(campos(QStringLiteral("V_MA_ARTICULOS"), &filtro),
              "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO");
    EXPECT_EQ(filtro, "V_MA_ARTICULOS.DESCRIPCION");
    EXPECT_EQ(campos(QStringLiteral("VT_CLIENTES"), &filtro), "RAZON_SOCIAL,CODIGO,CONTACTO");
    EXPECT_EQ(filtro, "RAZON_SOCIAL");
    // The stock switch adds Stock and PuntoPedido. The lower-case name still finds the definition
    // and gets the upper-case qualified columns.
    sesion::session().gMostrarStockEnConsultas = true;
    EXPECT_EQ(campos(QStringLiteral("stk_ma_articulos"), &filtro),
              "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido");
    EXPECT_EQ(filtro, "STK_MA_ARTICULOS.DESCRIPCION");
    sesion::session().gMostrarStockEnConsultas = false;
    EXPECT_EQ(campos(QStringLiteral("STK_MA_ARTICULOS")),
              "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito");
    // A table with no definition yields every column (*) and an empty filter.
    EXPECT_EQ(campos(QStringLiteral("NO_DEFINIDA"), &filtro), "*");
    EXPECT_EQ(filtro, "");
}

TEST_F(ArchivosConsulta, SinArchivoOConRegistroAMediasLosCamposSonTodos)
{
    // The filter starts non-empty to show that it is cleared when no file exists.
    std::string filtro = "x";
    EXPECT_EQ(campos(QStringLiteral("VT_CLIENTES"), &filtro), "*");
    EXPECT_EQ(filtro, "");
    // A record cut short is not read; a one-column definition is its own search column.
    QByteArray bytes =
        MascaraConsulta{QStringLiteral("U"), QStringLiteral("MA_CUENTAS"), QStringLiteral("|CODIGO|"), {}}.Registro();
    // left(700) cuts the second record short, while the complete first record before it still
    // reads.
    bytes += MascaraConsulta{QStringLiteral("V"), QStringLiteral("VT_CLIENTES"), QStringLiteral("|A|B|"), {}}
                 .Registro()
                 .left(700);
    escribe(QStringLiteral("consultas.qrx"), bytes);
    EXPECT_EQ(campos(QStringLiteral("VT_CLIENTES")), "*");
    EXPECT_EQ(campos(QStringLiteral("MA_CUENTAS"), &filtro), "CODIGO");
    EXPECT_EQ(filtro, "CODIGO");
}

TEST_F(ArchivosConsulta, ReescribirAnchosConservaElOrdenDeLasOtrasTablas)
{
    // Each line holds two quoted fields and ends in CRLF.
    escribe(QStringLiteral("CONSULTASLEN.QRX"), "\"UNO\",\"1|2|\"\r\n\"V_TA_RUBROS\",\"3|4|\"\r\n\"TRES\",\"5|\"\r\n");
    // The lower-case name replaces the V_TA_RUBROS line: that line is removed and the new one goes
    // last in the caller's case, while UNO and TRES keep their order.
    lookup::GrabaAnchosConsulta(QStringLiteral("v_ta_rubros"), QStringLiteral("10|20|30|"));
    EXPECT_EQ(lee(QStringLiteral("CONSULTASLEN.QRX")),
              QByteArray("\"UNO\",\"1|2|\"\r\n\"TRES\",\"5|\"\r\n\"v_ta_rubros\",\"10|20|30|\"\r\n"));
    // The auxiliary file used for the rewrite is gone afterwards.
    EXPECT_FALSE(QFile::exists(ruta(QStringLiteral("CONSULTASLEN.AUX"))));
}

TEST_F(ArchivosConsulta, AnchosSinArchivoOConLineaRota)
{
    // With no width file, the rewrite creates one holding just the new line.
    lookup::GrabaAnchosConsulta(QStringLiteral("MA_CUENTAS"), QStringLiteral("1440|"));
    EXPECT_EQ(lee(QStringLiteral("CONSULTASLEN.QRX")), QByteArray("\"MA_CUENTAS\",\"1440|\"\r\n"));
    // A line without its second field ends the reading; the lines before it count.
    escribe(QStringLiteral("CONSULTASLEN.QRX"), "\"A\",\"1|\"\r\n\"ROTA\r\n\"B\",\"2|\"\r\n");
    const auto lineas = lookup::LeeArchivoAnchos(ruta(QStringLiteral("CONSULTASLEN.QRX")));
    // Reading stops at "ROTA, so B is never reached.
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_EQ(lineas[0].Tabla, QStringLiteral("A"));
}

// A rewrite leaves only lines that read back the same: a broken line of the old file is dropped
// (the lines behind it are kept), and a table name with a quote or a lone CR, which the quoted form
// cannot hold, is not written at all.
TEST_F(ArchivosConsulta, ReescribirDejaSoloLineasQueSeReleen)
{
    // Two lines here cannot be read back: "ROTA has no second field, and "C\rD" holds a lone CR in
    // its name. Both disappear from the rewrite, while DOS, behind them, is kept.
    escribe(QStringLiteral("CONSULTASLEN.QRX"), "\"UNO\",\"1|\"\r\n\"ROTA\r\n\"C\rD\",\"3|\"\r\n\"DOS\",\"4|\"\r\n");
    lookup::GrabaAnchosConsulta(QStringLiteral("NUEVA"), QStringLiteral("9|"));
    EXPECT_EQ(lee(QStringLiteral("CONSULTASLEN.QRX")),
              QByteArray("\"UNO\",\"1|\"\r\n\"DOS\",\"4|\"\r\n\"NUEVA\",\"9|\"\r\n"));
    // The rewrite refuses a quote, a CR or an LF in the name and leaves the file byte for byte as
    // before.
    for (const QString& mala : {QStringLiteral("MAL\"A"), QStringLiteral("MAL\rB"), QStringLiteral("MAL\nC")}) {
        SCOPED_TRACE(mala.toStdString());
        lookup::GrabaAnchosConsulta(mala, QStringLiteral("5|"));
        EXPECT_EQ(lee(QStringLiteral("CONSULTASLEN.QRX")),
                  QByteArray("\"UNO\",\"1|\"\r\n\"DOS\",\"4|\"\r\n\"NUEVA\",\"9|\"\r\n"));
    }
    // The widths written after such an attempt are read back.
    lookup::GrabaAnchosConsulta(QStringLiteral("ULTIMA"), QStringLiteral("7|"));
    const auto lineas = lookup::LeeArchivoAnchos(ruta(QStringLiteral("CONSULTASLEN.QRX")));
    // The file holds UNO, DOS, NUEVA and ULTIMA: the refused names left nothing that would stop
    // the reading early.
    ASSERT_EQ(lineas.size(), 4u);
    EXPECT_EQ(lineas.back().Tabla, QStringLiteral("ULTIMA"));
    EXPECT_EQ(lineas.back().Anchos, QStringLiteral("7|"));
}

TEST_F(ArchivosConsulta, AnchosNoSeEscribenEnUnaCarpetaQueNoSePuedeEscribir)
{
    escribe(QStringLiteral("CONSULTASLEN.QRX"), "\"A\",\"1|\"\r\n");
    // The auxiliary path lies in a folder that does not exist, so writing it fails and throws
    // before the original file is replaced.
    EXPECT_THROW(lookup::ReescribeAnchos(ruta(QStringLiteral("CONSULTASLEN.QRX")),
                                         ruta(QStringLiteral("no/hay/CONSULTASLEN.AUX")), QStringLiteral("B"),
                                         QStringLiteral("2|")),
                 rt::RuntimeError);
    EXPECT_EQ(lee(QStringLiteral("CONSULTASLEN.QRX")), QByteArray("\"A\",\"1|\"\r\n"));  // the old file stays
}

TEST_F(ArchivosConsulta, PrimerAnchoLeeAmbosSeparadoresDecimales)
{
    const struct {
        const char* lista;
        double ancho;
        const char* resto;
    } casos[] = {{"1529.188|2|", 1529.188, "2|"}, {"659,4944|", 659.4944, ""}, {"x|", 0, ""}, {"1440|", 1440, ""}};
    for (const auto& c : casos) {
        QString lista = QString::fromLatin1(c.lista);
        double ancho = -1;
        ASSERT_TRUE(lookup::TomaPrimerAncho(lista, ancho)) << c.lista;
        EXPECT_DOUBLE_EQ(ancho, c.ancho) << c.lista;
        EXPECT_EQ(lista, QString::fromLatin1(c.resto));
    }
    QString vacia;
    double ancho = 0;
    // An empty list has no width to take and returns false.
    EXPECT_FALSE(lookup::TomaPrimerAncho(vacia, ancho));
    // Widths are rounded to whole numbers, each followed by a pipe: 2879.6 becomes 2880.
    EXPECT_EQ(lookup::TextoAnchos({1440.0, 2879.6}), QStringLiteral("1440|2880|"));
}

// A pipe or a device under a lookup file's name is refused at once with its reason (error 75, as an
// unreadable file): the readers raise it, the rewrites that count an unreadable file as empty put a
// regular file in its place, and the definition registration passes it over without writing.
TEST_F(ArchivosConsulta, NombreQueNoEsArchivoSeRechazaSinEsperar)
{
    using testsupport::Vigia;
    const QString mascaras = ruta(QStringLiteral("consultas.qrx"));
    const QString anchos = ruta(QStringLiteral("CONSULTASLEN.QRX"));
    for (const auto& especial : testsupport::NombresSinArchivo()) {
        SCOPED_TRACE(especial.nombre);
        for (const QString& r : {mascaras, anchos}) {
            // The regular file is removed first so the special node can be created at the same
            // path.
            QFile::remove(r);
            ASSERT_TRUE(testsupport::CreaEspecial(especial.tipo, r));
        }
        // Each reader must throw RuntimeError 75, whose description carries the kind's reason. A
        // call that returns normally is recorded as a failure.
        const auto rechaza = [&](const char* que, const std::function<void()>& lectura) {
            SCOPED_TRACE(que);
            const Vigia vigia(que);
            try {
                lectura();
                ADD_FAILURE() << "read without a refusal";
            } catch (const rt::RuntimeError& e) {
                EXPECT_EQ(e.Number, 75);
                EXPECT_TRUE(e.Description.contains(QString::fromUtf8(especial.motivo))) << e.Description.toStdString();
            }
        };
        rechaza("LeeMascaras", [&] { (void)lookup::LeeMascaras(mascaras); });
        rechaza("ArmaCamposArticulos", [&] { (void)campos(QStringLiteral("VT_CLIENTES")); });
        rechaza("LeeArchivoAnchos", [&] { (void)lookup::LeeArchivoAnchos(anchos); });
        rechaza("AgregaMascaras", [&] {
            lookup::AgregaMascaras(mascaras, {MascaraConsulta{QStringLiteral("T"), QStringLiteral("X"), {}, {}}});
        });
        {
            const Vigia vigia("RegistraConsultaPredeterminada");
            // Registration neither throws nor writes here: the definitions path is still not a
            // regular file afterwards.
            lookup::RegistraConsultaPredeterminada(QStringLiteral("V_MV_TROPA"));
        }
        EXPECT_FALSE(QFileInfo(mascaras).isFile());
        {
            const Vigia vigia("GrabaAnchosConsulta");
            lookup::GrabaAnchosConsulta(QStringLiteral("MA_CUENTAS"), QStringLiteral("1440|"));
        }
        // The width rewrite treats the special node as an empty file and puts a regular file in
        // its place, holding only the new line.
        EXPECT_EQ(lee(QStringLiteral("CONSULTASLEN.QRX")), QByteArray("\"MA_CUENTAS\",\"1440|\"\r\n"));
        EXPECT_FALSE(QFileInfo(anchos).isSymLink());
    }
    // Regular files read as before.
    QFile::remove(mascaras);
    // With the special definitions node removed, the defaults are written to a regular file and
    // read as usual. The width file left by the last rewrite has one line.
    lookup::InicializaConsultasPredeterminadas();
    EXPECT_EQ(campos(QStringLiteral("VT_CLIENTES")), "RAZON_SOCIAL,CODIGO,CONTACTO");
    ASSERT_EQ(lookup::LeeArchivoAnchos(anchos).size(), 1u);
}

}  // namespace
