// The entry rules class: the pure rules (entry-number forms, check digit, month end) and the
// fiscal-year and period checks with their messages.
#include "vouchers/NumeracionFixture.h"

#include "accounting/Lbc_Asiento.h"
#include "vouchers/Ast.h"

using namespace numeraciontest;

namespace {

// Fixture for the pure rules and the fiscal-year checks; the configured period is 2024.
class Reglas : public ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        config(QStringLiteral("PERIODO"), QStringLiteral("2024"));
    }
    // Inserts a fiscal year running from 1 January to 31 December of periodo. cerrado, cancelacion
    // and cierre are pasted in as SQL literals, so "NULL" stores SQL NULL.
    static void ejercicio(int periodo, const char* cerrado, const char* cancelacion, const char* cierre = "NULL")
    {
        ejecuta(QStringLiteral(
                    "INSERT INTO MV_EJERCICIOS (PERIODO, [FECHA DESDE], [FECHA HASTA], Cerrado, Cancelacion, Cierre) "
                    "VALUES (%1, '%1-01-01', '%1-12-31', %2, %3, %4)")
                    .arg(periodo)
                    .arg(QString::fromLatin1(cerrado), QString::fromLatin1(cancelacion), QString::fromLatin1(cierre)));
    }
};

TEST_F(Reglas, FormasDelNumeroDeAsiento)
{
    accounting::Lbc_Asiento a;
    // The first two characters are the month and the rest is the number, padded to seven digits:
    // "342" gives 34-0000002. Input of two characters or fewer comes back unchanged.
    const std::pair<const char*, const char*> fmt[] = {
        {"0342", "03-0000042"}, {"03-42", "03-0000042"},
        {"1242", "12-0000042"}, {"342", "34-0000002"},
        {"12", "12"},           {"", ""},
    };
    for (const auto& [entrada, salida] : fmt)
        EXPECT_EQ(a.FMTNroAsiento(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
    // The number is the part after a single dash, or the whole text when there is none. A missing
    // number ("03-") or a second dash gives "0".
    const std::pair<const char*, const char*> numero[] = {
        {"03-0000042", "42"},
        {"0000042", "42"},
        {"03-", "0"},
        {"03-00-42", "0"},
    };
    for (const auto& [entrada, salida] : numero)
        EXPECT_EQ(a.FormatNroAsiento(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
    struct Elimina {
        const char* entrada;
        std::optional<int> tipo;
        std::optional<QString> separador;
        rt::Variant esperado;
    };
    // The separator is dropped, and the result's kind depends on the second argument. With none it
    // is text ("342"). Types 3 and 2 give a long (1242, 42). Type 8 keeps text with the leading
    // zero ("-42" gives "042"). A custom separator "/" works like the dash.
    const Elimina elimina[] = {
        {"03-0000042", std::nullopt, std::nullopt, rt::Variant(QStringLiteral("342"))},
        {"12-0000042", 3, std::nullopt, rt::Variant(1242L)},
        {"0000042", std::nullopt, std::nullopt, rt::Variant(QStringLiteral("0000042"))},
        {"0000042", 2, std::nullopt, rt::Variant(42L)},
        {"03/0000042", std::nullopt, QStringLiteral("/"), rt::Variant(QStringLiteral("342"))},
        {"-42", 8, std::nullopt, rt::Variant(QStringLiteral("042"))},
        {"", std::nullopt, std::nullopt, rt::Variant(QString())},
    };
    for (const Elimina& e : elimina) {
        const rt::Variant r = a.EliminaCarNroAsiento(QString::fromUtf8(e.entrada), e.tipo, e.separador);
        EXPECT_TRUE(r == e.esperado && r.kind() == e.esperado.kind()) << e.entrada << " -> " << r.text().toStdString();
    }
    // Empty input with type 3 cannot become a number and throws.
    EXPECT_THROW(a.EliminaCarNroAsiento(QString(), 3), rt::RuntimeError);
    // Two-digit month, dash, then the number padded to at least seven digits. Eight digits are
    // kept whole; an empty Variant reads as 0, while Null and text throw.
    EXPECT_EQ(a.FormatDisplayNroAsiento(42, rt::makeDate(QDate(2024, 3, 9))), QStringLiteral("03-0000042"));
    EXPECT_EQ(a.FormatDisplayNroAsiento(1234567, rt::makeDate(QDate(2024, 12, 1))), QStringLiteral("12-1234567"));
    EXPECT_EQ(a.FormatDisplayNroAsiento(12345678, rt::makeDate(QDate(2024, 1, 1))), QStringLiteral("01-12345678"));
    EXPECT_EQ(a.FormatDisplayNroAsiento(rt::Variant(), rt::makeDate(QDate(2024, 1, 1))), QStringLiteral("01-0000000"));
    EXPECT_THROW(a.FormatDisplayNroAsiento(rt::Null, rt::makeDate(QDate(2024, 1, 1))), rt::RuntimeError);
    EXPECT_THROW(a.FormatDisplayNroAsiento(QStringLiteral("x"), rt::makeDate(QDate(2024, 1, 1))), rt::RuntimeError);
}

TEST_F(Reglas, DigitoVerificadorYFinDeMes)
{
    accounting::Lbc_Asiento a;
    // The pinned values include non-digit input ("A1", "9.9") and empty input, which gives 0.
    const std::pair<const char*, short> dv[] = {
        {"123", 38}, {"1234567", 15}, {"A1", 7}, {"", 0}, {"5", 45}, {"0", 0}, {"111111", 34}, {"9.9", 12},
    };
    for (const auto& [codigo, esperado] : dv) EXPECT_EQ(a.CalculoDV(QString::fromUtf8(codigo)), esperado) << codigo;
    // A 5000-digit code throws instead of returning a value.
    EXPECT_THROW(a.CalculoDV(QString(5000, u'9')), rt::RuntimeError);
    struct Mes {
        const char* mes;
        const char* anio;
        short dia;
    };
    // Leap years are respected (29 in 2024, 28 in 2023). Month 13 or a year that is no number
    // gives 0.
    const Mes meses[] = {{"2", "2024", 29},  {"02", "2023", 28}, {"4", "2024", 30},
                         {"12", "2024", 31}, {"13", "2024", 0},  {"1", "x", 0}};
    for (const Mes& m : meses)
        EXPECT_EQ(a.UltimoDiaMes(QString::fromUtf8(m.mes), QString::fromUtf8(m.anio)), m.dia) << m.mes << "/" << m.anio;
}

// Without the key the current period reads as 0 and the rules work; a value that is no number is
// still refused.
TEST_F(Reglas, SinPeriodoConfiguradoLeeCero)
{
    // With the key removed, the one line stored with period 0 is the only one in the current
    // period.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PERIODO'"));
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, "
                           "[DEBE-HABER], Importe, Periodo, Tipo_Reg) VALUES ('2024-03-10', 3, 41, '1101', 1, 'D', 10, "
                           "0, '')"));
    {
        accounting::Lbc_Asiento a;
        // The next entry number is that line's 41 plus one.
        EXPECT_EQ(a.PeriodoActual(), 0);
        EXPECT_EQ(a.UltimoNumeroAsiento(3), 42);
    }
    // The period is read when the object is built, so the constructor itself throws TypeMismatch
    // for "dos mil".
    config(QStringLiteral("PERIODO"), QStringLiteral("dos mil"));
    try {
        accounting::Lbc_Asiento a;
        FAIL() << "created with a period that is no number";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, rt::err::TypeMismatch);
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Reglas, EstadoDelPeriodoActual)
{
    struct Caso {
        const char* descripcion;
        std::vector<std::array<const char*, 3>> anios;  // 2022, 2023, 2024 ... (cerrado, cancelacion, periodo)
        bool esperado;
        const char* mensaje;
    };
    // A missing current-year row with only 2023 open passes. Once both 2023 and 2024 exist, the
    // open 2023 is refused with its year in the message; a NULL or 1 in its Cerrado passes.
    // Cancelacion 1 is reported even when Cerrado is NULL.
    const Caso casos[] = {
        {"sin ejercicios",
         {},
         false,
         "No se han creado Ejercicios!!!\rPara crear un Ejercicio debe hacerlo desde la configuración del sistema"},
        {"primero abierto", {{"0", "0", "2024"}}, true, ""},
        {"actual sin fila", {{"0", "0", "2023"}}, true, ""},
        {"cerrado y cancelado",
         {{"1", "1", "2024"}},
         false,
         "El Periodo tiene realizado el Cierre y la Cancelacion de saldos de cuentas de resultados"},
        {"cerrado", {{"1", "0", "2024"}}, false, "El Periodo tiene realizado el Cierre de libros contables "},
        {"cancelado",
         {{"NULL", "1", "2024"}},
         false,
         "El Periodo tiene realizada la Cancelacion de saldos de cuentas de resultados"},
        {"anterior abierto",
         {{"0", "0", "2023"}, {"0", "0", "2024"}},
         false,
         "El Periodo anterior (2023) no tiene realizado el cierre"},
        {"anterior nulo", {{"NULL", "0", "2023"}, {"0", "0", "2024"}}, true, ""},
        {"anterior cerrado", {{"1", "0", "2023"}, {"0", "0", "2024"}}, true, ""},
    };
    for (const Caso& c : casos) {
        // Years are wiped each pass so that cases do not leak into each other.
        ejecuta(QStringLiteral("DELETE FROM MV_EJERCICIOS"));
        for (const auto& [cerrado, cancelacion, periodo] : c.anios)
            ejercicio(QString::fromLatin1(periodo).toInt(), cerrado, cancelacion);
        accounting::Lbc_Asiento a;
        QString mensaje;
        // The flag starts false and must become true only when no year exists at all.
        rt::Variant noCreado(false);
        EXPECT_EQ(a.ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, &noCreado), c.esperado) << c.descripcion;
        EXPECT_EQ(mensaje, QString::fromUtf8(c.mensaje)) << c.descripcion;
        EXPECT_EQ(noCreado.toBool(), c.anios.empty()) << c.descripcion;
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Reglas, EjerciciosRangoUltimoYAnterior)
{
    accounting::Lbc_Asiento a;
    QString desde = QStringLiteral("x"), hasta = QStringLiteral("y");
    // OK answers the "no years" dialog, and both range outputs are cleared.
    dialogos->answer(ui::vbOK);
    a.EjercicioRango(desde, hasta);
    EXPECT_TRUE(desde.isEmpty() && hasta.isEmpty());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("No se han creado Ejercicios!!!")));
    // With no years, the last period end is the day-zero date 30/12/1899. The previous-year check
    // and the range check both pass.
    EXPECT_EQ(a.FechaHastaUltimoPeriodo().date(), QDate(1899, 12, 30));
    EXPECT_TRUE(a.EjercicioAnteriorCerrado());
    EXPECT_TRUE(a.ValidaRangoFechaEjercicio(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024")));

    // 2020 has Cerrado 0 but Cierre 1, and it still counts as closed for 2021. 2021, with both 0,
    // makes 2022 fail.
    ejercicio(2019, "1", "0");
    ejercicio(2020, "0", "0", "1");
    ejercicio(2021, "0", "0", "0");
    a.EjercicioRango(desde, hasta, rt::Variant(2021));
    EXPECT_EQ(desde + u' ' + hasta, QStringLiteral("01/01/2021 31/12/2021"));
    EXPECT_EQ(a.FechaHastaUltimoPeriodo().date(), QDate(2021, 12, 31));
    QString ejercicio2021 = QStringLiteral("2021");
    EXPECT_TRUE(a.EjercicioAnteriorCerrado(ejercicio2021));
    QString ejercicio2022 = QStringLiteral("2022");
    EXPECT_FALSE(a.EjercicioAnteriorCerrado(ejercicio2022));
    // "-1" selects the configured period: the argument is rewritten to 2024, and the check fails
    // because no 2023 row exists.
    QString actual = QStringLiteral("-1");
    EXPECT_FALSE(a.EjercicioAnteriorCerrado(actual));
    EXPECT_EQ(actual, QStringLiteral("2024"));
    // Overlap: the year itself only with its own period; a range enclosing a whole year is refused.
    struct Rango {
        const char* desde;
        const char* hasta;
        std::optional<int> propio;
        bool libre;
    };
    // Each case notes whether overlap with an existing year is allowed. A year matches itself only
    // when its own period is named. A range enclosing 2019-2021 is refused even when naming 2021.
    // 2022 has no year and is free, and a range crossing into 2021 is refused.
    const Rango rangos[] = {
        {"01/01/2021", "31/12/2021", 2021, true},          {"01/01/2021", "31/12/2021", std::nullopt, false},
        {"01/06/2018", "30/06/2022", 2021, false},         {"01/01/2022", "31/12/2022", std::nullopt, true},
        {"15/12/2021", "14/12/2022", std::nullopt, false},
    };
    for (const Rango& r : rangos)
        EXPECT_EQ(a.ValidaRangoFechaEjercicio(QString::fromLatin1(r.desde), QString::fromLatin1(r.hasta),
                                              r.propio ? std::optional<rt::Variant>(*r.propio) : std::nullopt),
                  r.libre)
            << r.desde << "-" << r.hasta;
}

TEST_F(Reglas, MovimientosFueraDelPeriodoYAjuste)
{
    linea(2024, 3, 1, QString());
    // The 15:00 time on the line shows that the range bounds compare whole days.
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET Fecha = '2024-03-01T15:00:00'"));
    accounting::Lbc_Asiento a;
    // Lines on either bound lie inside the range.
    EXPECT_FALSE(
        a.ExistenMovFueraPeriodo(QStringLiteral("2024"), QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    EXPECT_FALSE(
        a.ExistenMovFueraPeriodo(QStringLiteral("2024"), QStringLiteral("01/01/2024"), QStringLiteral("01/03/2024")));
    EXPECT_TRUE(
        a.ExistenMovFueraPeriodo(QStringLiteral("2024"), QStringLiteral("02/03/2024"), QStringLiteral("31/03/2024")));
    // A period with no lines finds nothing outside any range.
    EXPECT_FALSE(
        a.ExistenMovFueraPeriodo(QStringLiteral("2023"), QStringLiteral("02/03/2024"), QStringLiteral("31/03/2024")));

    QString fecha = QStringLiteral("x"), periodo = QStringLiteral("y");
    rt::Variant numero;
    // With no adjustment both texts are cleared and the number is 0.
    a.UltimoAjuste(fecha, periodo, numero);
    EXPECT_TRUE(fecha.isEmpty() && periodo.isEmpty());
    EXPECT_EQ(numero.toLong(), 0);
    // Adjustment up to 29/02/2024 reports 01/03/2024, the day after, and the adjusting entry's
    // number 1.
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET EsAjuste = 1, Ajuste_Hasta = '2024-02-29'"));
    a.UltimoAjuste(fecha, periodo, numero);
    EXPECT_EQ(fecha, QStringLiteral("01/03/2024"));
    EXPECT_EQ(numero.toLong(), 1);
    // Naming another period makes it current.
    QString mensaje;
    // ValidaEstadoPeriodoActual with an explicit period switches the object to 2020, where no
    // adjustment exists.
    a.ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, nullptr, QStringLiteral("2020"));
    a.UltimoAjuste(fecha, periodo, numero);
    EXPECT_TRUE(fecha.isEmpty());
}

TEST_F(Reglas, FechaValidadaConRangoOperativo)
{
    // The operative range is read from configuration. Both bounds are accepted, and the day before
    // the start gets the operative-date message.
    config(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/03/2024"));
    config(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/03/2024"));
    accounting::Lbc_Asiento a;
    struct Caso {
        const char* campo;
        bool error;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"01/03/2024", false, ""},
        {"31/03/2024", false, ""},
        {"29/02/2024", true, "La fecha ingresada No es una Fecha Operativa posible!"},
        {"  ", true, "Debe ingresar una fecha"},
        {"31/02/2024", true, "La fecha ingresada no es correcta!!"},
    };
    for (const Caso& c : casos) {
        QString mensaje;
        bool error = false;
        a.FechaValidada(QString::fromUtf8(c.campo), mensaje, error);
        EXPECT_EQ(error, c.error) << c.campo;
        EXPECT_EQ(mensaje, QString::fromUtf8(c.mensaje)) << c.campo;
    }
}

TEST_F(Reglas, ProximoNumeroDeAsientoDeLaClase)
{
    for (int n = 1; n <= 41; ++n) linea(2024, 3, n, n % 3 ? QString() : vouchers::RegistroComun());
    linea(2024, 3, 60, QStringLiteral("VEN"));
    linea(2021, 3, 70, QString());
    accounting::Lbc_Asiento a;
    EXPECT_EQ(a.UltimoNumeroAsiento(3), 42);
    EXPECT_EQ(a.UltimoNumeroAsiento(3, rt::Variant(QStringLiteral(" VEN "))), 61);
    EXPECT_EQ(a.UltimoNumeroAsiento(3, rt::Variant(QString()), rt::Variant(2021.0)), 71);
    // A month with no lines starts at 1.
    EXPECT_EQ(a.UltimoNumeroAsiento(4), 1);
}

}  // namespace
