/*
 * Runs the voucher picker dialog. Each run resolves the opener's list key, lays out the column set
 * for the type code and builds the statement through ArmaSentenciaConsulta. It then loads the
 * lookup maps its layout needs and reads the recordset row by row into the list, yielding to the
 * event loop as it goes. Runs are sequences of steps executed by rt::pasos::ejecuta with an error
 * handler, and each cell is written under EscribeCelda, so a column the statement lacks leaves a
 * blank cell. Accept, cancel and close requests that arrive during a run are parked and carried
 * out when it ends. Accepting copies the chosen row into NroComprobante, IdComplemento or
 * Proveedor.
 */
#include "vouchers/FrmConsComprobantes.h"

#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/controls/CommandButton.h"
#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/Twips.h"
#include "ui/Estilos.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>

namespace vouchers {

namespace {

using rt::pasos::Seguir;
using rt::pasos::segunRespuesta;

// An amount as money shows everywhere: the configured decimals, the regional separator; blank when
// the row has none.
QString TextoImporte(const rt::Variant& importe)
{
    return importe.textIsEmpty() ? QString() : sesion::FmtMoneda(importe, -1, false, 0);
}

constexpr long kSinColumna = 3265;        // the row has no column of that name
constexpr long kPropiedadInvalida = 380;  // invalid property value
// With 600 rows the list yields after rows 256 and 512, so clicks and repaints are handled while
// it loads.
constexpr int kFilasPorRespiro = 256;     // rows added between two yields to the event loop

// Case-insensitive code comparison, as in the statement rules.
bool igual(const QString& a, QLatin1StringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Takes plain C strings so that AgregaFila and Acepta can write their code lists inline.
bool unoDe(const QString& tc, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (igual(tc, QLatin1StringView(c))) return true;
    return false;
}

// Every layout number in this file is in twips and passes through here at the screen's logical
// DPI.
int px(int twips) { return sesion::TwipsAPixeles(twips, sesion::DpiLogicoPantalla()); }

// The window as designed, in twips: its client area, the list's top and the room the list leaves
// below it and to its right, and the buttons' distance from the bottom and from the middle.
constexpr int kAnchoDiseno = 11640;
constexpr int kAltoDiseno = 5220;
constexpr int kArribaLista = 480;
// Worked values: 5220 − (480 + 4095) = 645 twips below the list, 11640 − 11535 = 105 to its right,
// 5220 − 4650 = 570 for the buttons, and a middle of 5820.
constexpr int kDebajoLista = kAltoDiseno - (480 + 4095);
constexpr int kDerechaLista = kAnchoDiseno - 11535;
constexpr int kDebajoBotones = kAltoDiseno - 4650;
constexpr int kMitad = kAnchoDiseno / 2;

// ---- Column sets ----------------------------------------------------------------------------------

struct Columna {
    const char* titulo;
    int letras;  // width: this many capital X in the window's font
    // Sort kind applied when this column's heading is clicked.
    ctl::ListSortKind orden;
};

struct JuegoColumnas {
    std::vector<const char*> codigos;  // empty: any other code
    std::vector<Columna> columnas;
};

// Short names so that each column of the table below fits on one line.
constexpr auto T = ctl::ListSortKind::Text;
constexpr auto N = ctl::ListSortKind::Number;
constexpr auto D = ctl::ListSortKind::Date;

// Searched in order by juegoPara. The set with no codes ends the search for any code, so it must
// stay last. "RM-T" is not a type code but the column code that ResuelveClave gives the transport
// list.
const std::vector<JuegoColumnas>& juegos()
{
    static const std::vector<JuegoColumnas> j{
        {{"RM-T"}, {{"ID", 5, T}, {"COMPROBANTE", 18, T}, {"COMPLEMENTO", 6, T}, {"FECHA", 20, D}, {"CUENTA", 13, T}}},
        {{"OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF"},
         {{"FECHA", 20, D},
          {"COMPROBANTE", 18, T},
          {"ID", 5, T},
          {"NOMBRE", 21, T},
          {"Referencia", 15, T},
          {"IMPORTE", 14, N}}},
        {{"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC", "NCPE", "NDPR"},
         {{"FECHA", 13, D},
          {"COMPROBANTE", 18, T},
          {"PROVEEDOR", 15, T},
          {"NOMBRE", 21, T},
          {"CONCEPTO", 21, T},
          {"IMPORTE", 14, N}}},
        {{"PR"},
         {{"FECHA", 13, D},
          {"COMPROBANTE", 18, T},
          {"NOMBRE", 21, T},
          {"ID", 5, T},
          {"Referencia", 21, T},
          {"IMPORTE", 14, N}}},
        {{"T3"},
         {{"Nº Int.", 7, T},
          {"FECHA", 13, D},
          {"COMPROBANTE", 18, T},
          {"ID", 4, T},
          {"FH Envio", 10, D},
          {"FH Recep", 10, D}}},
        {{"OC"},
         {{"FECHA", 13, D},
          {"PROVEEDOR", 13, T},
          {"COMPROBANTE", 20, T},
          {"IMPORTE", 13, N},
          {"COMENTARIOS", 15, T},
          {"Inf. Recepción", 15, T}}},
        {{},
         {{"FECHA", 13, D},
          {"COMPROBANTE", 18, T},
          {"CUENTA", 15, T},
          {"NOMBRE", 21, T},
          {"CONCEPTO", 21, T},
          {"IMPORTE", 14, N}}},
    };
    return j;
}

// The first set listing the code wins, case ignored; an unlisted code such as "CB" gets the last
// set, which AgregaFila detects by comparing addresses with juegos().back().
const JuegoColumnas& juegoPara(const QString& tc)
{
    for (const JuegoColumnas& j : juegos()) {
        if (j.codigos.empty()) return j;
        for (const char* c : j.codigos)
            if (igual(tc, QLatin1StringView(c))) return j;
    }
    return juegos().back();
}

// ---- Row layouts -------------------------------------------------------------------------------

enum class Disposicion { Transporte, Terceros, Compras, ComprasContables, Presupuestos, OrdenesCompra, General };

// RM becomes Transporte only in the transport mode and is otherwise General; every code not
// listed, sales codes included, is General.
Disposicion disposicionPara(const QString& tc, bool transporte)
{
    if (igual(tc, QLatin1StringView("RM")) && transporte) return Disposicion::Transporte;
    if (igual(tc, QLatin1StringView("T3"))) return Disposicion::Terceros;
    if (EsCompra(tc)) return Disposicion::Compras;
    if (EsCompraContable(tc)) return Disposicion::ComprasContables;
    if (igual(tc, QLatin1StringView("PR"))) return Disposicion::Presupuestos;
    if (igual(tc, QLatin1StringView("OC"))) return Disposicion::OrdenesCompra;
    return Disposicion::General;
}

// Leaves the run at once (the user chose to leave in the error dialog).
struct FinDeCorrida {};

// Join key for the lookup maps: "  p01 " and "P01" both become "P01".
QString clave(const QString& valor) { return rt::Trim(valor).toUpper(); }

}  // namespace

// ---- Construction ---------------------------------------------------------------------------------

FrmConsComprobantes::FrmConsComprobantes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConsComprobantes"));
    setWindowTitle(QStringLiteral("Consulta de Comprobantes"));
    // The window opens at its design size and may grow: the list follows its width and height, so a
    // set of columns wider than the list (the amount at its end) is brought into sight by widening
    // the window; the buttons stay centred under the list.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The design size is both the starting size and the smallest one, so the window can only grow.
    setMinimumSize(px(kAnchoDiseno), px(kAltoDiseno));
    resize(minimumSize());
    // Room to the list's right in twips (105); touch mode narrows it to 100.
    margenLista_ = kDerechaLista;

    ListView1 = new ctl::ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setCheckboxes(false);
    // The first heading click sorts ascending.
    ListView1->setSortOrder(ctl::ListSortOrder::Descending);

    // Buttons never act as default, so Enter is left to eventFilter instead of pressing whichever
    // button happens to be default.
    const auto boton = [this](const char* nombre, const QString& texto, int l, int t, int w, int h) {
        auto* b = new ctl::CommandButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setGeometry(px(l), px(t), px(w), px(h));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(this);
        return b;
    };
    // The boxes start out holding their prompts, which the statement builder treats as no search.
    const auto caja = [this](const char* nombre, const QString& texto, const QString& ayuda, int l, int t, int w,
                             int h) {
        auto* c = new QLineEdit(texto, this);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setToolTip(ayuda);
        c->setGeometry(px(l), px(t), px(w), px(h));
        c->installEventFilter(this);
        return c;
    };
    // Positions and sizes are the design's twips; colocaControles later moves the two lower
    // buttons whenever the window is resized.
    CmdAceptar = boton("CmdAceptar", QStringLiteral("&Aceptar"), 3473, 4650, 2055, 495);
    cmdCancelar = boton("cmdCancelar", QStringLiteral("&Cancelar"), 6113, 4650, 2055, 495);
    TxtNombre =
        caja("TxtNombre", kPromptNombre, QStringLiteral("Ingrese parte del nombre buscado"), 120, 120, 3615, 285);
    TxtNumero =
        caja("TxtNumero", kPromptNumero, QStringLiteral("Ingrese parte del numero buscado"), 3840, 120, 3495, 285);
    CmdBuscar = boton("CmdBuscar", QStringLiteral("&Buscar"), 7440, 120, 1575, 255);
    ListView1->installEventFilter(this);
    // Tab runs list, Aceptar, Cancelar, name box, number box, Buscar.
    setTabOrder(ListView1, CmdAceptar);
    setTabOrder(CmdAceptar, cmdCancelar);
    setTabOrder(cmdCancelar, TxtNombre);
    setTabOrder(TxtNombre, TxtNumero);
    setTabOrder(TxtNumero, CmdBuscar);
    // Lays out the list for the starting size before any resize event arrives.
    colocaControles();

    connect(CmdBuscar, &QPushButton::clicked, this, &FrmConsComprobantes::CmdBuscar_Click);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmConsComprobantes::CmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmConsComprobantes::cmdCancelar_Click);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &FrmConsComprobantes::ListView1_DblClick);
    // ColumnClick carries the heading number that ListView1_ColumnClick uses.
    connect(ListView1, &ctl::ListView::ColumnClick, this, &FrmConsComprobantes::ListView1_ColumnClick);
}

FrmConsComprobantes::~FrmConsComprobantes() = default;

// ---- Opening ----------------------------------------------------------------------------------------

void FrmConsComprobantes::Form_Load()
{
    // Shown and focused before the first run, so the window is visible while rows load.
    setWindowModality(Qt::ApplicationModal);
    show();
    ListView1->setFocus();
    ConsultaCptes();
    // An accept, cancel or close asked for during the run is carried out at its end by
    // ConsultaCptes and leaves the window unloaded; nothing more is done then.
    if (descargada_) return;
    const QString maquina = zz::gEquipo().ObtieneNombreEquipo();
    // The touch switch is read per machine: key "FEST_USATOUCH_" plus the machine name, in section
    // "DATOS", compared case-insensitively with "SI".
    modoTactil_ = igual(sesion::Cfg(QStringLiteral("FEST_USATOUCH_") + maquina, QStringLiteral("DATOS")),
                        QLatin1StringView("SI"));
    // Applied after the first run, so the widths fall on the columns Encolumnar has just built.
    if (modoTactil_) AplicaModoTactil();
}

void FrmConsComprobantes::AplicaModoTactil()
{
    QFont letra(QStringLiteral("Arial"), 14);
    letra.setBold(true);
    ListView1->setFont(letra);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid palette(mid); }"));
    // Lists with fewer columns take the first widths in order.
    constexpr std::array<int, 6> anchos{2200, 3000, 1000, 3500, 3500, 2500};
    // A five-column list such as transport takes the first five widths; columns beyond the sixth
    // keep their widths.
    for (int c = 0; c < std::min<int>(6, ListView1->ColumnCount()); ++c)
        ListView1->setColumnWidth(c, px(anchos[static_cast<size_t>(c)]));
    // A narrower right margin and a wider window (13730 twips) make room for the wider touch
    // columns.
    margenLista_ = 100;
    setMinimumWidth(px(13730));
    resize(px(13730), height());
    colocaControles();
}

void FrmConsComprobantes::colocaControles()
{
    if (ListView1 == nullptr) return;  // not built yet
    // The list starts at the left edge, 480 twips down, and takes the remaining width less the
    // right margin and the remaining height less the 645 twips below it.
    ListView1->setGeometry(0, px(kArribaLista), width() - px(margenLista_),
                           height() - px(kArribaLista) - px(kDebajoLista));
    const int arriba = height() - px(kDebajoBotones);
    const int mitad = width() / 2;
    // Both buttons keep their design distance from the centre: Aceptar starts 2347 twips left of
    // it (5820 − 3473) and Cancelar 293 twips right of it (6113 − 5820).
    CmdAceptar->move(mitad - px(kMitad - 3473), arriba);
    cmdCancelar->move(mitad + px(6113 - kMitad), arriba);
}

void FrmConsComprobantes::resizeEvent(QResizeEvent* evento)
{
    // Base handling first; then the list and the buttons follow the new size.
    QDialog::resizeEvent(evento);
    colocaControles();
}

// ---- Columns and sorting ------------------------------------------------------------------------

short FrmConsComprobantes::ObtieneIndiceImagen(const QString& /*tc*/, const QString& /*texto*/) const { return 0; }

void FrmConsComprobantes::Encolumnar()
{
    // The steps run through rt::pasos::ejecuta, whose handler passes each RuntimeError to the
    // database error dialog.
    const JuegoColumnas* juego = nullptr;
    // Kept outside the step, so if the column step runs again after an error, columns already
    // added are not added twice.
    size_t siguiente = 0;
    const std::vector<rt::pasos::Paso> pasos{
        [&] { ListView1->ClearColumns(); },
        [&] { juego = &juegoPara(TC); },
        [&] {
            const QFontMetrics medida(font());
            for (; siguiente < juego->columnas.size(); ++siguiente) {
                const Columna& c = juego->columnas[siguiente];
                // The width is the font's advance for that many 'X', e.g. 5 gives the width of
                // "XXXXX" in the dialog font.
                ListView1->AddColumn(QString::fromUtf8(c.titulo), medida.horizontalAdvance(QString(c.letras, u'X')));
                // The column just added is the last one, hence ColumnCount() − 1.
                ListView1->setColumnSortKind(ListView1->ColumnCount() - 1, c.orden);
            }
        },
    };
    rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& e) {
        return segunRespuesta(db::gDB().TratamientoErrores(e, std::nullopt, QStringLiteral("Encolumnar")));
    });
}

void FrmConsComprobantes::ListView1_ColumnClick(int columna)
{
    // A click on heading 1 never changes the sort.
    if (columna == 1) return;
    const bool ascendente = ListView1->SortOrder() == ctl::ListSortOrder::Ascending;
    // Sorting is switched off and back on so that the new order and key take effect; each click
    // flips the order.
    ListView1->setSorted(false);
    ListView1->setSortOrder(ascendente ? ctl::ListSortOrder::Descending : ctl::ListSortOrder::Ascending);
    // The sort key is one less than the heading number the click reports.
    ListView1->setSortKey(columna - 1);
    ListView1->setSorted(true);
}

// ---- A run --------------------------------------------------------------------------------------------

void FrmConsComprobantes::ConsultaCptes()
{
    // One run at a time: a second one would share the recordset and the list.
    if (cargando_) return;
    // Cleared on both the normal path and the exception path, so a failed run does not block later
    // ones.
    cargando_ = true;
    try {
        corre();
    } catch (...) {
        cargando_ = false;
        throw;
    }
    cargando_ = false;
    // corre can leave the recordset open, e.g. when the user leaves the run from a cell's error
    // dialog; it is closed here.
    if (RsComprobantes.isOpen()) db::gDB().CierraRecordset(RsComprobantes);
    // A request parked by pideAccion during the run is taken and cleared in one step, then carried
    // out now that the list is complete.
    const Accion accion = std::exchange(pendiente_, Accion::Ninguna);
    if (accion == Accion::Aceptar)
        Acepta();
    else if (accion == Accion::Cancelar)
        Form_Unload();
}

bool FrmConsComprobantes::corre()
{
    db::DB_Dll& base = db::gDB();
    SentenciaConsulta sentencia;
    bool terminado = false;
    // Each lambda is one step; when a step raises an error, the handler below decides how the run
    // goes on.
    const std::vector<rt::pasos::Paso> pasos{
        [&] { ListView1->Clear(); },
        [&] { ListView1->setCheckboxes(false); },
        [&] { Pendientes = Transporte = false; },
        [&] {
            // The opener's key is taken from TC only on the first run. Later steps overwrite TC,
            // so without this a second Buscar on the transport list would resolve "RM" instead of
            // "RM/TRANSPORTE".
            if (!claveTomada_) {
                claveApertura_ = TC;
                claveTomada_ = true;
            }
            clave_ = ResuelveClave(claveApertura_);
            Pendientes = clave_.pendientes;
            Transporte = clave_.transporte;
            // TC now holds the column code, e.g. "RM-T" for transport.
            TC = clave_.tcColumnas;
        },
        [&] {
            // Checkboxes only for purchase orders, after the second step has turned them off for
            // every run.
            if (clave_.casillas) ListView1->setCheckboxes(true);
        },
        [&] { Encolumnar(); },
        [&] { zz::gUtil().InicializaFormulario(*this, false); },
        [&] { ui::AsignaIconoFormulario(*this); },
        [&] {
            // For transport TC goes back to "RM" once the columns are built, so disposicionPara
            // and Acepta see RM with Transporte set; the transport row puts the number and the
            // complement in columns 1 and 2, where Acepta reads them for RM.
            if (Transporte) TC = clave_.tc;
        },
        [&] {
            // The boxes' texts go in as they stand; their prompts count as no search.
            const EntradaConsulta entrada{clave_, Filtro, TxtNombre->text(), TxtNumero->text()};
            sentencia = ArmaSentenciaConsulta(
                entrada, base, [](const QString& k) { return sesion::Cfg(k, QStringLiteral("DATOS")); },
                [] { return sesion::FechaServidor().date(); });
            // Stored back, so the next run starts from the filter without its "where".
            Filtro = sentencia.filtro;
        },
        [&] { cargaBusquedasDeLaCorrida(sentencia.familia); },
        [&] {
            base.AbrirRecordset(sentencia.sql, RsComprobantes);
            // A refused statement was reported where it was opened: the list stays empty.
            terminado = !RsComprobantes.isOpen();
        },
        [&] { leeFilas(); },
        [&] { base.CierraRecordset(RsComprobantes); },
    };
    try {
        return rt::pasos::ejecuta(
            pasos,
            [&base](const rt::RuntimeError& e) {
                // A missing column or an invalid property value in a step moves on to the next
                // step without a dialog.
                if (e.Number == kSinColumna || e.Number == kPropiedadInvalida) return Seguir::Siguiente;
                return segunRespuesta(base.TratamientoErrores(e, std::nullopt, QStringLiteral("ConsultarCptes")));
            },
            terminado);
    } catch (const FinDeCorrida&) {
        return false;
    }
}

void FrmConsComprobantes::cargaBusquedasDeLaCorrida(int /*familia*/)
{
    // Both maps are rebuilt on every run, and only the layout that reads a map loads it.
    proveedores_.clear();
    recepciones_.clear();
    const Disposicion d = disposicionPara(TC, Transporte);
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    if (d == Disposicion::ComprasContables) {
        base.AbrirRecordset(QStringLiteral("SELECT CODIGO, RAZON_SOCIAL FROM VT_PROVEEDORES with(nolock) "), rs);
        // For a duplicate supplier code, emplace keeps the first name read.
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) proveedores_.emplace(clave(rs[0].text()), rs[1].text());
    } else if (d == Disposicion::OrdenesCompra) {
        base.AbrirRecordset(QStringLiteral("SELECT IDCOMPROBANTE_ORIGEN, IDCOMPROBANTE FROM v_mv_stock with(nolock) "
                                           "WHERE TC_ORIGEN = 'OC' AND TC = 'IR'"),
                            rs);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            recepciones_.emplace(clave(rs[0].text()), rs[1].text());  // the first receipt of each order
    }
    // One recordset serves either query; it is open only when one of them ran.
    if (rs.isOpen()) base.CierraRecordset(rs);
}

void FrmConsComprobantes::leeFilas()
{
    // Field positions from the previous statement are dropped, since a different form returns
    // different columns.
    indices_.clear();
    // An empty result adds no rows and skips the refresh.
    if (RsComprobantes.Eof()) return;
    // The rows stand in the list's order (sorted when sorting is on) once the run ends.
    struct AlTerminar {
        ctl::ListView& lista;
        // The refresh runs on every exit from here, including the early return and a FinDeCorrida
        // thrown from a cell.
        ~AlTerminar() { lista.Refresh(); }
    } alTerminar{*ListView1};
    long filas = 0;
    while (!RsComprobantes.Eof()) {
        AgregaFila();
        RsComprobantes.MoveNext();
        if (++filas % kFilasPorRespiro == 0) {
            QCoreApplication::processEvents();
            // After a yield, a pending accept or cancel, or an unloaded window, stops reading; the
            // rows read so far stay in the list.
            if (pendiente_ != Accion::Ninguna || descargada_) return;
        }
    }
}

int FrmConsComprobantes::indiceCampo(const QString& nombre)
{
    // Looked up by exact name. A miss asks the recordset once and caches the answer, −1 included,
    // so a column the statement lacks costs one lookup per run.
    const auto it = indices_.constFind(nombre);
    if (it != indices_.constEnd()) return it.value();
    // With no data every name resolves to −1.
    const int i = RsComprobantes.data() ? RsComprobantes.data()->fieldIndex(nombre) : -1;
    indices_.insert(nombre, i);
    return i;
}

// ---- The row step ------------------------------------------------------------------------------

namespace {

// One cell of a row under the run's trap: a column the row lacks or a value the cell cannot take
// leaves it empty; other errors go to the error dialog (retry, go on, or leave the run).
void EscribeCelda(ctl::ListView& lista, int fila, int columna, const std::function<QString()>& hazTexto)
{
    // The cell is repeated only when the dialog answers retry. Going on leaves it blank, and
    // leaving ends the run with FinDeCorrida.
    for (;;) {
        try {
            const QString t = hazTexto();
            // Column 0 is the item's own text; the rest are sub-items.
            if (columna == 0)
                lista.setText(fila, t);
            else
                lista.setSubItem(fila, columna, t);
            return;
        } catch (const rt::RuntimeError& e) {
            if (e.Number == kSinColumna || e.Number == kPropiedadInvalida) return;
            const Seguir s =
                segunRespuesta(db::gDB().TratamientoErrores(e, std::nullopt, QStringLiteral("ConsultarCptes")));
            if (s == Seguir::Reintentar) continue;
            if (s == Seguir::Salir) throw FinDeCorrida{};
            return;
        }
    }
}

}  // namespace

void FrmConsComprobantes::AgregaFila()
{
    const zz::Utilidades& util = zz::gUtil();
    const Disposicion disp = disposicionPara(TC, Transporte);
    // Counts written cells; celda advances it even when a cell stays blank, so later values stay
    // under their headings.
    int columna = 0;

    // The current row's value of a column; a column the statement does not return is error 3265.
    const auto valor = [this](const QString& nombre) -> const rt::Variant& {
        const int i = indiceCampo(nombre);
        if (i < 0)
            throw rt::RuntimeError(kSinColumna, QStringLiteral("No se encontró el elemento en la colección"),
                                   QStringLiteral("ConsultarCptes"));
        return RsComprobantes[i];
    };
    // A missing column counts as absent here, not as an error.
    const auto tiene = [this](const QString& nombre) { return indiceCampo(nombre) >= 0; };
    const auto texto = [&](const QString& nombre) { return util.ObtieneValorCampo(valor(nombre)).text(); };
    const auto dia = [&](const QString& nombre) {
        const rt::Variant v = util.ObtieneValorCampo(valor(nombre));
        return v.textIsEmpty() ? QString() : rt::Format(v, sesion::FormatoFecha());
    };
    // False for a missing column or a null or empty value; otherwise the value read as a bool.
    const auto verdadero = [&](const QString& nombre) {
        if (!tiene(nombre)) return false;
        const rt::Variant& v = valor(nombre);
        return !v.isNull() && !v.isEmpty() && v.toBool();
    };
    // One cell under the run's trap: a missing column leaves it empty and the next cell keeps its place.
    const auto celda = [&](auto&& hazTexto) {
        EscribeCelda(*ListView1, ItemComprobante, columna, hazTexto);
        ++columna;
    };
    // Makes a cell from one column's text; the name is copied into the returned lambda.
    const auto de = [&](const QString& nombre) { return [&, nombre] { return texto(nombre); }; };
    // The amount as money shows everywhere: the configured decimals, the regional separator.
    const auto importe = [&] { return TextoImporte(util.ObtieneValorCampo(valor(QStringLiteral("importe")))); };
    const auto diaDe = [&](const QString& nombre) { return [&, nombre] { return dia(nombre); }; };
    // Prefers a non-empty comentarios and falls back to Observaciones; if that is missing too, the
    // cell's trap leaves it blank.
    const auto comentario = [&] {
        if (tiene(QStringLiteral("comentarios"))) {
            const QString c = texto(QStringLiteral("comentarios"));
            if (!c.isEmpty()) return c;
        }
        return texto(QStringLiteral("Observaciones"));
    };
    const auto anulado = [&] { return verdadero(QStringLiteral("anulada")); };

    // The new row's index is what every celda call writes to.
    ItemComprobante = ListView1->Add(QString());
    // Starts as the type code; the layouts may switch it to "Anulado", "Aprobado" or "OCG" before
    // ObtieneIndiceImagen.
    QString icono = TC;
    switch (disp) {
    case Disposicion::Transporte:
        // The transport set's ID heading stays blank.
        celda([] { return QString(); });
        celda(de(QStringLiteral("IdComprobante")));
        celda(de(QStringLiteral("IdComplemento")));
        celda(diaDe(QStringLiteral("fecha")));
        celda(de(QStringLiteral("CuentaProveedor")));
        // Transport and third-party rows return here and skip the icon step.
        return;
    case Disposicion::Terceros:
        celda(de(QStringLiteral("ID")));
        celda(diaDe(QStringLiteral("fecha")));
        celda(de(QStringLiteral("IdComprobante")));
        celda(de(QStringLiteral("IdComplemento")));
        celda(de(QStringLiteral("FECHAENVIADO")));
        celda(de(QStringLiteral("FECHARECIBIDO")));
        return;
    case Disposicion::Compras:
        if (anulado()) icono = QStringLiteral("Anulado");
        celda(diaDe(QStringLiteral("fecha")));
        celda(de(QStringLiteral("IdComprobante")));
        celda(de(QStringLiteral("Cuenta")));
        celda(de(QStringLiteral("Nombre")));
        celda(importe);
        break;
    case Disposicion::ComprasContables:
        celda(diaDe(QStringLiteral("fecha")));
        celda([&] {
            // The three parts are joined without a separator: "0001", "00001234" and "A" give
            // "000100001234A".
            return texto(QStringLiteral("Sucursal")) + texto(QStringLiteral("Numero")) + texto(QStringLiteral("Letra"));
        });
        celda(de(QStringLiteral("Cuenta")));
        celda([&] {
            // The supplier name from the map loaded for this layout, blank when the code is not
            // there.
            const auto it = proveedores_.find(clave(texto(QStringLiteral("Cuenta"))));
            return it == proveedores_.end() ? QString() : it->second;
        });
        celda(de(QStringLiteral("Detalle")));
        celda(importe);
        break;
    case Disposicion::Presupuestos:
        if (anulado()) icono = QStringLiteral("Anulado");
        celda(diaDe(QStringLiteral("fecha")));
        celda(de(QStringLiteral("IdComprobante")));
        celda(de(QStringLiteral("Nombre")));
        // Blank under the quotes set's ID heading.
        celda([] { return QString(); });
        celda(de(QStringLiteral("comentarios")));
        celda(importe);
        break;
    case Disposicion::OrdenesCompra:
        if (verdadero(QStringLiteral("Garantia"))) icono = QStringLiteral("OCG");
        // Checked after Garantia, so a voided guarantee order shows "Anulado".
        if (anulado()) icono = QStringLiteral("Anulado");
        celda(diaDe(QStringLiteral("fecha")));
        celda([&] { return texto(QStringLiteral("Cuenta")) + u' ' + texto(QStringLiteral("Nombre")); });
        celda(de(QStringLiteral("IdComprobante")));
        celda(importe);
        celda(de(QStringLiteral("comentarios")));
        celda([&] {
            const auto it = recepciones_.find(clave(texto(QStringLiteral("IdComprobante"))));
            // The order's first receipt number, blank when there is none.
            return it == recepciones_.end() ? QString() : it->second;
        });
        break;
    case Disposicion::General: {
        // Voided takes precedence over approved.
        if (anulado())
            icono = QStringLiteral("Anulado");
        else if (verdadero(QStringLiteral("APROBADO")))
            icono = QStringLiteral("Aprobado");
        // The date cell prefers the recording date and time, formatted with the time of day; a
        // missing or blank value falls back to the date field.
        celda([&] {
            if (tiene(QStringLiteral("FechaHora_Grabacion"))) {
                const rt::Variant v = util.ObtieneValorCampo(valor(QStringLiteral("FechaHora_Grabacion")));
                // Only a text can be blank: a date or a number always writes something.
                const QString* t = v.stringIf();
                if (t ? !rt::Trim(*t).isEmpty() : !v.textIsEmpty())
                    return rt::Format(v, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
            }
            return dia(QStringLiteral("fecha"));
        });
        celda(de(QStringLiteral("IdComprobante")));
        // An address comparison: true only when TC got the catch-all column set.
        if (&juegoPara(TC) == &juegos().back()) {
            // A type of no sales group (a cash voucher "CB", ...) has its own headings: CUENTA, NOMBRE,
            // CONCEPTO, IMPORTE. Each cell goes under its heading, the amount under IMPORTE.
            celda(de(QStringLiteral("Cuenta")));
            celda(de(QStringLiteral("Nombre")));
            celda(comentario);
            celda(importe);
            break;
        }
        // The complement only for OT, FC and NP; other sales codes get a blank cell in that place.
        celda([&] { return unoDe(TC, {"OT", "FC", "NP"}) ? texto(QStringLiteral("IdComplemento")) : QString(); });
        celda(de(QStringLiteral("Nombre")));
        if (unoDe(TC, {"NP", "FC"})) {
            celda(comentario);
            // columna − 1 is the comment cell just written, coloured orange (255,128,0). For NP,
            // the date, number, complement, name, comment and amount fill the six headings in
            // order.
            ListView1->setSubItemStyle(ItemComprobante, columna - 1, true, QColor(255, 128, 0));
        }
        // RM rows also get the comment, without colour.
        if (igual(TC, QLatin1StringView("RM"))) celda(comentario);
        celda(importe);
        break;
    }
    }
    ObtieneIndiceImagen(TC, icono);
}

// ---- Acceptance, cancel, unload ------------------------------------------------------------------

void FrmConsComprobantes::Acepta()
{
    const int fila = ListView1->SelectedIndex();
    // An index of 0 is taken as no row chosen and clears NroComprobante; the other result fields
    // keep their earlier values.
    if (fila == 0) {
        NroComprobante.clear();
    } else if (unoDe(TC, {"OT", "NP", "FC", "RM", "ND", "NC", "NCFP", "OP", "FP", "GF"})) {
        // In the sales layout column 1 holds the number and column 2 the complement.
        NroComprobante = ListView1->SubItem(fila, 1);
        IdComplemento = ListView1->SubItem(fila, 2);
    } else if (unoDe(TC, {"FCC", "NCC", "LNCC", "NCPE", "NDPR", "NCCP", "NDC", "LNDC", "RMC"})) {
        NroComprobante = ListView1->SubItem(fila, 1);
        // Purchases return the supplier account from column 2.
        Proveedor = ListView1->SubItem(fila, 2);
    } else if (igual(TC, QLatin1StringView("PR"))) {
        NroComprobante = ListView1->SubItem(fila, 1);
        IdComplemento = QStringLiteral("0");
    } else if (igual(TC, QLatin1StringView("T3"))) {
        // Third-party lists return the first column, the internal number.
        NroComprobante = ListView1->Text(fila);
        IdComplemento = QStringLiteral("0");
    } else if (igual(TC, QLatin1StringView("OC"))) {
        QStringList marcadas;
        // Rows count from 1, and each ticked row gives its number from column 2: ticked orders 12
        // and 15 give "12,15". With none ticked, the selected row's number is used.
        for (int i = 1; i <= ListView1->Count(); ++i)
            if (ListView1->Checked(i)) marcadas << ListView1->SubItem(i, 2);
        NroComprobante = marcadas.isEmpty() ? ListView1->SubItem(fila, 2) : marcadas.join(u',');
        IdComplemento = QStringLiteral("0");
    } else {
        NroComprobante = ListView1->SubItem(fila, 1);
    }
    // Every branch ends by unloading the window.
    Form_Unload();
}

void FrmConsComprobantes::pideAccion(Accion accion)
{
    // During a run the request is parked; a later request overwrites an earlier one, and
    // ConsultaCptes carries it out when the run ends.
    if (cargando_) {
        pendiente_ = accion;
        return;
    }
    if (accion == Accion::Aceptar)
        Acepta();
    else
        Form_Unload();
}

void FrmConsComprobantes::Form_Unload()
{
    ListView1->Clear();
    // Read by Form_Load, leeFilas and closeEvent.
    descargada_ = true;
    // The dialog always ends as rejected; callers read the results from the fields that Acepta
    // sets.
    done(QDialog::Rejected);
}

// A search is a full run again: columns, statement and rows.
void FrmConsComprobantes::CmdBuscar_Click() { ConsultaCptes(); }
void FrmConsComprobantes::CmdAceptar_Click() { pideAccion(Accion::Aceptar); }
void FrmConsComprobantes::cmdCancelar_Click() { pideAccion(Accion::Cancelar); }
void FrmConsComprobantes::ListView1_DblClick() { pideAccion(Accion::Aceptar); }

// ---- Keys and focus ---------------------------------------------------------------------------

bool FrmConsComprobantes::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && (objeto == TxtNombre || objeto == TxtNumero)) {
        auto* caja = static_cast<QLineEdit*>(objeto);
        // Deferred by a zero-delay timer so the selection is made after the focus change
        // completes; it covers the text up to its trimmed length.
        QTimer::singleShot(0, caja, [caja] { caja->setSelection(0, static_cast<int>(rt::Trim(caja->text()).size())); });
    }
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return QDialog::eventFilter(objeto, evento);
    // Enter moves from the name box to the number box, from there to Buscar, and on the list it
    // accepts.
    if (objeto == TxtNombre)
        TxtNumero->setFocus();
    else if (objeto == TxtNumero)
        CmdBuscar->setFocus();
    else if (objeto == ListView1)
        pideAccion(Accion::Aceptar);
    else  // a focused button presses itself
        return QDialog::eventFilter(objeto, evento);
    // A handled Enter is consumed and goes no further.
    return true;
}

void FrmConsComprobantes::keyPressEvent(QKeyEvent* evento)
{
    // No button is the cancel button: Esc does nothing here.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void FrmConsComprobantes::closeEvent(QCloseEvent* evento)
{
    if (descargada_) {
        evento->accept();
        return;
    }
    // A close during a run is deferred like Cancelar; once the window is unloaded, the close goes
    // through.
    evento->ignore();
    pideAccion(Accion::Cancelar);
}

}  // namespace vouchers
