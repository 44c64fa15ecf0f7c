/*
 * Converts between twips and pixels at a given logical dpi, and reads that dpi from the primary
 * screen.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace sesion {
namespace {
constexpr double TwipsPorPulgada = 1440.0;
}

double DpiLogicoPantalla()
{
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) return pantalla->logicalDotsPerInch();
    return 96.0;
}

int TwipsAPixeles(int twips, double dpiLogico)
{
    // At 96 dpi, 45 twips give 45 × 96 / 1440 = 3 pixels.
    return static_cast<int>(std::lround(twips * dpiLogico / TwipsPorPulgada));
}

int PixelesATwips(int pixeles, double dpiLogico)
{
    return static_cast<int>(std::lround(pixeles * TwipsPorPulgada / dpiLogico));
}

}  // namespace sesion
