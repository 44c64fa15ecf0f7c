#pragma once
// The host window's TextWidth: the width of a text in the window's current font, in twips (the
// measuring unit of column widths). The voucher grids size their columns by it, so they follow the
// host's font and not the grid's.
#include <QFont>
#include <QString>
#include <unordered_map>

class QComboBox;
class QWidget;

namespace ctl {

class MedidaTexto {
public:
    virtual ~MedidaTexto() = default;
    virtual int TextWidth(const QString& texto) const = 0;
};

// A window's own measure: its font's advance of the text, 15 twips to the pixel as the grids take it.
// The widths measured are kept while the window's font stays the same: a grid layout measures the
// same captions on every load.
class MedidaVentana final : public MedidaTexto {
public:
    explicit MedidaVentana(const QWidget& ventana) : ventana_(ventana) {}
    int TextWidth(const QString& texto) const override;

private:
    const QWidget& ventana_;
    mutable QFont fuente_;  // the font the kept widths were measured in
    mutable std::unordered_map<QString, int> anchos_;
};

// The width a control's fixed caption needs in its own font; 0 for controls whose text is data.
int AnchoDeTexto(const QWidget& control);

// The height a control needs for one line of its text in its own font (a wrapped caption: its lines in
// the width it is given); 0 for controls that show no text of their own (a picture or an arrow).
int AltoDeTexto(const QWidget& control, int ancho);

// The width an editable box needs so that its edit line shows the text whole, the cursor after it
// included, without scrolling it: the box's frame and arrow as its style draws them at its size now.
int AnchoCajaEditable(const QComboBox& caja, const QString& texto);

}  // namespace ctl
