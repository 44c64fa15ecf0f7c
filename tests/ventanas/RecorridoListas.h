#pragma once
// The open drop-down lists of a window on the real display: every combo box in sight is opened, and
// each entry of its list must show whole in the room the open list gives it, neither shortened by the
// style nor cut at the list's edge, and the list must open inside the screen. An entry that carries a
// code at its right, after a run of blanks, is to show the part before the blanks.
//
// What an entry shows is read from its painting: it is painted once in the room it has and once in a
// room with no limit. In the second painting the text in sight ends where a wide gap begins (the run
// of blanks); up to there both paintings must be the same, and the text must end inside the room.
#include "support/TextosCortados.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QTest>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ventanas {

namespace listas {

// The entry painted by its list into a room of the given width, over the list's background.
inline QImage Pinta(const QAbstractItemView& vista, const QModelIndex& indice, const QSize& lugar)
{
    QStyleOptionViewItem opcion;
    opcion.initFrom(vista.viewport());
    opcion.rect = QRect(QPoint(0, 0), lugar);
    opcion.font = vista.font();
    opcion.fontMetrics = QFontMetrics(opcion.font);
    opcion.widget = &vista;
    opcion.state = QStyle::State_Enabled | QStyle::State_Active;
    QImage imagen(lugar, QImage::Format_RGB32);
    imagen.fill(vista.viewport()->palette().color(vista.viewport()->backgroundRole()));
    QPainter pintor(&imagen);
    vista.itemDelegateForIndex(indice)->paint(&pintor, opcion, indice);
    return imagen;
}

// Whether a column of the painting holds anything but the background its row ends with.
inline bool Tinta(const QImage& imagen, int x)
{
    for (int y = 0; y < imagen.height(); ++y)
        if (imagen.pixel(x, y) != imagen.pixel(imagen.width() - 1, y)) return true;
    return false;
}

// The last column of the text in sight: the ink before the first gap of `hueco` empty columns that
// opens at least `largo` columns after the first ink (a mark before the text, and the text's own
// blanks, are no end).
inline std::optional<int> FinDelTexto(const QImage& imagen, int hueco, int largo)
{
    std::optional<int> primera;
    std::optional<int> fin;
    for (int x = 0; x < imagen.width(); ++x) {
        if (Tinta(imagen, x)) {
            if (!primera) primera = x;
            fin = x;
        } else if (fin && x - *fin > hueco && x - *primera > largo) {
            break;
        }
    }
    return fin;
}

inline bool MismasColumnas(const QImage& a, const QImage& b, int hasta)
{
    for (int x = 0; x <= hasta; ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// What is wrong with how the open list shows one entry; empty when it shows whole.
inline std::string EntradaCortada(const QComboBox& caja, int fila)
{
    const QString texto = testsupport::TextoVisibleDeEntrada(caja.itemText(fila));
    if (texto.isEmpty()) return {};
    const QAbstractItemView& vista = *caja.view();
    const QModelIndex indice = caja.model()->index(fila, caja.modelColumn(), caja.rootModelIndex());
    const QRect lugar = vista.visualRect(indice);
    const int ancho = std::min(lugar.right() + 1, vista.viewport()->width()) - std::max(lugar.left(), 0);
    if (ancho <= 0 || lugar.height() <= 0) return "has no room in its list";
    const QFontMetrics medidas(vista.font());
    const int sinLimite = std::max(4000, medidas.horizontalAdvance(caja.itemText(fila)) + 400);
    const QImage enSuLugar = Pinta(vista, indice, QSize(ancho, lugar.height()));
    const QImage libre = Pinta(vista, indice, QSize(sinLimite, lugar.height()));
    const std::optional<int> fin =
        FinDelTexto(libre, 4 * medidas.horizontalAdvance(u' '), medidas.horizontalAdvance(texto));
    if (!fin) return "is not painted";
    if (*fin >= ancho)
        return "is cut at the list's edge (" + std::to_string(*fin + 1) + " > " + std::to_string(ancho) + ")";
    if (!MismasColumnas(enSuLugar, libre, *fin)) return "is shortened in its list";
    return {};
}

// What is wrong with how the closed box shows one entry; empty when it shows whole. The box is painted
// showing the entry at its own width and once more widened: up to the end of the entry's text both
// paintings must be the same (nothing of it cut or drawn over), and the text must end before the
// box's arrow.
inline std::string EntradaCerradaCortada(QComboBox& caja, int fila)
{
    const QString texto = testsupport::TextoVisibleDeEntrada(caja.itemText(fila));
    if (texto.isEmpty()) return {};
    const QSignalBlocker sinEventos(caja);
    const int elegida = caja.currentIndex();
    caja.setCurrentIndex(fila);
    const QSize tamano = caja.size();
    const QFontMetrics medidas(caja.font());
    const auto sitio = [&caja](QStyle::SubControl parte) {
        QStyleOptionComboBox opcion;
        opcion.initFrom(&caja);
        opcion.editable = caja.isEditable();
        opcion.frame = caja.hasFrame();
        opcion.subControls = QStyle::SC_All;
        return caja.style()->subControlRect(QStyle::CC_ComboBox, &opcion, parte, &caja);
    };
    const QRect flecha = sitio(QStyle::SC_ComboBoxArrow);
    const QImage enSuLugar = caja.grab().toImage();
    caja.resize(tamano.width() + medidas.horizontalAdvance(caja.itemText(fila)) + 400, tamano.height());
    const QRect campoLibre = sitio(QStyle::SC_ComboBoxEditField);
    const QImage libre = caja.grab().toImage().copy(0, 0, campoLibre.right(), tamano.height());
    caja.resize(tamano);
    caja.setCurrentIndex(elegida);
    const std::optional<int> fin =
        FinDelTexto(libre, 4 * medidas.horizontalAdvance(u' '), medidas.horizontalAdvance(texto));
    if (!fin) return "is not painted";
    if (*fin >= flecha.left())
        return "reaches the arrow (" + std::to_string(*fin + 1) + " > " + std::to_string(flecha.left()) + ")";
    if (!MismasColumnas(enSuLugar, libre, *fin)) return "is cut in the closed box";
    return {};
}

}  // namespace listas

// Every entry of every drop-down box in sight, as the closed box shows it when it is chosen.
inline std::vector<std::string> CajasCerradasCortadas(const QWidget& raiz)
{
    std::vector<std::string> cortes;
    for (QComboBox* caja : raiz.findChildren<QComboBox*>()) {
        if (!caja->isVisibleTo(&raiz) || caja->isEditable()) continue;
        for (int fila = 0; fila < caja->count(); ++fila)
            if (const std::string corte = listas::EntradaCerradaCortada(*caja, fila); !corte.empty())
                cortes.push_back(raiz.objectName().toStdString() + "/" + caja->objectName().toStdString() + " \"" +
                                 testsupport::TextoVisibleDeEntrada(caja->itemText(fila)).toStdString() + "\" " +
                                 corte);
    }
    return cortes;
}

// Every entry of every drop-down list in sight, each list opened as the user opens it.
inline std::vector<std::string> ListasCortadas(const QWidget& raiz)
{
    std::vector<std::string> cortes;
    for (QComboBox* caja : raiz.findChildren<QComboBox*>()) {
        if (!caja->isVisibleTo(&raiz) || caja->count() == 0) continue;
        const std::string nombre = raiz.objectName().toStdString() + "/" +
                                   (caja->objectName().isEmpty() ? std::string(caja->metaObject()->className())
                                                                 : caja->objectName().toStdString());
        caja->showPopup();
        QWidget* lista = caja->view()->window();
        if (!QTest::qWaitForWindowExposed(lista, 2000)) {
            cortes.push_back(nombre + ": its list does not open");
            continue;
        }
        QApplication::processEvents();
        if (!lista->screen()->availableGeometry().contains(lista->geometry()))
            cortes.push_back(nombre + ": its list opens past the screen");
        for (int fila = 0; fila < caja->count(); ++fila)
            if (const std::string corte = listas::EntradaCortada(*caja, fila); !corte.empty())
                cortes.push_back(nombre + " \"" +
                                 testsupport::TextoVisibleDeEntrada(caja->itemText(fila)).toStdString() + "\" " +
                                 corte);
        caja->hidePopup();
        static_cast<void>(QTest::qWaitFor([lista] { return !lista->isVisible(); }, 2000));
    }
    return cortes;
}

}  // namespace ventanas
