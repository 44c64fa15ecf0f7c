/*
 * Draws each toolbar icon at run time on a transparent 32-pixel square instead of loading an image
 * file. IconoBarra picks one drawing routine by the button key and hands it the painter. Each
 * routine works in the same fixed coordinate space and sets its own pen and brush before it draws,
 * so the routines share no state and none carries colors over into another.
 */
#include "workbench/IconosBarra.h"

#include "session/Textos.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace workbench {

namespace {

// Side of the pixmap in pixels. The routines use fixed coordinates inside 0..32, so changing this
// alone enlarges the canvas without scaling the drawings.
constexpr int kLado = 32;

// The lens circle spans 5..20 and the round-capped handle starts at (19,19), just inside the lens
// edge, so no gap shows between them.
void Lupa(QPainter& p)
{
    p.setPen(QPen(QColor(40, 70, 120), 3));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QRectF(5, 5, 15, 15));
    p.setPen(QPen(QColor(90, 60, 30), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
}

void Disquete(QPainter& p)
{
    p.setPen(QPen(QColor(20, 40, 90), 1.5));
    p.setBrush(QColor(50, 90, 170));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(8, 17, 16, 11));
    p.setBrush(QColor(20, 40, 90));
    p.drawRect(QRectF(18, 6, 3, 5));
}

void Recarga(QPainter& p)
{
    p.setPen(QPen(QColor(30, 130, 60), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles are sixteenths of a degree. The arc starts at 60° and sweeps 280°
    // counter-clockwise to 340°, which leaves the upper-right gap where the arrowhead path sits.
    p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 280 * 16);
    QPainterPath punta;
    punta.moveTo(19, 3);
    punta.lineTo(27, 8);
    punta.lineTo(18, 12);
    punta.closeSubpath();
    // The pen is switched off first, so the arrowhead fills without an outline, in the arc's own
    // color.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 130, 60));
    p.drawPath(punta);
}

void Puerta(QPainter& p)
{
    p.setPen(QPen(QColor(90, 50, 20), 1.5));
    p.setBrush(QColor(170, 110, 60));
    p.drawRect(QRectF(6, 4, 14, 24));
    p.setBrush(QColor(250, 220, 80));
    p.drawEllipse(QRectF(15, 15, 3, 3));
    p.setPen(QPen(QColor(190, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21, 16), QPointF(29, 16));
    p.drawLine(QPointF(25, 12), QPointF(29, 16));
    p.drawLine(QPointF(25, 20), QPointF(29, 16));
}

void Rayo(QPainter& p)
{
    QPainterPath rayo;
    rayo.moveTo(18, 2);
    rayo.lineTo(7, 18);
    rayo.lineTo(15, 18);
    rayo.lineTo(12, 30);
    rayo.lineTo(25, 12);
    rayo.lineTo(17, 12);
    rayo.closeSubpath();
    p.setPen(QPen(QColor(150, 100, 0), 1.5));
    p.setBrush(QColor(255, 200, 30));
    p.drawPath(rayo);
}

void Asiento(QPainter& p)
{
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 3, 18, 26));
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    // Four ruled lines at y = 9, 13, 17 and 21 across the page, under the pen stroke drawn next.
    for (int y = 9; y <= 21; y += 4) p.drawLine(QPointF(8, y), QPointF(20, y));
    p.setPen(QPen(QColor(30, 60, 160), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(28, 12), QPointF(17, 25));
}

}  // namespace

QIcon IconoBarra(const QString& clave)
{
    QPixmap lienzo(kLado, kLado);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::Antialiasing);
    // Keys are tested in order and the first match draws. A key that matches nothing falls to the
    // last branch.
    const auto es = [&clave](const char* nombre) { return sesion::MismoTexto(clave, nombre); };
    if (es("Consultar"))
        Lupa(p);
    else if (es("Guardar"))
        Disquete(p);
    else if (es("Refresh"))
        Recarga(p);
    else if (es("Salir"))
        Puerta(p);
    else if (es("AutoAplicacion"))
        Rayo(p);
    else if (es("CargaManual"))
        Asiento(p);
    else {
        // The fallback is a gray outlined square, so a button with an unknown key still shows a
        // visible icon.
        p.setPen(QPen(Qt::darkGray, 2));
        p.drawRect(QRectF(6, 6, 20, 20));
    }
    // The painter is ended before the pixmap becomes an icon, because a pixmap cannot be used
    // while a painter is still active on it.
    p.end();
    return QIcon(lienzo);
}

}  // namespace workbench
