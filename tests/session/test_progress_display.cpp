// The shared progress window, offscreen: lines, the cancel button seen by the next call while a loop
// runs, closing and reopening, the animation, geometry and the shared instance.
#include "session/Dll_Display.h"
#include "session/Lbf_CtrlDisplay.h"
#include "session/SessionState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using sesion::Dll_Display;
using sesion::Lbf_CtrlDisplay;

namespace {

bool TieneTinta(const QWidget& w)
{
    const QImage imagen = const_cast<QWidget&>(w).grab().toImage();
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            if (imagen.pixelColor(x, y) != QColor(Qt::white)) return true;
    return false;
}

QStringList Lineas(const Lbf_CtrlDisplay& v)
{
    return {v.LblCtrol[0]->text(), v.LblCtrol[1]->text(), v.LblCtrol[2]->text()};
}

// Calls CartelMostrar until it reports a cancel request (or gives up after a few seconds, which
// fails the test). Returns the number of the call that reported it; `alHacerClic` receives the
// number of the call during which the click was handled.
struct ResultadoBucle {
    int llamadaConCancelacion = -1;
    int llamadaDelClic = -1;
};

ResultadoBucle CorreHastaCancelar(Dll_Display& display)
{
    ResultadoBucle r;
    int llamada = 0;
    QObject::connect(display.Ventana()->CmdDisplayCancelar, &QPushButton::clicked, display.Ventana(),
                     [&] { r.llamadaDelClic = llamada; });
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < 5000) {
        ++llamada;
        bool cancelado = false;
        display.CartelMostrar(cancelado, QStringLiteral("Registro %1").arg(llamada));
        if (cancelado) {
            r.llamadaConCancelacion = llamada;
            break;
        }
    }
    return r;
}

class ProgressDisplayTest : public ::testing::Test {
protected:
    void TearDown() override { display.CartelCerrar(); }
    Dll_Display display;
};

}  // namespace

TEST_F(ProgressDisplayTest, ShowsTitleLinesAndButton)
{
    display.CartelInicio(QStringLiteral("Cargando Comprobantes"), true);
    Lbf_CtrlDisplay* v = display.Ventana();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Cargando Comprobantes"));
    EXPECT_TRUE(v->CmdDisplayCancelar->isVisible());
    EXPECT_EQ(v->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));

    bool cancelado = true;
    display.CartelMostrar(cancelado, QStringLiteral("Cuenta 1.1.01"), 42, rt::Currency::fromRaw(12345));
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(Lineas(*v),
              (QStringList{QStringLiteral("Cuenta 1.1.01"), QStringLiteral("42"), QStringLiteral("1,2345")}));

    // Lines not passed keep their text; Null empties a line.
    display.CartelMostrar(cancelado, {}, rt::Null);
    EXPECT_EQ(Lineas(*v), (QStringList{QStringLiteral("Cuenta 1.1.01"), QString(), QStringLiteral("1,2345")}));
    display.CartelMostrar(cancelado);
    EXPECT_EQ(Lineas(*v), (QStringList{QStringLiteral("Cuenta 1.1.01"), QString(), QStringLiteral("1,2345")}));
    EXPECT_FALSE(cancelado);
    // What is painted follows the text: a written line shows ink, an emptied one is plain white.
    EXPECT_TRUE(TieneTinta(*v->LblCtrol[0]));
    EXPECT_FALSE(TieneTinta(*v->LblCtrol[1]));
}

TEST_F(ProgressDisplayTest, LinesFollowEveryTextWhileCopiesReadEarlierKeepTheirs)
{
    // A line is copied into the label's own buffer: a text read before must not change under its
    // reader, a longer line must not be cut, and a line given its own text back must stay whole.
    display.CartelInicio(QStringLiteral("Textos"), false);
    Lbf_CtrlDisplay* v = display.Ventana();
    bool cancelado = false;
    const QString largo = QStringLiteral("Comprobante FC 00000001 - ").repeated(8);
    const QStringList pasos = {QStringLiteral("corta"), largo, QStringLiteral("otra corta"), QString(),
                               QStringLiteral("ñandú €")};
    QStringList leidos;
    for (const QString& texto : pasos) {
        display.CartelMostrar(cancelado, texto, QString(texto).append(u'!'));
        EXPECT_EQ(v->LblCtrol[0]->text(), texto);
        EXPECT_EQ(v->LblCtrol[1]->text(), texto + u'!');
        leidos.push_back(v->LblCtrol[0]->text());
    }
    EXPECT_EQ(leidos, pasos);

    display.CartelMostrar(cancelado, v->LblCtrol[0]->text(), v->LblCtrol[1]->text());
    EXPECT_EQ(Lineas(*v), (QStringList{QStringLiteral("ñandú €"), QStringLiteral("ñandú €!"), QString()}));
}

TEST_F(ProgressDisplayTest, LinesOutliveTheCallersTextsAndTheLastOneIsWhatIsPainted)
{
    display.CartelInicio(QStringLiteral("Cargando"), true);
    Lbf_CtrlDisplay* v = display.Ventana();
    bool cancelado = false;

    // A text the caller keeps and then changes in place: the line stays as it was given.
    QString guardado = QStringLiteral("Cargando Datos");
    guardado.detach();
    display.CartelMostrar(cancelado, guardado);
    guardado.fill(u'x');
    EXPECT_EQ(v->LblCtrol[0]->text(), QStringLiteral("Cargando Datos"));

    // Each step's text dies with the step; the heap is reused after the loop.
    QString penultima;
    for (int i = 1; i <= 200; ++i) {
        const QString fila = QStringLiteral("Comprobante FC %1 - %2 %").arg(i, 8, 10, QLatin1Char('0')).arg(i / 2);
        if (i == 199) penultima = fila;
        display.CartelMostrar(cancelado, {}, fila);
    }
    const QString ultima = QStringLiteral("Comprobante FC 00000200 - 100 %");
    QStringList basura;
    for (int i = 0; i < 50; ++i) basura << QString(ultima.size(), QChar(u'#'));
    EXPECT_EQ(Lineas(*v), (QStringList{QStringLiteral("Cargando Datos"), ultima, QString()}));

    // What the line paints is the last text: the same centred line drawn by hand on white.
    const QWidget& linea = *v->LblCtrol[1];
    const auto pintadoCon = [&](const QString& texto) {
        QImage imagen(linea.size(), QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::white);
        {
            QPainter pintor(&imagen);
            pintor.setFont(linea.font());
            pintor.setPen(linea.palette().color(QPalette::WindowText));
            pintor.drawText(imagen.rect(), Qt::AlignCenter | Qt::TextSingleLine, texto);
        }
        return imagen;
    };
    const QImage pintado =
        const_cast<QWidget&>(linea).grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(pintado, pintadoCon(ultima));
    EXPECT_NE(pintado, pintadoCon(penultima));
}

TEST_F(ProgressDisplayTest, WithoutCancelTheButtonIsHiddenAndNothingIsReported)
{
    display.CartelInicio(QStringLiteral("Exportando"), false);
    EXPECT_FALSE(display.Ventana()->CmdDisplayCancelar->isVisible());
    bool cancelado = true;
    display.CartelMostrar(cancelado, QStringLiteral("fila 1"));
    EXPECT_FALSE(cancelado);
}

TEST_F(ProgressDisplayTest, FirstCallAfterOpeningLetsEventsRun)
{
    // The start-up shows the window and then blocks on the connection: the first call must paint.
    for (const QString& titulo : {QStringLiteral("Conectando"), QStringLiteral("Abriendo estadísticas")}) {
        bool corrio = false;
        QTimer::singleShot(0, [&] { corrio = true; });
        display.CartelInicio(titulo, false);  // the second time on the window that is already open
        bool cancelado = false;
        display.CartelMostrar(cancelado, QStringLiteral("Servidor"));
        EXPECT_TRUE(corrio) << titulo.toStdString();
    }
}

TEST_F(ProgressDisplayTest, ClickDuringLoopIsReportedByTheNextCall)
{
    display.CartelInicio(QStringLiteral("Imputación automática"), true);
    QPushButton* boton = display.Ventana()->CmdDisplayCancelar;
    QTimer::singleShot(60, boton, [boton] { QTest::mouseClick(boton, Qt::LeftButton); });

    const ResultadoBucle r = CorreHastaCancelar(display);
    ASSERT_GT(r.llamadaDelClic, 0) << "the click was never delivered";
    EXPECT_EQ(r.llamadaConCancelacion, r.llamadaDelClic + 1);
    EXPECT_EQ(boton->text(), QStringLiteral("Abortado"));
}

TEST_F(ProgressDisplayTest, PendingClickPostedBetweenRepaintsIsDeliveredAndReported)
{
    display.CartelInicio(QStringLiteral("Cargando"), true);
    bool cancelado = false;
    display.CartelMostrar(cancelado, QStringLiteral("primera"));  // paints and yields now
    ASSERT_FALSE(cancelado);

    // A press and release waiting in the queue, as a user's click waits until events are processed.
    QPushButton* boton = display.Ventana()->CmdDisplayCancelar;
    const QPointF centro = QRectF(boton->rect()).center();
    const QPointF global = boton->mapToGlobal(centro);
    QCoreApplication::postEvent(boton, new QMouseEvent(QEvent::MouseButtonPress, centro, centro, global, Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(boton, new QMouseEvent(QEvent::MouseButtonRelease, centro, centro, global,
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));

    const ResultadoBucle r = CorreHastaCancelar(display);
    ASSERT_GT(r.llamadaDelClic, 0) << "the pending click was never delivered";
    EXPECT_EQ(r.llamadaConCancelacion, r.llamadaDelClic + 1);
}

TEST_F(ProgressDisplayTest, RequestStandsUntilClosedAndAFreshWindowClearsIt)
{
    display.CartelInicio(QStringLiteral("Proceso"), true);
    QTest::mouseClick(display.Ventana()->CmdDisplayCancelar, Qt::LeftButton);
    bool cancelado = false;
    display.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);

    // Opening again on the same window keeps the request, even with the button hidden.
    display.CartelInicio(QStringLiteral("Proceso"), false);
    display.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);

    display.CartelCerrar();
    EXPECT_EQ(display.Ventana(), nullptr);
    display.CartelCerrar();  // twice is harmless
    EXPECT_EQ(display.Ventana(), nullptr);

    display.CartelInicio(QStringLiteral("Proceso"), true);
    ASSERT_NE(display.Ventana(), nullptr);
    EXPECT_EQ(display.Ventana()->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(Lineas(*display.Ventana()), (QStringList{QString(), QString(), QString()}));
    display.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
}

TEST_F(ProgressDisplayTest, CloseLeavesNoWindowOpenAndShowOnClosedDisplayWritesIntoAHiddenOne)
{
    display.CartelCerrar();  // never opened
    EXPECT_EQ(display.Ventana(), nullptr);

    bool cancelado = true;
    display.CartelMostrar(cancelado, QStringLiteral("sin abrir"));
    ASSERT_NE(display.Ventana(), nullptr);
    EXPECT_FALSE(display.Ventana()->isVisible());
    EXPECT_EQ(display.Ventana()->LblCtrol[0]->text(), QStringLiteral("sin abrir"));
    EXPECT_FALSE(cancelado);

    display.CartelInicio(QStringLiteral("x"), true);
    display.CartelCerrar();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QStringLiteral("Lbf_CtrlDisplay") && w->isVisible());
}

TEST_F(ProgressDisplayTest, AnimationRunsTwelveDistinctFramesInALoop)
{
    display.CartelInicio(QStringLiteral("Animación"), false);
    Lbf_CtrlDisplay* v = display.Ventana();
    EXPECT_EQ(v->Timer1->interval(), 100);
    EXPECT_TRUE(v->Timer1->isActive());
    EXPECT_EQ(v->Contador(), 0);
    EXPECT_EQ(v->Image1->pixmap().toImage(), v->ImageList1[0].toImage());

    for (std::size_t i = 1; i < v->ImageList1.size(); ++i)
        EXPECT_NE(v->ImageList1[i].toImage(), v->ImageList1[i - 1].toImage()) << "frame " << i + 1;

    // Ticks show 1, 2, ... 12 and then start again at 1.
    for (int tick = 1; tick <= 14; ++tick) {
        v->Timer1_Timer();
        const int esperado = (tick - 1) % 12 + 1;
        EXPECT_EQ(v->Image1->pixmap().toImage(), v->ImageList1[static_cast<std::size_t>(esperado - 1)].toImage())
            << "tick " << tick;
    }
    EXPECT_EQ(v->Contador(), 2);

    display.CartelCerrar();
}

TEST_F(ProgressDisplayTest, WindowIsFramelessTranslucentCentredAndSizedFromTwips)
{
    display.CartelInicio(QStringLiteral("Geometría"), true);
    Lbf_CtrlDisplay* v = display.Ventana();
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    EXPECT_EQ(v->size(), QSize(sesion::TwipsAPixeles(7845, dpi), sesion::TwipsAPixeles(2790, dpi)));
    EXPECT_EQ(v->CmdDisplayCancelar->geometry(),
              QRect(sesion::TwipsAPixeles(3120, dpi), sesion::TwipsAPixeles(2400, dpi),
                    sesion::TwipsAPixeles(1695, dpi), sesion::TwipsAPixeles(375, dpi)));
    EXPECT_EQ(v->LblCtrol[2]->y(), sesion::TwipsAPixeles(840, dpi));
    EXPECT_TRUE(v->LblCtrol[1]->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(v->LblCtrol[0]->font().bold());
    EXPECT_TRUE(v->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_NEAR(v->windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_EQ(v->palette().color(QPalette::Window), QColor(Qt::white));
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(v->geometry().center().x() - pantalla.center().x()), 1);
    EXPECT_LE(std::abs(v->geometry().center().y() - pantalla.center().y()), 1);

    EXPECT_EQ(sesion::TwipsAPixeles(1500, 96.0), 100);
    EXPECT_EQ(sesion::TwipsAPixeles(1500, 144.0), 150);
}

TEST_F(ProgressDisplayTest, AlwaysOnTopKeepsTheWindowWhereItIs)
{
    display.CartelInicio(QStringLiteral("Encima"), true);
    Lbf_CtrlDisplay* v = display.Ventana();
    const QRect antes = v->geometry();
    display.setSiempre_Visible(true);
    EXPECT_TRUE(v->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), antes);
    display.setSiempre_Visible(false);
    EXPECT_FALSE(v->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), antes);
}

TEST(SharedDisplay, IsOneInstanceReleasedWithTheSession)
{
    Dll_Display& a = sesion::gDisplay();
    EXPECT_EQ(&a, &sesion::gDisplay());
    a.CartelInicio(QStringLiteral("Compartido"), false);
    ASSERT_NE(a.Ventana(), nullptr);
    QPointer<QWidget> ventana = a.Ventana();

    sesion::resetSession();
    EXPECT_TRUE(ventana.isNull());
    EXPECT_EQ(sesion::gDisplay().Ventana(), nullptr);
    sesion::LiberaDisplay();
}
