// Loading a stored voucher into the grids: the statements per table family and switch, demo-shaped
// vouchers compared whole with a dump of their cells, the line limit and its page warning, lines of
// another business unit, pending quantities, timber merging, failures answered Retry, Ignore or
// Cancel, a second load while one yields, and hostile or missing stored values.
#include "DetalleFixture.h"

#include "platform/App.h"
#include "platform/controls/BusquedaGrilla.h"
#include "platform/controls/FlexGrid.h"
#include "session/SessionState.h"
#include "voucher_detail/CantRepartoPend.h"
#include "voucher_detail/ColumnasGrilla.h"
#include "voucher_detail/ProgramasFamilia.h"
#include "vouchers/ClsCmnCptes.h"

#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

namespace art = voucher_detail::art;
using Campos = std::vector<std::pair<const char*, QString>>;

// Makes an SQL text literal: each single quote is doubled and the whole is wrapped in quotes, so
// O'1 becomes 'O''1'. Numbers and NULL go to the helpers without it, to be stored unquoted.
QString t(const char* s)
{
    return QStringLiteral("'") + QString::fromUtf8(s).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
}

// Loads go through clase over three memory grids laid out for FC. The helpers below write the rows
// it reads, and each test then inspects grid cells, captured statements or the dialog service's
// record.
class Carga : public detalletest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        sesion::SessionState& s = sesion::session();
        // The demo lines use these unit codes; demoMadera's lines carry TI, the value given to
        // gMadTiras.
        s.gUnidadKG = QStringLiteral("KG");
        s.gUnidadBL = QStringLiteral("BL");
        s.gUnidadM3 = QStringLiteral("M3");
        s.gMadTiras = QStringLiteral("TI");
        // Written to the base ahead of the emplace on the next line.
        cfg(QStringLiteral("PIVA"), QStringLiteral("21"));
        cfg(QStringLiteral("CONDIVA"), QStringLiteral("1"));
        // Emplacing again destroys the object made at construction and builds a new one in the
        // same storage, which the reference clase then names.
        claseCarga.emplace();
        TxtEdit.setObjectName(QStringLiteral("TxtEdit"));
        txtEdit3.setObjectName(QStringLiteral("TxtEdit3"));
        // Width in twips. The window tests resize their FlexGrid to 100000 / 15 pixels, at 15
        // twips to the pixel, so both kinds of grid get the same width.
        articulos.setWidth(100000);
        // A temporary instance, apart from clase, lays the grids out for FC. Tests that load twice
        // call this line again to reset the grids between loads.
        vouchers::ClsCmnCptes().InicializaGrids(&tareas, &articulos, &otros, &TxtEdit, nullptr, &txtEdit3, &medida,
                                                QStringLiteral("FC"), nullptr);
    }
    void TearDown() override
    {
        // Drops whatever hook the test installed, so neither captures nor provoked failures reach
        // the statements of the base teardown.
        db::gDB().gCnn.setFaultHook({});
        ConBase::TearDown();
    }

    static void inserta(const QString& tabla, const Campos& campos)
    {
        // Names and values are kept in step, one pair per column. Each value is raw SQL, so text
        // has to come through t().
        QStringList nombres, valores;
        for (const auto& [n, v] : campos) {
            nombres << QString::fromLatin1(n);
            valores << v;
        }
        ejecuta(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, nombres.join(u','), valores.join(u',')));
    }
    // A header of branch 0001, letter A; `numero` 8 digits.
    static void cabecera(const QString& prefijo, const char* tc, const char* numero, Campos extra = {})
    {
        // Default columns. The line ids used by the tests are branch, number and letter joined, so
        // 0001, 00000010 and A match lines of 000100000010A.
        Campos campos{{"TC", t(tc)},     {"Sucursal", t("0001")}, {"Numero", t(numero)},
                      {"Letra", t("A")}, {"Cuenta", t("1101")},   {"Fecha", t("2024-03-01")}};
        // A column given again replaces the default.
        for (const auto& [n, v] : extra) {
            // Names compare without case, so an extra {"CUENTA", ...} overwrites Cuenta instead of
            // naming the column twice.
            const auto igual = [&](const auto& c) {
                return QString::fromLatin1(c.first).compare(QString::fromLatin1(n), Qt::CaseInsensitive) == 0;
            };
            const auto it = std::find_if(campos.begin(), campos.end(), igual);
            if (it != campos.end())
                it->second = v;
            else
                campos.emplace_back(n, v);
        }
        // prefijo selects the family: V_ for sales, C_ for purchases.
        inserta(prefijo + QStringLiteral("MV_CPTE"), campos);
    }
    static void linea(const QString& prefijo, const char* tc, const char* id, const char* articulo, Campos extra)
    {
        Campos campos{{"TC", t(tc)}, {"IdComprobante", t(id)}, {"IdArticulo", t(articulo)}};
        // Unlike cabecera, extra columns are appended with no replace check, so a test must not
        // repeat TC, IdComprobante or IdArticulo.
        campos.insert(campos.end(), extra.begin(), extra.end());
        inserta(prefijo + QStringLiteral("MV_CPTEINSUMOS"), campos);
    }
    static void articulo(const char* codigo, Campos extra = {})
    {
        // The description defaults to the code itself; extra columns are appended after it.
        Campos campos{{"IDARTICULO", t(codigo)}, {"DESCRIPCION", t(codigo)}};
        campos.insert(campos.end(), extra.begin(), extra.end());
        inserta(QStringLiteral("V_MA_ARTICULOS"), campos);
    }
    // A stock movement that delivers `cantidad` of an article against a voucher.
    static void entrega(const char* tcOrigen, const char* idOrigen, const char* art, const char* cantidad)
    {
        // Every call writes an RM with the same fixed id. The movement points back at the voucher
        // line through TC_Origen, IdComprobante_Origen and IdArticulo, and cantidad goes in
        // unquoted.
        inserta(QStringLiteral("V_MV_Stock"), {{"TC", t("RM")},
                                               {"IdComprobante", t("000200000001R")},
                                               {"TC_Origen", t(tcOrigen)},
                                               {"IdComprobante_Origen", t(idOrigen)},
                                               {"IdArticulo", t(art)},
                                               {"Cantidad", QString::fromLatin1(cantidad)}});
    }

    // These are the AsignarDatosComprobante arguments the tests vary. Left at their defaults, they
    // ask for a sales load with an empty destination, letter and line filter.
    struct Opciones {
        QString destino;
        QString letra;
        bool compras = false;
        QString proveedor;
        short reparto = 0;
        bool convertir = false;
        bool modificacion = false;
        QString whrInsumos;
    };
    void carga(const char* tc, const char* id, const Opciones& o)
    {
        // The call writes back through reparto and letra, so carga keeps them in fixture members.
        // A header with IdReparto -1 returns -1 in reparto, and an empty letra returns the
        // header's letter.
        reparto = o.reparto;
        letra = o.letra;
        // cabeceraLeida receives the header recordset, which stays open after a completed load.
        clase.AsignarDatosComprobante(QString::fromLatin1(tc), QString::fromLatin1(id), QStringLiteral("0"), &tareas,
                                      &articulos, &otros, true, &cabeceraLeida, o.compras, o.proveedor, reparto,
                                      o.convertir, QString(), o.destino, letra, o.modificacion, o.whrInsumos);
    }
    // Every data row: its non-empty cells as "column=text".
    static QStringList volcado(const ctl::Grilla& g)
    {
        QStringList filas;
        // Row 0 is the caption row and is skipped. An all-blank row still adds an empty string, so
        // a dump ends with "" for the grid's trailing empty row.
        for (int r = 1; r < g.Rows(); ++r) {
            QStringList celdas;
            for (int c = 0; c < g.Cols(); ++c)
                if (!g.TextMatrix(r, c).isEmpty()) celdas << QString::number(c) + u'=' + g.TextMatrix(r, c);
            filas << celdas.join(QStringLiteral(" "));
        }
        return filas;
    }
    // The three grids, each under its name.
    static QString volcadoCompleto(const ctl::Grilla& t, const ctl::Grilla& a, const ctl::Grilla& o)
    {
        QStringList lineas;
        // The grids come in a fixed order, each heading its own rows.
        for (const auto& [nombre, g] :
             {std::pair<const char*, const ctl::Grilla*>{"[tareas]", &t}, {"[articulos]", &a}, {"[otros]", &o}}) {
            lineas << QString::fromLatin1(nombre);
            lineas << volcado(*g);
        }
        // The final newline lets the text equal a golden file whose last line is terminated.
        return lineas.join(u'\n') + u'\n';
    }
    // The statements the load sends, in order.
    void capturaSentencias()
    {
        // Returning no error lets every statement run as usual. This replaces any hook the test
        // set earlier, and sentencias keeps growing across loads.
        db::gDB().gCnn.setFaultHook([this](const QString& texto) -> std::optional<ado::Error> {
            sentencias << texto;
            return std::nullopt;
        });
    }

public:
    // ---- Demo-shaped vouchers (their data only; each test loads them its own way) ----------------
    void demoPedidoConEntregas()
    {
        // A1 fills many article fields, so their columns show in the dump of its line. A2 is
        // exempt, and A3 has only a code and a description.
        articulo("A1", {{"idTipo", t("01")},
                        {"Presentacion", t("Caja")},
                        {"UsaLote", "1"},
                        {"CodigoBarra", t("779001")},
                        {"CuentaContable", t("4101")},
                        {"TasaIVA", "21"},
                        {"Costo", "55"}});
        articulo("A2", {{"Exento", "1"}});
        articulo("A3");
        inserta(QStringLiteral("V_TA_TipoArticulo"), {{"IdTipo", t("01")}, {"Descripcion", t("Reventa")}});
        // IdReparto -1 is what the load hands back through reparto.
        cabecera(QStringLiteral("V_"), "NP", "00000010",
                 {{"IdReparto", "-1"}, {"CondicionIva", t("1")}, {"EnComodato", t("1")}, {"Cotizacion", "1"}});
        const Campos comunes{{"IdUnidad", t("UN")}, {"IdUnidadBase", t("UN")}, {"AlicIVA", "21"}};
        // Prepends the shared columns to each line's own.
        auto con = [&](Campos propios) {
            propios.insert(propios.begin(), comunes.begin(), comunes.end());
            return propios;
        };
        linea(QStringLiteral("V_"), "NP", "000100000010A", "A1",
              con({{"Descripcion", t("Tornillo")},
                   {"Cantidad", "10"},
                   {"importe", "121"},
                   {"Importe_S_IVA", "100"},
                   {"Total", "1000"},
                   {"TotalFinal", "1210"},
                   {"Costo", "50"},
                   {"idLista", t("1")},
                   {"Secuencia", "1"}}));
        linea(QStringLiteral("V_"), "NP", "000100000010A", "A2",
              con({{"Descripcion", t("Tuerca")},
                   {"Cantidad", "5"},
                   {"importe", "10"},
                   {"Importe_S_IVA", "10"},
                   {"Total", "50"},
                   {"Exento", "1"},
                   {"Secuencia", "2"}}));
        linea(QStringLiteral("V_"), "NP", "000100000010A", "A3",
              con({{"Descripcion", t("Arandela")},
                   {"Cantidad", "2"},
                   {"importe", "1.5"},
                   {"Importe_S_IVA", "1.5"},
                   {"Total", "3"},
                   {"Secuencia", "3"}}));
        // A1 has 4 of 10 delivered, and A3 has 3 of 2 delivered. The dump shows 6 for A1, 5 for
        // the undelivered A2, and 0, not -1, for A3.
        entrega("NP", "000100000010A", "A1", "-4");
        entrega("NP", "000100000010A", "A3", "-3");
    }
    void demoRemito()
    {
        articulo("B1");
        articulo("B2");
        // B1 and B2 have ten each; only B1 gets a delivery, of 4.
        cabecera(QStringLiteral("V_"), "RM", "00000020", {{"IdReparto", "-1"}});
        linea(QStringLiteral("V_"), "RM", "000100000020A", "B1", {{"Cantidad", "10"}, {"IdUnidad", t("UN")}});
        linea(QStringLiteral("V_"), "RM", "000100000020A", "B2", {{"Cantidad", "10"}, {"IdUnidad", t("UN")}});
        entrega("RM", "000100000020A", "B1", "4");
    }
    void demoCompraConLotes()
    {
        articulo("P1", {{"Perecedero", "1"}});
        articulo("P2", {{"Perecedero", "1"}, {"Costo", "77"}});
        cabecera(QStringLiteral("C_"), "FCC", "00000030", {{"Cuenta", t("2101")}});
        // The lot list is stored with a blank at each end and comes back trimmed as |L1|L2|.
        linea(QStringLiteral("C_"), "FCC", "000100000030A", "P1",
              {{"CUENTA", t("2101")},
               {"Cantidad", "3"},
               {"Nro_Lote", t(" |L1|L2| ")},
               {"Nro_Serie", t("|S1|S2|S3|")},
               {"Total", "30"},
               {"Impuestos", "1"},
               {"Precio_Lista", "12"}});
        // P2 has no lot in its line. Its Equiv_UDBase of 12 shows as the coefficient, and its cost
        // is the article's 77.
        linea(QStringLiteral("C_"), "FCC", "000100000030A", "P2",
              {{"CUENTA", t("2101")},
               {"Cantidad", "2"},
               {"Total", "20"},
               {"Equiv_UDBase", "12"},
               {"IdUnidad", t("CJ")},
               {"IdUnidadBase", t("UN")}});
        // P2's lot, LOTE9, comes from this stock movement of the voucher itself.
        inserta(QStringLiteral("V_MV_Stock"), {{"TC", t("FCC")},
                                               {"IdComprobante", t("000100000030A")},
                                               {"IdArticulo", t("P2")},
                                               {"NroLote", t("LOTE9")},
                                               {"Cantidad", "2"}});
    }
    void demoMonedaExtranjera()
    {
        articulo("M1");
        // With Cotizacion 2, a load with convertir set doubles the amounts: importe 100 becomes
        // 200, cost 10 becomes 20 and total 300 becomes 600.
        cabecera(QStringLiteral("V_"), "FC", "00000040", {{"Cotizacion", "2"}});
        linea(QStringLiteral("V_"), "FC", "000100000040A", "M1",
              {{"Cantidad", "3"},
               {"importe", "100"},
               {"Importe_S_IVA", "100"},
               {"Costo", "10"},
               {"Total", "300"},
               {"Impuestos", "1.5"}});
        // Horas 90 is shown as 01:30 in the task grid, and ValorHora 10 as 20,00 after the rate.
        inserta(QStringLiteral("V_MV_CPTETAREAS"), {{"TC", t("FC")},
                                                    {"IdComprobante", t("000100000040A")},
                                                    {"IDTAREA", t("T1")},
                                                    {"Horas", "90"},
                                                    {"ValorHora", "10"}});
        // TIPO_OBS OC is the type the observations statement asks for.
        inserta(QStringLiteral("V_MV_CPTE_Observ"), {{"TC", t("FC")},
                                                     {"IdComprobante", t("000100000040A")},
                                                     {"TIPO_OBS", t("OC")},
                                                     {"Observacion", t("Flete a domicilio")},
                                                     {"importe", "50"},
                                                     {"Importe_S_IVA", "41.32"}});
    }
    void demoMadera()
    {
        // Set so the two lines below are merged on load, as the timber tests check.
        sesion::session().gMaderera = true;
        articulo("W1", {{"PIDEMEDIDAS", t("SI")}});
        cabecera(QStringLiteral("V_"), "FC", "00000050");
        const Campos medidas{{"IdUnidad", t("TI")}, {"Espesor", "2"},  {"Ancho", "4"},
                             {"Importe_Ud", "10"},  {"importe", "10"}, {"Ud_Pr", t("M")}};
        auto con = [&](Campos propios) {
            propios.insert(propios.begin(), medidas.begin(), medidas.end());
            return propios;
        };
        // The two lines differ only in quantity, Equiv_UDBase, Total and Cant_BL. Merged, they
        // give quantity 2+1=3, total 20+10=30 and coefficient (2*3 + 1*6) / 3 = 4.
        linea(QStringLiteral("V_"), "FC", "000100000050A", "W1",
              con({{"Cantidad", "2"}, {"Equiv_UDBase", "3"}, {"Total", "20"}, {"Cant_BL", "1"}}));
        linea(QStringLiteral("V_"), "FC", "000100000050A", "W1",
              con({{"Cantidad", "1"}, {"Equiv_UDBase", "6"}, {"Total", "10"}, {"Cant_BL", "2"}}));
    }

protected:
    // Made after the fixture's configuration: the class reads it when it is created.
    std::optional<vouchers::ClsCmnCptes> claseCarga;
    // Bound at construction. Because SetUp emplaces again into the same optional, the reference
    // then names the newer object.
    vouchers::ClsCmnCptes& clase = claseCarga.emplace();
    ctl::GrillaMemoria tareas, articulos, otros;
    QLineEdit TxtEdit, txtEdit3;
    // Open after a completed load, closed after one the operator cancels.
    ado::Recordset cabeceraLeida;
    short reparto = 0;
    QString letra;
    // Filled by capturaSentencias's hook, in sending order.
    QStringList sentencias;
};

// ---- Statements per table family and switch ----------------------------------------------------------

struct CasoSentencias {
    const char* nombre;
    const char* tc;
    bool compras;
    const char* destino;
    // Configuration keys written before the load.
    std::vector<std::pair<const char*, const char*>> claves;
    const char* whrInsumos;
    // Every expected statement that names MV_CPTE or TA_CONFIG_IMP_CPTE, in sending order.
    std::vector<const char*> esperadas;
};

class Sentencias : public Carga, public ::testing::WithParamInterface<CasoSentencias> {};

// Each case sends the line limit for the destination type with letter '', then the header, tasks,
// lines and OC observations. The purchase case filters by CUENTA = '2101' in place of
// IdComplemento = 0. OrdenaPorCodigo orders the lines by IDARTICULO. With FacturaNPPreparadas, the
// lines statement drops the line filter and orders by ID. In these cases, an NP bound for FC or FP
// reads its lines a second time.
const CasoSentencias kCasosSentencias[] = {
    {"Venta",
     "FC",
     false,
     "",
     {},
     "",
     {"SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='' AND LETRA='' ORDER BY ID",
      "SELECT * FROM V_MV_CPTE   WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 ORDER BY "
      "ID ",
      "SELECT * FROM V_MV_CPTETAREAS   WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "ORDER BY ID ",
      "SELECT * FROM V_MV_CPTEINSUMOS   WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "AND IdArticulo <> 'X' ORDER BY ID ",
      "SELECT * FROM V_MV_CPTE_Observ   WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "AND TIPO_OBS ='OC'  ORDER BY ID "}},
    {"CompraPorProveedor",
     "FCC",
     true,
     "NCC",
     {{"OrdenaPorCodigo", "SI"}},
     "",
     {"SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='NCC' AND LETRA='' ORDER BY ID",
      "SELECT * FROM C_MV_CPTE   WHERE TC = 'FCC' AND IDCOMPROBANTE = '000100000001A' AND CUENTA = '2101' ORDER BY ID ",
      "SELECT * FROM C_MV_CPTETAREAS   WHERE TC = 'FCC' AND IDCOMPROBANTE = '000100000001A' AND CUENTA = '2101' "
      "ORDER BY ID ",
      "SELECT * FROM C_MV_CPTEINSUMOS   WHERE TC = 'FCC' AND IDCOMPROBANTE = '000100000001A' AND CUENTA = '2101' "
      "AND IdArticulo <> 'X' ORDER BY IDARTICULO ",
      "SELECT * FROM C_MV_CPTE_Observ   WHERE TC = 'FCC' AND IDCOMPROBANTE = '000100000001A' AND CUENTA = '2101' "
      "AND TIPO_OBS ='OC'  ORDER BY ID "}},
    {"PedidoPreparado",
     "NP",
     false,
     "RM",
     {{"FacturaNPPreparadas", "SI"}},
     "",
     {"SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='RM' AND LETRA='' ORDER BY ID",
      "SELECT * FROM V_MV_CPTE   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 ORDER BY "
      "ID ",
      "SELECT * FROM V_MV_CPTETAREAS   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "ORDER BY ID ",
      "SELECT * FROM V_MV_CPTEINSUMOS   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "ORDER BY  ID",
      "SELECT * FROM V_MV_CPTE_Observ   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "AND TIPO_OBS ='OC'  ORDER BY ID "}},
    {"PedidoAFacturaPreparado",
     "NP",
     false,
     "FC",
     {{"FacturaNPPreparadas", "SI"}},
     "",
     {"SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='FC' AND LETRA='' ORDER BY ID",
      "SELECT * FROM V_MV_CPTE   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 ORDER BY "
      "ID ",
      "SELECT * FROM V_MV_CPTETAREAS   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "ORDER BY ID ",
      "SELECT * FROM V_MV_CPTEINSUMOS   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "ORDER BY  ID",
      "SELECT * FROM V_MV_CPTEINSUMOS   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "AND ((Cantidad >= 0 AND CANTIDADAFACTURAR  > 0 )) ORDER BY ID ",
      "SELECT * FROM V_MV_CPTE_Observ   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "AND TIPO_OBS ='OC'  ORDER BY ID "}},
    {"PedidoAFacturaPorCodigo",
     "NP",
     false,
     "FP",
     {{"OrdenaPorCodigo", "SI"}},
     "",
     {"SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='FP' AND LETRA='' ORDER BY ID",
      "SELECT * FROM V_MV_CPTE   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 ORDER BY "
      "ID ",
      "SELECT * FROM V_MV_CPTETAREAS   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "ORDER BY ID ",
      "SELECT * FROM V_MV_CPTEINSUMOS   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "AND IdArticulo <> 'X' ORDER BY IDARTICULO ",
      "SELECT * FROM V_MV_CPTEINSUMOS   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "ORDER BY IDARTICULO",
      "SELECT * FROM V_MV_CPTE_Observ   WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000001A' AND IdComplemento = 0 "
      "AND TIPO_OBS ='OC'  ORDER BY ID "}},
};

TEST_P(Sentencias, TextosEnSuOrdenYCorridosSobreLaBase)
{
    const CasoSentencias& caso = GetParam();
    // Keys go in before the load, which reads them during the call.
    for (const auto& [clave, valor] : caso.claves) cfg(QString::fromLatin1(clave), QString::fromLatin1(valor));
    capturaSentencias();
    Opciones o;
    o.destino = QString::fromLatin1(caso.destino);
    o.compras = caso.compras;
    o.proveedor = QStringLiteral("2101");
    // A visible marker that shows where the line filter lands in the lines statement and where it
    // is left out.
    o.whrInsumos = QStringLiteral(" AND IdArticulo <> 'X'");
    carga(caso.tc, "000100000001A", o);
    QStringList esperadas;
    for (const char* s : caso.esperadas) esperadas << QString::fromLatin1(s);
    QStringList propias;
    for (const QString& s : sentencias)
        if (s.contains(QStringLiteral("MV_CPTE")) || s.contains(QStringLiteral("TA_CONFIG_IMP_CPTE"))) propias << s;
    EXPECT_EQ(propias, esperadas);
    // Each statement also ran on the base without leaving a connection error.
    EXPECT_TRUE(db::gDB().gCnn.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Familias, Sentencias, ::testing::ValuesIn(kCasosSentencias),
                         [](const auto& caso) { return std::string(caso.param.nombre); });

// ---- Demo-shaped vouchers, whole ---------------------------------------------------------------------

TEST_F(Carga, PedidoFacturadoConEntregasParciales)
{
    demoPedidoConEntregas();
    Opciones o;
    o.destino = QStringLiteral("FC");
    carga("NP", "000100000010A", o);

    // The empty letter given comes back as the header's A.
    EXPECT_EQ(letra, QStringLiteral("A"));
    EXPECT_EQ(reparto, -1);
    // Columns 8 and 26 hold what remains of each line: 10-4=6 for A1, 5 for the undelivered A2,
    // and 0 for A3, whose 3 delivered exceed the 2 ordered. Decimals show with a comma, as in 1,5.
    EXPECT_EQ(
        volcado(articulos),
        QStringList(
            {"0=A1 1=Tornillo 2=1 5=UN 8=6 10=1 11=UN 12=10 17=100 18=1000 19=0 20=100 21=1000 22=0 23=-1 26=6 29=0 "
             "33=* 36=21 41=50 42=4101 44=UN 49=0 62=Reventa 63=Caja 64=0 65=0 66=0 67=0 70=UN 72=000100000010A 79=0 "
             "80=779001 81=100 91=1 97=0 98=1",
             "0=A2 1=Tuerca 5=UN 8=5 10=1 11=UN 12=5 17=10 18=50 19=-1 20=10 21=50 22=0 23=0 26=5 33=* 36=21 44=UN "
             "49=0 64=0 65=0 66=0 67=0 70=UN 72=000100000010A 79=0 81=10 91=1 97=0 98=2",
             "0=A3 1=Arandela 5=UN 8=0 10=1 11=UN 12=2 17=1,5 18=3 19=0 20=1,5 21=3 22=0 23=0 26=0 33=* 36=21 44=UN "
             "49=0 64=0 65=0 66=0 67=0 70=UN 72=000100000010A 79=0 81=1,5 91=1 97=0 98=3",
             ""}));
    // The header recordset handed in stays open for the caller.
    EXPECT_TRUE(cabeceraLeida.isOpen());
}

// The unit conversions of each line take the base unit of an article the load has read, not its row again.
TEST_F(Carga, LaUnidadDeUnArticuloYaLeidoNoSeVuelveALeer)
{
    demoPedidoConEntregas();
    capturaSentencias();
    Opciones o;
    o.destino = QStringLiteral("FC");
    carga("NP", "000100000010A", o);
    EXPECT_EQ(articulos.TextMatrix(1, 67), QStringLiteral("0"));
    // The equivalence table is still queried; what must be absent is a second read of the
    // article's unit.
    EXPECT_TRUE(std::any_of(sentencias.begin(), sentencias.end(),
                            [](const QString& s) { return s.contains(QStringLiteral("S_TA_EQUIV")); }));
    for (const QString& s : sentencias)
        EXPECT_FALSE(s.startsWith(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS"))) << s.toStdString();
}

}  // namespace

namespace {

// ---- Other demo shapes -----------------------------------------------------------------------------------

TEST_F(Carga, RemitoANotaDeCreditoNiegaLoQueQuedaDeCadaLinea)
{
    demoRemito();
    Opciones o;
    o.destino = QStringLiteral("NC");
    carga("RM", "000100000020A", o);
    // B1's 10 minus 4 delivered is 6, negated for the credit note; B2, with nothing delivered,
    // gives -10. Two lines, the caption row and the trailing empty row make 4.
    EXPECT_EQ(articulos.TextMatrix(1, art::Cantidad), QStringLiteral("-6"));
    EXPECT_EQ(articulos.TextMatrix(2, art::Cantidad), QStringLiteral("-10"));
    EXPECT_EQ(articulos.Rows(), 4);
}

TEST_F(Carga, CompraConLotesYLoteDeSuPropioMovimiento)
{
    demoCompraConLotes();
    Opciones o;
    o.compras = true;
    o.proveedor = QStringLiteral("2101");
    // Purchases use the C_ tables and filter by the provider account 2101.
    carga("FCC", "000100000030A", o);
    EXPECT_EQ(articulos.TextMatrix(1, art::NroLote), QStringLiteral("|L1|L2|"));
    EXPECT_EQ(articulos.TextMatrix(1, art::NroSerie), QStringLiteral("|S1|S2|S3|"));
    EXPECT_EQ(articulos.TextMatrix(2, art::NroLote), QStringLiteral("LOTE9"));
    // A purchase takes the article's current cost; "FCC" shows its stored total.
    EXPECT_EQ(articulos.TextMatrix(2, art::Costo), QStringLiteral("77"));
    EXPECT_EQ(articulos.TextMatrix(1, art::TotalFinal), QStringLiteral("30"));
    EXPECT_EQ(articulos.TextMatrix(1, art::PrecioLista), QStringLiteral("12"));
    // Impuestos of 1 a unit over 3 units gives 3 of internal taxes, and 30 - 3 = 27 without them.
    EXPECT_EQ(articulos.TextMatrix(1, art::TotImpInternos), QStringLiteral("3"));
    EXPECT_EQ(articulos.TextMatrix(1, art::TotSinImpInternos), QStringLiteral("27"));
    EXPECT_EQ(articulos.TextMatrix(2, art::Coeficiente), QStringLiteral("12"));
    // The purchase header has no IdReparto, and reparto comes back 0.
    EXPECT_EQ(reparto, 0);
}

TEST_F(Carga, MonedaExtranjeraPorLaCotizacion)
{
    demoMonedaExtranjera();
    Opciones o;
    o.convertir = true;
    // With convertir set, the header's Cotizacion of 2 doubles each amount.
    carga("FC", "000100000040A", o);
    EXPECT_EQ(articulos.TextMatrix(1, art::Importe), QStringLiteral("200"));
    EXPECT_EQ(articulos.TextMatrix(1, art::Costo), QStringLiteral("20"));
    EXPECT_EQ(articulos.TextMatrix(1, art::Total), QStringLiteral("600"));
    EXPECT_EQ(tareas.TextMatrix(1, voucher_detail::tarea::Cantidad), QStringLiteral("01:30"));
    EXPECT_EQ(tareas.TextMatrix(1, voucher_detail::tarea::Importe), QStringLiteral("20,00"));
    // One task row, plus the caption row and the trailing empty row.
    EXPECT_EQ(tareas.Rows(), 3);
}

TEST_F(Carga, MaderaFusionaLineasIgualesYCompletaLaFilaFusionada)
{
    demoMadera();
    carga("FC", "000100000050A", {});
    // Both lines fold into row 1, leaving the caption, one line and the trailing empty row.
    EXPECT_EQ(articulos.Rows(), 3);
    EXPECT_EQ(articulos.TextMatrix(1, art::Cantidad), QStringLiteral("3"));
    // (2*3 + 1*6) / 3 = 4: the coefficient is weighted by each line's quantity.
    EXPECT_EQ(articulos.TextMatrix(1, art::Coeficiente), QStringLiteral("4"));
    EXPECT_EQ(articulos.TextMatrix(1, art::LargoAnterior), QStringLiteral("4"));
    EXPECT_EQ(articulos.TextMatrix(1, art::Total), QStringLiteral("30"));
    // Comes from the article's PIDEMEDIDAS 'SI'.
    EXPECT_EQ(articulos.TextMatrix(1, art::PideMedidas), QStringLiteral("1"));
    EXPECT_EQ(articulos.TextMatrix(2, art::Codigo), QString());
}

TEST_F(Carga, FusionDeCantidadesQueSumanCeroNoDivide)
{
    sesion::session().gMaderera = true;
    articulo("W2");
    cabecera(QStringLiteral("V_"), "RM", "00000051");
    linea(QStringLiteral("V_"), "RM", "000100000051A", "W2",
          {{"Cantidad", "2"}, {"importe", "10"}, {"Total", "20"}, {"Costo", "4"}});
    linea(QStringLiteral("V_"), "RM", "000100000051A", "W2",
          {{"Cantidad", "-2"}, {"importe", "12"}, {"Total", "-24"}, {"Costo", "6"}});
    // The merged quantity is 2 + (-2) = 0 and the total 20 + (-24) = -4. With nothing to divide
    // by, the unit price and cost stay the first line's 10 and 4, and no error box appears.
    carga("RM", "000100000051A", {});
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_EQ(articulos.Rows(), 3);
    EXPECT_EQ(articulos.TextMatrix(1, art::Cantidad), QStringLiteral("0"));
    EXPECT_EQ(articulos.TextMatrix(1, art::Total), QStringLiteral("-4"));
    EXPECT_EQ(articulos.TextMatrix(1, art::Importe), QStringLiteral("10"));
    EXPECT_EQ(articulos.TextMatrix(1, art::Costo), QStringLiteral("4"));
}

TEST_F(Carga, LineaDeCantidadCeroConservaSuPrecioUnitario)
{
    cfg(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    articulo("Z1");
    cabecera(QStringLiteral("V_"), "FC", "00000060");
    linea(QStringLiteral("V_"), "FC", "000100000060A", "Z1",
          {{"Cantidad", "0"},
           {"importe", "100"},
           {"Importe_S_IVA", "100"},
           {"Total", "100"},
           {"TotalFinal", "121"},
           {"idLista", t("1")}});
    // Quantity 0 leaves no way to get a unit price from the total. The stored importe 100 stays,
    // and with PreciosFinales the Total column holds the TotalFinal, 121.
    carga("FC", "000100000060A", {});
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_EQ(articulos.TextMatrix(1, art::Total), QStringLiteral("121"));
    EXPECT_EQ(articulos.TextMatrix(1, art::Importe), QStringLiteral("100"));
}

// ---- Line limit, business units, pending ------------------------------------------------------------

class Limite : public Carga {
protected:
    // An order of `lineas` lines for account 1105, under limits for FC letter A.
    void pedidoDe(int lineas)
    {
        articulo("L1");
        cabecera(QStringLiteral("V_"), "NP", "00000070", {{"Cuenta", t("1105")}});
        for (int i = 0; i < lineas; ++i) linea(QStringLiteral("V_"), "NP", "000100000070A", "L1", {{"Cantidad", "1"}});
        // There are two limits for FC letter A. The statement orders by ID and the warning quotes
        // 10, so the first row found is the one used.
        inserta(QStringLiteral("TA_CONFIG_IMP_CPTE"), {{"TC", t("FC")}, {"LETRA", t("A")}, {"CANTLINEAS", "10"}});
        inserta(QStringLiteral("TA_CONFIG_IMP_CPTE"), {{"TC", t("FC")}, {"LETRA", t("A")}, {"CANTLINEAS", "50"}});
    }
};

TEST_F(Limite, PedidoDeMasHojasAvisaYCargaLasLineasDeUnaHoja)
{
    // 25 lines at 10 a sheet need 3 sheets, the number in the warning.
    pedidoDe(25);
    // The queued answer for the warning box.
    dialogos->answer(1);
    Opciones o;
    o.destino = QStringLiteral("FC");
    o.letra = QStringLiteral("A");
    carga("NP", "000100000070A", o);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("Recuerde que para facturar este pedido completo necesita 3 Hojas (El sistema tiene "
                             "configurado 10 por hoja)"));
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Aviso al operador"));
    // The order's account and id stay on the object after the warning.
    EXPECT_EQ(clase.NPP_Cliente, QStringLiteral("1105"));
    EXPECT_EQ(clase.NPP_IDCpte, QStringLiteral("000100000070A"));
    // Ten lines, the row added for the eleventh and the final empty row.
    EXPECT_EQ(articulos.Rows(), 13);
    // Row 10 holds the tenth line; row 11 is empty.
    EXPECT_EQ(articulos.TextMatrix(10, art::Codigo), QStringLiteral("L1"));
    EXPECT_EQ(articulos.TextMatrix(11, art::Codigo), QString());
}

TEST_F(Limite, LetraVaciaVuelveComoALeidoElLimiteConLaLetraVacia)
{
    pedidoDe(25);
    Opciones o;
    o.destino = QStringLiteral("FC");
    // With no letter given, the limit is looked up with letter ''. That finds neither row, so no
    // warning comes.
    carga("NP", "000100000070A", o);
    EXPECT_EQ(letra, QStringLiteral("A"));
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_TRUE(clase.NPP_Cliente.isEmpty());
    // All 25 lines, plus the caption row and the trailing empty row.
    EXPECT_EQ(articulos.Rows(), 27);
}

TEST_F(Limite, PedidoQueCabeNoAvisa)
{
    pedidoDe(10);
    Opciones o;
    o.destino = QStringLiteral("FC");
    o.letra = QStringLiteral("A");
    carga("NP", "000100000070A", o);
    EXPECT_TRUE(dialogos->shown().empty());
    // Ten lines fill exactly one sheet: no warning, and 10 + 2 rows.
    EXPECT_EQ(articulos.Rows(), 12);
}

TEST_F(Carga, LineaDeOtraUnidadDeNegocioSeDejaYLaSiguienteTomaSuFila)
{
    // With this program name, session business unit U1 and the per-unit company name on, lines of
    // articles typed U2 are left out of the NC.
    rt::App().EXEName = QStringLiteral("VXVentas");
    sesion::session().gRazonSocialPorUneg = true;
    sesion::session().gUnegocio = QStringLiteral("U1");
    articulo("U1A", {{"idTipo", t("U1")}});
    articulo("U2A", {{"idTipo", t("U2")}});
    cabecera(QStringLiteral("V_"), "FC", "00000080");
    for (const char* a : {"U1A", "U2A", "U1A"})
        linea(QStringLiteral("V_"), "FC", "000100000080A", a, {{"Cantidad", "1"}});
    Opciones o;
    o.destino = QStringLiteral("NC");
    carga("FC", "000100000080A", o);
    EXPECT_EQ(articulos.TextMatrix(1, art::Codigo), QStringLiteral("U1A"));
    EXPECT_EQ(articulos.TextMatrix(2, art::Codigo), QStringLiteral("U1A"));
    // The U2A line is skipped and the third line takes row 2, giving 2 lines plus 2 rows.
    EXPECT_EQ(articulos.Rows(), 4);
    EXPECT_TRUE(dialogos->shown().empty());

    voucher_detail::programasFamilia();
    // The grids are laid out afresh before the second load.
    vouchers::ClsCmnCptes().InicializaGrids(nullptr, &articulos, nullptr, nullptr, nullptr, nullptr, &medida,
                                            QStringLiteral("FC"), nullptr);
    o.destino = QStringLiteral("FP");
    carga("FC", "000100000080A", o);
    EXPECT_EQ(articulos.TextMatrix(2, art::Codigo), QStringLiteral("U2A"));
    // For FP, the U2A line is kept in its place: three lines and 5 rows.
    EXPECT_EQ(articulos.Rows(), 5);
}

struct CasoPendiente {
    // nullptr writes no order line; the string "NULL" stores a null quantity.
    const char* pedido;
    const char* entregado;
    double pendiente;
    double aplicado;
};

class Pendiente : public Carga, public ::testing::WithParamInterface<CasoPendiente> {};

TEST_P(Pendiente, NuncaMenosDeCero)
{
    const CasoPendiente& caso = GetParam();
    if (caso.pedido) linea(QStringLiteral("V_"), "NP", "000100000090A", "Q1", {{"Cantidad", caso.pedido}});
    if (caso.entregado) entrega("NP", "000100000090A", "Q1", caso.entregado);
    double aplicado = -1;
    EXPECT_DOUBLE_EQ(
        clase.CantRepartoPend(QStringLiteral("NP"), QStringLiteral(" 000100000090A "), QStringLiteral("q1"), aplicado),
        caso.pendiente);
    // aplicado starts at -1, so a call that leaves it untouched shows up.
    EXPECT_DOUBLE_EQ(aplicado, caso.aplicado);
}

// 10 ordered and -4 delivered give 6 pending and 4 applied. 12 delivered gives 0 pending, not -2.
// No rows give 0 and 0. Nothing delivered leaves all 10 pending. A null quantity with 2 delivered
// gives 0 pending and 2 applied.
INSTANTIATE_TEST_SUITE_P(Casos, Pendiente,
                         ::testing::Values(CasoPendiente{"10", "-4", 6, 4}, CasoPendiente{"10", "12", 0, 12},
                                           CasoPendiente{nullptr, nullptr, 0, 0}, CasoPendiente{"10", nullptr, 10, 0},
                                           CasoPendiente{"NULL", "-2", 0, 2}));

// One voucher's pending quantities asked article after article: each answer is its article's own.
TEST_F(Carga, PendientesDeUnComprobanteArticuloTrasArticulo)
{
    linea(QStringLiteral("V_"), "NP", "000100000091A", "Q1", {{"Cantidad", "10"}});
    linea(QStringLiteral("V_"), "NP", "000100000091A", "Q2", {{"Cantidad", "5"}});
    linea(QStringLiteral("V_"), "NP", "000100000091A", "O'1", {{"Cantidad", "3"}});
    // The same article in another voucher; its 7 must not count.
    linea(QStringLiteral("V_"), "NP", "000100000092A", "Q2", {{"Cantidad", "7"}});
    entrega("NP", "000100000091A", "Q1", "4");
    entrega("NP", "000100000091A", "O'1", "5");
    const struct {
        const char* articulo;
        double pendiente;
        double aplicado;
    } casos[] = {{"Q1", 6, 4}, {"Q2", 5, 0}, {" q1 ", 6, 4}, {"O'1", 0, 5}, {"NADA", 0, 0}, {"Q2", 5, 0}};
    // Built once for the voucher, with its id padded, then asked article by article.
    const voucher_detail::PendientesDelComprobante pendientes(QStringLiteral("NP"), QStringLiteral(" 000100000091A "));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.articulo);
        double aplicado = -1;
        EXPECT_DOUBLE_EQ(pendientes.pendiente(QString::fromLatin1(c.articulo), aplicado), c.pendiente);
        EXPECT_DOUBLE_EQ(aplicado, c.aplicado);
    }
}

// ---- Failures mid-load -------------------------------------------------------------------------------

class Fallas : public Carga {
protected:
    void SetUp() override
    {
        Carga::SetUp();
        usaTemp(temporal.path());
        for (const char* a : {"F1", "F2"}) articulo(a);
        cabecera(QStringLiteral("V_"), "NP", "00000100", {{"IdReparto", "-1"}});
        linea(QStringLiteral("V_"), "NP", "000100000100A", "F1", {{"Cantidad", "10"}});
        linea(QStringLiteral("V_"), "NP", "000100000100A", "F2", {{"Cantidad", "7"}});
        // Only F1 has a delivery: 10 - 4 leaves 6.
        entrega("NP", "000100000100A", "F1", "-4");
        inserta(QStringLiteral("V_MV_CPTE_Observ"), {{"TC", t("NP")},
                                                     {"IdComprobante", t("000100000100A")},
                                                     {"TIPO_OBS", t("OC")},
                                                     {"Observacion", t("Flete")}});
        // The delivered-quantity statement fails once.
        db::gDB().gCnn.setFaultHook([this](const QString& texto) -> std::optional<ado::Error> {
            // Only statements naming the stock view fail, and only while fallas is above zero;
            // each failure spends one.
            if (!texto.contains(QStringLiteral("VT_V_MV_Stock_Cons")) || fallas == 0) return std::nullopt;
            --fallas;
            ado::Error e;
            e.Number = rt::err::CommandError;
            e.Description = QStringLiteral("falla provocada");
            return e;
        });
    }
    void cargaPedido()
    {
        Opciones o;
        o.destino = QStringLiteral("RM");
        carga("NP", "000100000100A", o);
    }
    QTemporaryDir temporal;
    // Failures left. SetUp's hook reads this on every statement, and tests set 0 for none.
    int fallas = 1;
};

TEST_F(Fallas, ReintentarRepiteElPasoQueFallo)
{
    dialogos->answer(5);  // the statement's own error box: go on without the recordset
    dialogos->answer(4);  // the load's: retry the step
    cargaPedido();
    // The second box is the load's own, named after AsignarDatosComprobante.
    ASSERT_EQ(dialogos->shown().size(), 2u);
    EXPECT_TRUE(dialogos->shown()[1].title.contains(QStringLiteral("AsignarDatosComprobante")));
    // The retried step read the delivery: 10 - 4 = 6.
    EXPECT_EQ(articulos.TextMatrix(1, art::Cantidad), QStringLiteral("6"));
    EXPECT_EQ(articulos.TextMatrix(2, art::Cantidad), QStringLiteral("7"));
    EXPECT_EQ(otros.TextMatrix(1, 0), QStringLiteral("Flete"));
}

TEST_F(Fallas, IgnorarSigueConElPasoSiguiente)
{
    dialogos->answer(5);
    dialogos->answer(5);
    cargaPedido();
    // The pending quantities were not read: nothing counts as delivered, the rest loads.
    EXPECT_EQ(articulos.TextMatrix(1, art::Codigo), QStringLiteral("F1"));
    EXPECT_EQ(articulos.TextMatrix(1, art::Cantidad), QStringLiteral("10"));
    EXPECT_EQ(articulos.TextMatrix(2, art::Cantidad), QStringLiteral("7"));
    EXPECT_EQ(otros.TextMatrix(1, 0), QStringLiteral("Flete"));
}

TEST_F(Fallas, CancelarDejaLaCargaConLoEscrito)
{
    dialogos->answer(5);
    dialogos->answer(3);
    cargaPedido();
    // The load stopped with the grids still empty: the caption row and one empty row.
    EXPECT_EQ(articulos.TextMatrix(1, art::Codigo), QString());
    EXPECT_EQ(articulos.Rows(), 2);
    EXPECT_EQ(otros.TextMatrix(1, 0), QString());
    // The header recordset is closed after a cancelled load.
    EXPECT_FALSE(cabeceraLeida.isOpen());
    // The grids paint again, also after a load that was left.
    EXPECT_TRUE(articulos.Redraw());
    EXPECT_TRUE(tareas.Redraw());
}

TEST_F(Fallas, LasGrillasNoSePintanMientrasSeLlenan)
{
    // No failure here: this test only looks at the grids while the stock statement goes out.
    fallas = 0;
    std::optional<bool> pintaDurante;
    db::gDB().gCnn.setFaultHook([&](const QString& texto) -> std::optional<ado::Error> {
        // Sampled at the moment the load sends the stock statement, when the grids are partly
        // filled.
        if (texto.contains(QStringLiteral("VT_V_MV_Stock_Cons"))) pintaDurante = articulos.Redraw() || otros.Redraw();
        return std::nullopt;
    });
    cargaPedido();
    // The statement was reached, and neither grid was painting.
    EXPECT_EQ(pintaDurante, std::optional<bool>(false));
    EXPECT_TRUE(articulos.Redraw());
    EXPECT_TRUE(otros.Redraw());
}

TEST_F(Fallas, UnaSegundaCargaMientrasLaPrimeraCedeSeRechaza)
{
    fallas = 0;
    ctl::GrillaMemoria otraTareas, otraArticulos, otraOtros;
    bool intentada = false;
    db::gDB().gCnn.setFaultHook([&](const QString& texto) -> std::optional<ado::Error> {
        // Only the first stock statement starts the nested load, so the nested call does not start
        // another.
        if (!intentada && texto.contains(QStringLiteral("VT_V_MV_Stock_Cons"))) {
            intentada = true;
            short r = 0;
            QString l;
            // A nested load into other grids, with the same object, while the first load is still
            // inside its statement.
            clase.AsignarDatosComprobante(QStringLiteral("NP"), QStringLiteral("000100000100A"), QStringLiteral("0"),
                                          &otraTareas, &otraArticulos, &otraOtros, true, nullptr, false, QString(), r,
                                          false, QString(), QStringLiteral("RM"), l, false, QString());
        }
        return std::nullopt;
    });
    cargaPedido();
    EXPECT_TRUE(intentada);
    // The nested load was refused and wrote nothing: its grid holds only the caption row and one
    // empty row.
    EXPECT_EQ(otraArticulos.Rows(), 2);
    EXPECT_EQ(otraArticulos.TextMatrix(1, 0), QString());
    // The first load ran to its end despite the attempt.
    EXPECT_EQ(articulos.TextMatrix(2, art::Codigo), QStringLiteral("F2"));
    // Once the first load ended, the object loads again.
    vouchers::ClsCmnCptes().InicializaGrids(nullptr, &articulos, nullptr, nullptr, nullptr, nullptr, &medida,
                                            QStringLiteral("FC"), nullptr);
    cargaPedido();
    EXPECT_EQ(articulos.TextMatrix(2, art::Codigo), QStringLiteral("F2"));
}

// ---- Bad input -----------------------------------------------------------------------------------------

TEST_F(Carga, ComprobanteInexistenteDejaLasGrillas)
{
    reparto = 5;
    carga("FC", "000199999999A", {});
    // No header was found: each grid keeps the caption row and one empty row, and no box appears.
    EXPECT_EQ(articulos.Rows(), 2);
    EXPECT_EQ(tareas.Rows(), 2);
    EXPECT_EQ(otros.Rows(), 2);
    EXPECT_EQ(reparto, 0);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Carga, ComillasEnLosArgumentosQuedanLiterales)
{
    capturaSentencias();
    Opciones o;
    // Quotes in every argument that reaches a statement.
    o.destino = QStringLiteral("F'C");
    o.letra = QStringLiteral("'");
    o.compras = true;
    o.proveedor = QStringLiteral("1' OR '1'='1");
    carga("N'P", "0001' OR 1=1 --", o);
    // F'C becomes 'F''C', and a letter made of a lone quote becomes ''''.
    EXPECT_TRUE(sentencias.contains(
        QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='F''C' AND LETRA='''' ORDER BY ID")));
    EXPECT_TRUE(sentencias.contains(QStringLiteral(
        "SELECT * FROM C_MV_CPTE   WHERE TC = 'N''P' AND IDCOMPROBANTE = '0001'' OR 1=1 --' AND CUENTA = '1'' OR "
        "''1''=''1' ORDER BY ID ")));
    EXPECT_TRUE(dialogos->shown().empty());
    // Nothing matches, so no lines load.
    EXPECT_EQ(articulos.Rows(), 2);
}

TEST_F(Carga, ComplementoQueNoEsNumeroSeLeeComoNumero)
{
    capturaSentencias();
    short r = 0;
    QString l;
    clase.AsignarDatosComprobante(QStringLiteral("FC"), QStringLiteral("000100000001A"), QStringLiteral("3 OR 1=1"),
                                  &tareas, &articulos, &otros, true, nullptr, false, QString(), r, false, QString(),
                                  QString(), l, false, QString());
    // The complement text "3 OR 1=1" is read as the number 3; nothing after it reaches the
    // statement.
    EXPECT_FALSE(sentencias.filter(QStringLiteral("IdComplemento = 3 ORDER BY ID")).isEmpty());
    EXPECT_TRUE(sentencias.filter(QStringLiteral("OR 1=1")).isEmpty());
}

TEST_F(Carga, CodigosConComillasYValoresNulosNoDetienenLaCarga)
{
    articulo("O'1");
    articulo("X'9");
    // A null CondicionIva here, and below, a null quantity and importe.
    cabecera(QStringLiteral("V_"), "NP", "00000110", {{"IdReparto", "-1"}, {"CondicionIva", "NULL"}});
    linea(QStringLiteral("V_"), "NP", "000100000110A", "O'1", {{"Cantidad", "NULL"}, {"importe", "NULL"}});
    linea(QStringLiteral("V_"), "NP", "000100000110A", "X'9", {{"Cantidad", "2"}});
    Opciones o;
    o.destino = QStringLiteral("FC");
    carga("NP", "000100000110A", o);
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_EQ(articulos.TextMatrix(1, art::Codigo), QStringLiteral("O'1"));
    // The null quantity shows as 0.
    EXPECT_EQ(articulos.TextMatrix(1, art::Cantidad), QStringLiteral("0"));
    EXPECT_EQ(articulos.TextMatrix(2, art::Codigo), QStringLiteral("X'9"));
    EXPECT_EQ(articulos.TextMatrix(2, art::Cantidad), QStringLiteral("2"));
}

// Each line shows its own article's marks and texts, trimmed (blank, padded on either side, inner
// spaces kept, Null): the article rows of one load are read by the same positions, row after row.
TEST_F(Carga, CadaLineaMuestraLosDatosDeSuPropioArticulo)
{
    // The cells of the article's columns, in the order of `columnas`.
    const std::vector<int> columnas{art::PideSerie,   art::PideTalle,      art::EsPesable,
                                    art::CodigoBarra, art::CuentaContable, art::CodProveedor};
    struct Caso {
        const char* codigo;
        Campos articulo;
        std::vector<const char*> celdas;
    };
    // Flags come out as -1 for set and 0 for clear; for example, UsaSerie 1 gives -1. Texts lose
    // outer blanks only, so "P 2" stays as stored.
    const std::vector<Caso> casos{
        {"A1",
         {{"UsaSerie", "1"},
          {"UsaTalle", "0"},
          {"pesable", "1"},
          {"codigobarra", t("  779 ")},
          {"CuentaContable", t("CC1")},
          {"CodigoArtProveedor", t(" P1")}},
         {"-1", "0", "-1", "779", "CC1", "P1"}},
        {"A3",
         {{"UsaSerie", "0"},
          {"UsaTalle", "1"},
          {"pesable", "0"},
          {"codigobarra", t("B3")},
          {"CuentaContable", t("   ")},
          {"CodigoArtProveedor", t("P3  ")}},
         {"0", "-1", "0", "B3", "", "P3"}},
        {"A2",
         {{"UsaSerie", "0"},
          {"UsaTalle", "0"},
          {"pesable", "0"},
          {"codigobarra", t("")},
          {"CuentaContable", "NULL"},
          {"CodigoArtProveedor", t("P 2")}},
         {"0", "0", "0", "", "", "P 2"}},
        {"A4",
         {{"UsaSerie", "1"},
          {"UsaTalle", "1"},
          {"pesable", "1"},
          {"codigobarra", t(" B4")},
          {"CuentaContable", t("CC4 ")},
          {"CodigoArtProveedor", "NULL"}},
         {"-1", "-1", "-1", "B4", "CC4", ""}},
    };
    cabecera(QStringLiteral("V_"), "FC", "00000120");
    for (const Caso& caso : casos) {
        // Lines are written in the order A1, A3, A2, A4, so row i+1 is casos[i].
        articulo(caso.codigo, caso.articulo);
        linea(QStringLiteral("V_"), "FC", "000100000120A", caso.codigo, {{"Cantidad", "1"}});
    }
    Opciones o;
    o.destino = QStringLiteral("NC");
    carga("FC", "000100000120A", o);
    EXPECT_TRUE(dialogos->shown().empty());
    // Four lines, plus the caption row and the trailing empty row.
    ASSERT_EQ(articulos.Rows(), static_cast<int>(casos.size()) + 2);
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const int fila = static_cast<int>(i) + 1;
        SCOPED_TRACE(casos[i].codigo);
        EXPECT_EQ(articulos.TextMatrix(fila, art::Codigo), QString::fromLatin1(casos[i].codigo));
        for (std::size_t c = 0; c < columnas.size(); ++c)
            EXPECT_EQ(articulos.TextMatrix(fila, columnas[c]), QString::fromLatin1(casos[i].celdas[c])) << columnas[c];
    }
}

TEST_F(Carga, CorreccionesDe9999CorrigenLasLineasDeSuPropiaTabla)
{
    cfg(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    cfg(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
    articulo("C1", {{"Impuestos", "3"}});
    cabecera(QStringLiteral("V_"), "NP", "00000001", {{"CondicionIva", t("1")}});
    // The header moves to branch 9999, so its id matches the lines' 999900000001A.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Sucursal = '9999' WHERE Numero = '00000001' AND TC = 'NP'"));
    // With final prices, importe 100 at AlicIVA 21 becomes 121, and 2 units give 242. Impuestos
    // takes the article's 3, and CantidadAFacturar takes the 1 prepared.
    linea(QStringLiteral("V_"), "NP", "999900000001A", "C1",
          {{"Cantidad", "2"},
           {"importe", "100"},
           {"Importe_S_IVA", "100"},
           {"AlicIVA", "21"},
           {"Impuestos", "0"},
           {"CantidadAFacturar", "2"}});
    // A purchase line of another voucher with the same id must stay as it is.
    linea(QStringLiteral("C_"), "NP", "999900000001A", "C1",
          {{"Cantidad", "2"}, {"importe", "100"}, {"Importe_S_IVA", "100"}, {"Impuestos", "0"}});
    // One unit of C1 prepared for this order.
    inserta(QStringLiteral("MV_PREPARACION_DETALLES"), {{"IdPreparacion", "1"},
                                                        {"TC", t("NP")},
                                                        {"IdComprobante", t("999900000001A")},
                                                        {"IdArticulo", t("C1")},
                                                        {"Cantidadpreparada", "1"}});
    carga("NP", "999900000001A", {});
    // Exactly one V_ line carries the rewritten values.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE Impuestos = 3 AND importe = 121 AND "
                                    "Total = 242 AND CantidadAFacturar = 1")),
              1);
    // The C_ line with the same id keeps importe 100 and Impuestos 0.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE Impuestos = 0 AND importe = 100")), 1);
}

// ---- The host's real grids ------------------------------------------------------------------------------

TEST_F(Carga, EnLasGrillasDeUnaVentanaComoEnLasDeMemoria)
{
    articulo("R1");
    cabecera(QStringLiteral("V_"), "FC", "00000120");
    linea(QStringLiteral("V_"), "FC", "000100000120A", "R1",
          {{"Descripcion", t("Real")}, {"Cantidad", "4"}, {"importe", "2.5"}, {"Total", "10"}});
    carga("FC", "000100000120A", {});
    const QStringList enMemoria = volcado(articulos);

    QWidget ventana;
    ctl::FlexGrid g1(&ventana), g2(&ventana), g3(&ventana);
    QLineEdit e1(&ventana), e3(&ventana);
    // 100000 twips at 15 twips a pixel, the width setWidth gives the memory grid.
    g2.resize(100000 / 15, 200);
    ventana.show();
    vouchers::ClsCmnCptes enVentana;
    // A separate object on the window's FlexGrids, laid out and loaded the way the memory grids
    // were.
    enVentana.InicializaGrids(&g1, &g2, &g3, &e1, nullptr, &e3, &medida, QStringLiteral("FC"), nullptr);
    short r = 0;
    QString l;
    enVentana.AsignarDatosComprobante(QStringLiteral("FC"), QStringLiteral("000100000120A"), QStringLiteral("0"), &g1,
                                      &g2, &g3, true, nullptr, false, QString(), r, false, QString(), QString(), l,
                                      false, QString());
    // The window's grid holds the same cells as the memory grid.
    EXPECT_EQ(volcado(g2), enMemoria);
    EXPECT_EQ(g2.TextMatrix(1, art::Descripcion), QStringLiteral("Real"));
}

// ---- Demo-shaped vouchers against their golden dumps ------------------------------------------------------

// Each case's data, the load's arguments and its golden file (tests/voucher_detail/golden/<name>.txt;
// VDET_ESCRIBE_GOLDEN=1 writes them from the load, to be read over before they are committed).
struct CasoDemo {
    const char* nombre;
    // One of Carga's demo members, which SetUp calls on the fixture itself.
    void (Carga::*datos)();
    const char* tc;
    const char* id;
    const char* destino;
    bool compras;
    bool convertir;
};

class Demostracion : public Carga, public ::testing::WithParamInterface<CasoDemo> {
protected:
    void SetUp() override
    {
        Carga::SetUp();
        const CasoDemo& caso = GetParam();
        (this->*caso.datos)();
        // Every case loads with letter A and provider 2101; the destination, family and conversion
        // come from the case.
        o.destino = QString::fromLatin1(caso.destino);
        o.letra = QStringLiteral("A");
        o.compras = caso.compras;
        o.proveedor = QStringLiteral("2101");
        o.convertir = caso.convertir;
    }
    static QString rutaGolden(const char* nombre)
    {
        return QString::fromUtf8(TESTS_SOURCE_DIR "/voucher_detail/golden/") + QString::fromLatin1(nombre) +
               QStringLiteral(".txt");
    }
    static QString leeGolden(const char* nombre)
    {
        QFile f(rutaGolden(nombre));
        // A missing file gives a text no dump can equal, since every dump starts with [tareas], so
        // the comparison fails with the reason in view.
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(no golden file)");
        return QString::fromUtf8(f.readAll());
    }
    static void escribeGolden(const char* nombre, const QString& texto)
    {
        QFile f(rutaGolden(nombre));
        // Truncate replaces the whole file with this load's dump.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    Opciones o;
};

const CasoDemo kCasosDemo[] = {
    {"pedido_a_factura_con_entregas", &Carga::demoPedidoConEntregas, "NP", "000100000010A", "FC", false, false},
    {"remito_a_nota_de_credito", &Carga::demoRemito, "RM", "000100000020A", "NC", false, false},
    {"compra_con_lotes", &Carga::demoCompraConLotes, "FCC", "000100000030A", "", true, false},
    {"moneda_extranjera", &Carga::demoMonedaExtranjera, "FC", "000100000040A", "", false, true},
    {"lineas_de_madera", &Carga::demoMadera, "FC", "000100000050A", "", false, false},
};

TEST_P(Demostracion, EnGrillasDeMemoriaYDeVentanaComoSuVolcado)
{
    const CasoDemo& caso = GetParam();
    carga(caso.tc, caso.id, o);
    const QString enMemoria = volcadoCompleto(tareas, articulos, otros);
    // Written before the comparison, so a writing run passes; the written files need reading over.
    if (qEnvironmentVariableIntValue("VDET_ESCRIBE_GOLDEN") == 1) escribeGolden(caso.nombre, enMemoria);
    EXPECT_EQ(enMemoria, leeGolden(caso.nombre));
    // The demo loads raise no box.
    EXPECT_TRUE(dialogos->shown().empty());

    // Once more into a window's grids, laid out by the same class.
    QWidget ventana;
    ctl::FlexGrid g1(&ventana), g2(&ventana), g3(&ventana);
    QLineEdit e1(&ventana), e3(&ventana);
    g2.resize(100000 / 15, 200);
    ventana.show();
    vouchers::ClsCmnCptes enVentana;
    enVentana.InicializaGrids(&g1, &g2, &g3, &e1, nullptr, &e3, &medida, QStringLiteral("FC"), nullptr);
    short r = 0;
    // The letter goes in as A, as in the memory load, and may be written back.
    QString l = o.letra;
    enVentana.AsignarDatosComprobante(QString::fromLatin1(caso.tc), QString::fromLatin1(caso.id), QStringLiteral("0"),
                                      &g1, &g2, &g3, true, nullptr, o.compras, o.proveedor, r, o.convertir, QString(),
                                      o.destino, l, false, QString());
    // The window's grids must give the same dump, line for line.
    EXPECT_EQ(volcadoCompleto(g1, g2, g3), enMemoria);
}

INSTANTIATE_TEST_SUITE_P(Casos, Demostracion, ::testing::ValuesIn(kCasosDemo),
                         [](const auto& caso) { return std::string(caso.param.nombre); });

// ---- A connection lost mid-load ---------------------------------------------------------------------------

class ConexionPerdida : public Carga {
protected:
    // The link breaks as the `n`-th statement naming `tabla` is sent; `reaperturasFallidas` openings
    // fail after it.
    void cortaEn(const char* tabla, int n, int reaperturasFallidas)
    {
        db::gDB().gCnn.setFaultHook([=, this, vistas = 0](const QString& texto) mutable -> std::optional<ado::Error> {
            // vistas counts matching statements without regard to case. Only the n-th breaks the
            // link; later ones run normally.
            if (!texto.contains(QString::fromLatin1(tabla), Qt::CaseInsensitive) || ++vistas != n) return std::nullopt;
            // After the cut, reaperturasFallidas openings fail, so 0 lets the next opening
            // succeed. The error returned carries SQLSTATE 08S01, the communication-link failure
            // state.
            db::gDB().gCnn.simulateConnectionLoss(reaperturasFallidas);
            cortada = true;
            return ado::Error{rt::err::Unspecified, QStringLiteral("General network error."), QString(),
                              QStringLiteral("08S01"), 11};
        });
    }
    bool cortada = false;
};

TEST_F(ConexionPerdida, QueSeRecuperaTerminaLaCargaComoSinCorte)
{
    demoMadera();
    carga("FC", "000100000050A", {});
    // The reference dump, from a load with no cut.
    const QString sinCorte = volcadoCompleto(tareas, articulos, otros);

    vouchers::ClsCmnCptes().InicializaGrids(&tareas, &articulos, &otros, &TxtEdit, nullptr, &txtEdit3, &medida,
                                            QStringLiteral("FC"), nullptr);
    // Breaks at the third article read, and reopening works at once.
    cortaEn("V_MA_ARTICULOS", 3, 0);
    carga("FC", "000100000050A", {});
    EXPECT_TRUE(cortada);
    // A link that comes back raises no box, and the load ends with the same cells.
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_EQ(volcadoCompleto(tareas, articulos, otros), sinCorte);
}

TEST_F(ConexionPerdida, QueNoVuelveLoDiceYNoDejaFilasAMediasDeFusionar)
{
    demoMadera();
    // A clean load tells how many article reads there are; the link then goes for good at the last
    // one, which belongs to the second line, and the operator chooses to close.
    int lecturas = 0;
    db::gDB().gCnn.setFaultHook([&](const QString& texto) -> std::optional<ado::Error> {
        if (texto.contains(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive)) ++lecturas;
        return std::nullopt;
    });
    // A counting run; lecturas then holds the number of article reads in one load.
    carga("FC", "000100000050A", {});
    vouchers::ClsCmnCptes().InicializaGrids(&tareas, &articulos, &otros, &TxtEdit, nullptr, &txtEdit3, &medida,
                                            QStringLiteral("FC"), nullptr);
    // Cut at the last read, with one failed reopening, so the link does not return during the
    // load.
    cortaEn("V_MA_ARTICULOS", lecturas, 1);
    // The operator's No to the lost-link question ends the program, which reaches the test as
    // rt::ProgramEnded.
    dialogos->answer(ui::vbNo);
    EXPECT_THROW(carga("FC", "000100000050A", {}), rt::ProgramEnded);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR")));
    // The first line's row holds either its own values or the whole merge, never a part of it.
    const QStringList fila{articulos.TextMatrix(1, art::Cantidad), articulos.TextMatrix(1, art::Total),
                           articulos.TextMatrix(1, art::Coeficiente), articulos.TextMatrix(1, art::LargoAnterior)};
    // 2, 20, 3 and blank are the first line's own values; 3, 30, 4 and 4 are the complete merge.
    EXPECT_TRUE(fila == QStringList({"2", "20", "3", ""}) || fila == QStringList({"3", "30", "4", "4"}))
        << fila.join(u' ').toStdString();
    db::gDB().gCnn.setFaultHook({});
    // With the hook cleared, the connection can be opened again.
    EXPECT_TRUE(db::gDB().ReintentaConectar());
    // The object loads again once the link is back.
    vouchers::ClsCmnCptes().InicializaGrids(&tareas, &articulos, &otros, &TxtEdit, nullptr, &txtEdit3, &medida,
                                            QStringLiteral("FC"), nullptr);
    carga("FC", "000100000050A", {});
    // Reloaded after reconnecting, the two lines merge to 3 again.
    EXPECT_EQ(articulos.TextMatrix(1, art::Cantidad), QStringLiteral("3"));
}

// ---- Lines of an article already in the grid, in the merging entry program --------------------------------

TEST_F(Carga, ProgramaDeFusionPasaPorAltoArticulosYaEnLaGrilla)
{
    // The program name is set in lower case; the name check ignores case.
    rt::App().EXEName = voucher_detail::programasFamilia().EntradaFusion.toLower();
    articulo("E1");
    articulo("E2");
    cabecera(QStringLiteral("V_"), "FC", "00000130");
    // E1 twice, then e2 and "E2 ", which differ only in case and a trailing blank.
    for (const char* a : {"E1", "E1", "e2", "E2 "})
        linea(QStringLiteral("V_"), "FC", "000100000130A", a, {{"Cantidad", "1"}});
    carga("FC", "000100000130A", {});
    // Two article rows and the trailing empty row: the repeats were passed over, and the first
    // spelling, e2, was kept.
    EXPECT_EQ(volcado(articulos).size(), 3);
    EXPECT_EQ(articulos.TextMatrix(1, art::Codigo), QStringLiteral("E1"));
    EXPECT_EQ(articulos.TextMatrix(2, art::Codigo), QStringLiteral("e2"));
    EXPECT_EQ(articulos.TextMatrix(3, art::Codigo), QString());
    // The caption row counts too: a code spelled as column 0's caption is taken as already there.
    EXPECT_TRUE(ctl::ExisteCodigoEnGrilla(articulos, QStringLiteral(" codigo ")));
    EXPECT_FALSE(ctl::ExisteCodigoEnGrilla(articulos, QStringLiteral("E3")));
}

}  // namespace

// The running program is named without case and without surrounding blanks; an empty role names none.
TEST(ProgramaActual, SinMayusculasNiBlancosAlrededor)
{
    // The role and the program both compare trimmed and without case. An empty or blank role
    // matches nothing, not even an empty program.
    const struct {
        const char* programa;
        const char* rol;
        bool es;
    } casos[] = {
        {"VXVentas", "VXVentas", true},     {"VXVentas", "vxventas", true},   {" VXVentas ", "VXVentas", true},
        {"VXVentas", "\tVXVentas\n", true}, {"VXVentas", "", false},          {"", "", false},
        {"VXVenta", "VXVentas", false},     {"VX Ventas", "VXVentas", false}, {"VXVentas", "   ", false},
    };
    // Saved so the program name is put back after the cases.
    const QString antes = rt::App().EXEName;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.programa) + " / " + c.rol);
        rt::App().EXEName = QString::fromLatin1(c.programa);
        EXPECT_EQ(voucher_detail::EsProgramaActual(QString::fromLatin1(c.rol)), c.es);
    }
    rt::App().EXEName = antes;
}
