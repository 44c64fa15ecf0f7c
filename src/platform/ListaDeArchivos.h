#pragma once
// Qt's own file dialog as the program shows it: its list of files writes dates and sizes in the
// program's regional settings (Qt writes them in the system's, English on a machine left at C), and
// its detail columns fit the list as it opens: the size and date columns as wide as their titles and
// texts, the name and type columns sharing the rest.
class QFileDialog;

namespace rt {

// Prepares a file dialog's list; a dialog prepared already, or shown by the desktop itself (no list
// of Qt's), is left as it is.
void PreparaListaDeArchivos(QFileDialog& dialogo);

// Prepares every file dialog of the application as it shows, the host's own ones among them.
// Calling it again does nothing.
void VigilaDialogosDeArchivo();

// A column that gives way when the list is narrow: the width its title needs, and the width its
// title and texts need.
struct ColumnaQueCede {
    int titulo = 0;
    int textos = 0;
};
struct AnchosNombreYTipo {
    int nombre = 0;
    int tipo = 0;
};

// How the name and type columns share `resto`, the list's width less the other columns. When both
// fit, the type column takes what it needs and the name column the rest. Otherwise the type column
// gives way first, down to its title, and then the name column, down to its title; only then does
// the list scroll.
AnchosNombreYTipo RepartoNombreYTipo(int resto, ColumnaQueCede nombre, ColumnaQueCede tipo);

}  // namespace rt
