#pragma once
// The column-width file: one line per table, two quoted fields separated by a comma, the table name
// and the widths of the lookup list's columns in twips, each followed by "|". Windows-1252, CR LF.
#include <QString>
#include <utility>
#include <vector>

namespace lookup {

struct LineaAnchos {
    QString Tabla;
    QString Anchos;  // "1440|2880|"
};

// The lines of the file in order; empty when the file is missing. A line without a second field
// ends the reading (the lines before it are kept). Raises 75 when the file exists and cannot be read.
std::vector<LineaAnchos> LeeArchivoAnchos(const QString& ruta);
// Every other table's line in its old order, then the table's new line; written through the work
// file and a rename. Raises 75 when that fails (the old file then stays).
void ReescribeAnchos(const QString& ruta, const QString& rutaAuxiliar, const QString& tabla, const QString& anchos);
// The widths of a list as the file keeps them: each value in twips, then "|".
QString TextoAnchos(const std::vector<double>& anchosTwips);
// The first width of the list and the list without it; nothing when the list holds no entry.
bool TomaPrimerAncho(QString& anchos, double& ancho);

}  // namespace lookup
