// A paste in the manual entry's boxes with the X server's own keys and pointer (XTest): with nothing
// on the clipboard or the selection, Ctrl+V, Shift+Insert and a middle click leave the box as it was
// and the program running, whether the clipboard has no owner at all (as after a fresh start) or an
// owner that offers no format; with text there, the text is pasted. The plain-text box "Concepto"
// and a one-line field alike.
#include "Recorrido.h"
#include "TeclaSostenida.h"
#include "workbench/VentanaFixture.h"

#include "accounting/FrmConciliacion.h"
#include "platform/controls/ListView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <cstdint>
#include <memory>
#include <optional>

namespace ventanas {
namespace {

constexpr std::uint32_t SimboloControlPegado = 0xffe3;    // XK_Control_L
constexpr std::uint32_t SimboloMayusculaPegado = 0xffe1;  // XK_Shift_L
constexpr std::uint32_t SimboloInsertPegado = 0xff63;     // XK_Insert
constexpr std::uint32_t SimboloVPegado = 0x0076;          // XK_v

// Counts the paste strokes that reached a box: a paste key, or the middle button let go.
class GolpesDePegado final : public QObject {
public:
    explicit GolpesDePegado(QWidget& caja) { caja.installEventFilter(this); }
    int golpes = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Paste))
            ++golpes;
        if (evento->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(evento)->button() == Qt::MiddleButton)
            ++golpes;
        return QObject::eventFilter(objeto, evento);
    }
};

enum class GolpePegado { CtrlV, MayusculaInsert, ClicMedio };
enum class VaciadoPegado { SinDuenio, DuenioSinFormatos };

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
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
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

    // The stroke sent through the server, waited for until the box has it (a box with several lines
    // takes the mouse in its viewport).
    bool golpea(QWidget& caja, GolpePegado golpe)
    {
        QWidget* area = caja.findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
        QWidget& blanco = golpe == GolpePegado::ClicMedio && area != nullptr ? *area : caja;
        GolpesDePegado golpes(blanco);
        bool enviado = false;
        switch (golpe) {
        case GolpePegado::CtrlV: enviado = servidor.Pulsa({SimboloControlPegado, SimboloVPegado}); break;
        case GolpePegado::MayusculaInsert:
            enviado = servidor.Pulsa({SimboloMayusculaPegado, SimboloInsertPegado});
            break;
        case GolpePegado::ClicMedio:
            enviado = servidor.ClicEnElServidor(blanco.mapToGlobal(blanco.rect().center()), 2);
            break;
        }
        const bool llego = enviado && QTest::qWaitFor([&] { return golpes.golpes > 0; }, 3000);
        QTest::qWait(50);  // what the stroke set off, run to its end
        return llego;
    }

    TecladoX servidor;
    std::shared_ptr<UsuarioDelPegado> usuario = std::make_shared<UsuarioDelPegado>();
};

TEST_F(PegadoEnLaEntrada, NadaQuePegarDejaLaCajaComoEstaba)
{
    struct Caso {
        const char* nombre;
        VaciadoPegado vaciado;
        GolpePegado golpe;
    };
    const Caso casos[] = {
        {"Ctrl+V, clipboard with no owner", VaciadoPegado::SinDuenio, GolpePegado::CtrlV},
        {"Shift+Insert, clipboard with no owner", VaciadoPegado::SinDuenio, GolpePegado::MayusculaInsert},
        {"middle click, selection with no owner", VaciadoPegado::SinDuenio, GolpePegado::ClicMedio},
        {"Ctrl+V, clipboard offering no format", VaciadoPegado::DuenioSinFormatos, GolpePegado::CtrlV},
        {"middle click, selection offering no format", VaciadoPegado::DuenioSinFormatos, GolpePegado::ClicMedio},
    };
    const bool vista = conLaEntrada([&](accounting::FrmConciliacion& entrada) {
        for (const char* campo : {"Observaciones", "CuentaContra"}) {
            QWidget& caja = *entrada.txtFields(entrada.IndiceCampo(QString::fromLatin1(campo)));
            for (const Caso& c : casos) {
                SCOPED_TRACE(std::string(campo) + ": " + c.nombre);
                ASSERT_TRUE(enfoca(caja, QStringLiteral("antes")));
                const QClipboard::Mode modo =
                    c.golpe == GolpePegado::ClicMedio ? QClipboard::Selection : QClipboard::Clipboard;
                if (c.vaciado == VaciadoPegado::SinDuenio)
                    ASSERT_TRUE(servidor.SeleccionSinDuenio(modo));
                else
                    QGuiApplication::clipboard()->setMimeData(new QMimeData, modo);
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        const QMimeData* datos = QGuiApplication::clipboard()->mimeData(modo);
                        return datos == nullptr || datos->formats().isEmpty();
                    },
                    2000));
                ASSERT_TRUE(golpea(caja, c.golpe)) << "the stroke never reached the box";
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
        QClipboard::Mode modo;
        const char* pegado;
    };
    const Caso casos[] = {
        {"Ctrl+V", GolpePegado::CtrlV, QClipboard::Clipboard, "pegado"},
        {"Shift+Insert", GolpePegado::MayusculaInsert, QClipboard::Clipboard, "insertado"},
        {"middle click", GolpePegado::ClicMedio, QClipboard::Selection, "medio"},
    };
    const bool vista = conLaEntrada([&](accounting::FrmConciliacion& entrada) {
        for (const char* campo : {"Observaciones", "CuentaContra"}) {
            QWidget& caja = *entrada.txtFields(entrada.IndiceCampo(QString::fromLatin1(campo)));
            for (const Caso& c : casos) {
                SCOPED_TRACE(std::string(campo) + ": " + c.nombre);
                ASSERT_TRUE(enfoca(caja, QStringLiteral("antes")));
                QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pegado), c.modo);
                ASSERT_TRUE(golpea(caja, c.golpe)) << "the stroke never reached the box";
                EXPECT_EQ(texto(caja), QStringLiteral("antes") + QString::fromLatin1(c.pegado));
            }
        }
    });
    EXPECT_TRUE(vista) << "the manual entry did not open";
}

}  // namespace
}  // namespace ventanas
