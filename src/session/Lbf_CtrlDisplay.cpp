/*
 * Builds the progress window from design coordinates in twips converted with the screen's logical
 * DPI: three text lines, an animation picture, a cancel button and a 100 ms timer. The animation
 * frames are drawn once per picture size and kept in a function-static map, which a post routine
 * clears when the application ends. EtiquetaDisplay keeps its text in its own char16_t buffer and
 * paints it directly, so setting a line copies characters and nothing else. Each timer tick
 * advances the frame counter through 1..12 and wraps. A click on the button changes its caption
 * and sets the flag that CancelacionPedida returns.
 */
#include "Lbf_CtrlDisplay.h"

#include "platform/controls/CommandButton.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace sesion {
namespace {

// One frame per tick: a full turn of twelve frames takes 1.2 seconds.
constexpr int IntervaloTimerMs = 100;

// Design geometry of the window, in twips.
constexpr int AnchoVentana = 7845;
constexpr int AltoVentana = 2790;
constexpr int AnchoLinea = 7815;
constexpr int AltoLinea = 290;
// Tops of the three lines, 360 twips apart.
constexpr std::array<int, 3> TopesLinea{120, 480, 840};
constexpr QRect ImagenTwips(3480, 1320, 1095, 975);
constexpr QRect BotonTwips(3120, 2400, 1695, 375);

QRect APixeles(const QRect& twips, double dpi)
{
    return {TwipsAPixeles(twips.left(), dpi), TwipsAPixeles(twips.top(), dpi), TwipsAPixeles(twips.width(), dpi),
            TwipsAPixeles(twips.height(), dpi)};
}

void FondoBlanco(QWidget& control)
{
    QPalette paleta = control.palette();
    paleta.setColor(QPalette::Window, Qt::white);
    control.setPalette(paleta);
    control.setAutoFillBackground(true);
}

using Cuadros = std::array<QPixmap, Lbf_CtrlDisplay::CantidadCuadros>;

// Keyed by width and height as a pair, since QSize has no ordering for std::map.
std::map<std::pair<int, int>, Cuadros>& cuadrosDibujados()
{
    static std::map<std::pair<int, int>, Cuadros> cuadros;
    return cuadros;
}
void liberaCuadros() { cuadrosDibujados().clear(); }

// The frames of one size, drawn once per application: every window of a session has the same size,
// and drawing twelve smooth arcs took a good part of a short job the window reports on.
const Cuadros& cuadrosDeTamano(QSize tamano)
{
    auto& cuadros = cuadrosDibujados();
    // The cleanup is registered when the cache is first used.
    if (cuadros.empty()) qAddPostRoutine(&liberaCuadros);  // no picture outlives the application
    const std::pair<int, int> clave(tamano.width(), tamano.height());
    auto donde = cuadros.find(clave);
    // A size not yet cached is drawn once and inserted; later windows of that size reuse the same
    // pixmaps.
    if (donde == cuadros.end()) donde = cuadros.emplace(clave, DibujaCuadrosAnimacion(tamano)).first;
    return donde->second;
}

}  // namespace

EtiquetaDisplay::EtiquetaDisplay(QWidget* parent) : QWidget(parent) { FondoBlanco(*this); }

QString EtiquetaDisplay::text() const
{
    // A label never given text has a null buffer, so length 0 returns an empty string without
    // reading it.
    return largo_ == 0 ? QString() : QString(reinterpret_cast<const QChar*>(caracteres_.get()), largo_);
}

void EtiquetaDisplay::Agranda(qsizetype largo)
{
    constexpr qsizetype LargoInicial = 64;
    // Growth at least doubles: at capacity 64, a 70-character text gets 128. The first growth,
    // from 0 for 10 characters, gets 64.
    const qsizetype capacidad = std::max({largo, LargoInicial, capacidad_ * 2});
    // The old characters are not kept: the caller writes the new text right after.
    caracteres_ = std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(capacidad));
    largo_ = 0;
    capacidad_ = capacidad;
}

void EtiquetaDisplay::paintEvent(QPaintEvent* /*evento*/)
{
    QPainter pintor(this);
    pintor.setFont(font());
    pintor.setPen(palette().color(QPalette::WindowText));
    // A view of the label's own characters: nothing else runs while it is drawn.
    pintor.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine,
                    QString::fromRawData(reinterpret_cast<const QChar*>(caracteres_.get()), largo_));
}

std::array<QPixmap, Lbf_CtrlDisplay::CantidadCuadros> DibujaCuadrosAnimacion(QSize tamano)
{
    std::array<QPixmap, Lbf_CtrlDisplay::CantidadCuadros> cuadros;
    // The circle's side is the smaller dimension less 8, at least 8: a 73x65 picture gives 57,
    // drawn with a pen of about 6.3.
    const int lado = std::max(8, std::min(tamano.width(), tamano.height()) - 8);
    const QRectF circulo((tamano.width() - lado) / 2.0, (tamano.height() - lado) / 2.0, lado, lado);
    const qreal grosor = std::max(2.0, lado / 9.0);
    for (int i = 0; i < Lbf_CtrlDisplay::CantidadCuadros; ++i) {
        QPixmap cuadro(tamano);
        cuadro.fill(Qt::white);
        QPainter pintor(&cuadro);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(QColor(225, 225, 225), grosor));
        pintor.drawEllipse(circulo);
        pintor.setPen(QPen(QColor(0, 90, 170), grosor, Qt::SolidLine, Qt::RoundCap));
        // Angles in sixteenths of a degree, clockwise from twelve o'clock.
        const int inicio = (90 - i * 30) * 16;
        pintor.drawArc(circulo, inicio, -90 * 16);
        cuadros[static_cast<std::size_t>(i)] = cuadro;
    }
    return cuadros;
}

// Frameless and top-level even when given a parent.
Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(QStringLiteral("Procesando Datos"));
    ArmaControles();
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, &Lbf_CtrlDisplay::CmdDisplayCancelar_Click);
    connect(Timer1, &QTimer::timeout, this, &Lbf_CtrlDisplay::Timer1_Timer);
    // Runs after the controls exist and the signals are connected, since it sets the button text
    // and the first frame.
    Form_Load();
}

void Lbf_CtrlDisplay::ArmaControles()
{
    const double dpi = DpiLogicoPantalla();
    setFixedSize(TwipsAPixeles(AnchoVentana, dpi), TwipsAPixeles(AltoVentana, dpi));
    FondoBlanco(*this);

    QFont fuente(QStringLiteral("MS Sans Serif"), 12);
    fuente.setBold(true);
    for (std::size_t i = 0; i < LblCtrol.size(); ++i) {
        auto* linea = new EtiquetaDisplay(this);
        linea->setObjectName(QStringLiteral("LblCtrol_%1").arg(i));
        // The Index property mirrors the line's position in LblCtrol.
        linea->setProperty("Index", static_cast<int>(i));
        linea->setGeometry(APixeles(QRect(0, TopesLinea[i], AnchoLinea, AltoLinea), dpi));
        linea->setFont(fuente);
        LblCtrol[i] = linea;
    }

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(APixeles(ImagenTwips, dpi));
    Image1->setAlignment(Qt::AlignCenter);

    CmdDisplayCancelar = new ctl::CommandButton(QStringLiteral("&Cancelar "), this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    CmdDisplayCancelar->setGeometry(APixeles(BotonTwips, dpi));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(IntervaloTimerMs);

    // Must follow Image1's setGeometry, because the frames are looked up by its pixel size.
    ImageList1 = cuadrosDeTamano(Image1->size());
}

// Every step is independent: a failure in one (no screen, say) must not keep the window from use.
void Lbf_CtrlDisplay::Form_Load()
{
    // Centred on the primary screen when there is one; with no screen the window keeps its
    // position.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // The caption becomes TextoCancelar, replacing the constructor's "&Cancelar " that had a
    // trailing blank.
    CmdDisplayCancelar->setText(TextoCancelar);
    cancelacionPedida_ = false;
    contador_ = 0;
    // With the counter at 0, the first tick shows frame 1 again.
    MuestraCuadro(1);
    // 200 of 255 gives about 78% opacity for the whole window.
    setWindowOpacity(OpacidadCapa / 255.0);
}

void Lbf_CtrlDisplay::MuestraCuadro(int numero)
{
    // Numbers outside 1..12, such as 0, leave the picture unchanged.
    if (numero >= 1 && numero <= CantidadCuadros) Image1->setPixmap(ImageList1[static_cast<std::size_t>(numero - 1)]);
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click()
{
    // The caption and the flag change together, so callers reading either one see the request.
    CmdDisplayCancelar->setText(TextoAbortado);
    cancelacionPedida_ = true;
}

void Lbf_CtrlDisplay::Timer1_Timer()
{
    ++contador_;
    MuestraCuadro(contador_);
    // After frame 12 the counter returns to 0, so the next tick shows frame 1.
    if (contador_ >= CantidadCuadros) contador_ = 0;
}

}  // namespace sesion
