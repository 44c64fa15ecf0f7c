#include "platform/controls/TeclasSostenidas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <unordered_map>

namespace ctl {

namespace {

constexpr char kVigia[] = "ctl_vigia_teclas_sostenidas";

// A key of the keyboard, told apart by its code on the keyboard when the event carries one (the key
// that went down with Shift may come up without it, as another of the toolkit's keys).
qint64 TeclaDe(const QKeyEvent& tecla)
{
    return tecla.nativeScanCode() != 0 ? qint64{tecla.nativeScanCode()} : (qint64{1} << 32) | tecla.key();
}

// The keys windows take as commands before their controls: none of them repeats by nature.
bool EsTeclaDeOrden(const QKeyEvent& tecla)
{
    const int clave = tecla.key();
    return clave == Qt::Key_Escape || (clave >= Qt::Key_F1 && clave <= Qt::Key_F35);
}

// The control a key that the window system hands to `ventana` goes on to, in the toolkit's own
// order: a control that grabbed the keyboard, an open popup, the window's focus.
QWidget* DestinoDe(QWindow& ventana)
{
    if (QWidget* captura = QWidget::keyboardGrabber()) return captura;
    if (QWidget* emergente = QApplication::activePopupWidget())
        return emergente->focusWidget() != nullptr ? emergente->focusWidget() : emergente;
    return qobject_cast<QWidget*>(ventana.focusObject());
}

class VigiaTeclas final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receptor, QEvent* evento) override
    {
        // Only the user's keys: the copies controls send each other are no stroke of their own.
        if (!evento->spontaneous()) return false;
        const QEvent::Type tipo = evento->type();
        if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease && tipo != QEvent::ShortcutOverride) return false;
        auto& tecla = *static_cast<QKeyEvent*>(evento);
        if (receptor->isWidgetType()) {
            // Decided already at the window's turn, before any filter of the application saw it
            // reach a control: it travels on.
            if (decidida_.Es(tecla)) return false;
            return Atiende(*static_cast<QWidget*>(receptor), tecla, nullptr);
        }
        auto* ventana = qobject_cast<QWindow*>(receptor);
        QWidget* destino = ventana != nullptr ? DestinoDe(*ventana) : nullptr;
        if (destino == nullptr) return false;
        decidida_ = {};
        const bool retenida = Atiende(*destino, tecla, ventana);
        if (!retenida) decidida_ = Firma::De(tecla);
        return retenida;
    }

private:
    enum class Destino { Pasa, Retiene, PasaComoRepeticion };

    struct Pulsacion {
        QPointer<QWindow> ventana;  // where the key went down
        bool abajo = false;
        quint64 subioEn = 0;  // time stamp of its last release
    };

    // What tells one key event of the window system from the next (its address alone does not: they
    // are built one after another in the same place).
    struct Firma {
        const QEvent* evento = nullptr;
        QEvent::Type tipo = QEvent::None;
        int tecla = 0;
        quint64 momento = 0;

        static Firma De(const QKeyEvent& e) { return {&e, e.type(), e.key(), e.timestamp()}; }
        bool Es(const QKeyEvent& e) const
        {
            return evento == &e && tipo == e.type() && tecla == e.key() && momento == e.timestamp();
        }
    };

    static QWindow* VentanaDe(const QWidget& control) { return control.window()->windowHandle(); }

    // A press that the toolkit took for a new stroke, but that came with its release's time stamp.
    static bool RepeticionSinMarca(const Pulsacion& p, const QKeyEvent& tecla)
    {
        return !p.abajo && tecla.nativeScanCode() != 0 && tecla.timestamp() != 0 && tecla.timestamp() == p.subioEn;
    }

    // Acts on the watch's decision: at the window's turn (`ventana` given) a repeat handed on marked
    // goes to the window as a copy, which takes it on its own road to the control.
    bool Atiende(QWidget& control, QKeyEvent& tecla, QWindow* ventana)
    {
        switch (Decide(control, tecla)) {
        case Destino::Pasa: return false;
        case Destino::Retiene: return Retiene(tecla);
        case Destino::PasaComoRepeticion: {
            QKeyEvent repeticion(tecla.type(), tecla.key(), tecla.modifiers(), tecla.nativeScanCode(),
                                 tecla.nativeVirtualKey(), tecla.nativeModifiers(), tecla.text(), true,
                                 static_cast<quint16>(tecla.count()));
            repeticion.setTimestamp(tecla.timestamp());
            if (ventana != nullptr)
                QCoreApplication::sendEvent(ventana, &repeticion);
            else
                QCoreApplication::sendEvent(&control, &repeticion);
            return Retiene(tecla);
        }
        }
        return false;
    }

    Destino Decide(const QWidget& control, const QKeyEvent& tecla)
    {
        switch (tecla.type()) {
        case QEvent::KeyPress: return AlBajar(control, tecla);
        case QEvent::KeyRelease: return AlSubir(control, tecla);
        default: return AlOfrecerAtajos(control, tecla);
        }
    }

    Destino AlBajar(const QWidget& control, const QKeyEvent& tecla)
    {
        const bool orden = EsTeclaDeOrden(tecla);
        Pulsacion& p = teclas_[TeclaDe(tecla)];
        const bool sinMarca = RepeticionSinMarca(p, tecla);
        if (!sinMarca && !(p.abajo && tecla.isAutoRepeat())) {
            // A command key's repeat is no stroke, wherever it went down.
            if (orden && tecla.isAutoRepeat()) return Destino::Retiene;
            // A new stroke, or the repeats of a key that went down before the application had the
            // keyboard: the window it reaches has it.
            p = {VentanaDe(control), true, 0};
            return Destino::Pasa;
        }
        p.abajo = true;
        if (orden || p.ventana != VentanaDe(control)) return Destino::Retiene;
        return sinMarca ? Destino::PasaComoRepeticion : Destino::Pasa;
    }

    Destino AlSubir(const QWidget& control, const QKeyEvent& tecla)
    {
        if (EsTeclaDeOrden(tecla) && tecla.isAutoRepeat()) return Destino::Retiene;
        const auto it = teclas_.find(TeclaDe(tecla));
        if (it == teclas_.end()) return Destino::Pasa;
        Pulsacion& p = it->second;
        const bool deOtraVentana = p.abajo && p.ventana != VentanaDe(control);
        if (!tecla.isAutoRepeat()) {
            p.abajo = false;
            p.subioEn = tecla.timestamp();
        }
        return deOtraVentana ? Destino::Retiene : Destino::Pasa;
    }

    // Nor is a held-back repeat offered to the window's shortcuts: taken here, it comes on as a
    // press, which is held back like the others.
    Destino AlOfrecerAtajos(const QWidget& control, const QKeyEvent& tecla) const
    {
        const bool orden = EsTeclaDeOrden(tecla);
        const auto it = teclas_.find(TeclaDe(tecla));
        if (it == teclas_.end()) return orden && tecla.isAutoRepeat() ? Destino::Retiene : Destino::Pasa;
        const Pulsacion& p = it->second;
        const bool repeticion = (p.abajo && tecla.isAutoRepeat()) || RepeticionSinMarca(p, tecla);
        if (!repeticion) return orden && tecla.isAutoRepeat() ? Destino::Retiene : Destino::Pasa;
        return orden || p.ventana != VentanaDe(control) ? Destino::Retiene : Destino::Pasa;
    }

    // Taken here: accepted, so that it goes on to no other control of the window.
    static bool Retiene(QKeyEvent& tecla)
    {
        tecla.accept();
        return true;
    }

    std::unordered_map<qint64, Pulsacion> teclas_;
    Firma decidida_;  // the key event last let pass at a window's turn
};

}  // namespace

void VigilaTeclasSostenidas()
{
    QCoreApplication* aplicacion = QCoreApplication::instance();
    if (aplicacion == nullptr ||
        aplicacion->findChild<QObject*>(QLatin1String(kVigia), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* vigia = new VigiaTeclas(aplicacion);
    vigia->setObjectName(QLatin1String(kVigia));
    aplicacion->installEventFilter(vigia);
}

}  // namespace ctl
