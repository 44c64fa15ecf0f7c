#include "platform/controls/TextoCelda.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QTableView>
#include <cmath>

namespace ctl {

namespace {

// The style keeps a margin on both sides of the text inside its place.
int MargenDeTexto(const QAbstractItemView& vista)
{
    return vista.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &vista) + 1;
}

// The text's width as the view lays it out: in fractions of a pixel, so a text a fraction wider than
// its room is shortened too.
int AnchoDeTexto(const QString& texto, const QFont& fuente)
{
    return static_cast<int>(std::ceil(QFontMetricsF(fuente).horizontalAdvance(texto)));
}

}  // namespace

bool TextoCortadoEnCelda(const QAbstractItemView& vista, const QStyleOptionViewItem& opcion)
{
    if (opcion.text.isEmpty() || !opcion.rect.isValid()) return false;
    const QRect sitio = vista.style()->subElementRect(QStyle::SE_ItemViewItemText, &opcion, &vista);
    return AnchoDeTexto(opcion.text, opcion.font) > sitio.width() - 2 * MargenDeTexto(vista);
}

int AnchoCeldaParaTexto(const QAbstractItemView& vista, const QString& texto, const QFont& fuente)
{
    // The style gives the text what its cell has, less margins that are the style's own: the width is
    // found by trying, the narrowest in which the text is not shortened.
    constexpr int kHolguraMaxima = 256;
    const QFontMetrics medidas(fuente);
    QStyleOptionViewItem opcion;
    opcion.initFrom(&vista);
    opcion.widget = &vista;
    opcion.font = fuente;
    opcion.fontMetrics = medidas;
    opcion.text = texto;
    opcion.features = QStyleOptionViewItem::HasDisplay;
    const auto cabe = [&](int ancho) {
        opcion.rect = QRect(0, 0, ancho, medidas.height());
        return !TextoCortadoEnCelda(vista, opcion);
    };
    int desde = AnchoDeTexto(texto, fuente);
    int hasta = desde + kHolguraMaxima;
    if (cabe(hasta)) {
        while (desde < hasta) {
            const int medio = (desde + hasta) / 2;
            if (cabe(medio))
                hasta = medio;
            else
                desde = medio + 1;
        }
    }
    // A table draws its grid line inside the column, at the cell's right.
    const auto* tabla = qobject_cast<const QTableView*>(&vista);
    return hasta + (tabla != nullptr && tabla->showGrid() ? 1 : 0);
}

}  // namespace ctl
