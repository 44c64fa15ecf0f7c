#pragma once
// What the original asked of any control: its type name ("TextBox", "CheckBox", ...), its name and
// index in a control array, its DataField, and the window's controls in order. Qt widgets stand for
// the original kinds: QPushButton "CommandButton", QLabel "Label", QLineEdit/QTextEdit/
// QPlainTextEdit "TextBox", QCheckBox "CheckBox", QRadioButton "OptionButton", QComboBox
// "ComboBox", QListView/QListWidget "ListBox", QTreeView/QTreeWidget "ListView", QTableView/
// QTableWidget "MSFlexGrid", QTabWidget "SSTab", QGroupBox and plain QFrame "Frame". A widget whose
// class is named after a kind (ctl::ListView) is that kind; any other widget reports its class name
// without namespace (a paged grid "VxDbGridUDB", a command bar "UtilKor"), so rows and settings
// keyed by type name match those the family's other programs write.
#include <QString>
#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace ctl {

QString TipoControl(const QWidget& control);
// The class name without its namespace.
QString NombreClase(const QObject& objeto);

// Containers hold controls of their own (frames, tab strips, plain widgets and other classes of
// no known kind, scroll areas); every other control's children are its private parts (a combo
// box's editor, a grid's headers, a command bar's items).
bool EsContenedor(const QWidget& control);
// Every control of the window once, in creation order, containers before what they hold. Other
// windows parented to this one (dialogs, pop-ups) are not its controls. `abre` says which controls
// hold controls of their own (EsContenedor when not given).
std::vector<QWidget*> ControlesDe(const QWidget& ventana, const std::function<bool(const QWidget&)>& abre = {});

// An element of a control array carries the "Index" property; -1 for any other control.
int IndiceControl(const QObject& control);
// The control's name; an element of a control array named "name_index" gives the array's name.
QString NombreControl(const QObject& control);
// The "DataField" property as text ("" when unset).
QString DataFieldDe(const QObject& control);
// A box that hides what is typed (password echo), or one its window marks with the "Secreto"
// property.
bool EsSecreto(const QWidget& control);

}  // namespace ctl
