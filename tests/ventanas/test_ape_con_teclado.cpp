// The special application from the keyboard alone, on the real display at the smallest and the largest
// style font, with every key struck on the X server's keyboard to whatever has the focus: Space on the
// button opens the frame with the focus in its first field; Tab walks the origin's and the destination's
// fields in the order they stand, then "Aplicar" and "Cerrar", and Shift+Tab walks them back; what is
// typed lands in the frame's fields and nowhere else; "Aplicar" records the same row as ever and leaves
// the focus on itself; "Cerrar" gives the focus back to the button. A demo customer's delivery note or
// order applied to one of its invoices.
#include "LetraDelEstilo.h"
#include "ParadasDeTab.h"
#include "Recorrido.h"
#include "Xdotool.h"
#include "workbench/VentanaFixture.h"

#include "platform/controls/SSTab.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <array>
#include <vector>

namespace ventanas {
namespace {

// The frame's fields in the order they stand: the origin's type, branch, number and letter, then the
// destination's.
constexpr std::array kCamposDelMarco = {"APETC",  "APESUCURSAL",  "APENUMERO",  "APELETRA",
                                        "APEDTC", "APEDSUCURSAL", "APEDNUMERO", "APEDLETRA"};

// A voucher as the frame takes it, and as the clerk types it: branch and number without their zeros.
struct Comprobante {
    QString tc, sucursal, numero, letra;
    QString id() const { return sucursal + numero + letra; }
    QStringList tecleado() const
    {
        return {tc, QString::number(sucursal.toInt()), QString::number(numero.toInt()), letra};
    }
};

class AplicacionEspecialConTeclado : public wbtest::Ventana, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is missing: run scripts/setup.sh";
        sesion::session().gUnegocio = QStringLiteral("1");
        ASSERT_TRUE(UsaLetraDelEstilo(programa.path(), GetParam()));
        ventana = nuevaVentana();
        Muestra(*ventana);
        esperaActiva();
        // A customer's delivery note (else order) applied nowhere yet, and one of the customer's invoices.
        const ado::Recordset par = consulta(QStringLiteral(
            "SELECT o.Cuenta, o.TC, o.Sucursal, o.Numero, o.Letra, d.Sucursal, d.Numero, d.Letra FROM V_MV_CPTE o "
            "JOIN V_MV_CPTE d ON d.Cuenta = o.Cuenta AND d.TC = 'FC' AND d.IDCOMPLEMENTO = 0 WHERE o.TC IN ('RM', "
            "'NP') AND o.IDCOMPLEMENTO = 0 AND o.Cuenta LIKE 'CLI%' AND COALESCE(o.FINALIZADA, 0) = 0 AND NOT EXISTS "
            "(SELECT 1 FROM MV_APLICACION a WHERE a.SUCURSAL_ORIGEN = o.Sucursal AND a.NUMERO_ORIGEN = o.Numero AND "
            "a.LETRA_ORIGEN = o.Letra) ORDER BY o.TC DESC, o.Cuenta, d.Numero LIMIT 1"));
        ASSERT_FALSE(par.Eof()) << "the demo has no open delivery note or order with an invoice of its customer";
        cliente_ = par[0].text().trimmed();
        origen_ = {par[1].text().trimmed(), par[2].text(), par[3].text(), par[4].text()};
        destino_ = {QStringLiteral("FC"), par[5].text(), par[6].text(), par[7].text()};
    }

    template <class Control>
    Control* control(const char* nombre) const
    {
        return testsupport::Control<Control>(*ventana, nombre);
    }
    QPushButton& boton(const char* nombre) const { return *control<QPushButton>(nombre); }
    QGroupBox& marco() const { return *control<QGroupBox>("frameAplicacionEspecial"); }
    // Keys struck on the X server's keyboard (xdotool's names), each once the one before has reached
    // the program.
    static void teclas(const QStringList& nombres)
    {
        QStringList argumentos{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")};
        ASSERT_TRUE(Xdotool(argumentos + nombres));
        QTest::qWait(150);
    }
    static void escribe(const QString& texto)
    {
        ASSERT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), texto}));
        QTest::qWait(150);
    }
    // The focus on `w` within a while of the last key; false, with the control that holds it, when not.
    static ::testing::AssertionResult focoEn(const QWidget& w)
    {
        if (QTest::qWaitFor([&w] { return QApplication::focusWidget() == &w; }, 3000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the focus is on " << NombreDe(QApplication::focusWidget()) << ", not on " << NombreDe(&w);
    }
    // The customer typed in the account field of the "Aplicación" tab and confirmed, then Tab until
    // the special application's button, all from the keyboard.
    void hastaElBoton()
    {
        teclas({QStringLiteral("Right")});
        ASSERT_EQ(control<ctl::SSTab>("SSTab1")->Tab(), 1);
        ASSERT_TRUE(focoEn(*campo("CUENTA")));
        escribe(cliente_);
        teclas({QStringLiteral("Return")});
        ASSERT_FALSE(control<QLabel>("LblNombre")->text().isEmpty()) << "the account was not taken";
        const QPushButton& abre = boton("btnAplicacionEspecial");
        for (int i = 0; i < 60 && QApplication::focusWidget() != &abre; ++i) teclas({QStringLiteral("Tab")});
        ASSERT_TRUE(focoEn(abre));
    }
    // The frame's stops as Tab walks them from its first field: its fields, "Aplicar", "Cerrar".
    std::vector<QWidget*> paradasDelMarco() const
    {
        std::vector<QWidget*> paradas;
        for (const char* dataField : kCamposDelMarco) paradas.push_back(campo(dataField));
        paradas.push_back(&boton("cmdAPEAplicar"));
        paradas.push_back(&boton("cmdSalir"));
        return paradas;
    }
    // The fields that hold a text: the account's and the frame's may, no other one.
    QStringList camposConTexto() const
    {
        QStringList llenos;
        for (const QLineEdit* c : ventana->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^txtFields_"))))
            if (!c->text().isEmpty()) llenos << c->property("DataField").toString() + u'=' + c->text();
        return llenos;
    }

    QTemporaryDir programa;
    QString cliente_;
    Comprobante origen_, destino_;
};

TEST_P(AplicacionEspecialConTeclado, SeAbreSeRecorreSeAplicaYSeCierraConElTeclado)
{
    hastaElBoton();
    QPushButton& abre = boton("btnAplicacionEspecial");
    // Open: the focus in the first field.
    teclas({QStringLiteral("space")});
    ASSERT_TRUE(marco().isVisible());
    ASSERT_TRUE(focoEn(*campo("APETC")));

    // Walk: each value typed where the focus is, and Tab on to the next field, then to "Aplicar". Tab
    // pads the branch and the number with zeros, as Enter does.
    const std::vector<QWidget*> paradas = paradasDelMarco();
    const QStringList tecleado = origen_.tecleado() + destino_.tecleado();
    const QStringList guardado = QStringList{origen_.tc, origen_.sucursal, origen_.numero, origen_.letra} +
                                 QStringList{destino_.tc, destino_.sucursal, destino_.numero, destino_.letra};
    for (int i = 0; i < static_cast<int>(kCamposDelMarco.size()); ++i) {
        SCOPED_TRACE(kCamposDelMarco[static_cast<size_t>(i)]);
        escribe(tecleado[i]);
        teclas({QStringLiteral("Tab")});
        EXPECT_TRUE(focoEn(*paradas[static_cast<size_t>(i) + 1]));
        EXPECT_EQ(FaltaDeParada(QApplication::focusWidget()), "");
        EXPECT_EQ(campo(kCamposDelMarco[static_cast<size_t>(i)])->text(), guardado[i]);
    }
    QStringList esperados{QStringLiteral("CUENTA=") + cliente_};
    for (int i = 0; i < static_cast<int>(kCamposDelMarco.size()); ++i)
        esperados << QString::fromLatin1(kCamposDelMarco[static_cast<size_t>(i)]) + u'=' + guardado[i];
    QStringList llenos = camposConTexto();
    llenos.sort();
    esperados.sort();
    EXPECT_EQ(llenos, esperados) << "what was typed landed outside the frame's fields";

    // Apply: the one row the application has always written, the origin finished, the focus kept.
    QPushButton& aplicar = boton("cmdAPEAplicar");
    ASSERT_TRUE(focoEn(aplicar));
    const long filasAntes = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION"));
    teclas({QStringLiteral("space")});
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return control<QLabel>("lblapeestado")->text() == QStringLiteral("Aplicado correctamente."); }, 5000))
        << control<QLabel>("lblapeestado")->text().toStdString();
    EXPECT_TRUE(dialogos->shown().empty()) << dialogos->shown().front().prompt.toStdString();
    const ado::Recordset fila = consulta(
        QStringLiteral("SELECT TC, IdComprobante, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN, IMPORTE, "
                       "UNEGOCIO FROM MV_APLICACION WHERE CUENTA = '%1' AND IDCOMPROBANTE_ORIGEN = '%2'")
            .arg(cliente_, origen_.id()));
    ASSERT_EQ(fila.RecordCount(), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION")), filasAntes + 1);
    EXPECT_EQ(fila[0].text(), destino_.tc);
    EXPECT_EQ(fila[1].text(), destino_.id());
    EXPECT_EQ(fila[2].text(), origen_.tc);
    EXPECT_EQ(fila[3].text(), origen_.id());
    EXPECT_EQ(fila[4].toLong(), 0);
    EXPECT_EQ(fila[5].toCurrency(),
              consulta(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = '%1' AND IdComprobante = '%2' AND "
                                      "Cuenta = '%3'")
                           .arg(origen_.tc, origen_.id(), cliente_))[0]
                  .toCurrency());
    EXPECT_EQ(fila[6].text(), QStringLiteral("   1"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = '%1' AND IdComprobante = '%2' AND "
                                    "FINALIZADA = 1")
                         .arg(origen_.tc, origen_.id())),
              1);
    EXPECT_TRUE(focoEn(aplicar));

    // Close: Tab to "Cerrar", Space, and the focus is back on the button that opened the frame.
    teclas({QStringLiteral("Tab")});
    ASSERT_TRUE(focoEn(boton("cmdSalir")));
    teclas({QStringLiteral("space")});
    EXPECT_FALSE(marco().isVisible());
    EXPECT_TRUE(focoEn(abre));
    // Opened again, the frame takes the focus to its first field once more, its fields emptied.
    teclas({QStringLiteral("space")});
    EXPECT_TRUE(focoEn(*campo("APETC")));
    EXPECT_EQ(camposConTexto(), QStringList{QStringLiteral("CUENTA=") + cliente_});
}

TEST_P(AplicacionEspecialConTeclado, ShiftTabRecorreElMarcoAlReves)
{
    hastaElBoton();
    QPushButton& abre = boton("btnAplicacionEspecial");
    teclas({QStringLiteral("space")});
    ASSERT_TRUE(focoEn(*campo("APETC")));
    // Shift+Tab from the first field goes back to the button, and Tab returns.
    teclas({QStringLiteral("shift+Tab")});
    EXPECT_TRUE(focoEn(abre));
    teclas({QStringLiteral("Tab")});
    ASSERT_TRUE(focoEn(*campo("APETC")));
    // Forwards to "Cerrar", one more Tab out of the frame to a control in sight, and all the way back.
    const std::vector<QWidget*> paradas = paradasDelMarco();
    for (size_t i = 1; i < paradas.size(); ++i) {
        teclas({QStringLiteral("Tab")});
        EXPECT_TRUE(focoEn(*paradas[i]));
    }
    teclas({QStringLiteral("Tab")});
    QWidget* despues = QApplication::focusWidget();
    EXPECT_FALSE(marco().isAncestorOf(despues)) << NombreDe(despues);
    EXPECT_EQ(FaltaDeParada(despues), "");
    EXPECT_NE(despues, &abre);
    teclas({QStringLiteral("shift+Tab")});
    EXPECT_TRUE(focoEn(*paradas.back()));
    for (size_t i = paradas.size() - 1; i-- > 0;) {
        teclas({QStringLiteral("shift+Tab")});
        EXPECT_TRUE(focoEn(*paradas[i]));
    }
    teclas({QStringLiteral("shift+Tab")});
    EXPECT_TRUE(focoEn(abre));
    EXPECT_TRUE(marco().isVisible());
    EXPECT_EQ(camposConTexto(), QStringList{QStringLiteral("CUENTA=") + cliente_});
}

INSTANTIATE_TEST_SUITE_P(LetraMenorYMayor, AplicacionEspecialConTeclado, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& caso) { return std::to_string(caso.param) + "pt"; });

}  // namespace
}  // namespace ventanas
