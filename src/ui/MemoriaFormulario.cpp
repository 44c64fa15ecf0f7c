/*
 * Saves a window's control state and its place and size as rows of TA_CONFIG_FORM, keyed by a form
 * key and a user, and restores them later. Saving walks the controls with FilasMemoria, which
 * turns each one into (type, name, property, data field, value) rows; GrabaUltimosValoresDB then
 * deletes the old rows and inserts the new ones in one transaction. Restoring loads every matching
 * row once into a Guardados lookup, hands each control to recuperaControl and ends with
 * recuperaVentana for the geometry. Progress and failures go to the optional callback set with
 * FijaTrazaMemoria.
 */
#include "ui/MemoriaFormulario.h"

#include "db/DB_Dll.h"
#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "platform/VbText.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/InfoControl.h"
#include "platform/controls/ListView.h"
#include "platform/data/Recordset.h"
#include "session/SessionState.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {

namespace {

// Text is cut to these lengths before it reaches the table: 100 characters for the form key, 50
// for the user, type, name, property and data field; the stored value itself is never cut.
constexpr int kLargoClave = 100;
constexpr int kLargoCampo = 50;
// The smallest width and height, in twips, that a restored resizable window gets; at 15 twips per
// pixel this is about 233 pixels.
constexpr double kMinimoVentana = 3500;
// Rows under this name survive the delete that replaces a whole window's rows.
const QString kNombreEleccionGrilla = QStringLiteral("@VXDBGRID");

// A function-local static, so the callback exists before its first use; it stays empty until
// FijaTrazaMemoria sets it, and informa then does nothing.
std::function<void(const QString&, const QString&)>& traza()
{
    static std::function<void(const QString&, const QString&)> t;
    return t;
}

void informa(const QString& mensaje, const QString& detalle)
{
    if (traza()) traza()(mensaje, detalle);
}

bool mismo(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

enum class Clase { Otro, TextBox, CheckBox, OptionButton, ComboBox, ListBox, ListView, GrillaPaginada };

// Type names match with letter case ignored; both grid type names map to the same kind, and any
// unlisted type gives Otro, which is neither stored nor restored.
Clase claseDe(const QString& tipo)
{
    static const std::pair<QLatin1StringView, Clase> nombres[] = {
        {QLatin1StringView("TextBox"), Clase::TextBox},
        {QLatin1StringView("CheckBox"), Clase::CheckBox},
        {QLatin1StringView("OptionButton"), Clase::OptionButton},
        {QLatin1StringView("ComboBox"), Clase::ComboBox},
        {QLatin1StringView("ListBox"), Clase::ListBox},
        {QLatin1StringView("ListView"), Clase::ListView},
        {QLatin1StringView("VXDBGRID"), Clase::GrillaPaginada},
        {QLatin1StringView("VxDbGridUDB"), Clase::GrillaPaginada},
    };
    for (const auto& [nombre, clase] : nombres)
        if (tipo.compare(nombre, Qt::CaseInsensitive) == 0) return clase;
    return Clase::Otro;
}

// The paged grid keeps its inner controls to itself.
std::vector<QWidget*> controlesDe(const QWidget& ventana)
{
    return ctl::ControlesDe(ventana, [](const QWidget& c) {
        return claseDe(ctl::TipoControl(c)) != Clase::GrillaPaginada && ctl::EsContenedor(c);
    });
}

QString nombreVentana(const QWidget& ventana)
{
    // The window name falls back to the class name when objectName is empty; it forms the form key
    // and also names the window's own geometry rows.
    return ventana.objectName().isEmpty() ? ctl::NombreClase(ventana) : ventana.objectName();
}

double twipsPorPixel(const QWidget& w)
{
    // 1440 twips per inch: 96 dpi gives 15 twips per pixel and 120 dpi gives 12; a dpi that is not
    // positive is treated as 15.
    const int dpi = w.logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// Booleans are stored in the runtime Variant's text form, and restoring reads them back through
// the same Variant conversion.
QString textoBooleano(bool valor) { return rt::Variant(valor).toString(); }

QString corta(const QString& texto, int largo) { return texto.left(largo); }

struct Contexto {
    QString Formulario;
    QString Usuario;
};

// The form key is the window name followed by OtrosParametros, e.g. "FrmClientes" and "@A" give
// "FrmClientes@A". An '@' anywhere in OtrosParametros stores the rows with an empty user, so every
// user shares them; otherwise they belong to the current user.
Contexto contextoDe(const QWidget& ventana, const QString& otros)
{
    Contexto c;
    c.Formulario = corta(nombreVentana(ventana) + otros, kLargoClave);
    c.Usuario = otros.contains(u'@') ? QString() : corta(sesion::session().gUsuarioActual, kLargoCampo);
    return c;
}

// Each value written into SQL text goes through SQLValue with a single-quote delimiter.
QString literal(const db::DB_Dll& base, const QString& valor)
{
    return base.SQLValue(rt::Variant(valor), QStringLiteral("'"));
}

// ---- What each kind stores ----------------------------------------------------------------------

QString textoDe(const QWidget& control)
{
    if (const auto* l = qobject_cast<const QLineEdit*>(&control)) return l->text();
    if (const auto* t = qobject_cast<const QTextEdit*>(&control)) return t->toPlainText();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(&control)) return p->toPlainText();
    // Widgets other than the three edit kinds answer through a dynamic "Text" property; a widget
    // without it yields an empty string.
    return control.property("Text").toString();
}

void fijaTexto(QWidget& control, const QString& texto)
{
    if (auto* l = qobject_cast<QLineEdit*>(&control))
        l->setText(texto);
    else if (auto* t = qobject_cast<QTextEdit*>(&control))
        t->setPlainText(texto);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(&control))
        p->setPlainText(texto);
    else
        control.setProperty("Text", texto);
}

// The key fields of a window ("Txtfields" element 0 holding a code, an account or an id).
bool esCampoClave(const QWidget& control)
{
    if (!mismo(ctl::NombreControl(control), QStringLiteral("Txtfields")) || ctl::IndiceControl(control) != 0)
        return false;
    const QString campo = ctl::DataFieldDe(control);
    return mismo(campo, QStringLiteral("Codigo")) || mismo(campo, QStringLiteral("Cuenta")) ||
           campo.startsWith(QLatin1StringView("ID"), Qt::CaseInsensitive);
}

QString campoOIndice(const QObject& control, const QString& siNoEsArreglo)
{
    const int indice = ctl::IndiceControl(control);
    // Inside a control array (index 0 or more) the element index is the key, e.g. check box
    // element 3 is stored under "3"; otherwise the fallback is used.
    return indice >= 0 ? QString::number(indice) : siNoEsArreglo;
}

// Tri-state codes: 0 unchecked, 1 checked, 2 partly checked; restoring accepts only these three.
int valorCasilla(const QCheckBox& c)
{
    switch (c.checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

ctl::FlexGrid* grillaInterna(const QWidget& grilla) { return grilla.findChild<ctl::FlexGrid*>(); }

int anchoTwips(const ctl::FlexGrid& g, int col)
{
    // A negative ColWidth means the grid holds no width in twips, so the pixel width is converted
    // instead: 80 pixels at 15 twips per pixel give 1200.
    const int ancho = g.ColWidth(col);
    return ancho >= 0 ? ancho : static_cast<int>(std::lround(g.columnWidth(col) * twipsPorPixel(g)));
}

QHeaderView* encabezadoDe(QWidget& lista)
{
    // Only tree views have a header here; for any other list view this returns nullptr and nothing
    // is stored or restored.
    auto* arbol = qobject_cast<QTreeView*>(&lista);
    return arbol ? arbol->header() : nullptr;
}

QString textoEncabezado(const QHeaderView& h, int seccion)
{
    return h.model() ? h.model()->headerData(seccion, Qt::Horizontal).toString() : QString();
}

void filasDeControl(QWidget& control, const QString& tipo, bool conListas, std::vector<FilaMemoria>& filas)
{
    const QString nombre = ctl::NombreControl(control);
    const auto agrega = [&](const QString& propiedad, const QString& campo, const QString& valor) {
        filas.push_back({tipo, nombre, propiedad, campo, valor});
    };
    switch (claseDe(tipo)) {
    case Clase::TextBox:
        // Key fields and secret boxes are skipped both when saving and when restoring.
        if (esCampoClave(control) || ctl::EsSecreto(control)) return;
        agrega(QStringLiteral("Text"), ctl::DataFieldDe(control), textoDe(control));
        return;
    case Clase::CheckBox:
        if (const auto* c = qobject_cast<const QCheckBox*>(&control))
            agrega(QStringLiteral("Value"), campoOIndice(control, ctl::DataFieldDe(control)),
                   QString::number(valorCasilla(*c)));
        return;
    case Clase::OptionButton:
        if (const auto* o = qobject_cast<const QRadioButton*>(&control))
            agrega(QStringLiteral("Value"), campoOIndice(control, nombre), textoBooleano(o->isChecked()));
        return;
    case Clase::ComboBox:
        if (const auto* c = qobject_cast<const QComboBox*>(&control))
            agrega(QStringLiteral("ListIndex"), ctl::DataFieldDe(control), QString::number(c->currentIndex()));
        return;
    case Clase::ListBox: {
        const auto* l = qobject_cast<const QListView*>(&control);
        // List boxes are stored only when asked for and never restored. Each item gives two rows
        // under the same data field, its text and whether it is selected, so three items make six
        // rows.
        if (!conListas || !l || !l->model()) return;
        const QAbstractItemModel& m = *l->model();
        for (int i = 0; i < m.rowCount(l->rootIndex()); ++i) {
            const QModelIndex indice = m.index(i, l->modelColumn(), l->rootIndex());
            agrega(QStringLiteral("List"), ctl::DataFieldDe(control), m.data(indice).toString());
            const bool elegido = l->selectionModel() && l->selectionModel()->isSelected(indice);
            agrega(QStringLiteral("Selected"), ctl::DataFieldDe(control), textoBooleano(elegido));
        }
        return;
    }
    case Clase::ListView: {
        const QHeaderView* h = encabezadoDe(control);
        if (!h || h->count() == 0) return;
        const double tpp = twipsPorPixel(control);
        // Widths are stored in twips and then positions as 1-based visual indexes, both keyed by
        // header text; a column moved to the front is stored as "1".
        for (int c = 0; c < h->count(); ++c)
            agrega(QStringLiteral("ColWidth"), textoEncabezado(*h, c),
                   QString::number(std::lround(h->sectionSize(c) * tpp)));
        for (int c = 0; c < h->count(); ++c)
            agrega(QStringLiteral("ColPosition"), textoEncabezado(*h, c), QString::number(h->visualIndex(c) + 1));
        return;
    }
    case Clase::GrillaPaginada: {
        // Each grid property is stored only when the control actually has it; these rows carry an
        // empty data field.
        for (const char* propiedad : {"PageSize", "CamposSel"}) {
            const QVariant valor = control.property(propiedad);
            if (valor.isValid()) agrega(QString::fromLatin1(propiedad), QString(), valor.toString());
        }
        if (const ctl::FlexGrid* g = grillaInterna(control))
            for (int c = 0; c < g->Cols(); ++c)
                agrega(QStringLiteral("ColWidth"), g->TextMatrix(0, c), QString::number(anchoTwips(*g, c)));
        return;
    }
    case Clase::Otro: return;
    }
}

bool cuenta(const QWidget& control, const QString& tipo, const QString& soloObjeto)
{
    // An empty filter takes every control; otherwise it matches the type or the control name,
    // letter case ignored, so "ComboBox" saves every combo box.
    return soloObjeto.isEmpty() || mismo(soloObjeto, tipo) || mismo(soloObjeto, ctl::NombreControl(control));
}

// The window's place and size in twips.
struct Rectangulo {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

Rectangulo rectanguloDe(const QWidget& ventana)
{
    const double tpp = twipsPorPixel(ventana);
    // Pixels times twips per pixel: a window at x = 100 gives Left 1500 at 15 twips per pixel.
    return {ventana.x() * tpp, ventana.y() * tpp, ventana.width() * tpp, ventana.height() * tpp};
}

bool bordeFijo(const QWidget& ventana)
{
    // A BorderStyle property of 1, 3 or 4 counts as fixed; without that property, a window whose
    // minimum size equals its maximum size is fixed. Fixed windows get back only Top and Left.
    const QVariant estilo = ventana.property("BorderStyle");
    if (estilo.isValid()) {
        const int valor = estilo.toInt();
        return valor == 1 || valor == 3 || valor == 4;
    }
    return ventana.minimumSize() == ventana.maximumSize();
}

// ---- Reading ------------------------------------------------------------------------------------

QString claveFila(const QString& tipo, const QString& nombre, const QString& campo, const QString& propiedad)
{
    // The table's collation ignores letter case and trailing blanks.
    const auto norma = [](const QString& t) { return rt::RTrim(corta(t, kLargoCampo)).toUpper(); };
    // Each part is cut to 50 characters, stripped of trailing blanks and put in upper case, then
    // the parts are joined with char 1 so ("ab","c") and ("a","bc") differ: ("TextBox","Txt
    // ","nombre","Text") gives TEXTBOX, TXT, NOMBRE and TEXT joined that way.
    return norma(tipo) + QChar(1) + norma(nombre) + QChar(1) + norma(campo) + QChar(1) + norma(propiedad);
}

// Loads the window's stored rows with a single query and then answers every lookup from memory,
// counting lookups and hits for the trace.
class Guardados {
public:
    Guardados(const Contexto& c, const QWidget& ventana, const QString& soloObjeto)
    {
        db::DB_Dll& base = db::gDB();
        QString sql = QStringLiteral("SELECT TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR FROM TA_CONFIG_FORM "
                                     " with(nolock)  WHERE FORMULARIO = ") +
                      literal(base, c.Formulario) + QStringLiteral(" AND USUARIO = ") + literal(base, c.Usuario);
        // With one control asked for, the window's own rows are loaded as well, so the geometry
        // lookups still find their values.
        if (!soloObjeto.isEmpty())
            sql += QStringLiteral(" AND (NOMBRE = ") + literal(base, corta(soloObjeto, kLargoCampo)) +
                   QStringLiteral(" OR NOMBRE = ") + literal(base, corta(nombreVentana(ventana), kLargoCampo)) + u')';
        sql += QStringLiteral(" order by id");
        ado::Recordset rs;
        base.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        // When the recordset could not be opened, the lookup stays empty and every busca misses,
        // so no control changes.
        if (!rs.isOpen()) return;
        while (!rs.Eof()) {
            const QString clave = claveFila(rs[0].text(), rs[1].text(), rs[3].text(), rs[2].text());
            // Rows come in ascending id and the first one for a key is kept, so among duplicates
            // the lowest id wins.
            if (!valores_.contains(clave)) valores_.insert(clave, rs[4].text());
            rs.MoveNext();
        }
        base.CierraRecordset(rs);
    }

    std::optional<QString> busca(const QString& tipo, const QString& nombre, const QString& campo,
                                 const QString& propiedad)
    {
        ++consultas;
        const auto donde = valores_.constFind(claveFila(tipo, nombre, campo, propiedad));
        if (donde == valores_.constEnd()) return std::nullopt;
        ++encontrados;
        return *donde;
    }

    int consultas = 0;
    int encontrados = 0;

private:
    QHash<QString, QString> valores_;
};

int anchoPixeles(const QString& valor, const QWidget& w)
{
    // The trimmed text is read as twips, clamped to 0..1,000,000 and divided: "1500" at 15 twips
    // per pixel gives 100 pixels, and a negative value gives 0.
    const double twips = std::clamp(rt::Variant(rt::Trim(valor)).toDouble(), 0.0, 1.0e6);
    return static_cast<int>(std::lround(twips / twipsPorPixel(w)));
}

void recuperaControl(QWidget& control, const QString& tipo, Guardados& guardados)
{
    const QString nombre = ctl::NombreControl(control);
    const auto busca = [&](const QString& campo, const QString& propiedad) {
        return guardados.busca(tipo, nombre, campo, propiedad);
    };
    switch (claseDe(tipo)) {
    case Clase::TextBox:
        if (esCampoClave(control) || ctl::EsSecreto(control)) return;
        if (const auto v = busca(ctl::DataFieldDe(control), QStringLiteral("Text"))) fijaTexto(control, rt::Trim(*v));
        return;
    case Clase::CheckBox:
        if (auto* c = qobject_cast<QCheckBox*>(&control)) {
            if (const auto v = busca(campoOIndice(control, ctl::DataFieldDe(control)), QStringLiteral("Value"))) {
                const int valor = rt::Variant(rt::Trim(*v)).toInt();
                // Values outside 0..2 raise error 380, which RecuperaUltimosValoresDB counts and
                // traces before moving on to the next control.
                if (valor < 0 || valor > 2) throw rt::RuntimeError(380, QStringLiteral("Invalid property value"));
                c->setCheckState(valor == 0 ? Qt::Unchecked : valor == 1 ? Qt::Checked : Qt::PartiallyChecked);
            }
        }
        return;
    case Clase::OptionButton:
        if (auto* o = qobject_cast<QRadioButton*>(&control))
            if (const auto v = busca(campoOIndice(control, nombre), QStringLiteral("Value")))
                o->setChecked(rt::Variant(rt::Trim(*v)).toBool());
        return;
    case Clase::ComboBox:
        // A combo box named CboPlantilla is stored when saving but never restored.
        if (mismo(nombre, QStringLiteral("CboPlantilla"))) return;
        if (auto* c = qobject_cast<QComboBox*>(&control)) {
            if (const auto v = busca(ctl::DataFieldDe(control), QStringLiteral("ListIndex"))) {
                const int indice = rt::Variant(rt::Trim(*v)).toInt();
                if (indice <= 0) return;  // the first entry and "none" leave the box as it is
                // A stored index past the end raises 380, e.g. 5 in a box holding 3 entries.
                if (indice >= c->count()) throw rt::RuntimeError(380, QStringLiteral("Invalid property value"));
                c->setCurrentIndex(indice);
            }
        }
        return;
    case Clase::ListView: {
        const auto* lista = qobject_cast<const ctl::ListView*>(&control);
        // List views showing check boxes keep their columns as they are, though their widths are
        // still stored.
        if (lista && lista->Checkboxes()) return;
        QHeaderView* h = encabezadoDe(control);
        if (!h) return;
        // Widths are matched by header text, so a renamed column finds nothing and keeps its
        // current width.
        for (int c = 0; c < h->count(); ++c)
            if (const auto v = busca(textoEncabezado(*h, c), QStringLiteral("ColWidth")))
                h->resizeSection(c, anchoPixeles(*v, control));
        // Positions are looked up but, as the family's programs do, not applied.
        for (int c = 0; c < h->count(); ++c) busca(textoEncabezado(*h, c), QStringLiteral("ColPosition"));
        return;
    }
    case Clase::GrillaPaginada: {
        if (const auto v = busca(QString(), QStringLiteral("PageSize")))
            control.setProperty("PageSize", QVariant::fromValue<qint64>(rt::Variant(rt::Trim(*v)).toLong()));
        if (const auto v = busca(QString(), QStringLiteral("CamposSel")))
            control.setProperty("CamposSel", rt::Trim(*v));
        if (ctl::FlexGrid* g = grillaInterna(control))
            for (int c = 0; c < g->Cols(); ++c)
                if (const auto v = busca(g->TextMatrix(0, c), QStringLiteral("ColWidth")))
                    g->setColWidth(c, static_cast<int>(std::clamp(rt::Variant(rt::Trim(*v)).toDouble(), 0.0, 1.0e6)));
        return;
    }
    case Clase::ListBox:  // list boxes are not read back
    case Clase::Otro: return;
    }
}

void recuperaVentana(QWidget& ventana, Guardados& guardados)
{
    const QString nombre = nombreVentana(ventana);
    Rectangulo r = rectanguloDe(ventana);
    // The window's rows use the window name as both type and name, with an empty data field. A
    // lookup that takes 200 ms or more is traced, and a missing value leaves the current
    // coordinate in place.
    const auto lee = [&](const char* propiedad, double& destino) {
        QElapsedTimer reloj;
        reloj.start();
        const auto v = guardados.busca(nombre, nombre, QString(), QString::fromLatin1(propiedad));
        if (reloj.elapsed() >= 200)
            informa(QStringLiteral("RecuperaUltimosValoresDB consulta lenta formulario"),
                    QStringLiteral("Propiedad=") + QString::fromLatin1(propiedad));
        if (v) destino = rt::Variant(rt::Trim(*v)).toDouble();
    };
    lee("Top", r.Top);
    lee("Left", r.Left);
    // A fixed window keeps its size, so Width and Height are neither read nor changed.
    const bool fijo = bordeFijo(ventana);
    if (!fijo) {
        lee("Width", r.Width);
        lee("Height", r.Height);
    }
    // Kept on the screen; a stored value of any size lands somewhere visible.
    const QScreen* pantalla = ventana.screen();
    const double tpp = twipsPorPixel(ventana);
    // Without a screen, a 1024 by 768 pixel screen is assumed.
    const double anchoPantalla = pantalla ? pantalla->geometry().width() * tpp : 1024 * tpp;
    const double altoPantalla = pantalla ? pantalla->geometry().height() * tpp : 768 * tpp;
    // Left and Top must lie between 0 and the screen's size, or they become 0: Left 40000 on a
    // 1920-pixel screen (28800 twips at 15) gives 0.
    if (!std::isfinite(r.Left) || r.Left < 0 || r.Left > anchoPantalla) r.Left = 0;
    if (!std::isfinite(r.Top) || r.Top < 0 || r.Top > altoPantalla) r.Top = 0;
    if (!fijo) {
        // Width is capped at the screen width and then raised to at least 3500; Height is raised
        // to at least 3500, and only heights above 1,000,000 are replaced by the screen height.
        if (!std::isfinite(r.Width) || r.Width > anchoPantalla) r.Width = anchoPantalla;
        if (r.Width < kMinimoVentana) r.Width = kMinimoVentana;
        if (!std::isfinite(r.Height) || r.Height < kMinimoVentana) r.Height = kMinimoVentana;
        if (r.Height > 1.0e6) r.Height = altoPantalla;
    }
    // Twips go back to pixels with the same ratio that was used to read the current rectangle.
    ventana.move(static_cast<int>(std::lround(r.Left / tpp)), static_cast<int>(std::lround(r.Top / tpp)));
    if (!fijo)
        ventana.resize(static_cast<int>(std::lround(r.Width / tpp)), static_cast<int>(std::lround(r.Height / tpp)));
}

}  // namespace

// Replaces the trace callback; passing an empty function turns tracing off.
void FijaTrazaMemoria(std::function<void(const QString&, const QString&)> t) { traza() = std::move(t); }

void RecuperaColorDB(QWidget& /*ventana*/, const QString& /*OtrosParametros*/) {}

// Returns the control rows in walk order and, only when there is no filter, four geometry rows for
// the window with twips rounded to whole numbers.
std::vector<FilaMemoria> FilasMemoria(QWidget& ventana, const QString& OnlyObjectName, bool ConListas)
{
    std::vector<FilaMemoria> filas;
    for (QWidget* control : controlesDe(ventana)) {
        const QString tipo = ctl::TipoControl(*control);
        if (!cuenta(*control, tipo, OnlyObjectName)) continue;
        try {
            filasDeControl(*control, tipo, ConListas, filas);
        } catch (const rt::RuntimeError&) {
            break;  // as the family's programs do: a failure on an item ends the walk
        }
    }
    if (OnlyObjectName.isEmpty()) {
        const QString nombre = nombreVentana(ventana);
        const Rectangulo r = rectanguloDe(ventana);
        for (const auto& [propiedad, valor] : {std::pair{"Top", r.Top}, std::pair{"Left", r.Left},
                                               std::pair{"Width", r.Width}, std::pair{"Height", r.Height}})
            filas.push_back(
                {nombre, nombre, QString::fromLatin1(propiedad), QString(), QString::number(std::lround(valor))});
    }
    return filas;
}

void GrabaUltimosValoresDB(QWidget& ventana, const QString& OtrosParametros, const QString& OnlyObjectName,
                           bool ConListas)
{
    db::DB_Dll& base = db::gDB();
    const Contexto c = contextoDe(ventana, OtrosParametros);
    // The rows are gathered before the transaction starts, so walking the window takes place with
    // no database work open.
    const std::vector<FilaMemoria> filas = FilasMemoria(ventana, OnlyObjectName, ConListas);

    const QString donde = QStringLiteral(" WHERE FORMULARIO = ") + literal(base, c.Formulario) +
                          QStringLiteral(" AND USUARIO= ") + literal(base, c.Usuario);
    // Exactly the rows this store writes: the control's by name or type, or the window's all
    // (the paged grid's own column choice aside).
    const QString borrar =
        QStringLiteral("DELETE TA_CONFIG_FORM") + donde +
        (OnlyObjectName.isEmpty()
             ? QStringLiteral(" and Nombre <> ") + literal(base, kNombreEleccionGrilla)
             : QStringLiteral(" and (Nombre = ") + literal(base, corta(OnlyObjectName, kLargoCampo)) +
                   QStringLiteral(" or TIPOOBJETO = ") + literal(base, corta(OnlyObjectName, kLargoCampo)) + u')');
    // The delete comes first, then one insert per row, all in a single list that runs in that
    // order.
    std::vector<QString> sentencias{borrar};
    sentencias.reserve(filas.size() + 1);
    for (const FilaMemoria& f : filas)
        sentencias.push_back(
            QStringLiteral(
                "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                "VALUES (") +
            literal(base, c.Formulario) + u',' + literal(base, c.Usuario) + u',' +
            literal(base, corta(f.TipoObjeto, kLargoCampo)) + u',' + literal(base, corta(f.Nombre, kLargoCampo)) +
            u',' + literal(base, corta(f.Propiedad, kLargoCampo)) + u',' +
            literal(base, corta(f.DataField, kLargoCampo)) + u',' + literal(base, f.Valor) + u')');

    // The old rows go only together with the new ones.
    try {
        // If no transaction can be started, nothing is deleted and nothing is written.
        base.IniciaTransaccion();
    } catch (const rt::RuntimeError&) {
        return;
    }
    bool bien = true;
    for (const QString& sentencia : sentencias) {
        // Errors are cleared before each statement; the first one stops the run and rolls
        // everything back, so the old rows stay.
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
        // When the commit or rollback itself fails, one more rollback is tried and its failure is
        // ignored.
        try {
            base.gCnn.RollbackTrans();
        } catch (const rt::RuntimeError&) {  // NOLINT(bugprone-empty-catch): nothing more to undo
        }
    }
}

// Unlike saving, the filter here matches only the control name, not its type.
void RecuperaUltimosValoresDB(QWidget& ventana, const QString& OtrosParametros, const QString& OnlyObjectName)
{
    const QString nombre = nombreVentana(ventana);
    informa(QStringLiteral("RecuperaUltimosValoresDB inicio"),
            QStringLiteral("Form=") + nombre + QStringLiteral(" OtrosParametros=") + OtrosParametros +
                QStringLiteral(" OnlyObjectName=") + OnlyObjectName);
    RecuperaColorDB(ventana, OtrosParametros);
    informa(QStringLiteral("RecuperaUltimosValoresDB despues RecuperaColorDB"), QStringLiteral("Form=") + nombre);
    const Contexto c = contextoDe(ventana, OtrosParametros);
    Guardados guardados(c, ventana, OnlyObjectName);
    int controles = 0;
    int errores = 0;
    const auto cuentas = [&] {
        return QStringLiteral(" Controles=%1 Consultas=%2 Valores=%3 Errores=%4")
            .arg(controles)
            .arg(guardados.consultas)
            .arg(guardados.encontrados)
            .arg(errores);
    };
    for (QWidget* control : controlesDe(ventana)) {
        // Every control walked is counted, including those the filter skips.
        ++controles;
        const QString tipo = ctl::TipoControl(*control);
        if (!OnlyObjectName.isEmpty() && !mismo(OnlyObjectName, ctl::NombreControl(*control))) continue;
        try {
            recuperaControl(*control, tipo, guardados);
        } catch (const rt::RuntimeError& e) {
            ++errores;
            informa(QStringLiteral("RecuperaUltimosValoresDB error control"),
                    QStringLiteral("Err=%1 ").arg(e.Number) + e.Description + QStringLiteral(" Control=") +
                        ctl::NombreControl(*control));
        }
    }
    // Geometry is restored only when OtrosParametros is empty; a failure here ends the call with
    // its own trace and skips the final trace.
    if (OtrosParametros.isEmpty()) {
        try {
            recuperaVentana(ventana, guardados);
        } catch (const rt::RuntimeError& e) {
            informa(QStringLiteral("RecuperaUltimosValoresDB error final"),
                    QStringLiteral("Err=%1 ").arg(e.Number) + e.Description + QStringLiteral(" Form=") + nombre +
                        cuentas());
            return;
        }
    }
    informa(QStringLiteral("RecuperaUltimosValoresDB fin"), QStringLiteral("Form=") + nombre + cuentas());
}

}  // namespace ui
