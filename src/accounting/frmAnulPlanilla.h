#pragma once
// "Consulta - Anulación de Asientos y Cálculos Generados": the calculation-sheet controls of the
// current period in a tree, the rows of the clicked control in a list, and the reversal of a control.
#include "accounting/Lbc_Asiento.h"

#include <QWidget>
#include <memory>

class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace accounting {

class frmAnulPlanilla : public QWidget {
    Q_OBJECT

public:
    explicit frmAnulPlanilla(QWidget* parent = nullptr);
    ~frmAnulPlanilla() override;

    void Cargar_Controles();
    void Cargar_Control(QString& Cual);
    void Anular_Control(QString& NroControl);

    QTreeWidget* TreeView1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* CmdAnular = nullptr;
    QPushButton* CmdCerrar = nullptr;

    void TreeView1_NodeClick(QTreeWidgetItem* Node);
    void CmdAnular_Click();
    void CmdCerrar_Click();

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    std::unique_ptr<Lbc_Asiento> asiento_;
    bool anulando_ = false;
};

}  // namespace accounting
