// The window's keys (F2, F5, F9, Esc) as a person presses them: with modifiers held, after a modal
// window closed by its close box, by Esc or by a pick, in whichever control has the focus. Each press
// is acted on once; none is lost.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "lookup/Lib_FrmCons3.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"

#include "platform/maker/AuxiliarInicio.h"
#include "session/Lbf_CtrlDisplay.h"
#include <QGroupBox>
#include <QPushButton>

#include <QKeyEvent>
#include <QTemporaryDir>

namespace wbtest {
namespace {

// Presses and releases built in one place, one after another, as the window system builds them: a
// new press often sits where the last one was.
[[gnu::noinline]] void envia(QWidget* destino, QEvent::Type tipo, Qt::Key tecla, Qt::KeyboardModifiers mods)
{
    QKeyEvent evento(tipo, tecla, mods);
    QApplication::sendEvent(destino, &evento);
}
void pulsa(QWidget* w, Qt::Key tecla, Qt::KeyboardModifiers mods = {}) { envia(w, QEvent::KeyPress, tecla, mods); }
void suelta(QWidget* w, Qt::Key tecla, Qt::KeyboardModifiers mods = {}) { envia(w, QEvent::KeyRelease, tecla, mods); }

const QString kNadaQueGrabar = QStringLiteral("No hay comprobantes cargados");

class Teclas : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
        cliente = primerValor(QStringLiteral("SELECT c.CODIGO FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.CODIGO = "
                                             "c.CODIGO JOIN VE_CPTES_SALDOS_TODOS_UNEG s ON s.Cuenta = c.CODIGO WHERE "
                                             "c.CODIGO LIKE 'CLI%' AND c.Titulo = 0 ORDER BY c.CODIGO LIMIT 1"));
        ASSERT_FALSE(cliente.isEmpty());
    }

    // How the lookup list opened by F5 is closed; the F5 key is let go while it is open.
    enum class Cierre { CajaDeCierre, Escape, Eleccion };
    void cierraListaCon(Cierre cierre)
    {
        dialogos->handleModal([this, cierre](QDialog& d) {
            ++listasAbiertas;
            auto& v = dynamic_cast<lookup::Lib_FrmCons3&>(d);
            suelta(&d, Qt::Key_F5);
            switch (cierre) {
            case Cierre::CajaDeCierre: d.close(); break;
            case Cierre::Escape:
                pulsa(v.ListView1, Qt::Key_Escape);
                suelta(v.ListView1, Qt::Key_Escape);
                break;
            case Cierre::Eleccion:
                for (int i = 1; i <= v.ListView1->Count(); ++i)
                    if (v.ListView1->Text(i) == cliente) v.ListView1->SelectItem(i);
                pulsa(v.ListView1, Qt::Key_Return);
                suelta(v.ListView1, Qt::Key_Return);
                break;
            }
            return d.result();
        });
    }
    // F5 in the account field; the list it opens is closed as asked.
    void f5EnLaCuenta(Cierre cierre)
    {
        cierraListaCon(cierre);
        QLineEdit* c = campo("CUENTA");
        c->setFocus();
        pulsa(c, Qt::Key_F5);
    }
    // F2 pressed where the focus is, with nothing loaded: the window says so (answered No).
    void f2SinNadaCargado(QWidget* donde, Qt::KeyboardModifiers mods = {})
    {
        dialogos->answer(ui::vbNo);
        const size_t antes = dialogos->shown().size();
        pulsa(donde, Qt::Key_F2, mods);
        suelta(donde, Qt::Key_F2, mods);
        ASSERT_EQ(dialogos->shown().size(), antes + 1) << "F2 was lost";
        EXPECT_TRUE(dialogos->shown().back().prompt.startsWith(kNadaQueGrabar));
    }

    QTemporaryDir programa;
    QString cliente;
    int listasAbiertas = 0;
};

TEST_F(Teclas, F2DespuesDeCerrarLaListaDeF5SeAtiendeComoSeaQueSeCerro)
{
    for (const Cierre cierre : {Cierre::CajaDeCierre, Cierre::Escape, Cierre::Eleccion}) {
        SCOPED_TRACE(static_cast<int>(cierre));
        f5EnLaCuenta(cierre);
        EXPECT_EQ(listasAbiertas, 1);
        listasAbiertas = 0;
        QWidget* foco = QApplication::focusWidget();
        f2SinNadaCargado(foco ? foco : ventana.get());
    }
}

TEST_F(Teclas, F9DespuesDeElegirEnLaListaCarga)
{
    f5EnLaCuenta(Cierre::Eleccion);
    ASSERT_EQ(campo("CUENTA")->text(), cliente);
    QWidget* foco = QApplication::focusWidget();
    pulsa(foco ? foco : ventana.get(), Qt::Key_F9);
    suelta(foco ? foco : ventana.get(), Qt::Key_F9);
    EXPECT_TRUE(ventana->CargaDeListas().has_value()) << "F9 was lost";
    EXPECT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count() +
                  testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(),
              0);
}

// A modifier's own press comes first and is nothing to the window; the key pressed with it acts.
TEST_F(Teclas, LasTeclasActuanConCualquierModificador)
{
    const std::array modificadores = {std::pair{Qt::Key_Shift, Qt::ShiftModifier},
                                      std::pair{Qt::Key_Control, Qt::ControlModifier},
                                      std::pair{Qt::Key_Alt, Qt::AltModifier}};
    QLineEdit* c = campo("CUENTA");
    for (const auto& [tecla, mod] : modificadores) {
        SCOPED_TRACE(tecla);
        c->setFocus();
        pulsa(c, tecla, mod);
        f2SinNadaCargado(c, mod);
        cierraListaCon(Cierre::CajaDeCierre);
        pulsa(c, Qt::Key_F5, mod);
        EXPECT_EQ(listasAbiertas, 1) << "F5 was lost";
        listasAbiertas = 0;
        suelta(c, tecla);
    }

    c->setText(cliente);
    pulsa(c, Qt::Key_Shift, Qt::ShiftModifier);
    pulsa(c, Qt::Key_F9, Qt::ShiftModifier);
    suelta(c, Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_TRUE(ventana->CargaDeListas().has_value()) << "Shift+F9 was lost";
    suelta(c, Qt::Key_Shift);

    QWidget* foco = QApplication::focusWidget();
    if (!foco) foco = ventana.get();
    pulsa(foco, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_THROW(pulsa(foco, Qt::Key_Escape, Qt::ControlModifier), rt::ProgramEnded);
    EXPECT_EQ(finalizaciones, 1);
}

// F2 in the right-hand list, whose own F2 (edit the item) takes the key.
TEST_F(Teclas, F2EnLaListaDeLaDerecha)
{
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), testsupport::Control<ctl::ListView>(*ventana, "Lvw2"));
    f2SinNadaCargado(testsupport::Control<ctl::ListView>(*ventana, "Lvw2"));
    f2SinNadaCargado(testsupport::Control<ctl::ListView>(*ventana, "Lvw2"));
}

// A press acted on is not taken again on its way up to the window, wherever the focus went meanwhile.
TEST_F(Teclas, UnaPulsacionSeAtiendeUnaSolaVezAunqueElFocoSeVaya)
{
    dialogos->handleModal([this](QDialog& d) {
        ++listasAbiertas;
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
        d.close();
        return d.result();
    });
    QLineEdit* c = campo("CUENTA");
    c->setFocus();
    pulsa(c, Qt::Key_F5);
    suelta(c, Qt::Key_F5);
    EXPECT_EQ(listasAbiertas, 1);
}

// Keys pressed while a load yields: F9 and F2 are refused with a word in the status bar, the load
// runs once and the lists it leaves are whole. Once it has ended the word is gone: the status bar
// shows what it showed before.
TEST_F(Teclas, DuranteUnaCargaF9YF2SeRechazanALaVista)
{
    struct Pulsa final : QObject {
        FrmRastreoImputes* v = nullptr;
        int ventanas = 0;
        QString aviso;
        bool eventFilter(QObject* objeto, QEvent* evento) override
        {
            if (evento->type() != QEvent::Show || !qobject_cast<sesion::Lbf_CtrlDisplay*>(objeto)) return false;
            if (ventanas++ == 0) {
                QWidget* foco = QApplication::focusWidget();
                if (!foco) foco = v;
                for (const Qt::Key tecla : {Qt::Key_F9, Qt::Key_F2, Qt::Key_F9}) {
                    pulsa(foco, tecla);
                    suelta(foco, tecla);
                }
                aviso = v->MensajeBarra();
            }
            return false;
        }
    } durante;
    durante.v = ventana.get();
    qApp->installEventFilter(&durante);
    QLineEdit* c = campo("CUENTA");
    c->setFocus();
    c->setText(cliente);
    const QString antes = ventana->MensajeBarra();
    pulsa(c, Qt::Key_F9);
    suelta(c, Qt::Key_F9);
    qApp->removeEventFilter(&durante);

    EXPECT_EQ(durante.ventanas, 2);  // one progress window per list: one load
    EXPECT_EQ(durante.aviso, QStringLiteral("Espere a que termine la carga de comprobantes"));
    EXPECT_EQ(ventana->MensajeBarra(), antes);
    EXPECT_TRUE(ventana->CargaDeListas().has_value());
    EXPECT_TRUE(dialogos->shown().empty());
}

// A load gives the focus back to the control that had it when the load began, which the load
// disabled meanwhile: the load button clicked with the mouse, the mode box or the business unit with
// F9 pressed in it, the account field (which only turns read-only).
TEST_F(Teclas, TrasLaCargaElFocoVuelveDondeEstaba)
{
    enum class ComoCarga { Clic, F9 };
    struct Caso {
        const char* control;
        ComoCarga inicio;
    };
    const std::array casos = {Caso{"cmdCargar", ComoCarga::Clic}, Caso{"chkOtRM", ComoCarga::F9},
                              Caso{"cmbUnegocio", ComoCarga::F9}, Caso{"CUENTA", ComoCarga::F9}};
    muestraPestania(1);
    campo("CUENTA")->setText(cliente);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.control);
        QWidget* control = std::string_view(c.control) == "CUENTA" ? campo("CUENTA")
                                                                   : testsupport::Control<QWidget>(*ventana, c.control);
        ventana->InicializaListas();  // each case's load is told from the last one's
        esperaActiva();
        if (c.inicio == ComoCarga::Clic) {
            QTest::mouseClick(control, Qt::LeftButton);
        } else {
            control->setFocus();
            pulsaEn(*control, Qt::Key_F9);
        }
        ASSERT_TRUE(ventana->CargaDeListas().has_value()) << "no load";
        esperaActiva();
        const QWidget* foco = QApplication::focusWidget();
        EXPECT_EQ(foco, control) << (foco ? foco->objectName().toStdString() : "no focus");
    }
}

// Where the clerk put the focus while the load ran (another tab's first field) it stays.
TEST_F(Teclas, ElFocoQueSeMovioDuranteLaCargaQuedaDondeSeLoPuso)
{
    struct CambiaPestania final : QObject {
        FrmRastreoImputes* v = nullptr;
        bool hecho = false;
        bool eventFilter(QObject* objeto, QEvent* evento) override
        {
            if (evento->type() != QEvent::Show || !qobject_cast<sesion::Lbf_CtrlDisplay*>(objeto) || hecho)
                return false;
            hecho = true;
            testsupport::Control<ctl::SSTab>(*v, "SSTab1")->setTab(0);
            return false;
        }
    } durante;
    durante.v = ventana.get();
    muestraPestania(1);
    campo("CUENTA")->setText(cliente);
    esperaActiva();
    qApp->installEventFilter(&durante);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "cmdCargar"), Qt::LeftButton);
    qApp->removeEventFilter(&durante);
    ASSERT_TRUE(durante.hecho);
    ASSERT_TRUE(ventana->CargaDeListas().has_value());
    esperaActiva();
    EXPECT_EQ(QApplication::focusWidget(), campo("TC"));
}

// Ctrl+Tab through the tabs: what is typed next goes into the first field of the tab shown.
TEST_F(Teclas, TrasCtrlTabLoTecleadoVaAlPrimerCampoDeLaPestanaVisible)
{
    campo("TC")->setFocus();
    const std::array esperados = {"CUENTA", "CUENTAhistorial", "TC"};
    for (const char* dataField : esperados) {
        SCOPED_TRACE(dataField);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QLineEdit* esperado = campo(dataField);
        ASSERT_EQ(QApplication::focusWidget(), esperado);
        EXPECT_TRUE(esperado->isVisible());
    }
    QTest::keyClick(campo("TC"), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(campo("CUENTA"), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CLI"));
    EXPECT_EQ(campo("CUENTAhistorial")->text(), QStringLiteral("CLI"));
    EXPECT_TRUE(campo("CUENTA")->text().isEmpty());
}

// Space marks the row the mouse clicked, whichever of its cells was clicked, and the totals follow.
TEST_F(Teclas, EspacioMarcaLaFilaElegidaConElRaton)
{
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    QLineEdit* c = campo("CUENTA");
    c->setFocus();
    c->setText(cliente);
    pulsa(c, Qt::Key_F9);
    suelta(c, Qt::Key_F9);
    ctl::ListView& lista = testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count() > 0
                               ? *testsupport::Control<ctl::ListView>(*ventana, "Lvw1")
                               : *testsupport::Control<ctl::ListView>(*ventana, "Lvw2");
    ASSERT_GT(lista.Count(), 0);
    QApplication::processEvents();
    const QRect celda = lista.visualRect(lista.model()->index(0, 3));
    ASSERT_TRUE(celda.isValid());
    QApplication::setActiveWindow(ventana.get());  // the progress window had it during the load
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, celda.center());
    ASSERT_EQ(QApplication::focusWidget(), &lista);
    ASSERT_EQ(lista.currentIndex().column(), 3);
    ASSERT_FALSE(lista.Checked(1));
    QTest::keyClick(&lista, Qt::Key_Space);
    EXPECT_TRUE(lista.Checked(1));
    const QLabel* total = &lista == testsupport::Control<ctl::ListView>(*ventana, "Lvw1")
                              ? testsupport::Control<QLabel>(*ventana, "lblIZQImp")
                              : testsupport::Control<QLabel>(*ventana, "lblDerImp");
    EXPECT_NE(zz::gUtil().ConvierteAMoneda(total->text()), rt::Currency());
    QTest::keyClick(&lista, Qt::Key_Space);
    EXPECT_FALSE(lista.Checked(1));
}

// In the special application a branch or number left with Tab is padded as with Enter.
TEST_F(Teclas, TabRellenaLosCamposDeLaAplicacionEspecialComoEnter)
{
    campo("CUENTA")->setText(cliente);
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    ventana->btnAplicacionEspecial_Click();
    ASSERT_FALSE(testsupport::Control<QGroupBox>(*ventana, "frameAplicacionEspecial")->isHidden());
    QApplication::setActiveWindow(ventana.get());
    const std::array casos = {std::pair{"APESUCURSAL", "7"}, std::pair{"APENUMERO", "12"},
                              std::pair{"APEDSUCURSAL", "15"}, std::pair{"APEDNUMERO", "3"}};
    const std::array rellenos = {"0007", "00000012", "0015", "00000003"};
    for (size_t i = 0; i < casos.size(); ++i) {
        QLineEdit* c = campo(casos[i].first);
        c->setFocus();
        c->clear();
        QTest::keyClicks(c, QString::fromLatin1(casos[i].second));
        QTest::keyClick(c, Qt::Key_Tab);
        EXPECT_EQ(c->text(), QString::fromLatin1(rellenos[i])) << casos[i].first;
        EXPECT_NE(QApplication::focusWidget(), c) << "Tab moves on";
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

}  // namespace
}  // namespace wbtest
