#include "platform/controls/TeclasSostenidas.h"

#include <QCoreApplication>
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

class VigiaTeclas final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receptor, QEvent* evento) override
    {
        // Only the user's keys, as they reach a window's widgets: the window object's own turn before
        // them is left alone (a popup takes its keys from there), and the copies controls send each
        // other are no stroke of their own.
        if (!evento->spontaneous() || !receptor->isWidgetType()) return false;
        switch (evento->type()) {
        case QEvent::KeyPress: return AlBajar(*static_cast<QWidget*>(receptor), *static_cast<QKeyEvent*>(evento));
        case QEvent::KeyRelease: return AlSubir(*static_cast<QWidget*>(receptor), *static_cast<QKeyEvent*>(evento));
        case QEvent::ShortcutOverride: {
            // Nor is such a repeat offered to the other window's shortcuts: taken here, it comes on
            // as a press, which is held back like the others.
            auto& tecla = *static_cast<QKeyEvent*>(evento);
            return EsDeOtraVentana(*static_cast<QWidget*>(receptor), tecla) && Retiene(tecla);
        }
        default: return false;
        }
    }

private:
    struct Pulsacion {
        QPointer<QWindow> ventana;  // where the key went down
        bool abajo = false;
        quint64 subioEn = 0;  // time stamp of its last release
    };

    static QWindow* VentanaDe(const QWidget& control) { return control.window()->windowHandle(); }

    // A press that the toolkit took for a new stroke, but that came with its release's time stamp.
    static bool RepeticionSinMarca(const Pulsacion& p, const QKeyEvent& tecla)
    {
        return !p.abajo && tecla.nativeScanCode() != 0 && tecla.timestamp() != 0 && tecla.timestamp() == p.subioEn;
    }

    // A repeat of a key held since it went down in another window, the press or the release of it.
    bool EsDeOtraVentana(const QWidget& control, const QKeyEvent& tecla) const
    {
        const auto it = teclas_.find(TeclaDe(tecla));
        if (it == teclas_.end()) return false;
        const Pulsacion& p = it->second;
        const bool repeticion = (p.abajo && tecla.isAutoRepeat()) || RepeticionSinMarca(p, tecla);
        return repeticion && p.ventana != VentanaDe(control);
    }

    bool AlBajar(QWidget& control, QKeyEvent& tecla)
    {
        Pulsacion& p = teclas_[TeclaDe(tecla)];
        const bool sinMarca = RepeticionSinMarca(p, tecla);
        if (!sinMarca && !(p.abajo && tecla.isAutoRepeat())) {
            // A new stroke, or the repeats of a key that went down before the application had the
            // keyboard: the window it reaches has it.
            p = {VentanaDe(control), true, 0};
            return false;
        }
        p.abajo = true;
        if (p.ventana != VentanaDe(control)) return Retiene(tecla);
        if (sinMarca) {
            // Handed on marked as a repeat, as a copy this watch lets pass.
            QKeyEvent repeticion(QEvent::KeyPress, tecla.key(), tecla.modifiers(), tecla.nativeScanCode(),
                                 tecla.nativeVirtualKey(), tecla.nativeModifiers(), tecla.text(), true,
                                 static_cast<quint16>(tecla.count()));
            repeticion.setTimestamp(tecla.timestamp());
            QCoreApplication::sendEvent(&control, &repeticion);
            return Retiene(tecla);
        }
        return false;
    }

    bool AlSubir(const QWidget& control, QKeyEvent& tecla)
    {
        const auto it = teclas_.find(TeclaDe(tecla));
        if (it == teclas_.end()) return false;
        Pulsacion& p = it->second;
        const bool deOtraVentana = p.abajo && p.ventana != VentanaDe(control);
        if (!tecla.isAutoRepeat()) {
            p.abajo = false;
            p.subioEn = tecla.timestamp();
        }
        return deOtraVentana && Retiene(tecla);
    }

    // Taken here: accepted, so that it goes on to no other control of the window.
    static bool Retiene(QKeyEvent& tecla)
    {
        tecla.accept();
        return true;
    }

    std::unordered_map<qint64, Pulsacion> teclas_;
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
