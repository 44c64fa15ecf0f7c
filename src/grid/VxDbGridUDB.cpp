/*
 * A paged grid control built from Qt widgets: a filter bar (page size, search field, search and
 * tool buttons), a flex grid, a command bar (page buttons, page list, sort controls, column
 * chooser) and a status line with a progress bar. The host sets the connection, statement and
 * properties, then calls LoadVxDBGrid, which opens the connection, splits the select list,
 * discovers the columns (CargarCampos) and runs CargarPaginas. CargarPaginas counts rows only
 * while TotalRegistros_ is 0, plans the page list and calls MostrarPagina. MostrarPagina selects
 * the page in cboPagSelect, whose change signal runs CargarGrid to build the page statement from
 * OrderBy_, FiltroBusqueda_ and the select list and fill the grid. Every layout measure is a
 * design box in twips that Coloca stores and scales by 15, and the bars grow with their fonts
 * through AcomodaBarras before Disponer divides the height.
 */
#include "VxDbGridUDB.h"

#include "FrmCampos.h"
#include "ModExportarExcel.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/ListaDesplegable.h"
#include "platform/controls/MedidaTexto.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/ToolButton.h"
#include "platform/data/ConnectionString.h"
#include "platform/maker/Utilidades.h"
#include "session/ModErrores.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <cstdint>
#include <limits>
#include <vector>

namespace grid {

using rt::pasos::Paso;
using rt::pasos::Seguir;
namespace sen = sentencias;

namespace {
// The compare-mode argument handed to rt::InStr and rt::StrComp at every text search in this file.
constexpr int kTexto = 1;
// Every design measure is in twips; 15 of them make one pixel here, so the control's 8265 twips of
// width come to 551 pixels.
constexpr int kTwipsPorPixel = 15;
// Header colour of the sorted column for OrdenSent 1; the next one is used for OrdenSent 2, and
// kColorEncontrado marks the cells a search on the current page finds.
const QColor kColorAscendente(217, 246, 210);
const QColor kColorDescendente(238, 214, 238);
const QColor kColorEncontrado(192, 232, 232);
const QString kAvisoUsuario = QStringLiteral("Aviso al Usuario");

// The design's places of the parts the layout moves, in twips.
constexpr CajaTwips kDisenoFiltros{45, -60, 8205, 540};
// The grid's design top of 465 twips lies 525 below the filter bar's top of -60;
// kFiltrosVistaAbajo takes that difference as the filter bar's depth in sight.
constexpr CajaTwips kDisenoGrilla{45, 465, 8175, 4125};
constexpr CajaTwips kDisenoComandos{60, 4530, 8145, 600};
// The part of each bar in sight, from its top edge, in twips: the filter bar starts above the
// control and the grid lies over its foot; the grid's foot lies over the command bar's top.
constexpr int kFiltrosVistaArriba = 60;
// 465 - (-60) = 525 twips of the filter bar reach down to the grid's top.
constexpr int kFiltrosVistaAbajo = kDisenoGrilla.Top - kDisenoFiltros.Top;
constexpr int kComandosVistaArriba = 65;
// The command bar is in sight down to its whole design height of 600 twips.
constexpr int kComandosVistaAbajo = kDisenoComandos.Height;

// Integer division drops the remainder: 165 twips give 11 pixels, 14 twips give 0.
constexpr int Px(int twips) { return twips / kTwipsPorPixel; }

// A command line set by FijaLineaComandos; while it holds a value, FormularioGuardado keys the
// saved column choice with it instead of the process arguments. Being a function-local static, it
// is one per process and shared by every grid.
std::optional<QString>& lineaComandosPrueba()
{
    static std::optional<QString> linea;
    return linea;
}

// Four of the font's widest digit: the longest page size the box is made to show.
QString CuatroCifras(const QFont& fuente)
{
    const QFontMetricsF medidas(fuente);
    // Starts from '0' and replaces the digit only when another is strictly wider, so among digits
    // of equal width the lowest wins; if all are equal the result is "0000".
    QChar ancha = u'0';
    for (char16_t cifra = u'1'; cifra <= u'9'; ++cifra)
        if (medidas.horizontalAdvance(QChar(cifra)) > medidas.horizontalAdvance(ancha)) ancha = QChar(cifra);
    return QString(4, ancha);
}

// Reporter of the trapping loaders: the shared error box, its answer decides.
Seguir AlReportador(const rt::RuntimeError& error) { return rt::pasos::segunRespuesta(sesion::MuestraError(error)); }

using FormatoCelda = std::function<QString(const rt::Variant&)>;

// A cell's text: the host's way of showing its column when it has one; null values stay blank.
QString TextoCelda(const rt::Variant& valor, const FormatoCelda* formato)
{
    // Null and empty values both give blank text, and neither ever reaches the host's formatter.
    if (valor.isNull() || valor.isEmpty()) return {};
    return formato ? (*formato)(valor) : valor.toString();
}

// The host's way of showing each column of a result (nullptr for none), looked up once per read.
std::vector<const FormatoCelda*> FormatosDe(const std::map<QString, FormatoCelda>& formatos, const ado::Recordset& rs)
{
    // One entry per recordset field in field order, so entry i goes with rs[i] while the rows are
    // read; the name is upper-cased because FormatoColumna stores its keys that way.
    std::vector<const FormatoCelda*> deColumnas;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const auto it = formatos.find(rs.Fields(i).Name().toUpper());
        deColumnas.push_back(it == formatos.end() ? nullptr : &it->second);
    }
    return deColumnas;
}
}  // namespace

// The page list: one entry per page, made on demand, so a million rows cost no list of entries.
class PaginasModelo : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat list: only the invisible root has rows.
        return parent.isValid() ? 0 : static_cast<int>(paginas_);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        // Rows count from 0 and pages from 1, so row 0 shows "1"; the text is made when asked,
        // nothing is stored per page.
        return QString::number(index.row() + 1);
    }
    void fija(qint64 paginas)
    {
        // The reset tells the combo box and its view that the whole list changed, so no stale
        // count remains.
        beginResetModel();
        // rowCount returns an int, so a larger count is capped at the int maximum and a negative
        // one gives an empty list.
        paginas_ = std::clamp<qint64>(paginas, 0, std::numeric_limits<int>::max());
        endResetModel();
    }

private:
    qint64 paginas_ = 0;
};

// ---- Property bag --------------------------------------------------------------------------------

QVariant BolsaPropiedades::lee(const QString& clave, const QVariant& porDefecto) const
{
    // Keys are stored lower-cased, so "PageSize" and "pagesize" read the same value; a key never
    // written gives porDefecto.
    return valores_.value(clave.toLower(), porDefecto);
}

void BolsaPropiedades::escribe(const QString& clave, const QVariant& valor, const QVariant& porDefecto)
{
    const QString k = clave.toLower();
    // A value equal to its given default is not kept: an entry written earlier is dropped, so the
    // bag holds only what differs. Without a default (an invalid QVariant) every value is stored.
    if (porDefecto.isValid() && valor == porDefecto) {
        valores_.remove(k);
        orden_.removeAll(clave);
        return;
    }
    // orden_ records the order in which keys were first written; rewriting an existing key keeps
    // its place.
    if (!valores_.contains(k)) orden_ << clave;
    valores_.insert(k, valor);
}

// ---- Creation ------------------------------------------------------------------------------------

VxDbGridUDB::VxDbGridUDB(QWidget* parent) : QWidget(parent)
{
    // The controls must exist before the tab chain and the signal relays refer to them.
    CreaControles();
    FijaOrdenTabulacion();
    ConectaRelevos();
    PaginaActual_ = 1;
    CamposSel_.clear();
    // The page-size box starts empty; ActualizarControles later shows PageSize_ there or picks the
    // box's first entry.
    CboRegistros->setEditText(QString());
    // The inner grid and cell editor are exposed to the host under these names.
    MsFlexGrid = MSFlexGrid1;
    TxtEdit = txtEdit1;
    // Disabled until LoadVxDBGrid has an open connection and an accepted statement.
    setEnabled(false);
    // The grid's top starts at its design place; Disponer moves it under the command bar when that
    // bar is aligned at the top.
    arribaGrilla_ = kDisenoGrilla.Top;
    // 8265 x 5370 twips, that is 551 x 358 pixels.
    resize(8265 / kTwipsPorPixel, 5370 / kTwipsPorPixel);
}

// Qt deletes the child controls after this part of the object is gone; a focus change while
// they go must not reach this object's slots or event filter any more.
VxDbGridUDB::~VxDbGridUDB()
{
    for (QObject* hijo : findChildren<QObject*>()) {
        hijo->removeEventFilter(this);
        hijo->disconnect(this);
    }
}

void VxDbGridUDB::Coloca(QWidget* control, const CajaTwips& caja)
{
    // The box is remembered in twips; the fitting of the bar contents reads it back, so shifts are
    // counted from the design place and a second layout does not add to the first.
    cajas_[control] = caja;
    // Sizes are kept at one pixel or more: a 14-twip height would otherwise become 0 pixels.
    control->setGeometry(caja.Left / kTwipsPorPixel, caja.Top / kTwipsPorPixel,
                         std::max(1, caja.Width / kTwipsPorPixel), std::max(1, caja.Height / kTwipsPorPixel));
}

// A control never placed through Coloca gives a default-constructed box.
CajaTwips VxDbGridUDB::Caja(const QWidget* control) const { return cajas_.value(control); }

void VxDbGridUDB::CreaControles()
{
    // The three bands come first because CreaBarraFiltros and CreaBarraComandos parent their
    // controls to FrmFiltros and FrmComandos.
    FrmFiltros = new QFrame(this);
    Coloca(FrmFiltros, kDisenoFiltros);
    MSFlexGrid1 = new ctl::FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    Coloca(MSFlexGrid1, kDisenoGrilla);
    FrmComandos = new QFrame(this);
    Coloca(FrmComandos, kDisenoComandos);
    CreaBarraFiltros();
    CreaBarraComandos();

    StatusBar1 = new ctl::StatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    // Panel 1 carries the " Orden: ..." text ArmarOrden writes; Disponer sizes the status line by
    // this panel's label.
    StatusBar1->addPanel(QStringLiteral("Orden"), ctl::StatusBarPanel::sbrText, 5325 / kTwipsPorPixel);
    StatusBar1->addPanel(QStringLiteral("P2"), ctl::StatusBarPanel::sbrText, 1440 / kTwipsPorPixel);
    StatusBar1->addPanel(QStringLiteral("P3"), ctl::StatusBarPanel::sbrText, 1440 / kTwipsPorPixel);
    // Only a starting place: Disponer recomputes the status line's top and height from the
    // control's height and font.
    Coloca(StatusBar1, {0, 5115, 8265, 255});
    Pbar = new QProgressBar(this);
    Pbar->setRange(0, 100);
    Pbar->setValue(0);
    Pbar->setTextVisible(false);
    Coloca(Pbar, {6840, 5175, 1320, 165});
    CmdCancel = new ctl::CommandButton(QStringLiteral("Cancelar carga..."), this);
    Coloca(CmdCancel, {5385, 5130, 1395, 225});
    CmdCancel->hide();
    // Cancel only raises a flag; CargarPaginas checks it in its second step, and each loader sets
    // it back to false before or after a run.
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CancelarCarga_ = true; });
    txtEdit1 = new QLineEdit(this);
    txtEdit1->setFrame(false);
    Coloca(txtEdit1, {2190, 1215, 885, 285});
    txtEdit1->hide();  // the cell editor shows only while a cell is edited
    // Its mouse, focus and key events become the txtEdit signals in eventFilter.
    txtEdit1->installEventFilter(this);
    txtEdit1->setMouseTracking(true);
}

void VxDbGridUDB::CreaBarraFiltros()
{
    Label1 = new QLabel(QStringLiteral("Registros:"), FrmFiltros);
    Coloca(Label1, {120, 225, 1230, 225});
    CboRegistros = new QComboBox(FrmFiltros);
    CboRegistros->setEditable(true);
    CboRegistros->setInsertPolicy(QComboBox::NoInsert);
    CboRegistros->setCompleter(nullptr);  // a typed "3" stays 3, never completed to 30
    // The offered sizes; ConfirmaTamanioPagina accepts any typed size from 1 to 2000.
    CboRegistros->addItems({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"});
    Coloca(CboRegistros, {1005, 165, 735, 315});
    // The box keeps the focus and hands the keys to its edit line itself, past any filter on the
    // line: its keys are filtered on the box. Text that arrives by no key (a pasted selection) is
    // held to digits too.
    CboRegistros->installEventFilter(this);
    // The pattern allows only digits, the empty text included: pasting "12a" is refused while "12"
    // is taken.
    CboRegistros->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), CboRegistros));
    // Qt's editable box also raises activated when the focus leaves it holding a typed text that names
    // an entry: Tab out of the box would reload the pages and throw the focus back to the grid. A
    // typed size takes effect only with Enter, so leaving the box chooses nothing.
    disconnect(CboRegistros->lineEdit(), &QLineEdit::editingFinished, CboRegistros, nullptr);
    // A chosen entry reloads the pages at once at that size; a typed size arrives through Enter in
    // TeclaTamanioPagina.
    connect(CboRegistros, &QComboBox::activated, this, [this](int) { CboRegistros_Click(); });
    Label2 = new QLabel(QStringLiteral("Buscar por:"), FrmFiltros);
    Coloca(Label2, {1755, 225, 990, 225});
    // Both captions bold and dark grey; AcomodaAnchos later widens them if their bold text needs
    // more than the design room.
    for (QLabel* etiqueta : {Label1, Label2}) {
        QFont negrita = etiqueta->font();
        negrita.setBold(true);
        etiqueta->setFont(negrita);
        etiqueta->setStyleSheet(QStringLiteral("color: rgb(64, 64, 64);"));
    }
    CboFiltroCampo = new QComboBox(FrmFiltros);
    Coloca(CboFiltroCampo, {2805, 165, 1530, 315});
    Toolbar1 = new QToolBar(FrmFiltros);
    Toolbar1->setIconSize(QSize(16, 16));
    Coloca(Toolbar1, {4350, 150, 1605, 330});
    // Each toolbar button is registered in botones_ under its lower-cased key, which BotonBarra
    // and FijaOrdenTabulacion look up.
    const auto boton = [this](QToolBar* barra, const QString& clave, const QString& ayuda, const QString& texto) {
        auto* b = new ctl::ToolButton(barra);
        b->setText(texto);
        b->setToolTip(ayuda);
        b->setObjectName(clave);
        barra->addWidget(b);
        botones_.insert(clave.toLower(), b);
        return b;
    };
    QToolButton* buscar = boton(Toolbar1, QStringLiteral("BUSCAR"), QStringLiteral("Buscar"), QStringLiteral("?"));
    menuBuscar_ = new QMenu(buscar);
    // Entry 1 searches the page on view and entry 2 all pages, the values 1 and 2 Find_ takes
    // through MarcaMenu and MenuElegido.
    menuBuscar_->addAction(QStringLiteral("  Buscar en Página Actual"))->setData(QStringLiteral("ActualPage"));
    menuBuscar_->addAction(QStringLiteral("  Buscar en todas las Páginas"))->setData(QStringLiteral("AllPage"));
    buscar->setMenu(menuBuscar_);
    // The button itself starts the search; only its arrow opens the menu.
    buscar->setPopupMode(QToolButton::MenuButtonPopup);
    boton(Toolbar1, QStringLiteral("ACTUALIZAR"), QStringLiteral("Actualizar"), QStringLiteral("↻"));
    boton(Toolbar1, QStringLiteral("AJUSTACOL"), QStringLiteral("Ajustar Columnas"), QStringLiteral("↔"));
    boton(Toolbar1, QStringLiteral("Excel"), QStringLiteral("Exportar a Excel"), QStringLiteral("X"));
    // Each click passes the key as written; Toolbar1_ButtonClick upper-cases it, so "Excel"
    // reaches its "EXCEL" branch.
    for (const QString& clave :
         {QStringLiteral("BUSCAR"), QStringLiteral("ACTUALIZAR"), QStringLiteral("AJUSTACOL"), QStringLiteral("Excel")})
        connect(botones_.value(clave.toLower()), &QToolButton::clicked, this,
                [this, clave] { Toolbar1_ButtonClick(clave); });
    // Menu entry i reaches the handler as i + 1, the 1-based number MenuElegido expects.
    const QList<QAction*> entradasBuscar = menuBuscar_->actions();
    for (int i = 0; i < entradasBuscar.size(); ++i)
        connect(entradasBuscar[i], &QAction::triggered, this, [this, i] { Toolbar1_ButtonMenuClick(i + 1); });
    // The bar is as wide as its buttons need, so none of them hides behind an overflow arrow; the
    // search box follows it.
    const int anchoBarra = std::max(1605, (Toolbar1->sizeHint().width() + 2) * kTwipsPorPixel);
    Coloca(Toolbar1, {4350, 150, anchoBarra, 330});
    txtBuscar = new QLineEdit(FrmFiltros);
    // The search box starts where the toolbar's final width ends.
    Coloca(txtBuscar, {4350 + anchoBarra, 165, 2145, 315});
    // Enter in the search box is caught in eventFilter and starts the search.
    txtBuscar->installEventFilter(this);
}

void VxDbGridUDB::CreaBarraComandos()
{
    // Buttons that go to the first or last page show a text arrow with a bar; the single-step
    // buttons use Qt's arrow type.
    const auto pagina = [this](const QString& ayuda, Qt::ArrowType flecha, bool doble, const CajaTwips& caja) {
        auto* b = new ctl::ToolButton(FrmComandos);
        b->setToolTip(ayuda);
        if (doble)
            b->setText(flecha == Qt::LeftArrow ? QStringLiteral("|◀") : QStringLiteral("▶|"));
        else
            b->setArrowType(flecha);
        Coloca(b, caja);
        return b;
    };
    cmdPrimero = pagina(QStringLiteral("Primer Página"), Qt::LeftArrow, true, {0, 75, 525, 510});
    cmdAnterior = pagina(QStringLiteral("Página Anterior"), Qt::LeftArrow, false, {510, 75, 525, 510});
    Shape1 = new QFrame(FrmComandos);
    Shape1->setStyleSheet(QStringLiteral("background: white;"));
    Coloca(Shape1, {1065, 105, 1725, 465});
    lblPaginas = new QLabel(FrmComandos);
    lblPaginas->setAlignment(Qt::AlignCenter);
    lblPaginas->setStyleSheet(QStringLiteral("color: black; background: white;"));
    QFont negrita = lblPaginas->font();
    negrita.setBold(true);
    lblPaginas->setFont(negrita);
    Coloca(lblPaginas, {1080, 135, 1650, 375});
    cmdSiguiente = pagina(QStringLiteral("Página Siguiente"), Qt::RightArrow, false, {2790, 75, 525, 510});
    cmdUltimo = pagina(QStringLiteral("Última Página"), Qt::RightArrow, true, {3300, 75, 525, 510});
    // The first and last buttons act only when the page would change; MostrarPagina then selects
    // the page in the page list, whose change signal loads it.
    connect(cmdPrimero, &QToolButton::clicked, this, [this] {
        if (PaginaActual_ > 1) {
            PaginaActual_ = 1;
            MostrarPagina();
        }
    });
    // Avanza keeps the page inside 1..UltimaPagina_ and loads through the page list in the same
    // way.
    connect(cmdAnterior, &QToolButton::clicked, this, [this] { Avanza(-1); });
    connect(cmdSiguiente, &QToolButton::clicked, this, [this] { Avanza(1); });
    connect(cmdUltimo, &QToolButton::clicked, this, [this] {
        if (PaginaActual_ < UltimaPagina_) {
            PaginaActual_ = UltimaPagina_;
            MostrarPagina();
        }
    });
    lblPagSelect = new QLabel(QStringLiteral("Página:"), FrmComandos);
    Coloca(lblPagSelect, {3900, 240, 570, 285});
    cboPagSelect = new QComboBox(FrmComandos);
    // The combo box owns the model; paginas_ keeps a pointer so LlenaListaPaginas can set the
    // count.
    paginas_ = new PaginasModelo(cboPagSelect);
    cboPagSelect->setModel(paginas_);
    // Uniform item sizes spare the view from measuring each of what may be thousands of entries.
    if (auto* vista = qobject_cast<QListView*>(cboPagSelect->view())) vista->setUniformItemSizes(true);
    Coloca(cboPagSelect, {4500, 180, 1080, 315});
    // LlenaListaPaginas sets index -1 with signals blocked; any other index change loads that page
    // through cboPagSelect_Click.
    connect(cboPagSelect, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (indice >= 0) cboPagSelect_Click();
    });
    Toolbar2 = new QToolBar(FrmComandos);
    // One row of buttons high: the design's 660 twips reach past the bar's foot.
    Coloca(Toolbar2, {5655, 180, 555, 330});
    auto* orden = new ctl::ToolButton(Toolbar2);
    orden->setText(QStringLiteral("⇅"));
    orden->setToolTip(QStringLiteral("Opciones de Ordenamiento"));
    orden->setObjectName(QStringLiteral("Orden"));
    Toolbar2->addWidget(orden);
    // Registered under "orden" so the tab chain can find it among botones_.
    botones_.insert(QStringLiteral("orden"), orden);
    menuOrden_ = new QMenu(orden);
    // Entry 1 gives Order_ 1 and entry 2 gives Order_ 2, the mode sen::ArmarOrden receives.
    menuOrden_->addAction(QStringLiteral("  Ordemaniento Individual"))->setData(QStringLiteral("ActualPage"));
    menuOrden_->addAction(QStringLiteral("  Ordenamiento Múltiple"))->setData(QStringLiteral("AllPage"));
    orden->setMenu(menuOrden_);
    // The button only opens the menu; it runs nothing itself.
    orden->setPopupMode(QToolButton::InstantPopup);
    const QList<QAction*> entradasOrden = menuOrden_->actions();
    for (int i = 0; i < entradasOrden.size(); ++i)
        connect(entradasOrden[i], &QAction::triggered, this, [this, i] { Toolbar2_ButtonMenuClick(i + 1); });
    // The pictures are letters of the font, so they grow with it as the captions do.
    const auto imagen = [this](const QString& ayuda, const QString& figura, const CajaTwips& caja) {
        auto* b = new ctl::ToolButton(FrmComandos);
        b->setToolTip(ayuda);
        b->setText(figura);
        b->setAutoRaise(true);
        Coloca(b, caja);
        return b;
    };
    // The two arrows set OrdenSent 1 and 2 and the dot sets 0, each followed by a reload of the
    // page.
    ImgOrdenAsc = imagen(QStringLiteral("Orden Ascendente"), QStringLiteral("▲"), {6285, 150, 180, 180});
    ImgOrdenDesc = imagen(QStringLiteral("Orden Descendente"), QStringLiteral("▼"), {6285, 330, 180, 180});
    ImgOrdenN = imagen(QStringLiteral("Orden Natural"), QStringLiteral("•"), {6525, 240, 240, 180});  // its dot whole
    connect(ImgOrdenAsc, &QToolButton::clicked, this, &VxDbGridUDB::ImgOrdenAsc_Click);
    connect(ImgOrdenDesc, &QToolButton::clicked, this, &VxDbGridUDB::ImgOrdenDesc_Click);
    connect(ImgOrdenN, &QToolButton::clicked, this, &VxDbGridUDB::ImgOrdenN_Click);
    cmdColumnas = new ctl::CommandButton(QStringLiteral("Columnas"), FrmComandos);
    Coloca(cmdColumnas, {6795, 150, 1260, 390});
    // LoadVxDBGrid shows it only when Columnas_ is set.
    cmdColumnas->hide();
    connect(cmdColumnas, &QPushButton::clicked, this, &VxDbGridUDB::cmdColumnas_Click);
}

void VxDbGridUDB::FijaOrdenTabulacion()
{
    // The grid first, then the command bar and then the filter bar, as the control is designed: Tab
    // from the grid reaches the page buttons.
    std::vector<QWidget*> orden{MSFlexGrid1, cmdPrimero,  cmdAnterior, cmdSiguiente,
                                cmdUltimo,   cmdColumnas, cboPagSelect};
    // The four toolbar buttons are fetched by the lower-cased keys the boton lambda registered.
    for (const char* clave : {"buscar", "actualizar", "ajustacol", "excel"})
        orden.push_back(botones_.value(QString::fromLatin1(clave)));
    orden.insert(orden.end(), {CboFiltroCampo, CboRegistros, txtBuscar, txtEdit1,
                               botones_.value(QStringLiteral("orden")), CmdCancel});
    // setTabOrder(a, b) puts b after a, so chaining each neighbouring pair gives the vector's
    // whole order.
    for (std::size_t i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);
}

void VxDbGridUDB::ConectaRelevos()
{
    ctl::FlexGrid* g = MSFlexGrid1;
    // The grid's own signals reach this control's handlers; KeyDown goes to TeclaGrilla, which
    // relays it to the host before it pages.
    connect(g, &ctl::FlexGrid::Click, this, &VxDbGridUDB::MsFlexGridClick);
    connect(g, &ctl::FlexGrid::DblClick, this, &VxDbGridUDB::MsFlexGridDblClick);
    connect(g, &ctl::FlexGrid::GotFocus, this, &VxDbGridUDB::MsFlexGridGotFocus);
    connect(g, &ctl::FlexGrid::LostFocus, this, &VxDbGridUDB::MsFlexGridLostFocus);
    connect(g, &ctl::FlexGrid::EnterCell, this, &VxDbGridUDB::MsFlexGridEnterCell);
    connect(g, &ctl::FlexGrid::LeaveCell, this, &VxDbGridUDB::MSFlexGridLeaveCell);
    connect(g, &ctl::FlexGrid::RowColChange, this, &VxDbGridUDB::MSFlexGridRowColChange);
    connect(g, &ctl::FlexGrid::KeyPress, this, &VxDbGridUDB::MSFlexGridKeyPress);
    connect(g, &ctl::FlexGrid::KeyUp, this, &VxDbGridUDB::MSFlexGridKeyUp);
    connect(g, &ctl::FlexGrid::MouseDown, this, &VxDbGridUDB::MSFlexGridMouseDown);
    connect(g, &ctl::FlexGrid::KeyDown, this, &VxDbGridUDB::TeclaGrilla);
    // Changes of the cell editor's text are relayed to the host as txtEditChange.
    connect(txtEdit1, &QLineEdit::textChanged, this, [this] { emit txtEditChange(); });
}

bool VxDbGridUDB::eventFilter(QObject* objeto, QEvent* evento)
{
    // TeclaTamanioPagina decides each key of the page-size box: true swallows the key.
    if (objeto == CboRegistros && evento->type() == QEvent::KeyPress)
        return TeclaTamanioPagina(*static_cast<QKeyEvent*>(evento));
    if (objeto == txtBuscar && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // Return or Enter in the search box runs the search and is consumed; every other key
        // reaches the box.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            BuscarTexto();
            return true;
        }
        return false;
    }
    if (objeto == txtEdit1) {
        switch (evento->type()) {
        case QEvent::MouseButtonRelease: emit txtEditClick(); break;
        case QEvent::MouseButtonDblClick: emit txtEditDblClick(); break;
        case QEvent::FocusIn: emit txtEditGotFocus(); break;
        case QEvent::FocusOut: emit txtEditLostFocus(); break;
        case QEvent::KeyPress: {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            // The Qt key goes out as the code ctl::CodigoTecla gives; Shift is always sent as 0.
            short codigo = ctl::CodigoTecla(tecla->key());
            short shift = 0;
            emit txtEditKeyDown(codigo, shift);
            // Only keys that type text raise txtEditKeyPress; a code of 0 after the signal
            // swallows the key, any other lets it reach the editor.
            if (!tecla->text().isEmpty()) {
                short ascii = static_cast<short>(tecla->text().at(0).unicode());
                emit txtEditKeyPress(ascii);
                if (ascii == 0) return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            const auto* raton = static_cast<QMouseEvent*>(evento);
            short boton = 0;
            short shift = 0;
            // Pixels become twips for the host: a pointer at x = 10 pixels is sent as 150.
            float x = static_cast<float>(raton->position().x() * kTwipsPorPixel);
            float y = static_cast<float>(raton->position().y() * kTwipsPorPixel);
            emit txtEditMouseDown(boton, shift, x, y);
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- Connection ----------------------------------------------------------------------------------

db::DB_Dll& VxDbGridUDB::DBGrilla()
{
    // The connection object is made on first use and owned by this control for its whole life.
    if (!DBGrilla_) DBGrilla_ = std::make_unique<db::DB_Dll>();
    return *DBGrilla_;
}

// Only stored; AbreBase applies them when the connection is next opened.
void VxDbGridUDB::FijaParametrosConexion(const ParametrosConexionGrilla& parametros) { parametros_ = parametros; }

Dialecto VxDbGridUDB::DialectoPaginacion()
{
    db::DB_Dll& base = DBGrilla();
    // A provider name holding "ORACLE" gives ROWNUM paging and a connection provider holding
    // "SQLITE" gives LIMIT/OFFSET; anything else, empty names included, gives the SQL Server form.
    // Oracle is tested first, so a name holding both counts as Oracle.
    if (rt::InStr(base.gProveedor, QStringLiteral("ORACLE"), kTexto) > 0) return Dialecto::Oracle;
    if (rt::InStr(base.gCnn.Provider(), QStringLiteral("SQLITE"), kTexto) > 0) return Dialecto::Nativo;
    return Dialecto::SqlServer;
}

namespace {
void AbreBase(db::DB_Dll& base, const std::optional<ParametrosConexionGrilla>& parametros, const QString& cadena)
{
    // Given parameters overwrite server, database, user and password before the opening; the
    // provider only when it is not empty.
    if (parametros) {
        base.gServidor = parametros->Servidor;
        base.gDBName = parametros->Base;
        base.gUsuario = parametros->Usuario;
        base.gUserPassWord = parametros->Clave;
        if (!parametros->Proveedor.isEmpty()) base.gProveedor = parametros->Proveedor;
    }
    base.OpenServerADODB(false, ado::adUseClient, cadena, true, true);
    // With no user name known after the opening, the connection string's "UId" is taken, else its
    // "User Id", else empty; this name keys the saved column choice.
    if (base.gUsuario.isEmpty() && !cadena.isEmpty()) {
        const auto partes = ado::ConnectionString::parse(cadena);
        base.gUsuario = partes.value(QStringLiteral("UId"), partes.value(QStringLiteral("User Id")));
    }
}
}  // namespace

void VxDbGridUDB::setConString(const QString& valor)
{
    db::DB_Dll& base = DBGrilla();
    // An open connection is kept as it is, so a new string has no effect then; the change is
    // announced either way.
    if (!base.gOpenFlag) AbreBase(base, parametros_, valor);
    emit PropertyChanged(QStringLiteral("ConString"));
}

// ---- Properties ----------------------------------------------------------------------------------

void VxDbGridUDB::setSql(const QString& valor)
{
    // Stored with one blank appended; LoadVxDBGrid appends another before it looks for " FROM ".
    sql_ = valor + u' ';
    emit PropertyChanged(QStringLiteral("SQL"));
}
void VxDbGridUDB::setPrimaryKey(const QString& valor) { Asigna(PrimaryKey_, valor, QStringLiteral("PrimaryKey")); }
void VxDbGridUDB::setFind(short valor)
{
    Find_ = valor;
    MarcaMenu(menuBuscar_, valor);
    emit PropertyChanged(QStringLiteral("Find"));
}
void VxDbGridUDB::setOrder(short valor)
{
    Order_ = valor;
    MarcaMenu(menuOrden_, valor);
    emit PropertyChanged(QStringLiteral("Order"));
}
void VxDbGridUDB::setAlignCommandBar(long valor) { Asigna(AlignCommandBar_, valor, QStringLiteral("AlignCommandBar")); }
void VxDbGridUDB::setAlignFilterBar(long valor) { Asigna(AlignFilterBar_, valor, QStringLiteral("AlignFilterBar")); }
void VxDbGridUDB::setPageSize(qint64 valor) { Asigna(PageSize_, valor, QStringLiteral("PageSize")); }
void VxDbGridUDB::setAnchoColFijo(bool valor) { Asigna(AnchoColFijo_, valor, QStringLiteral("AnchoColFijo")); }
// A choice from the host is held as unchecked; when the columns are already known it is checked at
// once, otherwise CargarCampos or ListaDeSeleccion checks it before use.
void VxDbGridUDB::setCamposSel(const QString& valor)
{
    CamposSel_ = valor;
    CamposSelPorRevisar_ = true;
    if (!Descubiertas_.empty()) RevisaCamposSel();
    emit PropertyChanged(QStringLiteral("CamposSel"));
}
void VxDbGridUDB::setCampos(const QString& valor) { Asigna(Campos_, valor, QStringLiteral("Campos")); }
void VxDbGridUDB::setOrdinalSel(const QString& valor) { Asigna(OrdinalSel_, valor, QStringLiteral("OrdinalSel")); }
void VxDbGridUDB::setColumnas(bool valor) { Asigna(Columnas_, valor, QStringLiteral("Columnas")); }
void VxDbGridUDB::setOcultarOrdenar(bool valor) { Asigna(OcultarOrdenar_, valor, QStringLiteral("OcultarOrdenar")); }
void VxDbGridUDB::setOrderBy(const QString& valor) { Asigna(OrderBy_, valor, QStringLiteral("OrderBy")); }
void VxDbGridUDB::setOrdenSent(short valor) { Asigna(OrdenSent_, valor, QStringLiteral("OrdenSent")); }
void VxDbGridUDB::setFormatDate(short valor) { Asigna(FormatDate_, valor, QStringLiteral("FormatDate")); }

// Keyed by the upper-cased column name, so lookups ignore case; a second call for the same column
// replaces the first format. Both the page reading and the full export use it.
void VxDbGridUDB::FormatoColumna(const QString& campo, std::function<QString(const rt::Variant&)> formato)
{
    FormatosColumna_[campo.toUpper()] = std::move(formato);
}

void VxDbGridUDB::MarcaMenu(QMenu* menu, short valor)
{
    // Only 1 and 2 name a menu entry; any other value raises runtime error 35600.
    if (valor != 1 && valor != 2)
        throw rt::RuntimeError(35600, QStringLiteral("Index out of bounds"), QStringLiteral("VxDbGridUDB"));
    const QList<QAction*> entradas = menu->actions();
    const auto limpio = [](const QString& texto) {
        return rt::Trim(rt::Replace(texto, QStringLiteral("» "), QString()));
    };
    // The chosen entry gets "» " and the other loses it; limpio strips an earlier mark first, so
    // marking twice never doubles it: "  Buscar..." becomes "» Buscar...".
    QAction* marcada = entradas[valor - 1];
    QAction* otra = entradas[valor == 1 ? 1 : 0];
    marcada->setText(QStringLiteral("» ") + limpio(marcada->text()));
    otra->setText(limpio(otra->text()));
}

// Entries out of range and the entry already marked change nothing; otherwise the chosen one is
// marked, the other gets its two-blank indent back, and the entry number lands in modo (Find_ or
// Order_).
void VxDbGridUDB::MenuElegido(QMenu* menu, int entrada, short& modo)
{
    const QList<QAction*> entradas = menu->actions();
    if (entrada < 1 || entrada > entradas.size()) return;
    QAction* elegida = entradas[entrada - 1];
    if (elegida->text().contains(u'»')) return;
    elegida->setText(QStringLiteral("» ") + rt::Trim(elegida->text()));
    QAction* otra = entradas[entrada == 1 ? 1 : 0];
    otra->setText(rt::Replace(otra->text(), QStringLiteral("» "), QStringLiteral("  ")));
    modo = static_cast<short>(entrada);
}

// Menu entries are numbered from 1 here.
QString VxDbGridUDB::TextoMenuBuscar(int entrada) const { return menuBuscar_->actions().value(entrada - 1)->text(); }
QString VxDbGridUDB::TextoMenuOrden(int entrada) const { return menuOrden_->actions().value(entrada - 1)->text(); }
QToolButton* VxDbGridUDB::BotonBarra(const QString& clave) const { return botones_.value(clave.toLower()); }

void VxDbGridUDB::Toolbar1_ButtonMenuClick(int entrada) { MenuElegido(menuBuscar_, entrada, Find_); }
void VxDbGridUDB::Toolbar2_ButtonMenuClick(int entrada) { MenuElegido(menuOrden_, entrada, Order_); }

void VxDbGridUDB::ValoresIniciales()
{
    // The defaults of a newly placed control: key "ID", search over all pages, single sort,
    // command bar aligned with value 2, filter bar with value 1, and 4000-row pages.
    sql_.clear();
    PrimaryKey_ = QStringLiteral("ID");
    Find_ = 2;
    Order_ = 1;
    AlignCommandBar_ = 2;
    AlignFilterBar_ = 1;
    PageSize_ = 4000;
    FormatDate_ = 103;
}

void VxDbGridUDB::LeePropiedades(const BolsaPropiedades& bolsa)
{
    // A stored value that does not convert to a number raises TypeMismatch.
    const auto entero = [](const QVariant& v) {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok) throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("Type mismatch"));
        return n;
    };
    // Each property is read in its own step under ejecutaIgnorando, so one that throws does not
    // keep the others from being read.
    const std::vector<std::function<void()>> claves = {
        [&] { sql_ = bolsa.lee(QStringLiteral("SQL"), QString()).toString(); },
        [&] { PrimaryKey_ = bolsa.lee(QStringLiteral("PrimaryKey"), QStringLiteral("ID")).toString(); },
        [&] { setFind(static_cast<short>(entero(bolsa.lee(QStringLiteral("Find"), 2)))); },
        [&] { setOrder(static_cast<short>(entero(bolsa.lee(QStringLiteral("Order"), 1)))); },
        [&] { AlignCommandBar_ = static_cast<long>(entero(bolsa.lee(QStringLiteral("AlignCommandBar"), 2))); },
        [&] { AlignFilterBar_ = static_cast<long>(entero(bolsa.lee(QStringLiteral("AlignFilterBar"), 1))); },
        [&] { PageSize_ = entero(bolsa.lee(QStringLiteral("PageSize"), 5)); },
        [&] { AnchoColFijo_ = bolsa.lee(QStringLiteral("AnchoColFijo"), true).toBool(); },
        [&] {
            // A choice read from the bag is held as unchecked until the statement's columns are
            // discovered.
            CamposSel_ = bolsa.lee(QStringLiteral("CamposSel"), QString()).toString();
            CamposSelPorRevisar_ = true;
        },
        [&] { Campos_ = bolsa.lee(QStringLiteral("Campos"), QString()).toString(); },
        [&] { OrdinalSel_ = bolsa.lee(QStringLiteral("OrdinalSel"), QString()).toString(); },
        [&] { setColumnas(bolsa.lee(QStringLiteral("Columnas"), false).toBool()); },
        [&] { setOcultarOrdenar(bolsa.lee(QStringLiteral("OcultarOrdenar"), false).toBool()); },
        [&] { setOrderBy(bolsa.lee(QStringLiteral("OrderBy"), QString()).toString()); },
        [&] { setOrdenSent(static_cast<short>(entero(bolsa.lee(QStringLiteral("OrdenSent"), 0)))); },
        [&] { setFormatDate(static_cast<short>(entero(bolsa.lee(QStringLiteral("FormatDate"), 103)))); },
    };
    rt::pasos::ejecutaIgnorando(claves);
}

void VxDbGridUDB::GrabaPropiedades(BolsaPropiedades& bolsa) const
{
    bolsa.escribe(QStringLiteral("SQL"), sql_);
    bolsa.escribe(QStringLiteral("PrimaryKey"), PrimaryKey_);
    // Find, Order and the two alignments are written with their defaults, so equal values are left
    // out of the bag; the other properties are always written.
    bolsa.escribe(QStringLiteral("Find"), static_cast<int>(Find_), 2);
    bolsa.escribe(QStringLiteral("Order"), static_cast<int>(Order_), 1);
    bolsa.escribe(QStringLiteral("AlignCommandBar"), static_cast<qlonglong>(AlignCommandBar_), 2LL);
    bolsa.escribe(QStringLiteral("AlignFilterBar"), static_cast<qlonglong>(AlignFilterBar_), 1LL);
    bolsa.escribe(QStringLiteral("PageSize"), PageSize_);
    bolsa.escribe(QStringLiteral("AnchoColFijo"), AnchoColFijo_);
    bolsa.escribe(QStringLiteral("CamposSel"), CamposSel_);
    bolsa.escribe(QStringLiteral("Campos"), Campos_);
    bolsa.escribe(QStringLiteral("OrdinalSel"), OrdinalSel_);
    bolsa.escribe(QStringLiteral("Columnas"), Columnas_);
    bolsa.escribe(QStringLiteral("OcultarOrdenar"), OcultarOrdenar_);
    bolsa.escribe(QStringLiteral("OrderBy"), OrderBy_);
    bolsa.escribe(QStringLiteral("OrdenSent"), OrdenSent_);
    bolsa.escribe(QStringLiteral("FormatDate"), FormatDate_);
}

// ---- Layout --------------------------------------------------------------------------------------

void VxDbGridUDB::resizeEvent(QResizeEvent* event)
{
    // The new size in pixels goes to Disponer in twips.
    QWidget::resizeEvent(event);
    Disponer(event->size().width() * kTwipsPorPixel, event->size().height() * kTwipsPorPixel);
}

void VxDbGridUDB::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The program applies its style and fonts after the grid is made: the bars take the room the
    // new ones need.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) AcomodaTextos();
}

void VxDbGridUDB::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first show lays the control out at its actual size.
    Disponer(width() * kTwipsPorPixel, height() * kTwipsPorPixel);
}

// In larger fonts than the design's each bar is as much taller as its controls need (creceFiltros_,
// creceComandos_): the grid gives up that room and the bars keep their feet where the design has them.
void VxDbGridUDB::Disponer(int W, int H)
{
    // The bars' growth is measured first because it is taken from the grid's height.
    AcomodaBarras();
    CajaTwips grilla = Caja(MSFlexGrid1);
    CajaTwips comandos = Caja(FrmComandos);
    CajaTwips filtros = Caja(FrmFiltros);
    comandos.Height = kDisenoComandos.Height + creceComandos_;
    filtros.Height = kDisenoFiltros.Height + creceFiltros_;
    // The status line is as tall as its font needs, so the order it shows keeps its letters' feet.
    constexpr int kMargenesBarra = 6;  // the status bar's own room above and below its panels, in pixels
    // The order panel's label is measured at its own width, so wrapped text counts.
    const QLabel& panel = *StatusBar1->Panels(1).label();
    // A label needing 14 pixels gives (14 + 6) * 15 = 300 twips, more than the design's 255; a
    // shorter need keeps the current height.
    const int altoEstado =
        std::max(Caja(StatusBar1).Height, (ctl::AltoDeTexto(panel, panel.width()) + kMargenesBarra) * kTwipsPorPixel);
    CajaTwips estado = {0, H - altoEstado, W, altoEstado};
    const int S = estado.Height;
    const int crecen = creceFiltros_ + creceComandos_;
    // A filter bar above the grid pushes it down by what it grew.
    const int bajoFiltros = AlignFilterBar_ == 2 ? 0 : creceFiltros_;
    // Value 1 puts the command bar at the top and the grid under its design height; any other
    // value from 0 to 4 puts it under the grid; other values leave the command bar's box as it
    // was.
    if (AlignCommandBar_ == 1) {
        // The grid leaves 1000 twips for the two bars, then the status line and both growths: with
        // H 5370, S 255 and no growth it is 4115 twips high.
        grilla.Height = H - 1000 - S - crecen;
        grilla.Width = W - 100;
        comandos.Width = grilla.Width;
        comandos.Top = 0;
        arribaGrilla_ = kDisenoComandos.Height;
    } else if (AlignCommandBar_ >= 0 && AlignCommandBar_ <= 4) {
        grilla.Height = H - 1000 - S - crecen;
        grilla.Width = W - 100;
        // The command bar starts 400 twips past the grid's height: 4115 gives 4515, plus the
        // filter bar's growth when that bar is above the grid.
        comandos.Top = grilla.Height + 400 + bajoFiltros;
        comandos.Width = grilla.Width;
    }
    // Value 2 puts the filter bar 600 twips past the grid's height, plus the command bar's growth;
    // other values from 0 to 4 keep its top and only set its width.
    if (AlignFilterBar_ == 2) {
        grilla.Height = H - 1000 - S - crecen;
        grilla.Width = W - 100;
        filtros.Top = grilla.Height + 600 + creceComandos_;
        filtros.Width = grilla.Width;
    } else if (AlignFilterBar_ >= 0 && AlignFilterBar_ <= 4) {
        grilla.Height = H - 1000 - S - crecen;
        grilla.Width = W - 100;
        filtros.Width = grilla.Width;
    }
    // From the design top of 465 the grid moves down by the filter growth; from under a top
    // command bar (600) by the command growth.
    grilla.Top = arribaGrilla_ + (arribaGrilla_ == kDisenoGrilla.Top ? bajoFiltros : creceComandos_);
    CajaTwips barra = Caja(Pbar);
    // The progress bar sits 60 twips into the status line, 100 twips from the right edge, and
    // Cancel stands its width plus 100 to its left: W 8265 and width 1320 give left 6845 and 5425.
    barra.Top = estado.Top + 60;
    barra.Left = W - barra.Width - 100;
    CajaTwips cancelar = Caja(CmdCancel);
    cancelar.Top = barra.Top;
    cancelar.Left = barra.Left - (barra.Width + 100);
    // Coloca applies each box and stores it as the control's box for the next layout.
    Coloca(MSFlexGrid1, grilla);
    Coloca(FrmComandos, comandos);
    Coloca(FrmFiltros, filtros);
    Coloca(StatusBar1, estado);
    Coloca(Pbar, barra);
    Coloca(CmdCancel, cancelar);
}

void VxDbGridUDB::AcomodaTextos()
{
    // Fonts that change a bar's height change the grid's room too: the whole control is laid out.
    if (AcomodaBarras()) Disponer(width() * kTwipsPorPixel, height() * kTwipsPorPixel);
}

bool VxDbGridUDB::AcomodaBarras()
{
    // Widths first, then each bar's height; the result tells whether either growth differs from
    // the last layout.
    AcomodaAnchos();
    const int filtros = AcomodaAltos(*FrmFiltros, kFiltrosVistaArriba, kFiltrosVistaAbajo);
    const int comandos = AcomodaAltos(*FrmComandos, kComandosVistaArriba, kComandosVistaAbajo);
    const bool cambian = filtros != creceFiltros_ || comandos != creceComandos_;
    creceFiltros_ = filtros;
    creceComandos_ = comandos;
    return cambian;
}

void VxDbGridUDB::AcomodaAnchos()
{
    // The bars keep their design places, except that a caption wider than its place in the fonts
    // found here takes the room it needs and the controls after it move right by as much.
    const auto necesita = [](const QLabel* etiqueta) {
        // The caption's text width plus 6 pixels of room.
        return QFontMetrics(etiqueta->font()).horizontalAdvance(etiqueta->text()) + 6;
    };
    // The shift is added to the design Left, not the current x, so a second call with the same
    // total leaves the control where the first put it.
    const auto corre = [&](QWidget* barra, int desde, int cuanto) {
        for (QWidget* control : barra->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (cajas_.contains(control) && Caja(control).Left >= desde)
                control->move(Px(Caja(control).Left) + cuanto, control->y());
    };
    // Each caption with the control that follows it on its bar.
    const auto ensancha = [&](QWidget* barra, QLabel* etiqueta, QWidget* siguiente, int& corrido) {
        // The room before the next control, less 4 pixels; what the caption lacks beyond it moves
        // the rest: a caption needing 70 pixels with 54 of room moves what follows by 16.
        const int lugar = Px(Caja(siguiente).Left) - Px(Caja(etiqueta).Left) - 4;
        const int crece = std::max(0, necesita(etiqueta) - lugar);
        // The caption never becomes narrower than its design width.
        etiqueta->resize(std::max(Px(Caja(etiqueta).Width), necesita(etiqueta)), etiqueta->height());
        corrido += crece;
        // corrido is a running total, so each later control also carries every earlier shift on
        // the bar.
        corre(barra, Caja(siguiente).Left, corrido);
    };
    // A control as wide as its contents need, and what stands after it moved over by as much.
    const auto aLoAncho = [&](QWidget* barra, QWidget* control, int ancho, int& corrido) {
        // Only growth counts: a control whose contents fit keeps its design width and moves
        // nothing.
        const int crece = std::max(0, ancho - Px(Caja(control).Width));
        control->resize(Px(Caja(control).Width) + crece, control->height());
        corrido += crece;
        corre(barra, Caja(control).Left + Caja(control).Width, corrido);
    };
    int corrido = 0;
    ensancha(FrmFiltros, Label1, CboRegistros, corrido);
    // The page-size box shows a size of four digits whole as the clerk types it, the cursor after it.
    aLoAncho(FrmFiltros, CboRegistros, ctl::AnchoCajaEditable(*CboRegistros, CuatroCifras(CboRegistros->font())),
             corrido);
    Label2->move(Px(Caja(Label2).Left) + corrido, Label2->y());
    ensancha(FrmFiltros, Label2, CboFiltroCampo, corrido);
    // The field box as wide as the longest field name it offers; the toolbar as wide as its buttons
    // need in the style and fonts in force, so that none of them hides behind the overflow arrow.
    aLoAncho(FrmFiltros, CboFiltroCampo, ctl::AnchoCajaCerrada(*CboFiltroCampo), corrido);
    aLoAncho(FrmFiltros, Toolbar1, Toolbar1->sizeHint().width() + 2, corrido);

    // The page count on its white plate.
    corrido = std::max(0, necesita(lblPaginas) - Px(Caja(lblPaginas).Width));
    lblPaginas->resize(Px(Caja(lblPaginas).Width) + corrido, lblPaginas->height());
    Shape1->resize(Px(Caja(Shape1).Width) + corrido, Shape1->height());
    corre(FrmComandos, Caja(cmdSiguiente).Left, corrido);
    ensancha(FrmComandos, lblPagSelect, cboPagSelect, corrido);
    aLoAncho(FrmComandos, Toolbar2, Toolbar2->sizeHint().width() + 2, corrido);
    // The sort pictures, the two arrows stacked one over the other, are at least as wide as they are tall.
    aLoAncho(FrmComandos, ImgOrdenAsc,
             std::max({LadoDeOrden(), ctl::AnchoDeTexto(*ImgOrdenAsc), ctl::AnchoDeTexto(*ImgOrdenDesc)}), corrido);
    // The lower arrow stands under the upper one, so it copies that width and adds no shift of its
    // own.
    ImgOrdenDesc->resize(ImgOrdenAsc->width(), ImgOrdenDesc->height());
    aLoAncho(FrmComandos, ImgOrdenN, std::max(ctl::AnchoDeTexto(*ImgOrdenN), LadoDeOrden()), corrido);
    aLoAncho(FrmComandos, cmdColumnas, ctl::AnchoDeTexto(*cmdColumnas), corrido);
}

int VxDbGridUDB::LadoDeOrden() const
{
    // A line of the font and the bevel around it: the focus mark drawn inside grows with the font too.
    return AltoEnFuente(*ImgOrdenAsc);
}

int VxDbGridUDB::AltoEnFuente(const QWidget& control) const
{
    // The design height in pixels is the least height any control gets.
    const int diseno = Px(Caja(&control).Height);
    // A toolbar is as tall as its buttons; the white plate keeps its rim around the page count.
    if (const auto* barra = qobject_cast<const QToolBar*>(&control)) return barra->sizeHint().height();
    // The plate keeps its design rim around the label: plate 465 twips (31 pixels) and label 375
    // (25) leave 6, so a label needing 30 pixels gives a plate of 36.
    if (&control == Shape1) return std::max(diseno, AltoEnFuente(*lblPaginas) + diseno - Px(Caja(lblPaginas).Height));
    // Any other control: the height its text needs at its current width, never below the design
    // height.
    return std::max(diseno, ctl::AltoDeTexto(control, control.width()));
}

int VxDbGridUDB::ArribaEnFuente(const QWidget& control, int alto) const
{
    // The two sort arrows stand one over the other about the middle of the place the pair has.
    if (&control == ImgOrdenAsc || &control == ImgOrdenDesc) {
        // The middle runs from the upper arrow's top to the lower arrow's foot: 150 twips (10
        // pixels) and 330 + 180 = 510 (34) give 22, so the upper arrow ends there and the lower
        // starts there.
        const int medio = (Px(Caja(ImgOrdenAsc).Top) + Px(Caja(ImgOrdenDesc).Top + Caja(ImgOrdenDesc).Height)) / 2;
        return &control == ImgOrdenAsc ? medio - alto : medio;
    }
    const CajaTwips caja = Caja(&control);
    // Centred about the design middle: top 11 pixels, design height 21 and a new height of 27 give
    // a top of 8.
    return Px(caja.Top) - (alto - Px(caja.Height)) / 2;
}

int VxDbGridUDB::AcomodaAltos(QWidget& barra, int vistaArriba, int vistaAbajo)
{
    // Each control as tall as its text needs, about the middle of its design place; a toolbar counts
    // by its buttons, its own rim may lie out of sight.
    struct Lugar {
        QWidget* control;
        int arriba;
        int alto;
    };
    std::vector<Lugar> lugares;
    int sobraArriba = 0;
    int sobraAbajo = 0;
    // Only controls placed with Coloca count; a bar's other children are skipped.
    for (QWidget* control : barra.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!cajas_.contains(control)) continue;
        const int alto = AltoEnFuente(*control);
        const int arriba = ArribaEnFuente(*control, alto);
        int borde = 0;
        // A toolbar's rim is half of what its height exceeds its tallest button; that rim may lie
        // out of sight.
        if (const auto* herramientas = qobject_cast<const QToolBar*>(control)) {
            int botones = 0;
            for (QAction* accion : herramientas->actions())
                if (const QWidget* boton = herramientas->widgetForAction(accion))
                    botones = std::max(botones, boton->sizeHint().height());
            borde = std::max(0, (alto - botones) / 2);
        }
        // sobraArriba is how far the highest visible top reaches above the part in sight,
        // sobraAbajo how far the lowest visible foot passes below it: with 60 twips (4 pixels) in
        // sight above, a top at pixel 1 gives 3.
        sobraArriba = std::max(sobraArriba, Px(vistaArriba) - (arriba + borde));
        sobraAbajo = std::max(sobraAbajo, arriba + alto - borde - Px(vistaAbajo));
        lugares.push_back({control, arriba, alto});
    }
    // What reaches above the part in sight moves down, and the bar grows by what then reaches below it.
    for (const Lugar& lugar : lugares)
        lugar.control->setGeometry(lugar.control->x(), lugar.arriba + sobraArriba, lugar.control->width(), lugar.alto);
    // Growth in twips is the shift plus what then reaches below: sobraArriba 3 and sobraAbajo 2
    // give (3 + 5) * 15 = 120.
    return (sobraArriba + std::max(0, sobraAbajo + sobraArriba)) * kTwipsPorPixel;
}

// ---- Statement analysis and column discovery -----------------------------------------------------

void VxDbGridUDB::DesarmaCampos() { Equivalencias_ = sen::DesarmaCampos(sql_); }

QString VxDbGridUDB::EquiCampo(const QString& Campo, bool Equivalencia) const
{
    // Before any split the pairs list is empty and this raises "Subscript out of range";
    // CargarGrid's sort step catches it and keeps the order in force.
    if (Equivalencias_.empty())
        throw rt::RuntimeError(rt::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return sen::EquiCampo(Equivalencias_, Campo, Equivalencia);
}

QString VxDbGridUDB::ArmarCampos(const QString& lista) const { return sen::ArmarCampos(Equivalencias_, lista); }

void VxDbGridUDB::Inicializa()
{
    // Empties the grid and disables the control; OrdenSent 3 keeps the sort in force at the next
    // load.
    MSFlexGrid1->Clear();
    setEnabled(false);
    txtEdit1->clear();
    txtEdit1->hide();
    OrdenSent_ = 3;
}

namespace {
// Field names and provider type numbers in field order.
std::vector<sen::CampoLeido> CamposDe(const ado::Recordset& rs)
{
    std::vector<sen::CampoLeido> campos;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const ado::Field campo = rs.Fields(i);
        campos.push_back({campo.Name(), campo.Type()});
    }
    return campos;
}
}  // namespace

void VxDbGridUDB::VaciaListaDeCampos()
{
    CamposLista_.clear();
    CboFiltroCampo->clear();
    CboFiltroCampo->addItem(QStringLiteral("Todos"));
    Campos_.clear();
    Descubiertas_.clear();
}

void VxDbGridUDB::TomaListaDeCampos(sen::ListaDeCampos lista)
{
    Descubiertas_ = std::move(lista.Descubiertas);
    CboFiltroCampo->addItems(lista.NombresFiltro);
    // Date positions are appended, not replaced; LoadVxDBGrid clears ColumnasFecha_ before each
    // discovery.
    ColumnasFecha_ += lista.ColumnasFecha;
    CamposLista_ = lista.CamposLista;
    Campos_ = lista.Campos;
}

void VxDbGridUDB::CargarCampos()
{
    ado::Recordset rs;
    // The key column defaults to "ID" when none is set.
    const QString K = PrimaryKey_.isEmpty() ? QStringLiteral("ID") : PrimaryKey_;
    bool sinEleccion = CamposSel_.isEmpty();
    const std::vector<Paso> pasos = {
        [this] { VaciaListaDeCampos(); },
        [&] { DBGrilla().AbrirRecordset(sen::SentenciaDescubrimiento(sql_), rs, nullptr, 0, 1, -1, true); },
        [&] {
            // A discovery that could not be read leaves the lists emptied by the first step.
            if (!rs.isOpen()) return;
            const std::vector<sen::CampoLeido> campos = CamposDe(rs);
            // A choice set before the columns were known is checked against them before it shapes
            // the lists.
            if (CamposSelPorRevisar_) {
                // A first pass only gathers the discovered columns for RevisaCamposSel; when the
                // check empties the choice, the lists below come from the statement.
                Descubiertas_ = sen::ArmaListaDeCampos(campos, K, true, FormatDate_).Descubiertas;
                RevisaCamposSel();
                sinEleccion = CamposSel_.isEmpty();
            }
            // The final pass: field names and date positions are filled only when no choice is in
            // force.
            TomaListaDeCampos(sen::ArmaListaDeCampos(campos, K, sinEleccion, FormatDate_));
        },
        [&] {
            // The key item closes both lists.
            CamposLista_ = sen::ConClave(CamposLista_, K);
            Campos_ = sen::ConClave(Campos_, K);
        },
        [&] { DBGrilla().CierraRecordset(rs); },
        [&] {
            // With a choice, the field box offers the chosen names instead of the statement's.
            if (!sinEleccion) CboFiltroCampo->addItems(sen::NombresDeEleccion(CamposElegidos_));
        },
    };
    // The steps run in order; a failing one goes to the shared error box, whose answer decides.
    rt::pasos::ejecuta(pasos, AlReportador);
    AcomodaTextos();  // the field box fits the names it now offers
}

// ---- Loading entry -------------------------------------------------------------------------------

void VxDbGridUDB::LoadVxDBGrid()
{
    db::DB_Dll& base = DBGrilla();
    // Opened on each load with the host's connection string, after the given parameters are
    // applied.
    AbreBase(base, parametros_, pConnString);
    // The connection's own dialog has spoken; without a connection every statement would fail.
    if (!base.gOpenFlag) return;

    const QString segundaLinea =
        rt::CRLF() + QStringLiteral("De persistir el inconveniente comuníquese con el administrador del sistema.");
    // " join " with blanks on both sides, compared with kTexto as the mode; the statement is
    // refused with a notice.
    if (rt::InStr(sql_, QStringLiteral(" join "), kTexto) > 0) {
        ui::MsgBox(
            QStringLiteral(
                "El objeto VxDbGrid no admite la palabra reservada ''JOIN'' dentro de la sentencia SQL de selección.") +
                segundaLinea,
            ui::vbInformation + ui::vbOKOnly, kAvisoUsuario);
        return;
    }
    if (rt::InStr(sql_, QStringLiteral(" group by "), kTexto) > 0) {
        ui::MsgBox(QStringLiteral("El objeto VxDbGrid no admite la palabra reservada ''GROUP BY'' dentro de la "
                                  "sentencia SQL de selección.") +
                       segundaLinea,
                   ui::vbInformation + ui::vbOKOnly, kAvisoUsuario);
        return;
    }
    rt::pasos::ejecuta({[this] { DesarmaCampos(); }}, AlReportador);
    setEnabled(true);
    cmdColumnas->setVisible(Columnas_);
    // The sort arrows, the dot and the sort menu's bar are shown or hidden together.
    for (QWidget* w : std::initializer_list<QWidget*>{ImgOrdenN, ImgOrdenDesc, ImgOrdenAsc, Toolbar2})
        w->setVisible(!OcultarOrdenar_);
    sql_ += u' ';

    // The whole source behind the first " FROM ": a length taken from a position would cut short
    // statements with a short select list in the middle of their conditions.
    const long p = rt::InStr(sql_, QStringLiteral(" FROM "), kTexto);
    // For "SELECT a FROM t  " the " FROM " found at position 9 leaves Mid from 15, trimmed to "t";
    // without " FROM " the source is empty. The column chooser's probe reads from this source.
    OrigenSQL_ = p > 0 ? rt::Trim(rt::Mid(sql_, p + 6)) : QString();
    // TotalRegistros_ 0 makes CargarPaginas count the rows again; the page, sort column, filter
    // and date positions start afresh.
    TotalRegistros_ = 0;
    PaginaActual_ = 1;
    UltimaPagina_ = 0;
    ColumnaOrden_ = 0;
    FiltroBusqueda_.clear();
    CondicionWhere_.clear();
    ColumnasFecha_.clear();
    CargarCampos();
    CancelarCarga_ = false;
    // The stored column choice is read only when the column chooser is enabled.
    if (Columnas_) LeerCampos();
    CargarPaginas();
}

// ---- Paging --------------------------------------------------------------------------------------

void VxDbGridUDB::Progreso(int valor) { Pbar->setValue(valor); }

void VxDbGridUDB::ArmarOrden()
{
    // The current grid column's header names the column; it is turned back from alias to
    // expression: header "Nombre" gives the expression whose alias is [Nombre], or "[Nombre]"
    // itself when none.
    const int columna = MSFlexGrid1->Col();
    const bool porColumna = OrdenSent_ == 1 || OrdenSent_ == 2;
    const QString nombre = porColumna ? MSFlexGrid1->TextMatrix(0, columna) : QString();
    // A column without a name (the row numbers, the spare column of an empty result) is no field to
    // sort by, and "[]" no column to the server: the order in force and its column stay.
    if (!porColumna || !nombre.trimmed().isEmpty()) {
        ColumnaOrden_ = columna;
        const QString E = porColumna ? EquiCampo(u'[' + nombre + u']', false) : QString();
        OrderBy_ = sen::ArmarOrden(sql_, OrderBy_, OrdenSent_, Order_, E);
    }
    // The status panel shows the order in force, changed or not.
    StatusBar1->Panels(1).setText(QStringLiteral(" Orden: ") + OrderBy_);
}

void VxDbGridUDB::ArmarWhere() { CondicionWhere_ = sen::ArmarWhere(sql_, FiltroBusqueda_); }

sen::Paginacion VxDbGridUDB::DatosPaginacion()
{
    // An empty key becomes "ID" in the property too.
    if (PrimaryKey_.isEmpty()) PrimaryKey_ = QStringLiteral("ID");
    sen::Paginacion p;
    p.sql = sql_;
    p.PrimaryKey = PrimaryKey_;
    p.PageSize = PageSize_;
    // The page number is read from the page list's text.
    p.Pagina = static_cast<qint64>(rt::Val(cboPagSelect->currentText()));
    p.CondicionWhere = CondicionWhere_;
    p.OrderBy = OrderBy_;
    p.FiltroBusqueda = FiltroBusqueda_;
    p.Find = Find_;
    // The dialect is decided afresh from the connection on each call.
    p.dialecto = DialectoPaginacion();
    return p;
}

void VxDbGridUDB::PaginaSinFilas(const QStringList& nombres)
{
    // The headers and one empty row, handed over in one piece so the columns fit their headers.
    const int columnas = MSFlexGrid1->Cols();
    // Two rows, row-major: headers then blanks. Column 0 keeps its header, column c takes name c -
    // 1, and columns beyond the names keep their current headers.
    std::vector<QString> celdas(static_cast<std::size_t>(2 * columnas));
    for (int c = 0; c < columnas; ++c) {
        const qsizetype nombre = c - 1;
        celdas[static_cast<std::size_t>(c)] =
            nombre >= 0 && nombre < nombres.size() ? nombres[nombre] : MSFlexGrid1->TextMatrix(0, c);
    }
    MSFlexGrid1->setContents(2, columnas, std::move(celdas));
}

void VxDbGridUDB::CargarGrid()
{
    QString sentencia;
    Progreso(10);
    // Sort, WHERE text and page statement, in that order; each step moves the progress bar.
    const std::vector<Paso> armado = {
        [&] {
            try {
                // A sort that cannot be built keeps OrderBy_ as it was and the load goes on.
                ArmarOrden();
            } catch (const rt::RuntimeError&) {}
            Progreso(20);
        },
        [&] {
            ArmarWhere();
            Progreso(30);
        },
        [&] {
            // ListaDeSeleccion checks a pending choice before its list is used.
            const QString lista = ListaDeSeleccion();
            Progreso(40);
            sentencia = sen::SentenciaPagina(DatosPaginacion(), lista);
        },
    };
    // A failed step ends the load and leaves the page on view as it was.
    if (!rt::pasos::ejecuta(armado, AlReportador)) return;
    Progreso(50);

    db::DB_Dll& base = DBGrilla();
    ado::Recordset rs;
    ultimaPagina_ = sentencia;
    base.AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
    Progreso(60);
    // When the first provider error carries native number 207, the errors are cleared and the
    // host's own statement is read as it stands instead of the paged one.
    if (base.gCnn.Errors().Count() > 0 && base.gCnn.Errors().Item(0).NativeError == 207) {
        base.gCnn.Errors().Clear();
        base.AbrirRecordset(sql_, rs, nullptr, 0, 1, -1, true);
    }
    // A page that could not be read leaves the previous page on view.
    if (!rs.isOpen()) {
        Progreso(0);
        return;
    }
    QStringList nombres;
    for (int i = 0; i < rs.FieldCount(); ++i) nombres << rs.Fields(i).Name();
    // No rows: the search filter is dropped, the count goes to 0 and only the headers are shown.
    if (rs.Eof() && rs.Bof()) {
        FiltroBusqueda_.clear();
        TotalRegistros_ = 0;
        PaginaSinFilas(nombres);
    } else {
        // One leading column for row numbers; the first row is a blank cell and the names: 2
        // fields and 3 records give 3 columns, 4 rows and 12 cells.
        const int columnas = rs.FieldCount() + 1;
        std::vector<QString> celdas;
        celdas.reserve(static_cast<std::size_t>(rs.RecordCount() + 1) * columnas);
        celdas.emplace_back();
        for (const QString& n : nombres) celdas.push_back(n);
        const std::vector<const FormatoCelda*> formatos = FormatosDe(FormatosColumna_, rs);
        int filas = 1;
        // filas counts the header row and each record read.
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++filas) {
            celdas.emplace_back();
            for (int i = 0; i < rs.FieldCount(); ++i)
                celdas.push_back(TextoCelda(rs[i], formatos[static_cast<std::size_t>(i)]));
        }
        MSFlexGrid1->setContents(filas, columnas, std::move(celdas));
    }
    base.CierraRecordset(rs);
    Progreso(70);
    // Widths are fitted to the texts only when the host did not fix them.
    if (!AnchoColFijo_) AjustarColumnas();
    Progreso(80);
    ActualizarControles();
    Progreso(90);
    AsignarOrdinal();
    Progreso(100);
    // The cancel flag is cleared and the host is told which page is on view.
    CancelarCarga_ = false;
    emit PaginaCargada(PaginaActual_);
    Progreso(0);
}

void VxDbGridUDB::LlenaListaPaginas(qint64 paginas)
{
    // Blocked, so neither the rebuilt list nor index -1 loads a page; MostrarPagina's selection
    // afterwards does.
    const QSignalBlocker bloqueo(cboPagSelect);
    // At least one page, even when there are no rows.
    paginas_->fija(std::max<qint64>(paginas, 1));
    cboPagSelect->setCurrentIndex(-1);
}

void VxDbGridUDB::SeleccionaPagina(qint64 indice)
{
    // An index out of range is ignored, and the current index is not set again, so selecting the
    // page already shown raises no signal and no reload.
    if (indice < 0 || indice >= cboPagSelect->count()) return;
    if (cboPagSelect->currentIndex() != indice) cboPagSelect->setCurrentIndex(static_cast<int>(indice));
}

void VxDbGridUDB::CuentaRegistros(ado::Recordset& rs)
{
    const QString lista = ListaDeSeleccion();
    // The count statement is kept in ultimoConteo_.
    ultimoConteo_ = sen::SentenciaConteo(sql_, FiltroBusqueda_, lista);
    DBGrilla().AbrirRecordset(ultimoConteo_, rs, nullptr, 0, 1, -1, true);
    // The wait cursor CargarPaginas set goes once the count is read.
    QApplication::restoreOverrideCursor();
    rt::DoEvents();
    // A stored procedure's rows are counted as they come; otherwise the first field of the COUNT
    // row. A result that is closed or empty leaves TotalRegistros_ as it was.
    if (rs.isOpen() && !rs.Eof()) TotalRegistros_ = sen::EsProcedimiento(sql_) ? rs.RecordCount() : rs[0].toLong();
    // No rows: the filter is dropped so the next load reads without it, and the headers of the
    // plain list, key left out, are shown.
    if (TotalRegistros_ == 0) {
        FiltroBusqueda_.clear();
        EncabezadosSinFilas(sen::NombresSinClave(CamposLista_));
        rt::DoEvents();
    }
}

void VxDbGridUDB::EncabezadosSinFilas(const QStringList& nombres)
{
    // Two columns with one fixed for row numbers, then one per name plus a spare: three names give
    // five columns.
    MSFlexGrid1->setCols(2);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setCols(static_cast<int>(nombres.size()) + 2);
    MSFlexGrid1->setRows(2);
    for (int j = 0; j < nombres.size(); ++j) MSFlexGrid1->setTextMatrix(0, j + 1, nombres[j]);
    // Row 1 is blanked in every column.
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c) MSFlexGrid1->setTextMatrix(1, c, QString());
}

void VxDbGridUDB::CargarPaginas()
{
    ado::Recordset rs;
    bool terminado = false;
    const std::vector<Paso> pasos = {
        [&] {
            Progreso(0);
            rt::DoEvents();
            Progreso(30);
            CmdCancel->show();
        },
        [&] {
            // A cancel asked before this step sets terminado, which the runner receives with the
            // steps.
            if (CancelarCarga_) {
                CmdCancel->hide();
                terminado = true;
            }
        },
        [&] {
            // Counting only when the total is 0: a refresh, a search and a new load reset it,
            // while a new page size keeps the count and only replans the pages.
            if (TotalRegistros_ != 0) return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            rt::DoEvents();
            CuentaRegistros(rs);
            if (rs.isOpen()) DBGrilla().CierraRecordset(rs);
        },
        [&] {
            Progreso(70);
            // The plan gives the number of pages and keeps the page on view inside them.
            const sen::PlanPaginas plan = sen::PlanDePaginas(TotalRegistros_, PageSize_, PaginaActual_);
            LlenaListaPaginas(plan.Paginas);
            Progreso(90);
            PaginaActual_ = plan.PaginaActual;
            UltimaPagina_ = plan.Paginas;
            rt::DoEvents();
            Progreso(100);
        },
        [&] { MostrarPagina(); },
        [&] {
            rt::DoEvents();
            CmdCancel->hide();
        },
    };
    rt::pasos::ejecuta(
        pasos,
        [&](const rt::RuntimeError& e) {
            // The wait cursor is restored before the error box appears.
            QApplication::restoreOverrideCursor();
            return AlReportador(e);
        },
        terminado);
}

void VxDbGridUDB::MostrarPagina()
{
    // 0 is shown as 1, so an empty result reads "Página 1 de 1".
    if (PaginaActual_ == 0) PaginaActual_ = 1;
    if (UltimaPagina_ == 0) UltimaPagina_ = 1;
    lblPaginas->setText(QStringLiteral("        Página        ") + QString::number(PaginaActual_) +
                        QStringLiteral(" de ") + QString::number(UltimaPagina_));
    // More digits in the label may widen the plate and move the controls after it.
    AcomodaTextos();
    // The list counts from 0, so page 3 is index 2; a changed index loads that page through
    // cboPagSelect_Click.
    SeleccionaPagina(PaginaActual_ - 1);
}

void VxDbGridUDB::CargarPagina(qint64 Cual)
{
    if (Cual < 1 || Cual > UltimaPagina_) return;
    PaginaActual_ = Cual;
    MostrarPagina();
    MostrarPagina();
}

void VxDbGridUDB::cboPagSelect_Click()
{
    // The page comes from the list's text, "12" giving page 12.
    PaginaActual_ = static_cast<qint64>(rt::Val(cboPagSelect->currentText()));
    MostrarPagina();
    // CambiandoRegistros_ is set while ActualizarControles reloads the pages itself; the grid is
    // not read a second time then.
    if (!CambiandoRegistros_) CargarGrid();
}

void VxDbGridUDB::Avanza(int cambio)
{
    // Steps stay inside 1..UltimaPagina_; the load comes from the page list's change signal.
    if (cambio < 0 && PaginaActual_ > 1) {
        --PaginaActual_;
        MostrarPagina();
    } else if (cambio > 0 && PaginaActual_ < UltimaPagina_) {
        ++PaginaActual_;
        MostrarPagina();
    }
}

void VxDbGridUDB::CboRegistros_Click()
{
    // The size comes from the chosen entry, which is always one of the box's offered sizes.
    PageSize_ = static_cast<qint64>(rt::Val(CboRegistros->currentText()));
    CancelarCarga_ = false;
    CargarPaginas();
}

bool VxDbGridUDB::TeclaTamanioPagina(const QKeyEvent& tecla)
{
    switch (tecla.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ConfirmaTamanioPagina(); return true;
    // Keys that type nothing go on as the box has them: Tab and Esc leave it choosing nothing,
    // Delete removes digits.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete: return false;
    default: break;
    }
    // Only digits may be typed; every other character, Backspace and control characters included,
    // is dropped.
    const QString texto = tecla.text();
    // Any key with text other than one digit is dropped, Backspace's control character included;
    // keys without text, such as arrows and Home, reach the box.
    return !texto.isEmpty() && !(texto.size() == 1 && texto[0] >= u'0' && texto[0] <= u'9');
}

void VxDbGridUDB::ConfirmaTamanioPagina()
{
    // An empty text or "0" becomes 1 and "5000" becomes 2000, each with a notice; sizes in between
    // are taken whole.
    const double v = rt::Val(CboRegistros->currentText());
    if (v < 1) {
        ui::MsgBox(QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por página."),
                   ui::vbInformation, kAvisoUsuario);
        PageSize_ = 1;
    } else if (v > 2000) {
        ui::MsgBox(QStringLiteral("El tamaño de la página en registros no puede superar los 2000 por página."),
                   ui::vbInformation, kAvisoUsuario);
        PageSize_ = 2000;
    } else {
        PageSize_ = static_cast<qint64>(v);
    }
    CancelarCarga_ = false;
    CargarPaginas();
    // The focus goes back to the grid once the pages are reloaded.
    MSFlexGrid1->setFocus();
}

void VxDbGridUDB::ActualizarControles()
{
    // An empty box with size 0 picks the first entry and reloads with CambiandoRegistros_ set, so
    // the page list's change during that reload does not read the grid.
    if (CboRegistros->currentText().isEmpty() && PageSize_ == 0) {
        CambiandoRegistros_ = true;
        CboRegistros->setCurrentIndex(0);
        CboRegistros_Click();
        CambiandoRegistros_ = false;
    } else {
        // Otherwise the box shows the size in force, for example 2000 after a typed size was cut.
        CboRegistros->setEditText(QString::number(PageSize_));
    }
    if (cboPagSelect->currentIndex() < 0)
        SeleccionaPagina(UltimaPagina_ < PaginaActual_ ? UltimaPagina_ - 1 : PaginaActual_ - 1);
    if (CboFiltroCampo->currentText().isEmpty() && CboFiltroCampo->count() > 0) CboFiltroCampo->setCurrentIndex(0);
    // The sort column's header cell is made current so the colour of its sort goes to that cell.
    if (ColumnaOrden_ < MSFlexGrid1->Cols() && MSFlexGrid1->Rows() > 0) {
        MSFlexGrid1->setRow(0);
        MSFlexGrid1->setCol(ColumnaOrden_);
        if (OrdenSent_ == 1)
            MSFlexGrid1->setCellBackColor(kColorAscendente);
        else if (OrdenSent_ == 2)
            MSFlexGrid1->setCellBackColor(kColorDescendente);
        // The row-number column names no field: left there (after every load), the current column
        // would disagree with the cell the focus mark shows and a sort would name no column. The
        // current column is the first data column then, where the mark is.
        if (ColumnaOrden_ < MSFlexGrid1->FixedCols() && MSFlexGrid1->FixedCols() < MSFlexGrid1->Cols())
            MSFlexGrid1->setCol(MSFlexGrid1->FixedCols());
    }
    // A column of width 0 gets the width of twice its header's letters: "Fecha" gives the width of
    // ten letters.
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        if (MSFlexGrid1->ColWidth(c) == 0)
            MSFlexGrid1->setColWidth(c, AnchoTexto(2 * static_cast<int>(MSFlexGrid1->TextMatrix(0, c).size())));
}

// ---- Row numbers and widths ----------------------------------------------------------------------

int VxDbGridUDB::AnchoTexto(int letras) const
{
    // The width of that many "X" letters in the control's font, in twips; a negative count counts
    // as 0.
    return QFontMetrics(font()).horizontalAdvance(QString(std::max(letras, 0), u'X')) * kTwipsPorPixel;
}

void VxDbGridUDB::AsignarOrdinal()
{
    ctl::FlexGrid& g = *MSFlexGrid1;
    // Page 3 of 20 rows starts at 40, so its rows are numbered 41 onward.
    const qint64 base = (PaginaActual_ - 1) * PageSize_;
    rt::pasos::ejecutaIgnorando({
        [&] {
            for (int i = 1; i < g.Rows(); ++i) {
                g.setTextMatrix(i, 0, QString::number(base + i));
                // With pColorIntercalado, even rows take the button colour in their data columns.
                if (pColorIntercalado && i % 2 == 0) {
                    g.setRow(i);
                    for (int c = 1; c < g.Cols(); ++c) {
                        g.setCol(c);
                        g.setCellBackColor(QApplication::palette().color(QPalette::Button));
                    }
                }
            }
        },
        [&] {
            // Room for the largest number the page could show plus one letter: base 40 and 21 rows
            // give 61, three letters wide.
            const qint64 ultimo = base + (g.Rows() > 1 ? g.Rows() : 1);
            g.setColWidth(0, AnchoTexto(static_cast<int>(QString::number(ultimo).size()) + 1));
        },
        [&] {
            // The current row leaves the header row for the first data row.
            if (g.Row() == 0 && g.Rows() > 1) g.setRow(1);
        },
        [&] { g.setFocus(); },
    });
}

void VxDbGridUDB::AjustarColumnas()
{
    ctl::FlexGrid& g = *MSFlexGrid1;
    for (int c = 1; c < g.Cols(); ++c) {
        // The longest text of the column, header included; past 19 letters the width is cut by 600
        // twips, otherwise 500 are added: 10 letters give ten "X" widths plus 500.
        qsizetype L = g.TextMatrix(0, c).size();
        for (int r = 0; r < g.Rows(); ++r) L = std::max(L, g.TextMatrix(r, c).size());
        const int w = AnchoTexto(static_cast<int>(L));
        g.setColWidth(c, L > 19 ? w - 600 : w + 500);
    }
}

// ---- Keys, sort images and toolbar ---------------------------------------------------------------

void VxDbGridUDB::TeclaGrilla(short& KeyCode, short& Shift)
{
    // The host sees the key first, then the grid pages by it.
    emit MSFlexGridKeyDown(KeyCode, Shift);
    switch (KeyCode) {
    case 34: Avanza(1); break;
    case 33: Avanza(-1); break;
    // Code 40 on the last row: the first press is counted and the second in a row goes to the next
    // page; code 38 on row 1 does the same backwards, and each code clears the other's count.
    case 40:
        PulsacionesArriba_ = 0;
        if (MSFlexGrid1->Row() == MSFlexGrid1->Rows() - 1) {
            if (PulsacionesAbajo_ == 1) {
                Avanza(1);
                PulsacionesAbajo_ = 0;
            } else {
                ++PulsacionesAbajo_;
            }
        }
        break;
    case 38:
        PulsacionesAbajo_ = 0;
        if (MSFlexGrid1->Row() == 1) {
            if (PulsacionesArriba_ == 1) {
                Avanza(-1);
                PulsacionesArriba_ = 0;
            } else {
                ++PulsacionesArriba_;
            }
        }
        break;
    default: break;
    }
}

void VxDbGridUDB::ImgOrdenAsc_Click()
{
    // The sort is built from the current column inside CargarGrid.
    OrdenSent_ = 1;
    CargarGrid();
}

void VxDbGridUDB::ImgOrdenDesc_Click()
{
    OrdenSent_ = 2;
    CargarGrid();
}

void VxDbGridUDB::ImgOrdenN_Click()
{
    OrdenSent_ = 0;
    CargarGrid();
}

void VxDbGridUDB::Toolbar1_ButtonClick(const QString& clave)
{
    const QString k = clave.toUpper();
    if (k == u"BUSCAR") {
        BuscarTexto();
    } else if (k == u"ACTUALIZAR") {
        // The search filter is dropped and the total reset, so the rows are counted again.
        FiltroBusqueda_.clear();
        TotalRegistros_ = 0;
        CancelarCarga_ = false;
        CargarPaginas();
    } else if (k == u"AJUSTACOL") {
        AjustarColumnas();
        emit ColumnasAjustadas();
    } else if (k == u"EXCEL") {
        // With ExportaConsultaCompleta_ every row of the query is exported; otherwise what the
        // grid shows.
        if (ExportaConsultaCompleta_)
            ExportaConsulta();
        else
            ExportaExcelHFlexGrid(*MSFlexGrid1, true, QString(), QString(), -1, -1, -1);
    }
}

QString VxDbGridUDB::ExportaConsulta()
{
    // Without a statement, or for a stored procedure, the page on view is exported instead.
    if (sql_.isEmpty() || sen::EsProcedimiento(sql_))
        return ExportaExcelHFlexGrid(*MSFlexGrid1, true, QString(), QString(), -1, -1, -1);
    // The page's own statement, as one page that holds every row.
    sen::Paginacion todas = DatosPaginacion();
    todas.Pagina = 1;
    // Page 1 of the largest 32-bit size holds every row under the same sort and filter.
    todas.PageSize = std::numeric_limits<std::int32_t>::max();
    // The choice in force, else the default list, expanded through ArmarCampos.
    const QString sentencia = sen::SentenciaPagina(todas, ArmarCampos(CamposSel_.isEmpty() ? Campos_ : CamposSel_));
    db::DB_Dll& base = DBGrilla();
    ado::Recordset rs;
    base.AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
    // A statement that could not be read exports nothing and gives an empty text.
    if (!rs.isOpen()) return {};
    const int columnas = rs.FieldCount() + 1;
    std::vector<QString> celdas;
    celdas.emplace_back();
    for (int i = 0; i < rs.FieldCount(); ++i) celdas.push_back(rs.Fields(i).Name());
    // The cells as the page shows them, the host's formats included.
    const std::vector<const FormatoCelda*> formatos = FormatosDe(FormatosColumna_, rs);
    int filas = 1;
    for (; !rs.Eof(); rs.MoveNext(), ++filas) {
        celdas.emplace_back();
        for (int i = 0; i < rs.FieldCount(); ++i)
            celdas.push_back(TextoCelda(rs[i], formatos[static_cast<std::size_t>(i)]));
    }
    base.CierraRecordset(rs);
    ctl::FlexGrid grilla;
    grilla.setContents(filas, columnas, std::move(celdas));
    // The page's widths, so the columns the page hides stay out of the workbook too.
    for (int c = 0; c < std::min(columnas, MSFlexGrid1->Cols()); ++c) grilla.setColWidth(c, MSFlexGrid1->ColWidth(c));
    return ExportaExcelHFlexGrid(grilla, true, QString(), QString(), -1, -1, -1);
}

// ---- Search and filter ---------------------------------------------------------------------------

QString VxDbGridUDB::TextoABuscar(const QString& C) const
{
    // The search box text, trimmed; when empty, the user is asked for it with the field's name
    // shown.
    const QString X = rt::Trim(txtBuscar->text());
    if (!X.isEmpty()) return X;
    return ui::InputBox(QStringLiteral("Campo seleccionado: ") + C + rt::CRLF() +
                        QStringLiteral("Ingrese el texto que desea buscar para el campo seleccionado: "));
}

void VxDbGridUDB::MarcaCoincidencias(const QString& X, const QString& C, bool todos)
{
    ctl::FlexGrid& g = *MSFlexGrid1;
    // A matching cell is made current and then coloured, since the colour goes to the current
    // cell.
    const auto marca = [&](int r, int c) {
        if (!sen::CoincideBusqueda(g.TextMatrix(r, c), X)) return;
        g.setRow(r);
        g.setCol(c);
        g.setCellBackColor(kColorEncontrado);
    };
    if (todos) {
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 1; c < g.Cols(); ++c) marca(r, c);
        return;
    }
    // Otherwise only the first column whose header equals the field's name is searched.
    for (int c = 1; c < g.Cols(); ++c) {
        if (rt::StrComp(g.TextMatrix(0, c), C, kTexto) != 0) continue;
        for (int r = 1; r < g.Rows(); ++r) marca(r, c);
        break;
    }
}

sen::ColumnaBusqueda VxDbGridUDB::ColumnaDeBusqueda(const QString& nombre, qint64 posicion) const
{
    // The expression comes from the header through its alias; the date flag from the column's
    // position.
    return {EquiCampo(u'[' + nombre + u']', false), sen::EsColumnaFecha(ColumnasFecha_, posicion)};
}

bool VxDbGridUDB::AgregaCondicionBusqueda(const QString& X, const QString& C, bool todos)
{
    QString nueva;
    if (todos) {
        std::vector<sen::ColumnaBusqueda> columnas;
        // Grid column i is data column i - 1 in the date positions.
        for (int i = 1; i < MSFlexGrid1->Cols(); ++i)
            columnas.push_back(ColumnaDeBusqueda(MSFlexGrid1->TextMatrix(0, i), i - 1));
        nueva = sen::CondicionTodas(DBGrilla(), columnas, X);
    } else {
        const auto c = sen::CondicionBusqueda(DBGrilla(), ColumnaDeBusqueda(C, CboFiltroCampo->currentIndex() - 1), X);
        // A date column with text that is no date gives a notice; the filter stays as it was and
        // nothing reloads.
        if (!c) {
            ui::MsgBox(QStringLiteral("Debe Ingresar un Formato de Fecha Válido."), ui::vbInformation, kAvisoUsuario);
            return false;
        }
        nueva = *c;
    }
    // Joined to the filter in force, so each search narrows the last.
    FiltroBusqueda_ = sen::AgregaFiltro(FiltroBusqueda_, nueva);
    return true;
}

void VxDbGridUDB::BuscarTexto()
{
    const QString C = CboFiltroCampo->currentText();
    const QString X = TextoABuscar(C);
    const bool todos = rt::StrComp(C, QStringLiteral("Todos"), kTexto) == 0;
    // Find 1 searches only the page on view and builds no statement.
    if (Find_ == 1) {
        MarcaCoincidencias(X, C, todos);
        txtBuscar->clear();
        return;
    }
    // An empty text adds no condition; the rows are counted again under the filter in force.
    if (!X.isEmpty() && !AgregaCondicionBusqueda(X, C, todos)) return;
    TotalRegistros_ = 0;
    CancelarCarga_ = false;
    CargarPaginas();
    txtBuscar->clear();
}

// ---- Column chooser ------------------------------------------------------------------------------

QString VxDbGridUDB::ColumnasMostradas() const
{
    QStringList nombres;
    for (int c = 1; c < MSFlexGrid1->Cols(); ++c) nombres << MSFlexGrid1->TextMatrix(0, c);
    // The chooser ticks names only from a list of two parts or more.
    if (nombres.size() < 2) nombres << QString();
    return nombres.join(u',');
}

void VxDbGridUDB::cmdColumnas_Click()
{
    FrmCampos chooser;
    // "[A], [B]" becomes "[A]|[B]|": ", " is replaced before "," so no blanks remain before the
    // names.
    chooser.gCampos = rt::Replace(rt::Replace(CamposLista_, QStringLiteral(", "), QStringLiteral("|")),
                                  QStringLiteral(","), QStringLiteral("|")) +
                      u'|';
    chooser.gOrdinalSel = OrdinalSel_;
    chooser.gCamposSel = CamposElegidos_;
    // Before any choice in this control's life the chooser opens with the columns shown ticked, so
    // that it starts from what the user sees.
    if (CamposElegidos_.isEmpty()) chooser.gCamposCheck = ColumnasMostradas();
    chooser.Form_Load();
    ui::ShowModal(chooser);
    // A cancelled chooser changes and saves nothing.
    if (chooser.Cancelar) return;

    // An empty choice stands for every column.
    QString elegidos = chooser.gCamposSel.isEmpty() ? QStringLiteral("*") : chooser.gCamposSel;
    ado::Recordset rs;
    db::DB_Dll& base = DBGrilla();
    // Earlier errors are cleared before the probe.
    base.gCnn.Errors().Clear();
    try {
        // One row of the chosen columns over the whole source; a thrown error is dropped and the
        // open check below decides.
        base.AbrirRecordset(QStringLiteral("SELECT TOP 1 ") + ArmarCampos(elegidos) + QStringLiteral(" FROM ") +
                                OrigenSQL_,
                            rs, nullptr, 0, 1, -1, true);
    } catch (const rt::RuntimeError&) {}
    // A probe that failed changes nothing and saves nothing.
    if (!rs.isOpen()) return;

    std::vector<sen::ColumnaDescubierta> elegidas;
    // Every field but the last is taken; type number 135 marks a column as a date, which
    // ArmaEleccion shows through CONVERT.
    for (int i = 0; i + 1 < rs.FieldCount(); ++i) elegidas.push_back({rs.Fields(i).Name(), rs.Fields(i).Type() == 135});
    base.CierraRecordset(rs);
    const sen::Eleccion eleccion =
        sen::ArmaEleccion(elegidas, FormatDate_, PrimaryKey_.isEmpty() ? QStringLiteral("ID") : PrimaryKey_);
    CamposElegidos_ = eleccion.CamposElegidos;
    CamposSel_ = eleccion.CamposSel;
    // The choice is built from the probe's own names, so it is not checked again.
    CamposSelPorRevisar_ = false;
    OrdinalSel_ = chooser.gOrdinalSel;
    // The column order comes from the chooser.
    Campos_ = chooser.gCamposOrden;
    // The columns are discovered again so the field box offers the chosen names.
    CargarCampos();
    // Saved only when the column chooser is enabled.
    if (Columnas_) GrabaCampos();
    // The new columns load in the statement's own order.
    OrdenSent_ = 0;
    CargarGrid();
}

// ---- Saved column choice -------------------------------------------------------------------------

void VxDbGridUDB::FijaLineaComandos(const std::optional<QString>& linea) { lineaComandosPrueba() = linea; }

QString VxDbGridUDB::FormularioGuardado()
{
    const QString linea =
        lineaComandosPrueba() ? *lineaComandosPrueba() : QCoreApplication::arguments().mid(1).join(u' ');
    return sen::ClaveFormulario(rt::App().EXEName, linea);
}

namespace {
QString CondicionClave(const db::DB_Dll& base, const QString& formulario, const QString& usuario)
{
    const QString texto = QStringLiteral("'");
    // Each value goes through the literal formatter with a single quote: form, user and the fixed
    // name select the row.
    return QStringLiteral(" WHERE FORMULARIO = ") + base.SQLValue(rt::Variant(formulario), texto) +
           QStringLiteral(" AND USUARIO= ") + base.SQLValue(rt::Variant(usuario), texto) +
           QStringLiteral(" and Nombre = ") + base.SQLValue(rt::Variant(QStringLiteral("@VXDBGRID")), texto);
}
}  // namespace

// Any user of the shared database can write the settings table, so a stored choice is only taken
// when it names columns of this statement; it is then written afresh from the discovered names and
// nothing of the stored text reaches a statement. Anything else gives the default columns.
QString VxDbGridUDB::EleccionGuardadaValida(const QString& guardada) const
{
    // A blank choice means the default columns.
    if (guardada.trimmed().isEmpty()) return {};
    const QString K = PrimaryKey_.isEmpty() ? QStringLiteral("ID") : PrimaryKey_;
    // Nothing unless every item is a known column with the key at most last.
    const auto columnas = sen::ColumnasDeEleccionGuardada(guardada, Descubiertas_, K);
    if (!columnas) return {};
    // Written afresh from the discovered names, never from the stored text.
    return sen::ArmaEleccion(*columnas, FormatDate_, K).CamposSel;
}

// Whoever set the choice, it is checked once against the statement's columns; with none known (the
// discovery failed) nothing of it is taken.
void VxDbGridUDB::RevisaCamposSel()
{
    CamposSel_ = EleccionGuardadaValida(CamposSel_);
    CamposSelPorRevisar_ = false;
}

QString VxDbGridUDB::ListaDeSeleccion()
{
    // A pending choice is checked before its list is used.
    if (CamposSelPorRevisar_) RevisaCamposSel();
    return ArmarCampos(CamposSel_.isEmpty() ? Campos_ : CamposSel_);
}

void VxDbGridUDB::LeerCampos()
{
    // The helper is made on first use and kept.
    if (!UtilGrilla_) UtilGrilla_ = std::make_unique<zz::Utilidades>();
    db::DB_Dll& base = DBGrilla();
    // The user name is cut to 50 letters, as in GrabaCampos, so both find the same row.
    const QString usuario = UtilGrilla_->CortaTexto(base.gUsuario, 50);
    ado::Recordset rs;
    rt::pasos::ejecutaIgnorando({
        [&] {
            base.AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIG_FORM") +
                                    CondicionClave(base, FormularioGuardado(), usuario),
                                rs, nullptr, 0, 1, -1, true);
        },
        [&] {
            // No stored row leaves the choice as it was.
            if (!rs.isOpen() || rs.Bof()) return;
            rs.MoveFirst();
            CamposSel_ = EleccionGuardadaValida(
                sen::CamposDeValor(UtilGrilla_->ObtieneValorCampo(rs[QStringLiteral("valor")]).text()));
            CamposSelPorRevisar_ = false;
        },
        [&] { base.CierraRecordset(rs); },
    });
}

void VxDbGridUDB::GrabaCampos()
{
    if (!UtilGrilla_) UtilGrilla_ = std::make_unique<zz::Utilidades>();
    db::DB_Dll& base = DBGrilla();
    const QString formulario = FormularioGuardado();
    const QString usuario = UtilGrilla_->CortaTexto(base.gUsuario, 50);
    const auto literal = [&](const QString& v) { return base.SQLValue(rt::Variant(v), QStringLiteral("'")); };
    // The old row of the same form, user and name goes before the new one is inserted.
    const QString borrar = QStringLiteral("DELETE TA_CONFIG_FORM") + CondicionClave(base, formulario, usuario);
    const QString insertar =
        QStringLiteral(
            "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES (") +
        QStringList{literal(formulario),
                    literal(usuario),
                    literal(QStringLiteral("@VxDbGrid")),
                    literal(QStringLiteral("@VXDBGRID")),
                    literal(QStringLiteral("CamposSel")),
                    literal(QStringLiteral("@VxDbGrid")),
                    literal(sen::ValorGuardado(CamposSel_))}
            .join(u',') +
        u')';
    // The old choice goes only together with the new one.
    try {
        // Without a transaction nothing is written.
        base.IniciaTransaccion();
    } catch (const rt::RuntimeError&) {
        return;
    }
    bool bien = true;
    for (const QString& sentencia : {borrar, insertar}) {
        // Errors are read from the connection after each statement; the first one stops the pair
        // and rolls both back.
        base.gCnn.Errors().Clear();
        base.EjecutaConsultaSQL(sentencia);
        if (base.gCnn.Errors().Count() > 0) {
            bien = false;
            break;
        }
    }
    try {
        if (bien)
            base.gCnn.CommitTrans();
        else
            base.gCnn.RollbackTrans();
    } catch (const rt::RuntimeError&) {
        // A commit or rollback that throws is followed by one more rollback, whose own failure is
        // dropped.
        try {
            base.gCnn.RollbackTrans();
        } catch (const rt::RuntimeError&) {}
    }
}

}  // namespace grid
