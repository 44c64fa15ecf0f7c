#include "platform/controls/TextoCelda.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>

namespace ctl {

bool TextoCortadoEnCelda(const QAbstractItemView& vista, const QStyleOptionViewItem& opcion)
{
    if (opcion.text.isEmpty() || !opcion.rect.isValid()) return false;
    const QStyle& estilo = *vista.style();
    const QRect sitio = estilo.subElementRect(QStyle::SE_ItemViewItemText, &opcion, &vista);
    // The style keeps a margin on both sides of the text inside its place.
    const int margen = estilo.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &vista) + 1;
    return QFontMetrics(opcion.font).horizontalAdvance(opcion.text) > sitio.width() - 2 * margen;
}

}  // namespace ctl
