// Enter held down on the real display, as a clerk's finger rests on it: the press, a second and a
// half of the X server's repeats, the release. The focused command button is pressed once, and a box
// that opens meanwhile takes nothing from the key: neither its repeats nor its release answer it, and
// the clerk's next stroke does. Each case with Enter and with the keypad's Enter.
#include "Recorrido.h"
#include "TeclaSostenida.h"
#include "workbench/VentanaFixture.h"

#include "grid/VxDbGridUDB.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <memory>
#include <ostream>
#include <thread>

namespace ventanas {
namespace {

struct TeclaX {
    const char* nombre;
    std::uint32_t simbolo;
};
void PrintTo(const TeclaX& tecla, std::ostream* salida) { *salida << tecla.nombre; }

class EnterSostenido : public wbtest::Ventana, public ::testing::WithParamInterface<TeclaX> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ui::setDialogService(cajas);
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
        Muestra(*ventana);
    }
    void TearDown() override
    {
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        Ventana::TearDown();
    }

    QPushButton* boton(const char* nombre) const { return testsupport::Control<QPushButton>(*ventana, nombre); }
    void enfoca(QWidget* control)
    {
        esperaActiva();
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
    }

    // Holds the case's Enter where the focus is. Once the key is up, every box still on screen is
    // noted and closed with Escape, the clerk's next stroke; the texts of those boxes are returned.
    QStringList sostieneEnter()
    {
        TecladoX teclado;
        EXPECT_TRUE(teclado.Conectado());
        std::atomic<bool> soltada = false;
        std::atomic<bool> enviada = false;
        std::thread dedo([&] {
            enviada = teclado.Sostiene(GetParam().simbolo, std::chrono::milliseconds(1500));
            soltada = true;
        });
        // Looked at from the loop's timer: a box the key opened runs a loop of its own, which the
        // timer's turns reach as well.
        QStringList quedaron;
        int turnosTrasSoltar = 0;
        bool listo = false;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (!soltada || ++turnosTrasSoltar < 10) return;  // the release's events have come in
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                quedaron << caja->text();
                QTest::keyClick(caja, Qt::Key_Escape);
                return;
            }
            listo = true;
            vigia.stop();
        });
        vigia.start(50);
        EXPECT_TRUE(QTest::qWaitFor([&] { return listo; }, 20000));
        dedo.join();
        EXPECT_TRUE(enviada) << "the key could not be sent through the X server";
        QApplication::processEvents();
        return quedaron;
    }
    int marcados(const ctl::ListView& l) const
    {
        int n = 0;
        for (int i = 1; i <= l.Count(); ++i) n += l.Checked(i) ? 1 : 0;
        return n;
    }

    std::shared_ptr<CajasEnPantalla> cajas = std::make_shared<CajasEnPantalla>();
};

const TeclaX kTeclas[] = {{"Enter", SimboloEnter}, {"KeypadEnter", SimboloEnterTeclado}};

INSTANTIATE_TEST_SUITE_P(Teclas, EnterSostenido, ::testing::ValuesIn(kTeclas),
                         [](const ::testing::TestParamInfo<TeclaX>& caso) { return std::string(caso.param.nombre); });

// "Borrar Aplicacion seleccionada" asks before it deletes: the held key leaves the question up, and
// Escape then answers it, so nothing is deleted and no audit row written.
TEST_P(EnterSostenido, LaPreguntaDeBorrarSigueArribaYEscapeNoBorraNada)
{
    ASSERT_TRUE(consultaUnComprobanteAplicado()) << "the demo has no delivery note, order or quote applied";
    boton("CmdCargarConsulta")->click();
    QApplication::processEvents();
    auto& aplicaciones = *testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1");
    ASSERT_GE(aplicaciones.Rows(), 3) << "Cargar showed no application of the voucher";
    QTest::mouseClick(aplicaciones.viewport(), Qt::LeftButton, {},
                      aplicaciones.visualRect(aplicaciones.model()->index(1, 1)).center());
    const long filas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION"));
    const long bajas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE TIPO_ACCION = 'B'"));

    enfoca(boton("cmdEliminar"));
    const QStringList quedaron = sostieneEnter();
    ASSERT_EQ(quedaron.size(), 1) << quedaron.join(u'|').toStdString();
    EXPECT_TRUE(quedaron.front().startsWith(QStringLiteral("¿Está seguro de eliminar la aplicación seleccionada?")));
    EXPECT_EQ(cajas->mensajes, quedaron);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION")), filas);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE TIPO_ACCION = 'B'")), bajas);
}

// "Marca/desmarca" held marks its list once: it is all marked when the key comes up.
TEST_P(EnterSostenido, MarcaDesmarcaMarcaSuListaUnaVez)
{
    cargaCuenta(clienteEnAmbasListas());
    for (const bool izquierda : {true, false}) {
        const ctl::ListView& l = lista(izquierda);
        ASSERT_GT(l.Count(), 0) << izquierda;
        enfoca(boton(izquierda ? "CmdMarcaIzq" : "CmdMarcaDer"));
        EXPECT_TRUE(sostieneEnter().isEmpty()) << izquierda;
        EXPECT_EQ(marcados(l), l.Count()) << izquierda;
    }
    EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
}

// "Cargar Historial" held loads the history once.
TEST_P(EnterSostenido, CargarHistorialCargaUnaVez)
{
    const QString codigo = QStringLiteral("CLI-SOSTENIDO");
    auditoria(codigo, 3);
    muestraPestania(2);
    auto* historial = testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1");
    int cargas = 0;
    QObject::connect(historial, &grid::VxDbGridUDB::PaginaCargada, historial, [&](qint64&) { ++cargas; });
    campo("CUENTAhistorial")->setText(codigo);

    enfoca(boton("CmdCargarHistorial"));
    EXPECT_TRUE(sostieneEnter().isEmpty());
    EXPECT_EQ(cargas, 1);
    EXPECT_EQ(historial->MsFlexGrid->Rows(), 4);  // the heading and the account's three rows
    EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
}

}  // namespace
}  // namespace ventanas
