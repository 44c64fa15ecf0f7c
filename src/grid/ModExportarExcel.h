#pragma once
// Copies what a flex grid shows into a new .xlsx workbook (its visible columns, row 0 as the
// heading row, an optional title and subtitle above) in the export folder and opens it with the
// desktop's application for workbooks; where no program takes it, the user is told where it lies.
// Amounts become numbers and day-first dates become dates; the progress window shows how far the
// export has come.
#include <QString>

namespace ctl {
class FlexGrid;
}

namespace grid {

// Returns the workbook written, or "" when it could not be written (the user was told why and no
// partial file is left). The workbook is named Exportacion_YYYYMMDD_HHMMSS.xlsx (with _2, _3, ...
// when that name is taken). `VistaPrevia` has no counterpart here: there is no print preview.
QString ExportaExcelHFlexGrid(const ctl::FlexGrid& Grilla, bool VistaPrevia, const QString& Titulo,
                              const QString& Subtitulo, int ColumnaFecha1, int ColumnaFecha2, int ColumnaFecha3);

// The folder the workbooks go to: the temporary folder unless one is set ("" restores it).
void FijaCarpetaExportacion(const QString& carpeta);
QString CarpetaExportacion();

// What the user is told when no program opened the workbook `archivo` (its whole path).
QString AvisoPlanillaSinPrograma(const QString& archivo);

// The export's module state, as the last export left it.
QString TituloExcel();
QString SubtituloExcel();
double FilaExcel();

}  // namespace grid
