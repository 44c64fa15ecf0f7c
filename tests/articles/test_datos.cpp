// The article window's data side: price arithmetic, codes from descriptions, the next free article
// code and the two saves, each one transaction that leaves nothing when any statement fails.
#include "ArticulosFixture.h"
#include "articles/CodigoLibre.h"
#include "articles/ElCodigo.h"
#include "articles/GrabacionArticulo.h"
#include "articles/Precios.h"
#include "platform/NumberText.h"
#include "workbench/ProcesosHijos.h"

#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

using namespace arttest;
using articulos::DatosArticulo;

namespace {

// ---- Price arithmetic ---------------------------------------------------------------------------

struct CasoPrecio {
    // Label for the case; the instantiation below turns it into the test's name suffix.
    const char* nombre;
    // Name of the field the user just left, in the spelling the window uses; the cases pass
    // "Utl_P1", "UTL_P1", "Precio" and "Costo".
    const char* campo;
    // True when the margin was typed, so the price is derived from cost and margin; false when the
    // price or cost was typed, so the margin is derived from them.
    bool desdeUtilidad;
    const char* costo;
    const char* precio;
    const char* tasa;
    const char* utilidad;
    // Exento keeps VAT out of the margin sum, PreciosConIva puts VAT into the shown price, and
    // IvaEnClase2 is the third switch; the "SoloClase2NoTocaPrecio" case shows that clase2 alone
    // leaves VAT out of the price.
    bool exento, conIva, clase2;
    // Price text the recalculation must return, with a decimal comma; an empty text means it
    // returns no price and the field keeps what it shows.
    const char* precioMostrado;  // "" unchanged
    // Margin text it must return, empty when it returns none.
    const char* utilidadMostrada;
    // The stored price as its raw value in ten-thousandths, so 157.30 is 1573000; -1 when no
    // stored price is returned.
    qint64 precioActual;  // raw ten-thousandths, -1 unchanged
};

// Derives from the article fixture, which sets up a database per test, though the price sum itself
// reads nothing from it.
class RecalculoPrecios : public ConArticulos, public ::testing::WithParamInterface<CasoPrecio> {};

// Builds one input from the case's texts and compares every output, so one table row checks the
// shown price, the shown margin and the stored price together.
TEST_P(RecalculoPrecios, MantieneCostoMargenYPrecio)
{
    const CasoPrecio& c = GetParam();
    articulos::EntradaPrecios e;
    e.Campo = QLatin1String(c.campo);
    e.DesdeUtilidad = c.desdeUtilidad;
    e.Costo = QLatin1String(c.costo);
    e.Precio = QLatin1String(c.precio);
    e.TasaIva = QLatin1String(c.tasa);
    e.Utilidad = QLatin1String(c.utilidad);
    // The general VAT rate, used when the article's own rate is blank: with rate "" and margin 10
    // on cost 100, the expected price is 100 × 1.10 × 1.21 = 133.10.
    e.PIVA = QStringLiteral("21");
    e.Exento = c.exento;
    e.PreciosConIva = c.conIva;
    e.IvaEnClase2 = c.clase2;
    const articulos::SalidaPrecios s = articulos::RecalcularPrecios(e);
    // value_or(QString()) maps a missing output to an empty text, which is how the table marks
    // "unchanged".
    EXPECT_EQ(s.Precio.value_or(QString()), QLatin1String(c.precioMostrado));
    EXPECT_EQ(s.Utilidad.value_or(QString()), QLatin1String(c.utilidadMostrada));
    // raw() is the fixed-point value in ten-thousandths; a missing stored price maps to -1 to
    // match the table.
    EXPECT_EQ(s.PrecioActual ? s.PrecioActual->raw() : -1, c.precioActual);
}

// Worked cases: 100 at 30% with VAT is 130 × 1.21 = 157.30; a VAT price of 121 on cost 80 is 100
// net, so (100 − 80) / 80 = 25%; exempt, 121 is not divided, so (121 − 80) / 80 = 51.25%; a price
// under cost and a zero cost give margin 0; 33.33 at 15% is 38.3295, shown rounded as 38,33 and
// stored whole as 383295; a cost of letters counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Tabla, RecalculoPrecios,
    ::testing::Values(
        CasoPrecio{"MargenConIva", "Utl_P1", true, "100", "", "21", "30", false, true, false, "157,30", "", 1573000},
        CasoPrecio{"PrecioConIvaDaMargen", "Precio", false, "80", "121", "21", "", false, true, false, "", "25", -1},
        CasoPrecio{"ExentoNoQuitaIva", "Precio", false, "80", "121", "21", "", true, true, false, "", "51,25", -1},
        CasoPrecio{"PrecioBajoCostoDaCero", "Precio", false, "100", "80", "21", "", false, false, false, "", "0", -1},
        CasoPrecio{"CostoSinMargenNoCambia", "Costo", false, "50", "10", "21", "0", false, false, false, "", "", -1},
        CasoPrecio{"CostoCeroDaCero", "Precio", false, "0", "50", "21", "", false, false, false, "", "0", -1},
        CasoPrecio{"CuatroDecimalesGuardados", "UTL_P1", true, "33,33", "", "21", "15", false, false, false, "38,33",
                   "", 383295},
        CasoPrecio{"TasaVaciaUsaGeneral", "Utl_P1", true, "100", "", "", "10", false, true, false, "133,10", "",
                   1331000},
        CasoPrecio{"SoloClase2NoTocaPrecio", "Utl_P1", true, "100", "", "21", "10", false, false, true, "110,00", "",
                   1100000},
        CasoPrecio{"CostoConMargenRecalcula", "Costo", false, "200", "", "21", "50", false, false, false, "300,00", "",
                   3000000},
        CasoPrecio{"CostoDeLetrasEsCero", "Costo", false, "abc", "", "21", "50", false, false, false, "0,00", "", 0}),
    [](const auto& caso) { return std::string(caso.param.nombre); });

// ---- Codes from descriptions ----------------------------------------------------------------------

class CodigosDescripcion : public ConArticulos {};

// One case of the next-free-code search for a code table.
struct CasoCodigo {
    const char* nombre;
    // Table name as ElCodigo receives it; it also picks how the new code is shaped.
    const char* tabla;
    const char* columna;
    // Codes already in the table before the call, stored exactly as written, blanks included.
    std::vector<const char*> existentes;
    // The code ElCodigo must return and write for the new description "NUEVA".
    const char* esperado;
};

// Runs each code case against a fresh fixture database.
class GeneradorCodigos : public ConArticulos, public ::testing::WithParamInterface<CasoCodigo> {};

// Checks both the returned code and that the row for "NUEVA" was written with it, so a code
// returned without its row fails.
TEST_P(GeneradorCodigos, DaElSiguienteLibre)
{
    // Cases: an empty table starts at 1000; with 1000 and 1999 taken the next is 2000;
    // blank-padded codes go on in their own shape ("  12" gives " 013"); " 999" at the top goes to
    // 1000; with every thousand up to 9999 taken the next is A001, and with A999 also taken, B001.
    const CasoCodigo& c = GetParam();
    // Each existing code gets description 'x' plus the code, so none of them matches "NUEVA".
    for (const char* codigo : c.existentes)
        ejecuta(
            QStringLiteral("INSERT INTO %1 (%2, DESCRIPCION) VALUES ('%3', 'x%3')").arg(c.tabla, c.columna, codigo));
    QString descripcion = QStringLiteral("NUEVA");
    // ElCodigo takes the description by reference; here only the returned code is checked.
    const QString codigo = articulos::ElCodigo(db::gDB(), QLatin1String(c.tabla), descripcion);
    EXPECT_EQ(codigo, QLatin1String(c.esperado));
    // The code is read back through the description, proving ElCodigo inserted the row.
    EXPECT_EQ(uno(QStringLiteral("SELECT %1 FROM %2 WHERE DESCRIPCION = 'NUEVA'").arg(c.columna, c.tabla)),
              QLatin1String(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, GeneradorCodigos,
    ::testing::Values(CasoCodigo{"TablaVaciaEmpiezaEnMil", "V_TA_TipoArticulo", "IDTIPO", {}, "1000"},
                      CasoCodigo{"PasaElMillar", "V_TA_TipoArticulo", "IDTIPO", {"1000", "1999"}, "2000"},
                      CasoCodigo{"SigueLosDeBlanco", "V_TA_RUBROS", "IDRubro", {"  12", "1000"}, " 013"},
                      CasoCodigo{"DeBlancoAlTopePasaAlMillar", "V_TA_Unidad", "IdUnidad", {" 999"}, "1000"},
                      CasoCodigo{"MillaresLlenosPasaALetra",
                                 "V_TA_TipoArticulo",
                                 "IDTIPO",
                                 {"1999", "2999", "3999", "4999", "5999", "6999", "7999", "8999", "9999"},
                                 "A001"},
                      CasoCodigo{"LetraLlenaPasaALaSiguiente",
                                 "V_TA_TipoArticulo",
                                 "IDTIPO",
                                 {"1999", "2999", "3999", "4999", "5999", "6999", "7999", "8999", "9999", "A999"},
                                 "B001"}),
    [](const auto& caso) { return std::string(caso.param.nombre); });

// A description already on file returns its stored code and adds no row; the table name is passed
// in lower case and still finds V_TA_RUBROS.
TEST_F(CodigosDescripcion, DescripcionExistenteDevuelveSuCodigoYLimpiaComillas)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion) VALUES ('XY', 'CAFE MOLIDO')"));
    QString descripcion = QStringLiteral("CAFE' \"MOLIDO,");
    descripcion = QStringLiteral("CAFE MOLIDO");
    EXPECT_EQ(articulos::ElCodigo(db::gDB(), QStringLiteral("v_ta_rubros"), descripcion), QStringLiteral("XY"));
    // Apostrophes, double quotes and commas are stripped from the description in place before it
    // is stored: O'HARA, "EL" becomes OHARA EL.
    QString sucia = QStringLiteral("O'HARA, \"EL\"");
    articulos::ElCodigo(db::gDB(), QStringLiteral("v_ta_rubros"), sucia);
    EXPECT_EQ(sucia, QStringLiteral("OHARA EL"));
    // Exactly one row holds the cleaned text, so the stored description is the cleaned one.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_RUBROS WHERE Descripcion = 'OHARA EL'")), 1);
}

// Family paths, colours, sizes and sex, the kinds that are not plain code tables.
TEST_F(CodigosDescripcion, FamiliasColoresTallesYSexo)
{
    // QChar(255) separates the levels of a family path; the call leaves only the last level in the
    // text and returns the deepest code, 01 for BEBIDAS and 0101 for GASEOSAS below it.
    QString ruta = QStringLiteral("BEBIDAS") + QChar(255) + QStringLiteral("GASEOSAS");
    EXPECT_EQ(articulos::ElCodigo(db::gDB(), QStringLiteral("v_ta_familias"), ruta), QStringLiteral("0101"));
    EXPECT_EQ(ruta, QStringLiteral("GASEOSAS"));
    // The same path again reuses both rows: the code is the same and the table still holds two
    // rows, one per level.
    ruta = QStringLiteral("BEBIDAS") + QChar(255) + QStringLiteral("GASEOSAS");
    EXPECT_EQ(articulos::ElCodigo(db::gDB(), QStringLiteral("v_ta_familias"), ruta), QStringLiteral("0101"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_FAMILIAS")), 2);

    // Colours are stored as configuration keys; the blanks around ROJO are trimmed, so "  ROJO "
    // and "ROJO" give the same number, "1" right-justified to 25, and one COLOR_ART_ROJO key.
    QString color = QStringLiteral("  ROJO ");
    const QString numero = articulos::ElCodigo(db::gDB(), QStringLiteral("Color"), color);
    EXPECT_EQ(numero, QStringLiteral("1").rightJustified(25));
    color = QStringLiteral("ROJO");
    EXPECT_EQ(articulos::ElCodigo(db::gDB(), QStringLiteral("Color"), color), numero);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'COLOR_ART_ROJO'")), 1);
    // An empty size description returns no code.
    QString vacio;
    EXPECT_EQ(articulos::ElCodigo(db::gDB(), QStringLiteral("Talle"), vacio), QString());

    // Sex maps to a letter: masculino to M, an empty text to F, izquierda to I, DERECHO to D, and
    // both " M" and "otro" to U.
    for (const auto& [texto, letra] : std::vector<std::pair<const char*, const char*>>{
             {"masculino", "M"}, {"", "F"}, {" M", "U"}, {"izquierda", "I"}, {"DERECHO", "D"}, {"otro", "U"}}) {
        QString t = QLatin1String(texto);
        EXPECT_EQ(articulos::ElCodigo(db::gDB(), QStringLiteral("Sexo"), t), QLatin1String(letra)) << texto;
    }
    // A table name no kind matches returns no code, yet the quotes are still stripped from the
    // text.
    QString cualquiera = QStringLiteral("a'b");
    EXPECT_EQ(articulos::ElCodigo(db::gDB(), QStringLiteral("otra"), cualquiera), QString());
    EXPECT_EQ(cualquiera, QStringLiteral("ab"));
}

// fallaEn makes the numbered write fail (1 is the first), and the queued OK answers the error box;
// an insert that fails must return no code and leave no row.
TEST_F(CodigosDescripcion, InsercionFallidaNoDaUnCodigoSinFila)
{
    vigilada->fallaEn = 1;
    dialogos->answer(ui::vbOK);
    QString descripcion = QStringLiteral("NUEVA");
    EXPECT_EQ(articulos::ElCodigo(db::gDB(), QStringLiteral("V_TA_TipoArticulo"), descripcion), QString());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_TipoArticulo")), 0);
}

// The insert of each kind as the callers' databases and logs know it, letter for letter.
TEST_F(CodigosDescripcion, InsercionDeCadaClaseConSuTexto)
{
    // The statement text each kind must send, compared by prefix; the family code starts at '01',
    // colours and sizes go to TA_CONFIGURACION, and the size insert keeps its blank before the
    // column list.
    const std::vector<std::pair<const char*, const char*>> casos{
        {"V_TA_TipoArticulo", "insert into V_TA_TipoArticulo(idtipo,descripcion) values('1000','NUEVA')"},
        {"v_ta_rubros", "insert into v_ta_rubros(idrubro,descripcion) values('1000','NUEVA')"},
        {"v_ta_Unidad", "insert into v_ta_Unidad(idUnidad,descripcion) values('1000','NUEVA')"},
        {"v_ta_familias", "insert into v_ta_familias(idfamilia,descripcion) values('01','NUEVA')"},
        {"Color", "insert into TA_CONFIGURACION(Grupo,Clave,Valor,Descripcion) values('DATOS','COLOR_ART_NUEVA'"},
        {"Talle", "insert into TA_CONFIGURACION (Grupo,Clave,Valor,Descripcion) values('DATOS','TALLE_ART_NUEVA'"}};
    // Each kind is checked alone, with the write log cleared, so the single write seen is that
    // kind's insert.
    for (const auto& [tabla, inicio] : casos) {
        vigilada->escrituras.clear();
        QString descripcion = QStringLiteral("NUEVA");
        EXPECT_FALSE(articulos::ElCodigo(db::gDB(), QLatin1String(tabla), descripcion).isEmpty()) << tabla;
        ASSERT_EQ(vigilada->escrituras.size(), 1u) << tabla;
        EXPECT_TRUE(vigilada->escrituras.front().startsWith(QLatin1String(inicio)))
            << vigilada->escrituras.front().toStdString();
    }
}

// A family level whose insert is refused ends the path without a code, and nothing is made under it.
TEST_F(CodigosDescripcion, FamiliaConUnNivelRechazadoNoDaCodigo)
{
    // Refusing the first level's insert makes one attempt and no row; refusing the second makes
    // two attempts and leaves only BEBIDAS, so COLAS below it is never tried.
    for (const int rechazada : {1, 2}) {
        SCOPED_TRACE(rechazada);
        ejecuta(QStringLiteral("DELETE FROM V_TA_FAMILIAS"));
        vigilada->escrituras.clear();
        // The refused write number equals the level that fails.
        vigilada->fallaEn = rechazada;
        dialogos->answer(ui::vbOK);
        QString ruta =
            QStringLiteral("BEBIDAS") + QChar(255) + QStringLiteral("GASEOSAS") + QChar(255) + QStringLiteral("COLAS");
        EXPECT_EQ(articulos::ElCodigo(db::gDB(), QStringLiteral("v_ta_familias"), ruta), QString());
        // The write log counts the refused attempt too, so the size equals the failing level.
        EXPECT_EQ(vigilada->escrituras.size(), static_cast<std::size_t>(rechazada));
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_FAMILIAS")), rechazada - 1);
    }
}

// Two stations resolving one new description at the same moment make one row.
constexpr char kCarpeta[] = "ARTTEST_CARPETA";

// Runs only as a child process: the parent puts the shared folder in the environment, and a normal
// run skips it.
TEST(CodigoHija, ResuelveDescripciones)
{
    if (!qEnvironmentVariableIsSet(kCarpeta)) GTEST_SKIP() << "sólo como proceso hijo";
    const QString carpeta = qEnvironmentVariable(kCarpeta);
    // Opens the parent's database from the shared folder for this child's own connection.
    ASSERT_TRUE(wbtest::AbreBaseDeHija(carpeta));
    // Waits for the parent's start signal so both children resolve at once and their inserts race.
    wbtest::EsperaLargada(carpeta);
    // Both children resolve the same fifteen descriptions, MARCA 0 to MARCA 14, so each
    // description is contested.
    for (int i = 0; i < 15; ++i) {
        QString d = QStringLiteral("MARCA %1").arg(i);
        EXPECT_FALSE(articulos::ElCodigo(db::gDB(), QStringLiteral("V_TA_TipoArticulo"), d).isEmpty());
    }
}

// Launches two children of the test above with the same environment and expects one row per
// description, fifteen in all, none twice.
TEST_F(CodigosDescripcion, DosConexionesAlaVezHacenUnaFilaPorDescripcion)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QLatin1String(kCarpeta), base.folder());
    // The filter picks the child tests by name; the two environments mean two processes.
    auto hijos = wbtest::LanzaALaVez(base.folder(), QStringLiteral("CodigoHija.*"), {entorno, entorno});
    for (auto& p : hijos) {
        // A child that hangs fails after 60 seconds; its output is shown when it exits non-zero.
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_TipoArticulo")), 15);
    // Fifteen rows with fifteen distinct descriptions means neither child added a second row for a
    // description the other made.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(DISTINCT DESCRIPCION) FROM V_TA_TipoArticulo")), 15);
}

// ---- Next free article code ------------------------------------------------------------------------

struct CasoCodigoLibre {
    const char* nombre;
    // Key form is the code as given; articulo() stores it.
    std::vector<const char*> codigos;  // stored in key form
    const char* esperado;
};

class CodigoLibre : public ConArticulos, public ::testing::WithParamInterface<CasoCodigoLibre> {};

TEST_P(CodigoLibre, UnoSobreElMayorPasandoLosTomados)
{
    // Each code is stored as an article with description "A" plus the code.
    for (const char* c : GetParam().codigos) articulo(QLatin1String(c), QStringLiteral("A") + QLatin1String(c));
    QString enCampo;
    // The first member of the second argument receives the text for the code field, unpadded; the
    // returned code is right-justified to 25.
    const QString codigo = articulos::CodigoArticuloNuevo(db::gDB(), {[&](const QString& t) { enCampo = t; }, {}});
    // Cases: with no articles the code is 1; 124 and 7 give 125, so codes are compared as numbers
    // and not as text; 999 and 1000 give 1001; ABC and 1e5 are not counted, so 12 gives 13.
    EXPECT_EQ(codigo, QString::fromLatin1(GetParam().esperado).rightJustified(25));
    EXPECT_EQ(enCampo, QLatin1String(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Tabla, CodigoLibre,
                         ::testing::Values(CasoCodigoLibre{"SinCodigos", {}, "1"},
                                           CasoCodigoLibre{"UnoMasQueElMayor", {"124", "7"}, "125"},
                                           CasoCodigoLibre{"PasadoElMillar", {"999", "1000"}, "1001"},
                                           CasoCodigoLibre{"LetrasNoCuentan", {"12", "ABC", "1e5"}, "13"}),
                         [](const auto& caso) { return std::string(caso.param.nombre); });

// With 2, 3, 5 and 6 taken and 6 as the candidate, the search changes the candidate in place to
// the gap at 4, not to 1.
TEST_F(ConArticulos, CodigoLibreBuscaElHuecoCuandoElCandidatoEstaTomado)
{
    for (const char* c : {"2", "3", "5", "6"}) articulo(QLatin1String(c), QStringLiteral("X"));
    QString candidato = QStringLiteral("6");
    articulos::BuscarCodigoLibre(db::gDB(), candidato, {});
    EXPECT_EQ(candidato, QStringLiteral("4"));
}

// A gap whose number is another article's barcode is no free code: the search goes above the highest.
TEST_F(ConArticulos, CodigoLibreQueEsCodigoDeBarrasPasaSobreElMayor)
{
    // Article 5 carries barcode 4, so the gap at 4 would answer as that article when searched by
    // code; the search goes above the highest code, 6, to 7.
    for (const char* c : {"2", "3", "6"}) articulo(QLatin1String(c), QStringLiteral("X"));
    articulo(QStringLiteral("5"), QStringLiteral("CON BARRAS"), QStringLiteral("4"));
    QString candidato = QStringLiteral("6");
    articulos::BuscarCodigoLibre(db::gDB(), candidato, {});
    EXPECT_EQ(candidato, QStringLiteral("7"));
}

// ---- Saves ---------------------------------------------------------------------------------------

class Grabacion : public ConArticulos {
protected:
    // Each save test starts with price list 1 configured and on file and a typed article with
    // description, cost, price, margin and rate.
    void SetUp() override
    {
        ConArticulos::SetUp();
        // The list key is configured with blanks around it and still finds the stored '   1'.
        configura(QStringLiteral("Fest_ListaPR"), QStringLiteral(" 1 "));
        ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'MINORISTA')"));
        d.Fija(QStringLiteral("Descripcion"), QStringLiteral("YERBA 1KG"));
        d.Fija(QStringLiteral("Costo"), QStringLiteral("100"));
        // Prices are typed with a decimal comma, as the window takes them.
        d.Fija(QStringLiteral("Precio"), QStringLiteral("150,5"));
        d.Fija(QStringLiteral("Utl_P1"), QStringLiteral("50"));
        d.Fija(QStringLiteral("TasaIVA"), QStringLiteral("21"));
        // A category typed by description, with no code, so the save makes or finds its code row.
        d.DescRubro = QStringLiteral("ALMACEN");
        d.CarpetaImagenes = QStringLiteral("imagenes");
    }
    // Reads the configuration after each test's own configura() calls, so the save sees the values
    // set in that test.
    articulos::ConfigArticulo cfg() const { return articulos::LeeConfigArticulo(); }
    // Returns one row's columns joined by '|', or "<ninguna>" when no row matches; only the first
    // row is read.
    static QString fila(const QString& columnas, const QString& tabla, const QString& condicion)
    {
        ado::Recordset rs = db::gDB().gCnn.Execute(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") +
                                                   tabla + QStringLiteral(" WHERE ") + condicion);
        if (rs.Eof()) return QStringLiteral("<ninguna>");
        QStringList partes;
        for (int i = 0; i < rs.FieldCount(); ++i) partes << rs[i].toString();
        return partes.join(u'|');
    }
    // Total rows over every table a save writes, so one number shows whether a failed save left
    // anything.
    int filasTotales() const
    {
        return cuenta(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM V_MA_ARTICULOS) + (SELECT COUNT(*) FROM V_MA_PRECIOS) "
                           "+ (SELECT COUNT(*) FROM V_TA_RUBROS) + (SELECT COUNT(*) FROM V_TA_Unidad) + "
                           "(SELECT COUNT(*) FROM V_TA_TipoArticulo) + (SELECT COUNT(*) FROM S_TA_EQUIV)"));
    }
    // A picture chosen for the article, outside the pictures folder.
    void conImagen()
    {
        // A 60 × 40 yellow picture saved in the program folder, outside the pictures folder, so
        // the save has to copy it.
        QImage foto(60, 40, QImage::Format_RGB32);
        foto.fill(Qt::yellow);
        const QString ruta = enPrograma(QStringLiteral("elegida.png"));
        ASSERT_TRUE(foto.save(ruta));
        d.HayImagen = true;
        // conImagen changes d itself; tests that copy d take their copy after calling it.
        d.Fija(QStringLiteral("RutaImagen"), ruta);
    }
    // How many of an article's picture files (its copy and five thumbnails) are in `carpeta`.
    static int imagenesDe(const QString& carpeta, const QString& codigo)
    {
        QStringList rutas{codigo + QStringLiteral(".jpg")};
        for (int n = 0; n < 5; ++n) rutas << QStringLiteral("thumbs%1/").arg(n) + codigo + QStringLiteral(".bmp");
        return static_cast<int>(
            std::count_if(rutas.begin(), rutas.end(), [&](const QString& r) { return QDir(carpeta).exists(r); }));
    }
    // The same count in the fixture's pictures folder, the one set in SetUp.
    int imagenesDe(const QString& codigo) const { return imagenesDe(enPrograma(QStringLiteral("imagenes")), codigo); }
    DatosArticulo d;
};

// Registers a new article beside article 41 and reads each table back.
TEST_F(Grabacion, AltaGuardaArticuloCodigosYPrecioYSeRelee)
{
    d.Fija(QStringLiteral("Codigo"), QStringLiteral("7790001"));
    articulo(QStringLiteral("41"), QStringLiteral("OTRO"));
    const auto r = articulos::AltaArticulos(db::gDB(), d, cfg());
    ASSERT_FALSE(r.HuboError) << r.Mensaje.toStdString();
    // The new code is one above the highest, 41, so 42, stored right-justified to 25.
    EXPECT_EQ(r.CodArtNuevo, QStringLiteral("42").rightJustified(25));
    // A new article without a unit gets UD, the typed category gets code 1000 (an empty table
    // starts there), the price is stored as typed, 150,5, and EXENTO reads back as the text
    // "Falso".
    EXPECT_EQ(fila(QStringLiteral("trim(CODIGOBARRA), DESCRIPCION, COSTO, PRECIO1, trim(IDUNIDAD), IDRUBRO, EXENTO"),
                   QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("trim(IDARTICULO) = '42'")),
              QStringLiteral("7790001|YERBA 1KG|100|150,5|UD|1000|Falso"));
    EXPECT_EQ(fila(QStringLiteral("IDLISTA, NOMBRE, PRECIO1, COSTO, UTILIDAD, TIPOLISTA"),
                   QStringLiteral("V_MA_PRECIOS"), QStringLiteral("trim(IDARTICULO) = '42'")),
              QStringLiteral("   1|MINORISTA|150,5|100|50|V"));
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRubro = '1000'")),
              QStringLiteral("ALMACEN"));
    // The UD row is made with the description UNIDAD.
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_TA_Unidad WHERE IdUnidad = 'UD'")),
              QStringLiteral("UNIDAD"));
    // A '-' as the fifth character means the date of registration is stored with the year first.
    EXPECT_EQ(uno(QStringLiteral("SELECT substr(FHALTA, 5, 1) FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '42'")),
              QStringLiteral("-"));
    // The lookup by barcode trims the blanks around the typed code.
    EXPECT_EQ(articulos::ArticuloPorCodigoBarras(db::gDB(), QStringLiteral(" 7790001 ")).value_or(QString()).trimmed(),
              QStringLiteral("42"));
}

// A blank price-list key means no list, so the article is saved and no price row is written.
TEST_F(Grabacion, AltaConClaveDeListaVaciaNoEscribePrecio)
{
    configura(QStringLiteral("Fest_ListaPR"), QStringLiteral(" "));
    ASSERT_FALSE(articulos::AltaArticulos(db::gDB(), d, cfg()).HuboError);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), 1);
}

// Quotes in the code and description are stored as they are and nothing in them runs as a
// statement: both articles remain and the text reads back whole.
TEST_F(Grabacion, ValoresConComillasVanComoLiteral)
{
    d.Fija(QStringLiteral("Descripcion"), QStringLiteral("D'ONOFRIO'); DELETE FROM V_MA_ARTICULOS; --"));
    d.Fija(QStringLiteral("Codigo"), QStringLiteral("A'1"));
    articulo(QStringLiteral("5"), QStringLiteral("QUEDA"));
    ASSERT_FALSE(articulos::AltaArticulos(db::gDB(), d, cfg()).HuboError);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), 2);
    // The new article is 6, one above the existing 5.
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '6'")),
              QStringLiteral("D'ONOFRIO'); DELETE FROM V_MA_ARTICULOS; --"));
}

// The configured price class names a column that is not a price, so the save is refused and every
// table stays empty.
TEST_F(Grabacion, ClaseDePrecioQueNoEsColumnaNoGraba)
{
    configura(QStringLiteral("ClasePrecioVenta"), QStringLiteral("1=1,IDARTICULO"));
    dialogos->answer(ui::vbOK);
    EXPECT_TRUE(articulos::AltaArticulos(db::gDB(), d, cfg()).HuboError);
    EXPECT_EQ(filasTotales(), 0);
}

// A weighed article with no barcode gets one made from its code: code 7 zero-filled to the five
// digits set, 00007, then right-justified to 25.
TEST_F(Grabacion, BalanzaSinCodigoDeBarrasLoHaceDelCodigo)
{
    d.Pesable = true;
    d.AnchoCodigoEan = 5;
    articulo(QStringLiteral("6"), QStringLiteral("X"));
    ASSERT_FALSE(articulos::AltaArticulos(db::gDB(), d, cfg()).HuboError);
    EXPECT_EQ(uno(QStringLiteral("SELECT CODIGOBARRA FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '7'")),
              QStringLiteral("00007").rightJustified(25));
}

TEST_F(Grabacion, CodigoTomadoParaBuscarDetieneElAlta)
{
    // The new code 8 answers as another article's barcode: the registration stops, nothing stays.
    articulo(QStringLiteral("7"), QStringLiteral("X"), QStringLiteral("8"));
    // Rows counted before the attempt, to prove the refused registration added none.
    const int antes = filasTotales();
    dialogos->answer(ui::vbOK);
    const auto r = articulos::AltaArticulos(db::gDB(), d, cfg());
    EXPECT_TRUE(r.HuboError);
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Atención"));
    // The refusal is told in a box titled "Atención" whose text starts with the failed-new-code
    // message.
    EXPECT_TRUE(dialogos->shown().back().prompt.startsWith(QStringLiteral("Error al obtener el nuevo codigo ")));
    EXPECT_EQ(filasTotales(), antes);
    // The typed data survives the refusal, so the user can save again.
    EXPECT_EQ(d.Campo(QStringLiteral("Descripcion")), QStringLiteral("YERBA 1KG"));
}

// The taken candidate leads to the free-code search (an article keeps the code 6 unpadded); the gap
// it finds is another article's barcode, so the registration takes the code above the highest.
TEST_F(Grabacion, AltaPasaElHuecoQueEsCodigoDeBarras)
{
    // Articles 2 and 3, article 5 with barcode 4, and '6' stored without padding, then the
    // registration is expected to take 7.
    for (const char* c : {"2", "3"}) articulo(QLatin1String(c), QStringLiteral("X"));
    articulo(QStringLiteral("5"), QStringLiteral("CON BARRAS"), QStringLiteral("4"));
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('6', 'SIN BLANCOS')"));
    const auto r = articulos::AltaArticulos(db::gDB(), d, cfg());
    ASSERT_FALSE(r.HuboError) << r.Mensaje.toStdString();
    // 4 is skipped because it is a barcode, and 6 is taken, so the new code is 7.
    EXPECT_EQ(r.CodArtNuevo, QStringLiteral("7").rightJustified(25));
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'")
                      .arg(QStringLiteral("7").rightJustified(25))),
              QStringLiteral("YERBA 1KG"));
}

// Files found under a new article's code belong to no article: registered without a picture it has
// none; with one, only its own.
TEST_F(Grabacion, ArchivosQueYaEstabanBajoElCodigoNuevoNoSonSuImagen)
{
    // Runs once without a picture and once with one, clearing the articles between runs.
    for (const bool conFoto : {false, true}) {
        SCOPED_TRACE(conFoto);
        ejecuta(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
        ejecuta(QStringLiteral("DELETE FROM V_MA_PRECIOS"));
        const QDir carpeta(enPrograma(QStringLiteral("imagenes")));
        ASSERT_TRUE(carpeta.mkpath(QStringLiteral("thumbs4")));
        QImage vieja(8, 8, QImage::Format_RGB32);
        vieja.fill(Qt::black);
        // A black .png and thumbnail left under code 1 before the article with code 1 exists.
        ASSERT_TRUE(vieja.save(carpeta.filePath(QStringLiteral("1.png"))));
        ASSERT_TRUE(vieja.save(carpeta.filePath(QStringLiteral("thumbs4/1.bmp"))));
        // conImagen changes d, so the copy is taken again after it when the picture run needs it.
        DatosArticulo copia = d;
        if (conFoto) {
            conImagen();
            copia = d;
        }
        ASSERT_FALSE(articulos::AltaArticulos(db::gDB(), copia, cfg()).HuboError);
        // The stray .png under the new code is gone in both runs.
        EXPECT_FALSE(carpeta.exists(QStringLiteral("1.png")));
        // Without a picture none of the six files is left; with one, all six are the article's
        // own.
        EXPECT_EQ(imagenesDe(QStringLiteral("1")), conFoto ? 6 : 0);
        if (conFoto) {
            // The thumbnail under code 1 is no longer the black one, so the new picture replaced
            // it.
            EXPECT_NE(QImage(carpeta.filePath(QStringLiteral("thumbs4/1.bmp"))).pixel(0, 0), qRgb(0, 0, 0));
        }
    }
}

// A pictures folder that cannot be made is told; the article is saved without copying its picture.
TEST_F(Grabacion, CarpetaDeImagenesImposibleSeAvisa)
{
    // A plain file where the folder would go, so the pictures folder beneath it cannot be made.
    QFile archivo(enPrograma(QStringLiteral("no-carpeta")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    conImagen();
    d.CarpetaImagenes = enPrograma(QStringLiteral("no-carpeta/imagenes"));
    dialogos->answer(ui::vbOK);
    ASSERT_FALSE(articulos::AltaArticulos(db::gDB(), d, cfg()).HuboError);
    // Exactly one box is shown, the one saying the picture could not be loaded, and the article
    // row is still written.
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown().front().prompt.startsWith(QStringLiteral("No se pudo cargar la imagen ")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), 1);
}

// A successful save is run first to count its writes; then each write in turn is made to fail, and
// every run must leave no rows, no pictures and no staging folder.
TEST_F(Grabacion, UnFalloEnCadaEscrituraDelAltaNoDejaNada)
{
    d.Fija(QStringLiteral("Codigo"), QStringLiteral("123"));
    d.DescTipo = QStringLiteral("MARCA");
    conImagen();
    ASSERT_FALSE(articulos::AltaArticulos(db::gDB(), d, cfg()).HuboError);
    // The first save copied the picture and its five thumbnails under the new code 1.
    ASSERT_EQ(imagenesDe(QStringLiteral("1")), 6);
    const int escrituras = static_cast<int>(vigilada->escrituras.size());
    // At least five writes, covering the code rows, the article, its price and the picture.
    ASSERT_GE(escrituras, 5);
    for (int n = 1; n <= escrituras; ++n) {
        SCOPED_TRACE(n);
        ejecuta(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
        ejecuta(QStringLiteral("DELETE FROM V_MA_PRECIOS"));
        // The code tables are emptied too, since the typed brand and category make rows there.
        for (const char* t : {"V_TA_RUBROS", "V_TA_Unidad", "V_TA_TipoArticulo"})
            ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        QDir(enPrograma(QStringLiteral("imagenes"))).removeRecursively();
        vigilada->escrituras.clear();
        vigilada->fallaEn = n;
        dialogos->answer(ui::vbOK);
        DatosArticulo copia = d;
        const auto r = articulos::AltaArticulos(db::gDB(), copia, cfg());
        EXPECT_TRUE(r.HuboError);
        EXPECT_EQ(filasTotales(), 0);
        EXPECT_EQ(imagenesDe(QStringLiteral("1")), 0);
        // Staging folders start with ".grabando"; hidden entries are listed too, so a leftover one
        // would show.
        EXPECT_EQ(QDir(enPrograma(QStringLiteral("imagenes")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(QStringLiteral(".grabando")),
                  QStringList());
        // A refused save leaves the article code in the caller's data as it was, so a new code is
        // not kept.
        EXPECT_EQ(copia.Campo(QStringLiteral("IdArticulo")), d.Campo(QStringLiteral("IdArticulo")));
    }
}

// A typed barcode that matches article 9 turns AltaArticulos into an edit of that article, one
// update of its row and one price row.
TEST_F(Grabacion, EdicionActualizaFilaYPrecioEnUnaTransaccion)
{
    articulo(QStringLiteral("9"), QStringLiteral("VIEJA"), QStringLiteral("555"));
    ejecuta(QStringLiteral("INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES ('  KG', 'KILOGRAMO')"));
    d.Fija(QStringLiteral("Codigo"), QStringLiteral("555"));
    // The unit code KG is typed without a description and is stored padded as '  KG'; its existing
    // description KILOGRAMO is kept.
    d.Fija(QStringLiteral("IdUnidad"), QStringLiteral("KG"));  // a typed code with no description is kept
    vigilada->escrituras.clear();
    articulos::ResultadoGrabacion r;
    try {
        // A dialog the test did not queue throws UnexpectedDialog; its prompt becomes the failure
        // text.
        r = articulos::AltaArticulos(db::gDB(), d, cfg());
    } catch (const ui::UnexpectedDialog& u) {
        FAIL() << u.box.prompt.toStdString();
    }
    ASSERT_FALSE(r.HuboError);
    EXPECT_EQ(fila(QStringLiteral("DESCRIPCION, trim(IDUNIDAD), COSTO, PRECIO1"), QStringLiteral("V_MA_ARTICULOS"),
                   QStringLiteral("trim(IDARTICULO) = '9'")),
              QStringLiteral("YERBA 1KG|KG|100|150,5"));
    EXPECT_EQ(uno(QStringLiteral("SELECT Descripcion FROM V_TA_Unidad WHERE trim(IdUnidad) = 'KG'")),
              QStringLiteral("KILOGRAMO"));
    EXPECT_EQ(fila(QStringLiteral("NOMBRE, PRECIO1"), QStringLiteral("V_MA_PRECIOS"),
                   QStringLiteral("trim(IDARTICULO) = '9'")),
              QStringLiteral("MINORISTA|150,5"));
    // Golden statements of the article row and its price row.
    ASSERT_GE(vigilada->escrituras.size(), 2u);
    // The article key in the statements is the code right-justified to 25, in the update's SET and
    // its WHERE alike.
    const QString clave = QStringLiteral("9").rightJustified(25);
    EXPECT_TRUE(std::any_of(vigilada->escrituras.begin(), vigilada->escrituras.end(), [&](const QString& s) {
        return s.startsWith(QStringLiteral("UPDATE v_ma_articulos SET IdArticulo = '") + clave + u'\'') &&
               s.endsWith(QStringLiteral(" Where IdArticulo = '") + clave + u'\'');
    })) << vigilada->escrituras.front().toStdString();
    EXPECT_TRUE(std::any_of(vigilada->escrituras.begin(), vigilada->escrituras.end(), [&](const QString& s) {
        // The price row is written by an INSERT with this column order, not by an update.
        return s.startsWith(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA,NOMBRE,IDARTICULO,COSTO,PRECIO1,"));
    }));
}

// Saving a loaded article again, its codes shown trimmed and no description typed, keeps the code
// tables as they are: no second row beside the stored key, no description changed.
TEST_F(Grabacion, EdicionSinDescripcionesNoTocaLasTablasDeCodigos)
{
    // Stored keys are blank-padded ('  12', '  34', '   5') while the window shows them trimmed.
    ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion) VALUES ('  12', 'ALMACEN')"));
    ejecuta(QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('  34', 'LA MARCA')"));
    ejecuta(QStringLiteral("INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES ('   5', 'CAJA')"));
    articulo(QStringLiteral("9"), QStringLiteral("VIEJA"), {}, QStringLiteral(", IDRUBRO, IDTIPO, IDUNIDAD"),
             QStringLiteral(", '  12', '  34', '   5'"));
    d.Fija(QStringLiteral("IdArticulo"), QStringLiteral("9"));
    d.Fija(QStringLiteral("IdRubro"), QStringLiteral("12"));
    d.Fija(QStringLiteral("IdTipo"), QStringLiteral("34"));
    d.Fija(QStringLiteral("IdUnidad"), QStringLiteral("5"));
    d.DescRubro.clear();
    // Labels showing a description not typed by the user; the save must not write them.
    d.EtiquetaRubro = QStringLiteral("OTRA");  // what a label may show; never written without typing
    d.EtiquetaTipo = QStringLiteral("OTRA");
    d.EtiquetaUnidad = QStringLiteral("OTRA");
    d.ArticuloExistente = true;
    // Saved twice, to show a second save also adds no row beside the padded keys.
    for (int vez = 0; vez < 2; ++vez) {
        DatosArticulo copia = d;
        ASSERT_FALSE(articulos::ActualizarDatos(db::gDB(), copia, cfg()).HuboError);
    }
    for (const char* tabla : {"V_TA_RUBROS", "V_TA_TipoArticulo", "V_TA_Unidad"}) {
        SCOPED_TRACE(tabla);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla)), 1);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla) +
                         QStringLiteral(" WHERE DESCRIPCION = 'OTRA'")),
                  0);
    }
    // The article row keeps the padded keys as they were.
    EXPECT_EQ(fila(QStringLiteral("IDRUBRO, IDTIPO, IDUNIDAD"), QStringLiteral("V_MA_ARTICULOS"),
                   QStringLiteral("trim(IDARTICULO) = '9'")),
              QStringLiteral("  12|  34|   5"));

    // A typed description whose row keeps its code in another shape is written under that key.
    ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion) VALUES ('7   ', 'limpieza')"));
    // The typed description replaces the stored one under the key '7   ', so the table keeps two
    // rows and the text becomes LIMPIEZA.
    d.DescRubro = QStringLiteral("LIMPIEZA");
    ASSERT_FALSE(articulos::ActualizarDatos(db::gDB(), d, cfg()).HuboError);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_RUBROS")), 2);
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRUBRO = '7   '")),
              QStringLiteral("LIMPIEZA"));
}

// An edited article without a unit takes the row described UNIDAD, adding none; columns that hold no
// value stay so while their fields stay empty, and a cleared field empties its column.
TEST_F(Grabacion, EdicionSinUnidadYColumnasSinValor)
{
    // The only unit row is described 'Unidad'; the edited article without a unit takes its code UN
    // and the table still has one row.
    ejecuta(QStringLiteral("INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES ('UN', 'Unidad')"));
    articulo(QStringLiteral("9"), QStringLiteral("VIEJA"), {}, QStringLiteral(", CUENTAPROVEEDOR"),
             QStringLiteral(", 'PRO0001'"));
    d.Fija(QStringLiteral("IdArticulo"), QStringLiteral("9"));
    d.DescRubro.clear();
    d.ArticuloExistente = true;
    ASSERT_FALSE(articulos::ActualizarDatos(db::gDB(), d, cfg()).HuboError);
    // quote() tells NULL from an empty text: the family, picture and category columns stay NULL,
    // and the supplier account, emptied in the data, becomes ''.
    EXPECT_EQ(fila(QStringLiteral("IDUNIDAD, quote(IDFAMILIA), quote(RUTAIMAGEN), quote(IDRUBRO), "
                                  "quote(CUENTAPROVEEDOR)"),
                   QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("trim(IDARTICULO) = '9'")),
              QStringLiteral("UN|NULL|NULL|NULL|''"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_Unidad")), 1);
}

// The edited row's switches and its trigger mark go as texts; the typed flags reach the row.
TEST_F(Grabacion, EdicionEscribeLasMarcasComoTexto)
{
    // The typed exempt flag and the untyped ones are written quoted as '1' and '0'.
    articulo(QStringLiteral("9"), QStringLiteral("VIEJA"));
    d.Fija(QStringLiteral("IdArticulo"), QStringLiteral("9"));
    d.ArticuloExistente = true;
    d.Exento = true;
    vigilada->escrituras.clear();
    ASSERT_FALSE(articulos::ActualizarDatos(db::gDB(), d, cfg()).HuboError);
    const auto fila = std::find_if(vigilada->escrituras.begin(), vigilada->escrituras.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("UPDATE v_ma_articulos SET"));
    });
    ASSERT_NE(fila, vigilada->escrituras.end());
    // The switches go in this order, each as a quoted text, with a trailing blank after the
    // trigger mark.
    EXPECT_TRUE(fila->contains(QStringLiteral("Exento = '1',Pesable = '0',DESDETRIGGER = '0' ")))
        << fila->toStdString();
    // The stored '1' reads back as the text "Verdadero".
    EXPECT_EQ(uno(QStringLiteral("SELECT EXENTO FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '9'")),
              QStringLiteral("Verdadero"));
}

// The same one-failure-at-a-time sweep for an edit: automatic barcodes are on, and the writes are
// counted from a successful edit of article 9.
TEST_F(Grabacion, UnFalloEnCadaEscrituraDeLaEdicionNoDejaNada)
{
    articulo(QStringLiteral("9"), QStringLiteral("VIEJA"), QStringLiteral("555"));
    d.Fija(QStringLiteral("Codigo"), QStringLiteral("555"));
    d.Fija(QStringLiteral("IdArticulo"), QStringLiteral("9"));
    configura(QStringLiteral("CodigoBarraAutomatico"), QStringLiteral("SI"));
    vigilada->escrituras.clear();
    DatosArticulo prueba = d;
    ASSERT_FALSE(articulos::AltaArticulos(db::gDB(), prueba, cfg()).HuboError);
    const int escrituras = static_cast<int>(vigilada->escrituras.size());
    for (int n = 1; n <= escrituras; ++n) {
        SCOPED_TRACE(n);
        ejecuta(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
        ejecuta(QStringLiteral("DELETE FROM V_MA_PRECIOS"));
        ejecuta(QStringLiteral("DELETE FROM V_TA_RUBROS"));
        ejecuta(QStringLiteral("DELETE FROM V_TA_Unidad"));
        // Article 9 is put back as VIEJA before each run, so a refused edit must leave that text.
        articulo(QStringLiteral("9"), QStringLiteral("VIEJA"), QStringLiteral("555"));
        vigilada->escrituras.clear();
        vigilada->fallaEn = n;
        dialogos->answer(ui::vbOK);
        DatosArticulo copia = d;
        EXPECT_TRUE(articulos::AltaArticulos(db::gDB(), copia, cfg()).HuboError);
        // The old description survives every refused write; no price row or category row remains.
        EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS")), QStringLiteral("VIEJA"));
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_RUBROS")), 0);
    }
}

// Another station deletes the article that the window has open, with a new price typed. The edit
// save finds it gone inside its transaction whichever of its writes the deletion comes before, and
// when it came before the save: nothing is written (no price, code or picture row for an article that
// is not there, no article under a new code), the failure says why and what was typed stays.
TEST_F(Grabacion, ArticuloBorradoPorOtraEstacionNoSeGraba)
{
    // The refusal text for a deleted article, with CRLF between its two lines, checked in both the
    // result and the box.
    const QString mensaje = QStringLiteral("EL ARTICULO 1230 YA NO EXISTE EN LA BASE DE DATOS\r\nOtra estación lo "
                                           "borró mientras estaba abierto; no se grabó nada.");
    // The other station's deletion: price rows first, then the article row.
    const QString borrado = QStringLiteral("DELETE FROM V_MA_PRECIOS WHERE trim(IDARTICULO) = '1230';\n"
                                           "DELETE FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '1230'");
    configura(QStringLiteral("CodigoBarraAutomatico"), QStringLiteral("SI"));
    // Restores the article with its one price row, empties the code tables and the pictures
    // folder, and clears the write log, so every run starts alike.
    const auto restaura = [this] {
        for (const char* t : {"V_MA_ARTICULOS", "V_MA_PRECIOS", "V_TA_RUBROS", "V_TA_Unidad", "V_TA_TipoArticulo"})
            ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        articulo(QStringLiteral("1230"), QStringLiteral("VIEJA"), QStringLiteral("7791230"));
        ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO1) VALUES ('   1', "
                               "'V', '%1', 100)")
                    .arg(QStringLiteral("1230").rightJustified(25)));
        QDir(enPrograma(QStringLiteral("imagenes"))).removeRecursively();
        vigilada->escrituras.clear();
        // Reset to 0 so that restoring brings no deletion; the loop below sets it to each write
        // number in turn.
        vigilada->otraEstacionAntesDe = 0;
    };
    // As the window holds it once loaded, a description of a new brand and a picture typed in: the save
    // writes code rows, the article row, its price row, its picture and its automatic barcode.
    d.Fija(QStringLiteral("IdArticulo"), QStringLiteral("1230"));
    d.Fija(QStringLiteral("Codigo"), QStringLiteral("7791230"));
    d.Fija(QStringLiteral("Precio"), QStringLiteral("175"));
    d.DescTipo = QStringLiteral("MARCA");
    d.ArticuloExistente = true;
    d.ArticuloNuevo = false;
    conImagen();
    restaura();
    {
        // A successful edit run first, counting its writes and checking the six picture files.
        DatosArticulo prueba = d;
        ASSERT_FALSE(articulos::ActualizarDatos(db::gDB(), prueba, cfg()).HuboError);
        ASSERT_EQ(imagenesDe(QStringLiteral("1230")), 6);
    }
    const int escrituras = static_cast<int>(vigilada->escrituras.size());
    // Six or more writes: brand row, article row, price row, picture and automatic barcode.
    ASSERT_GE(escrituras, 6);
    // What every refused run must show: the error and its text, the box, the typed price, code and
    // brand kept in the caller's data, and no picture file.
    const auto refusada = [&](const DatosArticulo& copia, const articulos::ResultadoGrabacion& r) {
        EXPECT_TRUE(r.HuboError);
        EXPECT_EQ(r.Mensaje, mensaje);
        ASSERT_FALSE(dialogos->shown().empty());
        EXPECT_EQ(dialogos->shown().back().prompt, mensaje);
        EXPECT_EQ(copia.Campo(QStringLiteral("Precio")), QStringLiteral("175"));
        EXPECT_EQ(copia.Campo(QStringLiteral("IdArticulo")), QStringLiteral("1230"));
        EXPECT_EQ(copia.DescTipo, QStringLiteral("MARCA"));
        EXPECT_EQ(imagenesDe(QStringLiteral("1230")), 0);
    };
    // The deletion is run before write n, for each n; it runs inside the save's transaction and
    // goes back with it.
    for (int n = 1; n <= escrituras; ++n) {
        SCOPED_TRACE(n);
        restaura();
        // Snapshot of the article rows to compare after the refused run.
        const QStringList antes = FilasDeArticulos();
        vigilada->otraEstacionAntesDe = n;
        vigilada->otraEstacion = borrado;
        dialogos->answer(ui::vbOK);
        DatosArticulo copia = d;
        const auto r = articulos::ActualizarDatos(db::gDB(), copia, cfg());
        refusada(copia, r);
        // The deletion ran inside the refused transaction here, so it went back with it.
        EXPECT_EQ(FilasDeArticulos(), antes);
    }

    // Deleted before the save: the edit save, and the window's save of the article it loaded.
    for (const bool comoLaVentana : {false, true}) {
        SCOPED_TRACE(comoLaVentana);
        restaura();
        ejecuta(borrado);
        const QStringList antes = FilasDeArticulos();
        dialogos->answer(ui::vbOK);
        DatosArticulo copia = d;
        // AltaArticulos here stands for the window's save of an article it loaded, which reaches
        // the edit path.
        const auto r = comoLaVentana ? articulos::AltaArticulos(db::gDB(), copia, cfg())
                                     : articulos::ActualizarDatos(db::gDB(), copia, cfg());
        refusada(copia, r);
        EXPECT_EQ(FilasDeArticulos(), antes);
        EXPECT_TRUE(vigilada->escrituras.empty());
    }

    // The barcode confirmed again finds nothing and starts a new article, which is registered.
    d.ArticuloExistente = false;
    d.ArticuloNuevo = true;
    const auto r = articulos::AltaArticulos(db::gDB(), d, cfg());
    ASSERT_FALSE(r.HuboError) << r.Mensaje.toStdString();
    // The new article is found by its barcode, and holds the typed description.
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE trim(CODIGOBARRA) = '7791230'")),
              QStringLiteral("YERBA 1KG"));
}

// An article loaded into the window whose barcode was changed there without confirming it is still on
// file: the typed article is registered under a new code, and the loaded one stays as it was.
TEST_F(Grabacion, ArticuloCargadoConOtroCodigoDeBarrasSeRegistraComoNuevo)
{
    // Article 1230 is loaded with barcode 7791230, then the typed barcode is changed to 7799999.
    articulo(QStringLiteral("1230"), QStringLiteral("VIEJA"), QStringLiteral("7791230"));
    d.Fija(QStringLiteral("IdArticulo"), QStringLiteral("1230"));
    d.Fija(QStringLiteral("Codigo"), QStringLiteral("7799999"));
    d.ArticuloExistente = true;
    d.ArticuloNuevo = false;
    const auto r = articulos::AltaArticulos(db::gDB(), d, cfg());
    ASSERT_FALSE(r.HuboError) << r.Mensaje.toStdString();
    // The typed article gets the next code, 1231, with the new barcode; 1230 keeps its
    // description.
    EXPECT_EQ(r.CodArtNuevo, QStringLiteral("1231").rightJustified(25));
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '1230'")),
              QStringLiteral("VIEJA"));
    EXPECT_EQ(uno(QStringLiteral("SELECT trim(CODIGOBARRA) FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '1231'")),
              QStringLiteral("7799999"));
}

// The VAT rate typed when an article is registered is stored, read as the edit save reads it (a
// blank one leaves the row without a rate), and a save of the article without a change keeps it.
TEST_F(Grabacion, AltaGuardaLaTasaDeIvaTecleada)
{
    // Typed rate and the stored value as quote() shows it: "10,5" is stored as the number 10.5, "
    // 27 " as 27, and an empty rate as NULL.
    const std::pair<const char*, const char*> casos[] = {{"10,5", "10.5"}, {" 27 ", "27"}, {"", "NULL"}};
    for (const auto& [tecleada, guardada] : casos) {
        SCOPED_TRACE(tecleada);
        ejecuta(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
        ejecuta(QStringLiteral("DELETE FROM V_MA_PRECIOS"));
        DatosArticulo copia = d;
        copia.Fija(QStringLiteral("TasaIVA"), QLatin1String(tecleada));
        const auto r = articulos::AltaArticulos(db::gDB(), copia, cfg());
        ASSERT_FALSE(r.HuboError) << r.Mensaje.toStdString();
        const QString tasa = QStringLiteral("SELECT quote(TASAIVA) FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '1'");
        EXPECT_EQ(uno(tasa), QLatin1String(guardada));

        // The same data saved again as an edit of article 1 must keep the rate as it is.
        copia.Fija(QStringLiteral("IdArticulo"), QStringLiteral("1"));
        copia.ArticuloExistente = true;
        copia.ArticuloNuevo = false;
        ASSERT_FALSE(articulos::ActualizarDatos(db::gDB(), copia, cfg()).HuboError);
        EXPECT_EQ(uno(tasa), QLatin1String(guardada));
    }
}

// The save takes a typed number only when its whole text is one number: the literal's conversion drops
// every blank inside ("150 50" was stored as 15050, "1 5" as 15, "1.234 5" as 0). Such a text stops the
// save with the refusal and leaves every table as it was, for a new article and for one on file; a
// number with blanks around it is stored exactly.
TEST_F(Grabacion, NumeroQueNoEsUnoDetieneLaGrabacion)
{
    // Article 9 and its row values are kept to compare after each refused attempt.
    articulo(QStringLiteral("9"), QStringLiteral("VIEJA"), QStringLiteral("555"));
    // IFNULL shows NULL columns as 'nulo', so a NULL replaced by a value would show.
    const QString antes =
        fila(QStringLiteral("DESCRIPCION, IFNULL(COSTO, 'nulo'), IFNULL(PRECIO1, 'nulo'), IFNULL(TASAIVA, 'nulo')"),
             QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("trim(IDARTICULO) = '9'"));
    const int filas = filasTotales();
    struct Camino {
        // "555" takes the edit path for article 9; an empty barcode takes the new-article path.
        const char* barras;  // "555": the article on file, edited; empty: a new article
        std::vector<const char*> campos;
    };
    const Camino caminos[] = {{"", {"Costo", "Precio", "Utl_P1", "TasaIVA"}},
                              {"555", {"Costo", "Precio", "Utl_P1", "TasaIVA"}}};
    for (const Camino& c : caminos) {
        for (const char* campo : c.campos) {
            // Blanks inside a number (a space, a no-break space, a tab), a second number after a
            // grouped one, and letters; each must refuse the save.
            for (const char16_t* malo : {u"150 50", u"1 5", u"1.234 5", u"150\u00A050", u"150\t50", u"abc"}) {
                const QString texto = QString::fromUtf16(malo);
                SCOPED_TRACE(std::string(c.barras) + " " + campo + " " + texto.toStdString());
                DatosArticulo copia = d;
                copia.Fija(QStringLiteral("Codigo"), QLatin1String(c.barras));
                copia.Fija(QLatin1String(campo), texto);
                dialogos->answer(ui::vbOK);
                const auto r = articulos::AltaArticulos(db::gDB(), copia, cfg());
                EXPECT_TRUE(r.HuboError);
                // The refusal text is the one built from the typed text itself.
                EXPECT_EQ(r.Mensaje, rt::groupingRefusal(texto));
                // The bad text stays in the caller's data for the user to correct.
                EXPECT_EQ(copia.Campo(QLatin1String(campo)), texto);
                EXPECT_EQ(filasTotales(), filas);
                EXPECT_EQ(
                    fila(QStringLiteral(
                             "DESCRIPCION, IFNULL(COSTO, 'nulo'), IFNULL(PRECIO1, 'nulo'), IFNULL(TASAIVA, 'nulo')"),
                         QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("trim(IDARTICULO) = '9'")),
                    antes);
            }
        }
    }
    // A number with a blank before and a tab after is taken as 150,50 and stored as 150,5 in the
    // article and price columns alike.
    for (const char* campo : {"Costo", "Precio", "Utl_P1", "TasaIVA"})
        d.Fija(QLatin1String(campo), QString::fromUtf16(u" 150,50\t"));
    d.Fija(QStringLiteral("Codigo"), QStringLiteral("555"));
    ASSERT_FALSE(articulos::AltaArticulos(db::gDB(), d, cfg()).HuboError);
    EXPECT_EQ(fila(QStringLiteral("COSTO, PRECIO1, TASAIVA"), QStringLiteral("V_MA_ARTICULOS"),
                   QStringLiteral("trim(IDARTICULO) = '9'")),
              QStringLiteral("150,5|150,5|150,5"));
    EXPECT_EQ(fila(QStringLiteral("COSTO, PRECIO1, UTILIDAD"), QStringLiteral("V_MA_PRECIOS"),
                   QStringLiteral("trim(IDARTICULO) = '9'")),
              QStringLiteral("150,5|150,5|150,5"));
}

// "si" in lower case also turns automatic barcodes on; the edited article's barcode becomes its
// row's ID.
TEST_F(Grabacion, CodigoAutomaticoAntesDeReplicar)
{
    configura(QStringLiteral("CodigoBarraAutomatico"), QStringLiteral("si"));
    articulo(QStringLiteral("9"), QStringLiteral("VIEJA"), QStringLiteral("555"));
    d.Fija(QStringLiteral("Codigo"), QStringLiteral("555"));
    ASSERT_FALSE(articulos::AltaArticulos(db::gDB(), d, cfg()).HuboError);
    const QString id = uno(QStringLiteral("SELECT ID FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '9'"));
    EXPECT_EQ(uno(QStringLiteral("SELECT trim(CODIGOBARRA) FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '9'")), id);
}

// Only equivalences marked PARATODOS = 1 are copied to a new article, so two of three rows; one
// price row is written too.
TEST_F(Grabacion, NuevoArticuloEditadoCopiaEquivalenciasParaTodos)
{
    ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, PARATODOS) "
                           "VALUES ('OTRO', 'UD', 'CJ', 12, 1), ('OTRO2', 'KG', 'UD', 0.5, 1), "
                           "('OTRO3', 'UD', 'PQ', 6, 0)"));
    d.Fija(QStringLiteral("IdArticulo"), QStringLiteral("77"));
    d.ArticuloNuevo = true;
    ASSERT_FALSE(articulos::ActualizarDatos(db::gDB(), d, cfg()).HuboError);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM S_TA_EQUIV WHERE trim(IDARTICULO) = '77'")), 2);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE trim(IDARTICULO) = '77'")), 1);
}

// Two instances registering at the same moment get different codes.
constexpr char kAlta[] = "ARTTEST_ALTA";

// Child process: each of two children registers ten articles whose description and barcode carry
// its process id, so they never clash.
TEST(AltaHija, RegistraArticulos)
{
    if (!qEnvironmentVariableIsSet(kAlta)) GTEST_SKIP() << "sólo como proceso hijo";
    const QString carpeta = qEnvironmentVariable(kAlta);
    ASSERT_TRUE(wbtest::AbreBaseDeHija(carpeta));
    // Waits for the parent's start signal so both children register at once.
    wbtest::EsperaLargada(carpeta);
    for (int i = 0; i < 10; ++i) {
        DatosArticulo d;
        d.Fija(QStringLiteral("Descripcion"),
               QStringLiteral("ART %1 %2").arg(QCoreApplication::applicationPid()).arg(i));
        d.Fija(QStringLiteral("Codigo"), QStringLiteral("%1%2").arg(QCoreApplication::applicationPid()).arg(i));
        EXPECT_FALSE(articulos::AltaArticulos(db::gDB(), d, articulos::LeeConfigArticulo()).HuboError);
    }
}

// Two children, ten articles each: twenty rows and twenty distinct codes, so neither took a code
// the other had taken.
TEST_F(ConArticulos, DosInstanciasRegistrandoALaVezTomanCodigosDistintos)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QLatin1String(kAlta), base.folder());
    auto hijos = wbtest::LanzaALaVez(base.folder(), QStringLiteral("AltaHija.*"), {entorno, entorno});
    for (auto& p : hijos) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), 20);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(DISTINCT trim(IDARTICULO)) FROM V_MA_ARTICULOS")), 20);
}

// Two instances registering the same new barcodes at the same moment: each barcode ends on one
// article, registered once; the instance that comes second is told the product exists and writes
// nothing.
constexpr char kBarras[] = "ARTTEST_BARRAS";
// Number of barcodes both children try to register.
constexpr int kBarrasDisputadas = 40;

TEST(BarrasHija, RegistraLosMismosCodigosDeBarras)
{
    if (!qEnvironmentVariableIsSet(kBarras)) GTEST_SKIP() << "sólo como proceso hijo";
    const QString carpeta = qEnvironmentVariable(kBarras);
    ASSERT_TRUE(wbtest::AbreBaseDeHija(carpeta));
    // One OK answer queued per attempt, since every refusal in this child shows a box.
    auto dialogos = std::make_shared<ui::ScriptedDialogs>();
    for (int i = 0; i < kBarrasDisputadas; ++i) dialogos->answer(ui::vbOK);
    ui::setDialogService(dialogos);
    wbtest::EsperaLargada(carpeta);
    int registrados = 0;
    for (int i = 0; i < kBarrasDisputadas; ++i) {
        DatosArticulo d;
        d.Fija(QStringLiteral("Descripcion"),
               QStringLiteral("ART %1 %2").arg(QCoreApplication::applicationPid()).arg(i));
        // The same barcodes in both children, 77910 to 779139, so each barcode is contested.
        d.Fija(QStringLiteral("Codigo"), QStringLiteral("7791%1").arg(i));
        // Set as a window sets it after a barcode lookup found nothing.
        d.ArticuloNuevo = true;  // as a window that found the barcode not on file
        const auto r = articulos::AltaArticulos(db::gDB(), d, articulos::LeeConfigArticulo());
        if (r.HuboError) {
            // The child that comes second must get this refusal and write nothing.
            EXPECT_EQ(r.Mensaje, QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
        } else {
            ++registrados;
        }
    }
    // Printed to standard output for the parent to read back.
    std::printf("REGISTRADOS %d\n", registrados);
}

// Sums what both children registered; together they must make exactly one article per barcode.
TEST_F(ConArticulos, DosInstanciasConElMismoCodigoDeBarrasHacenUnArticulo)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QLatin1String(kBarras), base.folder());
    auto hijos = wbtest::LanzaALaVez(base.folder(), QStringLiteral("BarrasHija.*"), {entorno, entorno});
    int registrados = 0;
    for (auto& p : hijos) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString salida = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
        // The count is taken from each child's output line.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("REGISTRADOS (\\d+)")).match(salida);
        ASSERT_TRUE(m.hasMatch()) << salida.toStdString();
        registrados += m.captured(1).toInt();
    }
    // Every save that did not refuse registered a barcode: none edited the other instance's article.
    EXPECT_EQ(registrados, kBarrasDisputadas);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(DISTINCT trim(CODIGOBARRA)) FROM V_MA_ARTICULOS")),
              kBarrasDisputadas);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), kBarrasDisputadas);
}

// An instance killed in the middle of a save with a picture: the article is not there, and neither
// is any picture file under its code.
constexpr char kImagen[] = "ARTTEST_IMAGEN";

// Child that installs a watched database before opening it; it ends the process when the save
// reaches the price insert, so the save never commits.
TEST(ImagenHija, MuereAntesDeConfirmar)
{
    if (!qEnvironmentVariableIsSet(kImagen)) GTEST_SKIP() << "sólo como proceso hijo";
    const QString carpeta = qEnvironmentVariable(kImagen);
    auto propia = std::make_unique<BaseVigilada>();
    propia->muereAl = QStringLiteral("INSERT INTO V_MA_PRECIOS");
    // Installed before AbreBaseDeHija, so the opened connection goes through the watched database.
    db::fijaGDB(std::move(propia));
    ASSERT_TRUE(wbtest::AbreBaseDeHija(carpeta));
    wbtest::EsperaLargada(carpeta);
    DatosArticulo d;
    d.Fija(QStringLiteral("Descripcion"), QStringLiteral("CON FOTO"));
    // The picture the parent saved in the shared folder.
    d.Fija(QStringLiteral("RutaImagen"), QDir(carpeta).filePath(QStringLiteral("elegida.png")));
    d.HayImagen = true;
    d.CarpetaImagenes = QDir(carpeta).filePath(QStringLiteral("imagenes"));
    articulos::AltaArticulos(db::gDB(), d, articulos::LeeConfigArticulo());
    // Reached only if the process outlived the save, which fails the child.
    ADD_FAILURE() << "la grabación debía terminar el proceso antes de confirmar";
}

// Runs the child above and checks that its death before committing leaves no article and no
// picture under code 1.
TEST_F(Grabacion, ImagenDeUnaGrabacionInterrumpidaNoQuedaComoDelArticulo)
{
    QImage foto(60, 40, QImage::Format_RGB32);
    foto.fill(Qt::yellow);
    ASSERT_TRUE(foto.save(QDir(base.folder()).filePath(QStringLiteral("elegida.png"))));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QLatin1String(kImagen), base.folder());
    auto hijos = wbtest::LanzaALaVez(base.folder(), QStringLiteral("ImagenHija.*"), {entorno});
    ASSERT_EQ(hijos.size(), 1u);
    ASSERT_TRUE(hijos.front()->waitForFinished(60000));
    // Exit code 9 is the one the watched database is expected to end the process with.
    EXPECT_EQ(hijos.front()->exitCode(), 9) << hijos.front()->readAllStandardOutput().toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), 0);
    // Code 1 is the code the first article would have got; none of its six picture files is left.
    EXPECT_EQ(imagenesDe(QDir(base.folder()).filePath(QStringLiteral("imagenes")), QStringLiteral("1")), 0);
}

}  // namespace
