// A paste with the X server's own keys and pointer (XTest). In the manual entry's boxes, with nothing
// on the clipboard or the selection, Ctrl+V, Shift+Insert and a middle click leave the box as it was
// and the program running, whether the clipboard has no owner at all (as after a fresh start) or an
// owner that offers no format; with text there, the text is pasted. The plain-text box "Concepto"
// and a one-line field alike.
//
// The one-line boxes of the family hold a text selected as Shift+Home leaves it: the account field,
// the sign-in's user, a lookup's search box, an editable drop-down list, a grid's cell editor. With
// nothing to paste (no owner, or an owner that offers no text) the paste keys, a middle click and the
// "Paste" of the box's own menu leave the box and its selection as they were, while the other of the
// clipboard and the selection holds text; a paste of text replaces the selection. The account field
// with its text kept so then loads the account with F9.
#include "Recorrido.h"
#include "TeclaSostenida.h"
#include "Xdotool.h"
#include "lots/DialogoFixture.h"
#include "support/EstadoCaja.h"
#include "workbench/VentanaFixture.h"

#include "accounting/FrmConciliacion.h"
#include "db/frmAcceso.h"
#include "lookup/Lib_FrmCons3.h"
#include "lots/FrmCargaLotesySeries.h"
#include "platform/controls/ListView.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStyleHints>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace ventanas {
namespace {

constexpr std::uint32_t SimboloControlPegado = 0xffe3;    // XK_Control_L
constexpr std::uint32_t SimboloMayusculaPegado = 0xffe1;  // XK_Shift_L
constexpr std::uint32_t SimboloInsertPegado = 0xff63;     // XK_Insert
constexpr std::uint32_t SimboloVPegado = 0x0076;          // XK_v
constexpr std::uint32_t SimboloInicioPegado = 0xff50;     // XK_Home
constexpr std::uint32_t SimboloF9Pegado = 0xffc6;         // XK_F9

// Counts the paste strokes that reached a control: a paste key, or the middle button let go. It
// listens ahead of the program's own filters, which may take the stroke.
class GolpesDePegado final : public QObject {
public:
    explicit GolpesDePegado(QWidget& control) : control_(control) { qApp->installEventFilter(this); }
    ~GolpesDePegado() override { qApp->removeEventFilter(this); }
    GolpesDePegado(const GolpesDePegado&) = delete;
    GolpesDePegado& operator=(const GolpesDePegado&) = delete;
    int golpes = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != &control_) return false;
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Paste))
            ++golpes;
        if (evento->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(evento)->button() == Qt::MiddleButton)
            ++golpes;
        return false;
    }

private:
    QWidget& control_;
};

enum class GolpePegado { CtrlV, MayusculaInsert, ControlMayusculaInsert, ClicMedio };
enum class VaciadoPegado { SinDuenio, DuenioSinFormatos, DuenioSinTexto };

// Where the stroke takes its text from.
QClipboard::Mode OrigenDe(GolpePegado golpe)
{
    return golpe == GolpePegado::ClicMedio || golpe == GolpePegado::ControlMayusculaInsert ? QClipboard::Selection
                                                                                           : QClipboard::Clipboard;
}
QClipboard::Mode ElOtro(QClipboard::Mode modo)
{
    return modo == QClipboard::Clipboard ? QClipboard::Selection : QClipboard::Clipboard;
}

// A way of having nothing to paste, and the stroke that meets it.
struct NadaQuePegar {
    const char* nombre;
    VaciadoPegado vaciado;
    GolpePegado golpe;
};

// The clipboard (or the selection) left with nothing to paste, as `vaciado` says; true once the
// program sees it so.
[[nodiscard]] bool Vacia(TecladoX& servidor, QClipboard::Mode modo, VaciadoPegado vaciado)
{
    switch (vaciado) {
    case VaciadoPegado::SinDuenio:
        if (!servidor.SeleccionSinDuenio(modo)) return false;
        break;
    case VaciadoPegado::DuenioSinFormatos: QGuiApplication::clipboard()->setMimeData(new QMimeData, modo); break;
    case VaciadoPegado::DuenioSinTexto: {
        auto* imagen = new QMimeData;
        imagen->setImageData(QImage(2, 2, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(imagen, modo);
        break;
    }
    }
    return QTest::qWaitFor(
        [&] {
            const QMimeData* datos = QGuiApplication::clipboard()->mimeData(modo);
            if (vaciado == VaciadoPegado::DuenioSinTexto) return datos != nullptr && !datos->hasText();
            return datos == nullptr || datos->formats().isEmpty();
        },
        2000);
}

// The stroke sent through the server, waited for until it reached the program: a key reaches the
// control with the focus, the middle button the box (a box with several lines takes the mouse in its
// viewport).
[[nodiscard]] bool Golpea(TecladoX& servidor, QWidget& caja, GolpePegado golpe)
{
    QWidget* area = caja.findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    QWidget* blanco = golpe == GolpePegado::ClicMedio ? (area != nullptr ? area : &caja) : QApplication::focusWidget();
    if (blanco == nullptr) return false;
    GolpesDePegado golpes(*blanco);
    bool enviado = false;
    switch (golpe) {
    case GolpePegado::CtrlV: enviado = servidor.Pulsa({SimboloControlPegado, SimboloVPegado}); break;
    case GolpePegado::MayusculaInsert: enviado = servidor.Pulsa({SimboloMayusculaPegado, SimboloInsertPegado}); break;
    case GolpePegado::ControlMayusculaInsert:
        enviado = servidor.Pulsa({SimboloControlPegado, SimboloMayusculaPegado, SimboloInsertPegado});
        break;
    case GolpePegado::ClicMedio:
        enviado = servidor.ClicEnElServidor(blanco->mapToGlobal(blanco->rect().center()), 2);
        break;
    }
    const bool llego = enviado && QTest::qWaitFor([&] { return golpes.golpes > 0; }, 3000);
    QTest::qWait(50);  // what the stroke set off, run to its end
    return llego;
}

using testsupport::EstadoCaja;
using testsupport::EstadoDe;

// A one-line box on screen: the control its keys go to (a drop-down list hands them on to its box),
// the box, and the text it holds for the test.
struct CajaDeUnaLinea {
    QWidget* teclado = nullptr;
    QLineEdit* caja = nullptr;
    QString texto;
};

// The box has the keyboard and holds its text, selected from its end to its start as Shift+Home
// leaves it.
[[nodiscard]] bool Selecciona(const CajaDeUnaLinea& c)
{
    c.teclado->setFocus();
    const bool enfocada = QTest::qWaitFor([&] { return QApplication::focusWidget() == c.teclado; }, 2000);
    c.caja->setText(c.texto);
    c.caja->end(false);
    c.caja->home(true);
    return enfocada && c.caja->selectedText() == c.texto;
}

// The box's own menu, opened with the right button over the box.
QMenu* AbreMenu(TecladoX& servidor, QLineEdit& caja)
{
    // A right click soon after the last one is a double click, which opens no menu.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    if (!servidor.ClicEnElServidor(caja.mapToGlobal(caja.rect().center()), 3)) return nullptr;
    QMenu* menu = nullptr;
    const bool abierto = QTest::qWaitFor(
        [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->isVisible();
        },
        3000);
    return abierto ? menu : nullptr;
}

// The menu's "Paste", in the language the menu is shown in.
QAction* EntradaPegar(const QMenu& menu)
{
    for (QAction* entrada : menu.actions())
        if (entrada->text().startsWith(QLineEdit::tr("&Paste"))) return entrada;
    return nullptr;
}

// Chooses the menu's "Paste" with its access key, as the clerk does, and waits for the menu to close.
[[nodiscard]] bool EligePegar(TecladoX& servidor)
{
    const QString texto = QLineEdit::tr("&Paste");
    const qsizetype marca = texto.indexOf(u'&');
    if (marca < 0 || marca + 1 >= texto.size()) return false;
    const std::uint32_t letra = texto.at(marca + 1).toLower().unicode();
    return servidor.Pulsa({letra}) &&
           QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 3000);
}

// With nothing to paste, every stroke and the menu's "Paste" leave the box and its selection as they were.
void NadaQuePegarEn(TecladoX& servidor, const CajaDeUnaLinea& c)
{
    const NadaQuePegar casos[] = {
        {"Ctrl+V, clipboard with no owner", VaciadoPegado::SinDuenio, GolpePegado::CtrlV},
        {"Shift+Insert, clipboard with no owner", VaciadoPegado::SinDuenio, GolpePegado::MayusculaInsert},
        {"Ctrl+V, clipboard offering a picture", VaciadoPegado::DuenioSinTexto, GolpePegado::CtrlV},
        {"Ctrl+Shift+Insert, selection with no owner", VaciadoPegado::SinDuenio, GolpePegado::ControlMayusculaInsert},
        {"middle click, selection with no owner", VaciadoPegado::SinDuenio, GolpePegado::ClicMedio},
        {"middle click, selection offering a picture", VaciadoPegado::DuenioSinTexto, GolpePegado::ClicMedio},
    };
    for (const NadaQuePegar& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ASSERT_TRUE(Selecciona(c));
        const EstadoCaja antes = EstadoDe(*c.caja);
        const QClipboard::Mode modo = OrigenDe(caso.golpe);
        QGuiApplication::clipboard()->setText(QStringLiteral("otro"), ElOtro(modo));
        ASSERT_TRUE(Vacia(servidor, modo, caso.vaciado));
        ASSERT_TRUE(Golpea(servidor, *c.caja, caso.golpe)) << "the stroke never reached the box";
        EXPECT_EQ(EstadoDe(*c.caja), antes);
    }
    for (const bool textoAlAbrir : {false, true}) {
        SCOPED_TRACE(textoAlAbrir ? "menu opened with text on the clipboard, its owner gone before Paste"
                                  : "menu opened with no owner of the clipboard");
        ASSERT_TRUE(Selecciona(c));
        const EstadoCaja antes = EstadoDe(*c.caja);
        if (textoAlAbrir)
            QGuiApplication::clipboard()->setText(QStringLiteral("42"));
        else
            ASSERT_TRUE(Vacia(servidor, QClipboard::Clipboard, VaciadoPegado::SinDuenio));
        QMenu* menu = AbreMenu(servidor, *c.caja);
        ASSERT_NE(menu, nullptr) << "the box's menu did not open";
        QAction* pegar = EntradaPegar(*menu);
        ASSERT_NE(pegar, nullptr);
        if (textoAlAbrir) {
            ASSERT_TRUE(pegar->isEnabled());
            ASSERT_TRUE(Vacia(servidor, QClipboard::Clipboard, VaciadoPegado::SinDuenio));
            ASSERT_TRUE(EligePegar(servidor)) << "the menu did not close";
        } else {
            EXPECT_FALSE(pegar->isEnabled());
            ASSERT_TRUE(servidor.Pulsa({SimboloEscape}));
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == c.teclado; }, 2000));
        EXPECT_EQ(EstadoDe(*c.caja), antes);
    }
}

// A paste of text replaces the selection, by every stroke and by the menu; a middle click pastes
// where it clicks.
void TextoPegadoEn(TecladoX& servidor, const CajaDeUnaLinea& c)
{
    const QString pegado = QStringLiteral("42");
    const std::pair<const char*, GolpePegado> teclas[] = {{"Ctrl+V", GolpePegado::CtrlV},
                                                          {"Shift+Insert", GolpePegado::MayusculaInsert},
                                                          {"Ctrl+Shift+Insert", GolpePegado::ControlMayusculaInsert}};
    for (const auto& [nombre, golpe] : teclas) {
        SCOPED_TRACE(nombre);
        ASSERT_TRUE(Selecciona(c));
        QGuiApplication::clipboard()->setText(pegado, OrigenDe(golpe));
        ASSERT_TRUE(Golpea(servidor, *c.caja, golpe)) << "the stroke never reached the box";
        EXPECT_EQ(c.caja->text(), pegado);
    }
    {
        SCOPED_TRACE("middle click");
        ASSERT_TRUE(Selecciona(c));
        QGuiApplication::clipboard()->setText(pegado, QClipboard::Selection);
        ASSERT_TRUE(Golpea(servidor, *c.caja, GolpePegado::ClicMedio)) << "the click never reached the box";
        EXPECT_EQ(c.caja->text().size(), c.texto.size() + pegado.size()) << c.caja->text().toStdString();
        EXPECT_TRUE(c.caja->text().contains(pegado)) << c.caja->text().toStdString();
    }
    {
        SCOPED_TRACE("menu");
        ASSERT_TRUE(Selecciona(c));
        QGuiApplication::clipboard()->setText(pegado);
        ASSERT_NE(AbreMenu(servidor, *c.caja), nullptr) << "the box's menu did not open";
        ASSERT_TRUE(EligePegar(servidor)) << "the menu did not close";
        EXPECT_EQ(c.caja->text(), pegado);
    }
}

// Neither the clipboard nor the selection left with anything of the test's.
void VaciaAmbos()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

// The manual entry is shown and handed to the test; any message box is noted and answered OK.
class UsuarioDelPegado final : public ui::DialogService {
public:
    int messageBox(const QString& prompt, int, const QString&) override
    {
        mensajes.push_back(prompt);
        return ui::vbOK;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int showModal(QDialog& dialogo) override
    {
        Muestra(dialogo);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialogo, 5000)) << dialogo.objectName().toStdString();
        if (auto* entrada = qobject_cast<accounting::FrmConciliacion*>(&dialogo); entrada && conEntrada)
            conEntrada(*entrada);
        dialogo.hide();
        return 0;
    }

    std::function<void(accounting::FrmConciliacion&)> conEntrada;
    std::vector<QString> mensajes;
};

class PegadoEnLaEntrada : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ASSERT_TRUE(servidor.Conectado());
        ui::setDialogService(usuario);
        Muestra(*ventana);
        cargaCuenta(primerValor(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' "
                                               "AND Saldo > 0 GROUP BY Cuenta ORDER BY COUNT(*) DESC LIMIT 1")));
        auto* izquierda = testsupport::Control<ctl::ListView>(*ventana, "Lvw1");
        ASSERT_GT(izquierda->Count(), 0);
        izquierda->setChecked(1, true);
        ventana->Lvw1_ItemCheck(1);
    }
    void TearDown() override
    {
        VaciaAmbos();
        Ventana::TearDown();
    }

    // Runs `enLaEntrada` on the manual entry while it is shown; false when the entry never came.
    bool conLaEntrada(const std::function<void(accounting::FrmConciliacion&)>& enLaEntrada)
    {
        bool vista = false;
        usuario->conEntrada = [&](accounting::FrmConciliacion& entrada) {
            vista = true;
            enLaEntrada(entrada);
        };
        ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
        usuario->conEntrada = nullptr;
        return vista;
    }

    static QString texto(const QWidget& caja)
    {
        if (const auto* linea = qobject_cast<const QLineEdit*>(&caja)) return linea->text();
        return static_cast<const QPlainTextEdit&>(caja).toPlainText();
    }
    // The box holds `valor` with the cursor at its end and nothing selected.
    static void deja(QWidget& caja, const QString& valor)
    {
        if (auto* linea = qobject_cast<QLineEdit*>(&caja)) {
            linea->setText(valor);
            linea->end(false);
            return;
        }
        auto& plano = static_cast<QPlainTextEdit&>(caja);
        plano.setPlainText(valor);
        plano.moveCursor(QTextCursor::End);
    }
    // The box has the keyboard, holds `valor`, and nothing of ours stands on the selection.
    static bool enfoca(QWidget& caja, const QString& valor)
    {
        caja.setFocus();
        const bool enfocada = QTest::qWaitFor([&] { return QApplication::focusWidget() == &caja; }, 2000);
        deja(caja, valor);
        return enfocada;
    }

    TecladoX servidor;
    std::shared_ptr<UsuarioDelPegado> usuario = std::make_shared<UsuarioDelPegado>();
};

TEST_F(PegadoEnLaEntrada, NadaQuePegarDejaLaCajaComoEstaba)
{
    const NadaQuePegar casos[] = {
        {"Ctrl+V, clipboard with no owner", VaciadoPegado::SinDuenio, GolpePegado::CtrlV},
        {"Shift+Insert, clipboard with no owner", VaciadoPegado::SinDuenio, GolpePegado::MayusculaInsert},
        {"middle click, selection with no owner", VaciadoPegado::SinDuenio, GolpePegado::ClicMedio},
        {"Ctrl+V, clipboard offering no format", VaciadoPegado::DuenioSinFormatos, GolpePegado::CtrlV},
        {"middle click, selection offering no format", VaciadoPegado::DuenioSinFormatos, GolpePegado::ClicMedio},
    };
    const bool vista = conLaEntrada([&](accounting::FrmConciliacion& entrada) {
        for (const char* campo : {"Observaciones", "CuentaContra"}) {
            QWidget& caja = *entrada.txtFields(entrada.IndiceCampo(QString::fromLatin1(campo)));
            for (const NadaQuePegar& c : casos) {
                SCOPED_TRACE(std::string(campo) + ": " + c.nombre);
                ASSERT_TRUE(enfoca(caja, QStringLiteral("antes")));
                ASSERT_TRUE(Vacia(servidor, OrigenDe(c.golpe), c.vaciado));
                ASSERT_TRUE(Golpea(servidor, caja, c.golpe)) << "the stroke never reached the box";
                EXPECT_EQ(texto(caja), QStringLiteral("antes"));
                EXPECT_TRUE(entrada.isVisible());
            }
        }
    });
    EXPECT_TRUE(vista) << "the manual entry did not open";
    EXPECT_TRUE(usuario->mensajes.empty()) << usuario->mensajes.front().toStdString();
}

TEST_F(PegadoEnLaEntrada, UnTextoSePegaConLasMismasTeclas)
{
    struct Caso {
        const char* nombre;
        GolpePegado golpe;
        const char* pegado;
    };
    const Caso casos[] = {
        {"Ctrl+V", GolpePegado::CtrlV, "pegado"},
        {"Shift+Insert", GolpePegado::MayusculaInsert, "insertado"},
        {"middle click", GolpePegado::ClicMedio, "medio"},
    };
    const bool vista = conLaEntrada([&](accounting::FrmConciliacion& entrada) {
        for (const char* campo : {"Observaciones", "CuentaContra"}) {
            QWidget& caja = *entrada.txtFields(entrada.IndiceCampo(QString::fromLatin1(campo)));
            for (const Caso& c : casos) {
                SCOPED_TRACE(std::string(campo) + ": " + c.nombre);
                ASSERT_TRUE(enfoca(caja, QStringLiteral("antes")));
                QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pegado), OrigenDe(c.golpe));
                ASSERT_TRUE(Golpea(servidor, caja, c.golpe)) << "the stroke never reached the box";
                EXPECT_EQ(texto(caja), QStringLiteral("antes") + QString::fromLatin1(c.pegado));
            }
        }
    });
    EXPECT_TRUE(vista) << "the manual entry did not open";
}

// The family's one-line boxes, each in its window shown on its own, the account field in the main window.
class PegadoEnUnaLinea : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ASSERT_TRUE(servidor.Conectado());
        ui::setDialogService(usuario);
    }
    void TearDown() override
    {
        VaciaAmbos();
        Ventana::TearDown();
    }

    TecladoX servidor;
    std::shared_ptr<UsuarioDelPegado> usuario = std::make_shared<UsuarioDelPegado>();
};

// The clerk types the account, selects it with Shift+Home and strikes Ctrl+V with nothing on the
// clipboard: the account is still there, and F9 loads it.
TEST_F(PegadoEnUnaLinea, LaCuentaSeleccionadaSigueTrasPegarNadaYF9LaCarga)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        << "xdotool is missing: run scripts/setup.sh";
    const QString cuenta = cliente();
    Muestra(*ventana);
    esperaActiva();
    muestraPestania(1);
    QLineEdit* campoCuenta = campo("CUENTA");
    campoCuenta->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == campoCuenta; }, 2000));
    ASSERT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), cuenta}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return campoCuenta->text() == cuenta; }, 3000))
        << campoCuenta->text().toStdString();
    ASSERT_TRUE(servidor.Pulsa({SimboloMayusculaPegado, SimboloInicioPegado}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return campoCuenta->selectedText() == cuenta; }, 3000));
    ASSERT_TRUE(Vacia(servidor, QClipboard::Clipboard, VaciadoPegado::SinDuenio));
    ASSERT_TRUE(Golpea(servidor, *campoCuenta, GolpePegado::CtrlV)) << "Ctrl+V never reached the field";
    EXPECT_EQ(campoCuenta->text(), cuenta);
    EXPECT_EQ(campoCuenta->selectedText(), cuenta);
    ASSERT_TRUE(servidor.Pulsa({SimboloF9Pegado}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !usuario->mensajes.empty() || lista(true).Count() > 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ventana->Cargando(); }, 10000));
    EXPECT_TRUE(usuario->mensajes.empty()) << usuario->mensajes.front().toStdString();
    EXPECT_GT(lista(true).Count(), 0) << "the account was not loaded";
}

TEST_F(PegadoEnUnaLinea, SinNadaQuePegarCadaCajaQuedaComoEstabaYUnTextoReemplazaLaSeleccion)
{
    {
        SCOPED_TRACE("account field");
        Muestra(*ventana);
        esperaActiva();
        muestraPestania(1);
        const CajaDeUnaLinea cuenta{campo("CUENTA"), campo("CUENTA"), cliente()};
        NadaQuePegarEn(servidor, cuenta);
        TextoPegadoEn(servidor, cuenta);
    }
    // The other windows open on their own: the main window is not left behind them to take the keyboard.
    ventana->hide();
    db::frmAcceso acceso;
    lookup::Lib_FrmCons3 busqueda;
    accounting::FrmConciliacion entrada;
    struct Caso {
        const char* nombre;
        QWidget* ventana;
        CajaDeUnaLinea caja;
    };
    const Caso casos[] = {
        {"sign-in user", &acceso, {acceso.TxtUserId, acceso.TxtUserId, QStringLiteral("ANA")}},
        {"lookup search box",
         &busqueda,
         {busqueda.CmbSearch.at(0), busqueda.CmbSearch.at(0)->lineEdit(), QStringLiteral("CLIENTE")}},
        {"editable drop-down list", &entrada, {entrada.CmbDebe, entrada.CmbDebe->lineEdit(), QStringLiteral("HABER")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Muestra(*c.ventana);
        c.ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.ventana, 5000));
        NadaQuePegarEn(servidor, c.caja);
        TextoPegadoEn(servidor, c.caja);
        c.ventana->hide();
    }
    EXPECT_TRUE(usuario->mensajes.empty()) << usuario->mensajes.front().toStdString();
}

// The lot dialog's grid, its quantity cell open in the editor that is laid over it.
class PegadoEnLaCelda : public lotstest::ConDialogo {
protected:
    void TearDown() override
    {
        VaciaAmbos();
        ConDialogo::TearDown();
    }
};

TEST_F(PegadoEnLaCelda, SinNadaQuePegarElEditorQuedaComoEstabaYUnTextoReemplazaLaSeleccion)
{
    TecladoX servidor;
    ASSERT_TRUE(servidor.Conectado());
    articulo(QStringLiteral("LOTE"), QStringLiteral("UN"), false, true);
    saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L1"), QString(), QStringLiteral("5"));
    lots::FrmCargaLotesySeries d;
    d.Cantidad = 3;
    d.Articulo = QStringLiteral("LOTE");
    d.EsLote = true;
    d.EsConsultaDeSerieLote = true;
    d.Deposito = QStringLiteral("   1");
    d.MostrarForm = true;
    d.CargaDatos();
    Muestra(d);
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 5000));
    // The grid moves its current cell off the headers by a call of its own that is still queued.
    QApplication::processEvents();
    vaA(d, 1, 3);
    QTest::keyClick(d.MSFlexGrid1, '1');
    ASSERT_TRUE(d.TxtEdit->isVisible());
    const CajaDeUnaLinea editor{d.TxtEdit, d.TxtEdit, QStringLiteral("12")};
    NadaQuePegarEn(servidor, editor);
    TextoPegadoEn(servidor, editor);
    EXPECT_TRUE(d.TxtEdit->isVisible()) << "the editor closed";
}

}  // namespace
}  // namespace ventanas
