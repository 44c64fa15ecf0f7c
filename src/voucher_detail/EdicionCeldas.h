#pragma once
// Editing a cell of a voucher grid through the host's floating edit box: the box gets the data
// field the column holds ("DataField" property), the longest text it takes and the table of the
// code lookup for the field ("Tag" property). And the showing or hiding of one grid column.
#include <QString>

class QLineEdit;

namespace ctl {
class Grilla;
}

namespace voucher_detail {

// The box is told apart by its name ("TxtEdit" tasks; "TxtEdit2", "TXTAUX1".."TXTAUX3" articles;
// "TxtEdit3" other concepts); any other name or column leaves it reset. No trap.
void TextPropiedades(QLineEdit& texto, long Columna);

// A column 1000 twips wide or hidden, with redrawing suspended meanwhile. Never raises: a missing
// grid or a column out of range leaves the grid as it was.
void SetColVisible(ctl::Grilla* grd, short ColIndex, bool Visible);

// The box's longest text, 0 for no limit (the edit box's own "no limit" is its largest length).
int MaxLength(const QLineEdit& texto);
void setMaxLength(QLineEdit& texto, int largo);

}  // namespace voucher_detail
