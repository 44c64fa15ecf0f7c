/*
 * Walks every descendant of a root widget and measures, in pixels from its own font metrics and
 * style, the width (and for one-line texts the height) each fixed text needs against what its
 * control gives it. `TextosCortados` skips what the root does not show and anything inside the
 * caller's data widgets, runs the edge-of-parent check on each remaining widget, then hands it to
 * the one checker for its type. Every checker reports through a `Cortes`, which appends one
 * readable line per problem to the caller's vector, so an empty vector means nothing is cut.
 * `MenuCortado` checks pop-up menus apart, down through their submenus.
 */
#pragma once
// Every fixed text of a window that its control cannot show whole in the fonts it has: labels (across
// and top to bottom), buttons, check boxes, frame captions, tab captions, the entries of drop-down
// boxes, list headers and the fixed row of grids; and every command of a toolbar that is not in
// sight on the bar itself (hidden, pushed past its end, or behind the overflow arrow). Texts that are
// data (an account's name) are left out by the caller.
#include "platform/controls/FlexGrid.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// What an entry of a drop-down box shows: drop-downs whose entries carry a code far to the right,
// after a run of blanks, show only the part before the blanks.
inline QString TextoVisibleDeEntrada(const QString& entrada)
{
    // Only a run of two or more blanks splits: "Caja chica      101" shows "Caja chica", while
    // "Caja chica" (one blank) is kept whole, trimmed.
    const qsizetype blancos = entrada.indexOf(QStringLiteral("  "));
    return (blancos < 0 ? entrada : entrada.left(blancos)).trimmed();
}

namespace detalle {

// Formats each problem as "root/control "text" (...)" into the caller's vector, naming the control
// by its object name or, when it has none, by its class.
class Cortes {
public:
    Cortes(const QWidget& raiz, std::vector<std::string>& salida) : raiz_(raiz), salida_(salida) {}

    // Records only when the need is strictly larger: need 120 against 100 with `medida` "height "
    // gives "Dialog/lblTotal "Total" (height 120 > 100)"; need equal to room records nothing.
    void anota(const QWidget& w, const QString& texto, int necesita, int tiene, const char* medida = "")
    {
        if (necesita > tiene)
            salida_.push_back(nombre(w) + " \"" + texto.toStdString() + "\" (" + medida + std::to_string(necesita) +
                              " > " + std::to_string(tiene) + ")");
    }
    // Records unconditionally, for findings that are not a width comparison (covered, out of
    // sight, past an edge).
    void dice(const QWidget& w, const QString& texto, const std::string& que)
    {
        salida_.push_back(nombre(w) + " \"" + texto.toStdString() + "\" " + que);
    }

private:
    std::string nombre(const QWidget& w) const
    {
        return raiz_.objectName().toStdString() + "/" +
               (w.objectName().isEmpty() ? std::string(w.metaObject()->className()) : w.objectName().toStdString());
    }
    const QWidget& raiz_;
    std::vector<std::string>& salida_;
};

// A line of text needs the font's full height: less and its letters lose their feet.
inline void RevisaAlto(Cortes& cortes, const QWidget& w, const QString& texto, int alto)
{
    // A multi-line text needs several line heights, so one font height says nothing about it and
    // it is skipped.
    if (texto.contains(u'\n')) return;
    cortes.anota(w, texto, w.fontMetrics().height(), alto, "height ");
}

inline void RevisaEtiqueta(Cortes& cortes, const QLabel& etiqueta, const QWidget& raiz)
{
    // Wrapped, empty and rich texts are skipped because measuring the raw text's advance on one
    // line would not match what is drawn.
    if (etiqueta.wordWrap() || etiqueta.text().isEmpty() || etiqueta.textFormat() == Qt::RichText) return;
    const QFontMetrics medidas = etiqueta.fontMetrics();
    // Both margins and both frame widths count; a negative indent (the label's automatic one)
    // counts as zero.
    const int necesita = medidas.horizontalAdvance(etiqueta.text()) + 2 * etiqueta.margin() +
                         2 * etiqueta.frameWidth() + std::max(0, etiqueta.indent());
    cortes.anota(etiqueta, etiqueta.text(), necesita, etiqueta.width());
    // Height room is the contents rectangle less the margins on top and bottom.
    RevisaAlto(cortes, etiqueta, etiqueta.text(), etiqueta.contentsRect().height() - 2 * etiqueta.margin());
    // Nor is its text covered by a control laid over it (a later sibling is drawn on top).
    const QRect texto =
        QStyle::alignedRect(etiqueta.layoutDirection(), etiqueta.alignment(),
                            QSize(std::min(necesita, etiqueta.width()), medidas.height()), etiqueta.geometry());
    // Only siblings after the label in its parent's child list are tested, since those are painted
    // later and so on top of it.
    const QObjectList& hermanos = etiqueta.parentWidget()->children();
    for (qsizetype i = hermanos.indexOf(&etiqueta) + 1; i < hermanos.size(); ++i) {
        const auto* encima = qobject_cast<const QWidget*>(hermanos[i]);
        // A plain QWidget or QFrame (exact class name, so subclasses do not qualify) or a group
        // box, with no filled background, lets the label show through and is not counted as
        // covering.
        const bool transparente = encima && !encima->autoFillBackground() &&
                                  (qobject_cast<const QGroupBox*>(encima) ||
                                   QString::fromLatin1(encima->metaObject()->className()) == u"QWidget" ||
                                   QString::fromLatin1(encima->metaObject()->className()) == u"QFrame");
        if (encima && !encima->isWindow() && encima->isVisibleTo(&raiz) && !transparente &&
            encima->geometry().intersects(texto))
            cortes.dice(etiqueta, etiqueta.text(), "covered by " + encima->objectName().toStdString());
    }
}

inline void RevisaBoton(Cortes& cortes, const QAbstractButton& boton)
{
    // Mnemonic ampersands take no room on screen; controls named "qt_" are Qt's own internal ones
    // and are skipped.
    const QString texto = boton.text().remove(u'&');
    if (texto.isEmpty() || boton.objectName().startsWith(QStringLiteral("qt_"))) return;
    const QStyle& estilo = *boton.style();
    const QFontMetrics medidas = boton.fontMetrics();
    if (const auto* herramienta = qobject_cast<const QToolButton*>(&boton)) {
        // An icon-only tool button with an icon, or an arrow button, shows no text to measure;
        // other tool buttons get a 6 px allowance and no height check.
        if (herramienta->toolButtonStyle() == Qt::ToolButtonIconOnly && !herramienta->icon().isNull()) return;
        if (herramienta->arrowType() != Qt::NoArrow) return;
        cortes.anota(boton, texto, medidas.horizontalAdvance(texto) + 6, boton.width());
        return;
    }
    // Push buttons get 8 px; a check box or radio button adds its indicator, the label spacing and
    // 2 px, e.g. 13 + 4 + 2 = 19.
    int marco = 8;
    if (qobject_cast<const QCheckBox*>(&boton))
        marco = estilo.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &boton) +
                estilo.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &boton) + 2;
    else if (qobject_cast<const QRadioButton*>(&boton))
        marco = estilo.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &boton) +
                estilo.pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &boton) + 2;
    cortes.anota(boton, texto, medidas.horizontalAdvance(texto) + marco, boton.width());
    RevisaAlto(cortes, boton, texto, boton.height());
}

inline void RevisaCaja(Cortes& cortes, const QComboBox& caja)
{
    const QStyle& estilo = *caja.style();
    const QFontMetrics medidas = caja.fontMetrics();
    QStyleOptionComboBox opcion;
    opcion.initFrom(&caja);
    opcion.editable = caja.isEditable();
    opcion.frame = caja.hasFrame();
    // Room is the style's edit field only, which excludes the drop-down arrow's part of the box.
    const int campo = estilo.subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, &caja).width();
    // An editable box is checked only for the text it holds now, with 4 px allowance.
    if (caja.isEditable()) {
        cortes.anota(caja, caja.currentText(), medidas.horizontalAdvance(caja.currentText()) + 4, campo);
        return;
    }
    // A fixed list is checked for every entry, not just the selected one, since any may be chosen.
    for (int i = 0; i < caja.count(); ++i) {
        const QString visible = TextoVisibleDeEntrada(caja.itemText(i));
        cortes.anota(caja, visible, medidas.horizontalAdvance(visible), campo);
    }
}

inline void RevisaEncabezado(Cortes& cortes, const QHeaderView& encabezado)
{
    // Vertical headers and headers without a model carry no captions to check.
    if (encabezado.orientation() != Qt::Horizontal || encabezado.model() == nullptr) return;
    const QFontMetrics medidas(encabezado.font());
    // The header margin is applied on both sides of the caption.
    const int margen = 2 * encabezado.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &encabezado);
    for (int s = 0; s < encabezado.count(); ++s) {
        // A column a pixel or two wide is hidden by design (it carries a value, not a caption).
        if (encabezado.isSectionHidden(s) || encabezado.sectionSize(s) <= encabezado.minimumSectionSize()) continue;
        const QString titulo = encabezado.model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
        if (titulo.isEmpty()) continue;
        cortes.anota(encabezado, titulo, medidas.horizontalAdvance(titulo) + margen, encabezado.sectionSize(s));
    }
}

inline void RevisaGrilla(Cortes& cortes, const ctl::FlexGrid& grilla)
{
    const QFontMetrics medidas = grilla.fontMetrics();
    // Capped by the row count so a grid with fewer rows than fixed rows is not read past its end.
    for (int f = 0; f < std::min(grilla.FixedRows(), grilla.Rows()); ++f)
        for (int c = 0; c < grilla.Cols(); ++c) {
            // Columns of 2 px or less are hidden by design, as in the header check.
            if (grilla.isColumnHidden(c) || grilla.columnWidth(c) <= 2) continue;
            const QString titulo = grilla.TextMatrix(f, c).trimmed();
            if (!titulo.isEmpty())
                cortes.anota(grilla, titulo, medidas.horizontalAdvance(titulo) + 6, grilla.columnWidth(c));
        }
}

// Every command of the bar has its own button in sight on the bar, and the overflow arrow never shows.
inline void RevisaBarra(Cortes& cortes, const QToolBar& barra)
{
    for (QAction* accion : barra.actions()) {
        if (!accion->isVisible() || accion->isSeparator()) continue;
        const QWidget* boton = barra.widgetForAction(accion);
        // The tooltip names the command when it has one, since icon buttons often carry no visible
        // text.
        const QString nombre = accion->toolTip().isEmpty() ? accion->text() : accion->toolTip();
        // The command counts as in sight only if its button exists, is shown, and lies wholly
        // inside the bar's rectangle.
        if (boton == nullptr || !boton->isVisibleTo(&barra) || !barra.rect().contains(boton->geometry()))
            cortes.dice(barra, nombre, "is out of sight on its bar");
    }
    // Qt's overflow arrow is found by its internal object name.
    for (const QToolButton* extension : barra.findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        if (extension->isVisibleTo(&barra)) cortes.dice(barra, QStringLiteral("»"), "shows: commands hide behind it");
}

inline void RevisaPestanas(Cortes& cortes, const QTabBar& pestanas)
{
    for (int i = 0; i < pestanas.count(); ++i) {
        if (!pestanas.isTabVisible(i)) continue;
        const QString texto = pestanas.tabText(i).remove(u'&');
        const QRect lugar = pestanas.tabRect(i);
        cortes.anota(pestanas, texto, pestanas.fontMetrics().horizontalAdvance(texto) + 8, lugar.width());
        // A tab can be wide enough yet still lie outside the bar when the tabs overflow it.
        if (!pestanas.rect().contains(lugar)) cortes.dice(pestanas, texto, "lies past the end of its bar");
    }
}

// A control that its parent shows only in part (it reaches past the parent's edge).
inline void RevisaDentroDelPadre(Cortes& cortes, const QWidget& w)
{
    const QWidget* padre = w.parentWidget();
    // Content of a scroll area's viewport may lie past the viewport's edge by design, and toolbar
    // contents are judged by `RevisaBarra`.
    if (padre == nullptr || w.isWindow() || qobject_cast<const QAbstractScrollArea*>(padre->parentWidget()) ||
        qobject_cast<const QToolBar*>(padre))
        return;
    QString texto;
    QRect ocupa = w.geometry();
    if (const auto* etiqueta = qobject_cast<const QLabel*>(&w)) {
        // A label's text, not its whole box, must lie inside the frame.
        texto = etiqueta->textFormat() == Qt::RichText ? QString() : etiqueta->text();
        const QSize necesita(std::min(etiqueta->fontMetrics().horizontalAdvance(texto) + 2 * etiqueta->margin() +
                                          2 * etiqueta->frameWidth(),
                                      etiqueta->width()),
                             std::min(etiqueta->fontMetrics().height(), etiqueta->height()));
        // The label's text rectangle is clipped to the label's own size and aligned as the label
        // aligns it, so empty label area past the frame is not reported.
        ocupa = QStyle::alignedRect(etiqueta->layoutDirection(), etiqueta->alignment(), necesita, w.geometry());
    } else if (const auto* boton = qobject_cast<const QAbstractButton*>(&w))
        texto = boton->text().isEmpty() ? boton->toolTip() : boton->text();
    else if (const auto* caja = qobject_cast<const QComboBox*>(&w))
        texto = caja->currentText();
    else
        return;
    // Controls with nothing to name in the report, or Qt's internal ones, are left out.
    if (texto.isEmpty() || w.objectName().startsWith(QStringLiteral("qt_"))) return;
    if (!padre->rect().contains(ocupa)) cortes.dice(w, texto, "reaches past the edge of its frame");
}

}  // namespace detalle

inline std::vector<std::string> TextosCortados(const QWidget& raiz, const std::set<const QWidget*>& datos = {})
{
    std::vector<std::string> salida;
    detalle::Cortes cortes(raiz, salida);
    // True for each widget in `datos` and for everything beneath one.
    const auto dentro = [&](const QWidget* w) {
        for (const QWidget* d : datos)
            if (w == d || d->isAncestorOf(w)) return true;
        return false;
    };
    // `findChildren` is recursive, so nested controls at any depth are reached.
    for (const QWidget* w : raiz.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&raiz) || w->isWindow() || dentro(w)) continue;
        // Runs on every remaining widget before the type dispatch, so a label can be reported both
        // as cut and as past its frame.
        detalle::RevisaDentroDelPadre(cortes, *w);
        // The else-if chain gives each widget one checker; a check box, being an abstract button,
        // goes to `RevisaBoton`.
        if (const auto* etiqueta = qobject_cast<const QLabel*>(w)) {
            detalle::RevisaEtiqueta(cortes, *etiqueta, raiz);
        } else if (const auto* boton = qobject_cast<const QAbstractButton*>(w)) {
            detalle::RevisaBoton(cortes, *boton);
        } else if (const auto* marco = qobject_cast<const QGroupBox*>(w)) {
            // A frame caption gets 16 px of allowance for the frame's edges.
            if (!marco->title().isEmpty())
                cortes.anota(*w, marco->title(), w->fontMetrics().horizontalAdvance(marco->title()) + 16, w->width());
        } else if (const auto* caja = qobject_cast<const QComboBox*>(w)) {
            detalle::RevisaCaja(cortes, *caja);
        } else if (const auto* encabezado = qobject_cast<const QHeaderView*>(w)) {
            detalle::RevisaEncabezado(cortes, *encabezado);
        } else if (const auto* grilla = qobject_cast<const ctl::FlexGrid*>(w)) {
            detalle::RevisaGrilla(cortes, *grilla);
        } else if (const auto* barra = qobject_cast<const QToolBar*>(w)) {
            detalle::RevisaBarra(cortes, *barra);
        } else if (const auto* pestanas = qobject_cast<const QTabBar*>(w)) {
            detalle::RevisaPestanas(cortes, *pestanas);
        }
    }
    return salida;
}

// A pop-up menu opens whole on the screen, each entry in the width the menu takes.
inline std::vector<std::string> MenuCortado(const QMenu& menu, const QScreen& pantalla)
{
    std::vector<std::string> salida;
    // The size the menu asks for is compared with the screen area free of panels, in each
    // dimension apart.
    const QSize tamano = menu.sizeHint();
    if (tamano.width() > pantalla.availableGeometry().width() ||
        tamano.height() > pantalla.availableGeometry().height())
        salida.push_back(menu.title().toStdString() + " is larger than the screen");
    // Submenus are checked on the same screen and their findings appended after the parent's.
    for (const QAction* accion : menu.actions())
        if (accion->menu()) {
            const std::vector<std::string> sub = MenuCortado(*accion->menu(), pantalla);
            salida.insert(salida.end(), sub.begin(), sub.end());
        }
    return salida;
}

}  // namespace testsupport
