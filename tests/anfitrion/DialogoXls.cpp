#include "DialogoXls.h"

#include "workbench/FrmRastreoImputes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <cstdio>

namespace anfitrion {

namespace {

constexpr int kColumnaTipo = 2;  // of Qt's file list: name, size, type, date modified

void Escribe(const char* clase, const QString& texto)
{
    if (!texto.isEmpty()) std::printf("%s\t%s\n", clase, qPrintable(texto));
}

// The tool tip the list shows for a cell, as a user resting the mouse on it sees it.
QString ConsejoDe(QTreeView& vista, const QModelIndex& indice)
{
    const QPoint punto = vista.visualRect(indice).center();
    QHelpEvent ayuda(QEvent::ToolTip, punto, vista.viewport()->mapToGlobal(punto));
    QApplication::sendEvent(vista.viewport(), &ayuda);
    const QString consejo = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return consejo;
}

void EscribeLista(QTreeView& vista)
{
    const QAbstractItemModel& modelo = *vista.model();
    const QHeaderView& titulos = *vista.header();
    for (int c = 0; c < modelo.columnCount(vista.rootIndex()); ++c) {
        if (vista.isColumnHidden(c)) continue;
        const QString titulo = modelo.headerData(c, Qt::Horizontal).toString();
        Escribe("columna", titulo);
        // A title narrower than it needs is drawn cut.
        if (titulos.sectionSize(c) < titulos.sectionSizeHint(c)) Escribe("columna cortada", titulo);
        // A column that ends beyond the list's width is seen only by scrolling.
        const int desde = titulos.sectionViewportPosition(c);
        if (desde < 0 || desde + titulos.sectionSize(c) > vista.viewport()->width())
            Escribe("columna fuera de vista", titulo);
    }
    for (int f = 0; f < modelo.rowCount(vista.rootIndex()); ++f) {
        QStringList celdas;
        for (int c = 0; c < modelo.columnCount(vista.rootIndex()); ++c) {
            const QModelIndex indice = modelo.index(f, c, vista.rootIndex());
            celdas << indice.data().toString();
            // A text narrower than its cell needs is drawn cut: its column, its text, its tool tip.
            if (vista.visualRect(indice).width() < vista.sizeHintForIndex(indice).width())
                Escribe("celda cortada",
                        QString::number(c) + u'|' + indice.data().toString() + u'|' + ConsejoDe(vista, indice));
        }
        Escribe("fila", celdas.join(u'|'));
    }
}

void EscribeDialogo(const QFileDialog& dialogo)
{
    Escribe("titulo", dialogo.windowTitle());
    for (QWidget* w : dialogo.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (const auto* e = qobject_cast<const QLabel*>(w)) Escribe("etiqueta", e->text());
        if (const auto* b = qobject_cast<const QPushButton*>(w)) Escribe("boton", b->text());
        if (const auto* t = qobject_cast<const QToolButton*>(w)) Escribe("consejo", t->toolTip());
        if (auto* v = qobject_cast<QTreeView*>(w)) EscribeLista(*v);
    }
}

}  // namespace

namespace {

// Waits, once the event loop runs, for the modal file dialog to list the current folder's three
// entries with their types (Qt reads the folder in the background), lets the list size its columns to
// them (its header does so a turn of the event loop later), writes what it shows at the size it
// opened with and cancels it. Whether it was seen.
void EscribeElDialogoQueSeAbra(bool& visto)
{
    QTimer::singleShot(0, [&visto] {
        QFileDialog* dialogo = nullptr;
        const bool listo = QTest::qWaitFor(
            [&dialogo] {
                dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (dialogo == nullptr || !dialogo->isVisible()) return false;
                const auto* vista = dialogo->findChild<QTreeView*>();
                if (vista == nullptr) return false;
                const QAbstractItemModel& modelo = *vista->model();
                const int filas = modelo.rowCount(vista->rootIndex());
                for (int f = 0; f < filas; ++f)
                    if (modelo.index(f, kColumnaTipo, vista->rootIndex()).data().toString().isEmpty()) return false;
                return filas >= 3;
            },
            10000);
        if (listo) QTest::qWait(200);
        if (dialogo == nullptr) return;
        if (listo) {
            EscribeDialogo(*dialogo);
            visto = true;
        }
        dialogo->reject();
    });
}

}  // namespace

int MuestraDialogoXls()
{
    workbench::FrmRastreoImputes ventana;
    ventana.show();
    if (!QTest::qWaitForWindowExposed(&ventana, 5000)) return 3;
    bool visto = false;
    EscribeElDialogoQueSeAbra(visto);
    ventana.findChild<QPushButton*>(QStringLiteral("ImgExcel"))->click();
    std::fflush(stdout);
    return visto ? 0 : 2;
}

int MuestraDialogoPropio()
{
    QFileDialog dialogo(nullptr, QStringLiteral("Buscar Archivos"), QString(), QStringLiteral("Planillas (*.xls)"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    bool visto = false;
    EscribeElDialogoQueSeAbra(visto);
    dialogo.exec();
    std::fflush(stdout);
    return visto ? 0 : 2;
}

}  // namespace anfitrion
