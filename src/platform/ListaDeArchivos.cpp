#include "ListaDeArchivos.h"

#include "Regional.h"
#include "VigiaDeAplicacion.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIdentityProxyModel>
#include <QScopedValueRollback>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>

namespace rt {

namespace {

constexpr const char* kPreparada = "imputacionesListaPreparada";
constexpr const char* kVigia = "VigiaDialogosDeArchivo";

// Qt's file model: name, size, type, date modified.
constexpr int kColumnaNombre = 0;
constexpr int kColumnaTamano = 1;
constexpr int kColumnaTipo = 2;
constexpr int kColumnaFecha = 3;

// Qt's file list writes its dates and sizes in the system's conventions, not in the application's.
// On a machine left at C those are English ("14 Dec 2026"): the list gets them written again in
// the program's, as on a machine set to them.
class ListaEnConvencionesDelPrograma final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& indice, int rol) const override
    {
        const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (rol != Qt::DisplayRole || archivos == nullptr || !indice.isValid())
            return QIdentityProxyModel::data(indice, rol);
        const QModelIndex origen = mapToSource(indice);
        const QLocale programa;
        if (indice.column() == kColumnaTamano && !archivos->isDir(origen))
            return programa.formattedDataSize(archivos->size(origen));
        if (indice.column() == kColumnaFecha)
            return programa.toString(archivos->lastModified(origen), QLocale::ShortFormat);
        return QIdentityProxyModel::data(indice, rol);
    }
};

// Keeps the list's detail columns fitted to its width: Qt opens the dialog with a name column of
// fixed width, and a long type ("hoja de cálculo de Excel") pushes the date out of view. It fits
// them when the list is resized and when its listing changes; once the user sizes the name or type
// column by hand, they stay as the user left them. A name or type cut short shows whole in its
// tooltip.
class AjusteDeColumnas final : public QObject {
public:
    AjusteDeColumnas(const QFileDialog& dialogo, QTreeView& lista)
            : QObject(&lista), lista_(lista), areaDeFilas_(lista.viewport())
    {
        QHeaderView& titulos = *lista.header();
        titulos.setStretchLastSection(false);
        titulos.setSectionResizeMode(kColumnaNombre, QHeaderView::Interactive);
        titulos.setSectionResizeMode(kColumnaTamano, QHeaderView::ResizeToContents);
        titulos.setSectionResizeMode(kColumnaTipo, QHeaderView::Interactive);
        titulos.setSectionResizeMode(kColumnaFecha, QHeaderView::ResizeToContents);
        lista.viewport()->installEventFilter(this);
        connect(&titulos, &QHeaderView::sectionResized, this, [this](int columna, int /*antes*/, int /*ahora*/) {
            if (ajustando_) return;
            if (columna == kColumnaNombre || columna == kColumnaTipo)
                aMano_ = true;
            else
                programa();
        });
        if (const QAbstractItemModel* modelo = lista.model()) {
            connect(modelo, &QAbstractItemModel::rowsInserted, this, &AjusteDeColumnas::programa);
            connect(modelo, &QAbstractItemModel::modelReset, this, &AjusteDeColumnas::programa);
            connect(modelo, &QAbstractItemModel::layoutChanged, this, &AjusteDeColumnas::programa);
        }
        connect(&dialogo, &QFileDialog::directoryEntered, this, &AjusteDeColumnas::programa);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // The list is not asked for its viewport here: its own destruction sends the viewport's last
        // events, when it is a list no more.
        if (objeto != areaDeFilas_) return false;
        if (evento->type() == QEvent::Resize) ajusta();
        if (evento->type() == QEvent::ToolTip) return muestraTextoCortado(*static_cast<QHelpEvent*>(evento));
        return false;
    }

private:
    // The header sizes its other columns to their texts a turn of the event loop later: the fitting
    // waits for it.
    void programa()
    {
        if (programado_) return;
        programado_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                programado_ = false;
                ajusta();
            },
            Qt::QueuedConnection);
    }

    void ajusta()
    {
        QHeaderView& titulos = *lista_.header();
        if (aMano_ || titulos.count() <= kColumnaFecha) return;
        int resto = lista_.viewport()->width();
        for (int columna = 0; columna < titulos.count(); ++columna)
            if (columna != kColumnaNombre && columna != kColumnaTipo && !titulos.isSectionHidden(columna))
                resto -= titulos.sectionSize(columna);
        const AnchosNombreYTipo anchos = RepartoNombreYTipo(resto, medida(kColumnaNombre), medida(kColumnaTipo));
        const QScopedValueRollback ajustando(ajustando_, true);
        if (!titulos.isSectionHidden(kColumnaNombre)) titulos.resizeSection(kColumnaNombre, anchos.nombre);
        if (!titulos.isSectionHidden(kColumnaTipo)) titulos.resizeSection(kColumnaTipo, anchos.tipo);
    }

    ColumnaQueCede medida(int columna) const
    {
        const QHeaderView& titulos = *lista_.header();
        if (titulos.isSectionHidden(columna)) return {};
        const int titulo = titulos.sectionSizeHint(columna);
        // The tree view's own measure of its texts, public through its base.
        const QAbstractItemView& vista = lista_;
        return {titulo, std::max(titulo, vista.sizeHintForColumn(columna))};
    }

    bool muestraTextoCortado(const QHelpEvent& ayuda) const
    {
        const QModelIndex indice = lista_.indexAt(ayuda.pos());
        if (!indice.isValid() || (indice.column() != kColumnaNombre && indice.column() != kColumnaTipo)) return false;
        const QRect celda = lista_.visualRect(indice);
        if (celda.width() >= lista_.sizeHintForIndex(indice).width()) return false;
        QToolTip::showText(ayuda.globalPos(), indice.data().toString(), lista_.viewport(), celda);
        return true;
    }

    QTreeView& lista_;
    const QObject* const areaDeFilas_;
    bool ajustando_ = false;
    bool aMano_ = false;
    bool programado_ = false;
};

// Prepares each file dialog of Qt's as it shows.
class VigiaDialogos final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show)
            if (auto* dialogo = qobject_cast<QFileDialog*>(objeto)) PreparaListaDeArchivos(*dialogo);
        return false;
    }
};

}  // namespace

AnchosNombreYTipo RepartoNombreYTipo(int resto, ColumnaQueCede nombre, ColumnaQueCede tipo)
{
    const int quiereNombre = std::max(nombre.titulo, nombre.textos);
    const int quiereTipo = std::max(tipo.titulo, tipo.textos);
    if (quiereNombre + quiereTipo <= resto) return {resto - quiereTipo, quiereTipo};
    if (resto - quiereNombre >= tipo.titulo) return {quiereNombre, resto - quiereNombre};
    return {std::max(nombre.titulo, resto - tipo.titulo), tipo.titulo};
}

void PreparaListaDeArchivos(QFileDialog& dialogo)
{
    auto* lista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (lista == nullptr || dialogo.property(kPreparada).toBool()) return;
    dialogo.setProperty(kPreparada, true);
    if (SinEleccionRegional(QLocale::system())) dialogo.setProxyModel(new ListaEnConvencionesDelPrograma(&dialogo));
    // Owned by the list; made after the proxy, whose model the list then shows.
    if (lista->header()->count() > kColumnaFecha) new AjusteDeColumnas(dialogo, *lista);
}

void VigilaDialogosDeArchivo() { InstalaVigiaUnaVez<VigiaDialogos>(kVigia); }

}  // namespace rt
