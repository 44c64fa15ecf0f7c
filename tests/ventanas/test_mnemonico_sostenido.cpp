// Keys held down on the real display's own keyboard, as a clerk's finger rests on them.
//
// An access key (Alt and the control's underlined letter) held for a second and a half, the X
// server repeating the letter, presses its control once: "&Cargar" of the "Consulta" tab loads the
// voucher's applications once, "&Mantener valores al grabar" of the article window is ticked once,
// "&Marcar" of a check-box lookup marks every row once, "&Buscar" of the voucher lookup searches once.
//
// A question that opens at the instant a key goes down, the toolkit dropping the press on the window
// below that the question has just blocked, is answered by none of the key's repeats, whether the
// first of them comes as a release and a press with one time stamp (events sent to the window, the
// key never struck before) or every one comes marked as a repeat (the server's own repeat, the key
// struck earlier); Enter answers it "Sí" and Esc "No" only with a new stroke.
#include "Recorrido.h"
#include "TeclaSostenida.h"
#include "workbench/VentanaFixture.h"

#include "articles/FrmArtAlta.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "vouchers/FrmConsComprobantes.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace ventanas {
namespace {

using namespace std::chrono_literals;

inline constexpr std::uint32_t SimboloAlt = 0xffe9;  // XK_Alt_L

// The window has the keyboard, as the window manager gave it.
bool ConElTecladoAcceso(const QWidget* ventana)
{
    return ventana != nullptr && QApplication::activeWindow() == ventana;
}

// A window opened over the main window for an access key, with the control the key presses and what
// one press leaves there.
struct VentanaConAcceso {
    std::unique_ptr<QDialog> dialogo;  // none: the key is the main window's
    QAbstractButton* control = nullptr;
    std::function<void()> unaVez;
    std::function<void()> abreModal;  // run from the loop, as its launcher opens it; none: shown already
};

class MnemonicoSostenido;

struct CasoDeAcceso {
    const char* nombre;
    std::uint32_t letra;  // X key symbol of the underlined letter
    std::function<VentanaConAcceso(MnemonicoSostenido&)> prepara;
};
void PrintTo(const CasoDeAcceso& caso, std::ostream* salida) { *salida << caso.nombre; }

class MnemonicoSostenido : public wbtest::Ventana, public ::testing::WithParamInterface<CasoDeAcceso> {
public:
    // The voucher of the "Consulta" tab, its fields filled and the focus in its letter; "&Cargar"
    // shows its applications.
    VentanaConAcceso cargarConsulta()
    {
        EXPECT_TRUE(consultaUnComprobanteAplicado()) << "the demo has no delivery note, order or quote applied";
        campo("Letra")->setFocus();
        auto* aplicaciones = testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1");
        return {nullptr,
                testsupport::Control<QPushButton>(*ventana, "CmdCargarConsulta"),
                [aplicaciones] { EXPECT_GE(aplicaciones->Rows(), 3); },
                {}};
    }

protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ui::setDialogService(cajas);
        Muestra(*ventana);
        esperaActiva();
    }

    std::shared_ptr<CajasEnPantalla> cajas = std::make_shared<CajasEnPantalla>();
};

const CasoDeAcceso kCasosDeAcceso[] = {
    {"CargarConsulta", 0x63,  // c
     [](MnemonicoSostenido& f) { return f.cargarConsulta(); }},
    {"MantenerValoresAlGrabar", 0x6d,  // m
     [](MnemonicoSostenido&) {
         // Shown as a lookup shows it, over the main window; its load reads the stored tick.
         auto w = std::make_unique<articulos::FrmArtAlta>();
         w->DesdeConsulta = true;
         Muestra(*w);
         w->activateWindow();
         QCheckBox* mantener = w->ChkLimpiar;
         const bool antes = mantener->isChecked();
         return VentanaConAcceso{
             std::move(w), mantener, [mantener, antes] { EXPECT_EQ(mantener->isChecked(), !antes); }, {}};
     }},
    {"MarcarDeLaConsultaConCasillas", 0x6d,  // m
     [](MnemonicoSostenido&) {
         auto w = std::make_unique<lookup::Lib_FrmCons3>();
         w->sql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS ORDER BY IDARTICULO");
         w->CampoDevuelto = QStringLiteral("IDARTICULO");
         w->CheckBoxes = true;
         w->Form_Load();
         ctl::ListView* filas = w->ListView1;
         EXPECT_GT(filas->Count(), 1);
         QAbstractButton* marcar = w->CmdTodos;
         QDialog* d = w.get();
         return VentanaConAcceso{std::move(w), marcar,
                                 [filas] {
                                     for (int i = 1; i <= filas->Count(); ++i) EXPECT_TRUE(filas->Checked(i)) << i;
                                 },
                                 [d] { ui::ShowModal(*d); }};
     }},
    {"BuscarDeLaConsultaDeComprobantes", 0x62,  // b
     [](MnemonicoSostenido&) {
         auto w = std::make_unique<vouchers::FrmConsComprobantes>();
         w->TC = QStringLiteral("FC");
         QAbstractButton* buscar = w->CmdBuscar;
         ctl::ListView* filas = w->ListView1;
         vouchers::FrmConsComprobantes* d = w.get();
         return VentanaConAcceso{std::move(w), buscar, [filas] { EXPECT_GT(filas->Count(), 0); },
                                 [d] {
                                     d->Form_Load();
                                     ui::ShowModal(*d);
                                 }};
     }},
};

INSTANTIATE_TEST_SUITE_P(Controles, MnemonicoSostenido, ::testing::ValuesIn(kCasosDeAcceso),
                         [](const ::testing::TestParamInfo<CasoDeAcceso>& caso) {
                             return std::string(caso.param.nombre);
                         });

// Held twice, the access key presses its control once per hold, and opens no box.
TEST_P(MnemonicoSostenido, PulsaSuControlUnaVezPorGolpe)
{
    VentanaConAcceso v = GetParam().prepara(*this);
    ASSERT_NE(v.control, nullptr);
    QWidget* destino = v.dialogo ? static_cast<QWidget*>(v.dialogo.get()) : ventana.get();
    if (v.abreModal) QTimer::singleShot(0, ventana.get(), v.abreModal);
    const QSignalSpy pulsaciones(v.control, &QAbstractButton::clicked);
    const auto listo = [destino] { return ConElTecladoAcceso(destino); };
    const auto unaVez = [&] {
        EXPECT_EQ(pulsaciones.count(), 1);
        v.unaVez();
    };
    const QStringList quedaron = SostieneEnSuTurno({
        {GetParam().letra, listo, unaVez, 1500ms, SimboloAlt},
        {GetParam().letra, listo, {}, 1500ms, SimboloAlt},
    });
    EXPECT_EQ(pulsaciones.count(), 2);
    // What is left open is the modal window, closed afterwards as the clerk would close it.
    EXPECT_EQ(quedaron, v.abreModal ? QStringList{v.dialogo->windowTitle()} : QStringList{});
    EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
    EXPECT_EQ(finalizaciones, 0);
}

// ---- A key whose going down no window saw ----------------------------------------------------

// How the key comes: sent to the window by a client with time stamps of its own, the first repeat a
// release and a moment later a press with its time stamp; or held on the server's own keyboard,
// whose repeats come marked, after the key was struck once to answer a notice.
struct CasoNoVisto {
    const char* nombre;
    std::uint32_t simbolo;
    Qt::Key tecla;
    bool servidor;
    int respuesta;
};
void PrintTo(const CasoNoVisto& caso, std::ostream* salida) { *salida << caso.nombre; }

// Notes the events of one key as the window system hands them to a window, ahead of the watch.
class OidoNoVisto final : public QObject {
public:
    explicit OidoNoVisto(Qt::Key tecla) : tecla_(tecla) { qApp->installEventFilter(this); }
    ~OidoNoVisto() override { qApp->removeEventFilter(this); }
    OidoNoVisto(const OidoNoVisto&) = delete;
    OidoNoVisto& operator=(const OidoNoVisto&) = delete;

    struct Visto {
        QEvent::Type tipo;
        bool marcada;
        quint64 momento;
    };
    std::vector<Visto> vistos;
    bool Calma() const { return ultima_.isValid() && ultima_.elapsed() >= 200; }

protected:
    bool eventFilter(QObject* receptor, QEvent* evento) override
    {
        const QEvent::Type tipo = evento->type();
        if ((tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease) || !evento->spontaneous() ||
            receptor->isWidgetType())
            return false;
        const auto* e = static_cast<QKeyEvent*>(evento);
        if (e->key() != tecla_) return false;
        vistos.push_back({tipo, e->isAutoRepeat(), e->timestamp()});
        ultima_.start();
        return false;
    }

private:
    Qt::Key tecla_;
    QElapsedTimer ultima_;
};

class BajadaNoVista : public wbtest::Ventana, public ::testing::WithParamInterface<CasoNoVisto> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ui::setDialogService(cajas);
        Muestra(*ventana);
        esperaActiva();
        ASSERT_TRUE(teclado.Conectado());
    }

    // A stroke of the key, as the case sends it, to the window that has the keyboard.
    void golpe(std::uint32_t simbolo)
    {
        if (GetParam().servidor) {
            EXPECT_TRUE(teclado.BajaEnElServidor(simbolo));
            EXPECT_TRUE(teclado.SubeEnElServidor(simbolo));
            return;
        }
        const std::optional<std::uint32_t> ahora = teclado.Hora();
        ASSERT_TRUE(ahora.has_value());
        EXPECT_TRUE(teclado.EnviaAlFoco(true, simbolo, *ahora));
        EXPECT_TRUE(teclado.EnviaAlFoco(false, simbolo, *ahora + 80));
    }
    // The key struck once to answer a notice: the watch knows it, up.
    void contestaUnAviso(std::uint32_t simbolo)
    {
        QTimer vigia;
        bool golpeado = false;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (golpeado || caja == nullptr || QApplication::activeWindow() != caja) return;
            golpeado = true;
            golpe(simbolo);
        });
        vigia.start(20);
        EXPECT_EQ(ui::MsgBox(QStringLiteral("Se grabaron los datos"), ui::vbOKOnly), ui::vbOK);
        EXPECT_TRUE(golpeado);
        esperaActiva();
    }

    std::shared_ptr<CajasEnPantalla> cajas = std::make_shared<CajasEnPantalla>();
    TecladoX teclado;
};

const QString kPreguntaNoVista = QStringLiteral("¿Desea grabar los cambios?");

const CasoNoVisto kCasosNoVistos[] = {
    {"EnterEnviadoPrimerParComoGolpe", SimboloEnter, Qt::Key_Return, false, ui::vbYes},
    {"EscapeEnviadoPrimerParComoGolpe", SimboloEscape, Qt::Key_Escape, false, ui::vbNo},
    {"EnterDelServidorGolpeadoAntes", SimboloEnter, Qt::Key_Return, true, ui::vbYes},
    {"EscapeDelServidorGolpeadoAntes", SimboloEscape, Qt::Key_Escape, true, ui::vbNo},
};

INSTANTIATE_TEST_SUITE_P(Ordenes, BajadaNoVista, ::testing::ValuesIn(kCasosNoVistos),
                         [](const ::testing::TestParamInfo<CasoNoVisto>& caso) {
                             return std::string(caso.param.nombre);
                         });

// The press goes down on the main window, and the question opens before the program reads it. The
// key's repeats and release reach the question and answer nothing; the next stroke answers it.
TEST_P(BajadaNoVista, SusRepeticionesNoRespondenLaPregunta)
{
    const CasoNoVisto& caso = GetParam();
    if (caso.servidor) contestaUnAviso(caso.simbolo);
    OidoNoVisto oido(caso.tecla);
    std::atomic<bool> cajaLista = false;
    std::atomic<bool> soltada = false;
    std::unique_ptr<std::jthread> dedo;
    std::optional<bool> seguiaAbierta;
    bool respondida = false;
    std::optional<int> respuesta;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const bool conTeclado = caja != nullptr && QApplication::activeWindow() == caja;
        if (conTeclado) cajaLista = true;
        if (!soltada || !oido.Calma() || respondida) return;
        seguiaAbierta = conTeclado;
        respondida = true;
        if (conTeclado) golpe(caso.simbolo);  // the answer, a stroke of its own
    });
    vigia.start(20);
    QTimer::singleShot(0, ventana.get(), [&] {
        // Down on the main window, which the question blocks before the program reads the press.
        const std::optional<std::uint32_t> desde = teclado.Hora();
        ASSERT_TRUE(desde.has_value());
        if (caso.servidor) {
            ASSERT_TRUE(teclado.BajaEnElServidor(caso.simbolo));
            dedo = std::make_unique<std::jthread>([&] {
                std::this_thread::sleep_for(1500ms);
                teclado.SubeEnElServidor(caso.simbolo);
                soltada = true;
            });
        } else {
            ASSERT_TRUE(teclado.EnviaAlFoco(true, caso.simbolo, *desde));
            dedo = std::make_unique<std::jthread>([&, desde = *desde] {
                // The server's clock, on from the press.
                const auto inicio = std::chrono::steady_clock::now();
                const auto ahora = [&] {
                    return desde + static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                  std::chrono::steady_clock::now() - inicio)
                                                                  .count());
                };
                while (!cajaLista && std::chrono::steady_clock::now() - inicio < 10s) std::this_thread::sleep_for(10ms);
                // The first repeat: its release, and its press a moment later, once the program has
                // read the release alone; then a repeat every 30 ms, in one write or in two.
                for (int i = 0; i < 20; ++i) {
                    const std::uint32_t momento = ahora();
                    teclado.EnviaAlFoco(false, caso.simbolo, momento);
                    std::this_thread::sleep_for(i == 0 ? 100ms : i % 2 == 0 ? 10ms : 0ms);
                    teclado.EnviaAlFoco(true, caso.simbolo, momento);
                    std::this_thread::sleep_for(30ms);
                }
                teclado.EnviaAlFoco(false, caso.simbolo, ahora());
                soltada = true;
            });
        }
        respuesta = ui::MsgBox(kPreguntaNoVista, ui::vbYesNo + ui::vbQuestion);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return respuesta.has_value(); }, 20000));
    vigia.stop();
    if (dedo) dedo->join();
    // Closed unanswered if the test went wrong.
    if (QWidget* caja = QApplication::activeModalWidget()) caja->close();

    // What was meant to happen did: the program read no press of the key before its first release.
    ASSERT_FALSE(oido.vistos.empty());
    EXPECT_EQ(oido.vistos.front().tipo, QEvent::KeyRelease);
    if (!caso.servidor) {
        ASSERT_GE(oido.vistos.size(), 2U);
        EXPECT_FALSE(oido.vistos[0].marcada);
        EXPECT_EQ(oido.vistos[1].tipo, QEvent::KeyPress);
        EXPECT_FALSE(oido.vistos[1].marcada) << "the first repeat was read as one";
        EXPECT_EQ(oido.vistos[1].momento, oido.vistos[0].momento);
    }
    EXPECT_GT(oido.vistos.size(), 6U) << "the key sent too few repeats to show anything";
    EXPECT_EQ(seguiaAbierta, std::optional<bool>(true)) << "a repeat answered the question";
    EXPECT_EQ(respuesta, std::optional<int>(caso.respuesta));
    EXPECT_EQ(cajas->mensajes, (caso.servidor ? QStringList{QStringLiteral("Se grabaron los datos"), kPreguntaNoVista}
                                              : QStringList{kPreguntaNoVista}));
    EXPECT_EQ(finalizaciones, 0) << "Esc reached the main window, which ended the program";
}

}  // namespace
}  // namespace ventanas
