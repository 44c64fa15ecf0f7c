// The family icon, drawn here so the program ships no image files: a blue tile holding a white
// ledger page with two ruled lines and an orange tick, legible from 16 pixels up.
#include "ui/Estilos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {

namespace {

QPixmap dibujaIcono(int lado)
{
    QPixmap imagen(lado, lado);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    const qreal s = lado;

    QLinearGradient degradado(0, 0, 0, s);
    degradado.setColorAt(0, QColor(34, 102, 170));
    degradado.setColorAt(1, QColor(20, 62, 112));
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(degradado);
    pintor.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);

    const QRectF hoja(s * 0.22, s * 0.14, s * 0.56, s * 0.72);
    pintor.setBrush(QColor(250, 251, 253));
    pintor.drawRoundedRect(hoja, s * 0.05, s * 0.05);

    QPen renglon(QColor(120, 140, 165), qMax<qreal>(1.0, s * 0.045));
    pintor.setPen(renglon);
    for (const qreal y : {0.32, 0.46}) pintor.drawLine(QPointF(s * 0.32, s * y), QPointF(s * 0.68, s * y));

    QPen tilde(QColor(240, 140, 30), qMax<qreal>(1.5, s * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pintor.setPen(tilde);
    pintor.setBrush(Qt::NoBrush);
    QPainterPath marca;
    marca.moveTo(s * 0.34, s * 0.64);
    marca.lineTo(s * 0.45, s * 0.75);
    marca.lineTo(s * 0.68, s * 0.55);
    pintor.drawPath(marca);
    return imagen;
}

QIcon iconoFamilia()
{
    QIcon icono;
    for (const int lado : {16, 24, 32, 48, 64, 128, 256}) icono.addPixmap(dibujaIcono(lado));
    return icono;
}

}  // namespace

QIcon IconoRecurso(const QString& nombre)
{
    if (nombre.compare(QLatin1StringView("ICONTARVEX"), Qt::CaseInsensitive) != 0) return {};
    return iconoFamilia();  // drawn per call: a cached pixmap would outlive the application object
}

}  // namespace ui
