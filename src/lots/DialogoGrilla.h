#pragma once
// What the lot and serial dialog and the position and lot dialog share: the grid with its caption
// label, the text box laid over the current cell while the user types (TxtEdit), the toolbar, the
// accept and cancel buttons, F2 to accept, the column widths fitted to their texts, the sum of the
// quantity column and the acceptance questions. Each dialog gives its own checks and cursor moves.
//
// A typed value reaches its cell only after the dialog's checks: confirming it with an advance key
// and leaving the cell (a click elsewhere, the grid taking the focus) run the same checks, and a
// refused value leaves the cell's former text.
#include "platform/controls/FlexGrid.h"
#include "platform/controls/Toolbar.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace lots {

class DialogoGrilla : public QDialog {
    Q_OBJECT

public:
    ~DialogoGrilla() override;

    QLabel* lblArticulo = nullptr;
    ctl::FlexGrid* MSFlexGrid1 = nullptr;
    QLineEdit* TxtEdit = nullptr;  // properties "DataField" and "Tag"
    ctl::Toolbar* Toolbar1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    virtual void CmdAceptar_Click() = 0;
    // Opens the editor over the grid's current cell (the key typed on the grid).
    virtual void MsflexGridEdt(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyAscii) = 0;
    virtual void EditKeyCode(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyCode, short Shift) = 0;
    virtual void CampoValida(QLineEdit& texto) = 0;

    // Every column as wide as its longest text in letters X; a column without text keeps its width.
    // Run again whenever the grid's font changes.
    void AjustaAnchoColumnas();

protected:
    explicit DialogoGrilla(const QString& caption, QWidget* parent = nullptr);

    // The width, in twips, of `letras` letters X in the window's font.
    int anchoLetras(int letras) const;
    // The editor over the current cell: with the cell's text (keys 0..32) or with the key typed, made
    // visible, the grid scrolled when the cell's bottom lies below it, and the focus given to it.
    void abreEditor(short KeyAscii);
    bool editorAbierto() const { return !TxtEdit->isHidden(); }
    // Puts the editor's text into the current cell after the checks (see above) and hides it.
    void terminaEdicion();
    void cierraEditor();  // drops the typed text
    void desplazaSiHaceFalta();
    void moverFila(int fila);
    void moverColumna(int col);  // a column the grid does not have or that is fixed is skipped

    // Sum of a quantity column over the data rows except `MenosCual`, exact to four decimals.
    double sumaColumna(int col, long MenosCual) const;
    // The column's total against the requested quantity: true when the lists may be written
    // (`cantidad` then holds the agreed quantity). Asks whether to adjust and shows the refusals;
    // a total below the quantity with the window not shown is refused with `textoMenorSinForm`.
    bool confirmaTotal(double total, double& cantidad, bool mostrarForm, const QString& textoMenorSinForm);
    void hideDialogo(bool aceptado) { done(aceptado ? QDialog::Accepted : QDialog::Rejected); }

    // The shared shape of the checks of a confirmed value: the editor's text without blanks; for an
    // editor without the "Cantidad" data field on row 1 the text goes into the cell and `completa`
    // fills the blank rows; otherwise `cantidad` checks the text. Errors go to the error treatment
    // under "CampoValida".
    void validaCampo(QLineEdit& texto, const std::function<void()>& completa,
                     const std::function<void(const QString&)>& cantidad);
    // Refuses the value: the message, and the editor keeps it.
    void rechaza(const QString& mensaje);
    // One step of EditKeyCode: error 5 (and the grid's invalid column, `saltaColumna`) pass on to the
    // next step; any other error goes to the error treatment under "EditKeyCode".
    static void pasoTecla(const std::function<void()>& accion, bool saltaColumna);
    // Escape and Up in the editor, alike in both dialogs.
    void teclaEscape();
    void teclaArriba();
    // Every word with its first letter capital and the rest small.
    static QString textoPropio(const QString& texto);
    // A toolbar picture of the style, read once per application (the style reads it from a file).
    QIcon iconoBarra(QStyle::StandardPixmap cual) const;
    // The frame both dialogs share: the toolbar's buttons 1 (fill the other cells) and 2 (blank from
    // the selected cell), and 3 (propose) when asked, their clicks and the cancel button's, one fixed
    // row and one fixed column.
    void armaMarco(bool conPropuesta, std::function<void(int boton)> alBoton, std::function<void()> alCancelar);
    // What each dialog's load does first: the window placed as the family's are, with its icon.
    void preparaVentana();

    bool ValorRechazado = false;
    bool aceptaConF2 = false;  // the key F2 runs the acceptance wherever the focus is

private:
    void MSFlexGrid1_KeyPress(short& KeyAscii);
    void MSFlexGrid1_GotFocus();
    void MSFlexGrid1_LeaveCell();
    void TxtEdit_KeyDown(short KeyCode, short Shift);
    void TxtEdit_KeyPress(int& KeyAscii);
    void Form_KeyDown(short KeyCode);
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    bool validado_ = false;    // the editor's text passed the checks since it last changed
    bool terminando_ = false;  // a write-back is running (its message box may move the focus)
};

// Rows appended to a grid in one piece: a stock of many thousand rows is handed over at once, and
// what was gathered before a failure still reaches the grid (when the gatherer goes).
class FilasNuevas {
public:
    explicit FilasNuevas(ctl::FlexGrid& grilla);
    ~FilasNuevas();
    FilasNuevas(const FilasNuevas&) = delete;
    FilasNuevas& operator=(const FilasNuevas&) = delete;

    // One row; cells not given stay empty.
    void agrega(std::initializer_list<QString> fila);
    int filas() const { return static_cast<int>(celdas_.size() / static_cast<std::size_t>(columnas_)); }
    const QString& celda(int r, int c) const { return celdas_[static_cast<std::size_t>(r) * columnas_ + c]; }
    void entrega();

private:
    ctl::FlexGrid& grilla_;
    int columnas_;
    std::vector<QString> celdas_;
    bool entregadas_ = false;
};

// The numbers of the grids: read in the user's regional form ("4,5" is 4.5 under es_AR), blank as 0,
// and written the same way, so that what a cell shows is what every rule reads.
double leeNumero(const QString& texto);
// Nothing when the text is not blank and is not a number.
std::optional<double> numeroValido(const QString& texto);
QString textoNumero(double valor);

}  // namespace lots
