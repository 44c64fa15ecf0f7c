#pragma once
// The lookup tree window: the rows of the lookup statement as a tree under one root, either the
// families tree (each family under the nearest shorter code before it) or the automatic tree (each
// row under the node whose key is the longest prefix of its own). Levels are found through a map
// from key to node, so a build is linear in the rows.
#include "lookup/Coleccion.h"
#include "lookup/MiembrosConsulta.h"
#include "platform/Variant.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lookup {

// One row of a tree: its code, its description and, for the families tree, its parent's code.
struct FilaArbol {
    rt::Variant codigo;
    rt::Variant descripcion;
    rt::Variant relativo;  // Null: under the root
};

// The parent of every family: among all families (in sort order) those before it with a shorter
// trimmed code, the last one; Null when there is none. `todas` in the database's sort order.
std::vector<rt::Variant> PadresDeFamilias(const std::vector<QString>& todas, const std::vector<QString>& listadas);

class Lib_FrmCons3Tree : public QDialog, public MiembrosConsulta {
    Q_OBJECT

public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    // ---- Public members: those of MiembrosConsulta (the list window's names; only some are used here)

    void ArmarTreeVFamilias();
    // The statement of the families tree.
    static QString SentenciaFamilias();

    void Form_Load();
    void Form_Unload();

    // ---- Controls ------------------------------------------------------------------------------
    QComboBox* CmbSearch = nullptr;
    QTreeWidget* TreeV = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    // Nodes in the order they were added (node 1 is the root); their keys.
    int CantidadNodos() const { return static_cast<int>(nodos_.size()); }
    QTreeWidgetItem* Nodo(int numero) const { return nodos_[static_cast<size_t>(numero - 1)]; }
    QString ClaveNodo(int numero) const;
    QTreeWidgetItem* NodoDeClave(const QString& clave) const;

    // ---- Event handlers ------------------------------------------------------------------------
    void CmbSearch_KeyDown(int KeyCode);
    void CmbSearch_Change();
    void CmdNueva_Click();
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void TreeV_NodeCheck(QTreeWidgetItem* nodo);
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void ArmarTreeVAutomatico();
    void Construye();
    void Limpia();
    QTreeWidgetItem* AgregaNodo(QTreeWidgetItem* padre, const QString& clave, const QString& texto);
    void ArmaFilas(const std::vector<FilaArbol>& filas, bool familias, const QString& rutina);

    std::vector<QTreeWidgetItem*> nodos_;
    QHash<QString, QTreeWidgetItem*> porClave_;  // key in lower case
    QString sqlSinOrden_;
    QString sqlOrden_;
    bool propagando_ = false;
};

}  // namespace lookup
