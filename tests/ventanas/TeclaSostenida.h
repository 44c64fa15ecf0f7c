#pragma once
// A key held down on the X server of DISPLAY as a user holds it: its press, then the server's
// auto-repeat, a release and a press with one time stamp every 30 ms (the server sends the pair
// when no client asked for detectable auto-repeat, and Qt asks for none), then its release. Each
// event goes to the window that has the keyboard at that moment, as the server sends it, so a box
// that opens meanwhile and takes the keyboard gets the rest of them. The events carry the server's
// own clock, which the program's toolkit compares to tell a repeat from a new stroke: it marks the
// pair as a repeat only when the press is already waiting as it reads the release, so every other
// pair comes in two writes a moment apart, as from a busy server, where the toolkit's reading of it
// as a new stroke is sure to happen. The key may also be held on the server's own keyboard, whose
// auto-repeat then sends the repeats, as xdotool's keydown and keyup do.
#include "platform/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace ventanas {

// The boxes on screen, as the program shows them, each noted: the boxes a held key may meet.
class CajasEnPantalla final : public ui::DialogService {
public:
    int messageBox(const QString& prompt, int buttons, const QString& title) override
    {
        mensajes << prompt;
        return pantalla_.messageBox(prompt, buttons, title);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        mensajes << prompt;
        return pantalla_.inputBox(prompt, title, defaultText);
    }
    int showModal(QDialog& dialog) override { return pantalla_.showModal(dialog); }

    QStringList mensajes;

private:
    ui::ScreenDialogs pantalla_;
};

inline constexpr std::uint32_t SimboloEnter = 0xff0d;         // XK_Return
inline constexpr std::uint32_t SimboloEnterTeclado = 0xff8d;  // XK_KP_Enter
inline constexpr std::uint32_t SimboloEscape = 0xff1b;        // XK_Escape
inline constexpr std::uint32_t SimboloF2 = 0xffbf;            // XK_F2
inline constexpr std::uint32_t SimboloEspacio = 0x0020;       // XK_space

class TecladoX {
public:
    TecladoX()
    {
        int pantalla = 0;
        conexion_ = xcb_connect(nullptr, &pantalla);
        if (xcb_connection_has_error(conexion_)) {
            xcb_disconnect(conexion_);
            conexion_ = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conexion_));
        for (int i = 0; i < pantalla; ++i) xcb_screen_next(&it);
        raiz_ = it.data->root;
    }
    ~TecladoX()
    {
        if (conexion_) xcb_disconnect(conexion_);
    }
    TecladoX(const TecladoX&) = delete;
    TecladoX& operator=(const TecladoX&) = delete;

    bool Conectado() const { return conexion_ != nullptr; }

    // Holds the key of the X key symbol down for `duracion`: a first pause of `pausa`, then repeats.
    // It blocks its caller: run it on a thread of its own while the program's loop runs.
    bool Sostiene(std::uint32_t simbolo, std::chrono::milliseconds duracion,
                  std::chrono::milliseconds pausa = std::chrono::milliseconds(300))
    {
        const std::optional<std::uint8_t> codigo = Codigo(simbolo);
        const std::optional<std::uint32_t> hora = HoraDelServidor();
        if (!codigo || !hora) return false;
        const auto inicio = std::chrono::steady_clock::now();
        const auto ahora = [&] {
            return *hora + static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::steady_clock::now() - inicio)
                                                          .count());
        };
        Envia(XCB_KEY_PRESS, *codigo, ahora());
        QThread::msleep(static_cast<unsigned long>(pausa.count()));
        for (bool partida = false; std::chrono::steady_clock::now() - inicio < duracion; partida = !partida) {
            const std::uint32_t momento = ahora();
            Envia(XCB_KEY_RELEASE, *codigo, momento);
            if (partida) QThread::msleep(10);
            Envia(XCB_KEY_PRESS, *codigo, momento);
            QThread::msleep(30);
        }
        Envia(XCB_KEY_RELEASE, *codigo, ahora());
        return true;
    }

    // Holds the key of the X key symbol down on the server's own keyboard for `duracion`, as xdotool's
    // keydown and keyup do: the server sends its press, its own auto-repeat while it stays down, at
    // the keyboard's delay and rate, and its release, each to the window that has the keyboard then.
    // With `modificador` (a key symbol, Alt's for an access key) that key goes down first and up last,
    // as a finger holds it. It blocks its caller: run it on a thread of its own while the program's
    // loop runs.
    bool SostieneEnElServidor(std::uint32_t simbolo, std::chrono::milliseconds duracion, std::uint32_t modificador = 0)
    {
        if (modificador != 0 && !BajaEnElServidor(modificador)) return false;
        if (!BajaEnElServidor(simbolo)) return false;
        QThread::msleep(static_cast<unsigned long>(duracion.count()));
        const bool soltada = SubeEnElServidor(simbolo);
        return (modificador == 0 || SubeEnElServidor(modificador)) && soltada;
    }

    // The key goes down on the server's own keyboard and stays down, repeated by the server, until
    // `SubeEnElServidor`. Returns once the server has taken it.
    bool BajaEnElServidor(std::uint32_t simbolo) { return Finge(XCB_KEY_PRESS, simbolo); }
    bool SubeEnElServidor(std::uint32_t simbolo) { return Finge(XCB_KEY_RELEASE, simbolo); }

    // The keys of the symbols pressed in order on the server's keyboard, then released in reverse: a
    // key combination struck once (Ctrl+V).
    bool Pulsa(std::initializer_list<std::uint32_t> simbolos)
    {
        bool bien = true;
        for (const std::uint32_t s : simbolos) bien = BajaEnElServidor(s) && bien;
        for (auto s = std::rbegin(simbolos); s != std::rend(simbolos); ++s) bien = SubeEnElServidor(*s) && bien;
        return bien;
    }

    // The pointer's button (2: the middle one) clicked at the point of the screen.
    bool ClicEnElServidor(const QPoint& donde, std::uint8_t boton)
    {
        xcb_test_fake_input(conexion_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, raiz_,
                            static_cast<std::int16_t>(donde.x()), static_cast<std::int16_t>(donde.y()), 0);
        xcb_test_fake_input(conexion_, XCB_BUTTON_PRESS, boton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(conexion_, XCB_BUTTON_RELEASE, boton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        return Asentado();
    }

    // The clipboard (or the selection) left with no owner at all, as when its owner is gone.
    bool SeleccionSinDuenio(QClipboard::Mode modo)
    {
        const std::optional<xcb_atom_t> atomo = AtomoDeSeleccion(modo);
        if (!atomo) return false;
        xcb_set_selection_owner(conexion_, XCB_NONE, *atomo, XCB_CURRENT_TIME);
        if (!Asentado()) return false;
        const auto duenio =
            respuesta(xcb_get_selection_owner_reply(conexion_, xcb_get_selection_owner(conexion_, *atomo), nullptr));
        return duenio && duenio->owner == XCB_NONE;
    }

    // The server's clock now.
    std::optional<std::uint32_t> Hora() const { return HoraDelServidor(); }

    // A press or a release of the key as the server would send it, with the time stamp given, to the
    // window that has the keyboard; returns once it is sent.
    bool EnviaAlFoco(bool abajo, std::uint32_t simbolo, std::uint32_t momento) const
    {
        const std::optional<std::uint8_t> codigo = Codigo(simbolo);
        if (!codigo) return false;
        Envia(abajo ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *codigo, momento);
        return respuesta(xcb_get_input_focus_reply(conexion_, xcb_get_input_focus(conexion_), nullptr)) != nullptr;
    }

private:
    template <typename T>
    using Respuesta = std::unique_ptr<T, decltype(&std::free)>;
    template <typename T>
    static Respuesta<T> respuesta(T* r)
    {
        return Respuesta<T>(r, &std::free);
    }

    bool Finge(std::uint8_t tipo, std::uint32_t simbolo)
    {
        const std::optional<std::uint8_t> codigo = Codigo(simbolo);
        if (!codigo) return false;
        const std::uint32_t repite = XCB_AUTO_REPEAT_MODE_ON;
        xcb_change_keyboard_control(conexion_, XCB_KB_AUTO_REPEAT_MODE, &repite);
        xcb_test_fake_input(conexion_, tipo, *codigo, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        return Asentado();
    }

    // Answered once the server has taken every request before it.
    bool Asentado() const
    {
        return respuesta(xcb_get_input_focus_reply(conexion_, xcb_get_input_focus(conexion_), nullptr)) != nullptr;
    }

    std::optional<xcb_atom_t> AtomoDeSeleccion(QClipboard::Mode modo) const
    {
        if (modo == QClipboard::Selection) return XCB_ATOM_PRIMARY;
        const char nombre[] = "CLIPBOARD";
        const auto r = respuesta(
            xcb_intern_atom_reply(conexion_, xcb_intern_atom(conexion_, 0, sizeof(nombre) - 1, nombre), nullptr));
        if (!r) return std::nullopt;
        return r->atom;
    }

    std::optional<std::uint8_t> Codigo(std::uint32_t simbolo) const
    {
        const xcb_setup_t* datos = xcb_get_setup(conexion_);
        const auto cantidad = static_cast<std::uint8_t>(datos->max_keycode - datos->min_keycode + 1);
        const auto mapa = respuesta(xcb_get_keyboard_mapping_reply(
            conexion_, xcb_get_keyboard_mapping(conexion_, datos->min_keycode, cantidad), nullptr));
        if (!mapa) return std::nullopt;
        const xcb_keysym_t* simbolos = xcb_get_keyboard_mapping_keysyms(mapa.get());
        const int largo = xcb_get_keyboard_mapping_keysyms_length(mapa.get());
        for (int i = 0; i < largo; ++i)
            if (simbolos[i] == simbolo)
                return static_cast<std::uint8_t>(datos->min_keycode + i / mapa->keysyms_per_keycode);
        return std::nullopt;
    }

    // The server's clock, read from the notice of a change to a window of this connection's own.
    std::optional<std::uint32_t> HoraDelServidor() const
    {
        const xcb_window_t ventana = xcb_generate_id(conexion_);
        const std::uint32_t mascara = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(conexion_, XCB_COPY_FROM_PARENT, ventana, raiz_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mascara);
        xcb_change_property(conexion_, XCB_PROP_MODE_REPLACE, ventana, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "x");
        xcb_flush(conexion_);
        std::optional<std::uint32_t> hora;
        while (!hora) {
            const auto evento = respuesta(xcb_wait_for_event(conexion_));
            if (!evento) break;
            if ((evento->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                hora = reinterpret_cast<const xcb_property_notify_event_t*>(evento.get())->time;
        }
        xcb_destroy_window(conexion_, ventana);
        xcb_flush(conexion_);
        return hora;
    }

    void Envia(std::uint8_t tipo, std::uint8_t codigo, std::uint32_t momento) const
    {
        const auto foco = respuesta(xcb_get_input_focus_reply(conexion_, xcb_get_input_focus(conexion_), nullptr));
        if (!foco || foco->focus == XCB_NONE || foco->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return;
        xcb_key_press_event_t evento{};
        evento.response_type = tipo;
        evento.detail = codigo;
        evento.time = momento;
        evento.root = raiz_;
        evento.event = foco->focus;
        evento.child = XCB_NONE;
        evento.same_screen = 1;
        const std::uint32_t mascara = tipo == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
        xcb_send_event(conexion_, 0, foco->focus, mascara, reinterpret_cast<const char*>(&evento));
        xcb_flush(conexion_);
    }

    xcb_connection_t* conexion_ = nullptr;
    xcb_window_t raiz_ = 0;
};

// Sees every key of the held one as the window system hands it over, ahead of the program's own
// filters: the key has settled once it is up and nothing of it came for a moment.
class OidoDeTecla final : public QObject {
public:
    OidoDeTecla() { qApp->installEventFilter(this); }
    ~OidoDeTecla() override { qApp->removeEventFilter(this); }
    OidoDeTecla(const OidoDeTecla&) = delete;
    OidoDeTecla& operator=(const OidoDeTecla&) = delete;

    bool Calma() const { return ultima_.isValid() && ultima_.elapsed() >= 150; }
    int repeticiones = 0;

protected:
    // Every press is offered to the window's shortcuts before it comes as a press, and does not come
    // when a shortcut took it: the offers are the presses.
    bool eventFilter(QObject* receptor, QEvent* evento) override
    {
        const QEvent::Type tipo = evento->type();
        const bool tecla = tipo == QEvent::ShortcutOverride || tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease;
        if (tecla && evento->spontaneous() && !receptor->isWidgetType()) {
            ultima_.start();
            if (tipo == QEvent::ShortcutOverride) ++repeticiones;
        }
        return false;
    }

private:
    QElapsedTimer ultima_;
};

struct GolpeSostenido {
    std::uint32_t simbolo = 0;
    std::function<bool()> listo;
    std::function<void()> comprueba;
    std::chrono::milliseconds duracion{1500};
    std::uint32_t modificador = 0;  // held with the key: Alt's symbol for an access key
};

// Holds the keys one after another on the server's keyboard, each for its time (a second and a half). The
// loop's timer asks and checks from the loop of whatever box or window is open at that moment.
// Once the last key has settled, every box or window left open is noted and closed; their titles
// (a message box: its text) are returned.
inline QStringList SostieneEnSuTurno(const std::vector<GolpeSostenido>& golpes)
{
    TecladoX teclado;
    EXPECT_TRUE(teclado.Conectado());
    OidoDeTecla oido;
    std::size_t turno = 0;
    int pulsacionesAntes = 0;
    std::atomic<bool> soltada = false;
    std::atomic<bool> enviada = false;
    std::unique_ptr<std::jthread> dedo;  // joined however the wait ends
    QStringList quedaron;
    bool terminado = false;
    QElapsedTimer reloj;
    reloj.start();
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (turno < golpes.size()) {
            const GolpeSostenido& golpe = golpes[turno];
            if (!dedo) {
                if (!golpe.listo()) {
                    // A turn that never comes leaves the windows to be closed below, so the test ends.
                    if (reloj.elapsed() > 30000) {
                        ADD_FAILURE() << "the window of key " << turno << " never had the keyboard";
                        turno = golpes.size();
                    }
                    return;
                }
                soltada = false;
                enviada = false;
                pulsacionesAntes = oido.repeticiones;
                dedo = std::make_unique<std::jthread>([&teclado, &soltada, &enviada, simbolo = golpe.simbolo,
                                                       duracion = golpe.duracion, modificador = golpe.modificador] {
                    enviada = teclado.SostieneEnElServidor(simbolo, duracion, modificador);
                    soltada = true;
                });
                return;
            }
            if (!soltada || !oido.Calma()) return;
            dedo->join();
            dedo.reset();
            EXPECT_TRUE(enviada) << "key " << turno << " could not be held on the X server";
            // The server repeated it: otherwise the case shows nothing.
            EXPECT_GT(oido.repeticiones - pulsacionesAntes, 3) << "key " << turno;
            if (golpe.comprueba) golpe.comprueba();
            ++turno;
            reloj.restart();
            return;
        }
        if (QWidget* caja = QApplication::activeModalWidget()) {
            // Closed from its own loop, which the timer's next turn then leaves.
            auto* mensaje = qobject_cast<QMessageBox*>(caja);
            quedaron << (mensaje != nullptr ? mensaje->text() : caja->windowTitle());
            caja->close();
            return;
        }
        vigia.stop();
        terminado = true;
    });
    vigia.start(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminado; }, 60000));
    vigia.stop();
    if (dedo) dedo->join();
    return quedaron;
}

}  // namespace ventanas
