// Units and equivalences of an article: the lookups in both directions, the kilogram chain, the
// conversions and the recomputation of a voucher line's package, cubic-metre and kilogram columns.
#include "LotsFixture.h"
#include "lots/Stock.h"

#include "platform/controls/FlexGrid.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <mutex>
#include <optional>

namespace {

using namespace lots;

// Every test starts from article A1, whose base unit is UN and whose box CJ holds 12 UN, with the
// session's kilogram, cubic-metre and package units named KG, M3 and BL; the tests that need more
// rows add them on top.
class Unidades : public lotstest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        articulo(QStringLiteral("A1"), QStringLiteral("UN"));
        equivalencia(QStringLiteral("A1"), QStringLiteral("CJ"), QStringLiteral("UN"), QStringLiteral("12"));
        sesion::session().gUnidadKG = QStringLiteral("KG");
        sesion::session().gUnidadM3 = QStringLiteral("M3");
        sesion::session().gUnidadBL = QStringLiteral("BL");
    }
    // Converts `cantidad`, expressed in `unidad`, into `destino`; the cases below give the
    // expected result for each direction side by side.
    static double equivalente(const QString& art, QString unidad, double cantidad, const QString& destino)
    {
        return ConvierteCantidadEquivalente(art, unidad, cantidad, destino);
    }
    // The opposite direction: `cantidad` is taken as given in `dada` and comes back in `unidad`.
    static double base(const QString& art, QString unidad, double cantidad, const QString& dada)
    {
        return ConvierteCantidadUnidadBase(art, unidad, cantidad, dada);
    }
};

// Asked from UN, the CJ row answers with "/" and 12, since 24 UN become 2 CJ by dividing; asked
// from CJ, it answers with "*".
TEST_F(Unidades, CoeficienteDirectoEInverso)
{
    QString operador = QStringLiteral("?");
    QString unidad = QStringLiteral("CJ");
    double coef = -1;
    bool sinUnidad = true;
    EXPECT_TRUE(
        IdArticuloTieneEquivalencias(QStringLiteral("A1"), QStringLiteral("UN"), operador, unidad, coef, sinUnidad));
    EXPECT_EQ(operador, QStringLiteral("/"));
    EXPECT_DOUBLE_EQ(coef, 12);
    EXPECT_FALSE(sinUnidad);

    // Lower-case codes still find the row stored as CJ and UN, so the unit lookup ignores case.
    unidad = QStringLiteral("un");
    EXPECT_TRUE(
        IdArticuloTieneEquivalencias(QStringLiteral("A1"), QStringLiteral("cj"), operador, unidad, coef, sinUnidad));
    EXPECT_EQ(operador, QStringLiteral("*"));
    EXPECT_DOUBLE_EQ(coef, 12);
}

// Each case checks both directions on the same numbers, e.g. 2 CJ give 24 UN, and 2 taken as UN
// give 2/12 CJ.
TEST_F(Unidades, Conversiones)
{
    struct Caso {
        const char* unidad;
        double cantidad;
        const char* destino;
        double equivalente;  // ConvierteCantidadEquivalente: `cantidad` in `unidad`, into `destino`
        double base;         // ConvierteCantidadUnidadBase: `cantidad` given in `destino`, into `unidad`
    };
    // 10 UN give 0.8333 CJ rather than 10/12, so the result is rounded to four decimals. With no
    // LT row the forward result is 0 while the reverse returns the quantity unchanged. Zero and
    // negative quantities keep their sign through the coefficient: -3 CJ give -36 UN.
    const Caso casos[] = {
        {"CJ", 2, "UN", 24, 2.0 / 12}, {"UN", 30, "CJ", 2.5, 360}, {"UN", 10, "CJ", 0.8333, 120},
        {"CJ", 24, "cj", 24, 24},      {"CJ", 0, "UN", 0, 0},      {"CJ", 5, "LT", 0, 5},
        {"CJ", -3, "UN", -36, -0.25},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.unidad) + " -> " + c.destino + " " + std::to_string(c.cantidad));
        EXPECT_DOUBLE_EQ(equivalente(QStringLiteral("A1"), QString::fromLatin1(c.unidad), c.cantidad,
                                     QString::fromLatin1(c.destino)),
                         c.equivalente);
        EXPECT_DOUBLE_EQ(
            base(QStringLiteral("A1"), QString::fromLatin1(c.unidad), c.cantidad, QString::fromLatin1(c.destino)),
            c.base);
    }
    // Equal units need no article at all.
    EXPECT_DOUBLE_EQ(equivalente(QStringLiteral("NO-EXISTE"), QStringLiteral("UN"), 7, QStringLiteral("un")), 7);
}

// An empty `unidad` is filled with the article's base unit. An article without a base unit returns
// false, sets `sinUnidad` and leaves `unidad` empty.
TEST_F(Unidades, UnidadVaciaTomaLaBaseOAvisaQueNoHay)
{
    QString unidad;
    QString operador;
    double coef = 0;
    bool sinUnidad = false;
    EXPECT_TRUE(
        IdArticuloTieneEquivalencias(QStringLiteral("A1"), QStringLiteral("CJ"), operador, unidad, coef, sinUnidad));
    EXPECT_EQ(unidad, QStringLiteral("UN"));  // the caller's variable receives the base unit

    articulo(QStringLiteral("SINUD"), QString());
    unidad.clear();
    EXPECT_FALSE(
        IdArticuloTieneEquivalencias(QStringLiteral("SINUD"), QStringLiteral("CJ"), operador, unidad, coef, sinUnidad));
    EXPECT_TRUE(sinUnidad);
    EXPECT_TRUE(unidad.isEmpty());
}

// An unknown article shows one error box whose title names the lookup. The box is answered with
// abort. Afterwards `coef` is reset to 0 and `sinUnidad` to false, while `operador` keeps the
// caller's value.
TEST_F(Unidades, ArticuloInexistenteVaAlTratamientoDeErrores)
{
    dialogos->answer(ui::vbAbort);
    QString unidad;
    QString operador = QStringLiteral("?");
    double coef = 5;
    bool sinUnidad = true;
    EXPECT_FALSE(IdArticuloTieneEquivalencias(QStringLiteral("NO-EXISTE"), QStringLiteral("CJ"), operador, unidad, coef,
                                              sinUnidad));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].title.contains(QStringLiteral("IdArticuloTieneEquivalencias")));
    EXPECT_EQ(coef, 0);
    EXPECT_FALSE(sinUnidad);
    EXPECT_EQ(operador, QStringLiteral("?"));
}

// No row links CJ to KG, so the conversion goes through the base unit: 2 CJ are 24 UN, and 24 UN
// divided by 2 UN per KG give 12 KG. Backwards, 12 KG are 24 UN, which are 2 CJ.
TEST_F(Unidades, CadenaDeKilogramosPasaPorLaUnidadBase)
{
    // One box is twelve units and one kilogram is two units: two boxes weigh twelve kilograms.
    equivalencia(QStringLiteral("A1"), QStringLiteral("KG"), QStringLiteral("UN"), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(equivalente(QStringLiteral("A1"), QStringLiteral("CJ"), 2, QStringLiteral("KG")), 12);
    EXPECT_DOUBLE_EQ(base(QStringLiteral("A1"), QStringLiteral("CJ"), 12, QStringLiteral("KG")), 2);
    // From the base unit itself the stored row answers directly.
    EXPECT_DOUBLE_EQ(equivalente(QStringLiteral("A1"), QStringLiteral("UN"), 4, QStringLiteral("KG")), 2);
    // Only for the configured kilogram unit.
    sesion::session().gUnidadKG = QStringLiteral("KGR");
    // Once the kilogram unit is configured as KGR, KG is an ordinary unit with no CJ row, so the
    // chain is not tried and the result is 0.
    EXPECT_DOUBLE_EQ(equivalente(QStringLiteral("A1"), QStringLiteral("CJ"), 2, QStringLiteral("KG")), 0);
}

// While a caller's scope holds the article's base unit, the conversions take it from there instead of
// reading the article's row again; an article not noted, or any article once the scope ended, is read.
TEST_F(Unidades, UnidadAnotadaNoReleeElArticuloMientrasDuraSuAmbito)
{
    equivalencia(QStringLiteral("A1"), QStringLiteral("KG"), QStringLiteral("UN"), QStringLiteral("2"));
    articulo(QStringLiteral("A2"), QStringLiteral("UN"));
    equivalencia(QStringLiteral("A2"), QStringLiteral("CJ"), QStringLiteral("UN"), QStringLiteral("6"));
    equivalencia(QStringLiteral("A2"), QStringLiteral("KG"), QStringLiteral("UN"), QStringLiteral("3"));
    // The observer writes to a counter shared with the test body, and the lock keeps each
    // increment whole.
    std::mutex m;
    int lecturas = 0;  // reads of an article's row
    ado::sqlite::setCompileObserver([&](const QString& sql) {
        const std::lock_guard lock(m);
        if (sql.contains(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive)) ++lecturas;
    });
    // Each call makes two lookups that need the base unit, so a row read for each gives a count of
    // 2. A2's chain gives 2 CJ = 12 UN = 4 KG, against A1's 12.
    const auto leeUnidades = [&](const QString& art) {
        lecturas = 0;
        // The kilogram chain reads the base unit, and so does an empty unit.
        EXPECT_DOUBLE_EQ(equivalente(art, QStringLiteral("CJ"), 2, QStringLiteral("KG")),
                         art.trimmed() == u"A1" ? 12 : 4);
        QString vacia;
        QString operador;
        double coef = 0;
        bool sinUnidad = false;
        EXPECT_TRUE(IdArticuloTieneEquivalencias(art, QStringLiteral("CJ"), operador, vacia, coef, sinUnidad));
        EXPECT_EQ(vacia, QStringLiteral("UN"));
        return lecturas;
    };
    {
        UnidadesLeidas carga;
        carga.anota(QStringLiteral("A1"), QStringLiteral("UN"));
        EXPECT_EQ(leeUnidades(QStringLiteral("A1")), 0);
        // The padded code is trimmed to the same key, so the note taken for "A1" still answers.
        EXPECT_EQ(leeUnidades(QStringLiteral(" A1 ")), 0);  // the code in its key form
        EXPECT_EQ(leeUnidades(QStringLiteral("A2")), 2);
        {
            UnidadesLeidas interna;
            interna.anota(QStringLiteral("A2"), QStringLiteral("UN"));
            EXPECT_EQ(leeUnidades(QStringLiteral("A2")), 0);
        }
        // Leaving the inner scope drops only its own notes; the outer scope's note for A1 still
        // answers on the next line.
        EXPECT_EQ(leeUnidades(QStringLiteral("A2")), 2);  // the inner scope's notes end with it
        EXPECT_EQ(leeUnidades(QStringLiteral("A1")), 0);
    }
    EXPECT_EQ(leeUnidades(QStringLiteral("A1")), 2);
    // Clearing the observer matters because the lambda refers to this test's locals by reference;
    // later SQL would otherwise reach them after they are gone.
    ado::sqlite::setCompileObserver({});
}

// A numeric code takes its key form by its width: the same "7" is a 25-character article key and a
// 4-character unit key, in a caller's scope (where the units' literals are kept) as outside one.
TEST_F(Unidades, CodigosNumericosSegunSuAnchoDentroYFueraDeUnAmbito)
{
    // The article key is the code right-justified to 25 characters, and the unit row is stored as
    // "   7", right-justified to 4. In "''Q" the quote is doubled.
    const QString articulo7 = QStringLiteral("7").rightJustified(25, u' ');
    articulo(articulo7, QStringLiteral("UN"));
    equivalencia(articulo7, QStringLiteral("   7"), QStringLiteral("UN"), QStringLiteral("3"));
    equivalencia(articulo7, QStringLiteral("''Q"), QStringLiteral("UN"), QStringLiteral("5"));  // the unit 'Q
    struct Caso {
        const char* articulo;
        const char* unidad;
        double cantidad;
        const char* destino;
        double equivalente;
    };
    // The cases reach those rows with codes that are unpadded, padded on both sides or padded on
    // the left, e.g. 2 of unit "7" are 6 UN at 3 each. A1's box is a control case, and CJ on
    // article 7, which has no such row, gives 0.
    const Caso casos[] = {
        {"7", "7", 2, "UN", 6},   {" 7 ", "UN", 6, "7", 2},  {"7", " 7", 1, "UN", 3},
        {"7", "'Q", 2, "UN", 10}, {"A1", "CJ", 1, "UN", 12}, {"7", "CJ", 1, "UN", 0},
    };
    // Only the second pass opens a scope, and it closes at the end of that iteration, so every
    // case is checked both without a scope and inside an empty one.
    for (const bool enAmbito : {false, true}) {
        std::optional<UnidadesLeidas> ambito;
        if (enAmbito) ambito.emplace();
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(enAmbito ? "scope " : "") + c.articulo + ": " + c.unidad + " -> " + c.destino);
            EXPECT_DOUBLE_EQ(equivalente(QString::fromLatin1(c.articulo), QString::fromLatin1(c.unidad), c.cantidad,
                                         QString::fromLatin1(c.destino)),
                             c.equivalente);
        }
    }
    // None of the codes went through the error path.
    EXPECT_TRUE(dialogos->shown().empty());
}

// A coefficient of 0 or NULL counts as no conversion: the forward direction gives 0 instead of
// dividing by zero, and the reverse hands the 6 back unchanged. Neither case shows a box.
TEST_F(Unidades, CoeficienteCeroNoConvierte)
{
    equivalencia(QStringLiteral("A1"), QStringLiteral("PQ"), QStringLiteral("UN"), QStringLiteral("0"));
    equivalencia(QStringLiteral("A1"), QStringLiteral("BO"), QStringLiteral("UN"), QStringLiteral("NULL"));
    EXPECT_DOUBLE_EQ(equivalente(QStringLiteral("A1"), QStringLiteral("UN"), 6, QStringLiteral("PQ")), 0);
    EXPECT_DOUBLE_EQ(base(QStringLiteral("A1"), QStringLiteral("PQ"), 6, QStringLiteral("UN")), 6);
    EXPECT_DOUBLE_EQ(equivalente(QStringLiteral("A1"), QStringLiteral("BO"), 6, QStringLiteral("UN")), 0);
    EXPECT_TRUE(dialogos->shown().empty());
}

// The recomputation fills the package (BL), cubic-metre (M3) and kilogram columns from CJ rows
// worth 0.5 BL and 0.05 M3 each, plus KG = 2 UN.
class Grilla : public Unidades {
protected:
    void SetUp() override
    {
        Unidades::SetUp();
        grilla.setCols(98);
        grilla.setRows(3);
        equivalencia(QStringLiteral("A1"), QStringLiteral("CJ"), QStringLiteral("BL"), QStringLiteral("0.5"));
        equivalencia(QStringLiteral("A1"), QStringLiteral("CJ"), QStringLiteral("M3"), QStringLiteral("0.05"));
        equivalencia(QStringLiteral("A1"), QStringLiteral("KG"), QStringLiteral("UN"), QStringLiteral("2"));
    }
    // Writes one voucher line and makes it the current row. The package column is preset to
    // "antes" so that a cell the recomputation leaves alone can be told apart.
    void linea(int fila, const char* unidad, const char* cantidad, const char* equiv, const char* cantEquiv,
               const char* pide = "")
    {
        grilla.setTextMatrix(fila, columna::Articulo, QStringLiteral("A1"));
        grilla.setTextMatrix(fila, columna::Unidad, QString::fromLatin1(unidad));
        grilla.setTextMatrix(fila, columna::Cantidad, QString::fromLatin1(cantidad));
        grilla.setTextMatrix(fila, columna::UnidadEquiv, QString::fromLatin1(equiv));
        grilla.setTextMatrix(fila, columna::CantidadEquiv, QString::fromLatin1(cantEquiv));
        grilla.setTextMatrix(fila, columna::PideEquivalencia, QString::fromLatin1(pide));
        grilla.setTextMatrix(fila, columna::CantidadBL, QStringLiteral("antes"));
        grilla.setRow(fila);
    }
    QString celda(int fila, int c) const { return grilla.TextMatrix(fila, c); }
    ctl::FlexGrid grilla;
};

TEST_F(Grilla, RecalculaLaFilaActual)
{
    linea(1, "CJ", "2", "UN", "24");
    linea(2, "CJ", "4", "UN", "48");
    // Filling row 2 made it current, so this step is needed for the recomputation to work on row
    // 1.
    grilla.setRow(1);
    RecalculaEquivalenciasGrilla(grilla);
    // For 2 CJ: 2 × 0.5 = 1 package, 2 × 0.05 = 0.1 m³, shown with a decimal comma, and 24 UN / 2
    // = 12 kg.
    EXPECT_EQ(celda(1, columna::CantidadBL), QStringLiteral("1"));
    EXPECT_EQ(celda(1, columna::CantidadM3), QStringLiteral("0,1"));
    EXPECT_EQ(celda(1, columna::CantidadKG), QStringLiteral("12"));
    EXPECT_EQ(celda(2, columna::CantidadBL), QStringLiteral("antes"));  // other rows untouched
}

TEST_F(Grilla, UnidadEquivalenteConfiguradaCopiaLaCantidad)
{
    // With BL as the equivalent unit, the package column takes the typed 3 as it stands, not 1.5 ×
    // 0.5 = 0.75.
    linea(1, "CJ", "1,5", "BL", "3");
    RecalculaEquivalenciasGrilla(grilla);
    EXPECT_EQ(celda(1, columna::CantidadBL), QStringLiteral("3"));  // the equivalent quantity as it stands

    // Here the line's own unit is the cubic-metre unit, and "m3" matches it regardless of case, so
    // 7 is copied and the 99 is ignored.
    linea(1, "M3", "7", "m3", "99");
    RecalculaEquivalenciasGrilla(grilla);
    EXPECT_EQ(celda(1, columna::CantidadM3), QStringLiteral("7"));  // its own quantity

    linea(1, "CJ", "2", "M3", "0,1");
    RecalculaEquivalenciasGrilla(grilla);
    EXPECT_EQ(celda(1, columna::CantidadM3), QStringLiteral("0,1"));
}

TEST_F(Grilla, PideEquivalenciaConservaLosBultos)
{
    // A line flagged with -1 keeps whatever its package cell held, while the kilogram column is
    // still recomputed.
    linea(1, "CJ", "2", "UN", "24", "-1");
    RecalculaEquivalenciasGrilla(grilla);
    EXPECT_EQ(celda(1, columna::CantidadBL), QStringLiteral("antes"));
    EXPECT_EQ(celda(1, columna::CantidadKG), QStringLiteral("12"));
}

TEST_F(Grilla, SinEquivalenciaEscribeCero)
{
    // LT has no row to any of the three units, so each column gets "0".
    linea(1, "LT", "5", "UN", "5");
    RecalculaEquivalenciasGrilla(grilla);
    EXPECT_EQ(celda(1, columna::CantidadBL), QStringLiteral("0"));
    EXPECT_EQ(celda(1, columna::CantidadM3), QStringLiteral("0"));
    EXPECT_EQ(celda(1, columna::CantidadKG), QStringLiteral("0"));
}

}  // namespace
