/*
 * Runs the dialog that registers an article from its barcode. It builds every field, code box,
 * description label, switch and button in code, and puts this window as event filter on them, so
 * function keys, Enter and focus changes all pass through `eventFilter`. The first show runs
 * `Form_Load`: it clears the form and reads the stored switch values. Later activations restore
 * four of the switches. A loaded row fills the fields through `AsignarDatos`, and price edits go
 * through `RecalcularPrecios`. A save copies the form into a `DatosArticulo`, hands it to
 * `articulos::AltaArticulos` or `ActualizarDatos`, and writes the result back. The flags
 * `cargado_`, `HuboError_`, `enMensaje_` and `pendiente_` hold the state that links these steps.
 */
#include "articles/FrmArtAlta.h"

#include "article_services/Def_QConsulta.h"
#include "article_services/Rt_ImgThumbs.h"
#include "article_services/Stuff10.h"
#include "articles/ElCodigo.h"
#include "articles/Precios.h"
#include "db/DB_Dll.h"
#include "lookup/BusquedaRegistros.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/SubConsultaLike.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/MarcaDeFoco.h"
#include "platform/maker/DialogoArchivo.h"
#include "platform/maker/SharedObjects.h"
#include "session/CfgMasUsadas.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/SessionState.h"
#include "ui/Estilos.h"
#include "ui/MemoriaFormulario.h"
#include "ui/UtilKor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

namespace articulos {

namespace {

// Case-insensitive match, used for DataField names and for the toolbar tags, so "idTipo" and
// "IdTipo" name the same column.
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The first of `nombres` equal to `dataField` without regard to case; -1 when none is.
template <std::size_t N>
int IndicePorNombre(const std::array<QString, N>& nombres, const QString& dataField)
{
    // Plain linear scan of the fixed array; the first match wins, so with duplicate names the
    // later entry is never reached.
    for (std::size_t i = 0; i < N; ++i)
        if (Igual(nombres[i], dataField)) return static_cast<int>(i);
    return -1;
}

// The element of `controles` named `dataField`: from the names read at construction, or, for a name
// they lack, by the form-fields object, which raises the error of a name no element has.
template <class Control, std::size_t N>
Control* PorNombre(const std::array<Control*, N>& controles, const std::array<QString, N>& nombres,
                   const QString& dataField)
{
    // A negative index means the names read at construction lack this one; only then is the
    // form-fields object asked.
    const int i = IndicePorNombre(nombres, dataField);
    return controles[static_cast<std::size_t>(i >= 0 ? i : zz::gCamposForm().IndiceCampo(dataField, controles))];
}

// One line edit of the form: its DataField (the column it shows), its Tag, and its maximum length.
// A length of 0 leaves the line edit's own default.
struct DefCampo {
    const char* dataField;
    const char* tag;
    int largo;
};
// txtFields in index order; the entry order is the one of the window's design.
constexpr DefCampo DefCampos[] = {{"IdArticulo", "v_ma_articulos", 25},
                                  {"Descripcion", "", 150},
                                  {"Precio", "", 0},
                                  {"IdUnidad", "V_ta_unidad", 4},
                                  {"IdRubro", "v_ta_rubros", 4},
                                  {"IdTipo", "v_ta_tipoArticulo", 4},
                                  {"IdFamilia", "v_ta_familias", 4},
                                  {"Costo", "", 0},
                                  {"Codigo", "V_MA_ARTICULOS", 25},
                                  {"TasaIVA", "", 0},
                                  {"Utl_P1", "", 0},
                                  {"CodigoArtProveedor", " ", 25},
                                  {"CuentaProveedor", "vt_proveedores", 15},
                                  {"RutaImagen", " ", 150}};
// Indices into DefCampos, in the order the fields are laid out and tabbed through. The barcode (8)
// comes first, then description (1), rate (9), cost (7), margin (10), price (2), and the image
// path (13) last.
constexpr int OrdenEntrada[] = {8, 1, 9, 7, 10, 2, 3, 4, 5, 12, 11, 6, 0, 13};
// Positions in DefCampos and txtFields. Barras = 8 is the "Codigo" field, which holds the barcode.
constexpr int Descripcion = 1, Precio = 2, Costo = 7, Barras = 8, Tasa = 9, Utilidad = 10;

// The first price, cost, rate or margin box whose text is not one number.
template <class Campos>
QLineEdit* NumeroRechazado(const Campos& campos)
{
    // Checks in the fixed order price, cost, rate, margin. An empty refusal text means the box
    // holds one acceptable number.
    for (const int i : {Precio, Costo, Tasa, Utilidad}) {
        QLineEdit* e = campos[static_cast<std::size_t>(i)];
        if (!rt::typedNumberRefusal(e->text()).isEmpty()) return e;
    }
    return nullptr;
}

// Key codes as `CodigoTecla` returns them, compared in `TeclaVentana` and passed on by
// `CmdMaestro_Click`.
constexpr int F2 = 113, F5 = 116, F7 = 118, Esc = 27, Enter = 13;

}  // namespace

// A fixed search address; nothing in it depends on the article.
QString FrmArtAlta::DireccionBusqueda() { return QStringLiteral("https://www.google.com/search"); }

// The order matters. Controls must exist before `LeeDisenio` reads their design names, and the
// switches are connected last, so the design value set on ChkLimpiar while building is never
// stored.
FrmArtAlta::FrmArtAlta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmArtAlta"));
    setWindowTitle(QStringLiteral("Articulos"));
    ArmaControles();
    LeeDisenio();
    ConectaInterruptores();
}

FrmArtAlta::~FrmArtAlta()
{
    // Closing takes the focus from a field: that is no leaving to check.
    cerrando_ = true;
    // With the filter removed, focus and key events sent while the children are destroyed no
    // longer reach `eventFilter` on a half-destroyed window.
    for (QObject* hijo : findChildren<QObject*>()) hijo->removeEventFilter(this);
}

void FrmArtAlta::ArmaControles()
{
    // The grid is created on the dialog and so owned by it, like every widget below that takes
    // `this` as parent.
    auto* grilla = new QGridLayout(this);
    const auto etiqueta = [&](const QString& nombre, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nombre);
        return l;
    };
    // Fourteen line edits, one per DefCampos entry. The Index, DataField and Tag properties carry
    // the design data by name.
    for (int i = 0; i < 14; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        e->setProperty("Index", i);
        e->setProperty("DataField", QLatin1String(DefCampos[i].dataField));
        e->setProperty("Tag", QLatin1String(DefCampos[i].tag));
        if (DefCampos[i].largo > 0) e->setMaxLength(DefCampos[i].largo);
        e->installEventFilter(this);
        txtFields[static_cast<std::size_t>(i)] = e;
    }
    // Index 11 is CodigoArtProveedor.
    txtFields[11]->setToolTip(QStringLiteral("Este es el codigo de articulo que utiliza el proveedor"));
    // The description (1) and price (2) boxes share one bold font.
    QFont negrita = txtFields[1]->font();
    negrita.setBold(true);
    txtFields[1]->setFont(negrita);
    txtFields[2]->setFont(negrita);
    // Numbers need no text shaping: digits and separators draw the same without it, and a price, cost,
    // margin or rate that changes with every barcode is laid out a few times faster.
    for (int i : {Precio, Costo, Tasa, Utilidad}) {
        QLineEdit* numero = txtFields[static_cast<std::size_t>(i)];
        QFont sinFormas = numero->font();
        sinFormas.setStyleStrategy(QFont::PreferNoShaping);
        numero->setFont(sinFormas);
    }
    // Index 6, the family code, is hidden and disabled. The layout loop below hides its caption
    // with it.
    txtFields[6]->hide();
    txtFields[6]->setEnabled(false);
    // Index 13, the image path, is hidden but stays enabled; `AsignarDatos` writes the found file
    // into it.
    txtFields[13]->hide();
    // Description boxes typed beside a code: 0 category, 1 brand, 2 unit, 3 family (hidden). Their
    // DataField spellings differ in case from DefCampos, which the case-insensitive matches allow.
    const char* descCampos[] = {"IdRubro", "idTipo", "IdUnidad", "idFamilia"};
    const char* descTips[] = {"Ingrese la descripcion del rubro", "Ingrese la descripcion de la Marca",
                              "Ingrese la descripcion de la Unidad de Medida", ""};
    for (int i = 0; i < 4; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("TxtDesc_%1").arg(i));
        e->setProperty("Index", i);
        e->setProperty("DataField", QLatin1String(descCampos[i]));
        e->setProperty("Tag", QStringLiteral("Descripcion"));
        e->setToolTip(QLatin1String(descTips[i]));
        e->installEventFilter(this);
        TxtDesc[static_cast<std::size_t>(i)] = e;
    }
    TxtDesc[3]->hide();
    // Labels that show the description found for a code. Entry 4 shows the supplier's name (Tag
    // RazonSocial) for CuentaProveedor. Each starts with the `SinDescripcion()` text.
    const char* lblCampos[] = {"IdRubro", "idTipo", "IdUnidad", "idFamilia", "CuentaProveedor"};
    const char* lblTags[] = {"Descripcion", "Descripcion", "descripcion", "Descripcion", "RazonSocial"};
    for (int i = 0; i < 5; ++i) {
        auto* l = etiqueta(QStringLiteral("lblDesc_%1").arg(i), SinDescripcion());
        l->setProperty("Index", i);
        l->setProperty("DataField", QLatin1String(lblCampos[i]));
        l->setProperty("Tag", QLatin1String(lblTags[i]));
        lblDesc[static_cast<std::size_t>(i)] = l;
    }
    lblDesc[3]->hide();
    // Column check boxes: `Datos` reads index 0 as Exento and index 1 as Pesable, so this order
    // must stay.
    const char* chkTextos[] = {"Exento de IVA", "Producto para Balanza"};
    const char* chkCampos[] = {"Exento", "Pesable"};
    for (int i = 0; i < 2; ++i) {
        auto* c = new QCheckBox(QLatin1String(chkTextos[i]), this);
        c->setObjectName(QStringLiteral("ChkFields_%1").arg(i));
        c->setProperty("Index", i);
        c->setProperty("DataField", QLatin1String(chkCampos[i]));
        c->installEventFilter(this);
        ChkFields[static_cast<std::size_t>(i)] = c;
    }
    // Switches that are window options rather than article columns; they carry no DataField.
    const auto interruptor = [&](const QString& nombre, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(nombre);
        c->installEventFilter(this);
        return c;
    };
    ChkLimpiar = interruptor(QStringLiteral("ChkLimpiar"), QStringLiteral("&Mantener valores al grabar"));
    ChkLimpiar->setChecked(true);  // the design value; the load reads the stored one
    ChkControlPrecios = interruptor(QStringLiteral("ChkControlPrecios"), QStringLiteral("Modo control de precio. "));
    ChkControlPrecios->setToolTip(QStringLiteral("solo pide codigo de barra"));
    ChkOrdenDP = interruptor(QStringLiteral("ChkOrdenDP"), QStringLiteral("Descripcion y precio"));
    ChkBuscarImagen = interruptor(QStringLiteral("ChkBuscarImagen"), QStringLiteral("Descargar imagen "));
    ChkBaseMaestra = interruptor(QStringLiteral("ChkBaseMaestra"), QStringLiteral("Buscar en Base Maestra"));
    // Builds one button and connects its click to the given member function, called through the
    // member pointer.
    const auto boton = [&](const QString& nombre, const QString& texto, void (FrmArtAlta::*accion)()) {
        auto* b = new ctl::CommandButton(texto, this);
        b->setObjectName(nombre);
        // No button is the default: Enter in a field confirms it and never saves; it presses only the
        // button that has the focus.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, accion] { (this->*accion)(); });
        return b;
    };
    CmdAlta = boton(QStringLiteral("CmdAlta"), QStringLiteral("[F2] Grabar"), &FrmArtAlta::CmdAlta_Click);
    cmdCancelar =
        boton(QStringLiteral("cmdCancelar"), QStringLiteral("[ESC] Cancelar"), &FrmArtAlta::cmdCancelar_Click);
    CmdMaestro = boton(QStringLiteral("CmdMaestro"), QStringLiteral("[F7] Obtener de Base Maestra"),
                       &FrmArtAlta::CmdMaestro_Click);
    CmdConsultar = boton(QStringLiteral("CmdConsultar"), QStringLiteral("[F5] Consultar"), &FrmArtAlta::Consultar);
    // Command1 takes the shared setup but has its click connection replaced. It stays hidden and
    // asks the master base with `false`, where `AsignarDatos` passes `true`.
    Command1 = boton(QStringLiteral("Command1"), QStringLiteral("Command1"), &FrmArtAlta::CmdMaestro_Click);
    disconnect(Command1, &QPushButton::clicked, nullptr, nullptr);
    connect(Command1, &QPushButton::clicked, this,
            [this] { Servicio.ObtenerDescMaestra2025(*this, txtFields[Barras]->text(), false); });
    CmdBuscar1 = boton(QStringLiteral("CmdBuscar1"), QStringLiteral("Buscar"), &FrmArtAlta::CmdBuscar1_Click);
    CmdPegar = boton(QStringLiteral("CmdPegar"), QStringLiteral("PEGAR"), &FrmArtAlta::CmdPegar_Click);
    CmdQuitar1 = boton(QStringLiteral("CmdQuitar1"), QStringLiteral("Quitar"), &FrmArtAlta::CmdQuitar1_Click);
    CmdGoogle = boton(QStringLiteral("CmdGoogle"), QStringLiteral("Google"), &FrmArtAlta::CmdGoogle_Click);

    // The "not on file" banner; `Form_Load` and `MuestraAvisoInexistente` hide it.
    Label1 = etiqueta(QStringLiteral("Label1"),
                      QStringLiteral("Articulo inexistente...! - Opcion Alta Directa por Codigo de Barra"));
    Label9 = etiqueta(QStringLiteral("Label9"), QStringLiteral("Codigo de Barras"));
    LblProceso = etiqueta(QStringLiteral("LblProceso"), QStringLiteral("..."));
    // Without an auto-filled background, the Window colour that `MuestraProceso` sets would not be
    // painted.
    LblProceso->setAutoFillBackground(true);
    LblLista = etiqueta(QStringLiteral("LblLista"), QStringLiteral("LISTA:"));
    lblPreciosIva =
        etiqueta(QStringLiteral("lblPreciosIva"), QStringLiteral("El precios de Venta informado incluye IVA"));
    lblMensaje = etiqueta(QStringLiteral("lblMensaje"), QString());
    // A fixed 200 by 200 label, whose size `MuestraImagenAjustada` uses as the drawing surface.
    PicLogo = etiqueta(QStringLiteral("PicLogo"), QString());
    PicLogo->setFixedSize(200, 200);
    PicLogo->setAlignment(Qt::AlignCenter);
    // Reference prices. Column 5 holds the address that `AbreOferta` opens.
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("Comencio"), QStringLiteral("Fecha"), QStringLiteral("Precio"),
                                QStringLiteral("Cantidad Disponible"), QStringLiteral("Disponible"),
                                QStringLiteral(" URL")});
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each column at least as wide as its header: "Cantidad Disponible" is read whole.
    for (int c = 0; c < ListView1->columnCount(); ++c) ListView1->resizeColumnToContents(c);
    ListView1->installEventFilter(this);
    ctl::MarcaElFocoSinFilas(*ListView1);  // no offer yet
    // A double click on no item passes -1, which `AbreOferta` answers with a message.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { AbreOferta(item ? ListView1->indexOfTopLevelItem(item) : -1); });
    // The toolbar. Its items are added in `cargarbotones`, and its click signal carries the item
    // tag matched below.
    UtilKor1 = new ui::UtilKor(this);
    UtilKor1->setObjectName(QStringLiteral("UtilKor1"));
    connect(UtilKor1, &ui::UtilKor::click, this, [this](const QString& tag) {
        if (Igual(tag, QStringLiteral("CONSULTAR")))
            Consultar();
        else if (Igual(tag, QStringLiteral("GRABAR")))
            CmdAlta_Click();
        else if (Igual(tag, QStringLiteral("CANCELAR")))
            cmdCancelar_Click();
    });

    // Layout: captions on the left, fields in entry order. The captions are kept as written here, in
    // UTF-8, accents included.
    struct Rotulo {
        const char* nombre;
        const char* texto;
    };
    // Indexed by DefCampos position, not by entry order. Entry 8 is empty because the barcode uses
    // Label9, and entry 13 makes a label with no text that is hidden along with its field.
    const Rotulo rotulos[] = {{"lbRubro_3", "Codigo :"},
                              {"Label10", "Descripción"},
                              {"Label11", "Precio de venta...."},
                              {"lblLabels_8", "Unidad Medida:"},
                              {"lbRubro_0", "Rubro:"},
                              {"lbRubro_1", "Marca"},
                              {"lbRubro_2", "Familia ( ** NO **)"},
                              {"Label4_0", "Costo......................"},
                              {"", ""},
                              {"Label4_1", "Alicuota de IVA......"},
                              {"lbRubro_4", "Utilidad"},
                              {"lbRubro_6", "Artículo Proveedor"},
                              {"lbRubro_5", "Codigo Proveedor"},
                              {"", ""}};
    // Row 0 holds the toolbar and row 1 the banner; fields start at row 2, so the 14 fields fill
    // rows 2 to 15.
    grilla->addWidget(UtilKor1, 0, 0, 1, 5);
    grilla->addWidget(Label1, 1, 0, 1, 5);
    int fila = 2;
    for (int i : OrdenEntrada) {
        QLineEdit* campo = txtFields[static_cast<std::size_t>(i)];
        if (i == Barras) {
            grilla->addWidget(Label9, fila, 0);
        } else {
            QLabel* rotulo = etiqueta(QString::fromLatin1(rotulos[i].nombre), QString::fromUtf8(rotulos[i].texto));
            // A field the window keeps hidden takes its caption with it.
            rotulo->setVisible(!campo->isHidden());
            grilla->addWidget(rotulo, fila, 0);
        }
        // The description is the longest text: it takes the width of the code columns beside it.
        grilla->addWidget(campo, fila, 1, 1, i == Descripcion ? 3 : 1);
        // Positions 3 to 5 (unit, category, brand) get their description box and label beside
        // them. For example, i = 4 (IdRubro) maps to d = 0, and i = 3 (IdUnidad) maps to d = 2.
        if (i >= 3 && i <= 5) {
            const int d = i == 4 ? 0 : i == 5 ? 1 : 2;
            grilla->addWidget(TxtDesc[static_cast<std::size_t>(d)], fila, 2);
            grilla->addWidget(lblDesc[static_cast<std::size_t>(d)], fila, 3);
        }
        // The supplier account (12) shows the supplier's name across two columns.
        if (i == 12) grilla->addWidget(lblDesc[4], fila, 2, 1, 2);
        ++fila;
    }
    // After the field rows, `fila` is 16; the check boxes, switches and list label take the next
    // rows.
    grilla->addWidget(ChkFields[0], fila, 0);
    grilla->addWidget(ChkFields[1], fila++, 1);
    grilla->addWidget(ChkLimpiar, fila, 0);
    grilla->addWidget(ChkControlPrecios, fila, 1);
    grilla->addWidget(ChkOrdenDP, fila, 2);
    grilla->addWidget(ChkBuscarImagen, fila++, 3);
    grilla->addWidget(ChkBaseMaestra, fila, 0);
    grilla->addWidget(LblLista, fila, 1);
    grilla->addWidget(lblPreciosIva, fila++, 2, 1, 2);
    // The picture spans rows 2 to 7 of column 4, and the image buttons sit below it in rows 8 to
    // 11, beside the field rows.
    grilla->addWidget(PicLogo, 2, 4, 6, 1);
    grilla->addWidget(CmdBuscar1, 8, 4);
    grilla->addWidget(CmdPegar, 9, 4);
    grilla->addWidget(CmdQuitar1, 10, 4);
    grilla->addWidget(CmdGoogle, 11, 4);
    grilla->addWidget(etiqueta(QStringLiteral("Label5"), QStringLiteral("PRECIOS DE REFERENCIA")), fila, 0, 1, 2);
    grilla->addWidget(
        etiqueta(QStringLiteral("Label4_2"), QStringLiteral("<Haga doble click en un item para abrir la oferta>")),
        fila++, 2, 1, 3);
    grilla->addWidget(ListView1, fila++, 0, 1, 5);
    grilla->addWidget(lblMensaje, fila, 0, 1, 2);
    grilla->addWidget(LblProceso, fila++, 2, 1, 3);
    auto* ayuda = etiqueta(QStringLiteral("Label2"),
                           QStringLiteral("Puede obtener los datos desde la base de codigos de barra (F7) o completar "
                                          "los datos y pulsar F2 para dar de alta el producto desde esta misma "
                                          "pantalla. El Rubro unidad y Marca pueden ser cambiados."));
    ayuda->setWordWrap(true);
    grilla->addWidget(ayuda, fila++, 0, 1, 5);
    grilla->addWidget(CmdAlta, fila, 0);
    grilla->addWidget(CmdConsultar, fila, 1);
    grilla->addWidget(CmdMaestro, fila, 2);
    grilla->addWidget(cmdCancelar, fila, 3);
    grilla->addWidget(etiqueta(QStringLiteral("Label3"), QStringLiteral("Pulse ESC para cerrar esta pantalla. ")), fila,
                      4);
    Command1->hide();
    // Runs after every control exists, since `setTabOrder` links existing widgets.
    OrdenaTabulacion();
}

void FrmArtAlta::OrdenaTabulacion()
{
    // The fields in entry order, each code's description box right after it (an unknown code sends
    // the focus there, and from there Tab goes on to the next code); the switches and buttons follow.
    QWidget* anterior = nullptr;
    // Each call links the previous widget to this one, so the widgets are chained in the order
    // `sigue` sees them.
    const auto sigue = [&](QWidget* w) {
        if (anterior) setTabOrder(anterior, w);
        anterior = w;
    };
    for (int i : OrdenEntrada) {
        QLineEdit* campo = txtFields[static_cast<std::size_t>(i)];
        sigue(campo);
        const QString dataField = QLatin1String(DefCampos[i].dataField);
        // The description box whose DataField matches the code's, case-insensitively. For example,
        // IdRubro chains TxtDesc[0] right after the category code.
        for (QLineEdit* desc : TxtDesc)
            if (desc->property("DataField").toString().compare(dataField, Qt::CaseInsensitive) == 0) sigue(desc);
    }
}

// ---- Switches: stored whenever their value changes, also when the window changes it itself ----------

void FrmArtAlta::ConectaInterruptores()
{
    // Each of these four is stored under its own object name at every toggle. A failing store is
    // swallowed, so the toggle itself still happens.
    for (QCheckBox* c : {ChkBaseMaestra, ChkBuscarImagen, ChkControlPrecios, ChkOrdenDP}) {
        connect(c, &QCheckBox::toggled, this, [this, c] {
            try {
                ui::GrabaUltimosValoresDB(*this, QString(), c->objectName(), false);
            } catch (const rt::RuntimeError&) {}
        });
    }
    // ChkLimpiar is stored in an INI file instead of the database.
    connect(ChkLimpiar, &QCheckBox::toggled, this, [this] { GrabaLimpiar(); });
}

QString FrmArtAlta::SeccionLimpiar() const
{
    // The session's section name with a fixed suffix, so each session section keeps its own value.
    return sesion::session().gSeccionIni + QStringLiteral("LimpiarPantallaDeArticulos");
}

void FrmArtAlta::GrabaLimpiar()
{
    // Before the first load, no toggle is written.
    if (!cargado_) return;
    zz::gIni().GrabaValorIni(QStringLiteral("KV512rz.INI"), SeccionLimpiar(), QStringLiteral("Valor"),
                             ChkLimpiar->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- Load, activation, unload -----------------------------------------------------------------------

void FrmArtAlta::showEvent(QShowEvent* evento)
{
    // `cargado_` becomes true inside `Form_Load`, so the load runs only on the first show.
    if (!cargado_) Form_Load();
    QDialog::showEvent(evento);
}

void FrmArtAlta::Form_Load()
{
    // `DesdeConsulta` must be set before the first show to take effect here.
    if (DesdeConsulta) Label1->hide();
    // This first clearing uses ChkLimpiar's design value (checked, so values are kept), because
    // the stored value is read only below.
    Inicializa();
    cargarbotones();
    CarpetaImagenes_ = rt::Trim(sesion::Cfg(QStringLiteral("RutaImagenes")));
    // Set before the switches are assigned, so when a stored value changes ChkLimpiar,
    // `GrabaLimpiar` writes that value back.
    cargado_ = true;
    // Searching the master base is switched on whenever an article web service is configured.
    ChkBaseMaestra->setChecked(!rt::Trim(sesion::Cfg(QStringLiteral("WSArticulos"))).isEmpty());
    ChkLimpiar->setChecked(
        zz::gIni()
            .LeeValorIni(QStringLiteral("KV512rz.INI"), SeccionLimpiar(), QStringLiteral("Valor"), QStringLiteral("0"))
            .toInt() != 0);
    // The code width is the number of 'C' letters in TIPOEAN. For example, "CCCC" gives 4, and a
    // setting with no C gives 5.
    const int ces = static_cast<int>(rt::Trim(sesion::Cfg(QStringLiteral("TIPOEAN"))).count(u'C', Qt::CaseInsensitive));
    LargoCodigo_ = ces == 0 ? 5 : ces;
}

void FrmArtAlta::changeEvent(QEvent* evento)
{
    // Every activation after the load restores the four switches; an activation before the load is
    // ignored.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && cargado_) Form_Activate();
    QDialog::changeEvent(evento);
}

void FrmArtAlta::Form_Activate()
{
    // Each switch is restored on its own, so one failure leaves the others restored. A restored
    // value that changes a switch also stores it again, through its toggle connection.
    for (QCheckBox* c : {ChkBuscarImagen, ChkBaseMaestra, ChkOrdenDP, ChkControlPrecios}) {
        try {
            ui::RecuperaUltimosValoresDB(*this, QString(), c->objectName());
        } catch (const rt::RuntimeError&) {}
    }
}

void FrmArtAlta::Form_Unload()
{
    // An empty control name passes every control to the store, not just one.
    ui::GrabaUltimosValoresDB(*this, QString(), QString(), false);
    GrabaLimpiar();
}

void FrmArtAlta::closeEvent(QCloseEvent* evento)
{
    Form_Unload();
    QDialog::closeEvent(evento);
}

void FrmArtAlta::keyPressEvent(QKeyEvent* evento)
{
    // Keys the window does not claim go to the dialog's normal handling.
    if (!TeclaVentana(zz::CamposFormulario::CodigoTecla(*evento))) QDialog::keyPressEvent(evento);
}

void FrmArtAlta::reject()
{
    // Esc reaches the window's own key handling; a dialog's default reject never closes it unseen.
}

void FrmArtAlta::cargarbotones()
{
    // Cleared first, so a repeated load does not add the three items twice.
    UtilKor1->ClearItems();
    UtilKor1->AddItem(QStringLiteral("CONSULTAR"), QStringLiteral("Consultar"), QStringLiteral("F5 Consultar"));
    UtilKor1->AddItem(QStringLiteral("CANCELAR"), QStringLiteral("Cancelar"), QStringLiteral("ESC Cancelar"));
    UtilKor1->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QStringLiteral("F2 Grabar"));
    AjustaAlturaBarra();
}

void FrmArtAlta::AjustaAlturaBarra()
{
    // The bar offers a layout no height of its own, so in the window's grid it got none and was never
    // seen: it is given the height its items take in a row, captions included.
    double fondo = 0;
    // Slots 0 through `LoadedUpTo()` inclusive. The lowest bottom edge of any visible box, caption
    // or icon is kept in twips and converted once below.
    for (int slot = 0; slot <= UtilKor1->LoadedUpTo(); ++slot) {
        const ui::VistaItem& v = UtilKor1->Vista(slot);
        if (v.cajaVisible) fondo = std::max(fondo, v.caja.bottom());
        if (v.tituloVisible) fondo = std::max(fondo, v.titulo.bottom());
        if (v.iconoVisible) fondo = std::max(fondo, v.icono.bottom());
    }
    constexpr int margen = 4;
    // Four pixels below the lowest item.
    UtilKor1->setFixedHeight(UtilKor1->TwipsToPx(fondo) + margen);
}

// ---- Keys and field events ----------------------------------------------------------------------------

int FrmArtAlta::IndiceDe(const QObject* objeto) const
{
    // Only the fourteen txtFields give an index; every other control gets -1 and so sees only the
    // window keys.
    for (std::size_t i = 0; i < txtFields.size(); ++i)
        if (txtFields[i] == objeto) return static_cast<int>(i);
    return -1;
}

bool FrmArtAlta::TeclaVentana(int codigo)
{
    // Returning true consumes the key, so the control never receives it.
    switch (codigo) {
    case F2: CmdAlta_Click(); return true;
    case Esc: cmdCancelar_Click(); return true;
    case F7: CmdMaestro_Click(); return true;
    case F5: Consultar(); return true;
    default: return false;
    }
}

bool FrmArtAlta::eventFilter(QObject* objeto, QEvent* evento)
{
    const int indice = IndiceDe(objeto);
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const int codigo = zz::CamposFormulario::CodigoTecla(*tecla);
        // The window sees the keys first, whichever control has the focus.
        if (TeclaVentana(codigo)) return true;
        // The advance keys of one of the fourteen fields validate it and move on.
        if (indice >= 0 && CampoTecla(indice, codigo)) return true;
        break;
    }
    case QEvent::FocusIn:
        // Focus handling, too, applies only to the txtFields.
        if (indice >= 0) CampoFoco(indice);
        break;
    case QEvent::FocusOut:
        if (indice >= 0) CampoPierdeFoco(indice, static_cast<QFocusEvent*>(evento)->reason());
        break;
    default: break;
    }
    // The base filter normally lets the event go on to the control.
    return QDialog::eventFilter(objeto, evento);
}

void FrmArtAlta::CampoFoco(int indice)
{
    // Remembers the field being edited.
    IndiceCampoActual = indice;
    QLineEdit* e = txtFields[static_cast<std::size_t>(indice)];
    QPalette paleta = e->palette();
    paleta.setColor(QPalette::Base, ui::AColor(static_cast<std::int32_t>(sesion::session().gColorFondo)));
    paleta.setColor(QPalette::Text, Qt::black);
    e->setPalette(paleta);
    // Selecting the text lets typing replace the old value.
    e->selectAll();
    // Marks the field as entered, so leaving it validates it once.
    pendiente_[static_cast<std::size_t>(indice)] = true;
    // In price-control mode, entering any other field sends the focus straight back to the
    // barcode.
    if (ChkControlPrecios->isChecked() && indice != Barras) txtFields[Barras]->setFocus(Qt::OtherFocusReason);
}

void FrmArtAlta::CampoPierdeFoco(int indice, Qt::FocusReason razon)
{
    QLineEdit* e = txtFields[static_cast<std::size_t>(indice)];
    QPalette paleta = e->palette();
    paleta.setColor(QPalette::Base, Qt::white);
    paleta.setColor(QPalette::Text, Qt::black);
    e->setPalette(paleta);
    // A message box that takes the focus, or the window closing, is no leaving of the field.
    if (cerrando_ || !isVisible() || enMensaje_ > 0 || razon == Qt::ActiveWindowFocusReason ||
        razon == Qt::PopupFocusReason)
        return;
    // The description is never validated on leaving; only an advance key validates it, in
    // `CampoTecla`.
    if (pendiente_[static_cast<std::size_t>(indice)] && indice != Descripcion) {
        pendiente_[static_cast<std::size_t>(indice)] = false;
        // `CampoValida` reads this to know the field was left with Tab or Shift+Tab. It is reset
        // right after, so no other validation sees it.
        saleConTab_ = razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason;
        CampoValida(e);
        saleConTab_ = false;
    }
}

bool FrmArtAlta::CampoTecla(int indice, int codigo)
{
    // Keys that do not advance are left to the control.
    if (!zz::gCamposForm().EsTeclaAvance(codigo)) return false;
    QLineEdit* e = txtFields[static_cast<std::size_t>(indice)];
    CampoValida(e);
    // Cleared before the focus moves on, so the leaving that follows does not validate the field a
    // second time.
    pendiente_[static_cast<std::size_t>(indice)] = false;
    // After a failed validation, the key is consumed and the focus stays where the validation left
    // it.
    if (HuboError_) return true;
    // In description-then-price mode, Enter on the description jumps straight to the price.
    if (indice == Descripcion && ChkOrdenDP->isChecked())
        txtFields[Precio]->setFocus(Qt::TabFocusReason);
    else if (e->hasFocus())
        zz::gCamposForm().PasaSiguienteCampo(codigo, e);
    return true;
}

int FrmArtAlta::Mensaje(const QString& texto, int botones, const QString& titulo)
{
    // A counter, not a flag, so nested message boxes stay covered; while it is above 0,
    // `CampoPierdeFoco` ignores focus losses.
    ++enMensaje_;
    const int respuesta = ui::MsgBox(texto, botones, titulo);
    --enMensaje_;
    return respuesta;
}

// ---- Commands ----------------------------------------------------------------------------------------

void FrmArtAlta::CmdAlta_Click()
{
    // Only a save that took place hands an article to the host; otherwise the window stays open with
    // what was typed, and the host is told nothing was accepted.
    pAceptar = false;
    // A description of only spaces counts as empty.
    if (rt::Trim(txtFields[Descripcion]->text()).isEmpty()) {
        Mensaje(QStringLiteral("Debe ingresar la descripción del artículo para grabarlo"),
                ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Aviso al Operador!"));
        txtFields[Descripcion]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // `Grabando_` marks a save in progress; it is reset on failure and, after success, by
    // `Inicializa`.
    Grabando_ = true;
    AltaArticulos();
    if (HuboError_) {
        Grabando_ = false;  // the fields stay editable and their prices follow them again
        return;
    }
    pAceptar = true;
    // The new code is copied before `Inicializa`, because the form is reset before the message
    // shows it.
    const QString codigo = CodArtNuevo;
    Inicializa();
    MuestraProceso(QStringLiteral("Se ha grabado correctamente el articulo ") + codigo, Qt::white);
    // The next code comes from the Tag that `FijaCodigoConsultado` stores on Label9.
    CodArtNuevo = rt::Trim(Label9->property("Tag").toString());
    // A window opened from a lookup stays open for the next article.
    if (!DesdeConsulta) hide();
}

void FrmArtAlta::cmdCancelar_Click()
{
    pAceptar = false;
    // The window is hidden before the values are stored.
    hide();
    Form_Unload();
}

void FrmArtAlta::CmdMaestro_Click()
{
    // The barcode is kept across `Inicializa`, which always clears it, then validated as if just
    // typed.
    const QString codigo = txtFields[Barras]->text();
    Inicializa();
    txtFields[Barras]->setText(codigo);
    CampoValida(txtFields[Barras]);
    // As after Enter on the barcode: on to the description.
    if (txtFields[Barras]->hasFocus()) zz::gCamposForm().PasaSiguienteCampo(Enter, txtFields[Barras]);
}

// ---- Field lookups -------------------------------------------------------------------------------------

QLineEdit* FrmArtAlta::Campo(const QString& dataField) const
{
    // These four lookups raise the form-fields object's error for a name no control has.
    return PorNombre(txtFields, disenio_.campos, dataField);
}
QLineEdit* FrmArtAlta::Desc(const QString& dataField) const
{
    return PorNombre(TxtDesc, disenio_.descripciones, dataField);
}
QLabel* FrmArtAlta::Etiqueta(const QString& dataField) const
{
    return PorNombre(lblDesc, disenio_.etiquetas, dataField);
}
QCheckBox* FrmArtAlta::Chk(const QString& dataField) const
{
    return PorNombre(ChkFields, disenio_.casillas, dataField);
}

// ---- Initialisation and loading -------------------------------------------------------------------------

void FrmArtAlta::Inicializa()
{
    // The article configuration is read again at every reset.
    cfg_ = LeeConfigArticulo();
    // Checked means "keep values": only the article id is cleared. The description boxes and check
    // boxes are cleared below in either case.
    if (!ChkLimpiar->isChecked()) {
        for (QLineEdit* e : txtFields) e->clear();
        for (QLineEdit* e : TxtDesc) e->clear();
        for (QCheckBox* c : ChkFields) c->setChecked(false);
    } else {
        Campo(QStringLiteral("IdArticulo"))->clear();
    }
    // The barcode is always cleared, whatever ChkLimpiar says.
    txtFields[Barras]->clear();
    if (txtFields[Barras]->isVisible()) txtFields[Barras]->setFocus(Qt::OtherFocusReason);
    PicLogo->clear();
    lblPreciosIva->setVisible(cfg_.PreciosConIva);
    // In retail mode, the price and margin fields and the VAT note are always shown.
    if (cfg_.ModoRetail) {
        txtFields[Precio]->setEnabled(true);
        txtFields[Precio]->setVisible(true);
        Campo(QStringLiteral("utl_p1"))->setVisible(true);
        lblPreciosIva->setVisible(true);
    }
    pIdLista.clear();
    // The general rate is read only while the rate is 0, so a rate loaded with an article carries
    // over to the next one.
    if (AlicuotaIva.isZero()) AlicuotaIva = zz::gUtil().ConvierteAMoneda(sesion::Cfg(QStringLiteral("PIVA")));
    // The purchase program shows a fixed caption and leaves `pIdLista` empty; a sales list shows
    // its id and its name from V_MA_PRECIOSCAB.
    if (cfg_.ProgramaCompras) {
        LblLista->setText(QStringLiteral("Lista: COMPRA"));
    } else {
        pIdLista = cfg_.IdLista;
        const QString nombre =
            db::gDB()
                .DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), ClaveLista(pIdLista), QStringLiteral("Nombre"),
                            QStringLiteral("IdLista"), rt::Variant(8L), QString(), true, true)
                .toString();
        LblLista->setText(QStringLiteral("Lista: ") + pIdLista + u' ' + nombre);
    }
    // The rate box always shows `AlicuotaIva` after a reset.
    Campo(QStringLiteral("TasaIva"))->setText(AlicuotaIva.toRegionalString());
    for (int i = 0; i < 3; ++i) TxtDesc[static_cast<std::size_t>(i)]->clear();
    for (QCheckBox* c : ChkFields) c->setChecked(false);
    MuestraProceso(QString(), Qt::white);
    Grabando_ = false;
    // The previous price and cost are reset, so the next article's values are not compared with
    // this one's.
    PrecioAnterior_ = {};
    CostoAnterior_ = {};
    pendiente_.fill(false);
}

void FrmArtAlta::AsignarDatos()
{
    const zz::Utilidades& util = zz::gUtil();
    // Runs one step and swallows a run-time error, so a failing step leaves the others to run. The
    // steps run in order, and later ones read what earlier ones set, such as `CodArtNuevo` before
    // the price query.
    const auto paso = [](auto&& f) {
        try {
            f();
        } catch (const rt::RuntimeError&) {}
    };
    // The price class and the list are read again at every article: a change made while the window
    // is open shows with the next barcode.
    paso([&] { ClasePrecio = LeeClasePrecio(); });
    // Set before the steps, so a later save treats the article as existing even if a step failed.
    ArticuloCargado_ = true;
    // The price field is set once, when both the row and the price list have been read.
    std::optional<QString> precio;
    paso([&] { BuscaColumnasDeFila(); });
    paso([&] { LlenaCamposDesdeFila(precio); });
    paso([&] {
        PonTexto(txtFields[Descripcion], util.ObtieneValorCampo(RsArticulo[columnasFila_.Descripcion]).toString());
    });
    for (std::size_t i = 0; i < ChkFields.size(); ++i) {
        paso([&] {
            const int columna = columnaDeCasilla_[i];
            // A check box whose column the row lacks (-1) is left unchecked.
            ChkFields[i]->setChecked(columna >= 0 && RsArticulo[columna].toBool());
        });
    }
    MuestraProceso(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
    MuestraAvisoInexistente(false);
    paso([&] { CodArtNuevo = nombrados_.IdArticulo->text(); });
    paso([&] { pIdLista = LeeIdLista(); });
    paso([&] {
        // With an invalid price class, the price read from the row itself stays in `precio`.
        const bool claseValida = ClasePrecioValida(db::gDB(), ClasePrecio);
        if (!claseValida) return;
        const QString columna = QStringLiteral("Precio") + ClasePrecio;
        // With a list, the price is read from that list's row for the article. If the list has no
        // row, `precio` keeps the row's value. Without a list, the article's own column is read;
        // for example, class "2" reads "Precio2".
        if (!pIdLista.isEmpty()) {
            ado::Recordset rs;
            db::DB_Dll& base = db::gDB();
            base.AbrirRecordset(
                QStringLiteral("select precio") + ClasePrecio +
                    QStringLiteral(" from v_ma_precios where tipolista = 'V' and idlista = ") +
                    base.SQLValue(rt::Variant(ClaveLista(pIdLista)), QStringLiteral("'")) +
                    QStringLiteral(" and idarticulo = ") +
                    base.SQLValue(rt::Variant(util.FormateaCodigo(CodArtNuevo, 25)), QStringLiteral("'")),
                rs);
            if (rs.isOpen() && !rs.Eof()) precio = util.ObtieneValorCampo(rs[columna]).toString();
            base.CierraRecordset(rs);
        } else {
            precio = util.ObtieneValorCampo(RsArticulo[columna]).toString();
        }
    });
    paso([&] {
        // The price box is written once, with whichever price won above.
        if (precio) PonTexto(txtFields[Precio], *precio);
    });
    paso([&] {
        const rt::Currency tasa = util.ConvierteAMoneda(nombrados_.TasaIva->text());
        // A loaded rate of 0 falls back to the general rate.
        AlicuotaIva = tasa.isZero() ? util.ConvierteAMoneda(sesion::Cfg(QStringLiteral("PIVA"))) : tasa;
        PonTexto(nombrados_.TasaIva, AlicuotaIva.toRegionalString());
    });
    paso([&] {
        // The previous price changes only when the text parses as a number.
        if (auto p = rt::Currency::parseRegional(txtFields[Precio]->text())) PrecioAnterior_ = *p;
    });
    paso([&] {
        if (auto c = rt::Currency::parseRegional(nombrados_.Costo->text())) CostoAnterior_ = *c;
    });
    // The margin is worked out from the loaded price, not the other way round.
    paso([&] { RecalcularPrecios(QStringLiteral("Precio"), false); });
    paso([&] {
        const QString codigo = rt::Trim(util.ObtieneValorCampo(RsArticulo[columnasFila_.IdArticulo]).toString());
        const QString carpeta = util.AgregaBarraRuta(artsvc::RutaAbsoluta(CarpetaImagenes_));
        const auto busqueda = [&] {
            if (!artsvc::CodigoSirveDeNombre(codigo) || carpeta.isEmpty()) {
                LimpiaImagen();
                return;
            }
            for (const char* ext : {".bmp", ".jpg"}) {
                const QString p = carpeta + codigo + QLatin1String(ext);
                if (rt::ExisteArchivoSinComillas(p)) {
                    AsignarFoto(p);
                    Campo(QStringLiteral("RutaImagen"))->setText(p);
                    return;
                }
            }
            LimpiaImagen();
        };
        // When the row names an image and the code can serve as a file name, the thumbnail in
        // "thumbs4" is tried first, .bmp before .jpg. Otherwise, or when no thumbnail exists, the
        // full image at folder + code is tried in the same order and its path written to the image
        // field. When none is found, the image is cleared.
        if (!util.ObtieneValorCampo(RsArticulo[columnasFila_.RutaImagen]).toString().isEmpty() &&
            artsvc::CodigoSirveDeNombre(codigo) && !carpeta.isEmpty()) {
            const QString t = carpeta + QStringLiteral("thumbs4/") + codigo;
            for (const char* ext : {".bmp", ".jpg"}) {
                if (rt::ExisteArchivoSinComillas(t + QLatin1String(ext))) {
                    AsignarFoto(t + QLatin1String(ext));
                    return;
                }
            }
        } else {
            imglogo_ = QImage();
        }
        busqueda();
    });
    paso([&] {
        // The master-base lookup runs last, with the row's trimmed barcode.
        Servicio.ObtenerDescMaestra2025(
            *this, rt::Trim(util.ObtieneValorCampo(RsArticulo[columnasFila_.codigobarra]).toString()), true);
    });
}

void FrmArtAlta::MuestraAvisoInexistente(bool inexistente)
{
    // The banner speaks of the barcode the window holds: it goes when an article on file is loaded and
    // comes back for one that is not. A window opened from a lookup never shows it.
    Label1->setVisible(inexistente && !DesdeConsulta);
}

void FrmArtAlta::PonTexto(QLineEdit* campo, const QString& texto)
{
    // A line that already shows the text is left as it is: setting a text lays the line out again.
    if (campo->text() != texto) campo->setText(texto);
}

void FrmArtAlta::BuscaColumnasDeFila()
{
    // Each column the loading reads, found by name once per column list: the results of one kept
    // statement share theirs. The copy kept holds the list, so its address names no other list
    // meanwhile. A column the row lacks is -1, which reads as a missing column.
    if (!RsArticulo.isOpen()) return;
    const ado::ResultSet& filas = *RsArticulo.data();
    // An empty column list always counts as new, so the indices are recomputed.
    const bool otraLista = filas.fields.empty() || columnasVistas_.size() != filas.fields.size() ||
                           &columnasVistas_.front() != &filas.fields.front();
    if (!otraLista) return;
    columnasVistas_ = filas.fields;
    // An empty design name gives -1 without asking the row.
    const auto indice = [&](const QString& nombre) { return nombre.isEmpty() ? -1 : filas.fieldIndex(nombre); };
    for (std::size_t i = 0; i < txtFields.size(); ++i) columnaDeCampo_[i] = indice(disenio_.campos[i]);
    for (std::size_t i = 0; i < ChkFields.size(); ++i) columnaDeCasilla_[i] = indice(disenio_.casillas[i]);
    columnasFila_ = {indice(QStringLiteral("Descripcion")), indice(QStringLiteral("IdArticulo")),
                     indice(QStringLiteral("RutaImagen")), indice(QStringLiteral("codigobarra"))};
}

void FrmArtAlta::LlenaCamposDesdeFila(std::optional<QString>& precio)
{
    // The form-fields object's filling by DataField (a column the row lacks leaves its field as it
    // is; Null and Empty show as no text), with the names read at construction. The price field's
    // value is handed back instead: the price list may replace it.
    if (!RsArticulo.isOpen()) return;
    for (std::size_t i = 0; i < txtFields.size(); ++i) {
        if (columnaDeCampo_[i] < 0) continue;
        const rt::Variant& valor = RsArticulo[columnaDeCampo_[i]];
        // A Null or Empty value shows as no text.
        const QString texto = valor.isNull() || valor.isEmpty() ? QString() : valor.toString();
        // The price is held back for `AsignarDatos`, which sets it once the price list has been
        // read.
        if (i == static_cast<std::size_t>(Precio))
            precio = texto;
        else
            PonTexto(txtFields[i], texto);
    }
}

void FrmArtAlta::LimpiaImagen()
{
    imglogo_ = QImage();
    PicLogo->clear();
}

void FrmArtAlta::AsignarFoto(const QString& Imagen)
{
    // For a missing file, the tooltip says so and the picture is cleared.
    if (!rt::ExisteArchivo(Imagen)) {
        tipImagen_ = QStringLiteral("No existe el archivo...");
        PicLogo->setToolTip(tipImagen_);
        LimpiaImagen();
        return;
    }
    QString motivo;
    // `motivo` receives the reason a read failed, if any; it is added to the message.
    const std::optional<QImage> leida = artsvc::LeeImagen(Imagen, motivo);
    const QImage foto = leida.value_or(QImage());
    if (foto.isNull()) {
        Mensaje(QStringLiteral("No se pudo cargar la imagen ") + Imagen +
                    (motivo.isEmpty() ? QString() : QStringLiteral("\r\n") + motivo),
                ui::vbCritical, QStringLiteral("Aviso al operador!!!"));
        imglogo_ = QImage();
        return;
    }
    MuestraImagenAjustada(foto);
    tipImagen_ = Imagen;
    PicLogo->setToolTip(tipImagen_);
}

void FrmArtAlta::PonerCodigo()
{
    // Moves the pending code into the "Codigo" field and empties `CodArtNuevo`.
    Campo(QStringLiteral("Codigo"))->setText(rt::Trim(CodArtNuevo));
    CodArtNuevo.clear();
}

// ---- Prices -------------------------------------------------------------------------------------------

void FrmArtAlta::RecalcularPrecios(const QString& campo, bool DesdeUtilidad)
{
    // The four boxes are passed as text; the price module parses them itself.
    EntradaPrecios e;
    e.Campo = campo;
    e.DesdeUtilidad = DesdeUtilidad;
    e.Costo = nombrados_.Costo->text();
    e.Precio = nombrados_.Precio->text();
    e.TasaIva = nombrados_.TasaIva->text();
    e.Utilidad = nombrados_.Utilidad->text();
    // Nothing is worked out from a box whose text is not one number: its own check refuses it.
    for (const QString* t : {&e.Costo, &e.Precio, &e.TasaIva, &e.Utilidad})
        if (!rt::typedNumberRefusal(*t).isEmpty()) return;
    // The general rate stands in only for a rate of 0, and is read then.
    if (zz::gUtil().ConvierteAMoneda(e.TasaIva).isZero()) e.PIVA = sesion::Cfg(QStringLiteral("PIVA"));
    // The exemption check box and the configured VAT flags also shape the result.
    e.Exento = nombrados_.Exento->isChecked();
    e.PreciosConIva = cfg_.PreciosConIva;
    e.IvaEnClase2 = cfg_.IvaEnClase2;
    const SalidaPrecios s = articulos::RecalcularPrecios(e);
    // Only the outputs the price module returns are written, through `PonTexto`, so an unchanged
    // box is not laid out again.
    if (s.Precio) PonTexto(nombrados_.Precio, *s.Precio);
    if (s.Utilidad) PonTexto(nombrados_.Utilidad, *s.Utilidad);
    if (s.PrecioActual) PrecioAnterior_ = *s.PrecioActual;
}

// ---- Saves --------------------------------------------------------------------------------------------

DatosArticulo FrmArtAlta::Datos() const
{
    DatosArticulo d;
    // Each field is copied under its design name, so `TomaDatos` can write it back by the same
    // name.
    for (std::size_t i = 0; i < txtFields.size(); ++i) d.Fija(disenio_.campos[i], txtFields[i]->text());
    d.Exento = ChkFields[0]->isChecked();
    d.Pesable = ChkFields[1]->isChecked();
    d.DescRubro = TxtDesc[0]->text();
    d.DescTipo = TxtDesc[1]->text();
    d.DescUnidad = TxtDesc[2]->text();
    d.EtiquetaRubro = lblDesc[0]->text();
    d.EtiquetaTipo = lblDesc[1]->text();
    d.EtiquetaUnidad = lblDesc[2]->text();
    // A save knows an image exists only from the image held in memory.
    d.HayImagen = !imglogo_.isNull();
    d.ArticuloExistente = ArticuloCargado_;
    d.ArticuloNuevo = NuevoArticulo_;
    d.CarpetaImagenes = CarpetaImagenes_;
    d.AnchoCodigoEan = LargoCodigo_;
    return d;
}

void FrmArtAlta::TomaDatos(const DatosArticulo& d)
{
    // Every field is set again from `d` as the save left it.
    for (std::size_t i = 0; i < txtFields.size(); ++i) txtFields[i]->setText(d.Campo(disenio_.campos[i]));
    TxtDesc[0]->setText(d.DescRubro);
    TxtDesc[1]->setText(d.DescTipo);
    TxtDesc[2]->setText(d.DescUnidad);
    ArticuloCargado_ = d.ArticuloExistente;
    NuevoArticulo_ = d.ArticuloNuevo;
    CarpetaImagenes_ = d.CarpetaImagenes;
}

void FrmArtAlta::Graba(bool alta)
{
    // A price or cost that is not one number is refused here too, so no save stores another value.
    if (QLineEdit* rechazado = NumeroRechazado(txtFields)) {
        Mensaje(rt::typedNumberRefusal(rechazado->text()), ui::vbCritical, QStringLiteral("Aviso al operador..."));
        rechazado->setFocus(Qt::OtherFocusReason);
        HuboError_ = true;  // after the focus moved: leaving another box checks it and clears the flag
        return;
    }
    // The configuration and the list are read again just before saving.
    cfg_ = LeeConfigArticulo();
    pIdLista = cfg_.IdLista;
    // The save works on this copy; the form is not touched until `TomaDatos`.
    DatosArticulo d = Datos();
    // Raised across the whole save, so message boxes inside it never count as leaving a field.
    ++enMensaje_;
    // For a new article, the first callback writes the id into the IdArticulo field and the second
    // shows the progress text.
    const ResultadoGrabacion r =
        alta ? articulos::AltaArticulos(db::gDB(), d, cfg_,
                                        {[this](const QString& t) { Campo(QStringLiteral("IdArticulo"))->setText(t); },
                                         [this](const QString& t) { MuestraProceso(t); }})
             : articulos::ActualizarDatos(db::gDB(), d, cfg_);
    --enMensaje_;
    TomaDatos(d);
    HuboError_ = r.HuboError;
    // The new code is kept only from a successful insert that returned one; otherwise it stays as
    // `AltaArticulos` cleared it.
    if (alta && !r.HuboError && !r.CodArtNuevo.isEmpty()) CodArtNuevo = r.CodArtNuevo;
}

void FrmArtAlta::ActualizarDatos() { Graba(false); }

void FrmArtAlta::AltaArticulos()
{
    // Both are reset first, so a stale error or code from an earlier save cannot leak into this
    // one.
    HuboError_ = false;
    CodArtNuevo.clear();
    Graba(true);
}

QString FrmArtAlta::ElCodigo(const QString& tabla, const QString& descripcion)
{
    // A copy, because `articulos::ElCodigo` cleans the text it is given; the cleaned text is
    // dropped here.
    QString valor = descripcion;
    return articulos::ElCodigo(db::gDB(), tabla, valor);
}

// ---- The interface the article services fill ------------------------------------------------------------

QString FrmArtAlta::TextoCampo(const QString& campo) const { return Campo(campo)->text(); }
// These setters look up the control by DataField, as `Campo` does, so an unknown name raises the
// same error.
void FrmArtAlta::FijaTextoCampo(const QString& campo, const QString& texto) { Campo(campo)->setText(texto); }
void FrmArtAlta::FijaDescripcionTecleada(const QString& campo, const QString& texto) { Desc(campo)->setText(texto); }
void FrmArtAlta::FijaEtiquetaDescripcion(const QString& campo, const QString& texto)
{
    Etiqueta(campo)->setText(texto);
}
// The code is kept on Label9's Tag; `CmdAlta_Click` reads it after a save.
void FrmArtAlta::FijaCodigoConsultado(const QString& codigo) { Label9->setProperty("Tag", codigo); }

void FrmArtAlta::MuestraProceso(const QString& texto, const QColor& fondo)
{
    // The line already showing this text on this background needs no painting again.
    if (LblProceso->text() == texto && (!fondo.isValid() || LblProceso->palette().color(QPalette::Window) == fondo))
        return;
    // The background changes only when a valid colour is passed; otherwise the old one stays.
    LblProceso->setText(texto);
    if (fondo.isValid()) {
        QPalette paleta = LblProceso->palette();
        paleta.setColor(QPalette::Window, fondo);
        LblProceso->setPalette(paleta);
    }
    // `repaint` draws at once, so the text shows during long work, before control returns to the
    // event loop.
    LblProceso->repaint();
}

void FrmArtAlta::MuestraMensaje(const QString& texto) { lblMensaje->setText(texto); }
// The master-base switch as 1 or 0.
int FrmArtAlta::ValorBaseMaestra() const { return ChkBaseMaestra->isChecked() ? 1 : 0; }
void FrmArtAlta::IndicaEspera(bool esperando) { zz::gUtil().IndicaProceso(esperando); }

void FrmArtAlta::MuestraImagenAjustada(const QImage& imagen)
{
    imglogo_ = imagen;
    // The image is scaled onto a white surface of the label's size, so any area it leaves
    // uncovered shows white.
    QImage superficie(PicLogo->size(), QImage::Format_ARGB32);
    superficie.fill(Qt::white);
    artsvc::Escalar_Imagen(imagen, superficie);
    PicLogo->setPixmap(QPixmap::fromImage(superficie));
}

void FrmArtAlta::MuestraImagenNatural(const QImage& imagen) { PicLogo->setPixmap(QPixmap::fromImage(imagen)); }
void FrmArtAlta::LimpiaPrecios() { ListView1->clear(); }
void FrmArtAlta::AgregaFilaPrecio(const QStringList& columnas) { new QTreeWidgetItem(ListView1, columnas); }

void FrmArtAlta::PaintListviewItem(int fila, long color, bool negrita)
{
    // Rows are counted from 1 here: row 1 is item 0. A row out of range finds no item and changes
    // nothing.
    QTreeWidgetItem* item = ListView1->topLevelItem(fila - 1);
    if (!item) return;
    for (int c = 0; c < item->columnCount(); ++c) {
        // The colour value is narrowed to 32 bits for `AColor`.
        item->setForeground(c, ui::AColor(static_cast<std::int32_t>(color)));
        QFont f = item->font(c);
        f.setBold(negrita);
        item->setFont(c, f);
    }
}

void FrmArtAlta::AbreOferta(int fila)
{
    // Rows are counted from 0 here, as the double-click handler passes them.
    QTreeWidgetItem* item = fila >= 0 ? ListView1->topLevelItem(fila) : nullptr;
    if (!item) {
        Mensaje(QStringLiteral("Debe seleccionar un item para abrir. Verifiquelo y vuelva a intentarlo"),
                ui::vbCritical, QStringLiteral("Aviso al operador"));
        return;
    }
    // Only web offers open: a link of another kind could start a program or open a file.
    const QUrl url(item->text(5).trimmed());
    // A bad or non-web address is ignored without a message.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) return;
    zz::gEquipo().EjecutaArchivo(0, QStringLiteral("open"), url.toString(), QString(), QString(), 0);
}

}  // namespace articulos
