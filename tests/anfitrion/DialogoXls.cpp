#include "DialogoXls.h"

#include "workbench/FrmRastreoImputes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <cstdio>

namespace anfitrion {

namespace {

void Escribe(const char* clase, const QString& texto)
{
    if (!texto.isEmpty()) std::printf("%s\t%s\n", clase, qPrintable(texto));
}

void EscribeLista(const QTreeView& vista)
{
    const QAbstractItemModel& modelo = *vista.model();
    const QHeaderView& titulos = *vista.header();
    for (int c = 0; c < modelo.columnCount(vista.rootIndex()); ++c) {
        if (vista.isColumnHidden(c)) continue;
        Escribe("columna", modelo.headerData(c, Qt::Horizontal).toString());
        // A title narrower than it needs is drawn cut.
        if (titulos.sectionSize(c) < titulos.sectionSizeHint(c))
            Escribe("columna cortada", modelo.headerData(c, Qt::Horizontal).toString());
    }
    for (int f = 0; f < modelo.rowCount(vista.rootIndex()); ++f) {
        QStringList celdas;
        for (int c = 0; c < modelo.columnCount(vista.rootIndex()); ++c)
            celdas << modelo.index(f, c, vista.rootIndex()).data().toString();
        Escribe("fila", celdas.join(u'|'));
    }
}

void EscribeDialogo(const QFileDialog& dialogo)
{
    Escribe("titulo", dialogo.windowTitle());
    for (const QWidget* w : dialogo.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (const auto* e = qobject_cast<const QLabel*>(w)) Escribe("etiqueta", e->text());
        if (const auto* b = qobject_cast<const QPushButton*>(w)) Escribe("boton", b->text());
        if (const auto* t = qobject_cast<const QToolButton*>(w)) Escribe("consejo", t->toolTip());
        if (const auto* v = qobject_cast<const QTreeView*>(w)) EscribeLista(*v);
    }
}

}  // namespace

namespace {

// Waits, once the event loop runs, for the modal file dialog to list the current folder's two entries
// (Qt reads the folder in the background), writes what it shows and cancels it. Whether it was seen.
void EscribeElDialogoQueSeAbra(bool& visto)
{
    QTimer::singleShot(0, [&visto] {
        QFileDialog* dialogo = nullptr;
        const bool listo = QTest::qWaitFor(
            [&dialogo] {
                dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (dialogo == nullptr || !dialogo->isVisible()) return false;
                const auto* vista = dialogo->findChild<QTreeView*>();
                return vista != nullptr && vista->model()->rowCount(vista->rootIndex()) >= 2;
            },
            10000);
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
