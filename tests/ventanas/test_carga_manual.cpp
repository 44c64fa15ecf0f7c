// The manual entry of a difference as the workbench opens it on the real display: over its owner,
// centred on it, and a lookup list left with Esc hands the focus back to the field that opened it.
#include "Recorrido.h"
#include "workbench/VentanaFixture.h"

#include "accounting/FrmConciliacion.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/controls/ListView.h"

#include <QLineEdit>

namespace ventanas {
namespace {

// The user's side of the windows that open: the manual entry is shown and handed to the test, each
// lookup list is shown and left with Esc, each message box is noted and answered OK.
class Usuario final : public ui::DialogService {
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
        if (auto* entrada = qobject_cast<accounting::FrmConciliacion*>(&dialogo)) {
            if (conEntrada) conEntrada(*entrada);
        } else if (qobject_cast<lookup::Lib_FrmCons3*>(&dialogo) != nullptr) {
            ++listas;
            QTest::keyClick(&dialogo, Qt::Key_Escape);
            EXPECT_TRUE(dialogo.isHidden()) << "Esc does not close the lookup list";
        }
        dialogo.hide();
        return 0;
    }

    std::function<void(accounting::FrmConciliacion&)> conEntrada;
    std::vector<QString> mensajes;
    int listas = 0;
};

class CargaManual : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ui::setDialogService(usuario);
        Muestra(*ventana);
        cargaCuenta(primerValor(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' "
                                               "AND Saldo > 0 GROUP BY Cuenta ORDER BY COUNT(*) DESC LIMIT 1")));
        auto* izquierda = testsupport::Control<ctl::ListView>(*ventana, "Lvw1");
        ASSERT_GT(izquierda->Count(), 0);
        izquierda->setChecked(1, true);
        ventana->Lvw1_ItemCheck(1);
    }
    void abreEntrada() { ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual")); }

    std::shared_ptr<Usuario> usuario = std::make_shared<Usuario>();
};

// Centred over the workbench, whatever size its fields give it.
TEST_F(CargaManual, SeAbreCentradaSobreLaVentanaQueLaAbre)
{
    QRect lugar;
    QRect duenio;
    usuario->conEntrada = [&](accounting::FrmConciliacion& entrada) {
        // Compared by their inner areas, which a frame of the same decorations shifts alike: the window
        // manager tells each frame in its own time.
        const auto centrada = [&] {
            lugar = entrada.geometry();
            duenio = ventana->geometry();
            const QPoint d = lugar.center() - duenio.center();
            return std::abs(d.x()) <= 2 && std::abs(d.y()) <= 2;
        };
        static_cast<void>(QTest::qWaitFor(centrada, 3000));
    };
    abreEntrada();
    ASSERT_TRUE(lugar.isValid());
    const QPoint desvio = lugar.center() - duenio.center();
    const std::string donde = "from the owner's centre: " + std::to_string(desvio.x()) + "," +
                              std::to_string(desvio.y()) + " (owner " + std::to_string(duenio.width()) + "x" +
                              std::to_string(duenio.height()) + ")";
    EXPECT_LE(std::abs(desvio.x()), 2) << donde;
    EXPECT_LE(std::abs(desvio.y()), 2) << donde;
}

// F5 in each field with a lookup list, the list left with Esc: the focus is back in that field, its
// text as it was, and no check has refused it.
TEST_F(CargaManual, EscEnUnaListaDejaElFocoEnElCampoQueLaAbrio)
{
    struct Caso {
        const char* campo;
        const char* texto;  // what the field holds when the list opens; nullptr: what the entry proposes
    };
    const Caso casos[] = {{"Cuenta", nullptr}, {"CuentaContra", ""}, {"TC", nullptr}};
    for (const Caso& c : casos) {
        bool enElCampo = false;
        std::string enfocado = "nowhere";
        QLineEdit* campo = nullptr;
        QString antes;
        QString despues;
        usuario->conEntrada = [&](accounting::FrmConciliacion& entrada) {
            campo = qobject_cast<QLineEdit*>(entrada.txtFields(entrada.IndiceCampo(QString::fromLatin1(c.campo))));
            if (c.texto != nullptr) campo->setText(QString::fromLatin1(c.texto));
            antes = campo->text();
            campo->setFocus();
            QTest::keyClick(campo, Qt::Key_F5);
            static_cast<void>(QTest::qWaitFor([&] { return QApplication::focusWidget() == campo; }, 2000));
            enElCampo = entrada.focusWidget() == campo;
            if (entrada.focusWidget() != nullptr)
                enfocado = entrada.focusWidget()->property("DataField").toString().toStdString();
            despues = campo->text();
        };
        const int listas = usuario->listas;
        abreEntrada();
        ASSERT_NE(campo, nullptr) << c.campo;  // the entry is gone: its fields are not read from here on
        EXPECT_EQ(usuario->listas, listas + 1) << c.campo << ": no lookup list opened";
        EXPECT_TRUE(enElCampo) << c.campo << ": the focus went to " << enfocado;
        EXPECT_EQ(despues, antes) << c.campo;
    }
    EXPECT_EQ(usuario->mensajes, std::vector<QString>{});
}

}  // namespace
}  // namespace ventanas
