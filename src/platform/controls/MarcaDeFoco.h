#pragma once
// A list that shows no row has no current row to carry the focus rectangle: taken by Tab, it would
// look the same with the focus as without. While such a list has the focus, a dotted rectangle stands
// where its first row would, as the flex grid marks its current cell.
class QAbstractItemView;
class QColor;
class QPainter;
class QRect;

namespace ctl {

// Gives the list that mark for as long as the list lives.
void MarcaElFocoSinFilas(QAbstractItemView& lista);

// The dotted focus rectangle every control of ours draws itself (grid cells, buttons, empty lists),
// one pixel wide whatever the scale, along the edge of `marco`.
void DibujaMarcaDeFoco(QPainter& pintor, const QRect& marco, const QColor& color);

}  // namespace ctl
