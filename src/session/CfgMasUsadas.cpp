/*
 * Loads the configuration values the session reads most often into SessionState, each read through
 * Cfg from the DATOS section in its own step, so a failing read leaves its variable unchanged.
 * Some steps depend on earlier ones. The user's row can only switch off proforma invoicing that
 * was already read as on, and it supplies the business unit that ObtieneDatosEmpresa uses to set
 * the company's VAT condition. ObtieneDatosEmpresa prefers the unit's row and per-unit keys, and
 * falls back to company-wide keys for every field left empty.
 */
#include "CfgMasUsadas.h"

#include "CamposSQL.h"
#include "Configuracion.h"
#include "SessionState.h"
#include "Textos.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Pasos.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <cmath>
#include <limits>

namespace sesion {
namespace {

// Colours are packed as red + green × 256 + blue × 65536.
constexpr long FondoPorDefecto = 230 + 243 * 256 + 255 * 65536;  // RGB(230, 243, 255)
constexpr long FondoCian = 0 + 255 * 256 + 255 * 65536;          // RGB(0, 255, 255)
constexpr long FondoSiNegro = 255 + 252 * 256 + 229 * 65536;     // RGB(255, 252, 229)

// Every key of this file is read from the DATOS section.
QString Valor(const char* clave) { return Cfg(QLatin1String(clave), QStringLiteral("DATOS")); }

// EsSi does not trim, so " SI" is false; EsSiRecortado trims first. NoEsNo is true for an empty
// value, and PuestoYNoEsNo is false for it.
bool EsSi(const QString& v) { return rt::UCase(v) == QLatin1String("SI"); }
bool EsSiRecortado(const QString& v) { return rt::UCase(rt::Trim(v)) == QLatin1String("SI"); }
bool NoEsNo(const QString& v) { return rt::UCase(rt::Trim(v)) != QLatin1String("NO"); }
bool PuestoYNoEsNo(const QString& v) { return !rt::Trim(v).isEmpty() && rt::UCase(v) != QLatin1String("NO"); }

[[noreturn]] void Desborde()
{
    throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Overflow"), QStringLiteral("CfgMasUsadas"));
}

short Redondea16(double numero)
{
    const double redondeado = std::nearbyint(numero);  // halves to the even neighbour
    // For example, 2.5 gives 2 and 3.5 gives 4; anything outside the 16-bit range, such as 40000,
    // raises Overflow.
    if (redondeado < std::numeric_limits<short>::min() || redondeado > std::numeric_limits<short>::max()) Desborde();
    return static_cast<short>(redondeado);
}

// The number at the start of the text (point as decimal separator), rounded halves to even.
short Entero(const QString& v) { return Redondea16(rt::Val(v)); }

long Color(const QString& v)
{
    // The value is read with ConvierteAMoneda and must fit 32 bits once rounded.
    const double redondeado = std::nearbyint(zz::gUtil().ConvierteAMoneda(v).toDouble());
    if (redondeado < std::numeric_limits<qint32>::min() || redondeado > std::numeric_limits<qint32>::max()) Desborde();
    return static_cast<long>(redondeado);
}

// A whole text that reads as a number (regional rules), rounded halves to even; raises otherwise.
short EnteroDeTexto(const QString& texto)
{
    const rt::Variant valor(texto);
    // A blank text raises even if it passes as numeric. The error names ObtieneDatosEmpresa, this
    // function's only caller here.
    if (!valor.isNumeric() || rt::Trim(texto).isEmpty())
        throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("Type mismatch"),
                               QStringLiteral("ObtieneDatosEmpresa"));
    return Redondea16(valor.toDouble());
}

// Sales, point-of-sale, order and invoicing programs of the family that show amounts with their own
// number of decimals.
bool EsProgramaDecimalesVentas()
{
    return EsUnoDe(rt::App().EXEName, {"VXVENTAS", "VXPUNTOVENTA", "VXMOSTRADOR", "VXFACTURACION", "VXPEDIDOSVENTA",
                                       "VXTPV", "VXCAJAVENTAS", "VXPEDIDOS", "VXFACTURADOR", "VXPREVENTA"});
}

void LeeUsuario(SessionState& s, ado::Recordset& rs)
{
    db::DB_Dll& base = db::gDB();
    base.AbrirRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                            LiteralTexto(s.gUsuarioActual),
                        rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // With no row for the user, the business unit, proforma flag and class stay as they were.
    if (rs.Eof()) return;
    const auto& util = zz::gUtil();
    s.gUnegocio = util.ObtieneValorCampo(rs[QStringLiteral("Unegocio")]).toString();
    rt::pasos::ejecutaIgnorando({
        [&] {
            // Can only turn off proforma invoicing, so it has to follow the step that reads
            // UsaFacturaProforma.
            if (s.gUsaFacturaProforma) s.gUsaFacturaProforma = rs[QStringLiteral("verproforma")].toBool();
        },
        [&] {
            // Commas are removed after trimming.
            s.gClasePUsa = rt::Trim(util.ObtieneValorCampo(rs[QStringLiteral("CLASEPUSA")]).toString()).remove(u',');
        },
    });
}

void AjustaColores(SessionState& s)
{
    // A background equal to the text colour is replaced by the default colours, and those are
    // written back to the configuration.
    if (s.gColorFondo == s.gColorLetra) {
        GrabaDfg(QStringLiteral("CFondo"), rt::Variant(FondoPorDefecto), QString(), false, QStringLiteral("DATOS"),
                 true);
        GrabaDfg(QStringLiteral("CLetra"), rt::Variant(0L), QString(), false, QStringLiteral("DATOS"), true);
        s.gColorFondo = FondoPorDefecto;
        s.gColorLetra = 0;
    }
    if (s.gColorFondo == FondoCian) s.gColorFondo = FondoPorDefecto;
    // If both colours were 0, the first block has already replaced the background, so this line is
    // not reached for that case.
    if (s.gColorFondo == 0) s.gColorFondo = FondoSiNegro;
}

}  // namespace

void CfgMasUsadas(const QString& CarpetaPrograma)
{
    SessionState& s = session();
    ado::Recordset usuario;
    // Every step stands alone: one that fails leaves its variable as it was and the next one follows.
    rt::pasos::ejecutaIgnorando({
        [&] {
            // The table name and the preload come before any Valor read.
            s.gTablaConfiguracion = QStringLiteral("ta_configuracion");
            CfgCachePrecargarConfiguracion(true);
        },
        [&] { s.gMostrarStockEnConsultas = EsSi(Valor("MostrarStockenConsultas")); },
        [&] { s.gTituloClientes = rt::Trim(Valor("TituloClientes")); },
        [&] { s.gTituloProveedores = rt::Trim(Valor("TituloProveedores")); },
        [&] { s.gArchivoDocTareas = CarpetaPrograma + QStringLiteral("VXDOCTareas.qrx"); },
        [&] { s.gExigeClaveConsultaLikeArticulos = EsSi(Valor("EXIGECLAVECONSULTALIKEARTICULOS")); },
        [&] { s.gUsaConsultaLike = EsSi(Valor("UsaConsultaLike")); },
        [&] { s.gCantidadDecimales = Valor("CantidadDecimales"); },
        [&] { s.gConfidencialidad = EsSi(Valor("SS_CONFIDENCIALIDAD")); },
        [&] {
            if (!EsProgramaDecimalesVentas()) return;
            const QString ventas = Valor("CantidadDecimalesVentas");
            // Only a positive sales value replaces the general count; blank or "0" keeps it.
            if (rt::Val(ventas) > 0) s.gCantidadDecimales = ventas;
        },
        [&] { s.gUsaMultiplesMonedas = EsSi(Valor("UsaMultilesMonedas")); },
        [&] { s.gUsaFacturaProforma = EsSi(Valor("UsaFacturaProforma")); },
        [&] { s.gUsaCentroCosto = EsSi(Valor("USACCOSTO")); },
        [&] { s.gUsaStockUdKg = EsSi(Valor("USA_STK_STOCK_UDKG")); },
        [&] { LeeUsuario(s, usuario); },
        [&] {
            // Must come before ObtieneDatosEmpresa, which uses the unit.
            if (s.gUnegocio.isEmpty()) s.gUnegocio = QStringLiteral("   1");
        },
        [&] { s.gUnidadM3 = rt::Trim(Valor("UNIDADDEMEDIDA_M3")); },
        [&] { s.gUnidadBL = rt::Trim(Valor("UNIDADDEMEDIDA_BL")); },
        [&] { s.gUnidadKG = rt::Trim(Valor("UNIDADDEMEDIDA_KG")); },
        [&] { s.gPeriodo = Entero(Valor("PERIODO")); },
        [&] { s.gRazonSocialPorUneg = EsSiRecortado(Valor("RazonSocialPorUneg")); },
        [&] { s.gValidaCodigoBarra = EsSiRecortado(Valor("VALIDACODIGOBARRA")); },
        [&] { s.gColorFondo = Color(Valor("CFondo")); },
        [&] { s.gColorLetra = Color(Valor("CLetra")); },
        [&] { AjustaColores(s); },
        [&] { s.gModuloOrdenDeTrabajo = NoEsNo(Valor("ModuloOrdenDeTrabajo")); },
        [&] { s.gVentasModificaCPrecio = PuestoYNoEsNo(Valor("V_ModificaCPrecio")); },
        [&] { s.gComprasModificaCPrecio = PuestoYNoEsNo(Valor("C_ModificaCPrecio")); },
        [&] { s.gMaderera = PuestoYNoEsNo(Valor("MADERERA")); },
        [&] { s.gMadTiras = rt::Trim(Valor("MAD_TIRAS")); },
        [&] { s.gMadP2 = rt::Trim(Valor("MAD_P2")); },
        [&] { s.gMadML = rt::Trim(Valor("MAD_ML")); },
        [&] { s.gMadM2 = rt::Trim(Valor("MAD_M2")); },
        [&] { s.gMadHojas = rt::Trim(Valor("MAD_HOJAS")); },
        [&] { s.gMadMLP2 = rt::Trim(Valor("MAD_ML_P2")); },
        [&] { s.gMadM2P2 = rt::Trim(Valor("MAD_M2_P2")); },
        [&] { s.gMadMLM2 = rt::Trim(Valor("MAD_ML_M2")); },
        [&] { s.gCuentaCtroDist = rt::Trim(Valor("CuentaCtroDist")); },
        [&] { s.gMaxDto = zz::gUtil().ConvierteAMoneda(rt::Trim(Valor("MaxDto"))); },
        [&] { s.gMaxDtoProforma = zz::gUtil().ConvierteAMoneda(rt::Trim(Valor("MaxDtoProforma"))); },
        [&] { s.gPideClaveStockNeg = PuestoYNoEsNo(Valor("PideClave_StockNeg")); },
        [&] { s.gPideClaveMarkUpBase = PuestoYNoEsNo(Valor("PideClave_MarkUpBase")); },
        [&] { s.gPideClaveLimiteCredito = PuestoYNoEsNo(Valor("PideClave_LimiteCredito")); },
        [&] { s.gBloqueoActivo = EsSi(Valor("SS_BloqueoActivo")); },
        [&] { s.gUtilizarFechaDia = EsSi(Valor("UTILIZARFECHADIA")); },
        [&] { s.gLoteAutomaticoIng = EsSi(Valor("AsignacionAutomaticaDeLoteING")); },
        [&] { s.gLoteAutomaticoIngOP = EsSi(Valor("AsignacionAutomaticaDeLoteINGOP")); },
        [&] { s.gCondIvaEmpresa = Entero(Valor("CONDIVAEMPRESA")); },
        [&] {
            // CONDIVA is read only when CONDIVAEMPRESA gives 0.
            if (s.gCondIvaEmpresa == 0) s.gCondIvaEmpresa = Entero(Valor("CONDIVA"));
        },
        [&] {
            QString razonSocial, cuit, inicio, ingresos, condicion, pdv, domicilio;
            // Called for its session side effects; the returned texts are dropped. A condition
            // text that is not numeric raises after gCondicionIvaTexto is already set.
            ObtieneDatosEmpresa(s.gUnegocio, razonSocial, cuit, inicio, ingresos, condicion, pdv, domicilio);
        },
        [&] {
            // The last fallback when no source gave a condition.
            if (s.gCondIvaEmpresa == 0) s.gCondIvaEmpresa = 1;
        },
        [&] {
            s.gTopDefault = Valor("Top_Default");
            // A blank value becomes 1000.
            if (rt::Trim(s.gTopDefault).isEmpty()) s.gTopDefault = QStringLiteral("1000");
        },
    });
}

void ObtieneDatosEmpresa(const QString& Unegocio, QString& RazonSocial, QString& Cuit, QString& InicioActividades,
                         QString& IngresosBrutos, QString& CondicionIva, QString& Pdv, QString& Domicilio)
{
    const auto& util = zz::gUtil();
    // With no unit, every value comes from the company-wide keys below.
    if (!Unegocio.isEmpty()) {
        // The table is searched with the code formatted to four characters.
        const QString codigo = util.FormateaCodigo(Unegocio, 4);
        ado::Recordset rs;
        if (db::gDB().ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), codigo, QStringLiteral("codigo"), &rs,
                                    rt::Variant(8), QString(), true)) {
            RazonSocial = util.ObtieneValorCampo(rs[QStringLiteral("razon_social")]).toString();
            Cuit = util.ObtieneValorCampo(rs[QStringLiteral("Cuit")]).toString();
            // A unit with no Cuit clears its texts, so the company-wide fallbacks below fill them;
            // Pdv is still read from the row.
            if (!Cuit.isEmpty()) {
                const QString unidad = rt::Trim(codigo);
                // A unit whose trimmed code is 12 reads, for example, INICIO_ACTIVIDADES_UN_12.
                InicioActividades = rt::Trim(Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + unidad));
                IngresosBrutos = rt::Trim(Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + unidad));
                CondicionIva = rt::Trim(Cfg(QStringLiteral("CONDICIONIVA_UN_") + unidad));
                Domicilio = rt::Trim(Cfg(QStringLiteral("DOMICILIO_UN_") + unidad));
            } else {
                RazonSocial.clear();
                InicioActividades.clear();
                IngresosBrutos.clear();
                CondicionIva.clear();
                Domicilio.clear();
            }
            Pdv = rt::Trim(util.ObtieneValorCampo(rs[QStringLiteral("PDV")]).toString());
        }
    }
    // Only empty outputs are filled, so a value the caller passed in is kept when the unit is not
    // found.
    if (RazonSocial.isEmpty()) RazonSocial = Valor("NOMBRE");
    if (Cuit.isEmpty()) Cuit = Valor("cuit");
    if (CondicionIva.isEmpty()) CondicionIva = Valor("CONDIVAEMPRESA");
    if (InicioActividades.isEmpty()) InicioActividades = rt::Trim(Valor("INICIOACTIVIDADES"));
    if (IngresosBrutos.isEmpty()) IngresosBrutos = rt::Trim(Valor("NROINGRESOSBRUTOS"));
    if (Domicilio.isEmpty())
        Domicilio = Valor("CALLE") + u' ' + Valor("NUMERO") + QStringLiteral("  ") + Valor("PISO") + u' ' +
                    Valor("Departamento");
    SessionState& s = session();
    s.gCondicionIvaTexto = CondicionIva;
    s.gCondIvaEmpresa = EnteroDeTexto(CondicionIva);
}

bool ObtieneAlicuotasIVA(float Alicuota)
{
    // Compared as currency with each of the five configured rates; the first equal one gives true.
    const rt::Currency buscada = rt::Currency::fromDouble(static_cast<double>(Alicuota));
    for (const char* clave : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"})
        if (zz::gUtil().ConvierteAMoneda(Valor(clave)) == buscada) return true;
    return false;
}

}  // namespace sesion
