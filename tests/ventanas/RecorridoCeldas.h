#pragma once
// The texts in the cells of every grid, list and table of a window, as the user sees them: a column
// that identifies (a code, a lot, a serial, a position, a voucher number, a date, an amount) shows
// each of its texts whole; a column that describes (a name, a description, a remark) may shorten a
// text to its width only when the cell's tooltip carries it whole. A column that lies past the right
// edge of its view is reached by widening the window: the window is not of fixed width, and a scroll
// bar of the view reaches the column. Measured as the style draws them, a grid whose every column
// identifies shows each text whole across and top to bottom, its header rows among them.
#include "platform/controls/FlexGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTextLayout>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ventanas {

// A column headed by one of these words describes; every other column identifies.
inline bool ColumnaDescriptiva(const QString& titulo)
{
    static const char* const palabras[] = {"descrip",    "detalle",    "nombre", "concepto",
                                           "referencia", "comentario", "observ", "razon"};
    const QString t = titulo.toLower();
    for (const char* p : palabras)
        if (t.contains(QString::fromUtf8(p))) return true;
    return false;
}

namespace celdas {

// The horizontal header of a view (a flex grid keeps its own in its fixed rows and hides this one).
inline const QHeaderView* Encabezado(const QAbstractItemView& vista)
{
    if (const auto* tabla = qobject_cast<const QTableView*>(&vista)) return tabla->horizontalHeader();
    if (const auto* arbol = qobject_cast<const QTreeView*>(&vista)) return arbol->header();
    return nullptr;
}

inline QString Titulo(const QAbstractItemView& vista, int col)
{
    if (const auto* grilla = qobject_cast<const ctl::FlexGrid*>(&vista)) {
        QStringList partes;
        for (int f = 0; f < std::min(grilla->FixedRows(), grilla->Rows()); ++f)
            partes << grilla->TextMatrix(f, col).trimmed();
        return partes.join(u' ').trimmed();
    }
    return vista.model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
}

// Where the view's style puts a cell's text: its place less the check box and the picture, as the
// item delegate draws it.
inline QRect LugarDelTexto(const QAbstractItemView& vista, const QModelIndex& celda, const QFont& letra)
{
    QStyleOptionViewItem opcion;
    opcion.initFrom(&vista);
    opcion.widget = &vista;
    opcion.rect = vista.visualRect(celda);
    opcion.font = letra;
    opcion.fontMetrics = QFontMetrics(letra);
    opcion.text = celda.data(Qt::DisplayRole).toString();
    opcion.features = QStyleOptionViewItem::HasDisplay;
    if (celda.data(Qt::CheckStateRole).isValid()) opcion.features |= QStyleOptionViewItem::HasCheckIndicator;
    if (celda.data(Qt::DecorationRole).isValid()) {
        opcion.features |= QStyleOptionViewItem::HasDecoration;
        opcion.decorationSize = vista.iconSize().isValid() ? vista.iconSize() : QSize(16, 16);
    }
    return vista.style()->subElementRect(QStyle::SE_ItemViewItemText, &opcion, &vista);
}

// The room across for a cell's text: its place less the text's own margins.
inline int AnchoParaTexto(const QAbstractItemView& vista, const QModelIndex& celda, const QFont& letra)
{
    const int margen = vista.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &vista) + 1;
    return LugarDelTexto(vista, celda, letra).width() - 2 * margen;
}

inline std::string Nombre(const QWidget& raiz, const QWidget& w)
{
    return raiz.objectName().toStdString() + "/" +
           (w.objectName().isEmpty() ? std::string(w.metaObject()->className()) : w.objectName().toStdString());
}

// One column's cut texts: the first one and how many.
struct Corte {
    QString texto;
    int necesita = 0;
    int tiene = 0;
    int cuantas = 0;
};

// A column that lies past the right edge of its view.
struct Desborde {
    const QAbstractItemView* vista;
    int col;
    std::string columna;
};

inline bool AlcanzaLaBarra(const QAbstractItemView& vista)
{
    const QScrollBar* barra = vista.horizontalScrollBar();
    return vista.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && barra != nullptr && barra->maximum() > 0;
}

inline bool Fuera(const Desborde& d)
{
    const QHeaderView& encabezado = *Encabezado(*d.vista);
    return encabezado.sectionPosition(d.col) + encabezado.sectionSize(d.col) > d.vista->viewport()->width() &&
           !AlcanzaLaBarra(*d.vista);
}

// The columns past the edge are reached by widening the window: it is not of fixed width, and their
// view's scroll bar reaches them, or the window widened by what they lack shows them.
inline void RevisaDesbordes(QWidget& ventana, const std::vector<Desborde>& desbordes, std::vector<std::string>& salida)
{
    if (desbordes.empty()) return;
    if (ventana.minimumWidth() == ventana.maximumWidth()) {
        for (const Desborde& d : desbordes)
            salida.push_back(d.columna + " lies past the right edge of a window that cannot widen");
        return;
    }
    std::vector<Desborde> fuera;
    for (const Desborde& d : desbordes)
        if (Fuera(d)) fuera.push_back(d);
    if (fuera.empty()) return;
    int falta = 0;
    for (const Desborde& d : fuera) {
        const QHeaderView& encabezado = *Encabezado(*d.vista);
        falta = std::max(falta, encabezado.sectionPosition(d.col) + encabezado.sectionSize(d.col) -
                                    d.vista->viewport()->width());
    }
    const QSize antes = ventana.size();
    const QSize ancha(std::min(ventana.maximumWidth(), antes.width() + falta), antes.height());
    ventana.resize(ancha);
    // The window manager and then the views' own layout follow the new size in their own time.
    static_cast<void>(QTest::qWaitFor(
        [&] { return ventana.size() == ancha && std::none_of(fuera.begin(), fuera.end(), Fuera); }, 5000));
    for (const Desborde& d : fuera)
        if (Fuera(d))
            salida.push_back(d.columna + " lies past the right edge, and widening the window does not reach it");
    ventana.resize(antes);
    static_cast<void>(QTest::qWaitFor([&] { return ventana.size() == antes; }, 2000));
    QApplication::processEvents();
}

inline void RevisaColumnas(const QWidget& raiz, const QAbstractItemView& vista, std::vector<std::string>& salida,
                           std::vector<Desborde>& desbordes)
{
    const QAbstractItemModel* modelo = vista.model();
    const QHeaderView* encabezado = Encabezado(vista);
    if (modelo == nullptr || encabezado == nullptr) return;
    const auto* grilla = qobject_cast<const ctl::FlexGrid*>(&vista);
    const int primera = grilla != nullptr ? std::min(grilla->FixedRows(), grilla->Rows()) : 0;
    const int visible = vista.viewport()->width();
    for (int c = 0; c < modelo->columnCount(); ++c) {
        // A column a pixel or two wide is hidden by design (it carries a value, not a caption).
        if (encabezado->isSectionHidden(c) || encabezado->sectionSize(c) <= 2) continue;
        const QString titulo = Titulo(vista, c);
        const std::string columna = Nombre(raiz, vista) + " column \"" + titulo.toStdString() + "\"";
        if (encabezado->sectionPosition(c) + encabezado->sectionSize(c) > visible)
            desbordes.push_back({&vista, c, columna});
        const bool describe = ColumnaDescriptiva(titulo);
        Corte corte;
        for (int f = primera; f < modelo->rowCount(); ++f) {
            const QModelIndex celda = modelo->index(f, c);
            const QString texto = celda.data(Qt::DisplayRole).toString();
            if (texto.trimmed().isEmpty()) continue;
            const QVariant fuente = celda.data(Qt::FontRole);
            const QFont letra = fuente.isValid() ? fuente.value<QFont>() : vista.font();
            // Laid out in fractions of a pixel: a text a fraction wider than its room is shortened.
            const int necesita = static_cast<int>(std::ceil(QFontMetricsF(letra).horizontalAdvance(texto)));
            const int tiene = AnchoParaTexto(vista, celda, letra);
            if (necesita <= tiene) continue;
            if (describe && celda.data(Qt::ToolTipRole).toString() == texto) continue;
            if (corte.cuantas++ == 0) corte = Corte{texto, necesita, tiene, 1};
        }
        if (corte.cuantas == 0) continue;
        salida.push_back(columna + " cuts \"" + corte.texto.toStdString() + "\" (" + std::to_string(corte.necesita) +
                         " > " + std::to_string(corte.tiene) + ")" +
                         (describe ? " without its whole text in the tooltip" : "") + ", " +
                         std::to_string(corte.cuantas) + (corte.cuantas == 1 ? " cell" : " cells"));
    }
}

// A cell's text as the style lays it out to draw it, one line per line break: the widest line's
// natural width (its last letter's overhang included) and the lines' height.
inline QSizeF TextoDibujado(QString texto, const QFont& letra)
{
    texto.replace(u'\n', QChar::LineSeparator);
    QTextLayout capa(texto, letra);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::ManualWrap);
    capa.setTextOption(opcion);
    QSizeF medida;
    capa.beginLayout();
    for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
        linea.setLineWidth(std::numeric_limits<short>::max());  // the line breaks only where the text does
        medida.setWidth(std::max(medida.width(), linea.naturalTextWidth()));
        medida.rheight() += linea.height();
    }
    capa.endLayout();
    return medida;
}

// The texts of a view that the style draws cut, the header rows of a flex grid among them: across,
// shortened with "…" where its natural width passes the room its place leaves between the margins;
// top to bottom, where its lines are taller than that place.
inline void RevisaDibujo(const QWidget& raiz, const QAbstractItemView& vista, std::vector<std::string>& salida)
{
    const QAbstractItemModel* modelo = vista.model();
    const QHeaderView* encabezado = Encabezado(vista);
    if (modelo == nullptr || encabezado == nullptr) return;
    const auto* tabla = qobject_cast<const QTableView*>(&vista);
    const int margen = vista.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &vista) + 1;
    Corte ancho;
    Corte alto;
    for (int f = 0; f < modelo->rowCount(); ++f) {
        if (tabla != nullptr && tabla->isRowHidden(f)) continue;
        for (int c = 0; c < modelo->columnCount(); ++c) {
            if (encabezado->isSectionHidden(c) || encabezado->sectionSize(c) <= 2) continue;
            const QModelIndex celda = modelo->index(f, c);
            const QString texto = celda.data(Qt::DisplayRole).toString();
            if (texto.trimmed().isEmpty()) continue;
            const QVariant fuente = celda.data(Qt::FontRole);
            const QFont letra = fuente.isValid() ? fuente.value<QFont>() : vista.font();
            const QSizeF dibujado = TextoDibujado(texto, letra);
            const QRect lugar = LugarDelTexto(vista, celda, letra);
            const int necesitaAncho = static_cast<int>(std::ceil(dibujado.width()));
            const int necesitaAlto = static_cast<int>(std::ceil(dibujado.height()));
            if (necesitaAncho > lugar.width() - 2 * margen && ancho.cuantas++ == 0)
                ancho = Corte{texto, necesitaAncho, lugar.width() - 2 * margen, 1};
            if (necesitaAlto > lugar.height() && alto.cuantas++ == 0)
                alto = Corte{texto, necesitaAlto, lugar.height(), 1};
        }
    }
    const auto anota = [&](const Corte& corte, const char* como) {
        if (corte.cuantas == 0) return;
        salida.push_back(Nombre(raiz, vista) + " draws \"" + corte.texto.toStdString() + "\" cut " + como + " (" +
                         std::to_string(corte.necesita) + " > " + std::to_string(corte.tiene) + "), " +
                         std::to_string(corte.cuantas) + (corte.cuantas == 1 ? " cell" : " cells"));
    };
    anota(ancho, "across");
    anota(alto, "top to bottom");
}

}  // namespace celdas

// Every cell text of the grids, lists and tables of `raiz` that their style draws cut, across or top
// to bottom, whatever the column holds (a tooltip does not count): one line per view and direction.
inline std::vector<std::string> CeldasCortadasAlDibujarse(QWidget& raiz)
{
    std::vector<std::string> salida;
    for (const QAbstractItemView* vista : raiz.findChildren<QAbstractItemView*>())
        if (vista->isVisibleTo(&raiz) && !vista->isWindow()) celdas::RevisaDibujo(raiz, *vista, salida);
    return salida;
}

// Every cut cell text of the grids, lists and tables of `raiz` that it shows (those inside `datos`
// aside), one line per column. A window whose columns lie past its edge is widened to reach them and
// given its size back.
inline std::vector<std::string> CeldasCortadas(QWidget& raiz, const std::set<const QWidget*>& datos = {})
{
    std::vector<std::string> salida;
    std::vector<celdas::Desborde> desbordes;
    for (const QAbstractItemView* vista : raiz.findChildren<QAbstractItemView*>()) {
        if (!vista->isVisibleTo(&raiz) || vista->isWindow()) continue;
        bool dentro = false;
        for (const QWidget* d : datos) dentro = dentro || d == vista || d->isAncestorOf(vista);
        if (!dentro) celdas::RevisaColumnas(raiz, *vista, salida, desbordes);
    }
    celdas::RevisaDesbordes(raiz, desbordes, salida);
    return salida;
}

}  // namespace ventanas
