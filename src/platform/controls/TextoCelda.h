#pragma once
// Whether a cell's text shows whole in the room its view's style gives it. A cell whose text does not
// (the view shortens it with "…") carries it whole in its tooltip.
#include <QStyleOptionViewItem>

class QAbstractItemView;

namespace ctl {

// `opcion` holds the view's own options for its items (its initViewItemOption), the cell's place
// (visualRect), font and check box; the text is read from the option.
bool TextoCortadoEnCelda(const QAbstractItemView& vista, const QStyleOptionViewItem& opcion);

// The width, in pixels, a column of the view needs so that the text shows whole in a cell of that
// font (with no check box or picture): the text and the room the view's style keeps beside it.
int AnchoCeldaParaTexto(const QAbstractItemView& vista, const QString& texto, const QFont& fuente);

}  // namespace ctl
