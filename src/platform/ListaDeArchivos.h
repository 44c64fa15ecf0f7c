#pragma once
// Qt's own file dialog as the program shows it: its list of files writes dates and sizes in the
// program's regional settings (Qt writes them in the system's, English on a machine left at C), and
// its size, type and date columns are as wide as their titles and texts.
class QFileDialog;

namespace rt {

// Prepares a file dialog's list; a dialog prepared already, or shown by the desktop itself (no list
// of Qt's), is left as it is.
void PreparaListaDeArchivos(QFileDialog& dialogo);

// Prepares every file dialog of the application as it shows, the host's own ones among them.
// Calling it again does nothing.
void VigilaDialogosDeArchivo();

}  // namespace rt
