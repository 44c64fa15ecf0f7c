/*
 * Gives the original control type name for a Qt widget and walks a window's controls. TipoControl
 * first matches the class name against the known kinds, ignoring case; failing that it maps the Qt
 * class; failing both it returns the bare class name. EsContenedor uses that type to decide which
 * controls ControlesDe descends into, in a depth-first walk that lists each container before its
 * children. The naming helpers read the dynamic properties "Index", "DataField" and "Secreto".
 */
#include "platform/controls/InfoControl.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <functional>
#include <utility>

namespace ctl {

namespace {

// These are the exact spellings TipoControl returns. EsContenedor treats each of these kinds,
// except Frame and SSTab, as keeping its children private.
const QLatin1StringView kTiposConocidos[] = {
    QLatin1StringView("CommandButton"), QLatin1StringView("Label"),        QLatin1StringView("TextBox"),
    QLatin1StringView("CheckBox"),      QLatin1StringView("OptionButton"), QLatin1StringView("ComboBox"),
    QLatin1StringView("ListBox"),       QLatin1StringView("SSTab"),        QLatin1StringView("ListView"),
    QLatin1StringView("MSFlexGrid"),    QLatin1StringView("Frame"),
};

QString tipoSegunClaseQt(const QWidget& control)
{
    // More specific Qt classes first: QTableView and QTreeView are not list boxes.
    if (qobject_cast<const QPushButton*>(&control)) return QStringLiteral("CommandButton");
    if (qobject_cast<const QCheckBox*>(&control)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(&control)) return QStringLiteral("OptionButton");
    if (qobject_cast<const QLabel*>(&control)) return QStringLiteral("Label");
    if (qobject_cast<const QLineEdit*>(&control) || qobject_cast<const QTextEdit*>(&control) ||
        qobject_cast<const QPlainTextEdit*>(&control))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QComboBox*>(&control)) return QStringLiteral("ComboBox");
    // Only the more specific item views are caught here; anything else, such as a text edit, was
    // matched above.
    if (qobject_cast<const QTableView*>(&control)) return QStringLiteral("MSFlexGrid");
    if (qobject_cast<const QTreeView*>(&control)) return QStringLiteral("ListView");
    if (qobject_cast<const QListView*>(&control)) return QStringLiteral("ListBox");
    if (qobject_cast<const QTabWidget*>(&control)) return QStringLiteral("SSTab");
    // The meta-object comparison matches QFrame itself only, so QFrame subclasses such as scroll
    // areas do not become "Frame".
    if (qobject_cast<const QGroupBox*>(&control) || control.metaObject() == &QFrame::staticMetaObject)
        return QStringLiteral("Frame");
    // An empty result makes TipoControl fall back to the class name.
    return {};
}

void reune(const QWidget& contenedor, std::vector<QWidget*>& controles, const std::function<bool(const QWidget&)>& abre)
{
    // Direct children come in the parent's child order, and each container's children are appended
    // right after it (pre-order).
    for (QWidget* hijo : contenedor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Top-level children such as dialogs and pop-ups are skipped together with everything
        // inside them.
        if (hijo->isWindow()) continue;
        controles.push_back(hijo);
        if (abre(*hijo)) reune(*hijo, controles, abre);
    }
}

}  // namespace

QString NombreClase(const QObject& objeto)
{
    // For example, "ctl::ListView" gives "ListView", and a deeper namespace keeps only the part
    // after the last "::".
    const QString completo = QString::fromLatin1(objeto.metaObject()->className());
    const qsizetype separador = completo.lastIndexOf(QStringLiteral("::"));
    return separador < 0 ? completo : completo.mid(separador + 2);
}

QString TipoControl(const QWidget& control)
{
    const QString clase = NombreClase(control);
    for (const QLatin1StringView tipo : kTiposConocidos)
        if (clase.compare(tipo, Qt::CaseInsensitive) == 0) return tipo;
    if (QString segunQt = tipoSegunClaseQt(control); !segunQt.isEmpty()) return segunQt;
    return clase;
}

bool EsContenedor(const QWidget& control)
{
    const QString tipo = TipoControl(control);
    if (tipo == QLatin1StringView("Frame") || tipo == QLatin1StringView("SSTab")) return true;
    // A control of a known kind, or a widget class of its own (a grid, a command bar), keeps its
    // children to itself.
    for (const QLatin1StringView conocido : kTiposConocidos)
        if (tipo == conocido) return false;
    if (tipo.compare(QLatin1StringView("UtilKor"), Qt::CaseInsensitive) == 0 ||
        tipo.compare(QLatin1StringView("UtilKorBar"), Qt::CaseInsensitive) == 0)
        return false;
    // QScrollArea is tested before the general QAbstractScrollArea rule below, which would
    // otherwise shut it.
    if (qobject_cast<const QScrollArea*>(&control)) return true;
    // Any remaining widget, such as a plain QWidget or a class of no known kind, is opened;
    // self-drawing scrolling, spin, bar, menu and calendar widgets are not.
    return !(qobject_cast<const QAbstractScrollArea*>(&control) || qobject_cast<const QAbstractSpinBox*>(&control) ||
             qobject_cast<const QTabBar*>(&control) || qobject_cast<const QStatusBar*>(&control) ||
             qobject_cast<const QToolBar*>(&control) || qobject_cast<const QMenuBar*>(&control) ||
             qobject_cast<const QMenu*>(&control) || qobject_cast<const QCalendarWidget*>(&control));
}

std::vector<QWidget*> ControlesDe(const QWidget& ventana, const std::function<bool(const QWidget&)>& abre)
{
    std::vector<QWidget*> controles;
    // An empty function means the default rule.
    reune(ventana, controles, abre ? abre : std::function<bool(const QWidget&)>(EsContenedor));
    return controles;
}

int IndiceControl(const QObject& control)
{
    const QVariant indice = control.property("Index");
    bool bien = false;
    const int valor = indice.toInt(&bien);
    // A missing property, or one that does not read as an integer, gives -1.
    return indice.isValid() && bien ? valor : -1;
}

QString NombreControl(const QObject& control)
{
    const QString nombre = control.objectName();
    const int indice = IndiceControl(control);
    if (indice < 0) return nombre;
    const QString sufijo = u'_' + QString::number(indice);
    // For example, "txtCampo_3" with Index 3 gives "txtCampo"; a name without that exact suffix is
    // returned whole.
    return nombre.endsWith(sufijo) ? nombre.left(nombre.size() - sufijo.size()) : nombre;
}

QString DataFieldDe(const QObject& control) { return control.property("DataField").toString(); }

bool EsSecreto(const QWidget& control)
{
    if (control.property("Secreto").toBool()) return true;
    const auto* caja = qobject_cast<const QLineEdit*>(&control);
    // Password, no-echo and password-while-editing modes all count as hiding the typed text.
    return caja && caja->echoMode() != QLineEdit::Normal;
}

}  // namespace ctl
