#pragma once
// The column chooser of the paged grid: a borderless modal window listing the statement's columns
// with check boxes, in an order the user can change. Everything passes through public variables set
// before it is shown and read after it hides.
#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace grid {

class FrmCampos : public QDialog {
    Q_OBJECT

public:
    explicit FrmCampos(QWidget* parent = nullptr);

    QString gCampos;       // in: every column, each followed by "|", the key last
    QString gCamposOrden;  // out: every listed column in list order, then the key
    QString gCamposSel;    // in: the current choice; out: the checked columns, then the key
    QString gOrdinalSel;   // in: one "|"-terminated entry per chosen column; out: checked positions
    bool Cancelar = false;
    QString gCamposCheck;  // in: optional names to check, comma-separated

    // Fills the list from the inputs; runs when the window is shown.
    void Form_Load();
    void CmdAplica_Click();
    void CmdAll_Click();
    void ImgSube_Click();
    void ImgBaja_Click();
    void ImgCancelar_Click();
    // Esc, the window manager's close box and the close picture all leave without applying.
    void reject() override;

    QLabel* Label1 = nullptr;
    QToolButton* ImgCancelar = nullptr;
    QListWidget* LstLista = nullptr;
    QToolButton* ImgSube = nullptr;
    QToolButton* ImgBaja = nullptr;
    QPushButton* CmdAll = nullptr;
    QPushButton* CmdAplica = nullptr;

private:
    void Inserta(int posicion, const QString& texto, bool marcado);
    void Mueve(int desde, int hasta);

    QString CampoClave;
};

}  // namespace grid
