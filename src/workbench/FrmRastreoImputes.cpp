// The main window: its controls on the three tabs, the load, the reset, the window-level keys,
// the toolbar, the tab change, the layout on resize and the shutdown.
#include "workbench/FrmRastreoImputes.h"

#include "db/DB_Dll.h"
#include "grid/VxDbGridUDB.h"
#include "platform/App.h"
#include "platform/VbText.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListaDesplegable.h"
#include "platform/controls/MedidaTexto.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/Toolbar.h"
#include "platform/maker/SharedObjects.h"
#include "session/Textos.h"
#include "vouchers/ClsCmnCptes.h"
#include "workbench/IconosBarra.h"
#include "workbench/ServiciosSesion.h"
#include "workbench/Twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace workbench {

using sesion::MismoTexto;

namespace {

// The design places were drawn in twips for a smaller face than the ones found here: every control
// keeps its design place, and the window lays them out again, wider and taller by one factor each,
// whenever its fonts change (see AjustaAlTexto).
const char* const kLugarDiseno = "LugarDiseno";

// Both edges are scaled, so controls that touch in the design still touch and never overlap.
QRect Escalado(const QRect& diseno, double horizontal, double vertical)
{
    const auto escala = [](int twips, double factor) { return static_cast<int>(std::lround(Px(twips) * factor)); };
    const int izquierda = escala(diseno.x(), horizontal);
    const int arriba = escala(diseno.y(), vertical);
    return {izquierda, arriba, escala(diseno.x() + diseno.width(), horizontal) - izquierda,
            escala(diseno.y() + diseno.height(), vertical) - arriba};
}

void Coloca(QWidget* w, int izquierda, int arriba, int ancho, int alto)
{
    const QRect diseno(izquierda, arriba, ancho, alto);
    w->setProperty(kLugarDiseno, diseno);
    w->setGeometry(Escalado(diseno, 1.0, 1.0));
}

// One step of the layout rules: a step that fails (a negative size while the window is minimised) is
// passed over.
template <class Accion>
void PasoDeDiseno(Accion&& accion)
{
    try {
        std::forward<Accion>(accion)();
    } catch (const std::exception&) {}
}

// The room a window's frame takes around its client area when the window system has not told it yet.
QSize MarcoNominal() { return {Px(120), Px(465)}; }

// A control's place in twips.
struct RectTw {
    int izquierda, arriba, ancho, alto;
};
RectTw EnTwips(const QWidget* w)
{
    const QRect r = w->geometry();
    return {Tw(r.x()), Tw(r.y()), Tw(r.width()), Tw(r.height())};
}
void FijaAncho(QWidget* w, int ancho)
{
    if (ancho < 0) throw std::invalid_argument("ancho negativo");
    w->resize(Px(ancho), w->height());
}
void FijaAlto(QWidget* w, int alto)
{
    if (alto < 0) throw std::invalid_argument("alto negativo");
    w->resize(w->width(), Px(alto));
}
void FijaIzquierda(QWidget* w, int izquierda) { w->move(Px(izquierda), w->y()); }
void FijaArriba(QWidget* w, int arriba) { w->move(w->x(), Px(arriba)); }

QLabel* Etiqueta(const QString& texto, QWidget& padre, int izquierda, int arriba, int ancho, int alto = 285)
{
    auto* etiqueta = new QLabel(texto, &padre);
    Coloca(etiqueta, izquierda, arriba, ancho, alto);
    return etiqueta;
}

QPushButton* Boton(const QString& texto, QWidget& padre, int izquierda, int arriba, int ancho, int alto = 330)
{
    auto* boton = new ctl::CommandButton(texto, &padre);
    Coloca(boton, izquierda, arriba, ancho, alto);
    return boton;
}

// The eight voucher kinds of the "Consulta" tab: name, then blanks up to 200 characters, then the code.
struct TipoComprobante {
    const char* nombre;
    const char* codigo;
};
constexpr std::array kTiposComprobante = {
    TipoComprobante{"FACTURAS", "FC"},           TipoComprobante{"PRESUPUESTOS", "PR"},
    TipoComprobante{"ORDENES DE TRABAJO", "OT"}, TipoComprobante{"NOTAS DE CREDITO", "NC"},
    TipoComprobante{"NOTAS DE DEBITO", "ND"},    TipoComprobante{"REMITOS", "RM"},
    TipoComprobante{"COBRANZAS", "CB"},          TipoComprobante{"COBRANZAS CONTADO", "CBCT"},
};

// The design of the text fields: index, DataField, Tag and length.
struct DisenoCampo {
    const char* dataField;
    const char* tag;
    int largo;
    int ordenTab;
};
constexpr std::array<DisenoCampo, FrmRastreoImputes::CantidadCampos> kCampos = {{
    {"Sucursal", "V_TA_COMPROBANTES", 4, 34},
    {"Numero", "V_TA_COMPROBANTES", 8, 35},
    {"Letra", "V_TA_COMPROBANTES", 1, 36},
    {"TC", "VT_TA_CPTE", 4, 33},
    {"TCD", "VT_TA_CPTE", 4, 17},
    {"SucursalD", "V_TA_COMPROBANTES", 4, 19},
    {"NumeroD", "V_TA_COMPROBANTES", 8, 21},
    {"LetraD", "V_TA_COMPROBANTES", 1, 23},
    {"TCH", "VT_TA_CPTE", 4, 25},
    {"SucursalH", "V_TA_COMPROBANTES", 4, 27},
    {"NumeroH", "V_TA_COMPROBANTES", 8, 29},
    {"LetraH", "V_TA_COMPROBANTES", 1, 31},
    {"CUENTA", "MA_CUENTAS", 15, 12},
    {"FECHAD", "FECHA", 10, 13},
    {"FECHAH", "FECHA", 10, 15},
    {"CUENTAhistorial", "MA_CUENTAS", 15, 51},
    {"CBSUCURSAL", "", 4, 59},
    {"CBNUMERO", "", 8, 60},
    {"CBLETRA", "", 1, 61},
    {"NPSUCURSAL", "", 4, 56},
    {"NPNUMERO", "", 8, 57},
    {"NPLETRA", "", 1, 58},
    {"APELETRA", "", 1, 74},
    {"APENUMERO", "", 8, 73},
    {"APESUCURSAL", "", 4, 71},
    {"APEDLETRA", "", 1, 78},
    {"APEDNUMERO", "", 8, 77},
    {"APEDSUCURSAL", "", 4, 76},
    {"APETC", "", 4, 70},
    {"APEDTC", "", 4, 75},
}};

// Every key reaches the window first, once, whichever of its controls has the focus: a filter on
// the application sees each key press before its receiver does. A press that its receiver does not
// take travels on to the parents, and the filter sees it again at each of them; those later steps
// are not acted on, whatever control holds the focus after the handler. A step is told from a new
// press by the press itself (its key, modifiers and time) and by the path it travels: each step's
// receiver is the parent of the previous one. The event's address alone tells nothing: presses are
// built in the same place one after another, so a new press often has the address of the last one.
class TeclasDeVentana final : public QObject {
public:
    explicit TeclasDeVentana(FrmRastreoImputes& ventana) : QObject(&ventana), ventana_(ventana) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(objeto);
        if (!widget || widget->window() != &ventana_) return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (atendida_.SiguePasando(*tecla, *widget)) {
            atendida_.receptor = widget;
            return false;
        }
        const QWidget* foco = QApplication::focusWidget();
        const bool primeraEntrega = foco ? widget == foco : widget == &ventana_;
        if (!primeraEntrega) return false;
        const Pulsacion esta{tecla, tecla->key(), tecla->modifiers(), tecla->timestamp(), widget};
        atendida_ = esta;
        ventana_.Form_KeyDown(zz::CamposFormulario::CodigoTecla(*tecla), static_cast<int>(tecla->modifiers()));
        // Presses met while the handler yielded were acted on in turn; this one goes on travelling.
        atendida_ = esta;
        return false;
    }

private:
    struct Pulsacion {
        const QKeyEvent* evento = nullptr;
        int tecla = 0;
        Qt::KeyboardModifiers modificadores;
        quint64 momento = 0;
        QPointer<QWidget> receptor;  // where the press was seen last

        bool SiguePasando(const QKeyEvent& otra, const QWidget& widget) const
        {
            return &otra == evento && otra.key() == tecla && otra.modifiers() == modificadores &&
                   otra.timestamp() == momento && receptor && receptor->parentWidget() == &widget;
        }
    };
    FrmRastreoImputes& ventana_;
    Pulsacion atendida_;  // the press last acted on
};

// The area that scrolls the client area as designed when the screen is smaller than it. It is no
// control of the window: the focus never stops on it, and the keys a control leaves pass it by to the
// window instead of scrolling the view (the view follows the focus, see SigueAlFoco).
class AreaDelDiseno final : public QScrollArea {
public:
    explicit AreaDelDiseno(QWidget* parent) : QScrollArea(parent) { setFocusPolicy(Qt::NoFocus); }

protected:
    void keyPressEvent(QKeyEvent* evento) override { evento->ignore(); }
};

// Key codes of the window-level keys.
constexpr int kEscape = 27;
constexpr int kF2 = 113;
constexpr int kF5 = 116;
constexpr int kF9 = 120;
constexpr int kTab = 9;
// The special application's fields: indices 22 to 29 of `txtFields`.
bool EsCampoEspecial(int indice) { return indice >= 22 && indice <= 29; }
// How often a box opened after a termination request is looked for and answered.
constexpr int kIntervaloRespuestaSalidaMs = 50;

}  // namespace

FrmRastreoImputes::FrmRastreoImputes(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmRastreoImputes"));
    setWindowTitle(QStringLiteral("Rastreo e imputación de comprobantes"));
    // The design's sizes are those of an 8-point face; the style engine may set the user's own later.
    QFont letra = font();
    letra.setPointSizeF(8);
    setFont(letra);
    CreaControles();
    NombraControles();
    FijaOrdenTabulacion();
    ConectaEventos();
    sigueAlFoco_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) { SigueAlFoco(ahora); });
    // A list's or a grid's current cell moved by the keys comes into sight as the focus does.
    for (QAbstractItemView* vista : lienzo_->findChildren<QAbstractItemView*>())
        if (QItemSelectionModel* seleccion = vista->selectionModel())
            sigueLaCelda_.push_back(connect(seleccion, &QItemSelectionModel::currentChanged, this,
                                            [this, vista] { SigueLaCelda(*vista); }));
    AjustaAlTexto();
    teclas_ = new TeclasDeVentana(*this);
    qApp->installEventFilter(teclas_);
}

FrmRastreoImputes::~FrmRastreoImputes()
{
    // The controls are destroyed after this body, and the focus moves as they go: by then the window
    // is no longer one to follow it.
    disconnect(sigueAlFoco_);
    for (const QMetaObject::Connection& conexion : sigueLaCelda_) disconnect(conexion);
    if (qApp) qApp->removeEventFilter(teclas_);
}

// ---- Controls ------------------------------------------------------------------------------------

void FrmRastreoImputes::CreaCampo(int indice, const QString& dataField, const QString& tag, int largo, QWidget& padre)
{
    auto* campo = new QLineEdit(&padre);
    campo->setObjectName(QStringLiteral("txtFields_%1").arg(indice));
    campo->setProperty("Index", indice);
    campo->setProperty("DataField", dataField);
    campo->setProperty("Tag", tag);
    campo->setMaxLength(largo);
    campo->installEventFilter(this);
    txtFields[static_cast<size_t>(indice)] = campo;
}

void FrmRastreoImputes::NombraControles()
{
    const std::pair<QWidget*, const char*> controles[] = {
        {SSTab1, "SSTab1"},
        {sbStatusBar, "sbStatusBar"},
        {CmbCpte, "CmbCpte"},
        {lblTC, "lblTC"},
        {CmdCargarConsulta, "CmdCargarConsulta"},
        {lbl1, "lbl1"},
        {lbl2, "lbl2"},
        {MSFlexGrid1, "MSFlexGrid1"},
        {MSFlexGrid2, "MSFlexGrid2"},
        {LblDetalle, "LblDetalle"},
        {cmdEliminar, "cmdEliminar"},
        {Frame1, "Frame1"},
        {LblNombre, "LblNombre"},
        {cmbUnegocio, "cmbUnegocio"},
        {chkOtRM, "chkOtRM"},
        {cmdCargar, "cmdCargar"},
        {Toolbar1, "Toolbar1"},
        {FrmPedido, "FrmPedido"},
        {CmbTc, "CmbTc"},
        {CmdCBNP, "CmdCBNP"},
        {lbl3, "lbl3"},
        {lbl4, "lbl4"},
        {Lvw1, "Lvw1"},
        {Lvw2, "Lvw2"},
        {CmdMarcaIzq, "CmdMarcaIzq"},
        {CmdMarcaDer, "CmdMarcaDer"},
        {FrmContador, "FrmContador"},
        {lblIZQ, "lblIZQ"},
        {lblIZQImp, "lblIZQImp"},
        {lblDer, "lblDer"},
        {lblDerImp, "lblDerImp"},
        {lblDif, "lblDif"},
        {lblDifImp, "lblDifImp"},
        {btnAplicacionEspecial, "btnAplicacionEspecial"},
        {frameAplicacionEspecial, "frameAplicacionEspecial"},
        {cmdAPEAplicar, "cmdAPEAplicar"},
        {cmdSalir, "cmdSalir"},
        {lblapeestado, "lblapeestado"},
        {CmdCargarHistorial, "CmdCargarHistorial"},
        {VxDbGrid1, "VxDbGrid1"},
        {ImgExcel, "ImgExcel"},
    };
    for (const auto& [control, nombre] : controles) control->setObjectName(QString::fromLatin1(nombre));
}

void FrmRastreoImputes::CreaControles()
{
    // The client area as designed; where the screen is smaller than it, the window shows part of it
    // and scroll bars reach the rest.
    desplazable_ = new AreaDelDiseno(this);
    desplazable_->setFrameShape(QFrame::NoFrame);
    desplazable_->setWidgetResizable(false);
    lienzo_ = new QWidget;
    desplazable_->setWidget(lienzo_);
    setCentralWidget(desplazable_);
    QWidget* central = lienzo_;
    SSTab1 = new ctl::SSTab(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* consulta = new QWidget;
    auto* aplicacion = new QWidget;
    auto* historial = new QWidget;
    SSTab1->addTab(consulta, QStringLiteral("Consulta"));
    SSTab1->addTab(aplicacion, QStringLiteral("Aplicación"));
    SSTab1->addTab(historial, QStringLiteral("Historial de Movimientos"));
    Coloca(SSTab1, 0, 0, 13250, 7100);

    // Every field exists before the tabs place them.
    for (int i = 0; i < CantidadCampos; ++i) {
        const DisenoCampo& d = kCampos[static_cast<size_t>(i)];
        CreaCampo(i, QString::fromLatin1(d.dataField), QString::fromLatin1(d.tag), d.largo, *central);
    }
    CreaPestanaConsulta(*consulta);
    CreaPestanaAplicacion(*aplicacion);
    CreaPestanaHistorial(*historial);

    sbStatusBar = new ctl::StatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->addPanel(QStringLiteral("MENSAJE"), ctl::StatusBarPanel::sbrText, 0).setText(QStringLiteral("..."));
    for (const char* clave : {"SERVER", "BASEDEDATOS", "USUARIO", "CAJA"})
        sbStatusBar->addPanel(QString::fromLatin1(clave), ctl::StatusBarPanel::sbrText, Px(1800));
    sbStatusBar->addPanel(QString(), ctl::StatusBarPanel::sbrDate, Px(1200));
    sbStatusBar->addPanel(QStringLiteral("VERSION"), ctl::StatusBarPanel::sbrText, Px(1200));
    setStatusBar(sbStatusBar);
}

void FrmRastreoImputes::CreaPestanaConsulta(QWidget& pagina)
{
    Etiqueta(QStringLiteral("Comprobante"), pagina, 120, 180, 1100);
    QLineEdit* tc = txtFields[3];
    tc->setParent(&pagina);
    Coloca(tc, 1250, 150, 700, 315);
    lblTC = Etiqueta(QString(), pagina, 2050, 180, 3000);
    CmbCpte = new QComboBox(&pagina);
    Coloca(CmbCpte, 5200, 150, 3200, 315);
    Etiqueta(QStringLiteral("Nº de Cpte"), pagina, 120, 600, 1100);
    const std::array<std::pair<int, int>, 3> numero = {{{0, 700}, {1, 1300}, {2, 400}}};
    int izquierda = 1250;
    for (const auto& [indice, ancho] : numero) {
        QLineEdit* campo = txtFields[static_cast<size_t>(indice)];
        campo->setParent(&pagina);
        Coloca(campo, izquierda, 570, ancho, 315);
        izquierda += ancho + 60;
    }
    CmdCargarConsulta = Boton(QStringLiteral("&Cargar"), pagina, izquierda + 200, 540, 1300);
    lbl1 = Etiqueta(QStringLiteral("Comprobantes a los que Afecta"), pagina, 120, 1050, 6400);
    lbl2 = Etiqueta(QStringLiteral("Comprobantes que lo Afectan"), pagina, 6700, 1050, 6400);
    MSFlexGrid1 = new ctl::FlexGrid(&pagina);
    MSFlexGrid2 = new ctl::FlexGrid(&pagina);
    Coloca(MSFlexGrid1, 120, 1350, 6400, 4300);
    Coloca(MSFlexGrid2, 6700, 1350, 6400, 4300);
    LblDetalle = Etiqueta(QString(), pagina, 120, 5750, 9500, 600);
    LblDetalle->setWordWrap(true);
    cmdEliminar = Boton(QStringLiteral("Borrar Aplicacion seleccionada"), pagina, 9800, 5800, 3300, 450);
}

void FrmRastreoImputes::CreaPestanaAplicacion(QWidget& pagina)
{
    Frame1 = new QGroupBox(&pagina);
    Coloca(Frame1, 60, 30, 13100, 1330);
    QWidget& marco = *Frame1;
    const auto ponCampo = [&marco, this](int indice, int izquierda, int arriba, int ancho) {
        QLineEdit* campo = txtFields[static_cast<size_t>(indice)];
        campo->setParent(&marco);
        Coloca(campo, izquierda, arriba, ancho, 315);
    };
    // Row 1: account, dates and business unit.
    Etiqueta(QStringLiteral("Cuenta"), marco, 100, 180, 700);
    ponCampo(12, 800, 150, 1500);
    LblNombre = Etiqueta(QString(), marco, 2360, 180, 2450);
    Etiqueta(QStringLiteral("Fecha Desde"), marco, 4850, 180, 1150);
    ponCampo(13, 6000, 150, 1100);
    Etiqueta(QStringLiteral("Fecha Hasta"), marco, 7150, 180, 1050);
    ponCampo(14, 8200, 150, 1100);
    // Row 2: voucher filters of both lists.
    Etiqueta(QStringLiteral("Cpte."), marco, 100, 560, 700);
    ponCampo(4, 800, 530, 600);
    Etiqueta(QStringLiteral("Nro:"), marco, 1450, 560, 400);
    ponCampo(5, 1850, 530, 600);
    ponCampo(6, 2480, 530, 1000);
    ponCampo(7, 3510, 530, 350);
    Etiqueta(QStringLiteral("hasta"), marco, 3950, 560, 500);
    ponCampo(8, 4450, 530, 600);
    ponCampo(9, 5080, 530, 600);
    ponCampo(10, 5710, 530, 1000);
    ponCampo(11, 6740, 530, 350);
    Etiqueta(QStringLiteral("Unid. Negocio"), marco, 7150, 560, 1100);
    cmbUnegocio = new QComboBox(&marco);
    Coloca(cmbUnegocio, 8250, 530, 1050, 315);
    // Row 3: mode, load and commands.
    chkOtRM = new QCheckBox(QStringLiteral("OT y Remitos"), &marco);
    Coloca(chkOtRM, 100, 930, 1500, 300);
    cmdCargar = Boton(QStringLiteral("[F9] Cargar comprobantes   >>>"), marco, 1650, 900, 2800, 360);
    Toolbar1 = new ctl::Toolbar(&marco);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(Px(270), Px(270)));
    Coloca(Toolbar1, 4450, 860, 2850, 440);
    CreaBarraHerramientas();
    btnAplicacionEspecial = Boton(QStringLiteral("Aplicación RM/NP > FC/FP"), marco, 7320, 900, 2050, 360);

    // The order-to-collection frame, at the right of the filters.
    FrmPedido = new QGroupBox(QStringLiteral("Aplicacion Especial"), &marco);
    Coloca(FrmPedido, 9400, 60, 3600, 1230);
    CmbTc = new QComboBox(FrmPedido);
    CmbTc->addItems({QStringLiteral("CB"), QStringLiteral("CBFP")});
    Coloca(CmbTc, 100, 250, 750, 315);
    const auto ponPedido = [this](int indice, int izquierda, int arriba, int ancho) {
        QLineEdit* campo = txtFields[static_cast<size_t>(indice)];
        campo->setParent(FrmPedido);
        Coloca(campo, izquierda, arriba, ancho, 315);
    };
    ponPedido(16, 900, 250, 600);
    ponPedido(17, 1530, 250, 1000);
    ponPedido(18, 2560, 250, 350);
    Etiqueta(QStringLiteral("Pedido"), *FrmPedido, 100, 640, 750)->setObjectName(QStringLiteral("lblTitulo_0"));
    ponPedido(19, 900, 610, 600);
    ponPedido(20, 1530, 610, 1000);
    ponPedido(21, 2560, 610, 350);
    CmdCBNP = Boton(QStringLiteral("Grabar Ped->Cobranza"), *FrmPedido, 1500, 940, 2000, 270);

    // The two check lists with their captions and mark buttons.
    lbl3 = Etiqueta(QStringLiteral("Comprobantes del DEBE"), pagina, 60, 1420, 6450, 300);
    lbl4 = Etiqueta(QStringLiteral("Comprobantes del HABER"), pagina, 6660, 1420, 6450, 300);
    for (QLabel* l : {lbl3, lbl4}) l->setAlignment(Qt::AlignCenter);
    CmdMarcaIzq = Boton(QStringLiteral("Marca/desmarca"), pagina, 60, 1420, 1500, 300);
    CmdMarcaDer = Boton(QStringLiteral("Marca/desmarca"), pagina, 6660, 1420, 1500, 300);
    Lvw1 = new ctl::ListView(&pagina);
    Lvw1->setObjectName(QStringLiteral("Lvw1"));
    Lvw2 = new ctl::ListView(&pagina);
    Lvw2->setObjectName(QStringLiteral("Lvw2"));
    for (auto [lista, modelo] : {std::pair{Lvw1, &partidasIzq_}, std::pair{Lvw2, &partidasDer_}}) {
        auto partidas = std::make_unique<ModeloPartidas>();
        *modelo = partidas.get();
        lista->SetRows(std::move(partidas));
    }
    Coloca(Lvw1, 60, 1750, 6450, 4400);
    Coloca(Lvw2, 6660, 1750, 6450, 4400);

    // Totals under the lists.
    FrmContador = new QFrame(&pagina);
    Coloca(FrmContador, 0, 6100, 13350, 375);
    const auto total = [this](const QString& titulo, QLabel*& rotulo, QLabel*& importe, int izquierda) {
        rotulo = Etiqueta(titulo, *FrmContador, izquierda, 40, 450, 300);
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        importe = Etiqueta(QStringLiteral("0.00"), *FrmContador, izquierda + 450, 40, 1800, 300);
        importe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        importe->setFrameShape(QFrame::Panel);
        importe->setFrameShadow(QFrame::Sunken);
    };
    total(QStringLiteral("IZQ."), lblIZQ, lblIZQImp, 300);
    total(QStringLiteral("DER."), lblDer, lblDerImp, 10800);
    total(QStringLiteral("DIF."), lblDif, lblDifImp, 5500);

    // The special application frame, over the lists while it is open.
    frameAplicacionEspecial =
        new QGroupBox(QStringLiteral("Aplicación especial (RM/NP > FC/FP) o (RMC/OC > FCC/FPC) "), &pagina);
    Coloca(frameAplicacionEspecial, 2500, 1750, 8400, 2700);
    // Opaque: laid over the lists, its caption does not mix with their headers.
    frameAplicacionEspecial->setAutoFillBackground(true);
    QWidget& especial = *frameAplicacionEspecial;
    Etiqueta(QStringLiteral(" Origen solo puede ser (RM / NP) O (RMC / OC)"), especial, 150, 300, 4000)
        ->setObjectName(QStringLiteral("Label5"));
    Etiqueta(QStringLiteral("Destino solo puede ser (FC / FP) O (FCC / FPC)"), especial, 4300, 300, 4000)
        ->setObjectName(QStringLiteral("Label6"));
    const auto ponEspecial = [this](int indice, int izquierda, int ancho) {
        QLineEdit* campo = txtFields[static_cast<size_t>(indice)];
        campo->setParent(frameAplicacionEspecial);
        Coloca(campo, izquierda, 650, ancho, 315);
    };
    ponEspecial(28, 150, 600);
    ponEspecial(24, 780, 600);
    ponEspecial(23, 1410, 1000);
    ponEspecial(22, 2440, 350);
    ponEspecial(29, 4300, 600);
    ponEspecial(27, 4930, 600);
    ponEspecial(26, 5560, 1000);
    ponEspecial(25, 6590, 350);
    auto* aviso = Etiqueta(QStringLiteral("Al hacer una aplicación manual incorrecta, esto puede generar errores en "
                                          "los saldos. Uselo bajo su propia responsabilidad."),
                           especial, 150, 1100, 8100, 500);
    aviso->setObjectName(QStringLiteral("Label3"));
    aviso->setWordWrap(true);
    lblapeestado = Etiqueta(QStringLiteral("..."), especial, 150, 1650, 8100, 300);
    lblapeestado->setObjectName(QStringLiteral("lblapeestado"));
    cmdAPEAplicar = Boton(QStringLiteral("Aplicar"), especial, 5200, 2100, 1400);
    cmdSalir = Boton(QStringLiteral("Cerrar"), especial, 6750, 2100, 1400);
    frameAplicacionEspecial->hide();
}

void FrmRastreoImputes::CreaPestanaHistorial(QWidget& pagina)
{
    Etiqueta(QStringLiteral("Cuenta"), pagina, 120, 180, 700);
    QLineEdit* cuenta = txtFields[15];
    cuenta->setParent(&pagina);
    Coloca(cuenta, 850, 150, 1500, 315);
    CmdCargarHistorial = Boton(QStringLiteral("Cargar Historial"), pagina, 2500, 120, 1800);
    ImgExcel = new ctl::CommandButton(QStringLiteral("XLS"), &pagina);
    ImgExcel->setToolTip(QStringLiteral("Exportar a Excel"));
    Coloca(ImgExcel, 4450, 120, 500, 360);
    CreaGrillaHistorial(pagina);
    Coloca(VxDbGrid1, 60, 600, 13100, 6100);
}

void FrmRastreoImputes::CreaBarraHerramientas()
{
    struct Boton {
        const char* clave;
        const char* tooltip;
    };
    const std::array antes = {Boton{"Consultar", "[F5] Consultar"}, Boton{"Guardar", "[F2] Guardar"},
                              Boton{"Refresh", "Refresh"}, Boton{"Salir", "[ESC] Salir"}};
    const std::array despues = {Boton{"AutoAplicacion", "Aplicación Automática"},
                                Boton{"CargaManual", "Carga Asiento Manual"}};
    for (const Boton& b : antes)
        Toolbar1->AddButton(QString::fromLatin1(b.clave), QString::fromUtf8(b.tooltip),
                            IconoBarra(QString::fromLatin1(b.clave)));
    Toolbar1->AddSeparator();
    for (const Boton& b : despues)
        Toolbar1->AddButton(QString::fromLatin1(b.clave), QString::fromUtf8(b.tooltip),
                            IconoBarra(QString::fromLatin1(b.clave)));
}

void FrmRastreoImputes::FijaOrdenTabulacion()
{
    std::vector<std::pair<int, QWidget*>> orden;
    for (int i = 0; i < CantidadCampos; ++i)
        orden.emplace_back(kCampos[static_cast<size_t>(i)].ordenTab, txtFields[static_cast<size_t>(i)]);
    orden.emplace_back(14, cmbUnegocio);
    orden.emplace_back(32, chkOtRM);
    orden.emplace_back(37, CmbCpte);
    std::stable_sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < orden.size(); ++i) QWidget::setTabOrder(orden[i - 1].second, orden[i].second);
    FijaOrdenAplicacionEspecial();
}

void FrmRastreoImputes::ConectaEventos()
{
    connect(Toolbar1, &ctl::Toolbar::ButtonClick, this, &FrmRastreoImputes::Toolbar1_ButtonClick);
    connect(SSTab1, &ctl::SSTab::Click, this, &FrmRastreoImputes::SSTab1_Click);
    connect(cmdCargar, &QPushButton::clicked, this, &FrmRastreoImputes::cmdCargar_Click);
    connect(CmdMarcaIzq, &QPushButton::clicked, this, &FrmRastreoImputes::CmdMarcaIzq_Click);
    connect(CmdMarcaDer, &QPushButton::clicked, this, &FrmRastreoImputes::CmdMarcaDer_Click);
    connect(Lvw1, &ctl::ListView::ColumnClick, this, &FrmRastreoImputes::Lvw1_ColumnClick);
    connect(Lvw2, &ctl::ListView::ColumnClick, this, &FrmRastreoImputes::Lvw2_ColumnClick);
    connect(Lvw1, &ctl::ListView::ItemCheck, this, &FrmRastreoImputes::Lvw1_ItemCheck);
    connect(Lvw2, &ctl::ListView::ItemCheck, this, &FrmRastreoImputes::Lvw2_ItemCheck);
    connect(CmdCargarConsulta, &QPushButton::clicked, this, &FrmRastreoImputes::CmdCargarConsulta_Click);
    connect(MSFlexGrid1, &ctl::FlexGrid::RowColChange, this, &FrmRastreoImputes::MSFlexGrid1_RowColChange);
    connect(MSFlexGrid2, &ctl::FlexGrid::RowColChange, this, &FrmRastreoImputes::MSFlexGrid2_RowColChange);
    connect(cmdEliminar, &QPushButton::clicked, this, [this] { cmdEliminar_Click(0); });
    connect(btnAplicacionEspecial, &QPushButton::clicked, this, &FrmRastreoImputes::btnAplicacionEspecial_Click);
    connect(cmdAPEAplicar, &QPushButton::clicked, this, &FrmRastreoImputes::cmdAPEAplicar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &FrmRastreoImputes::cmdSalir_Click);
    connect(CmdCBNP, &QPushButton::clicked, this, &FrmRastreoImputes::CmdCBNP_Click);
}

QLineEdit* FrmRastreoImputes::Campo(const QString& dataField) const
{
    return txtFields[static_cast<size_t>(zz::gCamposForm().IndiceCampo(dataField, txtFields))];
}

FrmRastreoImputes::Escala FrmRastreoImputes::EscalaParaTextos() const
{
    // The factors that let the widest and the tallest caption, relative to its design place, show whole.
    Escala escala;
    const QList<QWidget*> controles = findChildren<QWidget*>();
    for (const QWidget* w : controles) {
        const QVariant lugar = w->property(kLugarDiseno);
        const int diseno = lugar.isValid() ? Px(lugar.toRect().width()) : 0;
        const int necesita = ctl::AnchoDeTexto(*w);
        if (diseno > 0 && necesita > 0)
            escala.horizontal = std::max(escala.horizontal, static_cast<double>(necesita) / diseno);
    }
    // A wrapped caption needs its lines in the width it is given, so the height follows the width.
    for (const QWidget* w : controles) {
        const QVariant lugar = w->property(kLugarDiseno);
        if (!lugar.isValid()) continue;
        const QRect ancho = Escalado(lugar.toRect(), escala.horizontal, 1.0);
        const int diseno = ancho.height();
        const int necesita = ctl::AltoDeTexto(*w, ancho.width());
        if (diseno > 0 && necesita > 0)
            escala.vertical = std::max(escala.vertical, static_cast<double>(necesita) / diseno);
    }
    return escala;
}

void FrmRastreoImputes::AjustaAlTexto()
{
    escala_ = EscalaParaTextos();
    for (QWidget* w : findChildren<QWidget*>())
        if (const QVariant lugar = w->property(kLugarDiseno); lugar.isValid())
            w->setGeometry(Escalado(lugar.toRect(), escala_.horizontal, escala_.vertical));
    // The business units are data: the closed box shows the widest of them whole, and what stands at
    // its right on the filter frame moves over by as much.
    const int extra = std::max(0, ctl::AnchoCajaCerrada(*cmbUnegocio) - cmbUnegocio->width());
    if (extra > 0) {
        cmbUnegocio->resize(cmbUnegocio->width() + extra, cmbUnegocio->height());
        FrmPedido->move(FrmPedido->x() + extra, FrmPedido->y());
        Frame1->resize(Frame1->width() + extra, Frame1->height());
    }
    // The design's client area, 13350 x 7800 twips, the status bar included, as wide and as tall as the
    // factors ask. The window is never made smaller than it unless the screen is: below it the fixed
    // captions and the lists' headers would be cut. On a smaller screen the window takes the room the
    // screen has, and scroll bars reach the rest of the design.
    const QSize diseno(static_cast<int>(std::lround(Px(13350) * escala_.horizontal)) + extra,
                       static_cast<int>(std::lround(Px(7800) * escala_.vertical)));
    lienzo_->setMinimumSize(diseno.width(), diseno.height() - sbStatusBar->sizeHint().height());
    const QSize pantalla = screen()->availableGeometry().size() - Marco();
    const int barra = desplazable_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, desplazable_);
    QSize tamano = diseno;
    if (tamano.width() > pantalla.width()) tamano.rheight() += barra;
    if (tamano.height() > pantalla.height()) tamano.rwidth() += barra;
    tamano = tamano.boundedTo(pantalla);
    setMinimumSize(tamano);
    resize(tamano);
    Form_Resize();
    ColocaAplicacionEspecial();
    AjustaTotales();
}

QSize FrmRastreoImputes::Marco() const
{
    const QSize marco = frameGeometry().size() - size();
    return marco.height() > 0 ? marco : MarcoNominal();
}

// Laid over the lists while it is open, the frame starts below their header row: the captions of the
// lists' columns stay in sight above it.
void FrmRastreoImputes::ColocaAplicacionEspecial()
{
    const int bajoEncabezado = Lvw1->y() + Lvw1->header()->sizeHint().height() + Px(60);
    const int diseno =
        Escalado(frameAplicacionEspecial->property(kLugarDiseno).toRect(), escala_.horizontal, escala_.vertical).y();
    frameAplicacionEspecial->move(frameAplicacionEspecial->x(), std::max(diseno, bajoEncabezado));
}

QString FrmRastreoImputes::MensajeBarra() const { return sbStatusBar->Panels(QStringLiteral("MENSAJE")).Text(); }

// ---- Load, reset ---------------------------------------------------------------------------------

void FrmRastreoImputes::Form_Load()
{
    zz::gUtil().InicializaFormulario(*this, false);
    ServiciosSesion& s = servicios();
    s.VerificaConexion();
    s.AplicaEstilo(*this);
    AjustaAlTexto();
    s.CargaBarraEstado(*sbStatusBar, QString());
    // The message panel carries the saves' progress and the window's notices: it takes the room the
    // version panel does not need, so its text shows whole at the design size. The session's panels
    // show their texts whole (a server's folder is long) where the message panel keeps that room;
    // their tooltips carry them whole in any case.
    sbStatusBar->setPanelShares({0.34, 0.14, 0.12, 0.12, 0.1, 0.08, 0.1}, 1);
    Inicializa(false);

    const bool pedido = MismoTexto(s.Cfg(QStringLiteral("RelacionaCBaNP")), "SI");
    FrmPedido->setEnabled(pedido);
    FrmPedido->setVisible(pedido);
    SSTab1->setTabEnabledFlag(1, true);
    SSTab1->setTabEnabledFlag(2, true);
    Toolbar1->Buttons(QStringLiteral("AutoAplicacion"))->setVisible(true);
    prefijoPersonal_ = s.Cfg(QStringLiteral("TituloPersonal"));

    cmbUnegocio->clear();
    cmbUnegocio->addItem(QString());
    ado::Recordset unidades;
    db::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_UnidadNegocio"), unidades);
    if (!unidades.Eof()) {
        zz::Utilidades& util = zz::gUtil();
        for (; !unidades.Eof(); unidades.MoveNext()) {
            const QString codigo = rt::Trim(util.ObtieneValorCampo(unidades[QStringLiteral("codigo")]).text());
            const QString descripcion =
                rt::Trim(util.ObtieneValorCampo(unidades[QStringLiteral("Descripcion")]).text());
            cmbUnegocio->addItem(codigo + QStringLiteral(" - ") + descripcion + QString(100, u' ') + codigo);
        }
    }
    AjustaAlTexto();
    cargada_ = true;
    // A termination asked while the start-up ran and did not end it: the shutdown follows from the
    // event loop, once the window stands.
    if (salidaPedida_) QMetaObject::invokeMethod(this, &FrmRastreoImputes::Form_Unload, Qt::QueuedConnection);
}

void FrmRastreoImputes::Inicializa(bool SoloDetalle)
{
    if (cargando_ || grabando_) return;  // a load or a save is running; the reset waits for its end
    LblNombre->clear();
    // The type field is emptied below: a description left here would name a type no longer given.
    lblTC->clear();
    LiberaBloqueo();
    SSTab1->setTab(0);
    Toolbar1->Buttons(QStringLiteral("Guardar"))->setEnabled(true);

    const QString tipo = rt::Trim(rt::Mid(CmbCpte->currentText(), 200));
    const bool cobranza = MismoTexto(tipo, "CB") || MismoTexto(tipo, "CBCT") || MismoTexto(tipo, "PG");
    const QString tag = cobranza ? QStringLiteral("COBRANZAS") : QStringLiteral("V_TA_COMPROBANTES");
    for (const char* campo : {"SUCURSAL", "NUMERO", "LETRA"})
        Campo(QString::fromLatin1(campo))->setProperty("Tag", tag);

    if (!SoloDetalle) {
        CmbCpte->clear();
        for (const TipoComprobante& t : kTiposComprobante) {
            const QString nombre = QString::fromLatin1(t.nombre);
            CmbCpte->addItem(nombre + QString(200 - nombre.size(), u' ') + QString::fromLatin1(t.codigo));
        }
        CmbCpte->setCurrentIndex(-1);
    }
    zz::gCamposForm().LimpiaFormulario(*this);
    InicializaGrids();
    LimpiaListas();
    Toolbar1->Buttons(QStringLiteral("AutoAplicacion"))->setEnabled(true);
}

// ---- Keys and toolbar ------------------------------------------------------------------------------

void FrmRastreoImputes::Form_KeyDown(int KeyCode, int /*Shift*/)
{
    const bool ordenDeVentana = KeyCode == kEscape || KeyCode == kF2 || KeyCode == kF9;
    if (ordenDeVentana && (cargando_ || grabando_)) {
        // The running load or save owns the lists: the key is refused, and says so.
        AvisaEspera();
        QApplication::beep();
        return;
    }
    switch (KeyCode) {
    case kEscape: Toolbar1_ButtonClick(QStringLiteral("Salir")); break;
    case kF2:
        // The toolbar advertises "[F2] Guardar": the key does what its tooltip says.
        Toolbar1_ButtonClick(QStringLiteral("Guardar"));
        break;
    case kF5: Toolbar1_ButtonClick(QStringLiteral("Consultar")); break;
    case kF9: cmdCargar_Click(); break;
    default: break;
    }
}

namespace {
const QString kEsperaCarga = QStringLiteral("Espere a que termine la carga de comprobantes");
const QString kEsperaGrabacion = QStringLiteral("Espere a que termine la grabación");
}  // namespace

void FrmRastreoImputes::AvisaEspera()
{
    ctl::StatusBarPanel& panel = sbStatusBar->Panels(QStringLiteral("MENSAJE"));
    if (!mensajeAntesDeEspera_) mensajeAntesDeEspera_ = panel.Text();
    panel.setText(cargando_ ? kEsperaCarga : kEsperaGrabacion);
}

void FrmRastreoImputes::QuitaAvisoDeEspera()
{
    if (!mensajeAntesDeEspera_) return;
    ctl::StatusBarPanel& panel = sbStatusBar->Panels(QStringLiteral("MENSAJE"));
    // What the work wrote after the refusal (a save's progress) stays.
    if (panel.Text() == kEsperaCarga || panel.Text() == kEsperaGrabacion) panel.setText(*mensajeAntesDeEspera_);
    mensajeAntesDeEspera_.reset();
}

void FrmRastreoImputes::Toolbar1_ButtonClick(const QString& key)
{
    if (MismoTexto(key, "Consultar")) {
        CmdConsultar();
    } else if (MismoTexto(key, "Refresh")) {
        Inicializa(false);
    } else if (MismoTexto(key, "Guardar")) {
        GrabaAplicaciones();
    } else if (MismoTexto(key, "Salir")) {
        Form_Unload();
    } else if (MismoTexto(key, "AutoAplicacion")) {
        if (!cargando_) AplicacionAutomatica();
    } else if (MismoTexto(key, "CargaManual")) {
        if (!cargando_) CargaManual();
    }
}

bool FrmRastreoImputes::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::Resize && VxDbGrid1 && objeto == VxDbGrid1->parentWidget()) {
        try {
            AjustaGrillaHistorial();
        } catch (const std::exception&) {}  // a page too small for the grid leaves it as it was
        return false;
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (const QVariant indice = objeto->property("Index");
            indice.isValid() && std::find(txtFields.begin(), txtFields.end(), objeto) != txtFields.end()) {
            const int i = indice.toInt();
            const int codigo = zz::CamposFormulario::CodigoTecla(*tecla);
            if (txtFields[static_cast<size_t>(i)]->isReadOnly()) {
                // A field that feeds a running load takes nothing: no character, no validation.
                const QString texto = tecla->text();
                return zz::gCamposForm().EsTeclaAvance(codigo) || (texto.size() == 1 && texto.at(0).isPrint());
            }
            if (zz::gCamposForm().EsTeclaAvance(codigo)) {
                txtFields_KeyDown(i, codigo, static_cast<int>(tecla->modifiers()));
                return true;
            }
            if (codigo == kTab && EsCampoEspecial(i)) {
                // The special application's fields leave padded by Tab as by Enter; Tab then moves on.
                CampoValida(txtFields[static_cast<size_t>(i)]);
                return ErrorValidacion;
            }
            const QString texto = tecla->text();
            if (texto.size() == 1 && texto.at(0).isPrint()) {
                int ascii = texto.at(0).unicode();
                if (txtFields_KeyPress(i, ascii)) return false;
                if (ascii != 0) txtFields[static_cast<size_t>(i)]->insert(QString(QChar(ascii)));
                return true;
            }
        }
        return false;
    }
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        const auto it = std::find(txtFields.begin(), txtFields.end(), objeto);
        if (it != txtFields.end()) {
            const int i = static_cast<int>(it - txtFields.begin());
            if (evento->type() == QEvent::FocusIn)
                txtFields_GotFocus(i);
            else
                txtFields_LostFocus(i);
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// ---- Tabs and layout -------------------------------------------------------------------------------

void FrmRastreoImputes::SSTab1_Click(int /*tabAnterior*/)
{
    try {
        // The first field of the tab shown: what is typed next goes where the eye is.
        const int tab = SSTab1->Tab();
        Campo(tab == 0   ? QStringLiteral("TC")
              : tab == 2 ? QStringLiteral("CUENTAhistorial")
                         : QStringLiteral("CUENTA"))
            ->setFocus();
    } catch (const rt::RuntimeError&) {}
    Toolbar1->setVisible(SSTab1->Tab() != 2);
}

void FrmRastreoImputes::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    if (!disenoAplicado_) {
        disenoAplicado_ = true;
        ColocaEnPantalla();
        Form_Resize();
    }
    // The window opens with the focus on its first control, the tab strip, as no field has had it yet:
    // F5 then looks up for the first field (CampoActual 0) and Tab goes on to the tab's fields.
    if (focusWidget() == nullptr) SSTab1->setFocus(Qt::ActiveWindowFocusReason);
}

void FrmRastreoImputes::ColocaEnPantalla()
{
    // Before the window system frames it, the window is centred by its client area: one as large as the
    // screen lets it be would stand with its title bar above the screen's top edge. Its frame is placed whole in
    // the screen's available area instead, where the window system then puts it.
    QWindow* nativa = windowHandle();
    if (nativa == nullptr || frameGeometry() != geometry()) return;
    const QRect disponible = screen()->availableGeometry();
    QRect lugar(QPoint(0, 0), size() + Marco());
    lugar.moveCenter(geometry().center());
    const auto dentro = [](int desde, int largo, int inicio, int disponibleLargo) {
        return std::clamp(desde, inicio, std::max(inicio, inicio + disponibleLargo - largo));
    };
    lugar.moveTopLeft({dentro(lugar.left(), lugar.width(), disponible.left(), disponible.width()),
                       dentro(lugar.top(), lugar.height(), disponible.top(), disponible.height())});
    move(lugar.topLeft());
    nativa->setFramePosition(lugar.topLeft());
}

void FrmRastreoImputes::SigueAlFoco(QWidget* foco)
{
    // The focus moved by a key or by the program (a field validated, a frame closed) brings its control
    // into sight; a click lands on a control already in sight, and the view stays where it is.
    if (foco == nullptr || !lienzo_->isAncestorOf(foco) || QApplication::mouseButtons() != Qt::NoButton) return;
    // The control comes into sight whole where the area has room for it: a field is read from its first
    // character on, the part around its cursor with the rest. A check list comes with its total and the difference
    // under it: its amounts and their sums are read together.
    QRect zona = EnElLienzo(*foco);
    if (foco == Lvw1 || foco == Lvw2) {
        for (const QLabel* total : {foco == Lvw1 ? lblIZQ : lblDer, foco == Lvw1 ? lblIZQImp : lblDerImp,
                                    static_cast<QLabel*>(lblDif), static_cast<QLabel*>(lblDifImp)})
            zona |= EnElLienzo(*total);
    }
    MuestraEnElArea(zona);
    // A control larger than the area shows where it works: a field's cursor, a list's current cell.
    desplazable_->ensureWidgetVisible(foco);
}

void FrmRastreoImputes::SigueLaCelda(const QAbstractItemView& vista)
{
    if (!vista.hasFocus() || vista.window() != this || QApplication::mouseButtons() != Qt::NoButton) return;
    const QRect celda = vista.visualRect(vista.currentIndex());
    if (!celda.isValid()) return;
    // The part of the cell the view shows: it scrolls its own rows and columns first.
    const QRect mostrada(vista.viewport()->mapTo(lienzo_, QPoint(0, 0)), vista.viewport()->size());
    MuestraEnElArea(QRect(vista.viewport()->mapTo(lienzo_, celda.topLeft()), celda.size()) & mostrada);
}

QRect FrmRastreoImputes::EnElLienzo(const QWidget& control) const
{
    return {control.mapTo(lienzo_, QPoint(0, 0)), control.size()};
}

void FrmRastreoImputes::MuestraEnElArea(const QRect& zona)
{
    // The whole zone where the area has room for it; else its left and top edges. Each direction on
    // its own, moved no further than it must be; but back towards the start it goes all the way when
    // the zone then shows whole, so that the caption left of a field and the tab strip above it come
    // with it.
    constexpr int kMargen = 4;
    if (zona.isEmpty()) return;
    const auto muestra = [](QScrollBar& barra, int desde, int largo, int visible) {
        const int inicio = desde - kMargen;
        const int fin = desde + largo + kMargen;
        if (fin - inicio > visible)
            barra.setValue(inicio);
        else if (inicio < barra.value())
            barra.setValue(fin - barra.minimum() <= visible ? barra.minimum() : inicio);
        else if (fin > barra.value() + visible)
            barra.setValue(fin - visible);
    };
    const QSize visible = desplazable_->viewport()->size();
    muestra(*desplazable_->horizontalScrollBar(), zona.x(), zona.width(), visible.width());
    muestra(*desplazable_->verticalScrollBar(), zona.y(), zona.height(), visible.height());
}

void FrmRastreoImputes::resizeEvent(QResizeEvent* evento)
{
    QMainWindow::resizeEvent(evento);
    Form_Resize();
}

void FrmRastreoImputes::ColocaLienzo()
{
    // The central area and the status bar take the window's size now, shown or not.
    if (QLayout* disposicion = layout()) disposicion->activate();
    const QSize minimo = lienzo_->minimumSize();
    const QSize area = desplazable_->size();
    const int barra = desplazable_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, desplazable_);
    // A scroll bar takes room from the other direction, which may then need its own.
    bool horizontal = area.width() < minimo.width();
    const bool vertical = area.height() - (horizontal ? barra : 0) < minimo.height();
    horizontal = horizontal || area.width() - (vertical ? barra : 0) < minimo.width();
    lienzo_->resize(std::max(area.width() - (vertical ? barra : 0), minimo.width()),
                    std::max(area.height() - (horizontal ? barra : 0), minimo.height()));
}

void FrmRastreoImputes::Form_Resize()
{
    ColocaLienzo();
    // The window's outer size as the design's rules see it: the client area as designed or as large as
    // the window gives it (the part the scroll bars reach included), with the status bar and the frame
    // around it.
    const QSize marco = Marco();
    const int barraEstado = std::max(0, height() - desplazable_->height());
    const int W = Tw(lienzo_->width() + marco.width());
    const int H = Tw(lienzo_->height() + barraEstado + marco.height());
    const auto alto = [this](int twips) { return static_cast<int>(std::lround(twips * escala_.vertical)); };
    // Places inside a tab are measured from the tab control's top, its tab strip included.
    const int franjaPestanas = Tw(SSTab1->tabBar()->height());
    // Each statement is a step of its own: one that fails (a negative size while the window is
    // minimised) is passed over and the next one runs.
    // The tabs never reach past the client area (a window system's frame is thinner than the one the
    // design rules allow for).
    PasoDeDiseno([&] { FijaAncho(SSTab1, std::min(W - 100, Tw(lienzo_->width()))); });
    PasoDeDiseno([&] { FijaAlto(SSTab1, std::min(H - 700, Tw(lienzo_->height()))); });
    PasoDeDiseno([&] { FijaAncho(Lvw1, EnTwips(SSTab1).ancho / 2 - 100); });
    PasoDeDiseno([&] { FijaAncho(Lvw2, EnTwips(SSTab1).ancho / 2 - 100); });
    PasoDeDiseno([&] { FijaIzquierda(Lvw2, EnTwips(Lvw1).izquierda + EnTwips(Lvw1).ancho + 100); });
    PasoDeDiseno([&] { FijaAlto(Lvw1, EnTwips(SSTab1).alto - alto(2700)); });
    PasoDeDiseno([&] { FijaAlto(Lvw2, EnTwips(SSTab1).alto - alto(2700)); });
    PasoDeDiseno([&] { FijaAncho(lbl3, EnTwips(Lvw1).ancho); });
    PasoDeDiseno([&] { FijaAncho(lbl4, EnTwips(Lvw2).ancho); });
    PasoDeDiseno([&] { FijaIzquierda(lbl4, EnTwips(Lvw2).izquierda); });
    PasoDeDiseno([&] { FijaArriba(CmdMarcaDer, EnTwips(lbl4).arriba); });
    PasoDeDiseno([&] { FijaIzquierda(CmdMarcaDer, EnTwips(lbl4).izquierda); });
    PasoDeDiseno([&] { FijaArriba(FrmContador, H - 500 - 2 * EnTwips(FrmContador).alto - franjaPestanas); });
    // A taller tab strip (a larger font) would lay the totals over the lists' bottom edge and their
    // scroll bars: the lists end above the totals.
    PasoDeDiseno([&] {
        for (ctl::ListView* lista : {Lvw1, Lvw2})
            FijaAlto(lista, std::min(EnTwips(lista).alto, EnTwips(FrmContador).arriba - EnTwips(lista).arriba - 30));
    });
    PasoDeDiseno([&] { FijaAncho(FrmContador, W); });
    ColocaTotales();
    PasoDeDiseno([&] { AjustaGrillaHistorial(); });
}

void FrmRastreoImputes::ColocaTotales()
{
    PasoDeDiseno([&] { FijaIzquierda(lblDerImp, EnTwips(FrmContador).ancho - EnTwips(lblDerImp).ancho - 200); });
    PasoDeDiseno([&] { FijaIzquierda(lblDer, EnTwips(lblDerImp).izquierda - EnTwips(lblDer).ancho); });
    PasoDeDiseno([&] { FijaIzquierda(lblDifImp, EnTwips(FrmContador).ancho / 2 - EnTwips(lblDifImp).ancho / 2); });
    PasoDeDiseno([&] { FijaIzquierda(lblDif, EnTwips(lblDifImp).izquierda - EnTwips(lblDif).ancho); });
}

void FrmRastreoImputes::AjustaTotales()
{
    // The totals are data: each amount's box grows to show its text whole, never below its design.
    for (QLabel* total : {lblIZQImp, lblDerImp, lblDifImp}) {
        const int diseno =
            Escalado(total->property(kLugarDiseno).toRect(), escala_.horizontal, escala_.vertical).width();
        const int texto = total->fontMetrics().horizontalAdvance(total->text()) + 2 * total->frameWidth() +
                          2 * total->margin() + total->fontMetrics().horizontalAdvance(u' ');
        total->resize(std::max(diseno, texto), total->height());
    }
    ColocaTotales();
}

void FrmRastreoImputes::AjustaGrillaHistorial()
{
    // The grid ends inside its tab page, so its own status line ("Orden: ...") stays whole and in
    // sight above the window's status bar; the page is measured whenever it gets its size.
    const QWidget& pagina = *VxDbGrid1->parentWidget();
    const int margen = VxDbGrid1->x();
    FijaAncho(VxDbGrid1, Tw(pagina.width() - 2 * margen));
    FijaAlto(VxDbGrid1, Tw(pagina.height() - VxDbGrid1->y() - margen));
}

// ---- Shutdown ----------------------------------------------------------------------------------------

void FrmRastreoImputes::closeEvent(QCloseEvent* evento)
{
    if (cargando_ || grabando_) {
        evento->ignore();  // the running load or save owns the lists; closing waits for its end
        return;
    }
    evento->accept();
    Form_Unload();
}

void FrmRastreoImputes::PideSalida()
{
    if (!cargada_ || cargando_ || grabando_) {
        // The load stops at its next row and the shutdown follows it. During the start-up its boxes and
        // dialogs are cancelled instead, so that it ends the program through its own way out (the
        // sign-in given up, the connection dialog closed): the shutdown cannot run under an open box,
        // whose parent window it would delete.
        if (salidaPedida_) return;  // already asked: the boxes are being answered
        salidaPedida_ = true;
        RespondeCuadrosParaSalir();
        return;
    }
    Form_Unload();
}

void FrmRastreoImputes::RespondeCuadrosParaSalir()
{
    // A box the running work waits on would hold the program (and the account's lock) until someone
    // answers: each one, now and until the end, is answered Anular, or closed when it has no Anular.
    // Any other dialog (the start-up's sign-in or connection dialog) is left as its Cancel leaves it.
    const auto responde = [] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* cuadro = qobject_cast<QMessageBox*>(modal);
        if (!cuadro) {
            if (auto* dialogo = qobject_cast<QDialog*>(modal)) dialogo->reject();
            return;
        }
        for (QAbstractButton* boton : cuadro->buttons()) {
            if (boton->text() == QStringLiteral("Anular")) {
                boton->click();
                return;
            }
        }
        if (QAbstractButton* escape = cuadro->escapeButton())
            escape->click();
        else
            cuadro->reject();
    };
    responde();
    auto* reloj = new QTimer(this);
    connect(reloj, &QTimer::timeout, this, responde);
    reloj->start(kIntervaloRespuestaSalidaMs);
}

void FrmRastreoImputes::Form_Unload()
{
    if (cargando_ || grabando_ || cerrando_) return;
    cerrando_ = true;
    LiberaBloqueo();
    servicios().FinalizaAplicacion();
    rt::End(rt::exitcode::Shutdown);
}

}  // namespace workbench
