#pragma once
// Texts that a control in sight lays itself over: a label's text, a button's or check box's caption,
// a frame's caption, a list's header row, a tab strip, a field or a drop-down box, each where it lies
// in the window (cut by the controls that hold it), and any control drawn above it that paints there.
// A control is drawn above another when, under the parent they share, it comes later; a child is
// drawn above its parent. Controls that paint no background of their own (plain containers, frames,
// labels and check boxes) cover only with their texts.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <string>
#include <vector>

namespace ventanas {

namespace tapados {

// The place of a part of a control in the window's coordinates, cut by every control that holds it.
inline QRect EnLaVentana(const QWidget& raiz, const QWidget& w, const QRect& parte)
{
    QRect lugar(w.mapTo(&raiz, parte.topLeft()), parte.size());
    for (const QWidget* padre = &w; padre != nullptr && padre != &raiz; padre = padre->parentWidget())
        lugar &= QRect(padre->mapTo(&raiz, QPoint(0, 0)), padre->size());
    return lugar;
}

// Where a control shows its text, in its own coordinates; empty when it shows none.
inline QRect LugarDelTexto(const QWidget& w)
{
    if (const auto* etiqueta = qobject_cast<const QLabel*>(&w)) {
        if (etiqueta->text().isEmpty()) return {};
        if (etiqueta->wordWrap() || etiqueta->textFormat() == Qt::RichText) return etiqueta->contentsRect();
        const QFontMetrics medidas = etiqueta->fontMetrics();
        const QSize texto(std::min(medidas.horizontalAdvance(etiqueta->text()), etiqueta->contentsRect().width()),
                          std::min(medidas.height(), etiqueta->contentsRect().height()));
        return QStyle::alignedRect(etiqueta->layoutDirection(), etiqueta->alignment(), texto, etiqueta->contentsRect());
    }
    if (const auto* marco = qobject_cast<const QGroupBox*>(&w)) {
        if (marco->title().isEmpty()) return {};
        QStyleOptionGroupBox opcion;
        opcion.initFrom(marco);
        opcion.text = marco->title();
        opcion.subControls = QStyle::SC_GroupBoxLabel;
        opcion.textAlignment = marco->alignment();
        return marco->style()->subControlRect(QStyle::CC_GroupBox, &opcion, QStyle::SC_GroupBoxLabel, marco);
    }
    if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w))
        return QRect(QPoint(0, 0), w.sizeHint().boundedTo(w.size()));
    // A button's caption lies inside its bevel: neighbours that share the bevel's edge cover nothing of it.
    if (const auto* boton = qobject_cast<const QAbstractButton*>(&w))
        return boton->text().isEmpty() ? QRect() : w.rect().adjusted(2, 2, -2, -2);
    if (qobject_cast<const QHeaderView*>(&w) || qobject_cast<const QTabBar*>(&w) || qobject_cast<const QComboBox*>(&w))
        return w.rect();
    if (qobject_cast<const QLineEdit*>(&w) && !qobject_cast<const QComboBox*>(w.parentWidget()) &&
        !qobject_cast<const QAbstractSpinBox*>(w.parentWidget()))
        return w.rect();
    return {};
}

// A control that paints only its texts, over what lies beneath it.
inline bool Transparente(const QWidget& w)
{
    if (w.autoFillBackground()) return false;
    const QLatin1StringView clase(w.metaObject()->className());
    return clase == QLatin1StringView("QWidget") || clase == QLatin1StringView("QFrame") ||
           qobject_cast<const QGroupBox*>(&w) || qobject_cast<const QLabel*>(&w) ||
           qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w);
}

// Whether `encima` is drawn after `debajo`.
inline bool DibujadoEncima(const QWidget& encima, const QWidget& debajo)
{
    if (debajo.isAncestorOf(&encima)) return true;
    if (encima.isAncestorOf(&debajo)) return false;
    // The two controls' branches under the parent they share.
    for (const QWidget* a = &encima; a->parentWidget() != nullptr; a = a->parentWidget())
        for (const QWidget* b = &debajo; b->parentWidget() != nullptr; b = b->parentWidget())
            if (a->parentWidget() == b->parentWidget()) {
                const QObjectList& hermanos = a->parentWidget()->children();
                return hermanos.indexOf(a) > hermanos.indexOf(b);
            }
    return false;
}

inline std::string Nombre(const QWidget& w)
{
    const QRect r = w.geometry();
    return (w.objectName().isEmpty() ? std::string(w.metaObject()->className()) : w.objectName().toStdString()) + " (" +
           w.parentWidget()->metaObject()->className() + " " + std::to_string(r.x()) + "," + std::to_string(r.y()) +
           " " + std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
}

// The parts of the control that hide what lies beneath them.
inline QRect Tapa(const QWidget& w) { return Transparente(w) ? LugarDelTexto(w) : w.rect(); }

}  // namespace tapados

inline std::vector<std::string> TextosTapados(const QWidget& raiz)
{
    std::vector<const QWidget*> vistos;
    for (const QWidget* w : raiz.findChildren<QWidget*>())
        if (w->isVisibleTo(&raiz) && !w->isWindow()) vistos.push_back(w);
    std::vector<std::string> salida;
    for (const QWidget* debajo : vistos) {
        const QRect texto = tapados::LugarDelTexto(*debajo);
        if (texto.isEmpty() || debajo->objectName().startsWith(QStringLiteral("qt_"))) continue;
        const QRect textoEnVentana = tapados::EnLaVentana(raiz, *debajo, texto);
        if (textoEnVentana.isEmpty()) continue;
        for (const QWidget* encima : vistos) {
            if (encima == debajo || !tapados::DibujadoEncima(*encima, *debajo)) continue;
            // The pieces a control is made of (a box's field, a list's header) are part of its text.
            if (debajo->isAncestorOf(encima) && !qobject_cast<const QGroupBox*>(debajo)) continue;
            const QRect tapa = tapados::Tapa(*encima);
            if (!tapa.isEmpty() && tapados::EnLaVentana(raiz, *encima, tapa).intersects(textoEnVentana))
                salida.push_back(raiz.objectName().toStdString() + "/" + tapados::Nombre(*debajo) + " is covered by " +
                                 tapados::Nombre(*encima));
        }
    }
    return salida;
}

}  // namespace ventanas
