// The article lookup: quantity and lot prefixes, scale labels, the barcode cascade, a supplier's
// code and the business-unit check; plus the fiscal period and the import dispatch lookups.
#include "ConsultaFixture.h"
#include "lookup/ExisteArticulo.h"
#include "lookup/PeriodoDespacho.h"
#include "platform/App.h"
#include "platform/maker/Utilidades.h"

namespace {

// Four articles and one purchase-price row are loaded for every test, and the program name is
// saved because some tests change it.
class Articulos : public consultatest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        // rt::App().EXEName is global; TearDown puts this value back so a changed program name
        // does not leak into later tests.
        exe_ = rt::App().EXEName;
        const zz::Utilidades u;
        // Keys are stored in the form FormateaCodigo gives them at width 25, so the typed codes in
        // the cases match only if the lookup formats them the same way.
        const auto k = [&](const char* c) { return u.FormateaCodigo(QString::fromLatin1(c), 25); };
        const struct {
            const char* id;
            const char* desc;
            const char* barra;
            const char* dun;
            const char* barra3;
            const char* prov;
            const char* cuenta;
            const char* tipo;
        } filas[] = {
            {"100", "CLAVO", "7790001000010", "17790001000017", nullptr, nullptr, nullptr, "   1"},
            {"200", "TORNILLO", nullptr, nullptr, "5555", "AB.12", "2001", "   2"},
            {"300", "BALANZA", "2000123001234", nullptr, nullptr, nullptr, nullptr, "   1"},
            {"AX-9", "ARANDELA", nullptr, nullptr, nullptr, nullptr, nullptr, "   1"},
        };
        for (const auto& f : filas) {
            // A null pointer becomes SQL NULL. With clave true the value is formatted as a key,
            // while the supplier account is passed with false and stored unformatted.
            const auto lit = [&](const char* v, bool clave = true) {
                return v ? QLatin1Char('\'') + (clave ? k(v) : QString::fromLatin1(v)) + QLatin1Char('\'')
                         : QStringLiteral("NULL");
            };
            // Each article gets base unit 'UN', box unit 'CAJ' and third-barcode unit 'PAQ'; the
            // cases expect udBase 'UN' whichever code matched.
            ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, "
                                   "CODIGOBARRADUN, UD_TTE, "
                                   "CODIGOBARRA3, UMCB3, CodigoArtProveedor, CuentaProveedor, idTipo) VALUES (%1, "
                                   "'%2', 'UN', %3, %4, 'CAJ', %5, 'PAQ', %6, %7, '%8')")
                        .arg(lit(f.id), QString::fromLatin1(f.desc), lit(f.barra), lit(f.dun), lit(f.barra3),
                             lit(f.prov), lit(f.cuenta, false), QString::fromLatin1(f.tipo)));
        }
        // The price row ties supplier code P-77 to article 100 in list '   7' of type 'C'; only
        // the P-77 case with list "7" reaches it.
        ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IDARTICULOPROVEEDOR, "
                               "idunidad) VALUES ('   7', 'C', '%1', '%2', 'CAJ')")
                    .arg(k("100"), k("P-77")));
    }
    void TearDown() override
    {
        rt::App().EXEName = exe_;
        ConBase::TearDown();
    }
    // cantidad starts at -1, so an expected -1 means the lookup left the quantity as it was.
    struct Resultado {
        bool hallado = false;
        QString codigo, descripcion, udBase, lote;
        double cantidad = -1;
        bool buscaPrimero = true;
        short aviso = 0;
    };
    // The fields of r go by reference, so every value ExisteArticulo changes, including the code,
    // buscaPrimero and aviso, is read back from the returned struct.
    Resultado busca(const QString& tecleado, bool buscaPrimero = true, const QString& cuenta = {},
                    const QString& lista = {}, const QString& tc = {}, short aviso = 0)
    {
        Resultado r;
        r.codigo = tecleado;
        r.buscaPrimero = buscaPrimero;
        r.aviso = aviso;
        ado::Recordset rs;
        rt::Currency importe;
        r.hallado = lookup::ExisteArticulo(r.codigo, rs, true, r.buscaPrimero, r.descripcion, cuenta, r.udBase, lista,
                                           r.cantidad, importe, r.lote, tc, r.aviso);
        return r;
    }
    QString exe_;
};

TEST_F(Articulos, CascadaDeCodigosYPrefijos)
{
    // Lot handling on entry is turned on before any case runs.
    sesion::session().gLoteAutomaticoIng = true;
    const struct {
        const char* tecleado;
        bool buscaPrimero;
        bool hallado;
        const char* codigo;
        const char* udBase;
        double cantidad;
        const char* lote;
    } casos[] = {
        {"100", true, true, "100", "UN", -1, "-"},
        {"7790001000010", true, true, "100", "UN", -1, "-"},    // barcode, early lookup
        {"3*7790001000010", true, true, "100", "UN", 3, "-"},   // quantity prefix
        {"0*123", true, false, "0*123", "", 0, "-"},            // a zero quantity leaves the code
        {"17790001000017", false, true, "100", "UN", -1, "-"},  // box barcode (C3)
        {"5555", false, true, "200", "UN", -1, "-"},            // third extra barcode (C6)
        {"12A100", true, true, "100", "UN", -1, "12"},          // lot prefix
        {"A100", true, true, "100", "UN", -1, ""},
        {"B12A345", true, false, "B12A345", "", -1, "-"},
        {"-2000123001234", true, true, "300", "UN", -1, "-"},  // scale label with a minus sign
        {"ax-9", true, true, "AX-9", "UN", -1, "-"},           // letter case does not count
        {"1'; DROP TABLE V_MA_ARTICULOS; --", true, false, "1'; DROP TABLE V_MA_ARTICULOS; --", "", -1, "-"},
    };
    // A lote of "-" in a case means its lot is not checked. "12A100" splits into lot "12" and code
    // 100, "A100" gives an empty lot, and "0*123" keeps quantity 0 and leaves the code as typed.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        const Resultado r = busca(QString::fromLatin1(c.tecleado), c.buscaPrimero);
        EXPECT_EQ(r.hallado, c.hallado);
        EXPECT_EQ(r.codigo.trimmed().toStdString(), std::string(c.codigo));
        EXPECT_EQ(r.udBase.toStdString(), std::string(c.udBase));
        EXPECT_DOUBLE_EQ(r.cantidad, c.cantidad);
        if (std::string(c.lote) != "-") {
            EXPECT_EQ(r.lote.toStdString(), std::string(c.lote));
        }
    }
    // The row count is still 4 after the case whose text holds a quote and a second statement, so
    // that text only failed to match.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM V_MA_ARTICULOS")), 4);
    // Over all the cases, none of the lookups showed a dialog.
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Articulos, VacioNoTocaNadaYCodigoCortoApagaLaBusquedaPrimero)
{
    // Blank input finds nothing and leaves the quantity at -1.
    Resultado r = busca(QStringLiteral("   "));
    EXPECT_FALSE(r.hallado);
    EXPECT_DOUBLE_EQ(r.cantidad, -1);
    // Finding article 100 also turns buscaPrimero off, which busca reads back through the
    // reference.
    r = busca(QStringLiteral("100"));
    EXPECT_FALSE(r.buscaPrimero);
    EXPECT_EQ(r.descripcion, QStringLiteral("CLAVO"));
}

TEST_F(Articulos, CodigoDeProveedorPorListaPorCuentaYConPunto)
{
    const struct {
        const char* tecleado;
        const char* cuenta;
        const char* lista;
        bool hallado;
        const char* codigo;
    } casos[] = {
        {"P-77", "2001", "7", true, "100"},  // purchase price list
        {"AB.12", "", "", false, "AB.12"},   // no supplier account: no supplier search
        {"AB.12", "2001", "", true, "200"},  // the supplier's code of that account
        {"AB.12", "9999", "", false, "AB.12"},
    };
    // buscaPrimero is false for every case, and the supplier code is matched only when an account
    // or list is given.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        const Resultado r =
            busca(QString::fromLatin1(c.tecleado), false, QString::fromLatin1(c.cuenta), QString::fromLatin1(c.lista));
        EXPECT_EQ(r.hallado, c.hallado);
        EXPECT_EQ(r.codigo.trimmed().toStdString(), std::string(c.codigo));
    }
}

TEST_F(Articulos, UnidadDeNegocioEnLosProgramasDeVentas)
{
    // The first sales program is used with per-unit company names on and unit '   1'. Article 200
    // has idTipo '   2', so it is refused.
    rt::App().EXEName = lookup::ProgramasVentas().first();
    sesion::session().gRazonSocialPorUneg = true;
    sesion::session().gUnegocio = QStringLiteral("   1");
    // The refusal message expects an OK answer, queued here.
    dialogos->answer(ui::vbOK);
    EXPECT_FALSE(busca(QStringLiteral("5555"), false).hallado);  // article 200 is of unit 2
    EXPECT_EQ(dialogos->shown().back().prompt,
              QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada"));
    // Passing aviso 1 makes the same lookup succeed and sets aviso to 2.
    const Resultado avisado = busca(QStringLiteral("5555"), false, {}, {}, {}, 1);
    EXPECT_TRUE(avisado.hallado);
    EXPECT_EQ(avisado.aviso, 2);
    // Passing "NP" as tc skips the unit check.
    EXPECT_TRUE(busca(QStringLiteral("5555"), false, {}, {}, QStringLiteral("NP")).hallado);
    // Article 100 has idTipo '   1', the selected unit.
    EXPECT_TRUE(busca(QStringLiteral("100")).hallado);
    rt::App().EXEName = QStringLiteral("imputaciones");
    // With program name "imputaciones" the same article is found.
    EXPECT_TRUE(busca(QStringLiteral("5555"), false).hallado);  // this program makes no check
}

TEST_F(Articulos, ConexionPerdidaSeRecuperaYDescripcionNulaSeInforma)
{
    // The connection is dropped, yet the next lookup still finds the article.
    db::gDB().gCnn.simulateConnectionLoss(0);
    EXPECT_TRUE(busca(QStringLiteral("100")).hallado);
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET DESCRIPCION = NULL WHERE DESCRIPCION = 'CLAVO'"));
    // With a NULL description and the dialog answered Abort, the lookup reports not found, and the
    // dialog title names ExisteArticulo.
    dialogos->answer(ui::vbAbort);
    EXPECT_FALSE(busca(QStringLiteral("100")).hallado);
    EXPECT_TRUE(dialogos->shown().back().title.contains(QStringLiteral("ExisteArticulo")));
}

TEST_F(Articulos, PeriodoDeUnaFechaYDespachoDeUnLote)
{
    // A default regional setting is installed so the day/month/year strings below are read
    // consistently.
    rt::Regional es;
    rt::setRegional(es);
    ejecuta(QStringLiteral(
        "INSERT INTO MV_EJERCICIOS ([FECHA DESDE], [FECHA HASTA], Periodo) VALUES "
        "('2024-01-01T00:00:00', '2024-12-31T00:00:00', 3), ('2025-01-01T00:00:00', '2025-12-31T00:00:00', 2.5), "
        "('2026-01-01T00:00:00', '2026-12-31T00:00:00', 3.5)"));
    const struct {
        const char* fecha;
        short periodo;
    } fechas[] = {{"31/12/2024", 3}, {"15/06/2025", 2}, {"01/01/2026", 4}, {"01/01/2020", 1}, {"no es fecha", 1}};
    // Periods 2.5 and 3.5 give 2 and 4, which is rounding half to even. Dates outside every fiscal
    // year and text that is not a date give 1.
    for (const auto& f : fechas) {
        QString fecha = QString::fromLatin1(f.fecha);
        EXPECT_EQ(lookup::ObtienePeriodo(fecha), f.periodo) << f.fecha;
    }
    ejecuta(
        QStringLiteral("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES "
                       "('  L1  ', 'ADUANA', 'DESPACHO 1', 'ORG1'), ('L2', '', '', 'ORG2'), ('L''3', 'X', 'Y', 'Z')"));
    const struct {
        const char* lote;
        const char* controlado;
        const char* origen;
    } lotes[] = {{"L1", "ADUANA", "ORG1"},
                 {" L1", "ADUANA", "ORG1"},
                 {"L2", "antes", "antes"},
                 {"L9", "antes", "antes"},
                 {"L'3", "X", "Z"}};
    // The stored "  L1  " is found for "L1" and " L1", so blanks do not count. For L2, whose
    // ControladoPor is empty, and for the missing L9, both outputs keep "antes". The quote in
    // "L'3" is handled.
    for (const auto& l : lotes) {
        QString lote = QString::fromLatin1(l.lote), controlado = QStringLiteral("antes"),
                origen = QStringLiteral("antes");
        lookup::ObtieneDespacho(lote, controlado, origen);
        EXPECT_EQ(controlado.toStdString(), std::string(l.controlado)) << l.lote;
        EXPECT_EQ(origen.toStdString(), std::string(l.origen)) << l.lote;
    }
}

}  // namespace
