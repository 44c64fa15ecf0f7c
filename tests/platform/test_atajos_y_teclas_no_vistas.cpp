// A key that runs one of the window's shortcuts, a control's access key (Alt and its underlined
// letter), acts once per stroke: held, it presses the button or ticks the check box once, and its
// repeats type nothing either; the next stroke presses again. The keys a text field takes keep
// repeating, with a modifier too. Keys reach the application here as the window system hands them
// over, through the toolkit's own offer to the shortcuts and its own block of the windows under a box.
//
// A key whose going down the application never saw (a box opened at that instant and the toolkit
// dropped the press on the window below) answers nothing in the box with its repeats, whether the
// toolkit marks them as repeats or reads the first of them, a release and a press with one time
// stamp, as a new stroke; the next stroke answers the box.
#include "platform/Dialogs.h"
#include "platform/controls/CommandButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A key of the window system given to the toolkit, which offers it to the window's shortcuts and
// drops it when a box blocks the window it is meant for.
void DaTeclaAtajo(QWidget& ventana, QEvent::Type tipo, Qt::Key tecla, Qt::KeyboardModifiers modificadores,
                  const QString& texto, bool repeticion = false)
{
    ASSERT_NE(ventana.windowHandle(), nullptr);
    qt_handleKeyEvent(ventana.windowHandle(), tipo, tecla, modificadores, texto, repeticion);
}

// Holds the key with its modifiers in the window: the modifiers' presses, the key's press, its
// repeats every 30 ms (a release and a press marked as repeats) for `repeticiones`, its release
// and the modifiers' releases.
void SostieneAtajo(QWidget& ventana, Qt::Key tecla, Qt::KeyboardModifiers modificadores, const QString& texto,
                   int repeticiones = 15)
{
    if (modificadores & Qt::ControlModifier) DaTeclaAtajo(ventana, QEvent::KeyPress, Qt::Key_Control, {}, {});
    if (modificadores & Qt::AltModifier)
        DaTeclaAtajo(ventana, QEvent::KeyPress, Qt::Key_Alt, modificadores & Qt::ControlModifier, {});
    DaTeclaAtajo(ventana, QEvent::KeyPress, tecla, modificadores, texto);
    QTest::qWait(300);
    for (int i = 0; i < repeticiones; ++i) {
        DaTeclaAtajo(ventana, QEvent::KeyRelease, tecla, modificadores, texto, true);
        DaTeclaAtajo(ventana, QEvent::KeyPress, tecla, modificadores, texto, true);
        QTest::qWait(30);
    }
    DaTeclaAtajo(ventana, QEvent::KeyRelease, tecla, modificadores, texto);
    if (modificadores & Qt::AltModifier) DaTeclaAtajo(ventana, QEvent::KeyRelease, Qt::Key_Alt, modificadores, {});
    if (modificadores & Qt::ControlModifier)
        DaTeclaAtajo(ventana, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, {});
    // A button pressed by its access key comes up a moment later.
    QTest::qWait(150);
}

class AtajoSostenido : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* columna = new QVBoxLayout(&ventana);
        columna->addWidget(marcar);
        columna->addWidget(mantener);
        columna->addWidget(campo);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
        campo->setFocus();
    }

    QWidget ventana;
    ctl::CommandButton* marcar = new ctl::CommandButton(QStringLiteral("&Marcar"), &ventana);
    QCheckBox* mantener = new QCheckBox(QStringLiteral("Man&tener valores al grabar"), &ventana);
    QLineEdit* campo = new QLineEdit(&ventana);
};

// Each access key held presses its control once per stroke, and its repeats type nothing into the
// focused field: two holds, two presses.
TEST_F(AtajoSostenido, LaTeclaDeAccesoSostenidaPulsaUnaVezPorGolpe)
{
    const struct {
        const char* nombre;
        QAbstractButton* control;
        Qt::Key tecla;
        const char* texto;
    } casos[] = {
        {"button", marcar, Qt::Key_M, "m"},
        {"check box", mantener, Qt::Key_T, "t"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QSignalSpy pulsaciones(caso.control, &QAbstractButton::clicked);
        const bool antes = mantener->isChecked();
        for (int golpe = 1; golpe <= 2; ++golpe) {
            SostieneAtajo(ventana, caso.tecla, Qt::AltModifier, QString::fromLatin1(caso.texto));
            EXPECT_EQ(pulsaciones.count(), golpe);
        }
        EXPECT_EQ(mantener->isChecked(), antes) << "two strokes tick the check box twice";
        EXPECT_EQ(campo->text(), QString());
    }
}

// With the access keys in the window, the keys of the focused field keep repeating: a letter types
// every repeat, and Ctrl+Left steps back one word every repeat.
TEST_F(AtajoSostenido, LasTeclasDelCampoSiguenRepitiendo)
{
    SostieneAtajo(ventana, Qt::Key_M, {}, QStringLiteral("m"), 4);
    EXPECT_EQ(campo->text(), QStringLiteral("mmmmm"));
    campo->setText(QStringLiteral("uno dos tres cuatro cinco seis"));
    campo->end(false);
    SostieneAtajo(ventana, Qt::Key_Left, Qt::ControlModifier, {}, 3);
    EXPECT_EQ(campo->cursorPosition(), static_cast<int>(QStringLiteral("uno dos ").size()));
}

// A key as the window system hands it over, with its code on the keyboard and the server's time
// stamp, to the window that has the keyboard.
struct TeclaNoVista {
    Qt::Key tecla;
    quint32 codigo;
    QString texto;
};

void EntregaNoVista(QWidget& ventana, const TeclaNoVista& t, QEvent::Type tipo, quint64 momento, bool repeticion)
{
    ASSERT_NE(ventana.windowHandle(), nullptr);
    QKeyEvent tecla(tipo, t.tecla, Qt::NoModifier, t.codigo, 0, 0, t.texto, repeticion);
    tecla.setTimestamp(momento);
    QSpontaneKeyEvent::setSpontaneous(&tecla);
    QApplication::instance()->notify(ventana.windowHandle(), &tecla);
}

// A box asks a question over the window while a key goes down: the press reaches the window, which
// the box blocks, and the toolkit drops it unseen. The key's repeats and release reach the box.
class GolpeNoVisto : public ::testing::Test {
protected:
    void SetUp() override
    {
        (new QVBoxLayout(&ventana))->addWidget(new QLineEdit(&ventana));
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    }

    // Opens the question; `mientras` runs in its loop, on the box, and the box is then closed
    // unanswered if it is still open. The answer, if it was given.
    std::optional<int> pregunta(const std::function<void(QMessageBox&)>& mientras)
    {
        std::optional<int> respuesta;
        QTimer::singleShot(0, &ventana, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(caja, nullptr);
            caja->activateWindow();
            QApplication::setActiveWindow(caja);
            mientras(*caja);
            if (caja->isVisible()) caja->close();
        });
        const int r = ui::MsgBox(QStringLiteral("¿Desea grabar?"), ui::vbYesNo);
        if (r == ui::vbYes || r == ui::vbNo) respuesta = r;
        return respuesta;
    }
    // The press that opens nothing: the window under the box is blocked.
    void presionPerdida(const TeclaNoVista& t)
    {
        ASSERT_TRUE(QGuiApplication::modalWindow() != nullptr);
        qt_handleKeyEvent(ventana.windowHandle(), QEvent::KeyPress, t.tecla, Qt::NoModifier, t.texto);
    }

    QWidget ventana;
};

// Enter answers Yes and Esc answers No, once they are struck in the box; the repeats of a stroke
// that went down unseen answer nothing, in either order the toolkit reads them: the first pair a
// release and a press with one time stamp (and the key never struck before in this run, so the
// watch has nothing of it), or every pair marked as a repeat (the key struck before in the window).
TEST_F(GolpeNoVisto, LasRepeticionesDeUnaBajadaNoVistaNoRespondenLaCaja)
{
    // Codes on the keyboard of their own: no other test of the run strikes these keys.
    const TeclaNoVista enter{Qt::Key_Return, 36, QStringLiteral("\r")};
    const TeclaNoVista escape{Qt::Key_Escape, 9, QStringLiteral("\x1b")};
    const TeclaNoVista enterNueva{Qt::Key_Return, 236, QStringLiteral("\r")};
    const TeclaNoVista escapeNueva{Qt::Key_Escape, 209, QStringLiteral("\x1b")};
    const struct {
        const char* nombre;
        const TeclaNoVista& tecla;
        bool antes;  // struck before, in the window
        bool marcadas;
        int respuesta;
    } casos[] = {
        {"Enter, first pair read as a stroke", enterNueva, false, false, ui::vbYes},
        {"Esc, first pair read as a stroke", escapeNueva, false, false, ui::vbNo},
        {"Enter, marked repeats", enter, true, true, ui::vbYes},
        {"Esc, marked repeats", escape, true, true, ui::vbNo},
    };
    quint64 momento = 100000;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (caso.antes) {
            EntregaNoVista(ventana, caso.tecla, QEvent::KeyPress, momento, false);
            EntregaNoVista(ventana, caso.tecla, QEvent::KeyRelease, momento + 80, false);
        }
        momento += 10000;
        std::optional<bool> seguiaAbierta;
        const std::optional<int> respuesta = pregunta([&](QMessageBox& caja) {
            presionPerdida(caso.tecla);
            for (quint64 m = momento + 500; m < momento + 1000; m += 30) {
                EntregaNoVista(caja, caso.tecla, QEvent::KeyRelease, m, caso.marcadas);
                EntregaNoVista(caja, caso.tecla, QEvent::KeyPress, m, caso.marcadas);
            }
            EntregaNoVista(caja, caso.tecla, QEvent::KeyRelease, momento + 1100, false);
            seguiaAbierta = caja.isVisible();
            if (caja.isVisible()) {
                // The answer, a stroke of its own.
                EntregaNoVista(caja, caso.tecla, QEvent::KeyPress, momento + 3000, false);
                EntregaNoVista(caja, caso.tecla, QEvent::KeyRelease, momento + 3080, false);
            }
        });
        EXPECT_EQ(seguiaAbierta, std::optional<bool>(true));
        EXPECT_EQ(respuesta, std::optional<int>(caso.respuesta));
        momento += 10000;
    }
}

}  // namespace
