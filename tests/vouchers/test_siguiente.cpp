// Next number by voucher type, the voucher's existing entry, the register type, the next entry
// number and the operative dates.
#include "NumeracionFixture.h"

#include "vouchers/Ast.h"
#include "vouchers/Stock.h"

using namespace numeraciontest;

namespace {

// Fixture whose helper asks Obtener_Nro_Comprobante for a proposal and joins branch, number and
// letter, so each expectation below is one string such as 000100000121A.
class Siguiente : public ConBase {
protected:
    // The letter defaults to A and modificable starts false. The remaining arguments are fixed as
    // true, two empty strings and false, so every proposal in this file goes through the same
    // path.
    QString propone(const QString& tc, QString letra = QStringLiteral("A"))
    {
        QString sucursal, numero;
        bool modificable = false;
        vouchers::Obtener_Nro_Comprobante(tc, sucursal, numero, letra, modificable, true, QString(), QString(), false);
        return sucursal + numero + letra;
    }
};

TEST_F(Siguiente, PorFamiliaDelTipo)
{
    // Each type gets booklet 1 for letter A, whose current number is 5. Without an existing row,
    // the proposal for every type would therefore be 000100000005A.
    for (const char* tc : {"VJ", "OC", "CMV", "FC", "CBFP", "AJP"})
        talonario(QString::fromLatin1(tc), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 99999, 5});
    // Trips: the proposed id exists, the highest of the branch and letter carries 120.
    ejecuta(QStringLiteral(
        "INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000005A'), ('VJ', '000100000120A'), "
        "('VJ', '000200000900A')"));
    // The 0002 row with 900 is not counted because it belongs to another branch. Only 5 and 120 of
    // branch 0001 compete, so the result is 120 + 1 = 121.
    EXPECT_EQ(propone(QStringLiteral("VJ")), QStringLiteral("000100000121A"));
    // Stock type whose proposal is free: the booklet number stands.
    EXPECT_EQ(propone(QStringLiteral("AJP")), QStringLiteral("000100000005A"));
    // Purchase order whose id exists: the highest order below 99999999 plus one.
    ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha) VALUES "
        "('OC', '0001', '00000005', 'A', 'P1', '2024-01-01'), ('OC', '0001', '00000030', 'A', 'P1', '2024-01-01'), "
        "('OC', '0001', '99999999', 'A', 'P1', '2024-01-01')"));
    // The proposed 5 is taken. The 99999999 row is excluded as the highest, so 30 is the highest
    // order and 30 + 1 = 31.
    EXPECT_EQ(propone(QStringLiteral("OC")), QStringLiteral("000100000031A"));
    // A voucher whose number already has an entry: the highest voucher number of the entries plus one,
    // and for CBFP past the highest sales id as well.
    linea(2024, 3, 1, QString(), QStringLiteral("CBFP"), QStringLiteral("00000005"), 1, QStringLiteral("A"));
    // The two entries carry voucher numbers 5 and 10, so entries alone would give 11. The sales
    // row below already holds 11.
    linea(2024, 3, 2, QString(), QStringLiteral("CBFP"), QStringLiteral("00000010"), 1, QStringLiteral("A"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha) VALUES "
                           "('CBFP', '0001', '00000011', 'A', 'C1', '2024-01-01')"));
    // The larger of the entry maximum, 10, and the sales maximum, 11, is 11, so the proposal is
    // 12.
    EXPECT_EQ(propone(QStringLiteral("CBFP")), QStringLiteral("000100000012A"));
    // Types of the fixed list keep the booklet number; other types drop the number's stale control row.
    EXPECT_EQ(propone(QStringLiteral("FC")), QStringLiteral("000100000005A"));
    // A stale control row for the very number the booklet proposes.
    ejecuta(QStringLiteral(
        "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CMV', '0001', '00000005', 'A')"));
    // CMV keeps 5 even though the control row exists, because that row is removed rather than
    // skipped.
    EXPECT_EQ(propone(QStringLiteral("CMV")), QStringLiteral("000100000005A"));
    // The control table ends up empty, which proves the stale row was deleted.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), 0);
    // None of the proposals above may raise a dialog.
    EXPECT_TRUE(dialogos->shown().empty());
}

// Every output starts with a marker value so that any write would show.
TEST_F(Siguiente, TipoVacioNoCambiaNada)
{
    QString sucursal = QStringLiteral("s"), numero = QStringLiteral("n"), letra = QStringLiteral("l");
    bool modificable = true;
    vouchers::Obtener_Nro_Comprobante(QString(), sucursal, numero, letra, modificable, true, QString(), QString(),
                                      false);
    // With an empty type, the branch, number and letter come back unchanged.
    EXPECT_EQ(sucursal + numero + letra, QStringLiteral("snl"));
    // modificable is not reset either, although the helper above always starts it false.
    EXPECT_TRUE(modificable);
}

TEST_F(Siguiente, ValoresConComillasNoCambianLaSentencia)
{
    talonario(QStringLiteral("CMV"), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 99999, 5});
    QString asiento = QStringLiteral("sin tocar");
    // The branch embeds quotes and an always-true clause. The call must still match no entry,
    // leave asiento as given and raise no dialog.
    EXPECT_FALSE(vouchers::ExisteAsientoComprobante(QStringLiteral("AS"), QStringLiteral("0001' OR '1'='1"),
                                                    QStringLiteral("1"), QStringLiteral("A"), asiento, QString()));
    EXPECT_EQ(asiento, QStringLiteral("sin tocar"));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Siguiente, AsientoDelComprobante)
{
    // Entry 123 of month 7 records voucher AS 00000009 with letter B.
    linea(2024, 7, 123, QString(), QStringLiteral("AS"), QStringLiteral("00000009"), 1, QStringLiteral("B"));
    QString asiento;
    EXPECT_TRUE(vouchers::ExisteAsientoComprobante(QStringLiteral("AS"), QStringLiteral("0001"),
                                                   QStringLiteral("00000009"), QStringLiteral("B"), asiento,
                                                   QString()));
    // The entry is reported as the month padded to two digits, " - ", then the entry number padded
    // to six, so 7 and 123 give 07 - 000123.
    EXPECT_EQ(asiento, QStringLiteral("07 - 000123"));
    // A type that matches no entry gives false.
    EXPECT_FALSE(vouchers::ExisteAsientoComprobante(QStringLiteral("oc"), QStringLiteral("0001"),
                                                    QStringLiteral("00000009"), QStringLiteral("B"), asiento,
                                                    QString()));
    // The same voucher is not reported when the last argument is 9999, so that argument narrows
    // the lookup.
    EXPECT_FALSE(vouchers::ExisteAsientoComprobante(QStringLiteral("AS"), QStringLiteral("0001"),
                                                    QStringLiteral("00000009"), QStringLiteral("B"), asiento,
                                                    QStringLiteral("9999")));
}

// ---- Register type and next entry number --------------------------------------------------------------

TEST_F(Siguiente, TipoDeRegistro)
{
    // Only VEN exists as a register, so the XXX mapping below points at nothing.
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('VEN')"));
    ejecuta(QStringLiteral(
        "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('FC', 'VEN'), ('NC', 'XXX'), ('ND', NULL)"));
    // The padded " FC " still finds the FC row.
    EXPECT_EQ(vouchers::ObtieneTipoRegCont(QStringLiteral(" FC ")), QStringLiteral("VEN"));
    // A mapping to an unknown register, a NULL mapping and a type with no row all fall back to
    // four spaces.
    EXPECT_EQ(vouchers::ObtieneTipoRegCont(QStringLiteral("NC")), QStringLiteral("    "));
    EXPECT_EQ(vouchers::ObtieneTipoRegCont(QStringLiteral("ND")), QStringLiteral("    "));
    EXPECT_EQ(vouchers::ObtieneTipoRegCont(QStringLiteral("RC")), QStringLiteral("    "));
}

TEST_F(Siguiente, ProximoNumeroDeAsiento)
{
    // Odd entries 1 to 41 have no register type and even ones carry RegistroComun(). The empty and
    // four-space cases both expect 42, so the two kinds share one sequence whose highest is 41.
    const QString ff = vouchers::RegistroComun();
    // The VEN, April, 2023 and entry-97 lines set a separate maximum for each case, so a leak
    // between month, year or register would change a result.
    for (int n = 1; n <= 41; ++n) linea(2024, 3, n, n % 2 ? QString() : ff);
    linea(2024, 3, 90, QStringLiteral("VEN"));
    linea(2024, 4, 95, QString());
    linea(2023, 3, 99, QString());
    linea(2024, 3, 97, QString(), QStringLiteral("AS"), QStringLiteral("1"), 2);
    // NULL register types are not counted.
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET Tipo_Reg = NULL WHERE [NUMERO ASIENTO] = 97"));
    // One row per lookup: month, year, register type and the expected next number.
    struct Caso {
        int mes;
        int periodo;
        const char* registro;
        long esperado;
    };
    // VEN's 90 gives 91. May has no entries, so it starts at 1. March 2023's 99 gives 100. Entry
    // 97, whose Tipo_Reg is NULL, would otherwise have made March 2024 give 98.
    const Caso casos[] = {
        {3, 2024, "", 42}, {3, 2024, "    ", 42}, {3, 2024, "VEN", 91}, {5, 2024, "", 1}, {3, 2023, "", 100},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(vouchers::ProximoNumeroAsiento(c.mes, c.periodo, QString::fromUtf8(c.registro)), c.esperado)
            << c.mes << " " << c.registro;
}

// Cost-center rows are consulted only when the candidate taken from the entries clashes with one
// of them.
TEST_F(Siguiente, ProximoNumeroConLineasDeCentroDeCosto)
{
    for (int n = 1; n <= 41; ++n) linea(2024, 3, n, QString());
    const auto costo = [](int n) {
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, TIPO_REG, PERIODO, [NUMERO ASIENTO]) "
                               "VALUES (3, '', 2024, %1)")
                    .arg(n));
    };
    // Row 43 does not touch candidate 42, so the result stays 42.
    costo(43);
    EXPECT_EQ(vouchers::ProximoNumeroAsiento(3, 2024, QString()), 42);  // only the candidate itself is looked up
    costo(42);
    costo(45);
    // Once 42 clashes, the result moves past the highest cost-center number, 45, to 46.
    EXPECT_EQ(vouchers::ProximoNumeroAsiento(3, 2024, QString()), 46);
    ejecuta(QStringLiteral(
        "INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, TIPO_REG, PERIODO, [NUMERO ASIENTO]) VALUES (6, '', 2024, 1)"));
    // Month 6 has no entries, so the candidate is 1. It clashes with cost-center row 1, so the
    // result is 1 + 1 = 2.
    EXPECT_EQ(vouchers::ProximoNumeroAsiento(6, 2024, QString()), 2);
}

// ---- Operative dates ----------------------------------------------------------------------------------------

TEST_F(Siguiente, FechaOperativaConBordesYConfiguracionDiaPrimero)
{
    // The lower bound uses a four-digit year and the upper a two-digit one, and both must parse as
    // day first.
    config(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/03/2024"));
    config(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/03/24"));
    // Both ends of the range are inclusive: 1 March and 31 March pass, while 29 February and 1
    // April fail.
    const std::pair<QDate, bool> casos[] = {
        {QDate(2024, 3, 1), true},
        {QDate(2024, 3, 31), true},
        {QDate(2024, 2, 29), false},
        {QDate(2024, 4, 1), false},
    };
    for (const auto& [fecha, valida] : casos)
        EXPECT_EQ(vouchers::FechaOperativaValida(rt::makeDate(fecha)), valida)
            << fecha.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(dialogos->shown().empty());
}

// Only the lower bound is configured. The queued OK answers the single warning, and the date is
// rejected even though it lies after the lower bound.
TEST_F(Siguiente, FechaOperativaSinConfiguracionAvisa)
{
    config(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/03/2024"));
    dialogos->answer(ui::vbOK);
    EXPECT_FALSE(vouchers::FechaOperativaValida(rt::makeDate(QDate(2024, 3, 2))));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("Verifique la configuracion FECHA HASTA en Fechas Operativas Posibles"));
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("AVISO AL OPERADOR"));
}

}  // namespace
