// Sizing and layout of the lookup list window (all measures in twips) and its column-width file.
#include "lookup/Lib_FrmCons3.h"

#include "lookup/ArchivoAnchos.h"
#include "lookup/ArchivosConsulta.h"
#include "platform/Pasos.h"
#include "platform/controls/ListView.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace lookup {
namespace {

constexpr int kAltoCaja = 315;
constexpr int kTopLista = 330;
constexpr int kTopPanel = 400;

// Less than this part of a button showing is next to nothing: no more than an edge.
constexpr double kParteMinimaDeParada = 0.1;

// The part of the control that shows, from 0 to 1: what lies inside its parent, less what the
// controls shown above it on the same parent cover.
double ParteQueSeVe(const QWidget& control)
{
    const QWidget& padre = *control.parentWidget();
    QRegion visto = QRegion(control.geometry()).intersected(padre.rect());
    const QObjectList& hermanos = padre.children();
    for (qsizetype i = hermanos.indexOf(&control) + 1; i < hermanos.size(); ++i)
        if (const auto* encima = qobject_cast<const QWidget*>(hermanos[i]); encima && encima->isVisibleTo(&padre))
            visto -= encima->geometry();
    double area = 0;
    for (const QRect& parte : visto) area += static_cast<double>(parte.width()) * parte.height();
    const double total = static_cast<double>(control.width()) * control.height();
    return total > 0 ? area / total : 0;
}

}  // namespace

AnchosCalculados CalculaAnchos(const std::vector<int>& izquierdas, const std::vector<int>& anchos, int anchoPantalla)
{
    AnchosCalculados r;
    long suma = 0;
    for (size_t i = 0; i < anchos.size(); ++i) {
        r.izquierdaCajas.push_back(i < izquierdas.size() ? izquierdas[i] : 0);
        r.anchoCajas.push_back(anchos[i] - 50);
        suma += anchos[i];
    }
    r.anchoLista = static_cast<int>(suma + 360);
    r.anchoPanel = static_cast<int>(suma + 360);
    r.anchoBarra = static_cast<int>(suma);
    r.maximoBarra = r.anchoPanel > 32700 ? 32700 : static_cast<int>(std::lround((r.anchoPanel + 480) * 0.6));
    r.anchoVentana = r.anchoLista + 360 < anchoPantalla ? r.anchoLista + 280 : anchoPantalla - 480;
    return r;
}

Disposicion DisponeControles(const MedidasVentana& m)
{
    Disposicion d;
    d.altoPanel = m.alto - m.altoMarco - 480;
    d.altoLista = d.altoPanel - m.altoMarco - 600;
    d.anchoPanel = m.ancho - 120;
    d.anchoLista = d.anchoPanel - 20;
    d.topMarco = m.alto - m.altoMarco - 520;
    d.topBarra = d.altoPanel - m.altoBarra - 120;
    d.anchoBarra = m.ancho - 120;
    d.anchoMarco = m.ancho;
    d.anchoAceptar = m.anchoAceptar;
    d.anchoCancelar = m.anchoCancelar;
    d.izqAceptar = 100;
    d.izqCancelar = (d.anchoMarco - m.anchoCancelar) / 2;
    d.izqNueva = d.anchoMarco - (m.anchoCancelar + 150);
    if (m.nuevaVisible) {
        if (m.anchoAceptar + m.anchoCancelar + 400 > d.anchoMarco) {
            d.anchoAceptar = m.anchoAceptar / 2;
            d.anchoCancelar = d.anchoAceptar;
            d.izqAceptar = 100;
            d.izqCancelar = d.anchoMarco - (d.anchoCancelar + 150);
            d.izqNueva = d.izqCancelar;
        } else {
            d.izqCancelar = d.izqNueva;
        }
    }
    d.anchoTitulo = d.anchoLista - m.anchoNuevo;
    return d;
}

void Lib_FrmCons3::CalcularAncho()
{
    std::vector<int> izquierdas;
    std::vector<int> anchos;
    for (int c = 0; c < ListView1->ColumnCount(); ++c) {
        izquierdas.push_back(Twips(ListView1->ColumnLeftPixels(c)));
        anchos.push_back(Twips(ListView1->ColumnWidthPixels(c)));
    }
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const int anchoPantalla = pantalla ? Twips(pantalla->availableGeometry().width()) : 15360;
    const AnchosCalculados a = CalculaAnchos(izquierdas, anchos, anchoPantalla);
    for (size_t i = 0; i < a.anchoCajas.size(); ++i) {
        QComboBox* caja = Caja(static_cast<int>(i));
        caja->setGeometry(Pixeles(a.izquierdaCajas[i]), 0, std::max(1, Pixeles(a.anchoCajas[i])), Pixeles(kAltoCaja));
    }
    ListView1->resize(Pixeles(a.anchoLista), ListView1->height());
    picFields->resize(Pixeles(a.anchoPanel), picFields->height());
    HScroll1->resize(Pixeles(a.anchoBarra), HScroll1->height());
    HScroll1->setMaximum(a.maximoBarra);
    anchoVentanaTwips_ = a.anchoVentana;
    resize(Pixeles(a.anchoVentana), height());
    // Never smaller than it opens: narrower, its buttons halve and their captions are cut.
    setMinimumSize(size());
    Disponer();
    AlineaCajas();
    // A load from a box (F5) rebuilt the columns and scrolled the list back: that box, which keeps the
    // focus, comes into view again with its column.
    for (const QComboBox* caja : CmbSearch)
        if (caja && caja->hasFocus()) MuestraCaja(*caja);
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* evento)
{
    QDialog::resizeEvent(evento);
    Disponer();
}

void Lib_FrmCons3::Disponer()
{
    MedidasVentana m;
    m.ancho = Twips(width());
    m.alto = Twips(height());
    m.altoMarco = Twips(Frame1->height());
    m.altoBarra = Twips(HScroll1->sizeHint().height());
    m.anchoAceptar = Twips(CmdAceptar->width());
    m.anchoCancelar = Twips(cmdCancelar->width());
    m.anchoNuevo = Twips(CmdNuevo->sizeHint().width());
    m.nuevaVisible = CmdNueva->isVisibleTo(this);
    const Disposicion d = DisponeControles(m);
    // Each step on its own: a window made too small for one height to stay positive skips it.
    const int arriba = Pixeles(kTopPanel);
    const std::vector<rt::pasos::Paso> pasos{
        [&] {
            picFields->setGeometry(picFields->x(), arriba, std::max(Pixeles(d.anchoPanel), picFields->width()),
                                   std::max(1, Pixeles(d.altoPanel)));
        },
        [&] {
            ListView1->setGeometry(0, Pixeles(kTopLista), std::max(1, Pixeles(d.anchoLista)),
                                   std::max(1, Pixeles(d.altoLista) + Pixeles(m.altoMarco)));
        },
        [&] {
            HScroll1->setGeometry(Pixeles(60), arriba + Pixeles(d.topBarra) + Pixeles(m.altoMarco),
                                  std::max(1, Pixeles(d.anchoBarra)), Pixeles(m.altoBarra));
        },
        [&] {
            Frame1->setGeometry(0, std::max(0, Pixeles(d.topMarco) + Pixeles(520)), std::max(1, Pixeles(d.anchoMarco)),
                                Frame1->height());
        },
        [&] {
            CmdAceptar->setGeometry(Pixeles(d.izqAceptar), 0, Pixeles(d.anchoAceptar), CmdAceptar->height());
            cmdCancelar->setGeometry(Pixeles(d.izqCancelar), 0, Pixeles(d.anchoCancelar), cmdCancelar->height());
            CmdNueva->move(Pixeles(d.izqNueva), 0);
        },
        [&] {
            Label1->setGeometry(Pixeles(60), Pixeles(60), std::max(1, Pixeles(d.anchoTitulo) - Pixeles(1100)),
                                Pixeles(300));
            CmdTodos->setGeometry(std::max(0, width() - Pixeles(2200)), Pixeles(30), Pixeles(1000), Pixeles(330));
            CmdNuevo->setGeometry(std::max(0, width() - Pixeles(1150)), Pixeles(30), Pixeles(1000), Pixeles(330));
        },
    };
    rt::pasos::ejecutaIgnorando(pasos);
    SinParadasTapadas();
}

void Lib_FrmCons3::SinParadasTapadas()
{
    // The layout lays "&Cancelar" under "&Nueva Busqueda" while that one shows, and a window narrower
    // than its buttons (an option list) lays them over each other: Tab would stop on a button nobody
    // sees, and Space there would press it unseen. A button of which next to nothing shows is no stop
    // while so covered; Esc cancels, Enter accepts and the mnemonics still press the buttons.
    for (QPushButton* boton : {CmdNuevo, CmdTodos, CmdAceptar, cmdCancelar, CmdNueva})
        boton->setFocusPolicy(
            boton->isVisibleTo(this) && ParteQueSeVe(*boton) < kParteMinimaDeParada ? Qt::NoFocus : Qt::StrongFocus);
}

void Lib_FrmCons3::AlineaCajas()
{
    // Each box stands over its column where the list shows it, scrolled as the list is; the row is as
    // wide as the header, so a column the list cuts has its box cut the same.
    const QHeaderView& titulos = *ListView1->header();
    filaCajas_->setGeometry(ListView1->x() + titulos.x(), 0, titulos.width(),
                            std::max(ListView1->y(), Pixeles(kAltoCaja)));
    const int columnas = std::min(ListView1->ColumnCount(), static_cast<int>(CmbSearch.size()));
    for (int c = 0; c < columnas; ++c)
        if (QComboBox* caja = CmbSearch[static_cast<size_t>(c)])
            caja->move(titulos.sectionViewportPosition(c), caja->y());
}

void Lib_FrmCons3::MuestraCaja(const QComboBox& caja)
{
    // The list scrolls sideways by its own bar until the whole box shows over its column (its left
    // part, when it is wider than the list), and the search row follows it: what is typed is seen,
    // over the column it searches.
    const int columna = caja.property("Index").toInt();
    if (columna < 0 || columna >= ListView1->ColumnCount()) return;
    const QHeaderView& titulos = *ListView1->header();
    const int izquierda = titulos.sectionPosition(columna);
    const int derecha = izquierda + caja.width();
    int lado = titulos.offset();
    if (derecha - lado > titulos.width()) lado = derecha - titulos.width();
    if (izquierda < lado) lado = izquierda;
    ListView1->horizontalScrollBar()->setValue(std::max(0, lado));
    AlineaCajas();
}

// ---- Column-width file --------------------------------------------------------------------------

void Lib_FrmCons3::LeerAnchosColumnas()
{
    const QString ruta = RutaArchivoConsulta(NombreArchivoAnchos);
    if (!QFile::exists(ruta)) return;
    if (tablaConsulta_.compare(QStringLiteral("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
        tablaConsulta_ = QStringLiteral("VT_MA_ARTICULOS");
    try {
        for (const LineaAnchos& linea : LeeArchivoAnchos(ruta)) {
            if (linea.Tabla.compare(tablaConsulta_, Qt::CaseInsensitive) != 0) continue;
            QString anchos = linea.Anchos;
            for (int c = 0; c < ListView1->ColumnCount(); ++c) {
                double ancho = 0;
                if (!TomaPrimerAncho(anchos, ancho))
                    return;  // fewer widths than columns: the rest keep their computed widths
                ListView1->setColumnWidthPixels(c, Pixeles(static_cast<int>(std::lround(ancho))));
                Caja(c)->setGeometry(ListView1->ColumnLeftPixels(c), 0, std::max(1, ListView1->ColumnWidthPixels(c)),
                                     Caja(c)->height());
            }
        }
    } catch (const rt::RuntimeError&) {
        // an unreadable file ends the reading quietly
    }
}

void Lib_FrmCons3::GrabarAnchosColumnas()
{
    if (!GrabarCfg) return;
    std::vector<double> anchos;
    for (int c = 0; c < ListView1->ColumnCount(); ++c) anchos.push_back(Twips(ListView1->ColumnWidthPixels(c)));
    ReescribeAnchos(RutaArchivoConsulta(NombreArchivoAnchos), RutaArchivoConsulta(NombreArchivoAnchosAux),
                    tablaConsulta_, TextoAnchos(anchos));
}

}  // namespace lookup
