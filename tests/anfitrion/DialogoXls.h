#pragma once
// The history's export dialog as a user of the host sees it: the main window's "XLS" button clicked,
// the file dialog it opens read once it lists the current folder, then cancelled. Every text the
// dialog shows is written to the standard output, one "kind<TAB>text" a line:
//   titulo, etiqueta (labels), boton (buttons), consejo (tool tips), columna (list headers), columna
//   cortada (a header drawn cut), columna fuera de vista (a column seen only by scrolling), fila (each
//   entry of the list: name|size|type|date) and celda cortada (a cell drawn cut: column|text|its tool
//   tip).
// Returns 0 when the dialog was seen.
namespace anfitrion {

int MuestraDialogoXls();
// The same for a file dialog the host opens itself (a plain QFileDialog, titled as the history's).
int MuestraDialogoPropio();

}  // namespace anfitrion
