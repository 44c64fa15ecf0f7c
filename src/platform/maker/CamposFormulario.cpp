/*
 * Helpers for data-entry forms on Qt widgets. Controls are tied to record columns by a "DataField"
 * property compared without regard to case, and are filled from an ado::Recordset according to
 * their widget type. Clearing walks every child widget of a form but skips the line editors that
 * combo and spin boxes own. Key handling works in Windows virtual-key numbers: CodigoTecla turns a
 * QKeyEvent into one, EsTeclaAvance and PasaSiguienteCampo accept those numbers or Qt's own key
 * values, and FiltraTecla rewrites a typed character code in place.
 */
#include "platform/maker/CamposFormulario.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace zz {

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kArriba = 38;
constexpr int kAbajo = 40;

bool esEscape(int keyCode) { return keyCode == kEscape || keyCode == Qt::Key_Escape; }
bool esArriba(int keyCode) { return keyCode == kArriba || keyCode == Qt::Key_Up; }

bool esMultilinea(const QObject* control)
{
    // Tested by class name, so subclasses of either editor count as multi-line too.
    return control->inherits("QPlainTextEdit") || control->inherits("QTextEdit");
}

// Line editors that belong to a composite control (combo box, spin box) are emptied through it.
bool esParteDeOtroControl(const QWidget* w)
{
    // Only the direct parent is checked, which is where an editable QComboBox or a
    // QAbstractSpinBox keeps its QLineEdit.
    const QWidget* padre = w->parentWidget();
    return padre && (qobject_cast<const QComboBox*>(padre) || qobject_cast<const QAbstractSpinBox*>(padre));
}

bool recibeFocoConTab(const QWidget* w, const QWidget* ventana)
{
    return w->window() == ventana && w->isEnabled() && w->isVisibleTo(ventana) &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

}  // namespace

bool CamposFormulario::tieneDataField(const QObject* control, const QString& dataField)
{
    if (!control) return false;
    const QVariant valor = control->property("DataField");
    // A control without a DataField property gives an invalid QVariant and never matches.
    return valor.isValid() && valor.toString().compare(dataField, Qt::CaseInsensitive) == 0;
}

rt::RuntimeError CamposFormulario::campoInexistente(const QString& dataField)
{
    return rt::RuntimeError(
        rt::err::SubscriptOutOfRange,
        QStringLiteral("Subíndice fuera del intervalo: ningún campo tiene DataField \"%1\"").arg(dataField),
        QStringLiteral("IndiceCampo"));
}

void CamposFormulario::asignaDesdeRegistro(QObject* control, const ado::Recordset& registro)
{
    if (!control) return;
    const QString dataField = control->property("DataField").toString();
    if (dataField.isEmpty() || !registro.hasField(dataField)) return;
    const rt::Variant& valor = registro[dataField];
    // Null and empty values both become "", so a non-editable combo with no "" item ends with no
    // choice, since findText gives -1.
    const QString texto = valor.isNull() || valor.isEmpty() ? QString() : valor.toString();
    if (auto* casilla = qobject_cast<QCheckBox*>(control)) {
        // Checked only for a value that is neither null nor empty and that toBool takes as true.
        casilla->setChecked(!valor.isNull() && !valor.isEmpty() && valor.toBool());
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable())
            combo->setEditText(texto);
        else
            combo->setCurrentIndex(combo->findText(texto));
    } else if (auto* plano = qobject_cast<QPlainTextEdit*>(control)) {
        plano->setPlainText(texto);
    } else if (auto* rico = qobject_cast<QTextEdit*>(control)) {
        rico->setPlainText(texto);
    } else {
        // A control without a "text" property gains a dynamic one, and nothing it shows changes.
        control->setProperty("text", texto);  // text boxes and labels
    }
}

void CamposFormulario::LimpiaControl(QWidget& control) const
{
    if (auto* linea = qobject_cast<QLineEdit*>(&control)) {
        linea->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        // Index -1 drops the selection, then clearEditText empties the typed text; non-editable
        // combos are not touched and keep their choice.
        if (combo->isEditable()) {
            combo->setCurrentIndex(-1);
            combo->clearEditText();
        }
    } else if (auto* casilla = qobject_cast<QCheckBox*>(&control)) {
        casilla->setCheckState(Qt::Unchecked);
    } else if (auto* plano = qobject_cast<QPlainTextEdit*>(&control)) {
        plano->clear();
    } else if (auto* rico = qobject_cast<QTextEdit*>(&control)) {
        rico->clear();
    }
}

void CamposFormulario::LimpiaFormulario(QWidget& formulario) const
{
    // findChildren searches recursively, so widgets nested in group boxes or tab pages are cleared
    // too; LimpiaControl ignores the types it does not list.
    for (QWidget* hijo : formulario.findChildren<QWidget*>())
        if (!esParteDeOtroControl(hijo)) LimpiaControl(*hijo);
}

bool CamposFormulario::EsTeclaAvance(int keyCode) const
{
    switch (keyCode) {
    case kEnter:
    case kEscape:
    case kArriba:
    case kAbajo:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

bool CamposFormulario::EsTeclaAvance(const QKeyEvent& evento) const { return EsTeclaAvance(CodigoTecla(evento)); }

int CamposFormulario::CodigoTecla(const QKeyEvent& evento)
{
    const int tecla = evento.key();
    if ((tecla >= Qt::Key_A && tecla <= Qt::Key_Z) || (tecla >= Qt::Key_0 && tecla <= Qt::Key_9))
        return tecla;  // Qt's codes for these are their upper-case characters, as the virtual-key codes
    // F5 is Key_F1 + 4, giving 112 + 4 = 116.
    if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F24) return 112 + (tecla - Qt::Key_F1);
    switch (tecla) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_Escape: return kEscape;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return kArriba;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return kAbajo;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

void CamposFormulario::PasaSiguienteCampo(int keyCode, QWidget* desde) const
{
    QWidget* actual = desde ? desde : QApplication::focusWidget();
    // Escape leaves the focus where it is and Up goes backwards; every other code, not only Down
    // or Enter, moves forwards.
    if (!actual || esEscape(keyCode)) return;
    const bool haciaAtras = esArriba(keyCode);
    const QWidget* ventana = actual->window();
    QWidget* candidato = actual;
    // The focus chain is a ring; the bound only guards against a chain broken by a widget being destroyed.
    for (int paso = 0; paso < 10000; ++paso) {
        candidato = haciaAtras ? candidato->previousInFocusChain() : candidato->nextInFocusChain();
        // Getting back to the starting widget after a whole turn means no other field takes Tab
        // focus, so the focus stays put.
        if (!candidato || candidato == actual) return;
        if (recibeFocoConTab(candidato, ventana)) {
            candidato->setFocus(haciaAtras ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

void CamposFormulario::FiltraTecla(const QObject* control, int& keyAscii) const
{
    if (!control || keyAscii == 0) return;
    if (keyAscii == kEnter) {
        // Enter is dropped in single-line fields and left to multi-line editors.
        if (!esMultilinea(control)) keyAscii = 0;
        return;
    }
    const bool esFecha =
        control->property("Tag").toString().trimmed().compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0;
    // Example in a FECHA field: '5' (53) and '/' (47) pass, Backspace (8) passes as a control
    // code, and 'a' (97) becomes 0.
    const bool esControl = keyAscii < 32;  // Backspace and other editing keys
    const bool esCaracterDeFecha = (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '/';
    if (esFecha && !esControl && !esCaracterDeFecha) keyAscii = 0;
}

}  // namespace zz
