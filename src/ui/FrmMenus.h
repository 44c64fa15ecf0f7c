#pragma once
// The shared holder of the program's pop-up menus. A window pops a menu by name; a click on an item
// leaves that item's keyword in PRespuesta, dismissing the menu leaves PRespuesta as it was.
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace ui {

class FrmMenus {
public:
    // The keyword of the last clicked item.
    QString PRespuesta;

    // Shows the named menu at `posicion` (screen coordinates) and waits until it closes.
    // Menus: "MNU_EmergenteXXVIII" ("Aplicar" -> "CambiarImporte", "Cancelar" -> "").
    void PopupMenu(const QString& menu, const QPoint& posicion, QWidget* dueno = nullptr);

    // Tests answer menus here: the function gets the menu name and returns the index of the item
    // clicked (0-based among the non-separator items), or -1 for a dismissed menu.
    using Eleccion = std::function<int(const QString& menu)>;
    static void fijaEleccion(Eleccion eleccion);
};

// The shared instance, made on first use.
FrmMenus& frmMenus();

}  // namespace ui
