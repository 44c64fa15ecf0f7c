#include "MedidaTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWidget>
#include <cmath>

namespace ctl {

int MedidaVentana::TextWidth(const QString& texto) const
{
    constexpr int kTwipsPorPixel = 15;
    const QFont& fuente = ventana_.font();
    if (fuente != fuente_) {
        anchos_.clear();
        fuente_ = fuente;
    }
    if (const auto it = anchos_.find(texto); it != anchos_.end()) return it->second;
    const int ancho = QFontMetrics(fuente).horizontalAdvance(texto) * kTwipsPorPixel;
    anchos_.emplace(texto, ancho);
    return ancho;
}

int AnchoDeTexto(const QWidget& control)
{
    if (const auto* etiqueta = qobject_cast<const QLabel*>(&control)) {
        if (etiqueta->wordWrap() || etiqueta->text().isEmpty()) return 0;
        return etiqueta->sizeHint().width();
    }
    if (const auto* herramienta = qobject_cast<const QToolButton*>(&control)) {
        // A tool button's frame keeps a few pixels beside its text.
        constexpr int kMarcoHerramienta = 6;
        if (herramienta->arrowType() != Qt::NoArrow || herramienta->text().isEmpty()) return 0;
        return herramienta->fontMetrics().horizontalAdvance(herramienta->text().remove(u'&')) + kMarcoHerramienta;
    }
    if (const auto* boton = qobject_cast<const QPushButton*>(&control)) {
        // The text and the button's bevel; a style's minimum button width is no caption's need.
        constexpr int kBisel = 16;
        return boton->fontMetrics().horizontalAdvance(boton->text().remove(u'&')) + kBisel;
    }
    if (qobject_cast<const QCheckBox*>(&control)) return control.sizeHint().width();
    return 0;
}

int AltoDeTexto(const QWidget& control, int ancho)
{
    const int linea = control.fontMetrics().height();
    if (const auto* etiqueta = qobject_cast<const QLabel*>(&control)) {
        if (etiqueta->wordWrap() && !etiqueta->text().isEmpty()) return etiqueta->heightForWidth(ancho);
        return linea + 2 * etiqueta->frameWidth() + 2 * etiqueta->margin();
    }
    // Buttons and check boxes keep a pixel of bevel above and below their text; fields and drop-downs
    // a frame of two.
    if (const auto* herramienta = qobject_cast<const QToolButton*>(&control))
        return herramienta->arrowType() == Qt::NoArrow && !herramienta->text().isEmpty() ? linea + 2 : 0;
    if (qobject_cast<const QPushButton*>(&control) || qobject_cast<const QCheckBox*>(&control)) return linea + 2;
    if (qobject_cast<const QLineEdit*>(&control) || qobject_cast<const QComboBox*>(&control)) return linea + 4;
    return 0;
}

int AnchoCajaEditable(const QComboBox& caja, const QString& texto)
{
    const QLineEdit* linea = caja.lineEdit();
    if (linea == nullptr) return 0;
    // The edit line scrolls its text unless the text's advance, a pixel for the cursor and the font's
    // overhangs fit inside its margins of two pixels and its text margins.
    constexpr int kMargenLinea = 2;
    const QFontMetricsF medidas(linea->font());
    const int voladizos = static_cast<int>(
        std::ceil(std::max(0.0, -medidas.minLeftBearing()) + std::max(0.0, -medidas.minRightBearing())));
    const QMargins margenes = linea->textMargins();
    const int campo = static_cast<int>(std::ceil(medidas.horizontalAdvance(texto))) + 1 + voladizos + 2 * kMargenLinea +
                      margenes.left() + margenes.right();
    // The frame and the arrow: what the box keeps beside its edit field.
    QStyleOptionComboBox opcion;
    opcion.initFrom(&caja);
    opcion.editable = true;
    opcion.frame = caja.hasFrame();
    const QRect lugar = caja.style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, &caja);
    return campo + caja.width() - lugar.width();
}

}  // namespace ctl
