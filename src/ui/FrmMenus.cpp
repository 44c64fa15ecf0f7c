#include "ui/FrmMenus.h"

#include <QMenu>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace {

struct Item {
    const char* nombre;
    const char* titulo;
    const char* respuesta;
};

// The items of each menu, separators as an empty title.
std::vector<Item> itemsDe(const QString& menu)
{
    if (menu.compare(QLatin1StringView("MNU_EmergenteXXVIII"), Qt::CaseInsensitive) == 0)
        return {{"MNU_EmergenteXXVIICambiaImporte", "Aplicar", "CambiarImporte"},
                {"MNU_EmergenteXXVII", "", ""},
                {"MNU_EmergenteXXVIICancelar", "Cancelar", ""}};
    return {};
}

FrmMenus::Eleccion& eleccion()
{
    static FrmMenus::Eleccion e;
    return e;
}

std::unique_ptr<FrmMenus>& instancia()
{
    static std::unique_ptr<FrmMenus> i;
    return i;
}

}  // namespace

void FrmMenus::fijaEleccion(Eleccion e) { eleccion() = std::move(e); }

void FrmMenus::PopupMenu(const QString& menu, const QPoint& posicion, QWidget* dueno)
{
    std::vector<Item> items = itemsDe(menu);
    std::vector<const Item*> elegibles;
    for (const Item& i : items)
        if (*i.titulo) elegibles.push_back(&i);
    int elegido = -1;
    if (eleccion()) {
        elegido = eleccion()(menu);
    } else {
        QMenu m(dueno);
        std::vector<QAction*> acciones;
        for (const Item& i : items) {
            if (!*i.titulo) {
                m.addSeparator();
                continue;
            }
            QAction* a = m.addAction(QString::fromUtf8(i.titulo));
            a->setObjectName(QString::fromLatin1(i.nombre));
            acciones.push_back(a);
        }
        // Aligned to the pointer's right: the menu opens to the left of it.
        const QPoint donde = posicion - QPoint(m.sizeHint().width(), 0);
        QAction* clic = m.exec(donde);
        for (size_t k = 0; k < acciones.size(); ++k)
            if (acciones[k] == clic) elegido = static_cast<int>(k);
    }
    if (elegido >= 0 && static_cast<size_t>(elegido) < elegibles.size())
        PRespuesta = QString::fromUtf8(elegibles[static_cast<size_t>(elegido)]->respuesta);
}

FrmMenus& frmMenus()
{
    auto& i = instancia();
    if (!i) i = std::make_unique<FrmMenus>();
    return *i;
}

}  // namespace ui
