#include "platform/controls/TeclasSostenidas.h"

#include "platform/VigiaDeAplicacion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <unordered_map>
#include <utility>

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
        // The toolkit's own word that the key now offered to the window's shortcuts runs one.
        if (evento->type() == QEvent::Shortcut) return AlCorrerAtajo(*static_cast<QShortcutEvent*>(evento));
        // Only the user's keys: the copies controls send each other are no stroke of their own.
        if (!evento->spontaneous()) return false;
        const QEvent::Type tipo = evento->type();
        if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease && tipo != QEvent::ShortcutOverride) return false;
        auto& tecla = *static_cast<QKeyEvent*>(evento);
        if (receptor->isWidgetType()) {
            // Decided already at the window's turn, before any filter of the application saw it
            // reach a control: it travels on.
            if (decidida_.Es(tecla)) return false;
            auto& control = *static_cast<QWidget*>(receptor);
            return Atiende(control, tecla, VentanaDe(control));
        }
        auto* ventana = qobject_cast<QWindow*>(receptor);
        if (ventana == nullptr) return false;
        // The window of the control the key goes on to; with no control, the window itself.
        const QWidget* destino = DestinoDe(*ventana);
        decidida_ = {};
        const bool retenida = Atiende(*ventana, tecla, destino != nullptr ? VentanaDe(*destino) : ventana);
        if (!retenida) decidida_ = Firma::De(tecla);
        return retenida;
    }

private:
    enum class Destino { Pasa, Retiene, PasaComoRepeticion };

    struct Pulsacion {
        QPointer<QWindow> ventana;  // where the key went down
        bool vista = false;         // a window saw it go down: the key is that window's
        bool abajo = false;
        quint64 subioEn = 0;  // time stamp of its last release
        bool atajo = false;   // its stroke ran one of the window's shortcuts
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

    // A press is offered to the window's shortcuts before it comes as a press, and does not come when
    // a shortcut ran: it is decided once, at the offer, and the press that follows takes that decision.
    struct Ofrecida {
        qint64 tecla = 0;
        int clave = 0;
        quint64 momento = 0;
        bool marcada = false;
        Destino destino = Destino::Pasa;
        bool golpe = false;  // the going down of a new stroke

        bool EsDe(const QKeyEvent& e) const
        {
            return tecla == TeclaDe(e) && clave == e.key() && momento == e.timestamp() && marcada == e.isAutoRepeat();
        }
    };

    static QWindow* VentanaDe(const QWidget& control) { return control.window()->windowHandle(); }

    // A press that the toolkit took for a new stroke, but that came with its release's time stamp.
    static bool RepeticionSinMarca(const Pulsacion& p, const QKeyEvent& tecla)
    {
        return !p.abajo && tecla.nativeScanCode() != 0 && tecla.timestamp() != 0 && tecla.timestamp() == p.subioEn;
    }

    // Whether the key that went down as `p` says belongs to a window other than `ventana`.
    static bool EsDeOtraVentana(const Pulsacion& p, QWindow* ventana) { return !p.vista || p.ventana != ventana; }

    // Acts on the watch's decision on a key bound for a control of `ventana`: a repeat handed on
    // marked goes as a copy to `receptor` (the window at its turn, which takes it on its own road to
    // the control).
    bool Atiende(QObject& receptor, QKeyEvent& tecla, QWindow* ventana)
    {
        switch (Decide(ventana, tecla)) {
        case Destino::Pasa: return false;
        case Destino::Retiene: return Retiene(tecla);
        case Destino::PasaComoRepeticion: {
            QKeyEvent repeticion(tecla.type(), tecla.key(), tecla.modifiers(), tecla.nativeScanCode(),
                                 tecla.nativeVirtualKey(), tecla.nativeModifiers(), tecla.text(), true,
                                 static_cast<quint16>(tecla.count()));
            repeticion.setTimestamp(tecla.timestamp());
            QCoreApplication::sendEvent(&receptor, &repeticion);
            return Retiene(tecla);
        }
        }
        return false;
    }

    Destino Decide(QWindow* ventana, const QKeyEvent& tecla)
    {
        switch (tecla.type()) {
        case QEvent::KeyPress: {
            std::optional<Ofrecida> ofrecida = std::exchange(ofrecida_, std::nullopt);
            if (ofrecida && ofrecida->EsDe(tecla)) return ofrecida->destino;
            return AlBajar(ventana, tecla).destino;
        }
        case QEvent::KeyRelease: ofrecida_.reset(); return AlSubir(ventana, tecla);
        default: return AlOfrecerAtajos(ventana, tecla);
        }
    }

    // Nor is a held-back repeat offered to the window's shortcuts: taken here, it comes on as a
    // press, which is held back like the others. A repeat handed on marked goes to the shortcuts as
    // it came; a shortcut it would run is held back there.
    Destino AlOfrecerAtajos(QWindow* ventana, const QKeyEvent& tecla)
    {
        const Ofrecida ofrecida = AlBajar(ventana, tecla);
        ofrecida_ = ofrecida;
        return ofrecida.destino == Destino::Retiene ? Destino::Retiene : Destino::Pasa;
    }

    // A window's shortcut acts on the going down of a key, once per stroke: the repeats of a key
    // that ran one reach no control, and a repeat runs none.
    bool AlCorrerAtajo(QShortcutEvent& atajo)
    {
        if (!ofrecida_ || atajo.key().isEmpty() || atajo.key()[0].key() != ofrecida_->clave) return false;
        const auto it = teclas_.find(ofrecida_->tecla);
        if (it == teclas_.end()) return false;
        it->second.atajo = true;
        if (ofrecida_->golpe) return false;
        atajo.accept();
        return true;
    }

    Ofrecida AlBajar(QWindow* ventana, const QKeyEvent& tecla)
    {
        Ofrecida ofrecida;
        ofrecida.tecla = TeclaDe(tecla);
        ofrecida.clave = tecla.key();
        ofrecida.momento = tecla.timestamp();
        ofrecida.marcada = tecla.isAutoRepeat();
        Pulsacion& p = teclas_[ofrecida.tecla];
        const bool sinMarca = RepeticionSinMarca(p, tecla);
        if (!sinMarca && !tecla.isAutoRepeat()) {
            // A new stroke: the window it reaches has it.
            p = {ventana, true, true, 0, false};
            ofrecida.golpe = true;
            return ofrecida;
        }
        // A repeat of a key whose going down no window saw (the toolkit drops a key that reaches a
        // window a box has just blocked, or the key went down before the application had the
        // keyboard): no window has it.
        if (!p.abajo && !sinMarca) p.vista = false;
        p.abajo = true;
        if (EsTeclaDeOrden(tecla) || p.atajo || EsDeOtraVentana(p, ventana))
            ofrecida.destino = Destino::Retiene;
        else if (sinMarca)
            ofrecida.destino = Destino::PasaComoRepeticion;
        return ofrecida;
    }

    Destino AlSubir(QWindow* ventana, const QKeyEvent& tecla)
    {
        if (EsTeclaDeOrden(tecla) && tecla.isAutoRepeat()) return Destino::Retiene;
        Pulsacion& p = teclas_[TeclaDe(tecla)];
        if (!p.abajo) {
            // Up with no going down seen since it last came up: no window saw this stroke go down.
            // The release of a repeat leaves the key down, and acts nowhere; the key's own release
            // is noted, so that a press with its time stamp is known for the repeat it is.
            p.vista = false;
            if (tecla.isAutoRepeat()) {
                p.abajo = true;
                return Destino::Retiene;
            }
            p.subioEn = tecla.timestamp();
            return Destino::Pasa;
        }
        const bool deOtraVentana = EsDeOtraVentana(p, ventana);
        if (!tecla.isAutoRepeat()) {
            p.abajo = false;
            p.subioEn = tecla.timestamp();
        }
        return deOtraVentana ? Destino::Retiene : Destino::Pasa;
    }

    // Taken here: accepted, so that it goes on to no other control of the window.
    static bool Retiene(QKeyEvent& tecla)
    {
        tecla.accept();
        return true;
    }

    std::unordered_map<qint64, Pulsacion> teclas_;
    Firma decidida_;                    // the key event last let pass at a window's turn
    std::optional<Ofrecida> ofrecida_;  // the press last offered to the window's shortcuts
};

}  // namespace

void VigilaTeclasSostenidas() { rt::InstalaVigiaUnaVez<VigiaTeclas>(kVigia); }

}  // namespace ctl
