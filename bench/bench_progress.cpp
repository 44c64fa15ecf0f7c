// Cost of the progress window in a long loop: the same 20,000-step loop without and with a
// CartelMostrar call on every step, the window shown (offscreen without a display) and its cancel
// button live. The two loops run as pairs, their order alternating; the figure is the median of the
// pairs' ratios.
// Prints: RATIO progreso <value>   (goal: at most 1.1)
#include "PairedRuns.h"
#include "platform/Currency.h"
#include "platform/Regional.h"
#include "session/Dll_Display.h"

#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

constexpr int Pasos = 20000;
constexpr int Pares = 15;

// One step of a typical loader: the text of the row being read and its amount in regional form.
QString TrabajoDelPaso(int i)
{
    const rt::Currency importe = rt::Currency::fromRaw(static_cast<std::int64_t>(i) * 12345 + 6789);
    return QStringLiteral("Comprobante FC %1 de %2 - importe %3")
        .arg(i, 8, 10, QLatin1Char('0'))
        .arg(Pasos)
        .arg(importe.toRegionalString());
}

double BucleSinCartel()
{
    const auto inicio = bench::Clock::now();
    qsizetype total = 0;
    for (int i = 0; i < Pasos; ++i) total += TrabajoDelPaso(i).size();
    benchmark::DoNotOptimize(total);
    return bench::secondsSince(inicio);
}

// The window opens, shows its first lines and is painted before the timed part, and closes after it:
// a loader opens it once for many rows, and the figure is the cost per row.
double BucleConCartel()
{
    sesion::Dll_Display display;
    display.CartelInicio(QStringLiteral("Cargando Comprobantes"), true);
    bool cancelado = false;
    display.CartelMostrar(cancelado, QStringLiteral("Leyendo comprobantes"), QString());
    QApplication::processEvents();
    const auto inicio = bench::Clock::now();
    qsizetype total = 0;
    for (int i = 0; i < Pasos && !cancelado; ++i) {
        const QString linea = TrabajoDelPaso(i);
        total += linea.size();
        display.CartelMostrar(cancelado, QStringLiteral("Leyendo comprobantes"), linea);
    }
    benchmark::DoNotOptimize(total);
    const double segundos = bench::secondsSince(inicio);
    display.CartelCerrar();
    return segundos;
}

bench::PairedFigures gCifras;

void BM_BucleConYSinCartel(benchmark::State& state)
{
    int par = 0;
    for (auto _ : state) {
        bench::runPair(gCifras, par++, BucleConCartel, BucleSinCartel);
        state.SetIterationTime(gCifras.program.back());
    }
    state.counters["sin_cartel_ms"] = gCifras.floorMedian() * 1e3;
    state.counters["ratio"] = gCifras.ratio();
}

BENCHMARK(BM_BucleConYSinCartel)->Unit(benchmark::kMillisecond)->Iterations(Pares)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gCifras.ratios.empty()) return 0;
    std::printf("\n%d pasos, %zu pares, medianas:\n", Pasos, gCifras.ratios.size());
    bench::printMilliseconds("bucle sin cartel", gCifras.floorMedian());
    bench::printMilliseconds("bucle con CartelMostrar en cada paso", gCifras.programMedian());
    bench::printRatio("progreso", gCifras.ratio());
    return 0;
}
