#include "MarcaDeFoco.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <algorithm>

namespace ctl {
namespace {

class MarcaSinFilas final : public QObject {
public:
    explicit MarcaSinFilas(QAbstractItemView& lista) : QObject(&lista), lista_(lista), area_(lista.viewport())
    {
        lista.installEventFilter(this);
        area_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // Compared with the viewport kept at the start, never asked of the list: the events of the list's
        // own destruction come by here once it is no longer a list.
        if (objeto == &lista_) {
            const bool foco = evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut;
            if (foco && area_ != nullptr) area_->update();
            return false;
        }
        if (objeto != area_ || evento->type() != QEvent::Paint || pintando_ || !SinFilasConFoco()) return false;
        // The list paints itself first (this filter sees that painting go by), then the mark goes on top.
        pintando_ = true;
        QCoreApplication::sendEvent(area_, evento);
        pintando_ = false;
        Marca();
        return true;
    }

private:
    bool SinFilasConFoco() const
    {
        const QAbstractItemModel* modelo = lista_.model();
        return lista_.hasFocus() && (modelo == nullptr || modelo->rowCount(lista_.rootIndex()) == 0);
    }

    void Marca() const
    {
        QWidget& area = *area_;
        const int alto = lista_.fontMetrics().height() + 4;
        QPainter pintor(&area);
        DibujaMarcaDeFoco(pintor, QRect(1, 1, area.width() - 3, std::min(alto, area.height() - 3)),
                          area.palette().color(QPalette::Text));
    }

    QAbstractItemView& lista_;
    QPointer<QWidget> area_;
    bool pintando_ = false;
};

}  // namespace

void MarcaElFocoSinFilas(QAbstractItemView& lista) { new MarcaSinFilas(lista); }

void DibujaMarcaDeFoco(QPainter& pintor, const QRect& marco, const QColor& color)
{
    QPen trazo(color, 1, Qt::DotLine);
    trazo.setCosmetic(true);
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, false);
    pintor.setPen(trazo);
    pintor.setBrush(Qt::NoBrush);
    pintor.drawRect(marco);
    pintor.restore();
}

}  // namespace ctl
