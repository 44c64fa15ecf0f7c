// The family's windows on the demo company, as a host program opens them, on the real display: the
// position dialog of an article kept by position and lot, the voucher grids with a stored voucher and
// the voucher picker of every voucher type the company has, each walked at the size it opens with and
// at the smallest it allows, its cell texts included.
#include "Recorrido.h"

#include "lots/EnlaceComprobantes.h"
#include "lots/FrmLoteyPosicion.h"
#include "lots/PideSerieLote.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/controls/MedidaTexto.h"
#include "support/SesionDemo.h"
#include "voucher_detail/EnlaceComprobantes.h"
#include "voucher_detail/EnlaceControles.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/FrmConsComprobantes.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace ventanas {
namespace {

class VentanasDemo : public testsupport::SesionDemo {
protected:
    void SetUp() override
    {
        SesionDemo::SetUp();
        ui::setDialogService(recorredor);
    }
    void enlazaCapas() override
    {
        lots::EnlazaClsCmnCptes();
        voucher_detail::EnlazaClsCmnCptes();
        voucher_detail::EnlazaControlesClsCmnCptes();
    }

    Cortes cortes;
    std::shared_ptr<Recorredor> recorredor = std::make_shared<Recorredor>(cortes);
};

// Article 1230 is kept by position and lot: each of its lots, several at one position, shows whole.
TEST_F(VentanasDemo, ElDialogoDePosicionesMuestraCadaLoteEntero)
{
    const QString articulo =
        uno(QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '1230'"));
    ASSERT_FALSE(articulo.isEmpty());
    const QString unidad =
        uno(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(articulo));
    QStringList lotes;
    recorredor->antes = [&](QDialog& d) {
        const auto& dialogo = dynamic_cast<lots::FrmLoteyPosicion&>(d);
        for (int f = 1; f < dialogo.MSFlexGrid1->Rows(); ++f) lotes << dialogo.MSFlexGrid1->TextMatrix(f, 1);
    };
    for (const char* deposito : {"1", "2"}) {
        recorredor->donde = std::string("positions of 1230 in deposit ") + deposito;
        QString posiciones, lotesElegidos;
        lots::PidePosicionLote(articulo, unidad, 3, QString::fromLatin1(deposito), QString(), QString(), posiciones,
                               lotesElegidos, true, true);
    }
    ASSERT_EQ(recorredor->abiertas.size(), 2u);
    EXPECT_TRUE(lotes.contains(QStringLiteral("L2501B"))) << lotes.join(u' ').toStdString();
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

// The four grids of a voucher window, each with the lines of a stored voucher of its type that has
// article, task and other-concept lines.
TEST_F(VentanasDemo, LasGrillasDeUnComprobanteMuestranSusCeldas)
{
    struct Anfitrion : QWidget {
        Anfitrion()
        {
            setObjectName(QStringLiteral("Comprobante"));
            auto* columna = new QVBoxLayout(this);
            for (ctl::FlexGrid* g : {&tareas, &articulos, &otros, &totales}) columna->addWidget(g);
            tareas.setObjectName(QStringLiteral("MSFlexGrid1"));
            articulos.setObjectName(QStringLiteral("MSFlexGrid2"));
            otros.setObjectName(QStringLiteral("MSFlexGrid3"));
            totales.setObjectName(QStringLiteral("MSFlexGrid4"));
            resize(1000, 700);  // a voucher window's design size
        }
        ctl::FlexGrid tareas, articulos, otros, totales;
        QLineEdit TxtEdit, txtEdit2, txtEdit3;
    };
    const QStringList tipos = columna(QStringLiteral("SELECT DISTINCT TC FROM V_MV_CPTEINSUMOS ORDER BY TC"));
    ASSERT_FALSE(tipos.isEmpty());
    for (const QString& tc : tipos) {
        // Of its vouchers, one with task and other-concept lines if it has any, then the most article lines.
        const QString id = uno(
            QStringLiteral(
                "SELECT i.IdComprobante FROM V_MV_CPTEINSUMOS i WHERE i.TC = '%1' ORDER BY EXISTS (SELECT 1 FROM "
                "V_MV_CPTETAREAS t WHERE t.TC = i.TC AND t.IdComprobante = i.IdComprobante) DESC, EXISTS (SELECT 1 "
                "FROM V_MV_CPTE_Observ o WHERE o.TC = i.TC AND o.IdComprobante = i.IdComprobante) DESC, (SELECT "
                "COUNT(*) FROM V_MV_CPTEINSUMOS n WHERE n.TC = i.TC AND n.IdComprobante = i.IdComprobante) DESC, i.ID")
                .arg(tc));
        Anfitrion ventana;
        const ctl::MedidaVentana medida(ventana);
        vouchers::ClsCmnCptes clase;
        clase.InicializaGrids(&ventana.tareas, &ventana.articulos, &ventana.otros, &ventana.TxtEdit, &ventana.txtEdit2,
                              &ventana.txtEdit3, &medida, tc, &ventana.totales);
        short reparto = 0;
        QString letra;
        clase.AsignarDatosComprobante(tc, id, QStringLiteral("0"), &ventana.tareas, &ventana.articulos, &ventana.otros,
                                      true, nullptr, false, QString(), reparto, false, QString(), QString(), letra,
                                      false, QString());
        ASSERT_GT(ventana.articulos.Rows(), 2) << tc.toStdString();
        Muestra(ventana);
        RecorreEnSusTamanos(ventana, "grids of " + tc.toStdString() + " " + id.toStdString(), cortes);
    }
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

// The voucher picker of every voucher type the company has vouchers of, sales and purchases.
TEST_F(VentanasDemo, ElSelectorDeCadaTipoMuestraSusCeldas)
{
    QStringList tipos = columna(QStringLiteral("SELECT DISTINCT TC FROM V_MV_CPTE ORDER BY TC"));
    tipos << columna(QStringLiteral("SELECT DISTINCT TC FROM C_MV_CPTE ORDER BY TC"));
    ASSERT_TRUE(tipos.contains(QStringLiteral("CB")));
    QStringList conFilas;
    recorredor->antes = [&](QDialog& d) {
        auto& selector = dynamic_cast<vouchers::FrmConsComprobantes&>(d);
        if (selector.ListView1->Count() > 0) conFilas << selector.TC;
    };
    for (const QString& tc : tipos) {
        recorredor->donde = "picker of " + tc.toStdString();
        vouchers::ClsCmnCptes clase;
        QString numero, complemento, proveedor;
        clase.ConsultaComprobante(tc, numero, std::nullopt, complemento, proveedor);
    }
    EXPECT_EQ(recorredor->abiertas.size(), static_cast<std::size_t>(tipos.size()));
    for (const char* tc : {"CB", "FC", "FCC"}) EXPECT_TRUE(conFilas.contains(QString::fromLatin1(tc))) << tc;
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

}  // namespace
}  // namespace ventanas
