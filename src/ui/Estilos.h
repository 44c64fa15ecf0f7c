#pragma once
// The style engine: gives a window its user's font, one of the colour palettes and the flat look,
// themes the command bars on it, writes the progress caption of the family's host programs and
// gives dialogs the family icon. None of these report a failure: a step that fails is passed over.
//
// Qt widgets stand for the original control kinds: QPushButton "CommandButton", QLabel "Label",
// QLineEdit/QTextEdit/QPlainTextEdit "TextBox", QCheckBox "CheckBox", QRadioButton "OptionButton",
// QComboBox "ComboBox", QListView/QListWidget "ListBox", QTreeView/QTreeWidget "ListView",
// QTableView/QTableWidget "MSFlexGrid", QTabWidget "SSTab", QGroupBox and plain QFrame "Frame". A
// widget whose class is named after a kind (ctl::ListView, a future MSFlexGrid adapter) is that kind.
// Command bars are the widgets whose class is named "UtilKor" or "UtilKorBar"; they are reached by
// name: a `Theme` property and an invokable `ApplyColorStyle(short|int)`.
#include <QColor>
#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace ui {

// Colours as the original keeps them: red + 256 * green + 65536 * blue.
constexpr std::int32_t ColorRGB(int rojo, int verde, int azul) { return rojo + 256 * verde + 65536 * azul; }
QColor AColor(std::int32_t valor);  // bits above the 24 colour bits are ignored
std::int32_t AValorColor(const QColor& color);

// The nine colours of a style, numbered 1..9 as the engine uses them: 1 window and frame back,
// 2 tab strips and fixed grid cells, 3 input controls, 4 ordinary text, 5 frame captions, 6 flat
// button face, 7 button captions, 8 grid lines, 9 grid lines between fixed cells.
struct Paleta {
    std::array<std::int32_t, 9> colores{};
    QColor color(int numero) const { return AColor(colores.at(static_cast<std::size_t>(numero - 1))); }
};
// Style 1 has a dark palette for the frame window and a grey one for every other window.
Paleta PaletaDe(qint16 estilo, bool ventanaMarco);

// Command-bar colour style of a display style: 0->1, 2->3, 3->4, 4->5, anything else 2.
qint16 PaletaDeEstilo(qint16 estilo);

// The display settings of the Windows user and the given database, read afresh from "kv512rz.ini".
struct AjustesEstilo {
    QString Font;
    double FontSize = 0;
    qint16 Styles = 0;
};
// A `Styles` value that is no 16-bit integer gives the style of the engine's previous call.
AjustesEstilo LeeAjustesEstilo(const QString& baseDatos);

// What the engine needs of the open session: the database's name (part of the settings' section)
// and whether command bars are flat. The session hands in its source at start-up; until then the
// name is empty and the bars are not flat.
struct ContextoEstilo {
    QString BaseDatos;
    bool BarrasPlanas = false;
};
void FijaContextoEstilo(std::function<ContextoEstilo()> fuente);

// Restyles the window and each of its controls; `estilo` >= 0 replaces the configured style.
void AplicaEstilo(QWidget& ventana, bool vistaPlana, qint16 estilo = -1);

// Writes the progress text into the family's splash and frame windows when loaded.
void MuestraMensajeProgreso(const QString& texto, bool dejaCorrerEventos);

// Gives the window the family icon and, unless it is the frame window, its bars' toolbar look.
void AsignaIconoFormulario(QWidget& ventana);

// The program's icon resources by name ("ICONTARVEX" is the family icon); a null icon otherwise.
QIcon IconoRecurso(const QString& nombre);

// The executable name (without extension) of the family's configuration program, on which the
// engine restyles no controls. Empty by default: this program is not it.
void FijaProgramaConfiguracion(const QString& nombreEjecutable);

}  // namespace ui
