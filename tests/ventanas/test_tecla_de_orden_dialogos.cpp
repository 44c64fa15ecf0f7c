// The keys the lot and position dialogs and the lookup windows take as commands, held down on the
// real display's own keyboard (the press, the X server's own auto-repeat for a second and a half,
// the release) over the main window, where Esc ends the program, F2 saves and F5 looks up. Each acts
// once: a held Esc closes the one window it went down in; Esc held in a grid's editor drops what was
// typed and leaves the dialog open; a held F2 accepts once, or opens one box, whose Esc held closes
// it and nothing more; a held F5 narrows a lookup by one condition; a held F12 asks once whether to
// report the article, and the answer given with a held key is given once.
#include "Recorrido.h"
#include "TeclaSostenida.h"
#include "workbench/VentanaFixture.h"

#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/FrmLoteyPosicion.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace ventanas {
namespace {

using namespace std::chrono_literals;

inline constexpr std::uint32_t SimboloF5 = 0xffc2;   // XK_F5
inline constexpr std::uint32_t SimboloF12 = 0xffc9;  // XK_F12

// One key held in its turn: once `listo` says the window it is meant for has the keyboard (it may
// prepare that window meanwhile), and `comprueba` run once the key has settled.
// The window has the keyboard, as the window manager gave it, and is the modal one on top.
bool TieneElTecladoArriba(const QWidget* ventana)
{
    return ventana != nullptr && QApplication::activeModalWidget() == ventana &&
           QApplication::activeWindow() == ventana;
}

// A message box on top has the keyboard.
bool CajaConElTeclado()
{
    QWidget* caja = QApplication::activeModalWidget();
    return qobject_cast<QMessageBox*>(caja) != nullptr && QApplication::activeWindow() == caja;
}

// One of the windows under test, opened as its launcher opens it, with what tells how it ended.
struct VentanaDeOrden {
    std::unique_ptr<QDialog> dialogo;
    std::function<void()> cancelada;  // checks what a cancel leaves
};

const QString kSuperaLaCantidad =
    QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario de Carga de "
                   "Datos\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?");
const QString kSerieSinCantidad = QStringLiteral(
    "Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\nVerifique la configuracion del "
    "sistema - Stock / Otros");

// The main window on the demo company stays beneath, with the keyboard, while the dialogs and
// lookups open over it as the voucher windows and the lookup service open them.
class OrdenSobreLaMesa : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ui::setDialogService(cajas);
        Muestra(*ventana);
        esperaActiva();
    }

    // Shown modally from the loop, as its launcher shows it; each end of the dialog is noted.
    void abre(QDialog& dialogo)
    {
        QObject::connect(&dialogo, &QDialog::finished, &dialogo, [this](int r) { finales.push_back(r); });
        QTimer::singleShot(0, ventana.get(), [&dialogo] { ui::ShowModal(dialogo); });
    }
    // Nothing of the keys reached the main window below.
    void abajoNadaCambio() const
    {
        EXPECT_EQ(finalizaciones, 0) << "Esc reached the main window, which ended the program";
        EXPECT_TRUE(ventana->isVisible());
    }

    // An article kept by lot alone with two lots or more in deposit 1.
    QString articuloConLotes() const
    {
        return primerValor(QStringLiteral(
            "SELECT l.IDARTICULO FROM STK_SERIES_Y_LOTES l JOIN V_MA_ARTICULOS a ON a.IDARTICULO = l.IDARTICULO "
            "WHERE a.USALOTE = 1 AND a.USASERIE = 0 AND l.IDDEPOSITO = '   1' AND l.CANTIDAD > 0 AND NOT EXISTS "
            "(SELECT 1 FROM AC_SALDOSLAYOUT p WHERE p.IDARTICULO = a.IDARTICULO) GROUP BY l.IDARTICULO HAVING "
            "COUNT(*) >= 2 ORDER BY l.IDARTICULO LIMIT 1"));
    }
    // Two units of it to take out of deposit 1: the dialog proposes them, so the total agrees.
    std::unique_ptr<lots::FrmCargaLotesySeries> salidaDeLotes() const
    {
        auto d = std::make_unique<lots::FrmCargaLotesySeries>();
        d->Cantidad = 2;
        d->Articulo = articuloConLotes();
        d->EsLote = true;
        d->EsConsultaDeSerieLote = true;
        d->Deposito = QStringLiteral("   1");
        d->MostrarForm = true;
        d->CargaDatos();
        return d;
    }
    // Two serials received of an article kept by serial, typed without their quantities while the
    // configuration asks for them.
    std::unique_ptr<lots::FrmCargaLotesySeries> entradaDeSeries() const
    {
        db::gDB().gCnn.Execute(
            QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'ART_FormatoSerieAsterisco'"));
        db::gDB().gCnn.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                                              "'ART_FormatoSerieAsterisco', 'SI')"));
        auto d = std::make_unique<lots::FrmCargaLotesySeries>();
        d->Cantidad = 2;
        d->Articulo = primerValor(QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE USASERIE = 1 ORDER BY "
                                                 "IDARTICULO LIMIT 1"));
        d->EsSerie = true;
        d->SeriesAnteriores = QStringLiteral("|SN9000001|SN9000002|");
        d->CargaDatos();
        return d;
    }
    // Article 1230, kept by position and lot, three units out of deposit 1.
    std::unique_ptr<lots::FrmLoteyPosicion> posiciones() const
    {
        auto d = std::make_unique<lots::FrmLoteyPosicion>();
        d->Articulo =
            primerValor(QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '1230'"));
        d->IUNIDAD =
            primerValor(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(d->Articulo));
        d->Cantidad1 = 3;
        d->EsPosicion = true;
        d->EsLote = true;
        d->Deposito = QStringLiteral("1");
        d->CargaDatos();
        return d;
    }
    static std::unique_ptr<lookup::Lib_FrmCons3> listaDeArticulos()
    {
        auto w = std::make_unique<lookup::Lib_FrmCons3>();
        w->sql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS ORDER BY IDARTICULO");
        w->CampoDevuelto = QStringLiteral("IDARTICULO");
        w->ValorDevuelto = QStringLiteral("antes");
        w->Form_Load();
        return w;
    }
    static std::unique_ptr<lookup::Lib_FrmCons3Tree> arbolDeCuentas()
    {
        auto w = std::make_unique<lookup::Lib_FrmCons3Tree>();
        w->sql = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");
        w->CampoDevuelto = QStringLiteral("CODIGO");
        w->ValorDevuelto = QStringLiteral("antes");
        w->Form_Load();
        return w;
    }

    std::shared_ptr<CajasEnPantalla> cajas = std::make_shared<CajasEnPantalla>();
    std::vector<int> finales;  // the results the dialogs ended with, in order
};

// Esc held in each window cancels it once: the window closes with nothing chosen, no box is left,
// and the main window below, where Esc ends the program, never sees the repeats.
TEST_F(OrdenSobreLaMesa, EscapeSostenidoCierraCadaVentanaUnaVez)
{
    const struct {
        const char* nombre;
        std::function<VentanaDeOrden()> crea;
        std::vector<int> finales;
    } casos[] = {
        {"lots and serials out",
         [this] {
             auto d = salidaDeLotes();
             auto* p = d.get();
             return VentanaDeOrden{std::move(d), [p] {
                                       EXPECT_TRUE(p->Lotes.isEmpty()) << p->Lotes.toStdString();
                                       EXPECT_TRUE(p->Series.isEmpty()) << p->Series.toStdString();
                                   }};
         },
         {QDialog::Rejected}},
        {"positions and lots",
         [this] {
             auto d = posiciones();
             auto* p = d.get();
             return VentanaDeOrden{std::move(d), [p] {
                                       EXPECT_TRUE(p->Posiciones.isEmpty()) << p->Posiciones.toStdString();
                                       EXPECT_TRUE(p->Lotes.isEmpty()) << p->Lotes.toStdString();
                                   }};
         },
         {QDialog::Rejected}},
        {"lookup list",
         [] {
             auto w = listaDeArticulos();
             auto* p = w.get();
             return VentanaDeOrden{std::move(w), [p] { EXPECT_EQ(p->ValorDevuelto.toString(), QString()); }};
         },
         {}},
        {"lookup tree",
         [] {
             auto w = arbolDeCuentas();
             auto* p = w.get();
             return VentanaDeOrden{std::move(w), [p] { EXPECT_EQ(p->ValorDevuelto.toString(), QString()); }};
         },
         {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        finales.clear();
        VentanaDeOrden v = caso.crea();
        QDialog* d = v.dialogo.get();
        abre(*d);
        const QStringList quedaron = SostieneEnSuTurno({{SimboloEscape, [d] { return TieneElTecladoArriba(d); }, {}}});
        EXPECT_TRUE(quedaron.isEmpty()) << "left open: " << quedaron.join(u'|').toStdString();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(finales, caso.finales);
        v.cancelada();
        abajoNadaCambio();
        EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
        esperaActiva();
    }
}

// Esc held in the editor over a quantity cell drops what was typed, as one stroke: the cell keeps its
// quantity and the dialog stays open, the repeats cancelling nothing.
TEST_F(OrdenSobreLaMesa, EscapeSostenidoEnElEditorSoloDescartaLoTecleado)
{
    const struct {
        const char* nombre;
        std::function<std::unique_ptr<lots::DialogoGrilla>()> crea;
        int columna;  // of the quantities
    } casos[] = {
        {"lots and serials out", [this] { return salidaDeLotes(); }, 3},
        {"positions and lots", [this] { return posiciones(); }, 4},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        finales.clear();
        std::unique_ptr<lots::DialogoGrilla> d = caso.crea();
        ASSERT_GT(d->MSFlexGrid1->Rows(), 1);
        const QString titulo = d->windowTitle();
        const QString antes = d->MSFlexGrid1->TextMatrix(1, caso.columna);
        abre(*d);
        bool visto = false;
        bool tecleado = false;
        const auto editorListo = [&] {
            if (!TieneElTecladoArriba(d.get())) return false;
            // Once shown, the grid moves its current cell off the headers by a call of its own, still
            // queued now: the cell is picked at the next turn.
            if (!visto) {
                visto = true;
                return false;
            }
            if (!tecleado) {
                d->MSFlexGrid1->setRow(1);
                d->MSFlexGrid1->setCol(caso.columna);
                QTest::keyClick(d->MSFlexGrid1, '7');
                tecleado = true;
            }
            return d->TxtEdit->isVisible() && QApplication::focusWidget() == d->TxtEdit;
        };
        const auto soloDescarto = [&] {
            EXPECT_FALSE(d->TxtEdit->isVisible());
            EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, caso.columna), antes);
            EXPECT_TRUE(d->isVisible()) << "the repeats cancelled the dialog";
            EXPECT_TRUE(finales.empty());
        };
        const QStringList quedaron = SostieneEnSuTurno({{SimboloEscape, editorListo, soloDescarto}});
        EXPECT_EQ(quedaron, QStringList{titulo});
        abajoNadaCambio();
        EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
        esperaActiva();
    }
}

// F2 held on a grid whose total agrees accepts once: the dialog writes its lists and closes, and
// the main window below, where F2 saves, never sees the repeats.
TEST_F(OrdenSobreLaMesa, F2SostenidoAceptaElDialogoDeLotesUnaVez)
{
    std::unique_ptr<lots::FrmCargaLotesySeries> d = salidaDeLotes();
    ASSERT_GT(d->MSFlexGrid1->Rows(), 2);
    abre(*d);
    const QStringList quedaron = SostieneEnSuTurno({{SimboloF2, [&] { return TieneElTecladoArriba(d.get()); }, {}}});
    EXPECT_TRUE(quedaron.isEmpty()) << "left open: " << quedaron.join(u'|').toStdString();
    EXPECT_EQ(finales, std::vector<int>{QDialog::Accepted});
    EXPECT_TRUE(d->Lotes.startsWith(u'|')) << d->Lotes.toStdString();
    EXPECT_TRUE(d->Series.startsWith(QStringLiteral("|2|"))) << d->Series.toStdString();
    EXPECT_DOUBLE_EQ(d->Cantidad, 2.0);
    abajoNadaCambio();
    EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
}

// F2 held where the acceptance refuses opens one box; Esc held in it closes it, as one stroke: the
// notice of serials without quantities closes and the dialog stays; the question of a total above
// the quantity is answered No, whose own notice then stays open, the repeats closing nothing more.
TEST_F(OrdenSobreLaMesa, F2SostenidoAbreUnaCajaYEscapeSostenidoSoloLaCierra)
{
    const struct {
        const char* nombre;
        std::function<std::unique_ptr<lots::FrmCargaLotesySeries>()> crea;
        QStringList mensajes;
        bool quedaAviso;  // the No's notice is left open over the dialog
    } casos[] = {
        {"serials in", [this] { return entradaDeSeries(); }, {kSerieSinCantidad}, false},
        {"lots out above the quantity",
         [this] {
             auto d = salidaDeLotes();
             d->MSFlexGrid1->setTextMatrix(1, 3, QStringLiteral("5"));
             return d;
         },
         {kSuperaLaCantidad, QStringLiteral("Debe Ajustar la suma de las cantidades a :2")},
         true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        finales.clear();
        cajas->mensajes.clear();
        std::unique_ptr<lots::FrmCargaLotesySeries> d = caso.crea();
        const QString titulo = d->windowTitle();
        abre(*d);
        const QStringList quedaron = SostieneEnSuTurno({
            {SimboloF2, [&] { return TieneElTecladoArriba(d.get()); },
             [&] { EXPECT_EQ(cajas->mensajes, caso.mensajes.mid(0, 1)); }},
            {SimboloEscape, CajaConElTeclado,
             [&] {
                 EXPECT_EQ(cajas->mensajes, caso.mensajes);
                 EXPECT_EQ(CajaConElTeclado(), caso.quedaAviso);
                 EXPECT_TRUE(d->isVisible()) << "the repeats reached the dialog";
                 EXPECT_TRUE(finales.empty());
             }},
        });
        QStringList esperadas;
        if (caso.quedaAviso) esperadas << caso.mensajes.back();
        esperadas << titulo;
        EXPECT_EQ(quedaron, esperadas);
        EXPECT_TRUE(d->Lotes.isEmpty()) << d->Lotes.toStdString();
        EXPECT_TRUE(d->Series.isEmpty()) << d->Series.toStdString();
        abajoNadaCambio();
        esperaActiva();
    }
}

// F5 held in a search box narrows the lookup by one condition on the typed text: one LIKE in the
// statement, the rows that match it, and the lookup still open.
TEST_F(OrdenSobreLaMesa, F5SostenidoAgregaUnaSolaCondicion)
{
    const struct {
        const char* nombre;
        std::function<std::unique_ptr<QDialog>()> crea;
        std::function<QComboBox*(QDialog&)> caja;
        const char* texto;
        std::function<QString(QDialog&)> sentencia;
        std::function<int(QDialog&)> filas;
        const char* cuantas;
    } casos[] = {
        {"lookup list", [] { return std::unique_ptr<QDialog>(listaDeArticulos()); },
         [](QDialog& w) { return static_cast<lookup::Lib_FrmCons3&>(w).CmbSearch.at(1); }, "LECHE",
         [](QDialog& w) { return static_cast<lookup::Lib_FrmCons3&>(w).sql; },
         [](QDialog& w) { return static_cast<lookup::Lib_FrmCons3&>(w).ListView1->Count(); },
         "SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE 'LECHE%'"},
        {"lookup tree", [] { return std::unique_ptr<QDialog>(arbolDeCuentas()); },
         [](QDialog& w) { return static_cast<lookup::Lib_FrmCons3Tree&>(w).CmbSearch; }, "DEUDORES",
         [](QDialog& w) { return static_cast<lookup::Lib_FrmCons3Tree&>(w).sql; },
         // The root is no row.
         [](QDialog& w) { return static_cast<lookup::Lib_FrmCons3Tree&>(w).CantidadNodos() - 1; },
         "SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%DEUDORES%'"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const int cuantas = static_cast<int>(cuenta(QString::fromLatin1(caso.cuantas)));
        ASSERT_GT(cuantas, 0);
        std::unique_ptr<QDialog> w = caso.crea();
        const int todas = caso.filas(*w);
        ASSERT_GT(todas, cuantas);
        QComboBox* caja = caso.caja(*w);
        abre(*w);
        bool escrito = false;
        const auto cajaLista = [&] {
            if (!TieneElTecladoArriba(w.get())) return false;
            if (!escrito) {
                caja->setFocus();
                caja->setEditText(QString::fromLatin1(caso.texto));
                escrito = true;
            }
            return QApplication::focusWidget() == caja || QApplication::focusWidget() == caja->lineEdit();
        };
        const auto unaCondicion = [&] {
            EXPECT_EQ(caso.sentencia(*w).count(QStringLiteral(" like "), Qt::CaseInsensitive), 1)
                << caso.sentencia(*w).toStdString();
            EXPECT_EQ(caso.filas(*w), cuantas);
            EXPECT_TRUE(w->isVisible());
        };
        const QStringList quedaron = SostieneEnSuTurno({{SimboloF5, cajaLista, unaCondicion}});
        EXPECT_EQ(quedaron, QStringList{w->windowTitle()});
        abajoNadaCambio();
        EXPECT_TRUE(cajas->mensajes.isEmpty()) << cajas->mensajes.join(u'|').toStdString();
        esperaActiva();
    }
}

// F12 held on an article of the lookup list asks once whether to report it as a stock shortage; the
// answer given with a held key is given once and stays in the question: Esc answers No and writes
// nothing, Enter answers Yes and writes one row, and neither reaches the lookup, which stays open.
TEST_F(OrdenSobreLaMesa, F12SostenidoPreguntaUnaVezYLaRespuestaSostenidaQuedaEnLaPregunta)
{
    const struct {
        const char* nombre;
        std::uint32_t respuesta;
        long filas;  // written by the answer
    } casos[] = {
        {"Esc: No", SimboloEscape, 0},
        {"Enter: Yes", SimboloEnter, 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        cajas->mensajes.clear();
        std::unique_ptr<lookup::Lib_FrmCons3> w = listaDeArticulos();
        const long antes = cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_FALTANTES"));
        abre(*w);
        const auto filaElegida = [&] {
            if (!TieneElTecladoArriba(w.get())) return false;
            if (w->ListView1->SelectedIndex() == 0) w->ListView1->SelectItem(1);
            return w->ListView1->SelectedIndex() == 1;
        };
        const auto unaPregunta = [&] {
            ASSERT_EQ(cajas->mensajes.size(), 1) << cajas->mensajes.join(u'|').toStdString();
            EXPECT_TRUE(cajas->mensajes.front().startsWith(QStringLiteral("Desea informar el articulo ")))
                << cajas->mensajes.front().toStdString();
        };
        const auto respondida = [&] {
            EXPECT_EQ(cajas->mensajes.size(), 1) << cajas->mensajes.join(u'|').toStdString();
            EXPECT_FALSE(CajaConElTeclado());
            EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_FALTANTES")), antes + caso.filas);
            EXPECT_TRUE(w->isVisible()) << "the answer's repeats reached the lookup";
            EXPECT_EQ(w->ValorDevuelto.toString(), QStringLiteral("antes"));
        };
        const QStringList quedaron = SostieneEnSuTurno({
            {SimboloF12, filaElegida, unaPregunta},
            {caso.respuesta, CajaConElTeclado, respondida},
        });
        EXPECT_EQ(quedaron, QStringList{w->windowTitle()});
        abajoNadaCambio();
        esperaActiva();
    }
}

}  // namespace
}  // namespace ventanas
