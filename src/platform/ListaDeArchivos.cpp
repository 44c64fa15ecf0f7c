#include "ListaDeArchivos.h"

#include "Regional.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace rt {

namespace {

constexpr const char* kPreparada = "imputacionesListaPreparada";
constexpr const char* kVigia = "VigiaDialogosDeArchivo";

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

private:
    // Qt's file model: name, size, type, date modified.
    static constexpr int kColumnaTamano = 1;
    static constexpr int kColumnaFecha = 3;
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

void PreparaListaDeArchivos(QFileDialog& dialogo)
{
    auto* lista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (lista == nullptr || dialogo.property(kPreparada).toBool()) return;
    dialogo.setProperty(kPreparada, true);
    if (SinEleccionRegional(QLocale::system())) dialogo.setProxyModel(new ListaEnConvencionesDelPrograma(&dialogo));
    // Their starting widths cut a longer title ("Última modificación").
    QHeaderView* titulos = lista->header();
    for (int columna = 1; columna < titulos->count(); ++columna)
        titulos->setSectionResizeMode(columna, QHeaderView::ResizeToContents);
}

void VigilaDialogosDeArchivo()
{
    QCoreApplication* aplicacion = QCoreApplication::instance();
    if (aplicacion == nullptr ||
        aplicacion->findChild<QObject*>(QLatin1String(kVigia), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* vigia = new VigiaDialogos(aplicacion);
    vigia->setObjectName(QLatin1String(kVigia));
    aplicacion->installEventFilter(vigia);
}

}  // namespace rt
