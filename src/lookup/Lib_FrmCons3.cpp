/*
 * Implements the modal lookup window: rows read from a statement, an editable search box above
 * each column, and buttons to accept, cancel or search again. The caller sets the public fields
 * (sql, CampoDevuelto, CheckBoxes, CmpsDevueltos, ValoresDefault and the stock levels) and calls
 * Form_Load. Form_Load opens the statement on the main or the lookup database object, builds one
 * column and box per field, fills the rows and closes the recordset. Accepting, cancelling or
 * closing only hides the window; the caller reads Valores, Cantidades and ValorDevuelto, then
 * calls Form_Unload. Sizes are written in twips and turned into pixels at the screen's logical
 * dpi.
 */
#include "lookup/Lib_FrmCons3.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/ListView.h"
#include "platform/data/Recordset.h"
#include "platform/maker/Utilidades.h"
#include "session/Configuracion.h"
#include "session/ModErrores.h"
#include "session/SessionState.h"
#include "session/Twips.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace lookup {

namespace {

// A lookup column's width in pixels.
int AnchoColumna(const ctl::ListView& lista, const QString& encabezado, long letras)
{
    // As many "X" as the field holds, and a cell's padding, so the widest code (CBCT beside CBFP)
    // shows whole; never narrower than the column's header.
    const QStyle& estilo = *lista.style();
    // Padding is twice the style's focus margin plus 8 pixels, so the text never touches the
    // cell's edge.
    const int relleno = 2 * estilo.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &lista) + 8;
    // A negative size counts as zero letters, leaving only the padding.
    const int valores =
        QFontMetrics(lista.font()).horizontalAdvance(QString(static_cast<int>(std::max(0L, letras)), QLatin1Char('X')));
    // The header needs its own text, its margins on both sides and 4 pixels, measured in the
    // header's font, which may differ from the rows'.
    const int titulo = QFontMetrics(lista.header()->font()).horizontalAdvance(encabezado) +
                       2 * estilo.pixelMetric(QStyle::PM_HeaderMargin, nullptr, lista.header()) + 4;
    return std::max(valores + relleno, titulo);
}

bool Contiene(const QString& texto, const QString& buscado) { return texto.contains(buscado, Qt::CaseInsensitive); }

// Each search box keeps the name of its column's field under this property, set by Encolumnar.
const char* const kPropiedadCampo = "DataField";

QColor ColorDeNumero(const rt::Variant& valor)
{
    // The number's low byte is red, the next green and the third blue: 255 gives pure red, and
    // 65280 pure green.
    const auto n = static_cast<unsigned long>(valor.toLong());
    return QColor(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF), static_cast<int>((n >> 16) & 0xFF));
}

}  // namespace

// A second database object for lookups that ask for it through UsarUDBC. It is made on first use,
// dropped at every session reset, and its reset hook is registered once.
db::DB_Dll& gDBConsultas()
{
    static std::unique_ptr<db::DB_Dll> instancia;
    if (!instancia) {
        static const bool enganchado = [] {
            sesion::onResetSession([] { instancia.reset(); });
            return true;
        }();
        (void)enganchado;
        instancia = std::make_unique<db::DB_Dll>();
    }
    return *instancia;
}

// The recordset is created with the window and reused by every Form_Load.
Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent), rsConsulta_(std::make_unique<ado::Recordset>())
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    QFont calibri(QStringLiteral("Calibri"));

    Label1 = new QLabel(QStringLiteral("CONSULTA"), this);
    Label1->setFont(calibri);
    // Only Aceptar is the default button, so Enter accepts; the other buttons never take Enter by
    // becoming the focused default.
    CmdNuevo = new ctl::CommandButton(QStringLiteral("N&uevo"), this);
    CmdNuevo->setFont(calibri);
    CmdNuevo->setAutoDefault(false);
    CmdTodos = new ctl::CommandButton(QStringLiteral("&Marcar"), this);
    CmdTodos->setFont(calibri);
    CmdTodos->setAutoDefault(false);

    picFields = new QWidget(this);
    lblFieldName = new QLabel(picFields);
    lblFieldName->setFont(QFont(QStringLiteral("Tahoma")));
    lblFieldName->hide();
    ListView1 = new ctl::ListView(picFields);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // row texts are never edited
    // Scrolled sideways a pixel at a time, as its header is: the search row follows it exactly.
    ListView1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    filaCajas_ = new QWidget(picFields);
    CreaCajaBusqueda(0);

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    Frame1 = new QFrame(this);
    CmdAceptar = new ctl::CommandButton(QStringLiteral("&Aceptar"), Frame1);
    cmdCancelar = new ctl::CommandButton(QStringLiteral("&Cancelar"), Frame1);
    CmdNueva = new ctl::CommandButton(QStringLiteral("&Nueva Busqueda"), Frame1);
    CmdAceptar->setDefault(true);
    cmdCancelar->setAutoDefault(false);
    CmdNueva->setAutoDefault(false);
    // Values in twips, converted at construction time.
    Frame1->setFixedHeight(Pixeles(615));
    for (QPushButton* b : {CmdAceptar, cmdCancelar, CmdNueva}) b->resize(Pixeles(1695), Pixeles(495));

    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3::cmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNueva_Click);
    connect(CmdTodos, &QPushButton::clicked, this, &Lib_FrmCons3::CmdTodos_Click);
    connect(CmdNuevo, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNuevo_Click);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &Lib_FrmCons3::ListView1_DblClick);
    connect(ListView1, &ctl::ListView::ColumnClick, this, &Lib_FrmCons3::ListView1_ColumnClick);
    // The window's bar scrolls the list by its own bar, and the list's scroll shows on the window's bar:
    // the panel stays where it is, so the list keeps its whole width in the window.
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int valor) { ListView1->horizontalScrollBar()->setValue(Pixeles(valor)); });
    connect(ListView1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int lado) {
        AlineaCajas();
        // The window's bar holds twips and the list's bar pixels. When the converted value already
        // matches, this scroll came from the window's bar, and setting it again would echo back.
        if (Pixeles(HScroll1->value()) == lado) return;  // the window's bar moved it
        // Blocking the window bar's signals stops its handler from scrolling the list again.
        const QSignalBlocker sinEco(HScroll1);
        HScroll1->setValue(Twips(lado));
    });
    // The search row goes with the columns: resized, moved or laid out again by the list.
    QHeaderView* titulos = ListView1->header();
    connect(titulos, &QHeaderView::sectionResized, this, [this](int columna, int /*antes*/, int ancho) {
        // A column with no box of its own, beyond the boxes made so far, is resized without a box
        // to follow.
        if (static_cast<size_t>(columna) < CmbSearch.size() && CmbSearch[static_cast<size_t>(columna)]) {
            QComboBox& caja = *CmbSearch[static_cast<size_t>(columna)];
            // Each box is 50 twips narrower than its column, and at least one pixel wide.
            caja.resize(std::max(1, ancho - Pixeles(50)), caja.height());
        }
        AlineaCajas();
    });
    connect(titulos, &QHeaderView::sectionMoved, this, &Lib_FrmCons3::AlineaCajas);
    connect(titulos, &QHeaderView::geometriesChanged, this, &Lib_FrmCons3::AlineaCajas);
    // Both the header and the list feed this window's event filter, as does every search box.
    titulos->installEventFilter(this);
    ListView1->installEventFilter(this);
    resize(Pixeles(7245), Pixeles(5115));
}

Lib_FrmCons3::~Lib_FrmCons3()
{
    // The list is hidden and destroyed after this window's own members are gone: what it then tells
    // of its header and scrolling must reach nothing here.
    ListView1->header()->disconnect(this);
    ListView1->horizontalScrollBar()->disconnect(this);
    ListView1->header()->removeEventFilter(this);
}

// Both conversions read the logical dpi on every call, so a changed screen setting takes effect at
// the next layout.
int Lib_FrmCons3::Pixeles(int twips) const { return sesion::TwipsAPixeles(twips, sesion::DpiLogicoPantalla()); }
int Lib_FrmCons3::Twips(int pixeles) const { return sesion::PixelesATwips(pixeles, sesion::DpiLogicoPantalla()); }

// UsarUDBC chooses the lookup database object; Form_Unload resets it, so each use must set it
// again.
db::DB_Dll& Lib_FrmCons3::BaseDatos() { return UsarUDBC ? gDBConsultas() : db::gDB(); }

void Lib_FrmCons3::CreaCajaBusqueda(int indice)
{
    // Editable with NoInsert: typed text filters the list, and pressing Enter never adds it as an
    // item.
    auto* caja = new QComboBox(filaCajas_);
    caja->setEditable(true);
    caja->setInsertPolicy(QComboBox::NoInsert);
    caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    // The box's column number, kept on the box so the event filter can tell the boxes apart.
    caja->setProperty("Index", indice);
    caja->installEventFilter(this);
    caja->lineEdit()->installEventFilter(this);
    // The index is captured by value, so each box reports its own column to CmbSearch_Change.
    connect(caja, &QComboBox::editTextChanged, this, [this, indice] { CmbSearch_Change(indice); });
    // The array grows with null entries for any skipped index; Caja treats a null entry as
    // missing.
    if (static_cast<size_t>(indice) >= CmbSearch.size()) CmbSearch.resize(static_cast<size_t>(indice) + 1, nullptr);
    CmbSearch[static_cast<size_t>(indice)] = caja;
    caja->show();
}

QComboBox* Lib_FrmCons3::Caja(int indice) const
{
    // A missing box raises error 340, whose description says the control array element does not
    // exist.
    if (indice < 0 || static_cast<size_t>(indice) >= CmbSearch.size() || !CmbSearch[static_cast<size_t>(indice)])
        throw rt::RuntimeError(340, QStringLiteral("El elemento de la matriz de controles no existe"),
                               QStringLiteral("CmbSearch"));
    return CmbSearch[static_cast<size_t>(indice)];
}

// ---- Load -------------------------------------------------------------------------------------

void Lib_FrmCons3::Form_Load()
{
    // Marked loaded before any step runs, so Cargada reports true even when a later step fails.
    cargada_ = true;
    const zz::Utilidades util;
    bool terminado = false;
    const std::vector<rt::pasos::Paso> pasos{
        [&] { esConsultaArticulos_ = Contiene(sql, QStringLiteral("articulos")); },
        [&] {
            Valores = NuevaColeccion();
            Cantidades = NuevaColeccion();
            ListView1->Clear();
            QFont fuente = ListView1->font();
            fuente.setBold(true);
            fuente.setPointSize(10);
            ListView1->setFont(fuente);
        },
        [&] {
            // With no statement, the window is only laid out; terminado tells the step runner that
            // the remaining steps are not needed.
            if (sql.trimmed().isEmpty()) {
                util.InicializaFormulario(*this, false);
                terminado = true;
            }
        },
        [&] { sql += QLatin1Char(' '); },
        [&] {
            // The table is the word after the first "from": for "select * from clientes where x "
            // it is "clientes". The trailing space added above ensures a word ends at the end of
            // the text.
            const qsizetype f = sql.indexOf(QStringLiteral("from"), 0, Qt::CaseInsensitive);
            if (f < 0) {
                tablaConsulta_.clear();
                return;
            }
            const qsizetype e = sql.indexOf(QLatin1Char(' '), f + 5);
            tablaConsulta_ = sql.mid(f + 4, e < 0 ? -1 : e - (f + 4)).trimmed();
        },
        [&] {
            // The first statement ever loaded is kept, while sqlSinOrden_ follows each reload.
            if (sqlInicial_.isEmpty()) sqlInicial_ = sql;
        },
        [&] { sqlSinOrden_ = sql; },
        [&] { BaseDatos().AbrirRecordset(sql, *rsConsulta_, nullptr, 0, 1, -1, true); },
        [&] { ListView1->setCheckboxes(CheckBoxes); },
        [&] {
            Encolumnar();
            Leer(1, 0);
        },
        [&] {
            if (OrdenarPorLwv)
                ListView1->setSorted(true);
            else
                ListView1->setSorted(false);
        },
        [&] {
            if (!FiltroInicial.trimmed().isEmpty()) Caja(0)->setEditText(FiltroInicial);
        },
        [&] {
            // Rows are all in the list by now, so the recordset is closed before the window shows.
            if (rsConsulta_->isOpen()) BaseDatos().CierraRecordset(*rsConsulta_);
        },
        [&] { LeerAnchosColumnas(); },
        [&] { CalcularAncho(); },
        [&] { util.InicializaFormulario(*this, false); },
    };
    rt::pasos::ejecuta(
        pasos,
        [](const rt::RuntimeError& e) {
            // The user's answer to the error decides whether the failing step is retried, passed
            // over or ends the load.
            return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, QStringLiteral("FORM_LOAD")));
        },
        terminado);
    ListView1->Refresh();
}

void Lib_FrmCons3::Encolumnar()
{
    ListView1->ClearColumns();
    const bool articulos =
        Contiene(sql, QStringLiteral("V_MA_ARTICULOS")) || Contiene(sql, QStringLiteral("STK_MA_ARTICULOS"));
    // "@10" in ValoresDefault widens every column by ten letters, except in article lookups.
    const bool ancho10 = ValoresDefault.compare(QStringLiteral("@10"), Qt::CaseInsensitive) == 0;
    try {
        if (!rsConsulta_->isOpen())
            throw rt::RuntimeError(3704, QStringLiteral("La operación no está permitida si el objeto está cerrado."),
                                   QStringLiteral("Encolumnar"));
        for (int i = 0; i < rsConsulta_->FieldCount(); ++i) {
            const ado::Field campo = rsConsulta_->Fields(i);
            long ancho = campo.DefinedSize();
            // Money and numeric fields get 12 letters whatever their defined size, since a numeric
            // size does not count printed characters.
            if (campo.Type() == ado::adCurrency || campo.Type() == ado::adNumeric) ancho = 12;
            // Box 0 comes from the constructor; boxes for further columns are made on the first
            // load that needs them and kept for later loads.
            if (i > 0 && (static_cast<size_t>(i) >= CmbSearch.size() || !CmbSearch[static_cast<size_t>(i)]))
                CreaCajaBusqueda(i);
            Caja(i)->setProperty(kPropiedadCampo, campo.Name());
            Caja(i)->setVisible(true);
            // The cap applies before the "@10" widening, so a column can reach 70 letters.
            if (ancho > 60) ancho = 60;
            QString encabezado = campo.Name();
            if (articulos) {
                // Price columns PRECIO1 to PRECIO8 take their headers from the configured names of
                // the price classes.
                for (int p = 1; p <= 8; ++p)
                    if (encabezado.compare(QStringLiteral("PRECIO%1").arg(p), Qt::CaseInsensitive) == 0)
                        encabezado = sesion::Cfg(QStringLiteral("NOM_PCLASE%1").arg(p), QStringLiteral("DATOS"));
            } else if (ancho10) {
                ancho += 10;
            }
            ListView1->AddColumn(encabezado, AnchoColumna(*ListView1, encabezado, ancho));
        }
    } catch (const rt::RuntimeError& e) {
        ui::MsgBox(e.Description);
    }
}

namespace {

// A column's position in the reading's rows; -1 when the statement has none of that name.
int IndiceCampo(ado::Recordset& rs, const QString& nombre)
{
    // Checked first, so a missing column gives -1 instead of whatever fieldIndex would return for
    // it.
    return rs.hasField(nombre) ? rs.data()->fieldIndex(nombre) : -1;
}

// The row's colour by its stock against the reorder point.
rt::Variant ColorDeStock(const Lib_FrmCons3& consulta, const zz::Utilidades& util, const ado::Recordset& rs,
                         int puntoPedido, int stock)
{
    const rt::Currency punto = util.ObtieneMonedaCampo(rs[puntoPedido]);
    const rt::Currency existencia = util.ObtieneMonedaCampo(rs[stock]);
    const rt::Currency cero;
    // The rules are taken in order. No reorder point with stock on hand gives level 1; stock above
    // the point gives level 2; stock below it gives level 3. Anything else gives level 4, for
    // example point 10 with stock 10, or no point and no stock.
    if (punto == cero && existencia > cero) return consulta.StkNivel1;
    if (punto > cero && existencia > punto) return consulta.StkNivel2;
    if (punto > cero && existencia < punto) return consulta.StkNivel3;
    return consulta.StkNivel4;
}

// Null and empty values both show as an empty cell, not as text.
bool SinValor(const rt::Variant& valor) { return valor.isNull() || valor.isEmpty(); }

// The row's cells: the first as it stands, the others as codes are shown.
// Each value is made afresh from the stored row (the fields' own copies are not needed: every cell is
// read once) and its text moved into the row, the first one trimmed in place.
std::vector<QString> TextosDeFila(const zz::Utilidades& util, const ado::Recordset& rs)
{
    const int campos = rs.FieldCount();
    std::vector<QString> textos;
    textos.reserve(static_cast<size_t>(campos));
    const ado::ResultSet& filas = *rs.data();
    const long actual = rs.position();
    for (int i = 0; i < campos; ++i) {
        rt::Variant valor = filas.value(actual, i);
        if (SinValor(valor)) {
            textos.emplace_back();
            continue;
        }
        QString texto = valor.toString();
        valor = rt::Variant();  // the text is now the only holder of its characters
        // Only the first cell is shown as read, trimmed; every other cell goes through the code
        // formatting.
        textos.push_back(i == 0 ? std::move(texto).trimmed() : util.FormateaCodigo(texto));
    }
    return textos;
}

// The first cell and every further cell, bold in the row colour.
void ColoreaFila(ctl::ListView& lista, int fila, int campos, const rt::Variant& color)
{
    try {
        // Every cell of the row gets the same bold colour, so the whole row reads as one stock
        // level.
        for (int c = 0; c < campos; ++c) lista.setSubItemStyle(fila, c, true, ColorDeNumero(color));
    } catch (const rt::RuntimeError&) {
        // a colour that cannot be applied is passed over
    }
}

}  // namespace

void Lib_FrmCons3::Leer(long /*Cdesde*/, long /*Cuantas*/)
{
    ado::Recordset& rs = *rsConsulta_;
    if (!rs.isOpen())
        throw rt::RuntimeError(3704, QStringLiteral("La operación no está permitida si el objeto está cerrado."),
                               QStringLiteral("Leer"));
    // An empty result leaves the list with its columns and no rows.
    if (rs.Bof() && rs.Eof()) return;
    const zz::Utilidades util;
    const int campos = rs.FieldCount();
    // Colouring needs both an article lookup and "SI" in the stock setting; the stock columns must
    // also be present for a colour to be computed.
    const bool colorea =
        esConsultaArticulos_ && MuestraStock.trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
    // The reorder point and stock by position, looked up once for the whole reading.
    const int puntoPedido = IndiceCampo(rs, QStringLiteral("PUNTOPEDIDO"));
    const int stock = IndiceCampo(rs, QStringLiteral("Stock"));
    const bool hayStock = esConsultaArticulos_ && puntoPedido >= 0 && stock >= 0;
    // Pre-checking applies only in check-box mode, and only when the returned field is one of the
    // statement's columns.
    const int devuelto = CheckBoxes ? IndiceCampo(rs, CampoDevuelto) : -1;
    ListView1->Reserve(ListView1->Count() + static_cast<int>(std::max(0L, rs.RecordCount())));
    rt::Variant color;
    int fila = 0;
    // The steps of one row, built once for the whole reading.
    const std::vector<rt::pasos::Paso> pasosFila = {
        [&] {
            // Cleared for each row, so a row without stock data is never painted with the previous
            // row's colour.
            color = rt::Variant{QString()};
            if (hayStock) color = ColorDeStock(*this, util, rs, puntoPedido, stock);
        },
        [&] { fila = ListView1->AddRow(TextosDeFila(util, rs)); },
        [&] {
            // A row is pre-checked when its returned value appears anywhere in ValoresDefault,
            // ignoring case: with "A1;B2", the rows "A1" and "B2" are checked.
            if (devuelto >= 0 &&
                ValoresDefault.contains(util.ObtieneValorCampo(rs[devuelto]).toString().trimmed(), Qt::CaseInsensitive))
                ListView1->setChecked(fila, true);
        },
        [&] {
            // An empty configured level leaves the row in the default colours.
            if (colorea && !color.toString().trimmed().isEmpty()) ColoreaFila(*ListView1, fila, campos, color);
        },
        [&] { rs.MoveNext(); },
    };
    // A failing step is reported and retried, passed over or ends the reading.
    const auto alFallar = [](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, QStringLiteral("FORM_LOAD")));
    };
    // Moving to the next row is the last step, so a row whose earlier step is passed over still
    // advances; a step that ends the reading leaves the rows read so far.
    while (!rs.Eof())
        for (const rt::pasos::Paso& paso : pasosFila)
            if (!rt::pasos::ejecutaPaso(paso, alFallar)) return;
}

// Columns count from 1, as the list's rows do; 0 means no header matches the name, ignoring spaces
// and case.
short Lib_FrmCons3::IndiceColumna(const QString& Columna)
{
    const QString buscada = Columna.trimmed();
    for (int c = 0; c < ListView1->ColumnCount(); ++c)
        if (ListView1->ColumnText(c).trimmed().compare(buscada, Qt::CaseInsensitive) == 0)
            return static_cast<short>(c + 1);
    return 0;
}

// ---- Accept and cancel ------------------------------------------------------------------------

QString Lib_FrmCons3::ValorColumna(int fila, const QString& encabezado, QString& ultimo)
{
    const short k = IndiceColumna(encabezado);
    // Column 1 is the row's own text and the others are its sub-items. An unknown header leaves
    // ultimo as it was, so it returns the previous column's value.
    if (k == 1)
        ultimo = ListView1->Text(fila);
    else if (k > 1)
        ultimo = ListView1->SubItem(fila, k - 1);
    return ultimo;
}

void Lib_FrmCons3::CmdAceptar_Click()
{
    QString ultimo;
    const auto alFallar = [](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, QStringLiteral("CmdAceptar_Click")));
    };
    if (CheckBoxes) {
        std::vector<rt::pasos::Paso> pasos{[&] {
            // With no returned field given, the first column's header is used.
            if (CampoDevuelto.isEmpty() && ListView1->ColumnCount() > 0) CampoDevuelto = ListView1->ColumnText(0);
        }};
        // Rows count from 1 up to Count; each checked row adds one value to Valores.
        for (int fila = 1; fila <= ListView1->Count(); ++fila)
            pasos.push_back([&, fila] {
                if (ListView1->Checked(fila)) {
                    if (!Valores) Valores = NuevaColeccion();
                    Valores->push_back(ValorColumna(fila, CampoDevuelto, ultimo));
                }
            });
        // The window hides only when every step ran; a step that ends the run leaves the window
        // open.
        if (rt::pasos::ejecuta(pasos, alFallar)) hide();
        return;
    }
    const int fila = ListView1->SelectedIndex();
    // Index 0 means no row is selected: the window hides and ValorDevuelto is left unchanged.
    if (fila == 0) {
        hide();
        return;
    }
    std::vector<rt::pasos::Paso> pasos;
    if (CmpsDevueltos)
        for (const rt::Variant& nombre : *CmpsDevueltos)
            pasos.push_back([&, nombre] {
                if (!Valores) Valores = NuevaColeccion();
                Valores->push_back(ValorColumna(fila, nombre.toString(), ultimo));
            });
    pasos.push_back([&] {
        if (!CampoDevuelto.trimmed().isEmpty()) ValorColumna(fila, CampoDevuelto, ultimo);
    });
    // ValorDevuelto is the last value read. With CampoDevuelto empty, it is the last requested
    // column's value.
    pasos.push_back([&] { ValorDevuelto = ultimo; });
    if (rt::pasos::ejecuta(pasos, alFallar)) hide();
}

void Lib_FrmCons3::ListView1_DblClick() { CmdAceptar_Click(); }

void Lib_FrmCons3::cmdCancelar_Click()
{
    // Cancelling empties the returned value and drops the caller's column list along with the
    // collected values.
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    Valores.reset();
    hide();
}

// Esc goes through the same path as the Cancelar button.
void Lib_FrmCons3::reject() { cmdCancelar_Click(); }

void Lib_FrmCons3::closeEvent(QCloseEvent* evento)
{
    // The close box only hides the window: the results stay as the load left them. QDialog's own close
    // would reject, which here is Cancelar and clears them.
    QWidget::closeEvent(evento);  // NOLINT(bugprone-parent-virtual-call)
    hide();
}

void Lib_FrmCons3::Form_Unload()
{
    // Switches back to the main database object, so the next lookup uses it unless told otherwise.
    UsarUDBC = false;
    try {
        // Column widths are saved before the rows are cleared; a failure in either shows the error
        // as critical and unloading goes on.
        GrabarAnchosColumnas();
        ListView1->Clear();
    } catch (const rt::RuntimeError& e) {
        ui::MsgBox(e.Description, ui::vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

}  // namespace lookup
