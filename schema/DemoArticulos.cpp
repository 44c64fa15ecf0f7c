/*
 * Fills a demo SQLite database with an article catalogue and everything built on it: code tables,
 * articles with two price lists and unit equivalences, stock per deposit split into lots, serials
 * and shelf positions, and the article, task and other-concept lines of vouchers passed in.
 * writeDemoArticles drives one ArticleWriter through a fixed order of code tables, articles, stock
 * and lines. The articles step fills articles_, which the stock and line steps then iterate and
 * sample. Every random choice comes from the writer's single DemoRandom built from the caller's
 * seed. Money is carried as cents and quantities as ten-thousandths until bound through
 * rt::Currency, and numeric ids are right-aligned by keyForm so the same id matches across tables.
 */
#include "DemoArticulos.h"

#include "DemoRandom.h"
#include "DemoStatement.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace schema {

namespace {

// ---- the catalogue ----------------------------------------------------------------------------------

struct Category {
    // Each entry's index plus one, right-aligned in four, is both the IDRubro of the code table
    // and the IDRUBRO of its articles.
    const char* name;
    // Tenths of a per cent: 105 is bound as fromRaw(105 * 1000), and line prices multiply by (1000
    // + 105) / 1000.
    int vatTenths;    // 210 or 105
    bool weighed;     // sold by weight (the category's mark)
    bool lots;        // kept by lot
    bool positions;   // kept in the storage positions of the deposits
    // List 2 uses this margin less 15 points, so ALMACEN sells at cost times 1.35 retail and 1.20
    // wholesale.
    int marginList1;  // per cent over cost
};

// Each product becomes kBrandsPerProduct articles; the only two with serial set both belong to
// ELECTRICIDAD.
struct Product {
    int category;  // index in kCategories
    const char* name;
    const char* unit;
    // In cents, as fromCents expects: 320000 binds as 3200.00.
    int costCents;        // the middle brand's cost
    // A positive count gives both the "CAJA X n" presentation and a CJ equivalence row with n as
    // coefficient.
    int perBox;           // units of a box (CJ); 0: no box
    bool serial = false;  // kept by serial number
};

// Order matters: Product::category and every derived IDRubro are positions in this array.
constexpr std::array kCategories = {
    Category{"ALMACEN", 105, false, false, false, 35}, Category{"LACTEOS", 105, false, true, false, 30},
    Category{"BEBIDAS", 210, false, false, false, 40}, Category{"LIMPIEZA", 210, false, false, true, 45},
    Category{"FIAMBRES", 105, true, true, false, 50},  Category{"FERRETERIA", 210, false, false, true, 60},
    Category{"PINTURAS", 210, false, true, true, 55},  Category{"ELECTRICIDAD", 210, false, false, true, 50},
};

// Fifty products (eight in the first category, six in each other) times six brands gives 300
// articles.
constexpr std::array kProducts = {
    Product{0, "YERBA MATE 1 KG", "UN", 320000, 10},
    Product{0, "ARROZ LARGO FINO 1 KG", "UN", 110000, 10},
    Product{0, "FIDEOS SPAGHETTI 500 G", "UN", 90000, 20},
    Product{0, "HARINA 000 1 KG", "UN", 75000, 10},
    Product{0, "AZUCAR 1 KG", "UN", 95000, 10},
    Product{0, "ACEITE DE GIRASOL 900 ML", "UN", 180000, 12},
    Product{0, "PURE DE TOMATE 520 G", "UN", 60000, 24},
    Product{0, "CAFE MOLIDO 500 G", "UN", 450000, 12},
    Product{1, "LECHE ENTERA 1 L", "UN", 95000, 12},
    Product{1, "YOGUR FIRME 190 G", "UN", 55000, 24},
    Product{1, "MANTECA 200 G", "UN", 160000, 20},
    Product{1, "DULCE DE LECHE 400 G", "UN", 210000, 12},
    Product{1, "QUESO CREMA 290 G", "UN", 230000, 12},
    Product{1, "CREMA DE LECHE 200 ML", "UN", 140000, 12},
    Product{2, "AGUA MINERAL 2 L", "UN", 70000, 6},
    Product{2, "GASEOSA COLA 2,25 L", "UN", 190000, 6},
    Product{2, "JUGO DE NARANJA 1 L", "UN", 120000, 12},
    Product{2, "CERVEZA RUBIA 1 L", "UN", 170000, 12},
    Product{2, "VINO TINTO MALBEC 750 ML", "UN", 520000, 6},
    Product{2, "SODA 2 L", "UN", 50000, 6},
    Product{3, "LAVANDINA 1 L", "UN", 65000, 12},
    Product{3, "DETERGENTE 750 ML", "UN", 140000, 12},
    Product{3, "JABON EN POLVO 800 G", "UN", 310000, 10},
    Product{3, "SUAVIZANTE 900 ML", "UN", 190000, 12},
    Product{3, "LIMPIADOR DE PISOS 900 ML", "UN", 120000, 12},
    Product{3, "ESPONJA DE ACERO", "UN", 30000, 24},
    Product{4, "JAMON COCIDO", "KG", 950000, 0},
    Product{4, "QUESO DE MAQUINA", "KG", 780000, 0},
    Product{4, "SALAME TIPO MILAN", "KG", 1100000, 0},
    Product{4, "MORTADELA", "KG", 420000, 0},
    Product{4, "QUESO CREMOSO", "KG", 690000, 0},
    Product{4, "PALETA COCIDA", "KG", 610000, 0},
    Product{5, "TORNILLO AUTOPERFORANTE 8X1/2 X100", "UN", 250000, 10},
    Product{5, "CLAVO PUNTA PARIS 2 PULGADAS 1 KG", "UN", 300000, 10},
    Product{5, "TARUGO 8 MM X100", "UN", 180000, 20},
    Product{5, "CINTA AISLADORA 20 M", "UN", 90000, 10},
    Product{5, "LIJA AL AGUA N 120", "UN", 40000, 50},
    Product{5, "DESTORNILLADOR PHILLIPS N 2", "UN", 350000, 6},
    Product{6, "LATEX INTERIOR 4 L", "UN", 1800000, 4},
    Product{6, "ESMALTE SINTETICO 1 L", "UN", 950000, 6},
    Product{6, "AGUARRAS 1 L", "UN", 280000, 12},
    Product{6, "RODILLO DE LANA 22 CM", "UN", 420000, 6},
    Product{6, "PINCEL N 20", "UN", 150000, 12},
    Product{6, "ENDUIDO PLASTICO 4 L", "UN", 1300000, 4},
    Product{7, "CABLE UNIPOLAR 2,5 MM", "MT", 45000, 0},
    Product{7, "LAMPARA LED 9 W", "UN", 120000, 10},
    Product{7, "TOMACORRIENTE DOBLE", "UN", 210000, 10},
    Product{7, "TALADRO PERCUTOR 650 W", "UN", 5400000, 0, true},
    Product{7, "AMOLADORA ANGULAR 115 MM", "UN", 4800000, 0, true},
    Product{7, "ZAPATILLA 3 TOMAS 5 M", "UN", 650000, 6},
};

// Made-up brands; each product comes in kBrandsPerProduct of them.
constexpr std::array kBrands = {"SOL DE MAYO", "LA PRADERA", "DON TOMAS",  "RIO CLARO", "TRES ARROYOS",
                                "EL CEIBO",    "PUNTA ALTA", "LOS ALAMOS", "SAN TELMO", "VALLE FERTIL"};
// Brands are picked cyclically from kBrands, so with ten brands and six per product, neighbouring
// products share some brands.
constexpr int kBrandsPerProduct = 6;

struct Unit {
    const char* code;
    const char* name;
};
// The codes are the IdUnidad keys; unitName falls back to returning the code itself when none
// matches.
constexpr std::array kUnits = {Unit{"UN", "UNIDAD"}, Unit{"KG", "KILOGRAMO"}, Unit{"LT", "LITRO"},
                               Unit{"MT", "METRO"},  Unit{"CJ", "CAJA"},      Unit{"RL", "ROLLO"}};

struct Task {
    const char* name;
    int rateCents;  // per hour, VAT included
};
// A task's index plus one in key form is its IDTAREA both in V_TA_Tareas and in the task lines.
constexpr std::array kTasks = {Task{"INSTALACION", 1500000}, Task{"MANTENIMIENTO PREVENTIVO", 1200000},
                               Task{"REPARACION", 1800000}, Task{"VISITA TECNICA", 900000}};

// One of these is drawn for each voucher's remainder row.
constexpr std::array kOtherConcepts = {"FLETE Y ACARREO", "CARGO POR ENVIO", "SEGURO DE TRANSPORTE",
                                       "ARMADO Y ENTREGA"};

// Deposit ids already in four-wide key form; index 0 or 1 serves as the deposit number d
// throughout.
constexpr const char* kDeposits[] = {"   1", "   2"};
constexpr int kPositionsDeposit1 = 12;  // A-01 .. B-06
constexpr int kPositionsDeposit2 = 4;   // R-01 .. R-04

// ---- helpers ------------------------------------------------------------------------------------------

rt::Currency fromCents(std::int64_t value) { return rt::Currency::fromRaw(value * 100); }

// Rounds half up for non-negative input: percentOf(320000, 85) = (27200000 + 50) / 100 = 272000,
// and percentOf(272050, 135) turns 367267.5 into 367268.
std::int64_t percentOf(std::int64_t cents, int percent) { return (cents * percent + 50) / 100; }

// `code` in its key form: a numeric code right-aligned in `width`, any other as it is.
QString keyForm(const QString& code, int width)
{
    // An empty code passes the digit test and comes back as `width` spaces; rightJustified does
    // not truncate, so a longer numeric code stays whole. "12" at width 4 gives "  12", while
    // "PRO0001" is returned unchanged.
    for (const QChar c : code)
        if (!c.isDigit()) return code;
    return code.rightJustified(width, u' ');
}

QString unitName(const QString& code)
{
    for (const Unit& u : kUnits)
        if (code == QLatin1String(u.code)) return QLatin1String(u.name);
    return code;
}

QString ean13(int item)
{
    // Country 779, company 8123, five digits of item and the check digit.
    const QString body = QStringLiteral("7798123%1").arg(item, 5, 10, QLatin1Char('0'));
    // Weights alternate 1 and 3 from the first digit: for item 1 the body 779812300001 sums to 74,
    // so the check digit is (10 - 4) % 10 = 6.
    int sum = 0;
    for (int i = 0; i < body.size(); ++i) sum += body.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a sum ending in 0 into check digit 0 rather than 10.
    return body + QString::number((10 - sum % 10) % 10);
}

QString positionCode(int deposit, int index)
{
    // Deposit 0 has two shelves of six, so index 7 gives B-02; deposit 1 has one R shelf, so index
    // 3 gives R-04. An index of 12 or more in deposit 0 would reach letter C.
    if (deposit == 0)
        return QStringLiteral("%1-%2").arg(QChar(u'A' + index / 6)).arg(index % 6 + 1, 2, 10, QLatin1Char('0'));
    return QStringLiteral("R-%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// In-memory copy of each written article, so stock and voucher lines can reuse its code, prices
// and flags without reading the database back.
struct Article {
    QString code;  // key form
    QString description;
    QString unit;
    // Both pointers point into the constexpr arrays, which have static storage, so they stay valid
    // as long as articles_ does.
    const Category* category = nullptr;
    const Product* product = nullptr;
    // Cents; purchase lines are priced from this, sales lines from list1Cents.
    std::int64_t costCents = 0;
    std::int64_t list1Cents = 0;  // net of VAT
    QString presentation;
};

// The public methods must run in declaration order, because writeStock and writeLines read the
// articles_ that writeArticles fills.
class ArticleWriter {
public:
    ArticleWriter(sqlite3* db, std::uint64_t seed) : db_(db), random_(seed) {}
    void writeCodeTables();
    void writeArticles();
    void writeStock();
    void writeLines(const std::vector<DemoVoucherRef>& vouchers);

private:
    void writeLots(const Article& a, int deposit, std::int64_t quantity, DemoStatement& lots, DemoStatement& layout);
    void writeSerials(const Article& a, const char* deposit, int count, DemoStatement& serials);
    void writePositions(const Article& a, const QString& lot, int deposit, std::int64_t quantity,
                        DemoStatement& layout);
    std::int64_t writeArticleLines(const DemoVoucherRef& v, std::int64_t budget, int deposit, DemoStatement& line);
    std::int64_t writeTaskLine(const DemoVoucherRef& v, std::int64_t budget, DemoStatement& line);

    sqlite3* db_;
    DemoRandom random_;
    std::vector<Article> articles_;
    // Shared by every serial article and both deposits, so no serial number repeats in the run.
    int serialNumber_ = 0;
    // Set once the first lot of the whole run is written, so only that lot takes the all-digit
    // form.
    bool numericLotWritten_ = false;
};

void ArticleWriter::writeCodeTables()
{
    // Ids built from array positions here must match those writeArticles derives, e.g. category
    // index 4 becomes "   5" in both.
    DemoStatement categories(db_, "INSERT INTO V_TA_RUBROS (IDRubro, Descripcion, PESABLE) VALUES (?1, ?2, ?3)");
    for (std::size_t i = 0; i < kCategories.size(); ++i)
        categories.run(keyForm(QString::number(i + 1), 4), kCategories[i].name, kCategories[i].weighed);
    DemoStatement brands(db_, "INSERT INTO V_TA_TipoArticulo (IDTIPO, DESCRIPCION) VALUES (?1, ?2)");
    for (std::size_t i = 0; i < kBrands.size(); ++i) brands.run(keyForm(QString::number(i + 1), 4), kBrands[i]);
    DemoStatement units(db_, "INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES (?1, ?2)");
    for (const Unit& u : kUnits) units.run(u.code, u.name);
    DemoStatement tasks(db_, "INSERT INTO V_TA_Tareas (IdTarea, Descripcion) VALUES (?1, ?2)");
    for (std::size_t i = 0; i < kTasks.size(); ++i) tasks.run(keyForm(QString::number(i + 1), 4), kTasks[i].name);
    DemoStatement lists(db_, "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES (?1, ?2)");
    lists.run("   1", "MINORISTA");
    lists.run("   2", "MAYORISTA");
    DemoStatement positions(db_, "INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, Descripcion, ORDENINGRESO) "
                                 "VALUES (?1, ?2, ?3, ?4)");
    // Descriptions take the shelf letter from the position code and the row number i % 6 + 1, so
    // B-02 reads as shelf B, row 2; ORDENINGRESO counts up from 1 within each deposit.
    for (int d = 0; d < 2; ++d) {
        const int count = d == 0 ? kPositionsDeposit1 : kPositionsDeposit2;
        for (int i = 0; i < count; ++i)
            positions.run(kDeposits[d], positionCode(d, i),
                          QStringLiteral("Estanteria %1, estante %2").arg(positionCode(d, i).left(1)).arg(i % 6 + 1),
                          i + 1);
    }
}

void ArticleWriter::writeArticles()
{
    // Placeholders bind in argument order: ?4 fills both Precio and PRECIO1, and Exento is fixed
    // at 0.
    DemoStatement article(
        db_, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdFamilia, Precio, IDUNIDAD, CODIGOBARRA, "
             "CodigoArtProveedor, CuentaProveedor, idTipo, USASERIE, USALOTE, Costo, Presentacion, Exento, "
             "Perecedero, pesable, TasaIVA, PRECIO1, PRECIO2, IDRUBRO, FHALTA) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, ?14, ?15, ?16, ?4, ?17, ?18, ?19)");
    // Price rows in the local currency, as the article window writes every price row it saves.
    DemoStatement price(db_, "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, idunidad, PRECIO, PRECIO1, "
                             "COSTO, UTILIDAD, DESCRIPCIONARTICULO, NOMBRE, RUBRO, IDMONEDA) "
                             "VALUES (?1, 'V', ?2, ?3, ?4, ?4, ?5, ?6, ?7, ?8, ?9, '   1')");
    // Conversion rows give a CJ of the product's box size, and an RL of 100 for articles kept in
    // MT.
    DemoStatement equivalence(db_, "INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) "
                                   "VALUES (?1, ?2, ?3, ?4)");
    // item counts across all products and brands and feeds the article code 1000 + item, the
    // barcode and the month of FHALTA.
    int item = 0;
    for (std::size_t p = 0; p < kProducts.size(); ++p) {
        const Product& product = kProducts[p];
        const Category& category = kCategories[static_cast<std::size_t>(product.category)];
        for (int k = 0; k < kBrandsPerProduct; ++k) {
            ++item;
            // (p * 3 + k) % 10 gives product 0 brands 0..5 and product 3 brands 9, 0, 1, 2, 3, 4,
            // wrapping past the last brand.
            const auto brand =
                static_cast<std::size_t>((static_cast<int>(p) * 3 + k) % static_cast<int>(kBrands.size()));
            Article a;
            // Codes 1001 to 1300 are all digits, so keyForm right-aligns them in 25 like the
            // barcode.
            a.code = keyForm(QString::number(1000 + item), 25);
            a.description = QStringLiteral("%1 %2").arg(QLatin1String(product.name), QLatin1String(kBrands[brand]));
            a.unit = QLatin1String(product.unit);
            a.category = &category;
            // Boxed products read e.g. "CAJA X 12"; the rest read "POR" and the unit's long name,
            // such as "POR KILOGRAMO".
            a.presentation = product.perBox > 0 ? QStringLiteral("CAJA X %1").arg(product.perBox)
                                                : QStringLiteral("POR ") + unitName(a.unit);
            a.product = &product;
            // Brands cost from 85% to 115% of the product's middle cost, in whole cents.
            a.costCents = percentOf(product.costCents, 85 + k * 6) / 100 * 100 + random_.below(100);
            // With a middle cost of 320000 and k = 0, the brand cost is 272000 plus the random
            // cents; at 272050, ALMACEN's 35% gives list 1 of 367268.
            a.list1Cents = percentOf(a.costCents, 100 + category.marginList1);
            const std::int64_t list2Cents = percentOf(a.costCents, 100 + category.marginList1 - 15);
            const QString rubro = keyForm(QString::number(product.category + 1), 4);
            // The supplier account follows the brand, e.g. PRO0003 for brand index 2, so one brand
            // always maps to one account.
            const QString supplier = QStringLiteral("PRO%1").arg(static_cast<int>(brand) + 1, 4, 10, QLatin1Char('0'));
            // Perecedero is set for lot categories kept without positions (LACTEOS and FIAMBRES).
            // FHALTA's month, item % 9 + 1, stays a single digit after the fixed 0.
            article.run(a.code, a.description, nullptr, fromCents(a.list1Cents), a.unit, keyForm(ean13(item), 25),
                        QStringLiteral("%1-%2").arg(static_cast<int>(brand) + 1).arg(p + 1, 3, 10, QLatin1Char('0')),
                        supplier, keyForm(QString::number(brand + 1), 4), product.serial, category.lots,
                        fromCents(a.costCents), a.presentation, category.lots && !category.positions, category.weighed,
                        rt::Currency::fromRaw(category.vatTenths * 1000LL), fromCents(list2Cents), rubro,
                        QStringLiteral("2023-0%1-15 00:00:00").arg(item % 9 + 1));
            // Both price rows share the cost; UTILIDAD is the margin in per cent on the currency's
            // scale, e.g. 35 for list 1 and 20 for list 2 in ALMACEN.
            price.run("   1", a.code, a.unit, fromCents(a.list1Cents), fromCents(a.costCents),
                      rt::Currency::fromRaw(category.marginList1 * 10000LL), a.description, "MINORISTA", rubro);
            price.run("   2", a.code, a.unit, fromCents(list2Cents), fromCents(a.costCents),
                      rt::Currency::fromRaw((category.marginList1 - 15) * 10000LL), a.description, "MAYORISTA", rubro);
            if (product.perBox > 0) equivalence.run(a.code, "CJ", a.unit, product.perBox);
            if (a.unit == u"MT") equivalence.run(a.code, "RL", a.unit, 100);
            // Stored only after all its rows are bound, so articles_ lists exactly the articles
            // written.
            articles_.push_back(a);
        }
    }
}

void ArticleWriter::writeStock()
{
    DemoStatement stock(db_, "INSERT INTO STK_STOCK (IDARTICULO, Deposito, Stock) VALUES (?1, ?2, ?3)");
    DemoStatement units(db_, "INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) "
                             "VALUES (?1, ?2, ?3, ?4)");
    DemoStatement lots(db_, "INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, CANTIDAD) "
                            "VALUES (?1, ?2, ?3, ?4, ?5)");
    DemoStatement layout(db_, "INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDARTICULO, IDPOSICION, NROLOTE, "
                              "IDUNIDADBASE, SALDO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    // Every article gets a row in both deposits, with the same amount in STK_STOCK and in the
    // per-unit balance.
    for (const Article& a : articles_) {
        for (int d = 0; d < 2; ++d) {
            // Whole units; weighed articles in kilograms with grams.
            std::int64_t quantity = a.product->serial ? 2 + random_.below(4) : 20 + random_.below(d == 0 ? 300 : 80);
            const bool grams = a.category->weighed;
            // Grams add 10 raw each to whole kilograms: 25 kg and 437 g bind as 250000 + 4370 =
            // 254370.
            const rt::Currency amount = grams ? rt::Currency::fromRaw(quantity * 10000 + random_.below(1000) * 10LL)
                                              : rt::Currency::fromRaw(quantity * 10000);
            stock.run(a.code, kDeposits[d], amount);
            units.run(a.code, a.unit, kDeposits[d], amount);
            // Serial wins over lots and positions, so the serial ELECTRICIDAD articles get no
            // layout rows despite the category's positions flag. Lot categories with positions
            // reach writePositions through writeLots.
            if (a.product->serial) {
                writeSerials(a, kDeposits[d], static_cast<int>(quantity), lots);
            } else if (a.category->lots) {
                writeLots(a, d, amount.raw(), lots, layout);
            } else if (a.category->positions) {
                writePositions(a, QString(), d, amount.raw(), layout);
            }
        }
    }
}

void ArticleWriter::writeLots(const Article& a, int deposit, std::int64_t quantity, DemoStatement& lots,
                              DemoStatement& layout)
{
    // Two or three lots, the oldest holding least; quantities in ten-thousandths, as the money columns.
    const int count = 2 + random_.below(2);
    std::int64_t left = quantity;
    for (int i = 0; i < count && left > 0; ++i) {
        // Earlier lots take (i + 1) sixths of what is left, cut to whole units, and the last lot
        // takes the rest, grams included: 120 units over three lots gives 20, then 33, then 67.
        const std::int64_t part = i + 1 == count ? left : left * (i + 1) / 6 / 10000 * 10000;
        // A share that rounds to zero is skipped and its amount stays with the later lots.
        if (part <= 0) continue;
        left -= part;
        // Each later lot starts four months on from the one before, so the oldest, smallest lot
        // has the earliest month.
        const int month = 1 + (i * 4 + random_.below(3)) % 12;
        const int batch = random_.below(6);
        // The first lot written is numbered in digits only, as many plants number theirs: it is kept in
        // the code form, right-aligned in 25 like an article code.
        const QString lot = numericLotWritten_
                                ? QStringLiteral("L25%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(QChar(u'A' + batch))
                                : keyForm(QStringLiteral("25%1%2")
                                              .arg(month, 2, 10, QLatin1Char('0'))
                                              .arg(batch + 1, 2, 10, QLatin1Char('0')),
                                          25);
        numericLotWritten_ = true;
        lots.run(a.code, kDeposits[deposit], lot, nullptr, rt::Currency::fromRaw(part));
        // For a category with positions, such as PINTURAS, each lot is shelved on its own with its
        // lot number in the layout rows.
        if (a.category->positions) writePositions(a, lot, deposit, part, layout);
    }
}

void ArticleWriter::writeSerials(const Article& a, const char* deposit, int count, DemoStatement& serials)
{
    // Writes one row per unit with quantity 1 and no lot, so the serial rows add up to the
    // deposit's stock count; the run's first serial is SN0040001.
    for (int i = 0; i < count; ++i)
        serials.run(a.code, deposit, nullptr,
                    QStringLiteral("SN%1").arg(++serialNumber_ + 40000, 7, 10, QLatin1Char('0')),
                    rt::Currency::fromInt(1));
}

void ArticleWriter::writePositions(const Article& a, const QString& lot, int deposit, std::int64_t quantity,
                                   DemoStatement& layout)
{
    // One or two positions of the deposit take the quantity.
    const int positions = deposit == 0 ? kPositionsDeposit1 : kPositionsDeposit2;
    const int first = random_.below(positions);
    // Only quantities of at least two units can split, on a 40% chance.
    const bool split = quantity >= 20000 && random_.chance(40);
    // The first part is half the quantity cut to whole units, and the rest, grams included, goes
    // to the next shelf: 254370 splits as 120000 and 134370.
    const std::int64_t firstPart = split ? quantity / 2 / 10000 * 10000 : quantity;
    const auto row = [&](int position, std::int64_t part) {
        // An empty lot binds a null NROLOTE rather than an empty string.
        if (lot.isEmpty())
            layout.run(kDeposits[deposit], a.code, positionCode(deposit, position), nullptr, a.unit,
                       rt::Currency::fromRaw(part));
        else
            layout.run(kDeposits[deposit], a.code, positionCode(deposit, position), lot, a.unit,
                       rt::Currency::fromRaw(part));
    };
    row(first, firstPart);
    // The next position wraps modulo the deposit's count, so R-04 is followed by R-01.
    if (split) row((first + 1) % positions, quantity - firstPart);
}

std::int64_t ArticleWriter::writeArticleLines(const DemoVoucherRef& v, std::int64_t budget, int deposit,
                                              DemoStatement& line)
{
    // Up to three article lines at the first list's price with VAT (purchases at cost), each as many
    // units as fit in what is left of the voucher's amount.
    const int count = 1 + random_.below(3);
    std::int64_t used = 0;
    // Only these voucher types get CantidadAFacturar set to the quantity; all others bind 0.
    const bool pending = v.tc == u"NP" || v.tc == u"RM" || v.tc == u"RMC" || v.tc == u"OC";
    for (int i = 0; i < count; ++i) {
        // Articles are drawn with replacement, so one voucher can repeat an article under
        // different sequence numbers.
        const Article& a = articles_[static_cast<std::size_t>(random_.below(static_cast<int>(articles_.size())))];
        const std::int64_t net = v.purchase ? a.costCents : a.list1Cents;
        // Adds VAT from tenths with half-up rounding: net 367268 at 105 gives (367268 * 1105 +
        // 500) / 1000 = 405831.
        const std::int64_t unitPrice = (net * (1000 + a.category->vatTenths) + 500) / 1000;
        // max stops a zero price from dividing by zero; a remaining 1000000 at 405831 fits 2
        // units.
        const std::int64_t fits = (budget - used) / std::max<std::int64_t>(1, unitPrice);
        const std::int64_t quantity = std::min<std::int64_t>(fits, 1 + random_.below(12));
        // A line that does not fit is skipped but keeps its sequence number, so Secuencia can have
        // gaps.
        if (quantity <= 0) continue;
        const std::int64_t total = quantity * unitPrice;
        used += total;
        const rt::Currency vat = rt::Currency::fromRaw(a.category->vatTenths * 1000LL);
        const std::int64_t toInvoice = pending ? quantity : 0;
        // Purchase lines bind the voucher's account as ?16, a slot the sales statement lacks.
        if (v.purchase)
            line.run(v.tc, v.idComprobante, a.code, i + 1, a.description, quantity, toInvoice, a.unit,
                     kDeposits[deposit], fromCents(unitPrice), fromCents(net), vat, fromCents(a.costCents),
                     fromCents(total), a.presentation, v.cuenta);
        else
            line.run(v.tc, v.idComprobante, a.code, i + 1, a.description, quantity, toInvoice, a.unit,
                     kDeposits[deposit], fromCents(unitPrice), fromCents(net), vat, fromCents(a.costCents),
                     fromCents(total), a.presentation);
    }
    // Each total fits in what was left, so for a non-negative budget used never passes it.
    return used;
}

std::int64_t ArticleWriter::writeTaskLine(const DemoVoucherRef& v, std::int64_t budget, DemoStatement& line)
{
    // Hours are kept in minutes.
    const int index = random_.below(static_cast<int>(kTasks.size()));
    const Task& task = kTasks[static_cast<std::size_t>(index)];
    // Whole half-hours, stored as minutes.
    const int minutes = 30 * (1 + random_.below(8));
    // Truncates: 1500000 per hour for 90 minutes gives 2250000 cents.
    const std::int64_t total = task.rateCents * minutes / 60;
    // A task dearer than the voucher writes nothing and returns 0, leaving the full amount to
    // articles.
    if (total > budget) return 0;
    // valorHora_S_Iva removes 21% VAT as rate * 100 / 121, so 1500000 gives 1239669; IdTecnico is
    // one of two four-wide ids drawn at random.
    line.run(v.tc, v.idComprobante, v.cuenta, keyForm(QString::number(index + 1), 4), task.name, minutes,
             fromCents(task.rateCents), fromCents(task.rateCents * 100 / 121), fromCents(total),
             random_.chance(50) ? "   1" : "   2");
    return total;
}

void ArticleWriter::writeLines(const std::vector<DemoVoucherRef>& vouchers)
{
    static constexpr std::array kWithLines = {std::string_view("FC"),  std::string_view("FP"),  std::string_view("ND"),
                                              std::string_view("NC"),  std::string_view("RM"),  std::string_view("NP"),
                                              std::string_view("OT"),  std::string_view("PR"),  std::string_view("FCC"),
                                              std::string_view("NDC"), std::string_view("NCC"), std::string_view("RMC"),
                                              std::string_view("OC")};
    DemoStatement salesLine(
        db_,
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Secuencia, Descripcion, "
        "Cantidad, CantidadUd, CantidadAFacturar, IdUnidad, IdUnidadBase, Equiv_UDBase, IdDeposito, idLista, "
        "importe, Importe_S_IVA, Precio_Lista, AlicIVA, Exento, Costo, Total, TotalFinal, Presentacion) "
        "VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6, ?6, ?7, ?8, ?8, 1, ?9, '   1', ?10, ?11, ?11, ?12, 0, ?13, ?14, ?14, ?15)");
    DemoStatement purchaseLine(
        db_, "INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, Secuencia, Descripcion, Cantidad, "
             "CantidadUd, CantidadAFacturar, IdUnidad, IdUnidadBase, Equiv_UDBase, IdDeposito, importe, "
             "Importe_S_IVA, Precio_Lista, AlicIVA, Exento, Costo, Total, TotalFinal, Presentacion, CUENTA) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8, ?8, 1, ?9, ?10, ?11, ?11, ?12, 0, ?13, ?14, ?14, ?15, ?16)");
    DemoStatement task(db_, "INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, CUENTA, IDTAREA, "
                            "Descripcion, Horas, ValorHora, valorHora_S_Iva, Total, IdTecnico, Usuario) "
                            "VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 'DEMO')");
    DemoStatement salesOther(db_, "INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, CUENTA, TIPO_OBS, "
                                  "Secuencia, Observacion, importe, Importe_S_IVA) "
                                  "VALUES (?1, ?2, 0, ?3, 'OC', 1, ?4, ?5, ?6)");
    DemoStatement purchaseOther(db_, "INSERT INTO C_MV_CPTE_Observ (TC, IdComprobante, CUENTA, TIPO_OBS, Secuencia, "
                                     "Observacion, importe, Importe_S_IVA) VALUES (?1, ?2, ?3, 'OC', 1, ?4, ?5, ?6)");
    for (const DemoVoucherRef& v : vouchers) {
        // The type is compared as Latin-1 bytes against the fixed list; vouchers of any other type
        // get no lines at all.
        const QByteArray tc = v.tc.toLatin1();
        if (std::find(kWithLines.begin(), kWithLines.end(), std::string_view(tc.constData())) == kWithLines.end())
            continue;
        // raw() / 100 turns the currency's raw units back into cents, the inverse of fromCents.
        const std::int64_t amount = v.importe.raw() / 100;
        // A voucher whose id starts with 0002 takes its articles from deposit index 1; every other
        // voucher uses deposit 0.
        const int deposit = v.idComprobante.startsWith(QLatin1String("0002")) ? 1 : 0;
        std::int64_t used = 0;
        // Work orders, and one invoice in four, carry a task.
        if (!v.purchase && (v.tc == u"OT" || (v.tc == u"FC" && random_.chance(25))))
            used += writeTaskLine(v, amount, task);
        if (v.tc != u"OT" || random_.chance(60))
            used += writeArticleLines(v, amount - used, deposit, v.purchase ? purchaseLine : salesLine);
        // Whatever is left is an other concept, so that the lines add up to the voucher.
        const std::int64_t left = amount - used;
        // No remainder row is written when the task and article lines used the whole amount.
        if (left <= 0) continue;
        const char* otro =
            kOtherConcepts[static_cast<std::size_t>(random_.below(static_cast<int>(kOtherConcepts.size())))];
        DemoStatement& other = v.purchase ? purchaseOther : salesOther;
        // The remainder's net is always left * 100 / 121, whatever the articles' rates: 121000
        // left gives 100000.
        other.run(v.tc, v.idComprobante, v.cuenta, otro, fromCents(left), fromCents(left * 100 / 121));
    }
}

}  // namespace

void writeDemoArticles(sqlite3* db, std::uint64_t seed, const QString& picturesFolder,
                       const std::vector<DemoVoucherRef>& vouchers)
{
    // Code tables go before the articles that refer to them, and articles before the stock and
    // lines that sample them; all steps draw from one DemoRandom, so reordering them changes what
    // each later step draws.
    ArticleWriter writer(db, seed);
    writer.writeCodeTables();
    writer.writeArticles();
    writer.writeStock();
    writer.writeLines(vouchers);

    // Configuration rows in group DATOS set list 1 and deposit 1 as defaults and store the
    // pictures folder with forward slashes.
    DemoStatement config(db, "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?1, ?2)");
    config.run("Fest_ListaPR", "1");
    config.run("DepositoDefault", "1");
    config.run("RutaImagenes", QDir::fromNativeSeparators(picturesFolder));
}

}  // namespace schema
