// The voucher grids on the demo company, in a host window as a voucher window of the family lays them
// out: a demo invoice with article, task and other-concept lines loads each line into its grid.
#include "lots/EnlaceComprobantes.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/MedidaTexto.h"
#include "support/SesionDemo.h"
#include "support/TextoLegible.h"
#include "voucher_detail/ColumnasGrilla.h"
#include "voucher_detail/EnlaceComprobantes.h"
#include "voucher_detail/EnlaceControles.h"
#include "vouchers/ClsCmnCptes.h"

#include <QLineEdit>

namespace {

// Demo-session fixture. enlazaCapas links the lots layer, the voucher detail layer and the control
// routines into ClsCmnCptes.
class GrillasDemo : public testsupport::SesionDemo {
protected:
    void enlazaCapas() override
    {
        lots::EnlazaClsCmnCptes();
        voucher_detail::EnlazaClsCmnCptes();
        voucher_detail::EnlazaControlesClsCmnCptes();
    }
    using SesionDemo::columna;
    // Collects the trimmed, non-empty cells of one column from row 1 on, skipping the caption and
    // blank rows, so the result lines up with the trimmed query values.
    static QStringList columna(const ctl::FlexGrid& g, int col)
    {
        QStringList r;
        for (int f = 1; f < g.Rows(); ++f)
            if (!g.TextMatrix(f, col).isEmpty()) r << g.TextMatrix(f, col).trimmed();
        return r;
    }
};

TEST_F(GrillasDemo, FacturaConLineasDeLasTresClasesCargaCadaGrilla)
{
    // Picks the first FC voucher, by ID, that has article lines, task lines and an 'OC'
    // observation. The test cannot run without one.
    const QString id = uno(QStringLiteral(
        "SELECT i.IdComprobante FROM V_MV_CPTEINSUMOS i WHERE i.TC = 'FC' AND EXISTS (SELECT 1 FROM V_MV_CPTETAREAS t "
        "WHERE t.TC = i.TC AND t.IdComprobante = i.IdComprobante) AND EXISTS (SELECT 1 FROM V_MV_CPTE_Observ o WHERE "
        "o.TC = i.TC AND o.IdComprobante = i.IdComprobante AND o.TIPO_OBS = 'OC') ORDER BY i.ID"));
    ASSERT_FALSE(id.isEmpty());
    // Returns one trimmed field of this voucher's rows, ordered by ID, which is the order each
    // grid is expected to show.
    const auto de = [&](const char* tabla, const char* campo) {
        return columna(QStringLiteral("SELECT trim(%1) FROM %2 WHERE TC = 'FC' AND IdComprobante = '%3' ORDER BY ID")
                           .arg(QLatin1String(campo), QLatin1String(tabla), id));
    };

    // The host window: the task, article and other-concept grids and the editing boxes.
    QWidget ventana;
    ctl::FlexGrid tareas(&ventana), articulos(&ventana), otros(&ventana);
    QLineEdit edicion(&ventana), edicion3(&ventana);
    const ctl::MedidaVentana medida(ventana);
    ventana.show();
    vouchers::ClsCmnCptes clase;
    // The grids must be laid out before loading. The second edit box and the totals grid may be
    // null here.
    clase.InicializaGrids(&tareas, &articulos, &otros, &edicion, nullptr, &edicion3, &medida, QStringLiteral("FC"),
                          nullptr);
    short reparto = 0;
    QString letra;
    // Loads the voucher's lines. reparto and letra are out values.
    clase.AsignarDatosComprobante(QStringLiteral("FC"), id, QStringLiteral("0"), &tareas, &articulos, &otros, true,
                                  nullptr, false, QString(), reparto, false, QString(), QString(), letra, false,
                                  QString());

    EXPECT_EQ(columna(articulos, voucher_detail::art::Codigo), de("V_MV_CPTEINSUMOS", "IdArticulo"));
    EXPECT_EQ(columna(articulos, voucher_detail::art::Descripcion), de("V_MV_CPTEINSUMOS", "Descripcion"));
    EXPECT_EQ(columna(tareas, voucher_detail::tarea::Descripcion), de("V_MV_CPTETAREAS", "Descripcion"));
    EXPECT_EQ(columna(otros, voucher_detail::otro::Detalle), de("V_MV_CPTE_Observ", "Observacion"));
    // The load must finish without showing any dialog.
    EXPECT_TRUE(dialogos->shown().empty());
}

}  // namespace
