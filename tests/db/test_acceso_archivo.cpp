// The registered-connections file: what the dialog lists and finds, what the writer appends, and
// what it refuses.
#include "AccesoFixture.h"

#include "db/LBM_Common.h"
#include "db/frmAcceso.h"
#include "platform/RuntimeError.h"
#include "support/NombresSinArchivo.h"

#include <QListWidget>
#include <QStringList>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using dbtest::ConCarpetaPrograma;

// Gathers the item texts in display order, so that one QStringList comparison checks order,
// repeats and omissions together.
QStringList Listado(const QListWidget& lista)
{
    QStringList claves;
    for (int i = 0; i < lista.count(); ++i) claves << lista.item(i)->text();
    return claves;
}

// One scripted read of BASES.TXT: the bytes, whether the file exists at all, the answers queued
// for the error reporter, and the keys the list must then show.
struct CasoLectura {
    const char* nombre;
    QByteArray contenido;  // empty with `existe` false: no file
    bool existe;
    std::vector<int> respuestas;  // answers to the error reporter, in order
    QStringList claves;
};
// gtest prints a failing parameter through this. Printing only the name keeps messages readable
// instead of dumping raw file bytes.
void PrintTo(const CasoLectura& caso, std::ostream* os) { *os << caso.nombre; }

class LecturaBases : public ConCarpetaPrograma, public ::testing::WithParamInterface<CasoLectura> {};

// Answers are queued before the dialog is built because the listing and any error box happen
// during construction. allAnswersUsed then proves that every queued answer was consumed, no more
// and no fewer.
TEST_P(LecturaBases, ListaLasClavesComoElArchivoLasGuarda)
{
    const CasoLectura& caso = GetParam();
    if (caso.existe) escribeBases(caso.contenido);
    for (const int respuesta : caso.respuestas) dialogos->answer(respuesta);

    const auto dialogo = std::make_unique<db::frmAcceso>();

    EXPECT_EQ(Listado(*dialogo->lstBases), caso.claves);
    EXPECT_TRUE(dialogos->allAnswersUsed());
    // Every box shown must come from the listing, whose title carries " - FormLoad". A box from
    // anywhere else fails here and prints its title.
    for (const ui::ShownBox& caja : dialogos->shown())
        EXPECT_TRUE(caja.title.contains(QStringLiteral(" - FormLoad"))) << caja.title.toStdString();
    // A non-empty listing selects its first row. With no keys the selection stays at -1.
    EXPECT_EQ(dialogo->lstBases->currentRow(), caso.claves.isEmpty() ? -1 : 0);
}

// The list shows only the first field of each record. The port on the second server ("SRV2:1450")
// therefore never appears in a listed key.
const QByteArray kDosRegistros =
    "GESTION1 / SRV1,GESTION1,GESTION1,x,SRV1\r\nVENTAS / SRV2,VENTAS,VENTAS,x,SRV2:1450\r\n";

// CR alone, LF alone and CRLF each end a record, and a missing final break still yields the last
// one. Repeated keys are both listed, and a blank key is skipped. "A / S,A\r\nA,x,S" reads as one
// record whose fields continue on the next line. Fields are trimmed and unquoted, and bytes are
// read as Windows-1252, so 0xD1 lists as Ñ. Each case is named from nombre, so names must be
// unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaBases,
    ::testing::Values(
        CasoLectura{"SinArchivo", {}, false, {}, {}}, CasoLectura{"ArchivoVacio", {}, true, {}, {}},
        CasoLectura{"DosRegistros", kDosRegistros, true, {}, {"GESTION1 / SRV1", "VENTAS / SRV2"}},
        CasoLectura{"RetornoSoloEntreRegistros", "A / S,A,A,x,S\rB / T,B,B,x,T\r\n", true, {}, {"A / S", "B / T"}},
        CasoLectura{"SaltosDeLineaSolos", "A / S,A,A,x,S\nB / T,B,B,x,T\n", true, {}, {"A / S", "B / T"}},
        CasoLectura{"SinSaltoFinal", "A / S,A,A,x,S", true, {}, {"A / S"}},
        CasoLectura{"ClaveRepetida", "A / S,A,A,x,S\r\nA / S,A2,A2,x,S2\r\n", true, {}, {"A / S", "A / S"}},
        CasoLectura{"ClaveEnBlancoNoSeLista", "   ,A,A,x,S\r\nB / T,B,B,x,T\r\n", true, {}, {"B / T"}},
        CasoLectura{
            "CamposQueSiguenEnLaLineaSiguiente", "A / S,A\r\nA,x,S\r\nB / T,B,B,x,T\r\n", true, {}, {"A / S", "B / T"}},
        CasoLectura{"LineasEnBlancoAlFinal", "A / S,A,A,x,S\r\n\r\n  \r\n", true, {}, {"A / S"}},
        CasoLectura{"BlancosAlrededorDeLosCampos", "  a / s  ,A,A,x,S\r\n", true, {}, {"a / s"}},
        CasoLectura{"CamposEntreComillas", "\"A / S\",\"A\",A,x,S\r\n", true, {}, {"A / S"}},
        CasoLectura{
            "TextoAnsi", "MU\xD1OZ / SRV,MU\xD1OZ,MU\xD1OZ,x,SRV\r\n", true, {}, {QStringLiteral("MUÑOZ / SRV")}},
        // A file that ends inside a record: the error reporter decides; going on keeps the key read.
        CasoLectura{"CortadoSeguir", "A / S,A,A,x,S\r\nB / T,B\r\n", true, {ui::vbIgnore}, {"A / S", "B / T"}},
        CasoLectura{"CortadoReintentarYSeguir",
                    "A / S,A,A,x,S\r\nB / T,B\r\n",
                    true,
                    {ui::vbRetry, ui::vbIgnore},
                    {"A / S", "B / T"}}),
    [](const ::testing::TestParamInfo<CasoLectura>& caso) { return std::string(caso.param.nombre); });

// Abandoning the listing leaves what was listed before the failure and selects nothing.
TEST_F(ConCarpetaPrograma, AbandonarElListadoDejaLoYaListadoSinElegir)
{
    // The second record ends after two fields, which makes the listing report. vbAbort stops it
    // after "A / S" has been listed.
    escribeBases("A / S,A,A,x,S\r\nB / T,B\r\n");
    dialogos->answer(ui::vbAbort);
    const auto dialogo = std::make_unique<db::frmAcceso>();
    EXPECT_EQ(Listado(*dialogo->lstBases), QStringList{"A / S"});
    // Going on with vbIgnore selects row 0. Abandoning selects nothing, even though one key is
    // listed.
    EXPECT_EQ(dialogo->lstBases->currentRow(), -1);
}

// linea stores each password in encrypted form, and DatosBase must give it back decrypted. The
// search text "  A / S " is trimmed before comparing. Of the two "A / S" records, the first
// (PRIMERA, S1, "uno") wins.
TEST_F(ConCarpetaPrograma, LaBusquedaDevuelveElPrimeroYLaClaveEnClaro)
{
    escribeBases(linea("A / S", "PRIMERA", "S1", "uno") + linea("A / S", "SEGUNDA", "S2", "dos") +
                 linea("a / s", "MINUSCULA", "S3", "tres"));
    const auto dialogo = std::make_unique<db::frmAcceso>();
    dialogo->DatosBase(QStringLiteral("  A / S "));
    EXPECT_EQ(dialogo->Encontrado().DbName, QStringLiteral("PRIMERA"));
    EXPECT_EQ(dialogo->Encontrado().Servidor, QStringLiteral("S1"));
    EXPECT_EQ(dialogo->Encontrado().Password, QStringLiteral("uno"));

    // Letter case counts; without a match the found entry stays.
    dialogo->DatosBase(QStringLiteral("a / s"));
    EXPECT_EQ(dialogo->Encontrado().DbName, QStringLiteral("MINUSCULA"));
    dialogo->DatosBase(QStringLiteral("NO / ESTA"));
    EXPECT_EQ(dialogo->Encontrado().DbName, QStringLiteral("MINUSCULA"));
    // Neither a hit nor a miss on a well-formed file shows any box.
    EXPECT_TRUE(dialogos->shown().empty());
}

// The truncated record is met twice. The listing meets it first, answered vbIgnore. A lookup for
// an absent key then meets it while reading on to the end of the file.
TEST_F(ConCarpetaPrograma, UnaBusquedaQueTopaConElFinDelArchivoSeInformaUnaVez)
{
    escribeBases("A / S,A,A,x,S\r\nB / T,B\r\n");
    dialogos->answer(ui::vbIgnore);  // the listing
    const auto dialogo = std::make_unique<db::frmAcceso>();
    dialogos->answer(ui::vbRetry);  // the lookup ends whatever the answer
    dialogo->DatosBase(QStringLiteral("C / U"));
    // There are exactly two boxes: the listing's and the lookup's. vbRetry does not make the
    // lookup ask again, so it uses only its one queued answer.
    ASSERT_EQ(dialogos->shown().size(), 2u);
    EXPECT_TRUE(dialogos->shown()[1].title.contains(QStringLiteral(" - DatosBase")));
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

// A pipe or a device under the file's name: the listing reports it once and lists nothing, the
// writer refuses to append, both at once and with the reason.
TEST_F(ConCarpetaPrograma, UnNombreQueNoEsArchivoSeRechazaSinEsperar)
{
    // Each special kind is created in turn at BASES.TXT's path after the previous node is removed.
    // Each comes with the reason text that both the box and the error must contain.
    for (const auto& especial : testsupport::NombresSinArchivo()) {
        SCOPED_TRACE(especial.nombre);
        QFile::remove(rutaBases());
        ASSERT_TRUE(testsupport::CreaEspecial(especial.tipo, rutaBases()));
        const testsupport::Vigia vigia("BASES.TXT");
        // Boxes accumulate across iterations, so each iteration is checked for adding exactly one.
        const std::size_t antes = dialogos->shown().size();
        dialogos->answer(ui::vbIgnore);
        const auto dialogo = std::make_unique<db::frmAcceso>();
        EXPECT_EQ(dialogo->lstBases->count(), 0);
        ASSERT_EQ(dialogos->shown().size(), antes + 1);
        EXPECT_TRUE(dialogos->shown().back().prompt.contains(QString::fromUtf8(especial.motivo)));
        try {
            // The writer must throw rt::RuntimeError number 75 with the same reason. Returning
            // normally reaches ADD_FAILURE.
            db::RegistrarBase(QStringLiteral("K / S"), QStringLiteral("DB"), QStringLiteral("DB"), QStringLiteral("DB"),
                              QStringLiteral("SRV"), false);
            ADD_FAILURE() << "appended to what is no file";
        } catch (const rt::RuntimeError& error) {
            EXPECT_EQ(error.Number, 75);
            EXPECT_TRUE(error.Description.contains(QString::fromUtf8(especial.motivo)));
        }
    }
}

// ---- Writing -----------------------------------------------------------------------------------

struct CasoEscritura {
    const char* nombre;
    // The bytes present before the append. The result must start with them unchanged.
    QByteArray previo;
    bool existe;
    QByteArray comienzo;  // what the new line starts with, after the previous content
};
void PrintTo(const CasoEscritura& caso, std::ostream* os) { *os << caso.nombre; }

class EscrituraBases : public ConCarpetaPrograma, public ::testing::WithParamInterface<CasoEscritura> {};

TEST_P(EscrituraBases, AgregaUnaLineaQueSeLeeDeVuelta)
{
    const CasoEscritura& caso = GetParam();
    if (caso.existe) escribeBases(caso.previo);

    // The second argument, trimmed, becomes the second field, and the third becomes the third. The
    // fourth is the password, stored with a "v1:" prefix. The server is trimmed but keeps its
    // port.
    db::RegistrarBase(QStringLiteral("GESTION1 / SRVDATOS\\SQL2019"), QStringLiteral(" Gestion1 "),
                      QStringLiteral("GESTION1"), QStringLiteral("Gestion1"),
                      QStringLiteral(" SRVDATOS\\SQL2019:1450 "), false);

    const QByteArray contenido = leeBases();
    ASSERT_TRUE(contenido.startsWith(caso.previo));
    // Only the bytes that the call appended.
    const QByteArray nueva = contenido.mid(caso.previo.size());
    EXPECT_TRUE(nueva.startsWith(caso.comienzo + "GESTION1 / SRVDATOS\\SQL2019,Gestion1,GESTION1,v1:"))
        << nueva.toStdString();
    EXPECT_TRUE(nueva.endsWith(",SRVDATOS\\SQL2019:1450\r\n")) << nueva.toStdString();
    // Five fields, so neither the stored password nor any other field adds a comma.
    EXPECT_EQ(nueva.count(','), 4);

    // A fresh dialog reads the file back. This checks that the writer's line lists exactly once
    // and that its password decrypts.
    const auto dialogo = std::make_unique<db::frmAcceso>();
    const QString clave = QStringLiteral("GESTION1 / SRVDATOS\\SQL2019");
    EXPECT_EQ(dialogo->lstBases->findItems(clave, Qt::MatchExactly).size(), 1);
    dialogo->DatosBase(clave);
    EXPECT_EQ(dialogo->Encontrado().Password, QStringLiteral("Gestion1"));
    EXPECT_EQ(dialogo->Encontrado().Servidor, QStringLiteral("SRVDATOS\\SQL2019:1450"));
    EXPECT_TRUE(dialogos->shown().empty());
}

// When the previous content lacks a final break, the writer starts with "\r", and a lone CR is
// enough to end the earlier record. An existing break or an empty file needs nothing in front.
INSTANTIATE_TEST_SUITE_P(Casos, EscrituraBases,
                         ::testing::Values(CasoEscritura{"SinArchivo", {}, false, {}},
                                           CasoEscritura{"ArchivoVacio", {}, true, {}},
                                           CasoEscritura{"UltimaLineaConSalto", "A / S,A,A,x,S\r\n", true, {}},
                                           CasoEscritura{"UltimaLineaSinSalto", "A / S,A,A,x,S", true, "\r"}),
                         [](const ::testing::TestParamInfo<CasoEscritura>& caso) {
                             return std::string(caso.param.nombre);
                         });

// With the last argument true, the stored server gains a trailing '#': "SRV" is found as "SRV#".
// The password holds a comma, quotes, CR LF and a trailing blank, and it still comes back exactly.
TEST_F(ConCarpetaPrograma, OracleMarcaElServidorYLaClaveConComasVuelveIntacta)
{
    const QString clave = QStringLiteral("a,b \"c\"\r\n ");
    db::RegistrarBase(QStringLiteral("ORA / SRV"), QStringLiteral("ORA"), QStringLiteral("ORA"), clave,
                      QStringLiteral("SRV"), true);
    const auto dialogo = std::make_unique<db::frmAcceso>();
    dialogo->DatosBase(QStringLiteral("ORA / SRV"));
    EXPECT_EQ(dialogo->Encontrado().Servidor, QStringLiteral("SRV#"));
    EXPECT_EQ(dialogo->Encontrado().Password, clave);
}

// Each rejected text holds something the reader would split or change: a comma, a line break, a
// leading quote, or a character outside Windows-1252 (U+4E2D).
TEST_F(ConCarpetaPrograma, UnNombreQueElArchivoNoDevolveriaNoSeEscribe)
{
    const QByteArray previo = "A / S,A,A,x,S\r\n";
    escribeBases(previo);
    const QStringList rechazados = {QStringLiteral("GES,TION"), QStringLiteral("GES\r\nTION"),
                                    QStringLiteral("GES\nTION"), QStringLiteral(" \"GESTION"),
                                    QStringLiteral("GESTIÓN\u4E2D")};
    for (const QString& nombre : rechazados) {
        EXPECT_FALSE(db::TextoRegistrable(nombre)) << nombre.toStdString();
        // Each text is tried once as the database name and once as the server. Both must fail with
        // InvalidProcedureCall and MensajeNombreNoRegistrable.
        for (const bool enServidor : {false, true}) {
            try {
                db::RegistrarBase(QStringLiteral("K / S"), enServidor ? QStringLiteral("DB") : nombre,
                                  QStringLiteral("DB"), QStringLiteral("DB"),
                                  enServidor ? nombre : QStringLiteral("SRV"), false);
                ADD_FAILURE() << "aceptado: " << nombre.toStdString();
            } catch (const rt::RuntimeError& error) {
                EXPECT_EQ(error.Number, rt::err::InvalidProcedureCall);
                EXPECT_EQ(error.Description, db::MensajeNombreNoRegistrable);
            }
        }
    }
    // The file is byte-for-byte unchanged, so a refusal happens before anything is written.
    EXPECT_EQ(leeBases(), previo);
    // Quotes and blanks inside a name are kept as written.
    EXPECT_TRUE(db::TextoRegistrable(QStringLiteral("O'Brien \"2\" Ñandú")));
}

// Both parts are upper-cased and trimmed, the server is cut at its first ':', and the two are
// joined with " / ". For example, "srv : 1:2" keeps "srv ", which becomes "SRV". Empty inputs
// still give " / ".
TEST(ClaveConexion, MayusculasSinBlancosYSinPuerto)
{
    EXPECT_EQ(db::ClaveConexion(QStringLiteral(" gestion1 "), QStringLiteral(" srvdatos\\sql2019:1450 ")),
              QStringLiteral("GESTION1 / SRVDATOS\\SQL2019"));
    EXPECT_EQ(db::ClaveConexion(QStringLiteral("DB"), QStringLiteral("srv : 1:2")), QStringLiteral("DB / SRV"));
    EXPECT_EQ(db::ClaveConexion(QString(), QString()), QStringLiteral(" / "));
}

}  // namespace
