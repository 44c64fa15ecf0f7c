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
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace ventanas {
namespace {

constexpr std::uint32_t kTeclaTab = 0xff09;     // XK_Tab
constexpr std::uint32_t kTeclaShift = 0xffe1;   // XK_Shift_L
constexpr std::uint32_t kTeclaEscape = 0xff1b;  // XK_Escape
constexpr std::uint32_t kTeclaF5 = 0xffc2;      // XK_F5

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

// The width of the list that the window shows.
int AnchoALaVista(const lookup::Lib_FrmCons3& consulta)
{
    const QWidget& lista = *consulta.ListView1;
    return QRect(lista.mapTo(&consulta, QPoint(0, 0)), lista.size()).intersected(consulta.rect()).width();
}

// What keeps the lookup's search row from standing over the list's columns, one fault a line: each
// box's left edge where its column's header begins on the screen, and what the window shows of a box
// within what it shows of the header. The focused box, when one is named, must stand inside the
// window, whole.
std::string FaltasDeColumna(lookup::Lib_FrmCons3& consulta, QComboBox* enfocada = nullptr)
{
    std::string faltas;
    const QHeaderView& titulos = *consulta.ListView1->header();
    const QRect franja(titulos.mapTo(&consulta, QPoint(0, 0)), titulos.size());
    for (int c = 0; c < consulta.ListView1->ColumnCount(); ++c) {
        const QComboBox& caja = *consulta.CmbSearch.at(static_cast<size_t>(c));
        const int izquierdaCaja = caja.mapTo(&consulta, QPoint(0, 0)).x();
        const int izquierdaTitulo = titulos.mapTo(&consulta, QPoint(titulos.sectionViewportPosition(c), 0)).x();
        const std::string nombre = "box " + std::to_string(c);
        if (izquierdaCaja != izquierdaTitulo)
            faltas += "\n  " + nombre + " begins at " + std::to_string(izquierdaCaja) + ", its column at " +
                      std::to_string(izquierdaTitulo);
        const QRect vista = caja.visibleRegion().boundingRect().translated(caja.mapTo(&consulta, QPoint(0, 0)));
        if (!vista.isEmpty() && (vista.left() < franja.left() || vista.right() > franja.right()))
            faltas += "\n  " + nombre + " shows beyond the list's columns";
        if (&caja == enfocada && (izquierdaCaja < 0 || izquierdaCaja >= consulta.width()))
            faltas += "\n  the focused " + nombre + " begins outside the window, at " + std::to_string(izquierdaCaja);
    }
    // The screen shows a moved box once the X server has drawn it again: on a busy machine, a moment
    // after the move.
    if (enfocada != nullptr && !QTest::qWaitFor([enfocada] { return ParteEnPantalla(*enfocada) >= 0.99; }, 1000))
        faltas += "\n  the focused box is not all in the window";
    return faltas;
}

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
    // The lookup of nine columns, more than the window shows: the boxes of its right-hand columns open
    // outside the window.
    void conduceLaConsultaAncha(const std::function<void(lookup::Lib_FrmCons3&)>& conduce)
    {
        conduceLaConsulta(
            [] {
                lookup::gCons().ConsultaSearch(
                    QStringLiteral("SELECT c.CODIGO, c.DESCRIPCION, a.RAZON_SOCIAL, a.CONTACTO, a.CALLE, a.LOCALIDAD, "
                                   "a.CUIT, a.TELEFONO, a.EMAIL FROM MA_CUENTAS c INNER JOIN MA_CUENTASADIC a ON "
                                   "a.CODIGO = c.CODIGO"));
            },
            [&](QDialog& ventana) { conduce(dynamic_cast<lookup::Lib_FrmCons3&>(ventana)); });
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
    conduceLaConsultaAncha([&](lookup::Lib_FrmCons3& consulta) {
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

// The same lookup walked with Tab through every search box and back with Shift+Tab: at each stop the
// list is scrolled sideways to the box's column, the box begins where its column's header begins, both
// inside the window, every box stands over its own column, and the list keeps the width the window
// shows of it. A letter typed in the last box selects its row without taking the column away, and F5
// there loads the narrowed list with that box still over its column.
TEST_F(ParadasEnConsultas, CadaCajaQueTomaElFocoLlegaSobreSuColumnaYLaListaQuedaEntera)
{
    conduceLaConsultaAncha([&](lookup::Lib_FrmCons3& consulta) {
        QComboBox& primera = *consulta.CmbSearch.front();
        QComboBox& ultima = *consulta.CmbSearch.back();
        ASSERT_EQ(QApplication::focusWidget(), &primera);
        const int anchoLista = AnchoALaVista(consulta);
        ASSERT_GT(anchoLista, consulta.width() / 2);
        std::set<QComboBox*> vistas;
        const auto compruebaLaParada = [&] {
            QWidget* parada = QApplication::focusWidget();
            EXPECT_EQ(AnchoALaVista(consulta), anchoLista) << "the list is cut, at " << NombreDe(parada);
            auto* caja = qobject_cast<QComboBox*>(parada);
            if (caja == nullptr) return;
            vistas.insert(caja);
            EXPECT_EQ(FaltasDeColumna(consulta, caja), "") << "at box " << caja->property("Index").toInt();
        };
        compruebaLaParada();
        for (int i = 0; i < 30 && QApplication::focusWidget() != &ultima; ++i) {
            tab();
            compruebaLaParada();
        }
        ASSERT_EQ(QApplication::focusWidget(), &ultima);
        EXPECT_EQ(vistas.size(), consulta.CmbSearch.size()) << "Tab passed boxes by";

        EXPECT_TRUE(teclas.Golpea({'l'}));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return consulta.ListView1->SelectedIndex() != 0 &&
                       consulta.ListView1->SubItem(consulta.ListView1->SelectedIndex(), 8) == QStringLiteral("l@b.c");
            },
            2000))
            << "the typed letter selected no row";
        compruebaLaParada();
        // F5 there narrows the list to that row and loads it again: the box keeps the focus, in view.
        EXPECT_TRUE(teclas.Golpea({kTeclaF5}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return consulta.ListView1->Count() == 1; }, 3000)) << "F5 did not search";
        EXPECT_EQ(QApplication::focusWidget(), &ultima);
        vistas.clear();
        compruebaLaParada();

        for (int i = 0; i < 30 && QApplication::focusWidget() != &primera; ++i) {
            tab(false);
            compruebaLaParada();
        }
        ASSERT_EQ(QApplication::focusWidget(), &primera);
        EXPECT_EQ(vistas.size(), consulta.CmbSearch.size()) << "Shift+Tab passed boxes by";
        // Tab on past the boxes, to the buttons: the list stays whole.
        tab(false);
        compruebaLaParada();

        // Either bar scrolled page by page from one end to the other: the list, and the row with it.
        for (QScrollBar* barra : {consulta.HScroll1, consulta.ListView1->horizontalScrollBar()}) {
            SCOPED_TRACE(barra == consulta.HScroll1 ? "the window's bar" : "the list's own bar");
            barra->setValue(barra->minimum());
            for (int i = 0; i < 30 && barra->value() < barra->maximum(); ++i) {
                barra->triggerAction(QAbstractSlider::SliderPageStepAdd);
                QApplication::processEvents();
                EXPECT_EQ(AnchoALaVista(consulta), anchoLista) << "the list is cut at " << barra->value();
                EXPECT_EQ(FaltasDeColumna(consulta), "") << "at " << barra->value();
            }
            EXPECT_GT(consulta.ListView1->header()->offset(), 0) << "the list did not scroll";
        }
    });
}

}  // namespace
}  // namespace ventanas
