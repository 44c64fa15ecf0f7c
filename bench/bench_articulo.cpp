// The article window over 1,000,000 articles. Confirming a barcode in the window (the field check's
// lookup of the barcode, the article row, its price row and the loading of the window's fields and
// labels) against a floor doing by hand the same work a confirmation must do. Each confirmation has to
// send these statements: the barcode's row, the price class and the price list from the configuration
// (read again for every article, so that a change shows with the next barcode), the price row of that
// list and class, the product service's two configuration keys (read at every lookup) and the
// descriptions of the coded fields that hold a code (here the category and the unit); a VAT rate of 0
// would add the general rate's key, and these articles carry their own. The floor sends those same
// statements with plain SQLite, each prepared once and bound, over the same rows and indexes, and puts
// the same values into a form of plain line edits and labels. The two run as pairs, their order
// alternating; the figure is the median of the pairs' ratios. Beside it, for information only, the
// window against a floor of the barcode and price reads alone. Then the registration of a new article
// at that size, timed alone (goal: under 200 ms).
// Prints: RATIO codigo_barras_1m <value>   (goal: at most 1.5, and under 50 ms of work)
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "articles/FrmArtAlta.h"
#include "articles/GrabacionArticulo.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "platform/maker/SharedObjects.h"
#include "session/SessionState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kArticulos = 1000000;
constexpr int kPares = 15;
const QString kBase = QStringLiteral("ARTICULOS");

QString Barras(int i) { return QString::number(7790000000000LL + i); }

void Prepara(const QString& carpeta)
{
    schema::createDatabase(carpeta, kBase);
    ado::sqlite::Database base(schema::databasePath(carpeta, kBase), false);
    base.execScript(QStringLiteral("BEGIN"));
    sqlite3_stmt* articulo = nullptr;
    sqlite3_stmt* precio = nullptr;
    sqlite3_prepare_v2(base.handle(),
                       "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, COSTO, IDRUBRO, IDUNIDAD, "
                       "TASAIVA) VALUES (?1, ?2, ?3, ?4, '   1', 'UD', 21)",
                       -1, &articulo, nullptr);
    sqlite3_prepare_v2(
        base.handle(),
        "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO1) VALUES ('   1', 'V', ?1, ?2)", -1, &precio,
        nullptr);
    for (int i = 1; i <= kArticulos; ++i) {
        const QByteArray codigo = QString::number(i).rightJustified(25).toUtf8();
        const QByteArray descripcion = QStringLiteral("ARTICULO NUMERO %1").arg(i).toUtf8();
        const QByteArray barras = Barras(i).rightJustified(25).toUtf8();
        sqlite3_bind_text(articulo, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(articulo, 2, descripcion.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(articulo, 3, barras.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(articulo, 4, 100 + i % 900);
        sqlite3_step(articulo);
        sqlite3_reset(articulo);
        sqlite3_bind_text(precio, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(precio, 2, 150 + i % 900);
        sqlite3_step(precio);
        sqlite3_reset(precio);
    }
    sqlite3_finalize(articulo);
    sqlite3_finalize(precio);
    base.execScript(QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion) VALUES ('   1', 'ALMACEN');"
                                   "INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES ('UD', 'UNIDAD');"
                                   "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'MINORISTA');"
                                   "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                                   "'Fest_ListaPR', '1'), ('DATOS', 'PIVA', '21');"
                                   "COMMIT"));
}

// The floor: the article by its barcode and its price row, statements prepared once, every column read.
class ConfirmaAMano {
public:
    explicit ConfirmaAMano(const QString& carpeta) : base_(schema::databasePath(carpeta, kBase), false)
    {
        sqlite3_prepare_v2(base_.handle(), "SELECT * FROM V_MA_ARTICULOS WHERE CODIGOBARRA = ?1 LIMIT 1", -1,
                           &articulo_, nullptr);
        sqlite3_prepare_v2(
            base_.handle(),
            "SELECT PRECIO1 FROM V_MA_PRECIOS WHERE TIPOLISTA = 'V' AND IDLISTA = '   1' AND IDARTICULO = ?1", -1,
            &precio_, nullptr);
    }
    ~ConfirmaAMano()
    {
        sqlite3_finalize(articulo_);
        sqlite3_finalize(precio_);
    }
    ConfirmaAMano(const ConfirmaAMano&) = delete;
    ConfirmaAMano& operator=(const ConfirmaAMano&) = delete;

    QStringList Confirma(const QString& barras)
    {
        QStringList fila;
        const QByteArray clave = barras.rightJustified(25).toUtf8();
        sqlite3_bind_text(articulo_, 1, clave.constData(), -1, SQLITE_TRANSIENT);
        QByteArray codigo;
        if (sqlite3_step(articulo_) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(articulo_); ++c)
                fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(articulo_, c)));
            codigo = fila.front().toUtf8();
        }
        sqlite3_reset(articulo_);
        sqlite3_bind_text(precio_, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(precio_) == SQLITE_ROW) fila << QString::number(sqlite3_column_double(precio_, 0));
        sqlite3_reset(precio_);
        return fila;
    }

private:
    ado::sqlite::Database base_;
    sqlite3_stmt* articulo_ = nullptr;
    sqlite3_stmt* precio_ = nullptr;
};

// The floor for the same work: what the window must send for an article found by its barcode, by
// hand, and the texts it must show, set where they change.
class MismoTrabajoAMano {
public:
    explicit MismoTrabajoAMano(const QString& carpeta) : base_(schema::databasePath(carpeta, kBase), false)
    {
        articulo_ = Prepara("SELECT * FROM V_MA_ARTICULOS WHERE CODIGOBARRA = ?1 LIMIT 1");
        rubro_ = Prepara("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE LTRIM(RTRIM(IDRUBRO)) = ?1 LIMIT 1");
        unidad_ = Prepara("SELECT DESCRIPCION FROM V_TA_UNIDAD WHERE LTRIM(RTRIM(IDUNIDAD)) = ?1 LIMIT 1");
        clave_ = Prepara("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = ?1");
        auto* capas = new QVBoxLayout(&ventana_);
        for (QLineEdit*& e : campos_) capas->addWidget(e = new QLineEdit(&ventana_));
        for (QLineEdit*& e : descripciones_) capas->addWidget(e = new QLineEdit(&ventana_));
        for (QLabel*& l : etiquetas_) capas->addWidget(l = new QLabel(QStringLiteral("..."), &ventana_));
        capas->addWidget(proceso_ = new QLabel(&ventana_));
        ventana_.show();
    }
    ~MismoTrabajoAMano()
    {
        for (sqlite3_stmt* s : {articulo_, rubro_, unidad_, clave_}) sqlite3_finalize(s);
        for (auto& [clase, s] : precios_) sqlite3_finalize(s);
    }
    MismoTrabajoAMano(const MismoTrabajoAMano&) = delete;
    MismoTrabajoAMano& operator=(const MismoTrabajoAMano&) = delete;

    // The description shown; empty when the barcode was not found.
    QString Confirma(const QString& barras)
    {
        QString clase = Clave("ClasePrecioVenta").trimmed();
        if (clase.isEmpty()) clase = QStringLiteral("1");
        const QByteArray clave = barras.rightJustified(25).toUtf8();
        sqlite3_bind_text(articulo_, 1, clave.constData(), -1, SQLITE_TRANSIENT);
        QByteArray codigo;
        if (sqlite3_step(articulo_) == SQLITE_ROW) {
            if (columnas_.empty()) Columnas();
            for (std::size_t i = 0; i < campos_.size(); ++i)
                if (columnas_[i] >= 0) Pon(campos_[i], Texto(articulo_, columnas_[i]));
            codigo = campos_[0]->text().toUtf8();
        }
        sqlite3_reset(articulo_);
        if (codigo.isEmpty()) return {};
        proceso_->setText(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
        const QByteArray lista = Clave("Fest_ListaPR").trimmed().rightJustified(4).toUtf8();
        sqlite3_stmt* precio = Precio(clase);
        sqlite3_bind_text(precio, 1, lista.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(precio, 2, codigo.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(precio) == SQLITE_ROW) Pon(campos_[2], Texto(precio, 0));
        sqlite3_reset(precio);
        Pon(campos_[10], Margen(campos_[2]->text().toDouble(), campos_[7]->text().toDouble()));
        direccion_ = Clave("WS_PRODUCTINFO_URL");
        llave_ = Clave("WS_PRODUCTINFO_API_KEY");
        Describe(rubro_, campos_[4], 0);
        Describe(unidad_, campos_[3], 1);
        return campos_[1]->text();
    }

private:
    sqlite3_stmt* Prepara(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(base_.handle(), sql, -1, &s, nullptr);
        return s;
    }
    // The price row's statement names the class's column: prepared once per class.
    sqlite3_stmt* Precio(const QString& clase)
    {
        const QByteArray columna = clase.toUtf8();
        auto it = precios_.find(columna);
        if (it == precios_.end()) {
            const QByteArray sql = "SELECT PRECIO" + columna +
                                   " FROM V_MA_PRECIOS WHERE TIPOLISTA = 'V' AND IDLISTA = ?1 AND IDARTICULO = ?2";
            it = precios_.emplace(columna, Prepara(sql.constData())).first;
        }
        return it->second;
    }
    // A configuration key's value; " " when it is missing.
    QString Clave(const char* nombre)
    {
        sqlite3_bind_text(clave_, 1, nombre, -1, SQLITE_STATIC);
        QString valor = sqlite3_step(clave_) == SQLITE_ROW ? Texto(clave_, 0) : QStringLiteral(" ");
        sqlite3_reset(clave_);
        return valor;
    }
    static QString Texto(sqlite3_stmt* s, int c)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    }
    static void Pon(QLineEdit* e, const QString& texto)
    {
        if (e->text() != texto) e->setText(texto);
    }
    // The margin over cost, in per cent with two decimals, as the window shows it.
    static QString Margen(double precio, double costo)
    {
        if (costo <= 0 || costo >= precio) return QStringLiteral("0");
        return QString::number(std::round((precio * 100 / costo - 100) * 100) / 100)
            .replace(u'.', rt::regional().decimalSeparator);
    }
    // The columns of the window's fields, in its field order, found once.
    void Columnas()
    {
        const char* nombres[] = {"IDARTICULO", "DESCRIPCION",        "PRECIO",          "IDUNIDAD",  "IDRUBRO",
                                 "IDTIPO",     "IDFAMILIA",          "COSTO",           "CODIGO",    "TASAIVA",
                                 "UTL_P1",     "CODIGOARTPROVEEDOR", "CUENTAPROVEEDOR", "RUTAIMAGEN"};
        for (const char* n : nombres) {
            int encontrada = -1;
            for (int c = 0; c < sqlite3_column_count(articulo_) && encontrada < 0; ++c)
                if (qstricmp(sqlite3_column_name(articulo_, c), n) == 0) encontrada = c;
            columnas_.push_back(encontrada);
        }
    }
    // The label and the description box of a coded field: its table's description, "..." when empty.
    void Describe(sqlite3_stmt* s, QLineEdit* campo, std::size_t i)
    {
        const QByteArray valor = campo->text().trimmed().toUtf8();
        QString texto = QStringLiteral("...");
        if (!valor.isEmpty()) {
            sqlite3_bind_text(s, 1, valor.constData(), -1, SQLITE_TRANSIENT);
            texto = sqlite3_step(s) == SQLITE_ROW ? Texto(s, 0) : QString();
            sqlite3_reset(s);
            etiquetas_[i]->setToolTip(texto);
        }
        etiquetas_[i]->setText(texto);
        Pon(descripciones_[i], texto);
    }

    ado::sqlite::Database base_;
    sqlite3_stmt* articulo_ = nullptr;
    sqlite3_stmt* rubro_ = nullptr;
    sqlite3_stmt* unidad_ = nullptr;
    sqlite3_stmt* clave_ = nullptr;
    std::map<QByteArray, sqlite3_stmt*> precios_;
    std::vector<int> columnas_;
    QWidget ventana_;
    std::array<QLineEdit*, 14> campos_{};
    std::array<QLineEdit*, 2> descripciones_{};
    std::array<QLabel*, 2> etiquetas_{};
    QLabel* proceso_ = nullptr;
    QString direccion_;  // the product service's address and key
    QString llave_;
};

struct Banco {
    QTemporaryDir carpeta;
    std::unique_ptr<ConfirmaAMano> aMano;
    std::unique_ptr<MismoTrabajoAMano> mismoTrabajo;
    std::unique_ptr<articulos::FrmArtAlta> ventana;
    bench::PairedFigures cifras;
    bench::PairedFigures cifrasDosLecturas;
    std::vector<double> altas;
    std::mt19937 azar{11};
    int fallos = 0;
};
Banco* gBanco = nullptr;

double Programa(const QString& barras)
{
    articulos::FrmArtAlta& v = *gBanco->ventana;
    QLineEdit* campo = v.txtFields[8];
    campo->setText(barras);
    const auto inicio = bench::Clock::now();
    v.CampoValida(campo);
    const double segundos = bench::secondsSince(inicio);
    if (!v.ArticuloCargado() || v.txtFields[1]->text().isEmpty()) ++gBanco->fallos;
    return segundos;
}

double Piso(const QString& barras)
{
    const auto inicio = bench::Clock::now();
    const QString descripcion = gBanco->mismoTrabajo->Confirma(barras);
    const double segundos = bench::secondsSince(inicio);
    if (descripcion.isEmpty()) ++gBanco->fallos;
    return segundos;
}

double PisoDosLecturas(const QString& barras)
{
    const auto inicio = bench::Clock::now();
    const QStringList fila = gBanco->aMano->Confirma(barras);
    const double segundos = bench::secondsSince(inicio);
    if (fila.size() < 2) ++gBanco->fallos;
    return segundos;
}

void BM_CodigoBarras1M(benchmark::State& state)
{
    int par = 0;
    std::uniform_int_distribution<int> cual(1, kArticulos);
    for (auto _ : state) {
        const QString barras = Barras(cual(gBanco->azar));
        bench::runPair(
            gBanco->cifras, par++, [&] { return Programa(barras); }, [&] { return Piso(barras); });
        state.SetIterationTime(gBanco->cifras.program.back());
    }
    state.counters["piso_ms"] = gBanco->cifras.floorMedian() * 1e3;
    state.counters["ratio"] = gBanco->cifras.ratio();
}
BENCHMARK(BM_CodigoBarras1M)->Unit(benchmark::kMillisecond)->Iterations(kPares)->UseManualTime();

void BM_CodigoBarras1MDosLecturas(benchmark::State& state)
{
    int par = 0;
    std::uniform_int_distribution<int> cual(1, kArticulos);
    for (auto _ : state) {
        const QString barras = Barras(cual(gBanco->azar));
        bench::runPair(
            gBanco->cifrasDosLecturas, par++, [&] { return Programa(barras); },
            [&] { return PisoDosLecturas(barras); });
        state.SetIterationTime(gBanco->cifrasDosLecturas.program.back());
    }
    state.counters["piso_ms"] = gBanco->cifrasDosLecturas.floorMedian() * 1e3;
    state.counters["ratio"] = gBanco->cifrasDosLecturas.ratio();
}
BENCHMARK(BM_CodigoBarras1MDosLecturas)->Unit(benchmark::kMillisecond)->Iterations(kPares)->UseManualTime();

void BM_AltaArticulo1M(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        articulos::DatosArticulo d;
        d.Fija(QStringLiteral("Descripcion"), QStringLiteral("NUEVO %1").arg(n));
        d.Fija(QStringLiteral("Codigo"), QStringLiteral("99%1").arg(n++));
        d.Fija(QStringLiteral("Costo"), QStringLiteral("10"));
        d.Fija(QStringLiteral("Precio"), QStringLiteral("15"));
        const articulos::ConfigArticulo cfg = articulos::LeeConfigArticulo();
        const auto inicio = bench::Clock::now();
        const auto r = articulos::AltaArticulos(db::gDB(), d, cfg);
        gBanco->altas.push_back(bench::secondsSince(inicio));
        state.SetIterationTime(gBanco->altas.back());
        if (r.HuboError) ++gBanco->fallos;
    }
}
BENCHMARK(BM_AltaArticulo1M)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    const bench::Arranque arranque(argc, argv);
    Banco banco;
    gBanco = &banco;
    const QString carpeta = banco.carpeta.path();
    rt::App().Path = carpeta;
    Prepara(carpeta);
    bench::AbreBase(carpeta, kBase);
    sesion::session().gCantidadDecimales = QStringLiteral("2");
    banco.aMano = std::make_unique<ConfirmaAMano>(carpeta);
    banco.mismoTrabajo = std::make_unique<MismoTrabajoAMano>(carpeta);
    banco.ventana = std::make_unique<articulos::FrmArtAlta>();
    banco.ventana->show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::printMilliseconds("confirmar un codigo de barras (mediana)", banco.cifras.programMedian());
    bench::printMilliseconds("piso SQLite con el mismo trabajo (8 sentencias)", banco.cifras.floorMedian());
    bench::printMilliseconds("piso SQLite: SELECT por codigo + precio", banco.cifrasDosLecturas.floorMedian());
    std::printf("codigo_barras_1m against the barcode and price reads alone: %s\n",
                qPrintable(QString::number(banco.cifrasDosLecturas.ratio(), 'f', 3)));
    bench::printMilliseconds("alta de un articulo (mediana)", bench::median(banco.altas));
    if (banco.fallos > 0) std::printf("  fallos: %d\n", banco.fallos);
    bench::printRatio("codigo_barras_1m", banco.cifras.ratio());
    banco.ventana.reset();
    banco.mismoTrabajo.reset();
    return 0;
}
