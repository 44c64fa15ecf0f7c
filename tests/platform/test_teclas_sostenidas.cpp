// A key held down belongs to the window it went down in: a box of the dialog service (message box,
// input box, modal window) that the key's press opened takes neither the key's repeats nor its
// release, and answers the next stroke; in the window itself a held Enter presses the focused
// button once, even when a repeat comes unmarked as the X server's late repeat press does (a
// release and a press with one time stamp), while held letters still type and Space still presses. The watch is the application's own, as the program
// has it, set up when the application was created.
#include "platform/Dialogs.h"
#include "platform/controls/CommandButton.h"

#include <QApplication>
#include <QDialog>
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

// A key as the window system hands it over: its code on the keyboard and the server's time stamp.
struct TeclaX {
    Qt::Key tecla;
    quint32 codigo;
    QString texto;
};
const TeclaX kEnter{Qt::Key_Return, 36, QStringLiteral("\r")};
const TeclaX kLetraA{Qt::Key_A, 38, QStringLiteral("a")};

void Envia(QWidget& control, const TeclaX& t, QEvent::Type tipo, quint64 momento, bool repeticion = false)
{
    QKeyEvent tecla(tipo, t.tecla, Qt::NoModifier, t.codigo, 0, 0, t.texto, repeticion);
    tecla.setTimestamp(momento);
    QSpontaneKeyEvent::setSpontaneous(&tecla);
    QApplication::instance()->notify(&control, &tecla);
}
// A held key's repeat: flagged as one, or, as the toolkit sometimes reads it, as a release and a new
// press that share the time stamp.
void Repite(QWidget& control, const TeclaX& t, quint64 momento, bool marcada)
{
    Envia(control, t, QEvent::KeyRelease, momento, marcada);
    Envia(control, t, QEvent::KeyPress, momento, marcada);
}

class TeclaSostenida : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* columna = new QVBoxLayout(&ventana);
        columna->addWidget(boton);
        columna->addWidget(campo);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        boton->setFocus();
    }

    QWidget ventana;
    ctl::CommandButton* boton = new ctl::CommandButton(QStringLiteral("Borrar"), &ventana);
    QLineEdit* campo = new QLineEdit(&ventana);
    QSignalSpy clics{boton, &QPushButton::clicked};
};

// The boxes of the dialog service, each opened by the button's press: how its answer reads and
// which of its controls has the focus, where Enter answers it.
struct Caja {
    const char* nombre;
    std::function<QString()> abre;
    std::function<QWidget*(QWidget& caja)> foco;
    QString respuesta;  // to Enter on that control
};

QString Modal()
{
    QDialog dialogo;
    auto* aceptar = new ctl::CommandButton(QStringLiteral("&Aceptar"), &dialogo);
    aceptar->setObjectName(QStringLiteral("aceptar"));
    QObject::connect(aceptar, &QPushButton::clicked, &dialogo, &QDialog::accept);
    (new QVBoxLayout(&dialogo))->addWidget(aceptar);
    return QString::number(ui::ShowModal(dialogo));
}

const Caja kCajas[] = {
    {"message box", [] { return QString::number(ui::MsgBox(QStringLiteral("¿Está seguro?"), ui::vbYesNo)); },
     [](QWidget& caja) -> QWidget* {
         auto* mensaje = qobject_cast<QMessageBox*>(&caja);
         return mensaje ? mensaje->defaultButton() : nullptr;
     },
     QString::number(ui::vbYes)},
    {"input box", [] { return ui::InputBox(QStringLiteral("Cantidad"), {}, QStringLiteral("3")); },
     [](QWidget& caja) -> QWidget* { return caja.findChild<QLineEdit*>(); }, QStringLiteral("3")},
    {"modal window", Modal,
     [](QWidget& caja) -> QWidget* { return caja.findChild<QWidget*>(QStringLiteral("aceptar")); },
     QString::number(QDialog::Accepted)},
};

// The box opens on the press; what the key sends afterwards reaches the box's focused control and
// answers nothing, until a new stroke does. That stroke's repeats and release, once the box is
// gone, press nothing in the window either.
TEST_F(TeclaSostenida, LaCajaQueAbreNoTomaSusRepeticionesNiSuSubida)
{
    for (const Caja& c : kCajas) {
        QStringList respuestas;
        const QMetaObject::Connection abre =
            QObject::connect(boton, &QPushButton::clicked, [&] { respuestas << c.abre(); });
        for (const bool marcada : {true, false}) {
            respuestas.clear();
            std::optional<bool> seguiaArriba;
            QTimer::singleShot(0, [&] {
                QWidget* caja = QApplication::activeModalWidget();
                ASSERT_NE(caja, nullptr) << c.nombre;
                QWidget* foco = c.foco(*caja);
                ASSERT_NE(foco, nullptr) << c.nombre;
                foco->setFocus();
                for (quint64 momento = 1500; momento < 2000; momento += 30) Repite(*foco, kEnter, momento, marcada);
                Envia(*foco, kEnter, QEvent::KeyRelease, 2100);
                seguiaArriba = caja->isVisible();
                Envia(*foco, kEnter, QEvent::KeyPress, 3000);  // the answer, a stroke of its own
                if (caja->isVisible()) caja->close();
            });
            Envia(*boton, kEnter, QEvent::KeyPress, 1000);
            EXPECT_EQ(seguiaArriba, std::optional<bool>(true)) << c.nombre << ' ' << marcada;
            EXPECT_EQ(respuestas, QStringList{c.respuesta}) << c.nombre << ' ' << marcada;
            // A box these keys opened again would be closed unanswered.
            QTimer::singleShot(0, [] {
                if (QWidget* caja = QApplication::activeModalWidget()) caja->close();
            });
            Repite(*boton, kEnter, 3030, marcada);
            Envia(*boton, kEnter, QEvent::KeyRelease, 3100);
            QApplication::processEvents();
            EXPECT_EQ(respuestas.size(), 1) << c.nombre << ' ' << marcada;
        }
        QObject::disconnect(abre);
    }
}

// Held in the window, Enter presses the button once, however its repeats come; the next stroke
// presses it again.
TEST_F(TeclaSostenida, EnterSostenidoPulsaElBotonUnaVezPorGolpe)
{
    Envia(*boton, kEnter, QEvent::KeyPress, 1000);
    bool marcada = false;
    for (quint64 momento = 1500; momento < 2000; momento += 30, marcada = !marcada)
        Repite(*boton, kEnter, momento, marcada);
    Envia(*boton, kEnter, QEvent::KeyRelease, 2100);
    EXPECT_EQ(clics.count(), 1);
    Envia(*boton, kEnter, QEvent::KeyPress, 2500);
    Envia(*boton, kEnter, QEvent::KeyRelease, 2600);
    EXPECT_EQ(clics.count(), 2);
}

// A letter held in a field types once per repeat, however the repeat comes.
TEST_F(TeclaSostenida, UnaLetraSostenidaEscribeCadaRepeticion)
{
    campo->setFocus();
    Envia(*campo, kLetraA, QEvent::KeyPress, 1000);
    Repite(*campo, kLetraA, 1500, true);
    Repite(*campo, kLetraA, 1530, false);
    Envia(*campo, kLetraA, QEvent::KeyRelease, 1600);
    EXPECT_EQ(campo->text(), QStringLiteral("aaa"));
}

// Space held on the button presses it once, when it comes up.
TEST_F(TeclaSostenida, EspacioSostenidoPulsaAlSubir)
{
    const TeclaX espacio{Qt::Key_Space, 65, QStringLiteral(" ")};
    Envia(*boton, espacio, QEvent::KeyPress, 1000);
    for (quint64 momento = 1500; momento < 2000; momento += 30) Repite(*boton, espacio, momento, true);
    EXPECT_EQ(clics.count(), 0);
    Envia(*boton, espacio, QEvent::KeyRelease, 2100);
    EXPECT_EQ(clics.count(), 1);
}

}  // namespace
