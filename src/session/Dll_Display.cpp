#include "Dll_Display.h"

#include "Lbf_CtrlDisplay.h"
#include "SessionState.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

namespace sesion {
namespace {

void PoneLinea(EtiquetaDisplay& etiqueta, const LineaCartel& linea)
{
    if (linea.Pasada()) etiqueta.setText(linea.Texto());
}

std::unique_ptr<Dll_Display>& instancia()
{
    static std::unique_ptr<Dll_Display> display;
    return display;
}

}  // namespace

void Dll_Display::BorraVentana::operator()(Lbf_CtrlDisplay* v) const
{
    // Without an application object the window system is gone; the process is ending anyway.
    if (QCoreApplication::instance()) delete v;
}

Dll_Display::Dll_Display() = default;
Dll_Display::~Dll_Display() = default;

void Dll_Display::AbreVentana() { ventana_.reset(new Lbf_CtrlDisplay()); }

void Dll_Display::CartelInicio(const QString& Titulo, bool PermiteCancelar)
{
    Lbf_CtrlDisplay& v = ventana();
    v.Timer1->setInterval(100);
    v.Timer1->start();
    v.setWindowTitle(Titulo);
    v.CmdDisplayCancelar->setVisible(PermiteCancelar);
    v.show();
    // Callers often open the display and then block (connecting, a long query): the next call paints.
    v.PideRefresco();
}

void Dll_Display::CartelMostrar(bool& Cancelado, const LineaCartel& L1, const LineaCartel& l2, const LineaCartel& l3)
{
    Lbf_CtrlDisplay& v = ventana();
    PoneLinea(*v.LblCtrol[0], L1);
    PoneLinea(*v.LblCtrol[1], l2);
    PoneLinea(*v.LblCtrol[2], l3);

    // Read before events run: a click processed below is reported by the next call.
    Cancelado = v.CancelacionPedida();

    if (!v.TocaRefrescar(IntervaloRefrescoMs)) return;
    v.repaint();
    v.MarcaRefresco();
    // An event handler may close the display here; nothing below may touch the window.
    QCoreApplication::processEvents();
}

void Dll_Display::CartelCerrar()
{
    if (!ventana_) return;
    ventana_->Timer1->setInterval(0);
    ventana_->Timer1->stop();
    ventana_->hide();
    ventana_.reset();
}

void Dll_Display::setSiempre_Visible(bool siempre)
{
    Lbf_CtrlDisplay& v = ventana();
    const bool visible = v.isVisible();
    const QRect geometria = v.geometry();
    v.setWindowFlag(Qt::WindowStaysOnTopHint, siempre);
    v.setGeometry(geometria);
    // Changing a window flag hides the window; a shown display stays shown.
    if (visible) v.show();
}

Dll_Display& gDisplay()
{
    auto& display = instancia();
    if (!display) {
        static const bool registrado = [] {
            onResetSession(&LiberaDisplay);
            // Windows must go before the application object does: release from its destructor too.
            qAddPostRoutine(&LiberaDisplay);
            return true;
        }();
        (void)registrado;
        display = std::make_unique<Dll_Display>();
    }
    return *display;
}

void LiberaDisplay() { instancia().reset(); }

}  // namespace sesion
