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

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <iterator>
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
    // The position dialog set for the article kept by position (and by lot when asked), to be loaded.
    static void PosicionesDePos(lots::FrmLoteyPosicion& d, bool lote)
    {
        d.Cantidad1 = 2;
        d.EsPosicion = true;
        d.EsLote = lote;
        d.IUNIDAD = QStringLiteral("UN");
        d.Articulo = QStringLiteral("POS");
        d.Deposito = QStringLiteral("1");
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
        PosicionesDePos(d, lote);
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

// What a test changes of the application, its style sheet and its font, is given back when it ends.
class AplicacionComoEstaba {
public:
    AplicacionComoEstaba() : hoja_(qApp->styleSheet()), fuente_(QApplication::font()) {}
    ~AplicacionComoEstaba()
    {
        qApp->setStyleSheet(hoja_);
        QApplication::setFont(fuente_);
    }
    AplicacionComoEstaba(const AplicacionComoEstaba&) = delete;
    AplicacionComoEstaba& operator=(const AplicacionComoEstaba&) = delete;

private:
    QString hoja_;
    QFont fuente_;
};

// The ways a host or a user makes a grid's font larger.
struct FormaDeAgrandar {
    const char* nombre;
    void (*agranda)(lots::DialogoGrilla& d, double puntos);
};

QString HojaDeGrillas(double puntos) { return QStringLiteral("QTableView { font-size: %1pt; }").arg(puntos); }

const FormaDeAgrandar kFormasDeAgrandar[] = {
    {"its own font-size setter", [](lots::DialogoGrilla& d, double puntos) { d.MSFlexGrid1->setFontSize(puntos); }},
    {"setFont",
     [](lots::DialogoGrilla& d, double puntos) {
         QFont fuente = d.MSFlexGrid1->font();
         fuente.setPointSizeF(puntos);
         d.MSFlexGrid1->setFont(fuente);
     }},
    {"the application's style sheet (-stylesheet)",
     [](lots::DialogoGrilla&, double puntos) { qApp->setStyleSheet(HojaDeGrillas(puntos)); }},
    {"the window's style sheet", [](lots::DialogoGrilla& d, double puntos) { d.setStyleSheet(HojaDeGrillas(puntos)); }},
    {"the application's font",
     [](lots::DialogoGrilla&, double puntos) {
         QFont fuente = QApplication::font();
         fuente.setPointSizeF(puntos);
         QApplication::setFont(fuente);
     }},
};

// A grid whose font is twice the window's, however it was made so and whether before the load or
// with the dialog on screen, shows every code and every header whole, across and top to bottom: an
// article code right-aligned in 25 characters, a serial after blanks and one followed by them among
// the earlier lots of an entry; the exit form's stock headers ("CANT. STOCK"); the same codes given
// to the position dialog's lot column and fitted again.
TEST_F(DialogosDeLotes, CodigosYEncabezadosEnterosConUnaFuenteDeLaGrillaMayor)
{
    const QString codigos[] = {
        QStringLiteral("                     1049"),
        QStringLiteral("   S000123"),
        QStringLiteral("S000123   "),
    };
    const double puntos = QApplication::font().pointSizeF() * 2;
    for (const FormaDeAgrandar& forma : kFormasDeAgrandar) {
        for (const bool enPantalla : {false, true}) {
            const std::string como =
                std::string(" (") + forma.nombre + (enPantalla ? ", on screen)" : ", before the load)");
            // Loaded, shown, and its grid's font made larger at the moment the case names.
            const auto muestra = [&](lots::DialogoGrilla& d, const std::function<void()>& carga) {
                if (!enPantalla) forma.agranda(d, puntos);
                carga();
                Muestra(d);
                if (enPantalla) forma.agranda(d, puntos);
                QApplication::processEvents();
                // The layouts that the new font's sizes ask for, asked while the first events ran.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                ASSERT_EQ(d.MSFlexGrid1->font().pointSizeF(), puntos);
            };
            const auto revisa = [&](lots::DialogoGrilla& d, const std::string& donde) {
                Agrega(cortes, donde + como, testsupport::TextosCortados(d));
                Agrega(cortes, donde + como, CeldasCortadas(d));
                Agrega(cortes, donde + como, CeldasCortadasAlDibujarse(d));
            };
            // Entering lots (the codes among the earlier ones) and taking them from stock.
            for (const bool salida : {false, true}) {
                const AplicacionComoEstaba aplicacion;
                lots::FrmCargaLotesySeries d;
                d.Cantidad = 4;
                d.Articulo = QStringLiteral("LOTE");
                d.EsLote = true;
                d.EsConsultaDeSerieLote = salida;
                d.Deposito = QStringLiteral("   1");
                if (!salida)
                    d.LotesAnteriores = u'|' + QStringList(std::begin(codigos), std::end(codigos)).join(u'|') +
                                        QStringLiteral("|L-2026-000123|");
                d.MostrarForm = true;
                muestra(d, [&] { d.CargaDatos(); });
                revisa(d, salida ? "lots out" : "lots in");
            }
            {
                const AplicacionComoEstaba aplicacion;
                lots::FrmLoteyPosicion d;
                PosicionesDePos(d, true);
                muestra(d, [&] {
                    d.CargaDatos();
                    d.MSFlexGrid1->setRows(1 + static_cast<int>(std::size(codigos)));
                    for (int i = 0; i < static_cast<int>(std::size(codigos)); ++i)
                        d.MSFlexGrid1->setTextMatrix(i + 1, 1, codigos[i]);
                    d.AjustaAnchoColumnas();
                });
                revisa(d, "positions and lots");
            }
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
