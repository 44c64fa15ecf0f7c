// Booklets: the pure rules of numbers and letters, number validation and the booklet choice.
#include "NumeracionFixture.h"

#include "vouchers/Stock.h"

using namespace numeraciontest;

namespace {

// One formatting case: branch, number and letter in, the formatted voucher out.
struct CasoNumero {
    const char* sucursal;
    const char* numero;
    const char* letra;
    const char* esperado;
};

TEST(FormateaNumeroComprobante, TablaDeCasos)
{
    // Branch and number are trimmed and zero-padded to 4 and 8 digits, then joined by "-" with the
    // letter appended. Longer values are kept whole (12345, 123456789), values that are not
    // numbers become zeros, an empty letter becomes a space, and "AB" keeps only A.
    const CasoNumero casos[] = {
        {"1", "123", "A", "0001-00000123A"},        {"12345", "", "B", "12345-00000000B"},
        {"0001", "00000042", "", "0001-00000042 "}, {"abc", "x9", "X", "0000-00000000X"},
        {" 2", " 7 ", "AB", "0002-00000007A"},      {"1", "123456789", "C", "0001-123456789C"},
    };
    for (const CasoNumero& c : casos)
        EXPECT_EQ(vouchers::FormateaNumeroComprobante(QString::fromUtf8(c.sucursal), QString::fromUtf8(c.numero),
                                                      QString::fromUtf8(c.letra)),
                  QString::fromUtf8(c.esperado))
            << c.sucursal << " " << c.numero << " " << c.letra;
}

TEST(LetraComprobante, SoloUnaLetraDelConjunto)
{
    // Input is trimmed and upper-cased, and a blank input yields X. Anything other than a single
    // letter of the set is rejected, including "A,B", a lone comma, a quote and %.
    const std::pair<const char*, const char*> casos[] = {
        {"", "X"},       {"  ", "X"},      {"a", "A"},     {" M ", "M"},    {"Q", nullptr},
        {"AB", nullptr}, {"A,B", nullptr}, {",", nullptr}, {"X'", nullptr}, {"%", nullptr},
    };
    for (const auto& [entrada, esperado] : casos) {
        const std::optional<QString> letra = vouchers::LetraComprobante(QString::fromUtf8(entrada));
        if (esperado)
            EXPECT_EQ(letra.value_or(QStringLiteral("?")), QString::fromUtf8(esperado)) << entrada;
        else
            EXPECT_FALSE(letra.has_value()) << entrada;
    }
}

TEST(LetraPorCondiciones, EmisorClienteYFechaDelCambio)
{
    struct Caso {
        const char* emisor;
        const char* cliente;
        QDate fecha;
        const char* letra;
    };
    // Emitter 1 (also written 01) with client 1 gives A. Client 5 gives B up to 30 June 2021 and A
    // from 1 July 2021. Client 4 or empty gives B, and emitter 6 or empty gives C.
    const Caso casos[] = {
        {"1", "1", QDate(2020, 1, 1), "A"}, {"01", "1", QDate(2020, 1, 1), "A"}, {"1", "5", QDate(2021, 6, 30), "B"},
        {"1", "5", QDate(2021, 7, 1), "A"}, {"1", "4", QDate(2024, 1, 1), "B"},  {"1", "", QDate(2024, 1, 1), "B"},
        {"6", "1", QDate(2024, 1, 1), "C"}, {"", "1", QDate(2024, 1, 1), "C"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(vouchers::LetraPorCondiciones(QString::fromUtf8(c.emisor), QString::fromUtf8(c.cliente), c.fecha),
                  QString::fromUtf8(c.letra))
            << c.emisor << "/" << c.cliente << " " << c.fecha.toString(Qt::ISODate).toStdString();
}

TEST(FechaDiaPrimero, LeeDiaPrimeroEIsoSinMirarLaRegion)
{
    // Day-first dates with four- or two-digit years are read, so 31/12/24 is 31 December 2024. An
    // ISO string keeps its time of day.
    EXPECT_EQ(vouchers::FechaDiaPrimero(QStringLiteral("01/07/2021"))->date(), QDate(2021, 7, 1));
    EXPECT_EQ(vouchers::FechaDiaPrimero(QStringLiteral("31/12/24"))->date(), QDate(2024, 12, 31));
    EXPECT_EQ(vouchers::FechaDiaPrimero(QStringLiteral("2024-02-29T10:30:00"))->time(), QTime(10, 30));
    // An impossible day, free text and an empty string all yield no value.
    EXPECT_FALSE(vouchers::FechaDiaPrimero(QStringLiteral("31/02/2024")));
    EXPECT_FALSE(vouchers::FechaDiaPrimero(QStringLiteral("mañana")));
    EXPECT_FALSE(vouchers::FechaDiaPrimero(QString()));
}

// Fixture for ValidaNumeroComprobante, which reports through a message out-parameter and records
// the chosen booklet in gTalonarioActual().
class Validacion : public ConBase {};

TEST_F(Validacion, LetraFueraDelConjuntoNoTocaElTalonario)
{
    talonario(QStringLiteral("FC"), 3, QStringLiteral("A"), QStringLiteral("A"), {});
    // The marker 7 shows whether a rejected letter still changes the current booklet.
    vouchers::gTalonarioActual() = 7;
    for (const char* letra : {"Q", "AB", "A'", "%"}) {
        QString l = QString::fromUtf8(letra);
        QString mensaje;
        EXPECT_FALSE(vouchers::ValidaNumeroComprobante(QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("5"),
                                                       l, mensaje, QString()));
        // Each bad letter gets the same message and is rejected before any booklet is chosen.
        EXPECT_EQ(mensaje, QStringLiteral(" La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"));
        EXPECT_EQ(vouchers::gTalonarioActual(), 7);
    }
}

TEST_F(Validacion, RangoVencimientoYMensajes)
{
    // The brace values are read as branch, first number, last number, current number and expiry
    // date, which the messages below confirm, for example NRO HASTA 100 for booklet 1.
    talonario(QStringLiteral("FC"), 1, QStringLiteral("A"), QStringLiteral("A"),
              {1, 1, 100, 50, QStringLiteral("2024-06-30")});
    talonario(QStringLiteral("FC"), 2, QStringLiteral("A"), QStringLiteral("A"), {1, 101, 200, 150});
    talonario(QStringLiteral("FC"), 3, QStringLiteral("A"), QStringLiteral("A"), {2, 201, 300, 250});
    struct Caso {
        const char* numero;
        const char* fecha;
        bool valido;
        short talonario;
        const char* mensaje;
    };
    const QString cierre =
        QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    // 42 falls in booklet 1 and 150 in booklet 2. The expiry day itself, 30/06/2024, is still
    // valid, while 01/07/2024 fails as expired.
    const Caso casos[] = {
        {"42", "", true, 1, ""},
        {"150", "", true, 2, ""},
        {"42", "30/06/2024", true, 1, ""},
        {"42", "01/07/2024", false, 1,
         "El rango de numeracion del comprobante FC Control nro: 1 se encuenta vencida...! Debe dar de alta un nuevo "
         "talonario "
         "para el comprobante FC"},
        // No range of the branch holds 250 (the one that does is another branch's): the booklet of the
        // last call stays current and is the one tested.
        {"250", "", false, 1,
         "\rEl Nomero de comprobante (250) no respeta el parametro NRO HASTA del comprobante (100) , Nro de Control: "
         "1"},
    };
    for (const Caso& c : casos) {
        // A lowercase letter is passed each time and still passes validation.
        QString letra = QStringLiteral("a");
        QString mensaje;
        EXPECT_EQ(vouchers::ValidaNumeroComprobante(QStringLiteral("FC"), QStringLiteral("0001"),
                                                    QString::fromUtf8(c.numero), letra, mensaje,
                                                    QString::fromUtf8(c.fecha)),
                  c.valido)
            << c.numero;
        EXPECT_EQ(vouchers::gTalonarioActual(), c.talonario) << c.numero;
        // Every failure message ends with the shared closing text, and a success leaves the
        // message empty.
        EXPECT_EQ(mensaje, c.valido ? QString() : QString::fromUtf8(c.mensaje) + cierre) << c.numero;
    }
}

TEST_F(Validacion, SinTalonarioYTipoExterno)
{
    QString letra;
    QString mensaje = QStringLiteral("previo");
    EXPECT_FALSE(vouchers::ValidaNumeroComprobante(QStringLiteral("ZZ"), QStringLiteral("1"), QStringLiteral("1"),
                                                   letra, mensaje, QString()));
    // With no booklet for the type, the blank letter is filled with X and a configuration message
    // is set.
    EXPECT_EQ(letra, QStringLiteral("X"));
    EXPECT_EQ(mensaje, QStringLiteral("Debe configurar la numeracioN de Comprobantes"));

    // Booklet FCC carries letters AX and own letter A, and its last argument is SI.
    talonario(QStringLiteral("FCC"), 1, QStringLiteral("AX"), QStringLiteral("A"), {}, {}, {}, QStringLiteral("SI"));
    QString x = QStringLiteral("X");
    mensaje = QStringLiteral("sin tocar");
    EXPECT_FALSE(vouchers::ValidaNumeroComprobante(QStringLiteral("FCC"), QStringLiteral("1"), QStringLiteral("1"), x,
                                                   mensaje, {}));
    // Letter X fails here without writing the message, so the earlier text survives.
    EXPECT_EQ(mensaje, QStringLiteral("sin tocar"));
    QString a = QStringLiteral("A");
    EXPECT_TRUE(vouchers::ValidaNumeroComprobante(QStringLiteral("FCC"), QStringLiteral("1"), QStringLiteral("1"), a,
                                                  mensaje, {}));
    // Letter A passes and clears the message.
    EXPECT_EQ(mensaje, QString());
}

TEST_F(Validacion, AliasDeNumeracion)
{
    config(QStringLiteral("NUM_FC"), QStringLiteral("  NC  "));
    // The configured alias is returned trimmed, so "  NC  " becomes NC.
    EXPECT_EQ(vouchers::AliasNumeracion(QStringLiteral("FC")), QStringLiteral("NC"));
    // A type with no alias comes back exactly as passed, trailing space included.
    EXPECT_EQ(vouchers::AliasNumeracion(QStringLiteral("ND ")), QStringLiteral("ND "));
}

// ---- Booklet choice ------------------------------------------------------------------------------------

class Eleccion : public ConBase {
protected:
    // Holds every in/out value of Obtener_Nro_Comprobante_Contable, so one call's full effect can
    // be checked.
    struct Resultado {
        QString sucursal, numero, letra, hasta;
        bool modificable = false;
    };
    Resultado elige(const QString& tc, const QString& sucursal, const QString& letra, const QString& uneg = {},
                    const QString& fecha = {})
    {
        // The number starts empty and the upper bound starts at 99999999, so any change to either
        // comes from the call.
        Resultado r{sucursal, QString(), letra, QStringLiteral("99999999"), false};
        vouchers::Obtener_Nro_Comprobante_Contable(tc, r.sucursal, r.numero, r.letra, r.modificable, fecha, uneg,
                                                   r.hasta);
        return r;
    }
};

TEST_F(Eleccion, SinTalonariosPropone1X)
{
    // With no booklets at all, the proposal falls back to branch 1, number 1, letter X, and no
    // booklet becomes current.
    const Resultado r = elige(QStringLiteral("QQ"), QString(), QString());
    EXPECT_EQ(r.sucursal, QStringLiteral("1"));
    EXPECT_EQ(r.numero, QStringLiteral("1"));
    EXPECT_EQ(r.letra, QStringLiteral("X"));
    EXPECT_EQ(vouchers::gTalonarioActual(), 0);
}

TEST_F(Eleccion, AgotadoVencidoYLaCotaSuperiorSePropone)
{
    // Booklet 1 used up (position past its last number), 2 expired, 3 at its last number.
    talonario(QStringLiteral("RC"), 1, QStringLiteral("X"), QStringLiteral("X"), {1, 1, 10, 11});
    talonario(QStringLiteral("RC"), 2, QStringLiteral("X"), QStringLiteral("X"),
              {2, 11, 20, 12, QStringLiteral("2024-01-31")});
    talonario(QStringLiteral("RC"), 3, QStringLiteral("X"), QStringLiteral("X"), {3, 21, 30, 30}, {},
              QStringLiteral("SI"));
    // On 15/02/2024, booklet 1 is past its last number (11 > 10) and booklet 2 expired on
    // 31/01/2024. Booklet 3 sits exactly at its last number, 30, and is still chosen.
    const Resultado r = elige(QStringLiteral("RC"), QString(), QString(), {}, QStringLiteral("15/02/2024"));
    EXPECT_EQ(r.sucursal, QStringLiteral("0003"));
    EXPECT_EQ(r.numero, QStringLiteral("00000030"));
    // The upper bound is taken from the chosen booklet, replacing the preset 99999999.
    EXPECT_EQ(r.hasta, QStringLiteral("00000030"));
    EXPECT_TRUE(r.modificable);
    EXPECT_EQ(vouchers::gTalonarioActual(), 3);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Eleccion, TodosAgotadosAvisaYDejaVacio)
{
    talonario(QStringLiteral("RC"), 1, QStringLiteral("X"), QStringLiteral("X"), {1, 1, 10, 11});
    dialogos->answer(ui::vbOK);
    // The only booklet is used up, so one warning is shown and both branch and number are cleared.
    const Resultado r = elige(QStringLiteral("RC"), QString(), QString());
    EXPECT_EQ(r.numero, QString());
    EXPECT_EQ(r.sucursal, QString());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("Todos los talonarios del comprobante RC se encuentran utilizados, debe dar "
                             "de alta un nuevo talonario para el comprobante RC"));
}

TEST_F(Eleccion, UnidadPropiaPrimeroYSucursalDeLosTiposPorSucursal)
{
    talonario(QStringLiteral("FC"), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 100, 5});
    // Booklet 2 belongs to unit "   2" and its current number is 0.
    talonario(QStringLiteral("FC"), 2, QStringLiteral("A"), QStringLiteral("A"), {2, 1, 100, 0},
              QStringLiteral("   2"));
    // Asking for unit 2 picks booklet 2 ahead of booklet 1. Its number 0 is proposed as 1.
    Resultado r = elige(QStringLiteral("FC"), QString(), QStringLiteral("A"), QStringLiteral("2"));
    EXPECT_EQ(r.sucursal, QStringLiteral("0002"));
    EXPECT_EQ(r.numero, QStringLiteral("00000001"));
    EXPECT_EQ(vouchers::gTalonarioActual(), 2);

    // FC asked for branch 3: no booklet of that branch; the fallback of the last one that passed.
    vouchers::gTalonarioActual() = 0;
    // No booklet has branch 3, so the result comes from the last booklet that passed, while the
    // current booklet stays at the 0 set above.
    r = elige(QStringLiteral("FC"), QStringLiteral("3"), QStringLiteral("A"));
    EXPECT_EQ(r.sucursal, QStringLiteral("0002"));
    EXPECT_EQ(r.numero, QStringLiteral("00000001"));
    EXPECT_EQ(vouchers::gTalonarioActual(), 0);
}

TEST_F(Eleccion, FiltrosConEstrellaYLetraQueNoSirve)
{
    // Booklet 1 serves only B on branch 1. Booklet 2 serves A and B, with A on branch 4.
    talonario(QStringLiteral("RC"), 1, QStringLiteral("B"), QStringLiteral("B"), {1, 1, 100, 7});
    talonario(QStringLiteral("RC"), 2, QStringLiteral("AB"), QStringLiteral("A"), {4, 1, 100, 9});
    // "*A": only booklets that serve A.
    Resultado r = elige(QStringLiteral("RC"), QString(), QStringLiteral("*A"));
    EXPECT_EQ(r.letra, QStringLiteral("A"));
    EXPECT_EQ(r.sucursal, QStringLiteral("0004"));
    // "*0004": filter on A's branch.
    r = elige(QStringLiteral("RC"), QStringLiteral("*0004"), QStringLiteral("A"));
    EXPECT_EQ(r.sucursal, QStringLiteral("0004"));
    // A letter outside the set is never used: the booklet's own letter replaces it.
    r = elige(QStringLiteral("RC"), QString(), QStringLiteral("Q'"));
    EXPECT_EQ(r.letra, QStringLiteral("B"));
    EXPECT_EQ(r.numero, QStringLiteral("00000007"));
    // "*Q": no pattern is built from it; the walk goes on as without a filter.
    r = elige(QStringLiteral("RC"), QString(), QStringLiteral("*%"));
    EXPECT_EQ(r.letra, QStringLiteral("B"));
}

// The user's own branch and letter (sucot, letot) steer the booklet of FC, NC, ND and OT when no
// branch is asked for; every user row of the table can be read for them.
TEST_F(Eleccion, SucursalYLetraPropiasDelUsuario)
{
    // The session user's row in TA_USUARIOS supplies sucot and letot.
    sesion::session().gUsuarioActual = QStringLiteral("ANA");
    talonario(QStringLiteral("FC"), 1, QStringLiteral("AB"), QStringLiteral("A"), {1, 1, 100, 5});
    // Booklet 1's B part also sits on branch 1, at number 6.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET B_SUC_DEFAULT = 1, B_NRO_DESDE = 1, B_NRO_HASTA = 100, "
                           "B_ULTIMO_NRO = 6 WHERE TALONARIO = 1"));
    talonario(QStringLiteral("FC"), 2, QStringLiteral("B"), QStringLiteral("B"), {3, 1, 100, 40});
    // Booklet 2 serves only B, and branch 3 is also set for its A part.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET A_SUC_DEFAULT = 3 WHERE TALONARIO = 2"));
    struct Caso {
        const char* sucot;  // nullptr: the user has none
        const char* letot;
        const char* sucursal;
        const char* numero;
        const char* letra;
    };
    // With no user branch, or with 0000, booklet 1 gives A number 5. With branch 0003, booklet 2's
    // B number 40 wins whether letot is B, empty or *B.
    const Caso casos[] = {
        {nullptr, nullptr, "0001", "00000005", "A"}, {"0000", "B", "0001", "00000005", "A"},
        {"0003", "B", "0003", "00000040", "B"},      {"0003", "", "0003", "00000040", "B"},
        {"0003", "*B", "0003", "00000040", "B"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sucot ? c.sucot : "sin sucursal propia");
        // The table is emptied each round, so ANA has exactly one row when the lookup runs.
        ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS"));
        const auto lit = [](const char* t) {
            // A missing value is written as SQL NULL rather than an empty string.
            return t ? u'\'' + QString::fromLatin1(t) + u'\'' : QStringLiteral("NULL");
        };
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, sucot, letot) VALUES ('ANA', %1, %2)")
                    .arg(lit(c.sucot), lit(c.letot)));
        const Resultado r = elige(QStringLiteral("FC"), QString(), QStringLiteral("A"));
        EXPECT_EQ(r.sucursal, QString::fromLatin1(c.sucursal));
        EXPECT_EQ(r.numero, QString::fromLatin1(c.numero));
        EXPECT_EQ(r.letra, QString::fromLatin1(c.letra));
        // The streamed front() is only evaluated when the assertion fails, so it never reads an
        // empty list.
        EXPECT_TRUE(dialogos->shown().empty()) << dialogos->shown().front().prompt.toStdString();
    }
}

}  // namespace
