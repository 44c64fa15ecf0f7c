// Thumbnails of a 12-megapixel JPEG: GenerarMiniaturas (the picture copied into the pictures folder,
// decoded once at a reduced size and scaled into the five boxes, each written as a BMP) against a
// floor doing the same work in a bare loop: the picture copied with QFile::copy, decoded once with
// QImageReader at the same reduced size (twice the largest box, as a plain program asking the decoder
// for a small picture would) and the five scaled BMPs written. The two run as pairs, their order
// alternating, the process on one core; the figure is the median of the pairs' ratios, with the
// ratio in CPU time beside it (a busy machine's waits for a core and for the disk left out).
// Then the reading of a 5 MB product reply of 20,000 offers, timed alone (goal: under 0.3 s).
// Prints: RATIO miniaturas_12mp <value>   (goal: at most 1.3, and under 1 s of work)
#include "PairedRuns.h"
#include "SesionBench.h"
#include "article_services/Rt_ImgThumbs.h"
#include "article_services/ServicioProductos.h"
#include "platform/App.h"
#include "platform/Regional.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

#include <unistd.h>

namespace {

constexpr int Pares = 9;

// A photograph-like picture: gradients and noise, so the JPEG is as large as a camera's.
void EscribeFoto(const QString& ruta)
{
    QImage foto(4000, 3000, QImage::Format_RGB32);
    std::mt19937 azar(7);
    for (int y = 0; y < foto.height(); ++y) {
        auto* fila = reinterpret_cast<QRgb*>(foto.scanLine(y));
        for (int x = 0; x < foto.width(); ++x) {
            const int ruido = static_cast<int>(azar() % 24);
            fila[x] = qRgb((x / 16 + ruido) % 256, (y / 12 + ruido) % 256, ((x + y) / 28 + ruido) % 256);
        }
    }
    foto.save(ruta, "JPG", 90);
}

struct Banco {
    QTemporaryDir carpeta;
    QString foto;
    bench::PairedFigures cifras;
    bench::PairedFigures cpu;
    double cpuPrograma = 0;
    double cpuPiso = 0;
    double lecturaRespuesta = 0;
};
Banco* gBanco = nullptr;

// What the other side of the pair left unwritten goes to the disk before a side is timed: a side that
// syncs its files (the program's thumbnails land whole) would otherwise also wait for the other's.
void DescargaEscrituras() { ::sync(); }

double Programa()
{
    QString carpeta = gBanco->carpeta.filePath(QStringLiteral("Fotos"));
    QString destino;
    DescargaEscrituras();
    const double cpuInicio = bench::processCpuSeconds();
    const auto inicio = bench::Clock::now();
    const bool hecho = artsvc::GenerarMiniaturas(carpeta, gBanco->foto, QStringLiteral("A1"), 0, destino, true);
    const double segundos = bench::secondsSince(inicio);
    gBanco->cpuPrograma = bench::processCpuSeconds() - cpuInicio;
    if (!hecho) std::fprintf(stderr, "GenerarMiniaturas fallo\n");
    return segundos;
}

double Piso()
{
    const QString carpeta = gBanco->carpeta.filePath(QStringLiteral("Piso"));
    const QString copia = carpeta + QStringLiteral("/A1.jpg");
    DescargaEscrituras();
    const double cpuInicio = bench::processCpuSeconds();
    const auto inicio = bench::Clock::now();
    // The picture is kept in the pictures folder too, replacing the one copied before.
    QFile::remove(copia);
    if (!QFile::copy(gBanco->foto, copia)) std::fprintf(stderr, "piso: no se copió la foto\n");
    QImageReader lector(copia);
    const QSize mayor = lector.size().scaled(artsvc::CajasMiniaturas.back().caja, Qt::KeepAspectRatio);
    lector.setScaledSize(lector.size().scaled(mayor * 2, Qt::KeepAspectRatio));
    const QImage foto = lector.read();
    for (std::size_t i = 0; i < artsvc::CajasMiniaturas.size(); ++i) {
        const QSize caja = artsvc::CajasMiniaturas[i].caja;
        const QImage chica = foto.scaled(caja, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        chica.save(carpeta + QStringLiteral("/t%1.bmp").arg(i), "BMP");
    }
    const double segundos = bench::secondsSince(inicio);
    gBanco->cpuPiso = bench::processCpuSeconds() - cpuInicio;
    return segundos;
}

void BM_Miniaturas12mp(benchmark::State& state)
{
    int par = 0;
    for (auto _ : state) {
        bench::runPair(gBanco->cifras, par++, Programa, Piso);
        gBanco->cpu.add(gBanco->cpuPrograma, gBanco->cpuPiso);
        state.SetIterationTime(gBanco->cifras.program.back());
    }
    state.counters["piso_ms"] = gBanco->cifras.floorMedian() * 1e3;
    state.counters["ratio"] = gBanco->cifras.ratio();
}
BENCHMARK(BM_Miniaturas12mp)->Unit(benchmark::kMillisecond)->Iterations(Pares)->UseManualTime();

QString RespuestaGrande()
{
    QString texto =
        QStringLiteral("{\"data\":{\"description\":\"Azucar refinada 1 kg\",\"imageName\":\"azucar.png\","
                       "\"descriptionBrand\":\"Ledesma\",\"descriptionUnitOfMeasurement\":\"kg\",\"prices\":[");
    for (int i = 0; i < 20000; ++i) {
        if (i > 0) texto += u',';
        texto += QStringLiteral("{\"commerce\":\"Supermercado numero %1 de la cadena regional\",\"priceDate\":"
                                "\"2025-03-%2T10:15:00\",\"isAvailable\":true,\"availableQuantity\":%3,"
                                "\"currentPrice\":%4.%5,\"url\":\"https://www.supermercado%1.com.ar/productos/azucar-"
                                "refinada-ledesma-1kg?origen=comparador&id=%1\",\"notes\":\"oferta semanal\"}")
                     .arg(i)
                     .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                     .arg(i % 50)
                     .arg(1000 + i % 500)
                     .arg(i % 100, 2, 10, QLatin1Char('0'));
    }
    texto += QStringLiteral("]}}");
    return texto;
}

void BM_LecturaRespuesta5MB(benchmark::State& state)
{
    const QString texto = RespuestaGrande();
    state.counters["mb"] = static_cast<double>(texto.toUtf8().size()) / 1e6;
    std::vector<double> tiempos;
    for (auto _ : state) {
        artsvc::ServicioProductos servicio;
        const auto inicio = bench::Clock::now();
        const bool leido = servicio.LeeProductInfo(texto);
        tiempos.push_back(bench::secondsSince(inicio));
        state.SetIterationTime(tiempos.back());
        if (!leido || servicio.ProductPrices.size() != 20000) std::fprintf(stderr, "lectura fallida\n");
    }
    gBanco->lecturaRespuesta = bench::median(tiempos);
}
BENCHMARK(BM_LecturaRespuesta5MB)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    bench::pinToOneCore();
    const bench::Arranque arranque(argc, argv, bench::Entorno::Regional);
    Banco banco;
    gBanco = &banco;
    rt::App().Path = banco.carpeta.path();
    QDir(banco.carpeta.path()).mkpath(QStringLiteral("Piso"));
    banco.foto = banco.carpeta.filePath(QStringLiteral("foto12mp.jpg"));
    EscribeFoto(banco.foto);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (banco.cifras.ratios.empty()) return 0;
    std::printf("\nfoto de 4000 x 3000, %zu pares, medianas:\n", banco.cifras.ratios.size());
    bench::printMilliseconds("piso: copia, QImageReader reducido y cinco BMP", banco.cifras.floorMedian());
    bench::printMilliseconds("GenerarMiniaturas", banco.cifras.programMedian());
    bench::printMilliseconds("piso, tiempo de CPU", banco.cpu.floorMedian());
    bench::printMilliseconds("GenerarMiniaturas, tiempo de CPU", banco.cpu.programMedian());
    std::printf("  en tiempo de CPU (sin las esperas de un equipo cargado): %.3f\n", banco.cpu.ratio());
    bench::printMilliseconds("lectura de 20.000 ofertas (5 MB)", banco.lecturaRespuesta);
    bench::printRatio("miniaturas_12mp", banco.cifras.ratio());
    return 0;
}
