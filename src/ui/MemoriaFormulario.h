#pragma once
// Form memory: the last values of a window's controls and the window's place and size, per window
// and signed-in user, as rows of TA_CONFIG_FORM, so the window can show them again when it opens.
//
// Kinds stored (the control's type name, see ctl::TipoControl): text boxes, check boxes, option
// buttons, combo boxes, list boxes (on request), list views with columns, the paged grid (type
// names "VxDbGridUDB" or "VXDBGRID": page size, chosen columns and column widths), and the window.
// Column widths are kept in twips under the column's header text and come back to the column with
// that header. Boxes that hide what is typed, or that the window marks secret, are never stored.
// The paged grid's own column-choice rows (name "@VXDBGRID") are neither written nor read here.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

// Stores the window's values (every control and the window's place when `OnlyObjectName` is
// empty, else the controls whose name or type name equals it). `OtrosParametros` is added to the
// window key; with an "@" in it the rows are shared by every user. Old rows go together with the
// new ones in one transaction: a refused write leaves the rows that were there.
void GrabaUltimosValoresDB(QWidget& ventana, const QString& OtrosParametros, const QString& OnlyObjectName,
                           bool ConListas);
// Puts stored values back (every control, or only the one named); with an empty `OtrosParametros`
// the window's place and size come back too, kept on the screen.
void RecuperaUltimosValoresDB(QWidget& ventana, const QString& OtrosParametros, const QString& OnlyObjectName);
// Called first by the reader; it does nothing.
void RecuperaColorDB(QWidget& ventana, const QString& OtrosParametros);

// One stored value, as the rows are written.
struct FilaMemoria {
    QString TipoObjeto;
    QString Nombre;
    QString Propiedad;
    QString DataField;
    QString Valor;
};
// The rows the writer builds for the window, in order (uncut); exposed for tests.
std::vector<FilaMemoria> FilasMemoria(QWidget& ventana, const QString& OnlyObjectName, bool ConListas);

// The diagnostic trace: message and detail of each step of the reader (does nothing unless set).
void FijaTrazaMemoria(std::function<void(const QString& mensaje, const QString& detalle)> traza);

}  // namespace ui
