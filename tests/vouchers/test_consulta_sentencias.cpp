// The picker's statements: each family and form as it must be written, with and without the
// opener's condition, the search boxes and the configuration switches; every statement then runs on
// the embedded database.
#include "VouchersFixture.h"
#include "vouchers/ConsultaCptes.h"

#include <map>

namespace {

using vouchers::ArmaSentenciaConsulta;
using vouchers::EntradaConsulta;
using vouchers::ResuelveClave;

// Shared prefix of the prepared-order statements. It opens an outer SELECT over an inner SELECT
// that adds a column named preparado. That column takes the quantity to invoice from a line in a
// finished preparation, counted only while that quantity minus what is already applied stays above
// zero. The cases close it with " FROM ... ) as a WHERE preparado>0", so an order with no such
// line gives NULL there and is dropped.
const QString kPrep = QStringLiteral(
    " SELECT * FROM ( SELECT *  , (Select top 1 v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles  "
    "inner join mv_preparacion on mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not "
    "mv_preparacion.fecha_finalizacion is null inner join v_mv_cpteinsumos on "
    "mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and "
    "mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante and mv_preparacion_detalles.IdArticulo = "
    "v_mv_cpteinsumos.IdArticulo LEFT JOIN VT_V_MV_INSUMOS_APLICACION on "
    "mv_preparacion_detalles.TC=VT_V_MV_INSUMOS_APLICACION.TCO_ORIGEN and mv_preparacion_detalles.IDCOMPROBANTE = "
    "VT_V_MV_INSUMOS_APLICACION.IdComprobanteOrigen and "
    "ltrim(mv_preparacion_detalles.IDARTICULO)=ltrim(VT_V_MV_INSUMOS_APLICACION.IDARTICULO) WHERE  "
    "v_mv_cpteinsumos.cantidadafacturar > 0 and (V_MV_CPTEINSUMOS.cantidadafacturar - "
    "isnull(VT_V_MV_INSUMOS_APLICACION.CantidadAplicada,0)) > 0 and v_mv_cpteinsumos.TC=V_MV_CPTE.tc and  "
    "v_mv_cpteinsumos.idcomprobante= V_MV_CPTE.idcomprobante) as preparado");
// Column pair that shows OBSERVACIONES, or COMENTARIOS when OBSERVACIONES is NULL, under both
// column names. The NP and RM/PENDIENTES forms embed it.
const QString kCase = QStringLiteral(
    "CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS OBSERVACIONES ,CASE WHEN "
    "OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS COMENTARIOS ");
// Columns shared by the RM, PR and FP forms. Each case appends its own extra columns and FROM
// clause after it.
const QString kSel = QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe");
// It appears verbatim in the expected text, so the builder must copy the condition unchanged and
// join it with " AND " only when it is not empty.
const QString kF = QStringLiteral("CUENTA <> 'X'");  // an opener's condition

// One expected statement: the inputs given to the builder, the family and form it must choose, and
// the exact SQL it must write.
struct CasoSentencia {
    const char* nombre;
    // Raw list key, passed through ResuelveClave. Mixed case such as "rm/pendientes_compras" must
    // reach the same form as the upper-case key.
    QString clave;
    QString filtro;
    QString textoNombre;
    QString textoNumero;
    // Switches answered by the fake reader in the test. A key missing here reads as a single
    // space, which counts as "not set".
    std::map<QString, QString> cfg;
    int familia;
    int forma;
    // Compared character for character, so doubled spaces and the missing space in "'FC'AND" are
    // part of each form's contract.
    QString sql;
};

const QString SI = QStringLiteral("SI");

// Case list for the parameterized test. Comparing f2 ("si") with f3 (unset) and f14 (" si ") shows
// the switch must be read ignoring case and surrounding blanks.
std::vector<CasoSentencia> casos()
{
    // Ending of most families. Family 13 ends with od instead.
    const QString ob = QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    const QString od = QStringLiteral(" ORDER BY  fecha DESC, idcomprobante desc  ");
    // The f30 cases pin the search boxes. The number box wins over the name box, a typed quote is
    // doubled, % and _ are kept, and a box still holding its prompt text adds no LIKE.
    return {
        {"f1_remitos_compra_pendientes",
         "RM/PENDIENTES_COMPRAS",
         kF,
         "",
         "",
         {},
         1,
         1,
         " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM C_RemitosPendientes "
         "with(nolock) WHERE TC = 'RMC'  AND " +
             kF + ob},
        {"f1_sin_filtro_no_une_and",
         "rm/pendientes_compras",
         "",
         "",
         "",
         {},
         1,
         1,
         " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM C_RemitosPendientes "
         "with(nolock) WHERE TC = 'RMC' " +
             ob},
        {"f2_contado_con_filtro",
         "RM/PENDIENTES",
         kF,
         "",
         "",
         {{"UsaRemitoContado", "si"}},
         2,
         2,
         kSel + ", '' AS OBSERVACIONES FROM V_RemitosPendientes with(nolock) WHERE TC = 'RM'  AND " + kF + ob},
        {"f3_con_filtro",
         "RM/PENDIENTES",
         kF,
         "",
         "",
         {},
         2,
         3,
         kSel + ", " + kCase +
             ",FechaHora_Grabacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'RM' "
             "AND " +
             kF + "  AND FINALIZADA = 0 AND BLOQUEADA = 0" + ob},
        {"f4_contado_sin_entrega_parcial",
         "RM/PENDIENTES",
         "",
         "",
         "",
         {{"UsaRemitoContado", "SI"}},
         2,
         4,
         kSel + " FROM V_RemitosPendientes with(nolock) WHERE TC = 'RM'" + ob},
        {"f5_entrega_parcial",
         "RM/PENDIENTES",
         "",
         "",
         "",
         {{"UsaRemitoContado", "SI"}, {"EntregaParcialRemito", "SI"}},
         2,
         5,
         kSel +
             ",Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND "
             "TC = 'RM' AND FINALIZADA = 0 AND BLOQUEADA = 0" +
             ob},
        {"f6_terceros_ignora_filtro_y_busqueda",
         "t3",
         kF,
         "ABC",
         "0001",
         {},
         3,
         6,
         "SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO"},
        {"f7_asientos_con_filtro",
         "NCPE",
         kF,
         "ABC",
         "",
         {},
         4,
         7,
         "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NCPE' AND " + kF +
             " ORDER BY SUCURSAL, NUMERO, LETRA DESC "},
        {"f8_asientos_primera_linea",
         "NDPR",
         "",
         "",
         "0001",
         {},
         4,
         8,
         "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NDPR' AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, "
         "LETRA DESC"},
        {"f9_compras_con_filtro",
         "FCC",
         kF,
         "",
         "",
         {},
         5,
         9,
         "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = 'FCC' AND " + kF + ob + " "},
        {"f10_remito_compra_sin_clave",
         "RMC",
         "",
         "PROV",
         "",
         {},
         5,
         10,
         "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = 'RMC'AND NOMBRE LIKE '%PROV%' " + ob},
        {"f11_ot_pendientes",
         "OT/PENDIENTES",
         kF,
         "",
         "",
         {},
         6,
         11,
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, "
         "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT' AND " +
             kF + ob},
        {"f12_ot_con_filtro",
         "OT",
         kF,
         "",
         "",
         {},
         7,
         12,
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, "
         "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT' AND " +
             kF + ob},
        {"f13_ot",
         "OT",
         "",
         "",
         "",
         {},
         7,
         13,
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, Importe FROM "
         "V_OT_Pendientes with(nolock) WHERE TC = 'OT' " +
             ob},
        {"f14_np_preparadas_filtro",
         "NP/PENDIENTES",
         kF,
         "",
         "",
         {{"FacturaNPPreparadas", " si "}},
         8,
         14,
         kPrep + " FROM V_MV_CPTE  with(nolock) WHERE TC = 'NP' AND " + kF +
             " AND FINALIZADA = 0 and anulada = 0 ) as a WHERE preparado>0" + ob},
        {"f15_np_preparadas",
         "NP/PENDIENTES",
         "",
         "",
         "",
         {{"FacturaNPPreparadas", "SI"}},
         8,
         15,
         kPrep +
             " FROM V_MV_CPTE  with(nolock)  WHERE TC = 'NP' AND FINALIZADA = 0 and anulada = 0) as a WHERE "
             "preparado>0" +
             ob},
        {"f16_np_filtro",
         "NP/PENDIENTES",
         kF,
         "",
         "",
         {},
         8,
         16,
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, Importe, "
         "FechaPreparacion, fechahora_grabacion,IdPalm," +
             kCase + ",Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE  with(nolock)  WHERE TC = 'NP' AND " +
             kF + " AND FINALIZADA = 0 and anulada = 0" + ob},
        {"f17_np",
         "np/pendientes",
         "",
         "",
         "",
         {},
         8,
         17,
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
         "Importe,FechaPreparacion,fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,fechahora_"
         "modificacion," +
             kCase + " FROM V_MV_CPTE with(nolock) WHERE TC = 'NP' AND FINALIZADA = 0 and anulada = 0" + ob},
        {"f18_pr_filtro",
         "PR/PENDIENTES",
         kF,
         "",
         "",
         {},
         9,
         18,
         kSel +
             ", comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'PR' "
             "AND   " +
             kF + " AND FINALIZADA = 0" + ob},
        {"f19_pr_filtro_aprobados_vigencia",
         "PR/PENDIENTES",
         kF,
         "",
         "",
         {{"NPSinAprobar", "no"}, {"VigenciaPresupuestos", "30"}},
         9,
         19,
         kSel +
             ", comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'PR' "
             "AND APROBADO = 1 AND " +
             kF + " and fecha >= '2024-05-02T00:00:00'  AND FINALIZADA = 0" + ob},
        {"f20_pr_vigencia_cero",
         "PR/PENDIENTES",
         "",
         "",
         "",
         {{"VigenciaPresupuestos", "0"}},
         9,
         20,
         kSel + ", comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = 'PR'" + ob},
        {"f21_pr_aprobados",
         "PR/PENDIENTES",
         "",
         "",
         "",
         {{"NPSinAprobar", "NO"}, {"VigenciaPresupuestos", "texto"}},
         9,
         21,
         kSel + ", comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = 'PR' AND APROBADO = 1" + ob},
        {"f22_oc_where_quitado",
         "OC",
         " Where CUENTA <> 'X'",
         "",
         "",
         {},
         10,
         22,
         " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia "
         "FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0) AND "
         "  CUENTA <> 'X'" +
             ob},
        {"f22_oc_sin_filtro",
         "OC",
         "",
         "",
         "",
         {},
         10,
         22,
         " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia "
         "FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)" +
             ob},
        {"f23_fp_pendientes",
         "FP/PENDIENTES",
         "",
         "",
         "12",
         {},
         11,
         23,
         kSel +
             ",Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'FP'  AND "
             "IDCOMPROBANTE LIKE '%12%'   AND FINALIZADA = 0" +
             ob},
        {"f24_transporte",
         "RM/TRANSPORTE",
         "",
         "ignorado",
         "",
         {},
         12,
         24,
         "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, "
         "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR  FROM         dbo.V_MV_Stock LEFT OUTER JOIN "
         "dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND "
         "dbo.V_MV_Stock.TC = dbo.MV_APLICACION.Tco_Origen WHERE     (dbo.V_MV_Stock.TC = N'RM') AND "
         "(dbo.V_MV_Stock.IDVIAJE = N'TTE') AND (dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR "
         "dbo.MV_APLICACION.TC = N'TKFC' OR dbo.MV_APLICACION.TC = N'TK')  GROUP BY "
         "dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,dbo.V_MV_Stock.FECHA,dbo.V_MV_"
         "Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA "
         "DESC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO"},
        {"f25_np_preparadas_filtro",
         "NP",
         kF,
         "",
         "",
         {{"FacturaNPPreparadas", "SI"}},
         13,
         25,
         kPrep + " FROM V_MV_CPTE  with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'NP' AND " + kF +
             " AND FINALIZADA = 0 AND BLOQUEADA = 0 ) as a WHERE preparado>0 ORDER BY  fecha DESC, idcomprobante "
             "desc "},
        {"f26_rm_filtro",
         "RM",
         kF,
         "",
         "",
         {},
         13,
         26,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE  COMPLEMENTARIO = 0 AND TC = 'RM' AND " + kF +
             " AND FINALIZADA = 0 AND BLOQUEADA = 0 " + od},
        {"f27_fc_anticipos_filtro",
         "FC/ANTICIPOS",
         kF,
         "",
         "",
         {},
         13,
         27,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = 'FC' AND " + kF + od},
        {"f28_rm",
         "RM",
         "",
         "",
         "",
         {},
         13,
         28,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC = 'RM'" + od},
        {"f29_np_preparadas",
         "NP",
         "",
         "",
         "",
         {{"FacturaNPPreparadas", "SI"}},
         13,
         29,
         kPrep + " FROM V_MV_CPTE  with(nolock) WHERE   TC = 'NP' ) as a WHERE preparado>0" + od},
        {"f30_fc_nombre",
         "FC",
         "",
         "Bazar",
         "",
         {},
         13,
         30,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%Bazar%' " + od},
        {"f30_numero_reemplaza_nombre",
         "fc",
         "",
         "Bazar",
         " 0001 ",
         {},
         13,
         30,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'fc'AND IDCOMPROBANTE LIKE '%0001%' " + od},
        {"f30_prompts_en_otra_caja_no_buscan",
         "CB",
         "",
         "BUSCAR POR NOMBRE...",
         "buscar por numero...",
         {},
         13,
         30,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'CB'" + od},
        {"f30_blancos_buscan_todo",
         "CB",
         "   ",
         "  ",
         "",
         {},
         13,
         30,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'CB'AND NOMBRE LIKE '%%' " + od},
        {"f30_comilla_tecleada_duplicada",
         "FC",
         "",
         "O'Neil",
         "",
         {},
         13,
         30,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%O''Neil%' " + od},
        {"f30_comodines_se_conservan",
         "FC",
         "",
         "",
         "1_%",
         {},
         13,
         30,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND IDCOMPROBANTE LIKE '%1_%%' " + od},
        {"f30_marca_tecleada_queda_texto",
         "FC",
         "",
         "{filter}",
         "",
         {},
         13,
         30,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%{filter}%' " + od},
        {"f30_tipo_con_comilla",
         "F'C",
         "",
         "",
         "",
         {},
         13,
         30,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'F''C'" + od},
    };
}

class Sentencias : public vtest::ConBase, public ::testing::WithParamInterface<CasoSentencia> {};

TEST_P(Sentencias, EscribeLaFormaYLaBaseLaEjecuta)
{
    const CasoSentencia& c = GetParam();
    // Every switch key the builder asks for, in order, checked after the statement is built.
    std::vector<QString> leidas;
    // Fake configuration reader. It logs the key, then returns the case's value or a single space
    // when the case does not set it.
    const auto cfg = [&](const QString& clave) {
        leidas.push_back(clave);
        const auto it = c.cfg.find(clave);
        return it == c.cfg.end() ? QStringLiteral(" ") : it->second;
    };
    // Fixed "today". With VigenciaPresupuestos 30, 2024-06-01 minus 30 days gives the
    // '2024-05-02T00:00:00' bound expected in f19.
    const auto fecha = [] { return QDate(2024, 6, 1); };
    EntradaConsulta e{ResuelveClave(c.clave), c.filtro, c.textoNombre, c.textoNumero};
    // Builds the statement from the resolved key, the opener's condition and the two search boxes,
    // using the shared connection.
    const vouchers::SentenciaConsulta s = ArmaSentenciaConsulta(e, db::gDB(), cfg, fecha);
    EXPECT_EQ(s.familia, c.familia);
    EXPECT_EQ(s.forma, c.forma);
    // Whole-text match. A single extra space in the builder fails here before the statement is
    // even run.
    EXPECT_EQ(s.sql, c.sql);
    // Only the switches of the chosen family are read.
    for (const QString& clave : leidas)
        EXPECT_TRUE(c.cfg.count(clave) || c.familia == 2 || c.familia == 8 || c.familia == 9 || c.familia == 13)
            << clave.toStdString();

    // Running each statement catches what the text check cannot: a misspelled column, view or join
    // makes the open fail and leaves the recordset closed.
    ado::Recordset rs;
    QString sql = s.sql;
    db::gDB().AbrirRecordset(sql, rs);
    EXPECT_TRUE(rs.isOpen()) << s.sql.toStdString();
    // A failing open may report through a dialog, so no dialog may appear. The message shows the
    // first prompt when one did.
    EXPECT_TRUE(dialogos->shown().empty())
        << (dialogos->shown().empty() ? "" : dialogos->shown()[0].prompt.toStdString());
}

// Instantiates one test per case and names each test after its nombre field.
INSTANTIATE_TEST_SUITE_P(Formas, Sentencias, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<CasoSentencia>& i) { return std::string(i.param.nombre); });

// ---- The list keys -----------------------------------------------------------------------------

TEST(ClavesDeLista, CadaClaveDejaSuCodigoYSuModo)
{
    // Expected resolution of one key: the voucher code, the code used for the column layout, and
    // the three mode flags.
    struct K {
        const char* clave;
        const char* tc;
        const char* columnas;
        bool pendientes, transporte, casillas;
    };
    // "np/pendientes" comes back as "NP", but a plain key such as "oc" keeps its case. Unknown and
    // empty keys pass through unchanged as both codes, with no flag set. Transport gets its own
    // column code, "RM-T".
    const K tabla[] = {
        {"RM/PENDIENTES", "RM", "RM", true, false, false},
        {"np/pendientes", "NP", "NP", true, false, false},
        {"OT/PENDIENTES", "OT", "OT", true, false, false},
        {"RM/PENDIENTES_COMPRAS", "RMC", "RMC", true, false, false},
        {"PR/PENDIENTES", "PR", "PR", true, false, false},
        {"FC/ANTICIPOS", "FC", "FC", false, false, false},
        {"rm/transporte", "RM", "RM-T", false, true, false},
        {"FP/PENDIENTES", "FP", "FP", false, false, false},
        {"oc", "oc", "oc", false, false, true},
        {"XX/DESCONOCIDA", "XX/DESCONOCIDA", "XX/DESCONOCIDA", false, false, false},
        {"", "", "", false, false, false},
    };
    // Each row runs ResuelveClave and checks all five fields. The key is printed on failure so the
    // failing row can be found.
    for (const K& k : tabla) {
        const vouchers::ClaveResuelta r = ResuelveClave(QString::fromUtf8(k.clave));
        EXPECT_EQ(r.tc, QString::fromUtf8(k.tc)) << k.clave;
        EXPECT_EQ(r.tcColumnas, QString::fromUtf8(k.columnas)) << k.clave;
        EXPECT_EQ(r.pendientes, k.pendientes) << k.clave;
        EXPECT_EQ(r.transporte, k.transporte) << k.clave;
        EXPECT_EQ(r.casillas, k.casillas) << k.clave;
    }
}

// Statements that find rows: the pending and prepared lists keep what they must.
class SentenciasConFilas : public vtest::ConBase {
protected:
    // Builds the statement as the parameterized test does and returns how many rows it finds.
    // Unset switches read as a single space, and the date is again fixed at 2024-06-01.
    long filas(const QString& clave, const std::map<QString, QString>& valores = {}, const QString& filtro = {},
               const QString& nombre = {}, const QString& numero = {})
    {
        const auto cfg = [&](const QString& k) {
            const auto it = valores.find(k);
            return it == valores.end() ? QStringLiteral(" ") : it->second;
        };
        EntradaConsulta e{ResuelveClave(clave), filtro, nombre, numero};
        QString sql = ArmaSentenciaConsulta(e, db::gDB(), cfg, [] { return QDate(2024, 6, 1); }).sql;
        ado::Recordset rs;
        db::gDB().AbrirRecordset(sql, rs);
        long n = 0;
        // A recordset that failed to open counts as zero rows, so a broken statement shows up as a
        // count mismatch.
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) ++n;
        return n;
    }
};

// Seeds five vouchers and one prepared line, then checks which lists keep which rows under each
// switch.
TEST_F(SentenciasConFilas, PendientesPreparadasVigenciaYBusqueda)
{
    // Two orders: order 1 approved, order 2 finished. Two quotes: the old one from 2024-04-01
    // approved, the new one from 2024-05-25 not approved. One invoice whose name holds a quote.
    venta("NP", "00000001", "C1", "2024-05-20", "10", "Nombre, APROBADO", "'Bazar Uno', 1");
    venta("NP", "00000002", "C1", "2024-05-21", "20", "Nombre, Finalizada", "'Bazar Dos', 1");
    venta("PR", "00000003", "C2", "2024-04-01", "30", "Nombre, APROBADO", "'Viejo', 1");
    venta("PR", "00000004", "C2", "2024-05-25", "40", "Nombre", "'Nuevo'");
    venta("FC", "00000005", "C3", "2024-05-25", "50", "Nombre", "'O''Neil SA'");
    // Order 1 has a prepared line with 5 to invoice, 2 already applied.
    ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, CantidadAFacturar) "
            "VALUES ('NP', '000100000001A', 'ART1', 5)");
    // The preparation needs a finish date, because kPrep joins only preparations whose
    // fecha_finalizacion is not null.
    ejecuta("INSERT INTO MV_PREPARACION (Fecha, Fecha_Finalizacion) VALUES ('2024-05-22', '2024-05-23')");
    // Ties order 1's ART1 line to the preparation just inserted, on the same TC, voucher and
    // article as the line to invoice.
    ejecuta("INSERT INTO MV_PREPARACION_DETALLES (IdPreparacion, TC, IdComprobante, IdArticulo) "
            "VALUES (1, 'NP', '000100000001A', 'ART1')");
    // With 5 to invoice and 2 applied, 5 - 2 = 3 stays above zero, so order 1 still counts as
    // prepared.
    ejecuta("INSERT INTO V_MV_INSUMOS_APLICACION (TCO_ORIGEN, IdComprobanteOrigen, IdArticulo, Cantidad) "
            "VALUES ('NP', '000100000001A', 'ART1', 2)");

    EXPECT_EQ(filas("NP/PENDIENTES"), 1);  // the finished order is left out
    // Only order 1 has a prepared line, and order 2 is finished anyway, so one row remains.
    EXPECT_EQ(filas("NP/PENDIENTES", {{"FacturaNPPreparadas", "SI"}}), 1);
    // Form 29 has no FINALIZADA filter. The one row comes from preparado alone, since order 2 has
    // no prepared line.
    EXPECT_EQ(filas("NP", {{"FacturaNPPreparadas", "SI"}}), 1);
    // With no switch, the plain NP key lists both orders, the finished one included.
    EXPECT_EQ(filas("NP"), 2);
    // Both quotes are unfinished, so the pending list holds both.
    EXPECT_EQ(filas("PR/PENDIENTES"), 2);
    // The 30-day bound is 2024-05-02, which drops the quote of 2024-04-01 and keeps the one of
    // 2024-05-25.
    EXPECT_EQ(filas("PR/PENDIENTES", {{"VigenciaPresupuestos", "30"}}), 1);
    // "No", in mixed case, adds APROBADO = 1 and keeps only the approved old quote.
    EXPECT_EQ(filas("PR/PENDIENTES", {{"NPSinAprobar", "No"}}), 1);
    // The typed quote is doubled into '%o''neil%', and the lower-case text still finds 'O''Neil
    // SA' on the embedded database.
    EXPECT_EQ(filas("FC", {}, {}, QStringLiteral("o'neil")), 1);
    // The number box searches IDCOMPROBANTE, which holds 0005.
    EXPECT_EQ(filas("FC", {}, {}, {}, QStringLiteral("0005")), 1);
    // The quote in the typed text is doubled, so the whole text stays inside the LIKE pattern. It
    // matches nothing, and the next line shows all five vouchers are still there.
    EXPECT_EQ(filas("FC", {}, {}, {}, QStringLiteral("'; DROP TABLE V_MV_CPTE; --")), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), 5);
    EXPECT_TRUE(dialogos->shown().empty());
}

}  // namespace
