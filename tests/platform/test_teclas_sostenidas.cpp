// A key held down belongs to the window it went down in: a box of the dialog service (message box,
// input box, modal window) that the key's press opened takes neither the key's repeats nor its
// release, and answers the next stroke; in the window itself a held Enter presses the focused
// button once, even when a repeat comes unmarked as the X server's late repeat press does (a
// release and a press with one time stamp), while held letters still type and Space still presses.
// Esc and the function keys held act once per stroke, and the repeats of a key whose box closed reach
// nothing below, even for a window's own filter on the application installed after the watch; held
// arrows still move, and Space held on a check list marks once. The watch is the application's own,
// as the program has it, set up when the application was created.
#include "platform/Dialogs.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/ListView.h"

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
const TeclaX kEscape{Qt::Key_Escape, 9, QStringLiteral("\x1b")};
const TeclaX kF2{Qt::Key_F2, 68, {}};
const TeclaX kAbajo{Qt::Key_Down, 116, {}};
const TeclaX kEspacio{Qt::Key_Space, 65, QStringLiteral(" ")};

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

// As the window system hands a key over: to the window that has the keyboard, which takes it on to
// its focused control.
void EnviaALaVentana(QWidget& ventana, const TeclaX& t, QEvent::Type tipo, quint64 momento, bool repeticion = false)
{
    ASSERT_NE(ventana.windowHandle(), nullptr);
    QKeyEvent tecla(tipo, t.tecla, Qt::NoModifier, t.codigo, 0, 0, t.texto, repeticion);
    tecla.setTimestamp(momento);
    QSpontaneKeyEvent::setSpontaneous(&tecla);
    QApplication::instance()->notify(ventana.windowHandle(), &tecla);
}
// A key held there: its press, repeats every 30 ms from 500 ms on, flagged or not in turn, and its
// release.
void SostieneEnLaVentana(QWidget& ventana, const TeclaX& t, quint64 desde)
{
    EnviaALaVentana(ventana, t, QEvent::KeyPress, desde);
    bool marcada = false;
    for (quint64 momento = desde + 500; momento < desde + 1000; momento += 30, marcada = !marcada) {
        EnviaALaVentana(ventana, t, QEvent::KeyRelease, momento, marcada);
        EnviaALaVentana(ventana, t, QEvent::KeyPress, momento, marcada);
    }
    EnviaALaVentana(ventana, t, QEvent::KeyRelease, desde + 1100);
}

// A window's own filter on the application, installed after the watch (as a main window installs
// its own when it is built), so asked before it: it acts on every press it sees reach a control.
class FiltroDeVentana final : public QObject {
public:
    explicit FiltroDeVentana(QWidget& ventana) : ventana_(ventana) { qApp->installEventFilter(this); }
    ~FiltroDeVentana() override { qApp->removeEventFilter(this); }
    FiltroDeVentana(const FiltroDeVentana&) = delete;
    FiltroDeVentana& operator=(const FiltroDeVentana&) = delete;

    QStringList vistas;  // the keys acted on, in order

protected:
    bool eventFilter(QObject* receptor, QEvent* evento) override
    {
        auto* control = qobject_cast<QWidget*>(receptor);
        if (evento->type() == QEvent::KeyPress && control != nullptr && control == QApplication::focusWidget() &&
            control->window() == &ventana_)
            vistas << QKeySequence(static_cast<QKeyEvent*>(evento)->key()).toString();
        return false;
    }

private:
    QWidget& ventana_;
};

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

// The keys a window takes as commands act once per stroke, whatever filter of the application is
// asked first: their repeats, flagged or not, reach no control and no filter, while the next stroke
// does.
TEST_F(TeclaSostenida, UnaTeclaDeOrdenSostenidaLlegaUnaVezPorGolpeAlFiltroDeLaVentana)
{
    for (const TeclaX* t : {&kEscape, &kF2}) {
        FiltroDeVentana filtro(ventana);
        campo->setFocus();
        SostieneEnLaVentana(ventana, *t, 1000);
        SostieneEnLaVentana(ventana, *t, 3000);
        const QString nombre = QKeySequence(t->tecla).toString();
        EXPECT_EQ(filtro.vistas, QStringList({nombre, nombre})) << nombre.toStdString();
    }
}

// A key that went down in a box reaches nothing of the window below once the box has closed on it,
// whatever filter that window put on the application.
TEST_F(TeclaSostenida, LasRepeticionesDeLaCajaCerradaNoLleganAlFiltroDeAbajo)
{
    for (const TeclaX* t : {&kEscape, &kEnter}) {
        FiltroDeVentana filtro(ventana);
        std::optional<int> respuesta;
        QTimer::singleShot(0, [&] {
            QWidget* caja = QApplication::activeModalWidget();
            ASSERT_NE(caja, nullptr);
            caja->activateWindow();
            QApplication::setActiveWindow(caja);
            EnviaALaVentana(*caja, *t, QEvent::KeyPress, 1000);  // closes it
        });
        respuesta = ui::MsgBox(QStringLiteral("Debe seleccionar el comprobante"), ui::vbOKOnly);
        QApplication::setActiveWindow(&ventana);
        campo->setFocus();
        bool marcada = false;
        for (quint64 momento = 1500; momento < 2000; momento += 30, marcada = !marcada) {
            EnviaALaVentana(ventana, *t, QEvent::KeyRelease, momento, marcada);
            EnviaALaVentana(ventana, *t, QEvent::KeyPress, momento, marcada);
        }
        EnviaALaVentana(ventana, *t, QEvent::KeyRelease, 2100);
        EXPECT_EQ(respuesta, std::optional<int>(ui::vbOK));
        EXPECT_TRUE(filtro.vistas.isEmpty()) << filtro.vistas.join(u' ').toStdString();
        EXPECT_EQ(campo->text(), QString());
    }
}

// The keys that repeat by nature keep repeating through the window: a letter types every repeat,
// an arrow moves down a list every repeat.
TEST_F(TeclaSostenida, LasTeclasQueRepitenSiguenRepitiendoEnSuVentana)
{
    campo->setFocus();
    EnviaALaVentana(ventana, kLetraA, QEvent::KeyPress, 1000);
    EnviaALaVentana(ventana, kLetraA, QEvent::KeyRelease, 1500, true);
    EnviaALaVentana(ventana, kLetraA, QEvent::KeyPress, 1500, true);
    EnviaALaVentana(ventana, kLetraA, QEvent::KeyRelease, 1530);
    EnviaALaVentana(ventana, kLetraA, QEvent::KeyPress, 1530);
    EnviaALaVentana(ventana, kLetraA, QEvent::KeyRelease, 1600);
    EXPECT_EQ(campo->text(), QStringLiteral("aaa"));

    auto* lista = new ctl::ListView(&ventana);
    ventana.layout()->addWidget(lista);
    lista->AddColumn(QStringLiteral("Cpte"), 80);
    for (int i = 1; i <= 10; ++i) lista->Add({}, QString::number(i));
    lista->SelectItem(1);
    lista->setFocus();
    QApplication::processEvents();
    SostieneEnLaVentana(ventana, kAbajo, 5000);  // more presses than the list has rows
    EXPECT_EQ(lista->SelectedIndex(), 10);
}

// Space held on a check-list item changes its mark once per stroke, however its repeats come.
TEST_F(TeclaSostenida, EspacioSostenidoEnUnaListaDeMarcasMarcaUnaVezPorGolpe)
{
    auto* lista = new ctl::ListView(&ventana);
    ventana.layout()->addWidget(lista);
    lista->setCheckboxes(true);
    lista->AddColumn(QStringLiteral("Cpte"), 80);
    lista->Add({}, QStringLiteral("1"));
    lista->Add({}, QStringLiteral("2"));
    int cambios = 0;
    QObject::connect(lista, &ctl::ListView::ItemCheck, [&cambios](int) { ++cambios; });
    lista->SelectItem(1);
    lista->setFocus();
    QApplication::processEvents();
    for (int golpe = 1; golpe <= 4; ++golpe) {
        SostieneEnLaVentana(ventana, kEspacio, 10000 * static_cast<quint64>(golpe));
        EXPECT_EQ(cambios, golpe);
        EXPECT_EQ(lista->Checked(1), golpe % 2 == 1) << golpe;
    }
    EXPECT_FALSE(lista->Checked(2));
}

}  // namespace
