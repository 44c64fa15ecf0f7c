#include "platform/maker/DialogoArchivo.h"

#include <QFileDialog>
#include <QStringList>

namespace zz {

namespace {

DialogoArchivo::Respuesta& respuestaPrueba()
{
    static DialogoArchivo::Respuesta respuesta;
    return respuesta;
}

}  // namespace

QStringList DialogoArchivo::FiltrosQt(const QString& filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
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
    if (IndiceFiltro >= 1 && IndiceFiltro <= filtros.size()) pedido.filtroElegido = filtros[IndiceFiltro - 1];
    pedido.nombrePropuesto = NombreArchivo;

    std::optional<QString> elegido;
    if (respuestaPrueba()) {
        elegido = respuestaPrueba()(pedido);
    } else {
        QFileDialog::Options opciones;
        if (guardar && !OpcionDialogo) opciones |= QFileDialog::DontConfirmOverwrite;
        QString filtroElegido = pedido.filtroElegido;
        const QString nombre = guardar ? QFileDialog::getSaveFileName(duenio, pedido.titulo, pedido.nombrePropuesto,
                                                                      pedido.filtroQt, &filtroElegido, opciones)
                                       : QFileDialog::getOpenFileName(duenio, pedido.titulo, pedido.nombrePropuesto,
                                                                      pedido.filtroQt, &filtroElegido, opciones);
        if (!nombre.isEmpty()) elegido = nombre;
        if (const auto indice = filtros.indexOf(filtroElegido); indice >= 0)
            IndiceFiltro = static_cast<int>(indice) + 1;
    }
    Cancelado = !elegido || elegido->isEmpty();
    NombreArchivo = Cancelado ? QString() : *elegido;
}

void DialogoArchivo::FijaRespuestaPrueba(Respuesta respuesta) { respuestaPrueba() = std::move(respuesta); }

}  // namespace zz
