#pragma once
// The maker library's form-fields object: finds an element of a control array by its "DataField"
// property, fills elements from a row, empties entry fields, tells the keys that confirm a field,
// moves the focus on and filters typed characters.
//
// Key codes are Windows virtual-key codes (13 Enter, 27 Escape, 38 Up, 40 Down); Qt's Key_Return, Key_Enter,
// Key_Escape, Key_Up and Key_Down are taken as well. A handler that starts from a QKeyEvent converts
// with CodigoTecla, so that a printable key never passes for an arrow.
#include "platform/RuntimeError.h"
#include "platform/data/Recordset.h"

#include <QObject>
#include <QString>
#include <memory>

class QKeyEvent;
class QWidget;

namespace zz {

class CamposFormulario {
public:
    // Index of the element whose "DataField" property equals `dataField` without regard to case.
    // Raises 9 (subscript out of range) when no element has it: callers rely on the name existing.
    // The array may hold raw pointers, QPointer or unique_ptr; missing elements are passed over.
    template <class ArregloControles>
    int IndiceCampo(const QString& dataField, const ArregloControles& controles) const
    {
        int indice = 0;
        for (const auto& control : controles) {
            if (tieneDataField(objetoDe(control), dataField)) return indice;
            ++indice;
        }
        throw campoInexistente(dataField);
    }

    // Each element receives the current row's value of the column its DataField names; elements
    // without a DataField, or whose DataField is not a column of the row, keep their value.
    template <class ArregloControles>
    void AsignaCamposRegistro(const ArregloControles& controles, const ado::Recordset& registro) const
    {
        for (const auto& control : controles) asignaDesdeRegistro(objetoDe(control), registro);
    }

    // Empties the window's entry fields: text boxes and editable combo boxes to the empty text,
    // check boxes unchecked. Drop-down lists keep their choice.
    void LimpiaFormulario(QWidget& formulario) const;
    void LimpiaControl(QWidget& control) const;

    // Keys that confirm a field: Enter, Escape, Up and Down.
    bool EsTeclaAvance(int keyCode) const;
    bool EsTeclaAvance(const QKeyEvent& evento) const;
    // The virtual-key code of a Qt key event (Enter 13, Escape 27, arrows 37..40, F1.. 112..,
    // letters and digits their upper-case character code); 0 for a key it does not name.
    static int CodigoTecla(const QKeyEvent& evento);

    // Moves the focus from `desde` (the focused widget when none is given) to the next field in tab
    // order, or to the previous one for Up; Escape leaves it where it is.
    void PasaSiguienteCampo(int keyCode, QWidget* desde = nullptr) const;

    // Filters a character typed into `control` in place (0 drops it): Enter never enters a single-line
    // field; a field whose Tag is "FECHA" takes only digits and "/".
    void FiltraTecla(const QObject* control, int& keyAscii) const;

private:
    static QObject* objetoDe(QObject* control) { return control; }
    template <class T>
    static QObject* objetoDe(const std::unique_ptr<T>& control)
    {
        return control.get();
    }
    template <class T>
    static QObject* objetoDe(const T& control) requires requires
    {
        control.data();
    }
    {
        return control.data();
    }

    static bool tieneDataField(const QObject* control, const QString& dataField);
    static rt::RuntimeError campoInexistente(const QString& dataField);
    static void asignaDesdeRegistro(QObject* control, const ado::Recordset& registro);
};

}  // namespace zz
