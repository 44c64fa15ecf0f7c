// The lot and position dialogs and the voucher detail grids of each voucher type on the real display:
// every header shows whole at the size the window opens with and at the smallest it allows.
#include "Recorrido.h"
#include "lots/DialogoFixture.h"
#include "voucher_detail/DetalleFixture.h"

#include "lots/FrmCargaLotesySeries.h"
#include "lots/FrmLoteyPosicion.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/MedidaTexto.h"
#include "vouchers/ClsCmnCptes.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace ventanas {
namespace {

class DialogosDeLotes : public lotstest::ConDialogo {
protected:
    void SetUp() override
    {
        ConDialogo::SetUp();
        articulo(QStringLiteral("LOTE"), QStringLiteral("UN"), false, true);
        articulo(QStringLiteral("SERIE"), QStringLiteral("UN"), true, false);
        articulo(QStringLiteral("AMBOS"), QStringLiteral("UN"), true, true);
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L-2026-000123"), QString(),
                  QStringLiteral("5"));
        articulo(QStringLiteral("POS"), QStringLiteral("UN"));
        ejecuta(QStringLiteral("INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, ORDENINGRESO) VALUES "
                               "('   1', 'A1', 1)"));
        ejecuta(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDARTICULO, IDPOSICION, NROLOTE, "
                               "IDUNIDADBASE, SALDO) VALUES ('   1', 'POS', 'A1', 'L1', 'UN', 3)"));
    }
    Cortes cortes;
};

TEST_F(DialogosDeLotes, CadaFormaDelDialogoMuestraSusEncabezadosEnteros)
{
    struct Caso {
        const char* donde;
        const char* articulo;
        bool serie, lote, salida;
    };
    const Caso casos[] = {
        {"lots in", "LOTE", false, true, false},
        {"serials in", "SERIE", true, false, false},
        {"lots and serials in", "AMBOS", true, true, false},
        {"lots out", "LOTE", false, true, true},
        {"serials out", "SERIE", true, false, true},
    };
    for (const Caso& c : casos) {
        lots::FrmCargaLotesySeries d;
        d.Cantidad = 3;
        d.Articulo = QString::fromLatin1(c.articulo);
        d.EsSerie = c.serie;
        d.EsLote = c.lote;
        d.EsConsultaDeSerieLote = c.salida;
        d.Deposito = QStringLiteral("   1");
        d.MostrarForm = true;
        d.CargaDatos();
        Muestra(d);
        RecorreEnSusTamanos(d, c.donde, cortes);
        // A lot or serial number of the usual length shows whole in its column.
        const int columna = 1;
        EXPECT_GE(d.MSFlexGrid1->columnWidth(columna),
                  d.MSFlexGrid1->fontMetrics().horizontalAdvance(QStringLiteral("L-2026-000123")))
            << c.donde;
    }
    for (const bool lote : {false, true}) {
        lots::FrmLoteyPosicion d;
        d.Cantidad1 = 2;
        d.EsPosicion = true;
        d.EsLote = lote;
        d.IUNIDAD = QStringLiteral("UN");
        d.Articulo = QStringLiteral("POS");
        d.Deposito = QStringLiteral("1");
        d.CargaDatos();
        Muestra(d);
        RecorreEnSusTamanos(d, lote ? "positions and lots" : "positions", cortes);
    }
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

// A lot of letters the grid's font lacks (another font draws them) shows whole when the room its
// column takes from its longest lot in letters X falls a little short of it, whatever font the grid has.
TEST_F(DialogosDeLotes, UnLoteDeLetrasDeOtraFuenteSeVeEnteroEnCualquierFuenteDeLaGrilla)
{
    const QString prestado = QString::fromUtf8("═══⟹⟹⟹").repeated(3);
    for (const QString& familia : QFontDatabase::families()) {
        lots::FrmCargaLotesySeries d;
        const QFont fuente(familia, d.MSFlexGrid1->font().pointSize());
        const int necesita = QFontMetrics(fuente).horizontalAdvance(prestado);
        int letras = 1;
        while (d.fontMetrics().horizontalAdvance(QString(letras + 1, u'X')) - 8 < necesita) ++letras;
        d.Cantidad = 3;
        d.Articulo = QStringLiteral("LOTE");
        d.EsLote = true;
        d.Deposito = QStringLiteral("   1");
        d.LotesAnteriores = u'|' + prestado + u'|' + QString(letras, u'i') + u'|';
        d.MostrarForm = true;
        d.MSFlexGrid1->setFont(fuente);
        d.CargaDatos();
        Muestra(d);
        Agrega(cortes, familia.toStdString(), CeldasCortadas(d));
    }
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

// A lot or serial kept with blanks around it shows whole in a grid whose font is twice the window's:
// an article code right-aligned in 25 characters, a serial after blanks and one followed by them.
// The lot dialog shows them among the earlier lots of an entry; the position dialog is given one in
// its lot column and fitted again.
TEST_F(DialogosDeLotes, UnCodigoConBlancosSeVeEnteroConUnaFuenteDeLaGrillaMayor)
{
    const QString codigos[] = {
        QStringLiteral("                     1049"),
        QStringLiteral("   S000123"),
        QStringLiteral("S000123   "),
    };
    const auto agranda = [](lots::DialogoGrilla& d) {
        QFont fuente = d.MSFlexGrid1->font();
        fuente.setPointSizeF(d.font().pointSizeF() * 2);
        d.MSFlexGrid1->setFont(fuente);
    };
    for (const QString& codigo : codigos) {
        const std::string donde = " \"" + codigo.toStdString() + "\"";
        {
            lots::FrmCargaLotesySeries d;
            agranda(d);
            d.Cantidad = 2;
            d.Articulo = QStringLiteral("LOTE");
            d.EsLote = true;
            d.Deposito = QStringLiteral("   1");
            d.LotesAnteriores = u'|' + codigo + QStringLiteral("|L-2026-000123|");
            d.MostrarForm = true;
            d.CargaDatos();
            Muestra(d);
            Agrega(cortes, "lots in" + donde, CeldasCortadas(d));
        }
        {
            lots::FrmLoteyPosicion d;
            agranda(d);
            d.Cantidad1 = 2;
            d.EsPosicion = true;
            d.EsLote = true;
            d.IUNIDAD = QStringLiteral("UN");
            d.Articulo = QStringLiteral("POS");
            d.Deposito = QStringLiteral("1");
            d.CargaDatos();
            d.MSFlexGrid1->setTextMatrix(1, 1, codigo);
            d.AjustaAnchoColumnas();
            Muestra(d);
            Agrega(cortes, "positions and lots" + donde, CeldasCortadas(d));
        }
    }
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

// The four grids of a voucher as a voucher window lays them out in its own font, for every voucher
// type: the articles, the tasks, the other lines and the totals.
class GrillasDeComprobante : public detalletest::ConBase {
protected:
    struct Anfitrion : QWidget {
        Anfitrion()
        {
            setObjectName(QStringLiteral("Comprobante"));
            auto* columna = new QVBoxLayout(this);
            for (ctl::FlexGrid* g : {&articulos, &tareas, &otros, &totales}) columna->addWidget(g);
            articulos.setObjectName(QStringLiteral("MSFlexGrid1"));
            tareas.setObjectName(QStringLiteral("MSFlexGrid2"));
            otros.setObjectName(QStringLiteral("MSFlexGrid3"));
            totales.setObjectName(QStringLiteral("MSFlexGrid4"));
            resize(1000, 700);  // a voucher window's design size
        }
        ctl::FlexGrid articulos, tareas, otros, totales;
        QLineEdit TxtEdit, txtEdit2, txtEdit3;
    };
    Cortes cortes;
};

TEST_F(GrillasDeComprobante, LosEncabezadosDeCadaTipoSeVenEnteros)
{
    for (const char* tc : {"FC", "FP", "NP", "RM", "NC", "OT", "OP", "PR", "NCFP", "FCC", "RMC", "AJ"}) {
        Anfitrion ventana;
        const ctl::MedidaVentana medidaVentana(ventana);
        vouchers::ClsCmnCptes clase;
        clase.InicializaGrids(&ventana.articulos, &ventana.tareas, &ventana.otros, &ventana.TxtEdit, &ventana.txtEdit2,
                              &ventana.txtEdit3, &medidaVentana, QString::fromLatin1(tc), &ventana.totales);
        Muestra(ventana);
        Agrega(cortes, tc, testsupport::TextosCortados(ventana));
    }
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

}  // namespace
}  // namespace ventanas
