#pragma once
// The shared holder of the family's right-click menus: a window that is never shown and owns 37
// pop-up menus. A host pops one of them at the pointer; the chosen entry leaves its keyword in
// PRespuesta, which the host reads when the pop-up call returns. The pop-up call clears PRespuesta
// first, so a menu dismissed with Esc or a click outside answers "".
//
// Each entry is reached by its name (`Menu` for pop-up menus and sub-menus, `Entrada` for the
// others). Indexed entries are arrays of entries sharing one name and one action: the holder has
// element 0 with a placeholder caption, the host adds the elements it needs with `AgregaElemento`,
// each with its caption and its Tag.
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace ui {

class FrmMenus : public QWidget {
    Q_OBJECT

public:
    FrmMenus();
    ~FrmMenus() override;

    // The keyword of the last chosen entry ("" after loading and after a dismissed pop-up).
    QString PRespuesta;

    // Hides the holder (it is never shown).
    void Salir();

    // A pop-up menu or sub-menu by name (letter case ignored); nullptr for another name.
    QMenu* Menu(const QString& nombre) const;
    // An entry by name, or element `indice` of an indexed entry; nullptr when there is none.
    QAction* Entrada(const QString& nombre, int indice = 0) const;
    // Adds (or renames) element `indice` of an indexed entry, placed after the array's last
    // element; nullptr when the name is no indexed entry or the index is negative.
    QAction* AgregaElemento(const QString& nombre, int indice, const QString& titulo, const QString& tag = {});

    // Pops the menu at `posicion` (screen coordinates) and returns once an entry was chosen or the
    // menu was dismissed; the chosen entry's action has run by then.
    // `alineaDerecha`: the menu's right edge at the pointer (the menu opens to its left).
    void PopupMenu(QMenu* menu, const QPoint& posicion, QWidget* dueno = nullptr, bool alineaDerecha = false);
    void PopupMenu(const QString& menu, const QPoint& posicion, QWidget* dueno = nullptr, bool alineaDerecha = false);

    // What the holder declares: pop-up menus, sub-menus, separators and action entries.
    struct Cantidades {
        int Menus = 0, Submenus = 0, Separadores = 0, Acciones = 0;
    };
    static Cantidades Declaradas();
    // The names of the pop-up menus, in the holder's order.
    static std::vector<QString> NombresMenus();

    // Tests answer pop-ups here instead of the screen. The first form gets the menu's name and
    // returns the index of the chosen entry among the menu's own action entries (separators and
    // sub-menus not counted), -1 for a dismissed menu; the second gets the menu and returns the
    // chosen action (any level), nullptr for a dismissed menu. Setting one clears the other.
    using Eleccion = std::function<int(const QString& menu)>;
    static void fijaEleccion(Eleccion eleccion);
    using EleccionAccion = std::function<QAction*(QMenu& menu)>;
    static void fijaEleccionAccion(EleccionAccion eleccion);

private:
    void Form_Load();
    void construye();
    void accion(QAction& elegida);
    QAction* nuevaAccion(QMenu& menu, std::size_t fila, int indice, QAction* antesDe);

    std::map<QString, QMenu*> menus_;                    // key in upper case
    std::map<QString, std::vector<QAction*>> entradas_;  // elements by index; key in upper case
    std::vector<std::unique_ptr<QMenu>> propios_;        // the top-level pop-up menus
};

// The shared instance, made and loaded on first use; released with the session and before the
// application object goes.
FrmMenus& frmMenus();
void LiberaMenus();

}  // namespace ui
