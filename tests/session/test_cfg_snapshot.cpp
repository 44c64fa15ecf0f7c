// The session configuration snapshot read at start-up, the company identity of a business unit and
// the configured VAT rates.
#include "SesionFixture.h"
#include "session/CfgMasUsadas.h"
#include "session/Configuracion.h"

#include <functional>

namespace {

using sesion::SessionState;
using sesiontest::ConBase;

// Colours are stored as red + green × 256 + blue × 65536, so Celeste (230, 243, 255) is 16774118,
// the value the first colour case expects to find stored.
constexpr long Celeste = 230 + 243 * 256 + 255 * 65536;
constexpr long Crema = 255 + 252 * 256 + 229 * 65536;
constexpr long Cian = 255 * 256 + 255 * 65536;

class Snapshot : public ConBase {
protected:
    // Adds one key to the DATOS group, with both the key and the value quoted as literals.
    static void clave(const QString& c, const QString& v)
    {
        const auto lit = [](const QString& t) { return db::gDB().SQLValue(rt::Variant(t), QStringLiteral("'")); };
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO,CLAVE,VALOR) VALUES ('DATOS',%1,%2)")
                    .arg(lit(c), lit(v)));
    }
    static const SessionState& s() { return sesion::session(); }
    // The snapshot is read with "/opt/vx/" as the program folder, and that folder becomes the
    // prefix of the tasks document path.
    void carga() { sesion::CfgMasUsadas(QStringLiteral("/opt/vx/")); }
};

TEST_F(Snapshot, EmptyTableGivesTheDefaults)
{
    carga();
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_EQ(s().gTablaConfiguracion, QStringLiteral("ta_configuracion"));
    EXPECT_FALSE(s().gMostrarStockEnConsultas);
    EXPECT_FALSE(s().gRazonSocialPorUneg);
    EXPECT_FALSE(s().gMaderera);
    EXPECT_TRUE(s().gModuloOrdenDeTrabajo);
    EXPECT_EQ(s().gTituloClientes, QString());
    // With no configuration at all, the number of decimals is a single blank rather than empty.
    EXPECT_EQ(s().gCantidadDecimales, QStringLiteral(" "));
    EXPECT_EQ(s().gArchivoDocTareas, QStringLiteral("/opt/vx/VXDOCTareas.qrx"));
    EXPECT_EQ(s().gPeriodo, 0);
    // The default business unit is "1", right-aligned in four characters.
    EXPECT_EQ(s().gUnegocio, QStringLiteral("   1"));
    EXPECT_EQ(s().gTopDefault, QStringLiteral("1000"));
    EXPECT_EQ(s().gMaxDto, rt::Currency());
    EXPECT_EQ(s().gCondIvaEmpresa, 1);
    EXPECT_EQ(s().gColorFondo, Celeste);
    EXPECT_EQ(s().gColorLetra, 0);
    // After a load on an empty table, Cfg reports the default colours, Celeste and black, as the
    // configured ones.
    EXPECT_EQ(sesion::Cfg(QStringLiteral("CFondo")), QString::number(Celeste));
    EXPECT_EQ(sesion::Cfg(QStringLiteral("CLetra")), QStringLiteral("0"));
}

struct CasoConversion {
    const char* clave;
    const char* valor;
    std::function<QString(const SessionState&)> lee;
    const char* esperado;
};

TEST_F(Snapshot, ConvertsEachKey)
{
    const auto flag = [](bool SessionState::*m) {
        return [m](const SessionState& st) { return (st.*m) ? QStringLiteral("true") : QStringLiteral("false"); };
    };
    const auto periodo = [](const SessionState& st) { return QString::number(st.gPeriodo); };
    // Each flag key parses its value its own way: " no " still counts as true because only an
    // exact "no" turns that flag off; " SI" counts as false because the leading blank is kept; "
    // si " counts as true because it is trimmed. PERIODO rounds halves to even, so 2.5 gives 2 and
    // 3.5 gives 4, and it reads only the leading number.
    const std::vector<CasoConversion> casos{
        {"V_ModificaCPrecio", " no ", flag(&SessionState::gVentasModificaCPrecio), "true"},
        {"V_ModificaCPrecio", "no", flag(&SessionState::gVentasModificaCPrecio), "false"},
        {"ModuloOrdenDeTrabajo", "NO", flag(&SessionState::gModuloOrdenDeTrabajo), "false"},
        {"MostrarStockenConsultas", "si", flag(&SessionState::gMostrarStockEnConsultas), "true"},
        {"MostrarStockenConsultas", " SI", flag(&SessionState::gMostrarStockEnConsultas), "false"},
        {"RazonSocialPorUneg", " si ", flag(&SessionState::gRazonSocialPorUneg), "true"},
        {"PERIODO", "2.5", periodo, "2"},
        {"PERIODO", "3.5", periodo, "4"},
        {"PERIODO", " 12abc", periodo, "12"},
        {"TituloClientes", " 1.1. ", [](const SessionState& st) { return st.gTituloClientes; }, "1.1."},
        {"MaxDto", " 12,5 ", [](const SessionState& st) { return st.gMaxDto.toString(); }, "12.5"},
        {"Top_Default", " 50", [](const SessionState& st) { return st.gTopDefault; }, " 50"},
    };
    for (const auto& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        sesion::resetSession();  // also releases the shared database object
        // The shared database was released with the session, so it is opened again before the key
        // is written.
        abre(db::gDB(), base);
        clave(QLatin1String(c.clave), QString::fromUtf8(c.valor));
        carga();
        EXPECT_EQ(c.lee(s()), QString::fromUtf8(c.esperado)) << c.clave << " = '" << c.valor << "'";
    }
}

TEST_F(Snapshot, EditFieldColours)
{
    const struct {
        const char* fondo;  // nullptr: key missing
        const char* letra;
        long fondoSesion;
        long letraSesion;
        const char* fondoGuardado;
    } casos[] = {
        {"255", "255", Celeste, 0, "16774118"},     // equal colours are rewritten
        {nullptr, "255", Crema, 255, " "},          // black background, nothing written
        {"16776960", "1", Celeste, 1, "16776960"},  // cyan for the session only
    };
    for (const auto& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        if (c.fondo) clave(QStringLiteral("CFondo"), QLatin1String(c.fondo));
        // No session reset happens between these cases; only the table is emptied before each one.
        clave(QStringLiteral("CLetra"), QLatin1String(c.letra));
        carga();
        EXPECT_EQ(s().gColorFondo, c.fondoSesion) << c.letra;
        EXPECT_EQ(s().gColorLetra, c.letraSesion) << c.letra;
        EXPECT_EQ(sesion::Cfg(QStringLiteral("CFondo")), QLatin1String(c.fondoGuardado));
    }
    // The third case's background is exactly cyan, which is why that case keeps it for the session
    // only.
    EXPECT_EQ(Cian, 16776960);
}

TEST_F(Snapshot, UserRowAndCompanyOfItsUnit)
{
    sesion::session().gUsuarioActual = QStringLiteral("ana");
    // The user is found as "ANA" although the session holds "ana", and the row's unit '2' finds
    // the unit stored as '   2'.
    ejecuta(QStringLiteral(
        "INSERT INTO TA_USUARIOS (NOMBRE, Unegocio, verproforma, CLASEPUSA) VALUES ('ANA', '2', 1, ' A,B, C ')"));
    ejecuta(QStringLiteral(
        "INSERT INTO V_TA_UnidadNegocio (codigo, razon_social, Cuit, PDV) VALUES ('   2', 'Sucursal', '30-1', ' 7 ')"));
    clave(QStringLiteral("UsaFacturaProforma"), QStringLiteral("SI"));
    clave(QStringLiteral("CONDIVA"), QStringLiteral("1"));
    clave(QStringLiteral("CONDICIONIVA_UN_2"), QStringLiteral(" 6 "));
    carga();
    EXPECT_EQ(s().gUnegocio, QStringLiteral("2"));
    // Commas are dropped and the ends trimmed, so ' A,B, C ' becomes "AB C".
    EXPECT_EQ(s().gClasePUsa, QStringLiteral("AB C"));
    EXPECT_TRUE(s().gUsaFacturaProforma);
    EXPECT_EQ(s().gCondicionIvaTexto, QStringLiteral("6"));
    // The unit's own key CONDICIONIVA_UN_2 wins over the general CONDIVA, and its value is
    // trimmed.
    EXPECT_EQ(s().gCondIvaEmpresa, 6);

    QString razon, cuit, inicio, ingresos, condicion, pdv, domicilio;
    sesion::ObtieneDatosEmpresa(QStringLiteral("2"), razon, cuit, inicio, ingresos, condicion, pdv, domicilio);
    EXPECT_EQ(razon, QStringLiteral("Sucursal"));
    EXPECT_EQ(cuit, QStringLiteral("30-1"));
    EXPECT_EQ(pdv, QStringLiteral("7"));
}

TEST_F(Snapshot, UnitWithoutCuitTakesTheGeneralIdentity)
{
    // A unit with an empty CUIT takes its name, VAT condition and address from the general DATOS
    // keys instead, and keeps only its own point of sale.
    ejecuta(QStringLiteral(
        "INSERT INTO V_TA_UnidadNegocio (codigo, razon_social, Cuit, PDV) VALUES ('   3', 'Propia', '', '9')"));
    clave(QStringLiteral("NOMBRE"), QStringLiteral("Empresa SA"));
    clave(QStringLiteral("CONDIVAEMPRESA"), QStringLiteral("1"));
    clave(QStringLiteral("CALLE"), QStringLiteral("Mitre"));
    clave(QStringLiteral("NUMERO"), QStringLiteral("10"));
    QString razon, cuit, inicio, ingresos, condicion, pdv, domicilio;
    sesion::ObtieneDatosEmpresa(QStringLiteral("3"), razon, cuit, inicio, ingresos, condicion, pdv, domicilio);
    EXPECT_EQ(razon, QStringLiteral("Empresa SA"));
    // The missing general CUIT reads as a single blank.
    EXPECT_EQ(cuit, QStringLiteral(" "));
    EXPECT_EQ(condicion, QStringLiteral("1"));
    EXPECT_EQ(inicio, QString());
    EXPECT_EQ(pdv, QStringLiteral("9"));
    EXPECT_EQ(domicilio, QStringLiteral("Mitre 10") + QString(5, u' '))
        << "missing floor and flat read as one blank each";

    // A VAT condition that is not a number reaches the caller, with the text already kept.
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'RI' WHERE CLAVE = 'CONDIVAEMPRESA'"));
    condicion.clear();
    EXPECT_THROW(
        sesion::ObtieneDatosEmpresa(QStringLiteral("3"), razon, cuit, inicio, ingresos, condicion, pdv, domicilio),
        rt::RuntimeError);
    EXPECT_EQ(sesion::session().gCondicionIvaTexto, QStringLiteral("RI"));
}

TEST_F(Snapshot, VatConditionFallsBackWhenTheCompanyKeyCannotBeRead)
{
    // The company key fails on its own (beyond 16 bits); the general condition is still consulted.
    clave(QStringLiteral("CONDIVAEMPRESA"), QStringLiteral("99999"));
    clave(QStringLiteral("CONDIVA"), QStringLiteral("2"));
    carga();
    EXPECT_EQ(s().gCondIvaEmpresa, 2);
    // The text of the failed company key is still kept, even though the numeric condition comes
    // from CONDIVA.
    EXPECT_EQ(s().gCondicionIvaTexto, QStringLiteral("99999"));
}

TEST_F(Snapshot, ConfiguredVatRates)
{
    clave(QStringLiteral("PIVA"), QStringLiteral("10,5"));
    // Decimal commas are accepted and blanks trimmed, so the configured rates are 10.5 and 21.
    clave(QStringLiteral("PIVADIF1"), QStringLiteral(" 21,00 "));
    EXPECT_TRUE(sesion::ObtieneAlicuotasIVA(21.0F));
    EXPECT_TRUE(sesion::ObtieneAlicuotasIVA(10.5F));
    EXPECT_FALSE(sesion::ObtieneAlicuotasIVA(27.0F));
    // A rate must match a configured one exactly: 21.01 is not taken as 21, and 27 is not
    // configured.
    EXPECT_FALSE(sesion::ObtieneAlicuotasIVA(21.01F));
}

}  // namespace
