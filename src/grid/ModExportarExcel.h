#pragma once
// Copies what a flex grid shows into a new .xlsx workbook (its visible columns, row 0 as the
// heading row, an optional title and subtitle above) and opens it with the desktop's application
// for workbooks. Amounts become numbers and day-first dates become dates; the progress window shows
// how far the export has come.
#include <QString>

namespace ctl {
class FlexGrid;
}

namespace grid {

// Returns the workbook written, or "" when it could not be written (the user was told why and no
// partial file is left). `VistaPrevia` has no counterpart here: there is no print preview.
QString ExportaExcelHFlexGrid(const ctl::FlexGrid& Grilla, bool VistaPrevia, const QString& Titulo,
                              const QString& Subtitulo, int ColumnaFecha1, int ColumnaFecha2, int ColumnaFecha3);

// The folder the workbooks go to: the temporary folder unless one is set ("" restores it).
void FijaCarpetaExportacion(const QString& carpeta);
QString CarpetaExportacion();

// The export's module state, as the last export left it.
QString TituloExcel();
QString SubtituloExcel();
double FilaExcel();

}  // namespace grid
