// The keys a window takes as commands, held down on the real display's own keyboard: the press, the
// X server's own auto-repeat for a second and a half, the release (xdotool's keydown and keyup). Each
// acts once: a held Esc closes the box or lookup it went down in and never reaches the main window
// below, where Esc ends the program; a held F2 saves once, in the article window and in the main
// window; a held Space marks a check-list item once.
#include "Recorrido.h"
#include "TeclaSostenida.h"
#include "articles/ArticulosFixture.h"
#include "workbench/VentanaFixture.h"

#include "articles/FrmArtAlta.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/maker/Utilidades.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

namespace ventanas {
namespace {

using namespace std::chrono_literals;

// Holds the key on the server's keyboard once `listo` says the window it is meant for has the
// keyboard; `listo` is asked from the loop's timer, which also turns in the loop of a box or window
// that opened meanwhile. Once the key has settled, every box or window it left open is noted and
// closed; their titles are returned.
QStringList Sostiene(std::uint32_t simbolo, std::chrono::milliseconds duracion, const std::function<bool()>& listo)
{
    return SostieneEnSuTurno({{simbolo, listo, {}, duracion}});
}

// The window that has the keyboard, as the window manager gave it.
bool TieneElTeclado(const QWidget* ventana) { return ventana != nullptr && QApplication::activeWindow() == ventana; }

class EscapeSostenido : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ui::setDialogService(cajas);
        Muestra(*ventana);
        esperaActiva();
    }

    // Holds Esc in the box `abre` opens; once the key has settled nothing may be left open.
    void escapeEn(const std::function<void()>& abre, const std::function<bool(QWidget&)>& esLaCaja)
    {
        QTimer::singleShot(0, ventana.get(), abre);
        const QStringList quedaron = Sostiene(SimboloEscape, 1500ms, [&] {
            QWidget* caja = QApplication::activeModalWidget();
            return caja != nullptr && esLaCaja(*caja) && TieneElTeclado(caja);
        });
        EXPECT_TRUE(quedaron.isEmpty()) << "left open: " << quedaron.join(u'|').toStdString();
        EXPECT_EQ(finalizaciones, 0) << "Esc reached the main window, which ended the program";
        EXPECT_TRUE(ventana->isVisible());
    }

    std::shared_ptr<CajasEnPantalla> cajas = std::make_shared<CajasEnPantalla>();
};

// Borrar with no application chosen tells the clerk to choose one; Esc held there closes the notice
// and nothing more.
TEST_F(EscapeSostenido, ElAvisoDeBorrarSeCierraYElProgramaSigue)
{
    muestraPestania(0);
    auto* borrar = testsupport::Control<QPushButton>(*ventana, "cmdEliminar");
    escapeEn([borrar] { borrar->click(); }, [](QWidget& caja) { return qobject_cast<QMessageBox*>(&caja) != nullptr; });
    EXPECT_EQ(cajas->mensajes, QStringList{QStringLiteral("1: Debe seleccionar el comprobante")});
}

// F5 in the account field of the "Aplicación" tab opens the account lookup; Esc held there closes it
// and nothing more, the account field as it was.
TEST_F(EscapeSostenido, LaBusquedaDeCuentaSeCierraYElProgramaSigue)
{
    muestraPestania(1);
    QLineEdit* cuenta = campo("CUENTA");
    cuenta->setFocus();
    QApplication::processEvents();
    escapeEn([cuenta] { QTest::keyClick(cuenta, Qt::Key_F5); },
             [](QWidget& caja) { return qobject_cast<lookup::Lib_FrmCons3*>(&caja) != nullptr; });
    EXPECT_EQ(cuenta->text(), QString());
    EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
}

// The main window's lists loaded for a customer with items on both sides.
class ListasCargadas : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ui::setDialogService(cajas);
        Muestra(*ventana);
        cargaCuenta(clienteEnAmbasListas());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !ventana->Cargando(); }, 10000));
        ASSERT_GT(lista(true).Count(), 0);
        ASSERT_GT(lista(false).Count(), 0);
        esperaActiva();
    }
    // Counts the loads of the left list: each empties it and fills it again.
    void cuentaCargas()
    {
        ctl::ListView& l = lista(true);
        const auto mira = [this, &l] {
            if (l.Count() == 0) {
                vacia_ = true;
            } else if (vacia_) {
                vacia_ = false;
                ++cargas;
            }
        };
        QObject::connect(l.model(), &QAbstractItemModel::modelReset, &l, mira);
        QObject::connect(l.model(), &QAbstractItemModel::rowsInserted, &l, mira);
    }

    std::shared_ptr<CajasEnPantalla> cajas = std::make_shared<CajasEnPantalla>();
    int cargas = 0;

private:
    bool vacia_ = false;
};

// F2 held with an item marked on each list saves once: the pair's application rows are written
// once, the lists are loaded again once, and once that load has ended the status line tells no
// clerk to wait for it.
TEST_F(ListasCargadas, F2SostenidoGrabaUnaVezYNoDejaEsperaEnLaBarra)
{
    const auto izquierda = std::pair{true, 1};
    const auto derecha = std::pair{false, 1};
    marca(izquierda);
    marca(derecha);
    const long antes = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION"));
    cuentaCargas();
    lista(true).setFocus();
    QApplication::processEvents();

    EXPECT_TRUE(Sostiene(SimboloF2, 1500ms, [this] { return TieneElTeclado(ventana.get()); }).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !ventana->Cargando() && !ventana->Grabando(); }, 10000));
    EXPECT_GT(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION")), antes);
    EXPECT_EQ(cargas, 1);
    EXPECT_FALSE(ventana->MensajeBarra().startsWith(QStringLiteral("Espere"))) << ventana->MensajeBarra().toStdString();
    EXPECT_EQ(finalizaciones, 0);
    EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
}

// Space held on a check-list item changes its mark once per stroke: ten holds, ten changes, taking
// turns on the two lists.
TEST_F(ListasCargadas, EspacioSostenidoCambiaLaMarcaUnaVezPorGolpe)
{
    int cambios[2] = {0, 0};
    bool alEmpezar[2] = {};
    for (const bool izquierda : {true, false}) {
        ctl::ListView& l = lista(izquierda);
        QObject::connect(&l, &ctl::ListView::ItemCheck, &l, [&cambios, izquierda](int) { ++cambios[izquierda]; });
        l.SelectItem(1);
        alEmpezar[izquierda] = l.Checked(1);
    }
    for (int golpe = 0; golpe < 10; ++golpe) {
        const bool izquierda = golpe % 2 == 0;
        ctl::ListView& l = lista(izquierda);
        l.setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &l);
        EXPECT_TRUE(Sostiene(SimboloEspacio, 1000ms, [this] { return TieneElTeclado(ventana.get()); }).isEmpty());
        const int golpes = golpe / 2 + 1;  // on this list
        EXPECT_EQ(cambios[izquierda], golpes) << izquierda << ' ' << golpe;
        EXPECT_EQ(l.Checked(1), alEmpezar[izquierda] != (golpes % 2 == 1)) << izquierda << ' ' << golpe;
    }
    EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
}

// The article window, opened from a lookup (it stays open after a save) with "Mantener valores al
// grabar" ticked: F2 held on a new article saves that one article, with its barcode, and no second
// one from the values the window kept.
class ArticuloSostenido : public arttest::ConArticulos {};

TEST_F(ArticuloSostenido, F2SostenidoGrabaUnArticuloConSuCodigoDeBarras)
{
    auto cajas = std::make_shared<CajasEnPantalla>();
    ui::setDialogService(cajas);
    QWidget anfitrion;
    articulos::FrmArtAlta ventana(&anfitrion);
    ventana.DesdeConsulta = true;
    Muestra(ventana);
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    ventana.ChkLimpiar->setChecked(true);
    // The empty barcode left checks nothing; the barcode is then put in place unchecked, as a scanner
    // fills it, so that no question about it comes up.
    ventana.txtFields[1]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), ventana.txtFields[1]);
    ventana.txtFields[8]->setText(QStringLiteral("7791234"));
    ventana.txtFields[1]->setText(QStringLiteral("LECHE"));
    ventana.txtFields[7]->setText(QStringLiteral("10"));
    const int antes = cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"));

    const QStringList quedaron = Sostiene(SimboloF2, 1500ms, [&ventana] { return TieneElTeclado(&ventana); });
    EXPECT_TRUE(quedaron.isEmpty()) << quedaron.join(u'|').toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), antes + 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE trim(CODIGOBARRA) = '7791234' AND "
                                    "DESCRIPCION = 'LECHE'")),
              1);
    EXPECT_TRUE(ventana.LblProceso->text().startsWith(QStringLiteral("Se ha grabado correctamente el articulo ")))
        << ventana.LblProceso->text().toStdString();
    EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
}

}  // namespace
}  // namespace ventanas
