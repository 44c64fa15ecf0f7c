// However a load ends, its progress window goes with it; a termination request that comes while the
// load waits on an error box answers the box as Anular and ends the program as a normal close does.
#include "VentanaFixture.h"
#include "platform/controls/ListView.h"
#include "support/ConductorVentana.h"

#include "session/Lbf_CtrlDisplay.h"
#include "workbench/SalidaPorSenales.h"

#include <QMessageBox>
#include <QTimer>
#include <csignal>

namespace wbtest {
namespace {

bool HayCartelVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<sesion::Lbf_CtrlDisplay*>(w) && w->isVisible()) return true;
    return false;
}

class FinDeCarga : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        cliente = primerValor(QStringLiteral(
            "SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' AND Saldo > 0 GROUP BY Cuenta "
            "ORDER BY COUNT(*) DESC LIMIT 1"));
        ASSERT_FALSE(cliente.isEmpty());
    }
    // The lists' source disappears under the window: the load's statement fails.
    void rompeLaFuente()
    {
        ado::Connection otra;
        otra.Open(base.connectionString());
        otra.Execute(QStringLiteral("DROP VIEW VE_CPTES_SALDOS_TODOS_UNEG"));
    }
    QString cliente;
};

// Every box of the failing load answered Anular: the load ends, and no progress window is left.
TEST_F(FinDeCarga, UnErrorRespondidoAnularCierraLaVentanaDeProgreso)
{
    rompeLaFuente();
    struct Anula final : ui::DialogService {
        std::vector<ui::ShownBox> vistos;
        bool cartelAlPreguntar = false;
        int messageBox(const QString& prompt, int buttons, const QString& title) override
        {
            vistos.push_back({ui::ShownBox::Kind::Message, prompt, title, buttons, {}});
            cartelAlPreguntar = cartelAlPreguntar || HayCartelVisible();
            return ui::vbAbort;
        }
        std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
        int showModal(QDialog&) override { return 0; }
    };
    auto anula = std::make_shared<Anula>();
    ui::setDialogService(anula);
    cargaCuenta(cliente);
    ui::setDialogService(dialogos);
    ASSERT_FALSE(anula->vistos.empty());
    EXPECT_TRUE(anula->cartelAlPreguntar);  // the load had its progress window up when it failed
    EXPECT_FALSE(HayCartelVisible());
    EXPECT_FALSE(ventana->Cargando());
    EXPECT_TRUE(campo("CUENTA")->isEnabled());
}

// A load whose statement the database refuses asks once, whatever the answer: the database object's
// report; no second question about the unopened rows, none from the other list's loader.
TEST_F(FinDeCarga, UnaCargaFallidaPreguntaUnaSolaVez)
{
    rompeLaFuente();
    for (const int respuesta : {ui::vbAbort, ui::vbIgnore, ui::vbCancel}) {
        SCOPED_TRACE(respuesta);
        auto guion = std::make_shared<ui::ScriptedDialogs>();
        for (int i = 0; i < 4; ++i) guion->answer(respuesta);  // room for the questions a fault would add
        ui::setDialogService(guion);
        cargaCuenta(cliente);
        ui::setDialogService(dialogos);
        ASSERT_EQ(guion->shown().size(), 1u);
        EXPECT_TRUE(guion->shown()[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")))
            << guion->shown()[0].prompt.toStdString();
        EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
        EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 0);
        EXPECT_FALSE(HayCartelVisible());
        EXPECT_FALSE(ventana->Cargando());
    }
}

// SIGTERM while the failing load waits on its error box, a real box on screen: the box is answered
// Anular, the load ends, the account's lock is released and the session closed as on a normal close.
TEST_F(FinDeCarga, SigtermConUnCuadroDeErrorAbiertoTerminaComoUnCierreNormal)
{
    rompeLaFuente();
    ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    const workbench::SalidaPorSenales senales([this] { ventana->PideSalida(); });
    bool cuadroAbierto = false;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (cuadroAbierto || !qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
        cuadroAbierto = true;
        ::raise(SIGTERM);
    });
    vigia.start();
    EXPECT_THROW(cargaCuenta(cliente), rt::ProgramEnded);
    vigia.stop();
    ui::setDialogService(dialogos);
    EXPECT_TRUE(cuadroAbierto);
    EXPECT_EQ(finalizaciones, 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")), 0);
    EXPECT_FALSE(HayCartelVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace wbtest
