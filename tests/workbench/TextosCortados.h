/*
 * Walks every visible child of a window, except those inside the widgets passed as data, and works
 * out how wide each control's fixed text needs to be. That width comes from the widget's font
 * metrics plus a margin, which is either a fixed number of pixels or a value from the widget's
 * style. It is compared with the width the control actually has. Each shortfall becomes one line
 * of the form window/control "text" (needs > has). Labels are also reported when a later visible,
 * opaque sibling overlaps their text, and the result is empty when nothing is cut.
 */
#pragma once
// Every fixed text of a window that its control cannot show whole in the fonts it has: labels,
// buttons, check boxes, frame captions, the entries of drop-down boxes, list headers and the fixed
// row of grids. Texts that are data (an account's name, the status panels) are left out by the caller.
#include "platform/controls/FlexGrid.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <set>
#include <string>
#include <vector>

namespace wbtest {

// What an entry of a drop-down box shows: drop-downs whose entries carry a code far to the right,
// after a run of blanks, show only the part before the blanks.
inline QString TextoVisibleDeEntrada(const QString& entrada)
{
    // The first double blank marks where the hidden code begins, so "Efectivo   EF" shows as
    // "Efectivo". With no double blank, indexOf gives -1 and the whole entry is kept.
    const qsizetype blancos = entrada.indexOf(QStringLiteral("  "));
    return (blancos < 0 ? entrada : entrada.left(blancos)).trimmed();
}

// Results come in the order findChildren lists the widgets. Each widget in `datos` is skipped
// together with all of its descendants.
inline std::vector<std::string> TextosCortados(const QWidget& raiz, const std::set<const QWidget*>& datos = {})
{
    std::vector<std::string> cortes;
    // Records only a real shortfall: a label needing 87 px in an 80 px width gives "(87 > 80)".
    const auto anota = [&](const QWidget& w, const QString& texto, int necesita, int tiene) {
        if (necesita > tiene)
            cortes.push_back(raiz.objectName().toStdString() + "/" + w.objectName().toStdString() + " \"" +
                             texto.toStdString() + "\" (" + std::to_string(necesita) + " > " + std::to_string(tiene) +
                             ")");
    };
    const auto dentro = [&](const QWidget* w) {
        for (const QWidget* d : datos)
            if (w == d || d->isAncestorOf(w)) return true;
        return false;
    };
    for (const QWidget* w : raiz.findChildren<QWidget*>()) {
        // Visibility is judged relative to raiz, so a child counts as visible when it would show
        // once raiz itself is shown.
        if (!w->isVisibleTo(&raiz) || dentro(w)) continue;
        const QFontMetrics medidas = w->fontMetrics();
        const QStyle& estilo = *w->style();
        if (const auto* etiqueta = qobject_cast<const QLabel*>(w)) {
            // Wrapped labels can grow taller instead of wider, and rich text is not measured by
            // its plain advance. Empty labels have nothing to cut, so all three are skipped.
            if (etiqueta->wordWrap() || etiqueta->text().isEmpty() || etiqueta->textFormat() == Qt::RichText) continue;
            // Margin and frame count on both sides; a negative indent counts as zero.
            const int necesita = medidas.horizontalAdvance(etiqueta->text()) + 2 * etiqueta->margin() +
                                 2 * etiqueta->frameWidth() + std::max(0, etiqueta->indent());
            anota(*w, etiqueta->text(), necesita, w->width());
            // Nor is its text covered by a control laid over it (a later sibling is drawn on top).
            const QRect texto =
                QStyle::alignedRect(etiqueta->layoutDirection(), etiqueta->alignment(),
                                    QSize(std::min(necesita, w->width()), medidas.height()), etiqueta->geometry());
            // Siblings after the label in the parent's child list are painted over it. Skipped
            // overlaps: windows, hidden widgets, and plain QWidget, QFrame or group-box containers
            // without auto-filled background, since the text shows through those.
            const QObjectList& hermanos = w->parentWidget()->children();
            for (qsizetype i = hermanos.indexOf(w) + 1; i < hermanos.size(); ++i) {
                const auto* encima = qobject_cast<const QWidget*>(hermanos[i]);
                const bool transparente = encima && !encima->autoFillBackground() &&
                                          (qobject_cast<const QGroupBox*>(encima) ||
                                           QString::fromLatin1(encima->metaObject()->className()) == u"QWidget" ||
                                           QString::fromLatin1(encima->metaObject()->className()) == u"QFrame");
                if (encima && !encima->isWindow() && encima->isVisibleTo(&raiz) && !transparente &&
                    encima->geometry().intersects(texto))
                    cortes.push_back(raiz.objectName().toStdString() + "/" + w->objectName().toStdString() + " \"" +
                                     etiqueta->text().toStdString() + "\" covered by " +
                                     encima->objectName().toStdString());
            }
        } else if (const auto* herramienta = qobject_cast<const QToolButton*>(w)) {
            // Icon-only tool buttons show no text, and tool buttons whose names start with "qt_"
            // are skipped.
            if (herramienta->toolButtonStyle() == Qt::ToolButtonIconOnly || herramienta->text().isEmpty() ||
                herramienta->objectName().startsWith(QStringLiteral("qt_")))
                continue;
            // The '&' mnemonic marker is not drawn, so it is removed before measuring; 6 px allows
            // for the button's frame.
            anota(*w, herramienta->text(), medidas.horizontalAdvance(herramienta->text().remove(u'&')) + 6, w->width());
        } else if (const auto* boton = qobject_cast<const QAbstractButton*>(w)) {
            const QString texto = boton->text().remove(u'&');
            if (texto.isEmpty()) continue;
            // Other buttons get a flat 8 px. Check boxes and radio buttons instead take their
            // indicator width, the gap to the label and 2 px from the style.
            int marco = 8;
            if (qobject_cast<const QCheckBox*>(w))
                marco = estilo.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                        estilo.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) + 2;
            else if (qobject_cast<const QRadioButton*>(w))
                marco = estilo.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                        estilo.pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) + 2;
            anota(*w, texto, medidas.horizontalAdvance(texto) + marco, w->width());
        } else if (const auto* marco = qobject_cast<const QGroupBox*>(w)) {
            if (marco->title().isEmpty()) continue;
            anota(*w, marco->title(), medidas.horizontalAdvance(marco->title()) + 16, w->width());
        } else if (const auto* caja = qobject_cast<const QComboBox*>(w)) {
            // The option is filled like the box's own, so the style's edit-field rectangle leaves
            // out the arrow and frame.
            QStyleOptionComboBox opcion;
            opcion.initFrom(caja);
            opcion.editable = caja->isEditable();
            opcion.frame = caja->hasFrame();
            const int campo =
                estilo.subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, caja).width();
            // An editable box is checked only for its current text plus 4 px. A fixed list checks
            // every entry, since any of them can be chosen.
            if (caja->isEditable()) {
                anota(*w, caja->currentText(), medidas.horizontalAdvance(caja->currentText()) + 4, campo);
                continue;
            }
            for (int i = 0; i < caja->count(); ++i) {
                const QString visible = TextoVisibleDeEntrada(caja->itemText(i));
                anota(*w, visible, medidas.horizontalAdvance(visible), campo);
            }
        } else if (const auto* encabezado = qobject_cast<const QHeaderView*>(w)) {
            // Only horizontal headers with a model have captions to check. They are measured in
            // the header's own font, with the style's header margin counted on both sides.
            if (encabezado->orientation() != Qt::Horizontal || encabezado->model() == nullptr) continue;
            const QFontMetrics medidasEncabezado(encabezado->font());
            const int margen = 2 * estilo.pixelMetric(QStyle::PM_HeaderMargin, nullptr, encabezado);
            for (int s = 0; s < encabezado->count(); ++s) {
                // A column a pixel or two wide is hidden by design (it carries a value, not a caption).
                if (encabezado->isSectionHidden(s) || encabezado->sectionSize(s) <= encabezado->minimumSectionSize())
                    continue;
                const QString titulo =
                    encabezado->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
                if (titulo.isEmpty()) continue;
                anota(*w, titulo, medidasEncabezado.horizontalAdvance(titulo) + margen, encabezado->sectionSize(s));
            }
        } else if (const auto* grilla = qobject_cast<const ctl::FlexGrid*>(w)) {
            // The min guards a grid that has fewer rows than fixed rows. Hidden columns and
            // columns at most 2 px wide are skipped, like the header's minimal sections.
            for (int f = 0; f < std::min(grilla->FixedRows(), grilla->Rows()); ++f)
                for (int c = 0; c < grilla->Cols(); ++c) {
                    if (grilla->isColumnHidden(c) || grilla->columnWidth(c) <= 2) continue;
                    const QString titulo = grilla->TextMatrix(f, c).trimmed();
                    if (!titulo.isEmpty())
                        anota(*w, titulo, medidas.horizontalAdvance(titulo) + 6, grilla->columnWidth(c));
                }
        }
    }
    return cortes;
}

}  // namespace wbtest
