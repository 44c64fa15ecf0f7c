// Cost of the progress display in a long loop: the same 20,000-step loop with and without a
// CartelMostrar call on every step. The display must add at most 30 per cent; the ratio is printed.
#include "platform/Currency.h"
#include "platform/Regional.h"
#include "session/Dll_Display.h"

#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Pasos = 20000;

// One step of a typical loader: the text of the row being read and its amount in regional form.
QString TrabajoDelPaso(int i)
{
    const rt::Currency importe = rt::Currency::fromRaw(static_cast<std::int64_t>(i) * 12345 + 6789);
    return QStringLiteral("Comprobante FC %1 de %2 - importe %3")
        .arg(i, 8, 10, QLatin1Char('0'))
        .arg(Pasos)
        .arg(importe.toRegionalString());
}

void BM_BucleSinCartel(benchmark::State& state)
{
    for (auto _ : state) {
        qsizetype total = 0;
        for (int i = 0; i < Pasos; ++i)
            total += TrabajoDelPaso(i).size();
        benchmark::DoNotOptimize(total);
    }
}

void BM_BucleConCartel(benchmark::State& state)
{
    sesion::Dll_Display display;
    display.CartelInicio(QStringLiteral("Cargando Comprobantes"), true);
    for (auto _ : state) {
        qsizetype total = 0;
        bool cancelado = false;
        for (int i = 0; i < Pasos && !cancelado; ++i) {
            const QString linea = TrabajoDelPaso(i);
            total += linea.size();
            display.CartelMostrar(cancelado, QStringLiteral("Leyendo comprobantes"), linea);
        }
        benchmark::DoNotOptimize(total);
    }
    display.CartelCerrar();
}

// Repeated runs; the ratio takes each loop's fastest run, which other load on the machine disturbs least.
BENCHMARK(BM_BucleSinCartel)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_BucleConCartel)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps each benchmark's fastest time per iteration so the ratio can be printed after the run.
class ReporteConCociente : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                const double tiempo = run.GetAdjustedRealTime();
                auto [it, nuevo] = tiempos.try_emplace(run.run_name.function_name, tiempo);
                if (!nuevo && tiempo < it->second)
                    it->second = tiempo;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tiempos;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    benchmark::Initialize(&argc, argv);
    ReporteConCociente reporte;
    benchmark::RunSpecifiedBenchmarks(&reporte);
    const auto sin = reporte.tiempos.find("BM_BucleSinCartel");
    const auto con = reporte.tiempos.find("BM_BucleConCartel");
    if (sin != reporte.tiempos.end() && con != reporte.tiempos.end() && sin->second > 0) {
        const double cociente = con->second / sin->second;
        std::printf("Cociente con/sin CartelMostrar en %d pasos: %.3f (limite 1.30) %s\n", Pasos, cociente,
                    cociente <= 1.3 ? "OK" : "EXCEDIDO");
    }
    benchmark::Shutdown();
    return 0;
}
