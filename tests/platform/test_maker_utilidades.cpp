// The maker library's utility object: field values, stored code forms, number reading in the
// regional format (es_AR pinned by the test main), text helpers, paths, dates, the error dialog.
#include "platform/Dialogs.h"
#include "platform/maker/SharedObjects.h"
#include "platform/maker/Utilidades.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using zz::Utilidades;

// One case for FormateaCodigo: the code as typed, the field width, and the stored form expected
// back.
struct CasoCodigo {
    const char* codigo;
    int ancho;
    const char* esperado;
};

class FormateaCodigoTest : public ::testing::TestWithParam<CasoCodigo> {};

// Each case is checked twice. The first call must give the expected form, and a second call on
// that form must return it unchanged, so reformatting a stored code never drifts.
TEST_P(FormateaCodigoTest, GivesTheStoredFormAndIsStableWhenAppliedTwice)
{
    const Utilidades util;
    const auto& c = GetParam();
    const QString forma = util.FormateaCodigo(QString::fromUtf8(c.codigo), c.ancho);
    EXPECT_EQ(forma, QString::fromUtf8(c.esperado));
    EXPECT_EQ(util.FormateaCodigo(forma, c.ancho), forma);
}

// The cases pin the rule. A code of digits alone is trimmed and right-aligned in spaces to the
// width: "1" at 4 gives three spaces then "1", and " 12 " gives "  12". A code holding a letter,
// sign, quote or keyword is only trimmed, so " FC " gives "FC". A code longer than the width
// ("12345" at 4) is kept whole. At width 0 the input's own length is used, so "12 " becomes " 12"
// while "AB " just loses its space.
INSTANTIATE_TEST_SUITE_P(Casos, FormateaCodigoTest,
                         ::testing::Values(CasoCodigo{"1", 4, "   1"}, CasoCodigo{"   1", 4, "   1"},
                                           CasoCodigo{" 12 ", 4, "  12"}, CasoCodigo{"0001", 4, "0001"},
                                           CasoCodigo{"7", 25, "                        7"}, CasoCodigo{"FC", 4, "FC"},
                                           CasoCodigo{" FC ", 4, "FC"}, CasoCodigo{"1A", 4, "1A"},
                                           CasoCodigo{"-1", 4, "-1"}, CasoCodigo{"ELDELGRID", 4, "ELDELGRID"},
                                           CasoCodigo{"'OC'", 4, "'OC'"}, CasoCodigo{"NULL", 4, "NULL"},
                                           CasoCodigo{"12345", 4, "12345"}, CasoCodigo{"", 4, ""},
                                           CasoCodigo{"12 ", 0, " 12"}, CasoCodigo{"AB ", 0, "AB"}));

// One text and what each of the three number readers should give for it.
struct CasoNumero {
    const char* texto;
    std::int64_t monedaRaw;  // ten-thousandths
    double doble;
    long entero;
};

class ConvierteTest : public ::testing::TestWithParam<CasoNumero> {};

// Each text goes through the currency, double and integer readers. The text is streamed after each
// check so a failing case names itself.
TEST_P(ConvierteTest, ReadsRegionalNumbersAndGivesZeroForUnreadableText)
{
    const Utilidades util;
    const auto& c = GetParam();
    const QString texto = QString::fromUtf8(c.texto);
    EXPECT_EQ(util.ConvierteAMoneda(texto).raw(), c.monedaRaw) << c.texto;
    EXPECT_DOUBLE_EQ(util.ConvierteADoble(texto), c.doble) << c.texto;
    EXPECT_EQ(util.ConvierteAEntero(texto), c.entero) << c.texto;
}

// "1.234,50" uses '.' for grouping and ',' for decimals, so the currency raw is 1234.5 × 10000 =
// 12345000. The integer rounds half to even: 12,5 gives 12 and 13,5 gives 14. "1,23456" gives raw
// 12346, since 12345.6 is rounded. "922337203685478" × 10000 passes the int64 limit, so its
// currency is 0 while the double still reads it. Malformed texts ("12abc", "1,2,3", "1.5.", "-")
// give 0 in all three readers, and spaces between digits are dropped ("1 2" is 12).
INSTANTIATE_TEST_SUITE_P(
    Casos, ConvierteTest,
    ::testing::Values(CasoNumero{"1.234,50", 12345000, 1234.5, 1234}, CasoNumero{"  12,5 ", 125000, 12.5, 12},
                      CasoNumero{"13,5", 135000, 13.5, 14}, CasoNumero{"-3,25", -32500, -3.25, -3},
                      CasoNumero{"+7", 70000, 7.0, 7}, CasoNumero{"1 234,5", 12345000, 1234.5, 1234},
                      CasoNumero{",5", 5000, 0.5, 0}, CasoNumero{"1,23456", 12346, 1.23456, 1},
                      CasoNumero{"1,5E2", 1500000, 150.0, 150}, CasoNumero{"", 0, 0.0, 0}, CasoNumero{"   ", 0, 0.0, 0},
                      CasoNumero{"abc", 0, 0.0, 0}, CasoNumero{"12abc", 0, 0.0, 0}, CasoNumero{"1,2,3", 0, 0.0, 0},
                      CasoNumero{"-", 0, 0.0, 0}, CasoNumero{"1.5.", 0, 0.0, 0},
                      CasoNumero{"3000000000", 30000000000000, 3e9, 0},
                      // Digits alone, as most cells hold them, up to where an amount no longer holds them.
                      CasoNumero{"25", 250000, 25.0, 25}, CasoNumero{"007", 70000, 7.0, 7}, CasoNumero{"-0", 0, 0.0, 0},
                      CasoNumero{"12345678901234", 123456789012340000, 12345678901234.0, 0},
                      CasoNumero{"-123456789012345", -1234567890123450000, -123456789012345.0, 0},
                      CasoNumero{"922337203685478", 0, 922337203685478.0, 0}, CasoNumero{"+", 0, 0.0, 0},
                      CasoNumero{"1 2", 120000, 12.0, 12}, CasoNumero{"٣", 0, 0.0, 0}));

// The double reader keeps the sign of a negative zero, which EXPECT_DOUBLE_EQ against 0.0 in the
// table cannot see.
TEST(Utilidades, MinusZeroReadsAsMinusZero)
{
    EXPECT_TRUE(std::signbit(Utilidades().ConvierteADoble(QStringLiteral("-0"))));
    EXPECT_TRUE(std::signbit(Utilidades().ConvierteADoble(QStringLiteral("-0,0"))));
}

// Twenty-one digits overflow the ten-thousandths raw value; the reading gives zero rather than a
// wrapped amount.
TEST(Utilidades, CurrencyOutOfRangeReadsAsZero)
{
    EXPECT_TRUE(Utilidades().ConvierteAMoneda(QStringLiteral("999999999999999999999")).isZero());
}

// RellenaTexto pads the amount with trailing spaces to 15 characters. The currency reader must
// ignore them, reading "1234,56" back as raw 12345600.
TEST(Utilidades, AmountFittedToAWidthReadsBackAsTheSameAmount)
{
    const Utilidades util;
    const QString ajustado = util.RellenaTexto(QStringLiteral("1234,56"), 15);
    EXPECT_EQ(ajustado.size(), 15);
    EXPECT_EQ(util.ConvierteAMoneda(ajustado), rt::Currency::fromRaw(12345600));
}

// ObtieneValorCampo turns null and empty variants into a non-null empty-text value and passes
// other values through untouched, spaces included.
TEST(Utilidades, FieldValuesAreNeverNull)
{
    const Utilidades util;
    EXPECT_EQ(util.ObtieneValorCampo(rt::Null).text(), QString());
    EXPECT_FALSE(util.ObtieneValorCampo(rt::Null).isNull());
    EXPECT_FALSE(util.ObtieneValorCampo(rt::Variant()).isEmpty());
    EXPECT_EQ(util.ObtieneValorCampo(rt::Variant(QStringLiteral(" abc "))).text(), QStringLiteral(" abc "));
    EXPECT_EQ(util.ObtieneValorCampo(rt::Variant(5)).toLong(), 5);

    // The typed getters give their type's default for null: empty text, 0, zero currency, false.
    // Blank text also reads as the number 0.
    EXPECT_EQ(util.ObtieneTextoCampo(rt::Null), QString());
    EXPECT_EQ(util.ObtieneNumeroCampo(rt::Null), 0.0);
    EXPECT_EQ(util.ObtieneNumeroCampo(rt::Variant(QStringLiteral("  "))), 0.0);
    EXPECT_TRUE(util.ObtieneMonedaCampo(rt::Null).isZero());
    EXPECT_FALSE(util.ObtieneBooleanoCampo(rt::Null));
    EXPECT_TRUE(util.ObtieneBooleanoCampo(rt::Variant(true)));
    EXPECT_EQ(util.ObtieneMonedaCampo(rt::Variant(rt::Currency::fromRaw(15000))), rt::Currency::fromRaw(15000));
}

TEST(Utilidades, TextHelpers)
{
    const Utilidades util;
    // RellenaTexto gives exactly the width: it pads with spaces on the right, or cuts on the
    // right. Leading zeros are left alone.
    EXPECT_EQ(util.RellenaTexto(QStringLiteral("A"), 3), QStringLiteral("A  "));
    EXPECT_EQ(util.RellenaTexto(QStringLiteral("ABCD"), 2), QStringLiteral("AB"));
    EXPECT_EQ(util.RellenaTexto(QString(), 1), QStringLiteral(" "));
    EXPECT_EQ(util.RellenaTexto(QStringLiteral("0001"), 4), QStringLiteral("0001"));

    // CortaTexto keeps at most that many leading characters; a longer limit returns the text
    // whole, and 0 gives empty.
    EXPECT_EQ(util.CortaTexto(QStringLiteral("Hola"), 2), QStringLiteral("Ho"));
    EXPECT_EQ(util.CortaTexto(QStringLiteral("Hola"), 10), QStringLiteral("Hola"));
    EXPECT_EQ(util.CortaTexto(QStringLiteral("Hola"), 0), QString());

    // QuitaCaracteres takes any number of strings and removes every occurrence of each, wherever
    // it is.
    EXPECT_EQ(
        util.QuitaCaracteres(QStringLiteral("a,b'c=d,"), QStringLiteral(","), QStringLiteral("'"), QStringLiteral("=")),
        QStringLiteral("abcd"));
    EXPECT_EQ(util.QuitaCaracteres(QStringLiteral("x=1"), QStringLiteral("=")), QStringLiteral("x1"));

    EXPECT_EQ(util.ReemplazaTexto(QStringLiteral("1,5,6"), QStringLiteral(","), QStringLiteral(".")),
              QStringLiteral("1.5.6"));
    // An empty search string leaves the text as it is rather than matching between characters.
    EXPECT_EQ(util.ReemplazaTexto(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    // Matches taken left to right, whole and not overlapping; the replacement is not searched again.
    EXPECT_EQ(util.ReemplazaTexto(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")),
              QStringLiteral("ba"));
    EXPECT_EQ(util.ReemplazaTexto(QStringLiteral("a-a"), QStringLiteral("a"), QStringLiteral("aa")),
              QStringLiteral("aa-aa"));
    EXPECT_EQ(util.ReemplazaTexto(QStringLiteral(",a,,b,"), QStringLiteral(","), QString()), QStringLiteral("ab"));
    // The search is case-sensitive: "A" is not matched by "a".
    EXPECT_EQ(util.ReemplazaTexto(QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("x")),
              QStringLiteral("Ax"));
    // A search string longer than the text simply finds nothing.
    EXPECT_EQ(util.ReemplazaTexto(QStringLiteral("abc"), QStringLiteral("abcd"), QStringLiteral("x")),
              QStringLiteral("abc"));

    // ReemplazaPalabra matches whole words whatever their case. Both "v_ma_articulos" and the
    // final "V_MA_ARTICULOS" are replaced, while "V_MA_ARTICULOSX" is kept because a word
    // character follows the match.
    EXPECT_EQ(util.ReemplazaPalabra(QStringLiteral("select * from v_ma_articulos a, V_MA_ARTICULOSX b, V_MA_ARTICULOS"),
                                    QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS")),
              QStringLiteral("select * from VT_MA_ARTICULOS a, V_MA_ARTICULOSX b, VT_MA_ARTICULOS"));

    EXPECT_EQ(util.QuitaEspacios(QStringLiteral(" O C ")), QStringLiteral("OC"));

    // LimpiaTextoFijo trims spaces and trailing NUL characters from fixed-width values, gives
    // numbers as text and gives null as empty text.
    EXPECT_EQ(util.LimpiaTextoFijo(rt::Variant(QStringLiteral("  12  "))), QStringLiteral("12"));
    EXPECT_EQ(util.LimpiaTextoFijo(rt::Variant(QString::fromUtf16(u"AB\0\0", 4))), QStringLiteral("AB"));
    EXPECT_EQ(util.LimpiaTextoFijo(rt::Variant(5)), QStringLiteral("5"));
    EXPECT_EQ(util.LimpiaTextoFijo(rt::Null), QString());

    // CuentaPalabras splits on runs of spaces, tabs and line breaks. Leading and trailing
    // whitespace adds no empty words, so the SQL line counts 4.
    EXPECT_EQ(util.CuentaPalabras(QString()), 0);
    EXPECT_EQ(util.CuentaPalabras(QStringLiteral("LEN")), 1);
    EXPECT_EQ(util.CuentaPalabras(QStringLiteral(" select  *\tfrom x\r\n")), 4);

    const QStringList tipos{QStringLiteral("FC"), QStringLiteral("TK")};
    // EstaEnLista compares exactly: trailing spaces are not trimmed, so "FC  " is not in the list.
    EXPECT_TRUE(util.EstaEnLista(QStringLiteral("FC"), tipos));
    EXPECT_FALSE(util.EstaEnLista(QStringLiteral("FC  "), tipos));
    EXPECT_FALSE(util.EstaEnLista(QStringLiteral("NC"), tipos));
}

TEST(Utilidades, PathsEndInOneSeparatorAndSplit)
{
    const Utilidades util;
    EXPECT_EQ(util.AgregaBarraRuta(QStringLiteral("/opt/app")), QStringLiteral("/opt/app/"));
    EXPECT_EQ(util.AgregaBarraRuta(QStringLiteral("/opt/app/")), QStringLiteral("/opt/app/"));
    // A trailing backslash is replaced by a slash rather than kept beside a new one.
    EXPECT_EQ(util.AgregaBarraRuta(QStringLiteral("/opt/app\\")), QStringLiteral("/opt/app/"));
    EXPECT_EQ(util.AgregaBarraRuta(QStringLiteral("/")), QStringLiteral("/"));
    // An empty path stays empty instead of becoming the root "/".
    EXPECT_EQ(util.AgregaBarraRuta(QString()), QString());

    QString carpeta, nombre, extension, base;
    // The extension is split at the last dot only and keeps its case; the folder keeps its
    // trailing slash.
    util.DescomponeRuta(QStringLiteral("/img/foto.final.JPG"), carpeta, nombre, extension, base);
    EXPECT_EQ(carpeta, QStringLiteral("/img/"));
    EXPECT_EQ(nombre, QStringLiteral("foto.final.JPG"));
    EXPECT_EQ(extension, QStringLiteral("JPG"));
    EXPECT_EQ(base, QStringLiteral("foto.final"));
    // With no folder and no dot, folder and extension come back empty. The out parameters are
    // overwritten, not left from the previous call.
    util.DescomponeRuta(QStringLiteral("sinextension"), carpeta, nombre, extension, base);
    EXPECT_EQ(carpeta, QString());
    EXPECT_EQ(extension, QString());
    EXPECT_EQ(base, QStringLiteral("sinextension"));
}

TEST(Utilidades, DateLiteralsAreIsoAndUnreadableDatesNeverMatch)
{
    const Utilidades util;
    const struct {
        const char* fecha;
        const char* literal;
    } casos[] = {{"31/12/2024", "'2024-12-31T00:00:00'"},
                 {"5/1/24", "'2024-01-05T00:00:00'"},
                 {"31/12/2024 10:05", "'2024-12-31T10:05:00'"},
                 {"2024-01-05", "'2024-01-05T00:00:00'"},
                 {"30/02/2024", "NULL"},
                 {"hola", "NULL"},
                 {"", "NULL"}};
    for (const auto& c : casos)
        EXPECT_EQ(util.FormateaFechaSQL(QString::fromUtf8(c.fecha)), QString::fromUtf8(c.literal)) << c.fecha;
}

// Swaps the dialog service so InformaError and PideFecha get queued answers and record each box
// instead of showing it.
class DialogosGuionados : public ::testing::Test {
protected:
    void SetUp() override
    {
        guion = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(guion);
    }
    void TearDown() override
    {
        // Every queued answer must have been used. The screen service is then put back so later
        // tests see no script.
        EXPECT_TRUE(guion->allAnswersUsed());
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    }
    std::shared_ptr<ui::ScriptedDialogs> guion;
};

TEST_F(DialogosGuionados, InformaErrorShowsTheErrorAndReturnsTheAnswer)
{
    const rt::RuntimeError error(13, QStringLiteral("No coinciden los tipos"), QStringLiteral("Origen"));
    // Each answer is queued before the call that shows its box; the boxes are recorded in call
    // order.
    guion->answer(ui::vbRetry);
    EXPECT_EQ(
        zz::gUtil().InformaError(error, ui::vbAbortRetryIgnore + ui::vbCritical, QStringLiteral("AbrirRecordset")),
        ui::vbRetry);
    guion->answer(ui::vbIgnore);
    // With only a routine name, the buttons default to abort/retry/ignore plus critical, as
    // shown()[1] checks.
    EXPECT_EQ(zz::gUtil().InformaError(error, QStringLiteral("FNTC$")), ui::vbIgnore);
    guion->answer(ui::vbOK);
    // With only buttons, the title falls back on the error's source, as shown()[2] checks.
    EXPECT_EQ(zz::gUtil().InformaError(error, ui::vbOKOnly), ui::vbOK);

    ASSERT_EQ(guion->shown().size(), 3u);
    const auto& primera = guion->shown()[0];
    EXPECT_EQ(primera.prompt, QStringLiteral("Ha ocurrido el Siguiente Error (13) No coinciden los tipos"));
    EXPECT_EQ(primera.title, QStringLiteral("AbrirRecordset"));
    EXPECT_EQ(primera.buttons, ui::vbAbortRetryIgnore + ui::vbCritical);
    EXPECT_EQ(guion->shown()[1].buttons, ui::vbAbortRetryIgnore + ui::vbCritical);
    EXPECT_EQ(guion->shown()[1].title, QStringLiteral("FNTC$"));
    EXPECT_EQ(guion->shown()[2].title, QStringLiteral("Origen"));  // no routine: the error's source
}

TEST_F(DialogosGuionados, PideFechaGivesTheDateTextOrEmpty)
{
    const Utilidades util;
    guion->answerInput(QStringLiteral("5/1/2024"));
    // The answer is given back normalised to zero-padded dd/MM/yyyy. A cancelled box (nullopt) and
    // an impossible date both give empty text.
    EXPECT_EQ(util.PideFecha(), QStringLiteral("05/01/2024"));
    guion->answerInput(std::nullopt);
    EXPECT_EQ(util.PideFecha(), QString());
    guion->answerInput(QStringLiteral("99/99/2024"));
    EXPECT_EQ(util.PideFecha(), QString());
    ASSERT_FALSE(guion->shown().empty());
    EXPECT_EQ(guion->shown()[0].kind, ui::ShownBox::Kind::Input);
}

TEST(Utilidades, BusyIndicationDoesNotStack)
{
    const Utilidades util;
    // Two on-calls set a single wait cursor, so the one off-call that follows clears it
    // completely.
    util.IndicaProceso(true);
    util.IndicaProceso(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    util.IndicaProceso(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    util.IndicaProceso(false);  // off when already off leaves others' cursors alone
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(SharedObjects, AreMadeOnFirstUseAndAgainAfterRelease)
{
    zz::Utilidades* primera = &zz::gUtil();
    EXPECT_EQ(&zz::gUtil(), primera);
    // After release, gUtil builds its object again on next use, and the new one works, as the
    // formatting call shows.
    zz::releaseSharedMakerObjects();
    EXPECT_EQ(zz::gUtil().FormateaCodigo(QStringLiteral("1"), 4), QStringLiteral("   1"));
    // Each other shared accessor gives the same object on repeated calls.
    EXPECT_EQ(&zz::gIni(), &zz::gIni());
    EXPECT_EQ(&zz::gEquipo(), &zz::gEquipo());
    EXPECT_EQ(&zz::gCamposForm(), &zz::gCamposForm());
    EXPECT_EQ(&zz::gAuxInicio(), &zz::gAuxInicio());
}

}  // namespace
