/*
 * Shows Qt's file dialog for opening or saving and maps the outcome onto DialogoArchivo's public
 * fields. muestra converts Filtro with FiltrosQt, builds a Pedido, and passes it either to the
 * test answer stored by FijaRespuestaPrueba or to EligeArchivo, which runs the modal QFileDialog.
 * Cancelado and NombreArchivo are set from the result either way, while IndiceFiltro changes only
 * after a real dialog.
 */
#include "platform/maker/DialogoArchivo.h"

#include "platform/Dialogs.h"
#include "platform/ListaDeArchivos.h"
#include "platform/Regional.h"

#include <QFileDialog>
#include <QStringList>

namespace zz {

namespace {

// One answer for the whole process; while it holds a function, no dialog is shown.
DialogoArchivo::Respuesta& respuestaPrueba()
{
    static DialogoArchivo::Respuesta respuesta;
    return respuesta;
}

// Qt's own dialog, in the program's language and regional settings; the chosen path ("" on cancel).
QString EligeArchivo(const DialogoArchivo::Pedido& pedido, QFileDialog::Options opciones, QString& filtroElegido,
                     QWidget* duenio)
{
    QFileDialog dialogo(duenio, pedido.titulo, pedido.nombrePropuesto, pedido.filtroQt);
    dialogo.setAcceptMode(pedido.guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogo.setFileMode(pedido.guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A desktop's own dialog follows the system's language, which a machine left at C does not give.
    if (rt::SinEleccionRegional(QLocale::system())) opciones |= QFileDialog::DontUseNativeDialog;
    dialogo.setOptions(opciones);
    // Qt's own dialog stands in for a desktop's whenever there is none, in any regional setting.
    rt::PreparaListaDeArchivos(dialogo);
    if (!filtroElegido.isEmpty()) dialogo.selectNameFilter(filtroElegido);
    // Anything but Accepted counts as cancel and leaves filtroElegido as it came in.
    if (ui::ShowModal(dialogo) != QDialog::Accepted) return {};
    filtroElegido = dialogo.selectedNameFilter();
    return dialogo.selectedFiles().value(0);
}

}  // namespace

QStringList DialogoArchivo::FiltrosQt(const QString& filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        // "Imagen|*.png; *.jpg" gives the trimmed patterns *.png and *.jpg, shown as "Imagen
        // (*.png *.jpg)".
        QStringList patrones = partes[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& patron : patrones) patron = patron.trimmed();
        filtros << partes[i].trimmed() + QStringLiteral(" (") + patrones.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filtros;
}

void DialogoArchivo::MuestraAbrir(QWidget* duenio) { muestra(false, duenio); }

void DialogoArchivo::MuestraGuardar(QWidget* duenio) { muestra(true, duenio); }

void DialogoArchivo::muestra(bool guardar, QWidget* duenio)
{
    const QStringList filtros = FiltrosQt(Filtro);
    Pedido pedido;
    pedido.guardar = guardar;
    pedido.titulo = TituloDialogo;
    pedido.filtroQt = filtros.join(QStringLiteral(";;"));
    // An IndiceFiltro outside 1 to the number of filters preselects none.
    if (IndiceFiltro >= 1 && IndiceFiltro <= filtros.size()) pedido.filtroElegido = filtros[IndiceFiltro - 1];
    pedido.nombrePropuesto = NombreArchivo;

    std::optional<QString> elegido;
    if (respuestaPrueba()) {
        elegido = respuestaPrueba()(pedido);
    } else {
        QFileDialog::Options opciones;
        // Without OpcionDialogo, an existing file is replaced without asking.
        if (guardar && !OpcionDialogo) opciones |= QFileDialog::DontConfirmOverwrite;
        QString filtroElegido = pedido.filtroElegido;
        const QString nombre = EligeArchivo(pedido, opciones, filtroElegido, duenio);
        if (!nombre.isEmpty()) elegido = nombre;
        // On cancel, filtroElegido still holds the preselected entry, so IndiceFiltro stays as it
        // was.
        if (const auto indice = filtros.indexOf(filtroElegido); indice >= 0)
            IndiceFiltro = static_cast<int>(indice) + 1;
    }
    // A test answer of "" counts as cancel, just like no answer.
    Cancelado = !elegido || elegido->isEmpty();
    NombreArchivo = Cancelado ? QString() : *elegido;
}

void DialogoArchivo::FijaRespuestaPrueba(Respuesta respuesta) { respuestaPrueba() = std::move(respuesta); }

}  // namespace zz
