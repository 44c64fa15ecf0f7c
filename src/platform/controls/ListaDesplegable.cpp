#include "platform/controls/ListaDesplegable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>
#include <algorithm>

namespace ctl {

namespace {

// A run of blanks this long is no part of a name: it pushes what follows out of sight.
constexpr qsizetype kBlancosDeRelleno = 10;

// Whether the style opens the box's list as a menu laid over the box (Fusion does for a list-only box).
bool ListaComoMenu(const QComboBox& caja)
{
    QStyleOptionComboBox opcion;
    opcion.initFrom(&caja);
    opcion.editable = caja.isEditable();
    opcion.frame = caja.hasFrame();
    return caja.style()->styleHint(QStyle::SH_ComboBox_Popup, &opcion, &caja) != 0;
}

bool EsSeparador(const QModelIndex& indice)
{
    return indice.data(Qt::AccessibleDescriptionRole).toString() == QLatin1StringView("separator");
}

// Paints the entries of a box's open list as Qt's own painters do, in the look the style gives
// such lists, but with the part of each entry in sight: the style shortens no text that fits.
class PintorEntradas final : public QStyledItemDelegate {
public:
    explicit PintorEntradas(QComboBox& caja) : QStyledItemDelegate(&caja), caja_(caja) {}

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        if (!ListaComoMenu(caja_)) return QStyledItemDelegate::paint(pintor, opcion, indice);
        const QStyleOptionMenuItem item = opcionMenu(opcion, indice);
        // Drawn for the box, as Qt's own list does: the style then leaves out the menu's check boxes.
        caja_.style()->drawControl(QStyle::CE_MenuItem, &item, pintor, &caja_);
    }
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        if (!ListaComoMenu(caja_)) return QStyledItemDelegate::sizeHint(opcion, indice);
        const QStyleOptionMenuItem item = opcionMenu(opcion, indice);
        const QSize texto(item.fontMetrics.horizontalAdvance(item.text), item.fontMetrics.height());
        return caja_.style()->sizeFromContents(QStyle::CT_MenuItem, &item, texto, &caja_);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcion, indice);
        opcion->text = TextoALaVista(opcion->text);
    }

private:
    // The entry as a menu's item: the current entry checked, the menu's palette, the box's font.
    QStyleOptionMenuItem opcionMenu(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
    {
        QStyleOptionMenuItem item;
        item.palette = opcion.palette.resolve(QApplication::palette("QMenu"));
        if (const QVariant frente = indice.data(Qt::ForegroundRole); frente.canConvert<QBrush>())
            for (const QPalette::ColorRole rol : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                item.palette.setBrush(rol, frente.value<QBrush>());
        if (const QVariant fondo = indice.data(Qt::BackgroundRole); fondo.canConvert<QBrush>())
            for (const QPalette::ColorRole rol : {QPalette::Window, QPalette::Button})
                item.palette.setBrush(rol, fondo.value<QBrush>());
        item.state = caja_.window()->isActiveWindow() ? QStyle::State_Active : QStyle::State_None;
        if ((opcion.state & QStyle::State_Enabled) && (indice.flags() & Qt::ItemIsEnabled))
            item.state |= QStyle::State_Enabled;
        else
            item.palette.setCurrentColorGroup(QPalette::Disabled);
        if (opcion.state & QStyle::State_Selected) item.state |= QStyle::State_Selected;
        item.checkType = QStyleOptionMenuItem::NonExclusive;
        item.checked = caja_.currentIndex() == indice.row();
        item.menuItemType = EsSeparador(indice) ? QStyleOptionMenuItem::Separator : QStyleOptionMenuItem::Normal;
        item.icon = indice.data(Qt::DecorationRole).value<QIcon>();
        item.text = TextoALaVista(indice.data(Qt::DisplayRole).toString()).replace(u'&', QStringLiteral("&&"));
        item.reservedShortcutWidth = 0;
        item.maxIconWidth = opcion.decorationSize.width() + 4;
        item.menuRect = opcion.rect;
        item.rect = opcion.rect;
        const QVariant letra = indice.data(Qt::FontRole);
        item.font = letra.isValid() ? letra.value<QFont>() : caja_.font();
        item.fontMetrics = QFontMetrics(item.font);
        return item;
    }

    QComboBox& caja_;
};

// Keeps a box's open list as wide as its widest entry needs, the list's frames included, and never
// narrower than the box: Qt sizes the list by the whole texts, blanks and hidden codes included,
// which runs it off the screen, or by the box alone, which cuts a long entry.
class AnchoDeLista final : public QObject {
public:
    explicit AnchoDeLista(QComboBox& caja) : QObject(&caja), caja_(caja)
    {
        caja.installEventFilter(this);
        mide(0);
    }
    int ancho() const { return ancho_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::Resize:
        case QEvent::Show: fija(); break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress: mide(0); break;
        default: break;
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    // Measures the entries from a row on (the earlier ones are measured already), then sets the width.
    void mide(int desde)
    {
        QAbstractItemView* vista = caja_.view();
        if (dynamic_cast<PintorEntradas*>(vista->itemDelegate()) == nullptr)
            caja_.setItemDelegate(new PintorEntradas(caja_));
        sigueModelo();
        QStyleOptionViewItem opcion;
        opcion.initFrom(vista->viewport());
        opcion.font = vista->font();
        opcion.decorationSize = caja_.iconSize();
        opcion.widget = vista;
        int entradas = desde == 0 ? 0 : entradas_;
        for (int fila = desde; fila < caja_.count(); ++fila) {
            const QModelIndex indice = caja_.model()->index(fila, caja_.modelColumn(), caja_.rootModelIndex());
            entradas = std::max(entradas, vista->itemDelegate()->sizeHint(opcion, indice).width());
        }
        entradas_ = entradas;
        fija();
    }

    // The list's frame takes the entries' width, its frames and a scroll bar when one shows.
    void fija()
    {
        QAbstractItemView* vista = caja_.view();
        auto* marco = qobject_cast<QFrame*>(vista->parentWidget());
        if (marco == nullptr) return;
        const auto lados = [](const QMargins& m) { return m.left() + m.right(); };
        int bordes = lados(marco->contentsMargins()) + lados(vista->contentsMargins());
        if (marco->layout() != nullptr) bordes += lados(marco->layout()->contentsMargins());
        if (!ListaComoMenu(caja_) && caja_.count() > caja_.maxVisibleItems() &&
            vista->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            bordes += vista->verticalScrollBar()->sizeHint().width();
        ancho_ = std::max(caja_.width(), entradas_ + bordes);
        marco->setMinimumWidth(ancho_);
        marco->setMaximumWidth(ancho_);
    }

    // Entries added are measured alone; any other change measures them all again.
    void sigueModelo()
    {
        QAbstractItemModel* modelo = caja_.model();
        if (modelo == modelo_) return;
        if (modelo_) disconnect(modelo_, nullptr, this, nullptr);
        modelo_ = modelo;
        connect(modelo, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int primera, int) { mide(primera); });
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, [this] { mide(0); });
        connect(modelo, &QAbstractItemModel::rowsMoved, this, [this] { mide(0); });
        connect(modelo, &QAbstractItemModel::modelReset, this, [this] { mide(0); });
        connect(modelo, &QAbstractItemModel::dataChanged, this, [this] { mide(0); });
        connect(modelo, &QAbstractItemModel::layoutChanged, this, [this] { mide(0); });
    }

    QComboBox& caja_;
    QPointer<QAbstractItemModel> modelo_;
    int entradas_ = 0;  // the widest entry's width
    int ancho_ = 0;     // the open list's
};

// Prepares each combo box as it is polished, before it first shows.
class VigiaListas final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Polish)
            if (auto* caja = qobject_cast<QComboBox*>(objeto)) PreparaListaDesplegable(*caja);
        return false;
    }
};

// The object of a kind among the direct children of another (these helpers carry no meta-object).
template <class Tipo>
Tipo* Hijo(const QObject& padre)
{
    for (QObject* hijo : padre.children())
        if (auto* buscado = dynamic_cast<Tipo*>(hijo)) return buscado;
    return nullptr;
}

}  // namespace

QString TextoALaVista(const QString& entrada)
{
    const qsizetype relleno = entrada.indexOf(QString(kBlancosDeRelleno, u' '));
    return (relleno < 0 ? entrada : entrada.left(relleno)).trimmed();
}

void PreparaListaDesplegable(QComboBox& caja)
{
    if (Hijo<AnchoDeLista>(caja) == nullptr) new AnchoDeLista(caja);
}

int AnchoCajaCerrada(const QComboBox& caja)
{
    int texto = 0;
    for (int i = 0; i < caja.count(); ++i)
        texto = std::max(texto, caja.fontMetrics().horizontalAdvance(TextoALaVista(caja.itemText(i))));
    if (texto == 0) return 0;
    QStyleOptionComboBox opcion;
    opcion.initFrom(&caja);
    opcion.editable = caja.isEditable();
    opcion.frame = caja.hasFrame();
    return caja.style()
        ->sizeFromContents(QStyle::CT_ComboBox, &opcion, QSize(texto, caja.fontMetrics().height()), &caja)
        .width();
}

int AnchoListaAbierta(const QComboBox& caja)
{
    const AnchoDeLista* ancho = Hijo<AnchoDeLista>(caja);
    return ancho ? ancho->ancho() : caja.width();
}

void VigilaListasDesplegables()
{
    QCoreApplication* aplicacion = QCoreApplication::instance();
    if (aplicacion == nullptr || Hijo<VigiaListas>(*aplicacion) != nullptr) return;
    aplicacion->installEventFilter(new VigiaListas(aplicacion));
}

}  // namespace ctl
