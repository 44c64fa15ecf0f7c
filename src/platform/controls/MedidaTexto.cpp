#include "MedidaTexto.h"

#include <QFontMetrics>
#include <QWidget>

namespace ctl {

int MedidaVentana::TextWidth(const QString& texto) const
{
    constexpr int kTwipsPorPixel = 15;
    return QFontMetrics(ventana_.font()).horizontalAdvance(texto) * kTwipsPorPixel;
}

}  // namespace ctl
