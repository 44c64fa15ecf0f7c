// The lookups on the real display, walked with Tab and driven with keys struck on the X server's
// keyboard: each stop is a control the screen shows. "&Cancelar", which the layout lays exactly under
// "&Nueva Busqueda", is no stop while that one shows, and Esc still cancels; where "&Nueva Busqueda"
// is hidden (an option list) "&Cancelar" shows and is a stop. A column's search box that takes the
// focus is scrolled into the window, and what is typed there is seen.
#include "ParadasDeTab.h"
#include "Recorrido.h"
#include "lookup/ConsultaFixture.h"

#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"

#include <QComboBox>
#include <QPushButton>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace ventanas {
namespace {

constexpr std::uint32_t kTeclaTab = 0xff09;     // XK_Tab
constexpr std::uint32_t kTeclaShift = 0xffe1;   // XK_Shift_L
constexpr std::uint32_t kTeclaEscape = 0xff1b;  // XK_Escape

// Keys struck on the X server's keyboard through its test extension, each chord's keys going down in
// order and coming up in reverse, as a clerk's fingers strike them.
class GolpesEnElServidor {
public:
    GolpesEnElServidor() : conexion_(xcb_connect(nullptr, nullptr)) {}
    ~GolpesEnElServidor() { xcb_disconnect(conexion_); }
    GolpesEnElServidor(const GolpesEnElServidor&) = delete;
    GolpesEnElServidor& operator=(const GolpesEnElServidor&) = delete;

    // False when a key of the chord is on no key of the keyboard or the server is out of reach.
    bool Golpea(std::initializer_list<std::uint32_t> acorde)
    {
        if (xcb_connection_has_error(conexion_)) return false;
        std::vector<std::uint8_t> codigos;
        for (const std::uint32_t simbolo : acorde) {
            const std::optional<std::uint8_t> codigo = Codigo(simbolo);
            if (!codigo) return false;
            codigos.push_back(*codigo);
        }
        for (const std::uint8_t codigo : codigos) Envia(XCB_KEY_PRESS, codigo);
        for (auto codigo = codigos.rbegin(); codigo != codigos.rend(); ++codigo) Envia(XCB_KEY_RELEASE, *codigo);
        // Answered once the server has taken them all.
        std::free(xcb_get_input_focus_reply(conexion_, xcb_get_input_focus(conexion_), nullptr));
        return true;
    }

private:
    void Envia(std::uint8_t tipo, std::uint8_t codigo)
    {
        xcb_test_fake_input(conexion_, tipo, codigo, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(conexion_);
    }
    std::optional<std::uint8_t> Codigo(std::uint32_t simbolo) const
    {
        const xcb_setup_t* datos = xcb_get_setup(conexion_);
        const auto cantidad = static_cast<std::uint8_t>(datos->max_keycode - datos->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* mapa = xcb_get_keyboard_mapping_reply(
            conexion_, xcb_get_keyboard_mapping(conexion_, datos->min_keycode, cantidad), nullptr);
        if (mapa == nullptr) return std::nullopt;
        std::optional<std::uint8_t> codigo;
        const xcb_keysym_t* simbolos = xcb_get_keyboard_mapping_keysyms(mapa);
        const int largo = xcb_get_keyboard_mapping_keysyms_length(mapa);
        // The key's first symbol: a letter's lower case, which Shift makes upper.
        for (int i = 0; i < largo && !codigo; i += mapa->keysyms_per_keycode)
            if (simbolos[i] == simbolo)
                codigo = static_cast<std::uint8_t>(datos->min_keycode + i / mapa->keysyms_per_keycode);
        std::free(mapa);
        return codigo;
    }

    xcb_connection_t* conexion_;
};

class ParadasEnConsultas : public consultatest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion) VALUES ('1', 'MESA'), ('2', 'SILLA')"));
        ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('1', 'ADMINISTRACION'), "
                               "('11', 'COMPRAS')"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('CLI001', 'Perez', 0), "
                               "('CLI002', 'Gomez', 0)"));
        ejecuta(QStringLiteral(
            "INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL, CONTACTO, CALLE, LOCALIDAD, CUIT, TELEFONO, EMAIL) "
            "VALUES ('CLI001', 'Perez SA', 'Ana', 'Mitre 1', 'Rosario', '20-1-3', '555', 'a@b.c'), "
            "('CLI002', 'Gomez SRL', 'Luis', 'Roca 2', 'Cordoba', '20-2-3', '556', 'l@b.c')"));
    }

    // Runs the lookup that `abre` starts; `conduce` drives its window once it shows and has the keyboard.
    void conduceLaConsulta(const std::function<void()>& abre, const std::function<void(QDialog&)>& conduce)
    {
        bool conducida = false;
        dialogos->handleModal([&](QDialog& d) {
            conducida = true;
            Muestra(d);
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 5000));
            QApplication::processEvents();
            conduce(d);
            d.hide();
            return 0;
        });
        abre();
        EXPECT_TRUE(conducida) << "no lookup window was shown";
    }
    // Tab struck until the focus moves, as the server's keyboard sends it.
    void tab(bool adelante = true)
    {
        QWidget* antes = QApplication::focusWidget();
        EXPECT_TRUE(adelante ? teclas.Golpea({kTeclaTab}) : teclas.Golpea({kTeclaShift, kTeclaTab}));
        EXPECT_TRUE(QTest::qWaitFor([antes] { return QApplication::focusWidget() != antes; }, 2000));
    }

    GolpesEnElServidor teclas;
};

// The lookup list's layout puts "&Cancelar" under "&Nueva Busqueda" both at its opening size and when
// the window is so narrow that the buttons halve; the option list hides "&Nueva Busqueda", and the
// tree lays its three buttons side by side.
TEST_F(ParadasEnConsultas, LaVueltaDeTabSoloParaEnLoQueLaPantallaMuestraYEscCancela)
{
    struct Caso {
        const char* nombre;
        std::function<QString()> abre;  // the lookup's answer
        bool cancelarEsParada;
    };
    const auto deLaLista = [](const char* sentencia) {
        lookup::gCons().ConsultaSearch(QString::fromLatin1(sentencia));
        return lookup::gCons().ValorDevuelto.toString();
    };
    const Caso casos[] = {
        {"list of two columns", [&] { return deLaLista("SELECT IDRubro, Descripcion FROM V_TA_RUBROS"); }, false},
        {"list of one narrow column", [&] { return deLaLista("SELECT IDRubro FROM V_TA_RUBROS"); }, false},
        {"option list",
         [] {
             return lookup::gCons().MenuOpciones(QStringLiteral("Elija"),
                                                 {QStringLiteral("uno"), QStringLiteral("dos")});
         },
         true},
        {"option list with a long title",
         [] {
             return lookup::gCons().MenuOpciones(QStringLiteral("Elija una de las opciones, una sola"),
                                                 {QStringLiteral("uno"), QStringLiteral("dos")});
         },
         true},
        {"tree",
         [] {
             lookup::Coleccion campos;
             QString clave, campo, donde, opcional, valores;
             bool arbol = true;
             lookup::gCons().ConsultaSearch(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO"),
                                            campos, clave, campo, donde, opcional, arbol, valores);
             return lookup::gCons().ValorDevuelto.toString();
         },
         true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        lookup::gCons().ValorDevuelto = QStringLiteral("sin tocar");
        QString respuesta = QStringLiteral("sin tocar");
        conduceLaConsulta([&] { respuesta = caso.abre(); },
                          [&](QDialog& ventana) {
                              QPushButton* cancelar = nullptr;
                              if (auto* lista = qobject_cast<lookup::Lib_FrmCons3*>(&ventana)) {
                                  cancelar = lista->cmdCancelar;
                                  // The case lays the buttons as it says.
                                  EXPECT_EQ(lista->CmdNueva->isVisible() &&
                                                lista->CmdNueva->geometry().intersects(cancelar->geometry()),
                                            !caso.cancelarEsParada);
                              } else if (auto* arbol = qobject_cast<lookup::Lib_FrmCons3Tree*>(&ventana)) {
                                  cancelar = arbol->cmdCancelar;
                              }
                              ASSERT_NE(cancelar, nullptr);
                              ASSERT_EQ(FaltaDeParada(QApplication::focusWidget()), "");
                              const Vuelta vuelta = VueltaDeTab(true, 40, true);
                              EXPECT_TRUE(vuelta.faltas.empty()) << vuelta.faltas << "\nwalk:" << vuelta.camino();
                              EXPECT_EQ(vuelta.sinMarca, "") << "stops that do not show the focus";
                              EXPECT_TRUE(vuelta.cerrada) << vuelta.camino();
                              EXPECT_EQ(vuelta.pasaPor(cancelar), caso.cancelarEsParada) << vuelta.camino();
                              const Vuelta atras = VueltaDeTab(false, 40);
                              EXPECT_TRUE(atras.faltas.empty()) << atras.faltas << "\nwalk:" << atras.camino();
                              EXPECT_TRUE(vuelta.esElRevesDe(atras))
                                  << "Tab:" << vuelta.camino() << "\nShift+Tab:" << atras.camino();
                              // Esc, struck on the keyboard, cancels.
                              EXPECT_TRUE(teclas.Golpea({kTeclaEscape}));
                              EXPECT_TRUE(QTest::qWaitFor([&ventana] { return !ventana.isVisible(); }, 3000))
                                  << "Esc left it open";
                          });
        EXPECT_EQ(respuesta, QString()) << "not cancelled";
    }
}

// A lookup wider than the screen: the search boxes of its right-hand columns open outside the window.
// Each box Tab reaches is scrolled whole into the window, what is typed there is seen, and Shift+Tab
// back to the first box brings that one into the window again.
TEST_F(ParadasEnConsultas, LaCajaDeUnaColumnaQueTomaElFocoSeVeYLoTecleadoTambien)
{
    conduceLaConsulta(
        [] {
            lookup::gCons().ConsultaSearch(QStringLiteral(
                "SELECT c.CODIGO, c.DESCRIPCION, a.RAZON_SOCIAL, a.CONTACTO, a.CALLE, a.LOCALIDAD, a.CUIT, a.TELEFONO, "
                "a.EMAIL FROM MA_CUENTAS c INNER JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO"));
        },
        [&](QDialog& ventana) {
            auto& consulta = dynamic_cast<lookup::Lib_FrmCons3&>(ventana);
            QComboBox& primera = *consulta.CmbSearch.front();
            QComboBox& ultima = *consulta.CmbSearch.back();
            ASSERT_EQ(QApplication::focusWidget(), &primera);
            ASSERT_GE(ultima.mapTo(&consulta, QPoint(0, 0)).x(), consulta.width())
                << "the last column's box opens inside the window: the case shows nothing";
            for (int i = 0; i < 30 && QApplication::focusWidget() != &ultima; ++i) {
                tab();
                auto* caja = qobject_cast<QComboBox*>(QApplication::focusWidget());
                if (caja == nullptr) continue;
                SCOPED_TRACE("box " + caja->property("Index").toString().toStdString());
                EXPECT_EQ(FaltaDeParada(caja), "");
                EXPECT_GT(ParteEnPantalla(*caja), 0.99) << "not all of it in the window";
            }
            ASSERT_EQ(QApplication::focusWidget(), &ultima);
            const QImage antes = EnPantalla(ultima);
            EXPECT_TRUE(teclas.Golpea({kTeclaShift, 'z'}));
            EXPECT_TRUE(teclas.Golpea({'q'}));
            EXPECT_TRUE(QTest::qWaitFor([&ultima] { return ultima.currentText() == QStringLiteral("Zq"); }, 2000))
                << ultima.currentText().toStdString();
            EXPECT_GT(ParteEnPantalla(ultima), 0.99) << "the box is not all in the window";
            EXPECT_NE(EnPantalla(ultima), antes) << "what was typed is not seen";
            for (int i = 0; i < 30 && QApplication::focusWidget() != &primera; ++i) tab(false);
            ASSERT_EQ(QApplication::focusWidget(), &primera);
            EXPECT_GT(ParteEnPantalla(primera), 0.99) << "the first box is not all in the window again";
        });
}

}  // namespace
}  // namespace ventanas
