// Value formats and small helpers, with the es_AR regional settings pinned by the test main
// (decimal comma, point grouping, two currency digits).
#include "platform/Regional.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "session/Formatos.h"
#include "session/SessionState.h"
#include "support/NombresSinArchivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row of the FmtMoneda table. As the rows show, decimales has markers: -1 takes the session
// setting, -2 writes no decimals and no separator, -3 returns the text untouched, 0 takes the
// currency digits of the regional settings, and a positive count is used as given. ancho pads on
// the right with blanks and is capped at 25. decimalesSesion is written to the session before the
// call.
struct CasoMoneda {
    const char* nombre;
    rt::Variant valor;
    int decimales;
    bool miles;
    int ancho;
    QString decimalesSesion;
    QString esperado;
};
// Lets gtest print the case name, not the struct's raw bytes, when a row fails.
std::ostream& operator<<(std::ostream& os, const CasoMoneda& c) { return os << c.nombre; }

class FmtMonedaTest : public ::testing::TestWithParam<CasoMoneda> {
protected:
    // The rows write gCantidadDecimales into the shared session, so it is reset after each one to
    // keep the next test from inheriting it.
    void TearDown() override { sesion::resetSession(); }
};

TEST_P(FmtMonedaTest, WritesTheAmount)
{
    const CasoMoneda& c = GetParam();
    // FmtMoneda reads the setting at call time, so it has to be in place before the call.
    sesion::session().gCantidadDecimales = c.decimalesSesion;
    EXPECT_EQ(sesion::FmtMoneda(c.valor, c.decimales, c.miles, c.ancho), c.esperado);
}

const QString Dos = QStringLiteral("2");

// The lambda names each generated test after nombre, so every nombre must be unique and a valid
// test name. Rounding is half to even: 2,5 gives 2 and 3,5 gives 4, and at two places 0,125 gives
// 0,12 while 0,135 gives 0,14. -0,4 rounds to 0 with no sign. The 12 integer digits of
// 123456789012,3456 survive, giving ,35. Only the leading number of the setting is read, so "3
// decimales" gives 3, and a blank setting falls back to the currency digits. The raw currency
// 12345000 prints as 1.234,50, which is four implied decimal places. Unreadable text counts as 0
// unless -3 keeps it whole.
INSTANTIATE_TEST_SUITE_P(
    Casos, FmtMonedaTest,
    ::testing::Values(CasoMoneda{"SessionDecimals", "1234,5", -1, false, 0, Dos, "1234,50"},
                      CasoMoneda{"SessionDecimalsGrouped", "1234,5", -1, true, 0, Dos, "1.234,50"},
                      CasoMoneda{"NoDecimalsNoSeparator", "1234,5", -2, false, 0, Dos, "1234"},
                      CasoMoneda{"ExplicitCount", "1234,5", 3, false, 0, Dos, "1234,500"},
                      CasoMoneda{"LeadingZeroKept", "0,5", -1, false, 0, Dos, "0,50"},
                      CasoMoneda{"HalfToEvenDown", "2,5", -2, false, 0, Dos, "2"},
                      CasoMoneda{"HalfToEvenUp", "3,5", -2, false, 0, Dos, "4"},
                      CasoMoneda{"HalfToEvenAtTwoDecimals", "0,125", 2, false, 0, Dos, "0,12"},
                      CasoMoneda{"HalfToEvenAtTwoDecimalsOdd", "0,135", 2, false, 0, Dos, "0,14"},
                      CasoMoneda{"NegativeGrouped", "-1234567,891", -1, true, 0, Dos, "-1.234.567,89"},
                      CasoMoneda{"NegativeRoundingToZero", "-0,4", -2, false, 0, Dos, "0"},
                      CasoMoneda{"LargeAmountExact", "123456789012,3456", -1, true, 0, Dos, "123.456.789.012,35"},
                      CasoMoneda{"MoreDecimalsThanCurrencyKeeps", "1,5", 6, false, 0, Dos, "1,500000"},
                      CasoMoneda{"UntouchedText", "12abc", -3, true, 40, Dos, "12abc"},
                      CasoMoneda{"BlankSettingTakesCurrencyDigits", "1234,5", -1, false, 0, " ", "1234,50"},
                      CasoMoneda{"ExplicitZeroTakesCurrencyDigits", "7", 0, false, 0, Dos, "7,00"},
                      CasoMoneda{"SettingReadFromItsStart", "1234,5", -1, false, 0, "3 decimales", "1234,500"},
                      CasoMoneda{"SettingZeroOneDecimal", "1234,56", -1, false, 0, "1", "1234,6"},
                      CasoMoneda{"WidthCappedAt25", "1234,5", -1, false, 40, Dos, "1234,50                  "},
                      CasoMoneda{"WidthPads", "1,5", 2, false, 8, Dos, "1,50    "},
                      CasoMoneda{"CurrencyValue", rt::Currency::fromRaw(12345000), -1, true, 0, Dos, "1.234,50"},
                      CasoMoneda{"DoubleValue", 1234.5, -1, false, 0, Dos, "1234,50"},
                      CasoMoneda{"WholeNumber", 1000000, -2, true, 0, Dos, "1.000.000"},
                      CasoMoneda{"UnreadableTextIsZero", "abc", 2, false, 0, Dos, "0,00"}),
    [](const ::testing::TestParamInfo<CasoMoneda>& caso) { return std::string(caso.param.nombre); });

// Any negative count other than -1, -2 and -3 must throw InvalidProcedureCall. FAIL is reached
// only if nothing was thrown.
TEST(FmtMoneda, NegativeCountOtherThanTheMarkersIsAnInvalidCall)
{
    try {
        (void)sesion::FmtMoneda("1", -5, false, 0);
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, rt::err::InvalidProcedureCall);
    }
}

// The currency digits follow the regional settings when they change within a run.
TEST(FmtMoneda, CurrencyDigitsFollowTheRegionalLocale)
{
    // The pinned settings are shared by the whole run, so the previous ones are kept here and put
    // back before any check. Otherwise later tests would see a currency with no decimals.
    const rt::Regional antes = rt::regional();
    rt::pinRegional(QLocale(QLocale::Japanese, QLocale::Japan));  // a currency without decimals
    const QString sinDecimales = sesion::FmtMoneda("7", 0, false, 0);
    rt::setRegional(antes);
    EXPECT_EQ(sinDecimales, QStringLiteral("7"));
    // The same call after the restore gives two digits again. This shows the currency digits are
    // looked up on each call and not kept from an earlier one.
    EXPECT_EQ(sesion::FmtMoneda("7", 0, false, 0), QStringLiteral("7,00"));
}

// normal is the result with the default argument, and porDefectoVerdadero is the result when true
// is passed for unknown text. The false words ("", "0", "NO", "n", "Falso", "FALSE") stay false in
// both columns. Text outside the list, such as " SI", " NO", "Yes" or "sí", takes the default, so
// the words are matched without trimming.
TEST(ValorBooleano, ReadsTheFixedWords)
{
    struct Caso {
        const char* texto;
        bool normal;
        bool porDefectoVerdadero;
    };
    const Caso casos[] = {
        {"si", true, true},      {"s", true, true},       {"Verdadero", true, true}, {"true", true, true},
        {"-1", true, true},      {"1", true, true},       {" SI", false, true},      {"", false, false},
        {"0", false, false},     {"NO", false, false},    {" NO", false, true},      {"n", false, false},
        {"Falso", false, false}, {"FALSE", false, false}, {"Yes", false, true},      {"sí", false, true},
    };
    for (const Caso& c : casos) {
        // The text is streamed after the check so a failing row names itself.
        EXPECT_EQ(sesion::ValorBooleano(QString::fromUtf8(c.texto)), c.normal) << c.texto;
        EXPECT_EQ(sesion::ValorBooleano(QString::fromUtf8(c.texto), true), c.porDefectoVerdadero) << c.texto;
    }
}

TEST(FormatosFijos, WriteDatesAndTimesThroughFormat)
{
    // The moment is built in UTC. All three formats use day/month/two-digit year and a 24-hour
    // clock, and seconds are dropped: 14:07:09 prints as 14:07.
    const rt::Variant fecha(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC));
    EXPECT_EQ(rt::Format(fecha, sesion::FormatoFechaHora()), QStringLiteral("05/03/24 14:07"));
    EXPECT_EQ(rt::Format(fecha, sesion::FormatoFecha()), QStringLiteral("05/03/24"));
    EXPECT_EQ(rt::Format(fecha, sesion::FormatoHora()), QStringLiteral("14:07"));
}

// With soloTexto only hora is read. A point is a decimal mark for hours ("1.5" is 90), a colon
// splits hours and minutes ("2:30" is 150), hours are not wrapped at 24 ("25:30" is 1530), a comma
// is not a decimal mark ("1,5" is one hour, 60), and unreadable text is 0. Without soloTexto, a
// blank hora falls back to the horas and minutos fields: 2 and 15 give 135.
TEST(HoraAMinutos, ReadsHourTexts)
{
    struct Caso {
        const char* hora;
        const char* horas;
        const char* minutos;
        bool soloTexto;
        double esperado;
    };
    const Caso casos[] = {
        {"1.5", "", "", true, 90},     {"2:30", "", "", true, 150},    {"25:30", "", "", true, 1530},
        {"0:45", "", "", true, 45},    {"1,5", "", "", true, 60},      {"abc", "", "", true, 0},
        {"14:07", "", "", false, 847}, {"25:30", "", "", false, 1530}, {"", "2", "15", false, 135},
        {"  ", "0", "0", false, 0},    {"", "x", "", false, 0},        {"", "0", "30", false, 30},
        {"", "2", "15", true, 0},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(sesion::HoraAMinutos(c.hora, c.horas, c.minutos, c.soloTexto), c.esperado)
            << c.hora << " / " << c.horas << " / " << c.minutos;
}

TEST(MinutosAHora, WritesHoursAndMinutes)
{
    struct Caso {
        double minutos;
        const char* separador;
        const char* esperado;
        long horas;
        long resto;
    };
    const Caso casos[] = {
        {150, ":", "02:30", 2, 30}, {605, ":", "10:05", 10, 5},   {6000, ":", "100:00", 100, 0},
        {59, ":", "00:59", 0, 59},  {0, ":", "00:00", 0, 0},      {150, "  ", "02:30", 2, 30},
        {150, "h", "02h30", 2, 30}, {150.5, ":", "02:30", 2, 30}, {151.5, ":", "02:32", 2, 32},
    };
    for (const Caso& c : casos) {
        // The out arguments start at -7 so a call that fails to write them is caught.
        long horas = -7;
        long resto = -7;
        EXPECT_EQ(sesion::MinutosAHoraConSeparador(c.minutos, horas, resto, c.separador), QString(c.esperado))
            << c.minutos;
        EXPECT_EQ(horas, c.horas) << c.minutos;
        EXPECT_EQ(resto, c.resto) << c.minutos;
    }

    // With "." the hours are a decimal number and the out arguments are left alone.
    long horas = -7;
    long resto = -7;
    // With "." the result is hours with two decimals and no leading zero: 90 minutes is 1.50 and
    // 30 minutes is .50.
    EXPECT_EQ(sesion::MinutosAHoraConSeparador(90, horas, resto, "."), QStringLiteral("1.50"));
    EXPECT_EQ(sesion::MinutosAHoraConSeparador(30, horas, resto, "."), QStringLiteral(".50"));
    EXPECT_EQ(horas, -7);
    EXPECT_EQ(resto, -7);
}

TEST(TiempoTranscurrido, CountsAcrossMidnightAndDropsNoise)
{
    // Across midnight the count wraps at 86400: from 86399.5 to 0.5 is 86400 - 86399.5 + 0.5 = 1.
    EXPECT_FLOAT_EQ(sesion::TiempoTranscurrido(86399.5F, 0.5F), 1.0F);
    EXPECT_FLOAT_EQ(sesion::TiempoTranscurrido(10.0F, 12.5F), 2.5F);
    // A difference of 0.005 seconds is returned as 0.
    EXPECT_FLOAT_EQ(sesion::TiempoTranscurrido(10.0F, 10.005F), 0.0F);
    const float ahora = sesion::Timer();
    // Timer counts seconds since midnight, so its value lies in [0, 86400).
    EXPECT_GE(ahora, 0.0F);
    EXPECT_LT(ahora, 86400.0F);
}

// Each test gets its own temporary folder, which is removed with the fixture.
class ArchivosTest : public ::testing::Test {
protected:
    QString Ruta(const QString& nombre) const { return dir.filePath(nombre); }
    void Escribe(const QString& nombre, const QByteArray& contenido) const
    {
        QFile f(Ruta(nombre));
        // ASSERT inside a helper that returns void leaves only the helper, so the calling test
        // goes on after a failed open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    QByteArray Lee(const QString& nombre) const
    {
        QFile f(Ruta(nombre));
        // A missing file reads as "<no existe>", so an expected empty content cannot be matched by
        // a file that was never written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    QTemporaryDir dir;
};

TEST_F(ArchivosTest, ExisteArchivoOnlyForReadableFiles)
{
    Escribe("a.txt", "x");
    EXPECT_TRUE(sesion::ExisteArchivo(Ruta("a.txt")));
    EXPECT_FALSE(sesion::ExisteArchivo(Ruta("b.txt")));
    EXPECT_FALSE(sesion::ExisteArchivo(Ruta("falta/a.txt")));
    EXPECT_FALSE(sesion::ExisteArchivo(QString()));
    // A folder, an empty path, a missing folder and a quoted path all count as not existing. Only
    // the SinComillas variant strips the quotes.
    EXPECT_FALSE(sesion::ExisteArchivo(dir.path()));
    EXPECT_FALSE(sesion::ExisteArchivo(QLatin1Char('"') + Ruta("a.txt") + QLatin1Char('"')));
    EXPECT_TRUE(sesion::ExisteArchivoSinComillas(QLatin1Char('"') + Ruta("a.txt") + QLatin1Char('"')));
}

TEST_F(ArchivosTest, CopiaArchivoCopiesEveryByte)
{
    QByteArray grande(40000, '\0');
    // The pattern i*7 % 251 includes zero bytes, so a copy that stopped at a NUL or treated the
    // data as text would differ.
    for (int i = 0; i < grande.size(); ++i) grande[i] = static_cast<char>(i * 7 % 251);
    Escribe("grande.bin", grande);
    Escribe("vacio.bin", {});
    // The target starts at 50000 bytes, longer than the 40000 copied, so a tail left behind would
    // show in the comparison.
    Escribe("destino.bin", QByteArray(50000, 'z'));

    EXPECT_TRUE(sesion::CopiaArchivo(Ruta("grande.bin"), Ruta("destino.bin")));
    EXPECT_EQ(Lee("destino.bin"), grande);  // a longer target is emptied first

    EXPECT_TRUE(sesion::CopiaArchivo(Ruta("vacio.bin"), Ruta("nuevo.bin")));
    EXPECT_EQ(Lee("nuevo.bin"), QByteArray());

    EXPECT_FALSE(sesion::CopiaArchivo(Ruta("falta.bin"), Ruta("otro.bin")));
    // A copy whose source is missing must not create the target.
    EXPECT_FALSE(QFile::exists(Ruta("otro.bin")));
    EXPECT_FALSE(sesion::CopiaArchivo(Ruta("grande.bin"), Ruta("no/hay/carpeta.bin")));
}

// A pipe or a device as the source: nothing is copied, at once.
TEST_F(ArchivosTest, CopiaArchivoOfWhatIsNoFileFails)
{
    for (const auto& especial : testsupport::NombresSinArchivo()) {
        // Names the special entry in any failure inside this iteration.
        SCOPED_TRACE(especial.nombre);
        const QString origen = Ruta(QString::fromUtf8(especial.nombre));
        ASSERT_TRUE(testsupport::CreaEspecial(especial.tipo, origen));
        const testsupport::Vigia vigia("CopiaArchivo");
        EXPECT_FALSE(sesion::CopiaArchivo(origen, Ruta("copia.bin")));
        EXPECT_FALSE(QFile::exists(Ruta("copia.bin")));
    }
}

TEST_F(ArchivosTest, CopiaArchivoOntoItselfKeepsTheFile)
{
    Escribe("uno.txt", "contenido");
    EXPECT_TRUE(sesion::CopiaArchivo(Ruta("uno.txt"), Ruta("uno.txt")));
    // The second target is the same file spelled with "/./". Neither copy may empty the file.
    EXPECT_TRUE(sesion::CopiaArchivo(Ruta("uno.txt"), dir.path() + QStringLiteral("/./uno.txt")));
    EXPECT_EQ(Lee("uno.txt"), QByteArray("contenido"));
}

class ItemsSerieLoteTest : public ::testing::Test {
protected:
    // The item list lives in the shared session, so it is reset after each test.
    void TearDown() override { sesion::resetSession(); }
};

TEST_F(ItemsSerieLoteTest, FindsTrimmedItemsIgnoringCaseAndFill)
{
    // While the list has never been created, any lookup throws SubscriptOutOfRange. Once an empty
    // list is put in place, the result is -1.
    try {
        (void)sesion::BuscaItemSerieLote("L1");
        FAIL() << "no error before the list is filled";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, rt::err::SubscriptOutOfRange);
    }

    sesion::session().gItemsSerieLote.emplace();
    EXPECT_EQ(sesion::BuscaItemSerieLote("L1"), -1);
    auto& items = *sesion::session().gItemsSerieLote;
    items.push_back({QStringLiteral("GRUPO A"), QStringLiteral("10")});
    // Trailing Chr(255) and NUL fill on the stored name must not block a match. The result is the
    // zero-based index, the case is ignored, and the name has to match whole, so "Lote" finds
    // nothing.
    items.push_back({QStringLiteral("Lote7") + rt::Chr(255) + QChar(0), QStringLiteral("5")});
    EXPECT_EQ(sesion::BuscaItemSerieLote(" lote7 "), 1);
    EXPECT_EQ(sesion::BuscaItemSerieLote("grupo a"), 0);
    EXPECT_EQ(sesion::BuscaItemSerieLote("Lote"), -1);
}

TEST(LimpiaItemSerieLote, DropsFillAndLineFeeds)
{
    // Leading NUL, Chr(255), blanks and line feeds are all removed. Line feeds are removed inside
    // the text too ("A\nB" gives "AB"), and a number is converted to its text.
    EXPECT_EQ(sesion::LimpiaItemSerieLote(QString(QChar(0)) + QStringLiteral(" L1") + rt::Chr(255) + "\n "),
              QStringLiteral("L1"));
    EXPECT_EQ(sesion::LimpiaItemSerieLote(12), QStringLiteral("12"));
    EXPECT_EQ(sesion::LimpiaItemSerieLote(QStringLiteral("A\nB")), QStringLiteral("AB"));
}

}  // namespace
