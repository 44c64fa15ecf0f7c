#pragma once
// Drop-down lists that show each entry whole. Some entries carry a code at their right that a long
// run of blanks pushes out of sight (the workbench's business units and voucher kinds are written so,
// and code reads the code back from the entry's text): the open list shows the part in sight, never
// shortened, in a list as wide as the widest of them, and the entries' texts are left as they are.
// Every combo box of the program is prepared so as it is first polished: the watch that does it is
// installed on the application when the application is created.
#include <QString>

class QComboBox;

namespace ctl {

// The part of an entry meant to be seen: what stands before its first run of ten or more blanks,
// without blanks at its ends; the whole entry without them when it has no such run.
QString TextoALaVista(const QString& entrada);

// Gives the box the entries' painter and keeps its open list as wide as its widest entry in sight
// (never narrower than the box). A box already prepared is left as it is.
void PreparaListaDesplegable(QComboBox& caja);

// The width a closed box needs to show the widest of its entries' parts in sight whole, as the box's
// style measures its own contents; 0 for a box without entries.
int AnchoCajaCerrada(const QComboBox& caja);

// The width the open list of a prepared box takes.
int AnchoListaAbierta(const QComboBox& caja);

// Prepares every combo box of the application as it is polished. Runs once, by itself, when the
// application is created; calling it again does nothing.
void VigilaListasDesplegables();

}  // namespace ctl
