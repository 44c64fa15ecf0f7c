#include "MedidaTexto.h"

#include <QFontMetrics>
#include <QWidget>

namespace ctl {

int MedidaVentana::TextWidth(const QString& texto) const
{
    constexpr int kTwipsPorPixel = 15;
    const QFont& fuente = ventana_.font();
    if (fuente != fuente_) {
        anchos_.clear();
        fuente_ = fuente;
    }
    if (const auto it = anchos_.find(texto); it != anchos_.end()) return it->second;
    const int ancho = QFontMetrics(fuente).horizontalAdvance(texto) * kTwipsPorPixel;
    anchos_.emplace(texto, ancho);
    return ancho;
}

}  // namespace ctl
