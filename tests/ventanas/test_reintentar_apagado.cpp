// "Reintentar" of the reconnect window is held down on the real display (Space on the X server's own
// keyboard, or the mouse's button) when the next series turns it off, and the release comes while it
// is off (or once it is on again). The button comes up at once, drawn as before the stroke, the
// interrupted stroke presses nothing, and the clerk's next stroke, once it is on, retries once.
#include "ParadasDeTab.h"
#include "Recorrido.h"
#include "TeclaSostenida.h"

#include "db/frmReconectar.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <thread>

namespace ventanas {
namespace {

using std::chrono::milliseconds;

// The pointer moved onto a point of the screen and its first button held there for `duracion`,
// nudged a few pixels halfway, through the X server's test extension, as a clerk's hand does.
bool ReintentarSostieneRaton(QPoint donde, milliseconds duracion)
{
    xcb_connection_t* conexion = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conexion)) {
        xcb_disconnect(conexion);
        return false;
    }
    const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(conexion)).data->root;
    const auto mueve = [&](QPoint p) {
        xcb_test_fake_input(conexion, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, raiz, static_cast<std::int16_t>(p.x()),
                            static_cast<std::int16_t>(p.y()), 0);
        xcb_flush(conexion);
    };
    const auto boton = [&](std::uint8_t tipo) {
        xcb_test_fake_input(conexion, tipo, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(conexion);
    };
    mueve(donde);
    QThread::msleep(50);
    boton(XCB_BUTTON_PRESS);
    QThread::msleep(static_cast<unsigned long>(duracion.count() / 2));
    mueve(donde + QPoint(3, 1));
    QThread::msleep(static_cast<unsigned long>(duracion.count() / 2));
    mueve(donde + QPoint(1, 2));
    QThread::msleep(30);
    boton(XCB_BUTTON_RELEASE);
    // Out of the window, so that no hover is drawn on it; answered once the server has taken it all.
    mueve(QPoint(0, 0));
    std::free(xcb_get_input_focus_reply(conexion, xcb_get_input_focus(conexion), nullptr));
    xcb_disconnect(conexion);
    return true;
}

struct ReintentarCaso {
    const char* nombre;
    bool conRaton;                         // the mouse's button, not Space
    milliseconds sostenida;                // how long the key or button stays down
    milliseconds apagaTrasBajar;           // off this long after the button went down
    std::optional<milliseconds> enciende;  // on again this long after it went down; none: after the release
};
void PrintTo(const ReintentarCaso& caso, std::ostream* salida) { *salida << caso.nombre; }

// Held, the key is turned off before the server's repeat delay (the first repeat comes after more
// than half a second) and held on past it: its repeats come while the button is off, or on again.
const ReintentarCaso kReintentarCasos[] = {
    {"SpaceHeldOnAgainAfterTheRelease", false, milliseconds(1600), milliseconds(300), std::nullopt},
    {"SpaceHeldOnAgainBeforeTheRelease", false, milliseconds(1600), milliseconds(300), milliseconds(1000)},
    {"SpaceStruckOffBeforeTheRelease", false, milliseconds(250), milliseconds(60), std::nullopt},
    {"MouseHeldOnAgainAfterTheRelease", true, milliseconds(1000), milliseconds(300), std::nullopt},
};

class ReintentarApagado : public ::testing::TestWithParam<ReintentarCaso> {
protected:
    void SetUp() override
    {
        Muestra(ventana);
        ventana.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana, 5000));
        QObject::connect(ventana.CmdReintentar, &QPushButton::clicked, [this] { ++pulsados; });
    }

    // Holds the case's key or button on the button, turning the button off and on as the case says,
    // until the events of the release have come in. False when it never went down.
    bool sostiene(const ReintentarCaso& caso)
    {
        TecladoX teclado;
        EXPECT_TRUE(teclado.Conectado());
        OidoDeTecla oido;
        QPushButton& boton = *ventana.CmdReintentar;
        const QPoint centro = boton.mapToGlobal(boton.rect().center());
        std::atomic<bool> soltada = false;
        std::jthread dedo([&] {
            if (caso.conRaton)
                ReintentarSostieneRaton(centro, caso.sostenida);
            else
                teclado.SostieneEnElServidor(SimboloEspacio, caso.sostenida);
            soltada = true;
        });
        QElapsedTimer abajo;
        bool apagado = false;
        bool encendido = false;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (!abajo.isValid() && boton.isDown()) abajo.start();
            if (!abajo.isValid()) return;
            if (!apagado && abajo.elapsed() >= caso.apagaTrasBajar.count()) {
                abajoAlApagar = boton.isDown();
                ventana.HabilitaReintentar(false);
                apagado = true;
            }
            if (apagado && !encendido && caso.enciende && abajo.elapsed() >= caso.enciende->count()) {
                ventana.HabilitaReintentar(true);
                encendido = true;
            }
        });
        vigia.start(10);
        EXPECT_TRUE(QTest::qWaitFor([&] { return soltada.load(); }, 10000));
        QTest::qWait(200);  // the release's events
        vigia.stop();
        if (!caso.conRaton) {
            EXPECT_GT(oido.repeticiones, caso.sostenida > milliseconds(1000) ? 3 : 0);
        }
        if (!encendido) ventana.HabilitaReintentar(true);
        QApplication::processEvents();
        return apagado;
    }

    db::frmReconectar ventana;
    int pulsados = 0;
    bool abajoAlApagar = false;
};

INSTANTIATE_TEST_SUITE_P(Golpes, ReintentarApagado, ::testing::ValuesIn(kReintentarCasos),
                         [](const ::testing::TestParamInfo<ReintentarCaso>& caso) {
                             return std::string(caso.param.nombre);
                         });

TEST_P(ReintentarApagado, VuelveArribaYElGolpeSiguienteReintentaUnaVez)
{
    QPushButton& boton = *ventana.CmdReintentar;
    ASSERT_TRUE(LlegaConTab(boton));
    const QImage antes = EnPantalla(boton);

    ASSERT_TRUE(sostiene(GetParam())) << "the button never went down";
    ASSERT_TRUE(abajoAlApagar) << "the series turned it off when it was no longer down";
    EXPECT_FALSE(boton.isDown()) << "left pressed";
    EXPECT_EQ(EnPantalla(boton), antes) << "not drawn as before the stroke";
    EXPECT_EQ(pulsados, 0) << "the stroke the series cut pressed it";
    EXPECT_FALSE(ventana.Reintentar);

    // The clerk's next stroke, once it is on.
    if (QApplication::focusWidget() != &boton) boton.setFocus(Qt::TabFocusReason);
    TecladoX teclado;
    std::atomic<bool> soltada = false;
    std::jthread dedo([&] {
        teclado.SostieneEnElServidor(SimboloEspacio, milliseconds(80));
        soltada = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return soltada.load() && pulsados > 0; }, 5000));
    QTest::qWait(150);
    EXPECT_EQ(pulsados, 1);
    EXPECT_TRUE(ventana.Reintentar);
    EXPECT_FALSE(boton.isDown());
}

}  // namespace
}  // namespace ventanas
