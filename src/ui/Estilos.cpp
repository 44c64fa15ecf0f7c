/*
 * Gives a window a light visual style taken from per-user, per-database settings in an ini file: a
 * font and a style number that selects a palette of nine colours. AplicaEstilo reads the settings,
 * paints the window background, and then walks the window's controls. It sorts each control by its
 * type name, then sets its font, palette roles and named properties; command bars are themed
 * separately. Every step runs through pasaPorAlto, so a failure skips only that step. File-level
 * state is the last style applied, the name of an exempt configuration program and an optional
 * context source. The file also writes progress messages to the splash and main windows and sets
 * window icons.
 */
#include "ui/Estilos.h"

#include "platform/App.h"
#include "platform/ArchivoComun.h"
#include "platform/VbText.h"
#include "platform/controls/InfoControl.h"
#include "platform/maker/SharedObjects.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

namespace {

// The settings file leeAjuste reads every value from.
const QString kArchivoAjustes = QStringLiteral("kv512rz.ini");
// The main window's name: with it, the window gets the style-1 frame palette and its controls are
// not restyled.
const QString kVentanaMarco = QStringLiteral("FRMMDI");
// Fonts larger than this keep both their family and their size.
constexpr double kTamanoMaximoCambiable = 12.0;
// A window icon file is a few kilobytes; a larger one is no icon.
constexpr qint64 kMaximoIconoVentana = 8LL * 1024 * 1024;

// The style of the engine's last call; a Styles value that is no 16-bit integer falls back to it.
qint16 estiloAnterior = 0;
// Set by FijaProgramaConfiguracion; while it is empty, no program is exempt from restyling.
QString programaConfiguracion;

// Every step of the engine is passed over when it fails, so one bad control or setting never
// keeps the window from opening.
void pasaPorAlto(const std::function<void()>& paso)
{
    // Catches everything, not only standard exceptions, so nothing escapes a step.
    try {
        paso();
    } catch (...) {  // NOLINT(bugprone-empty-catch): failures are passed over by design
    }
}

bool mismoTexto(const QString& a, const QString& b) { return rt::StrComp(a, b, 1) == 0; }

QString nombreTipo(const QObject& objeto) { return ctl::NombreClase(objeto); }

// --- Settings ----------------------------------------------------------------------------------

std::optional<qint16> comoEntero16(const QString& texto)
{
    // Uses the current rounding mode, by default to even: "2.5" gives 2 and "3.5" gives 4.
    // Non-finite or out-of-range values give no value, and the caller then falls back to the last
    // style.
    const double numero = std::nearbyint(rt::Val(texto));  // rounds half to even, as the original
    if (!std::isfinite(numero) || numero < -32768.0 || numero > 32767.0) return std::nullopt;
    return static_cast<qint16>(numero);
}

QString leeAjuste(const QString& seccion, const QString& clave, const QString& porDefecto)
{
    QString valor = porDefecto;
    // When the read fails the default is kept as given; a value that was read is trimmed.
    pasaPorAlto([&] { valor = zz::gIni().LeeValorIni(kArchivoAjustes, seccion, clave, porDefecto).trimmed(); });
    return valor;
}

// --- Control kinds -----------------------------------------------------------------------------

enum class Clase {
    Otro,
    CommandButton,
    Label,
    TextBox,
    CheckBox,
    OptionButton,
    ComboBox,
    ListBox,
    SSTab,
    ListView,
    MSFlexGrid,
    Frame,
    BarraComandos,
};

// Matched without regard to case; both command-bar type names give the same kind, and an unknown
// name gives Otro, which gets neither a font nor colours.
Clase claseSegunNombre(const QString& tipo)
{
    static const std::pair<QLatin1StringView, Clase> nombres[] = {
        {QLatin1StringView("CommandButton"), Clase::CommandButton},
        {QLatin1StringView("Label"), Clase::Label},
        {QLatin1StringView("TextBox"), Clase::TextBox},
        {QLatin1StringView("CheckBox"), Clase::CheckBox},
        {QLatin1StringView("OptionButton"), Clase::OptionButton},
        {QLatin1StringView("ComboBox"), Clase::ComboBox},
        {QLatin1StringView("ListBox"), Clase::ListBox},
        {QLatin1StringView("SSTab"), Clase::SSTab},
        {QLatin1StringView("ListView"), Clase::ListView},
        {QLatin1StringView("MSFlexGrid"), Clase::MSFlexGrid},
        {QLatin1StringView("Frame"), Clase::Frame},
        {QLatin1StringView("UtilKor"), Clase::BarraComandos},
        {QLatin1StringView("UtilKorBar"), Clase::BarraComandos},
    };
    for (const auto& [nombre, clase] : nombres)
        if (tipo.compare(nombre, Qt::CaseInsensitive) == 0) return clase;
    return Clase::Otro;
}

Clase claseDe(const QWidget& control) { return claseSegunNombre(ctl::TipoControl(control)); }

std::vector<QWidget*> controlesDe(const QWidget& ventana)
{
    std::vector<QWidget*> controles;
    // A failed enumeration leaves the list empty, so only the window background and nothing else
    // is styled.
    pasaPorAlto([&] { controles = ctl::ControlesDe(ventana); });
    return controles;
}

// --- Colours and properties --------------------------------------------------------------------

enum class Alcance { Todos, Activos };  // text colours keep the greyed look of disabled controls

void pintaRoles(QWidget& control, std::initializer_list<QPalette::ColorRole> roles, const QColor& color,
                Alcance alcance = Alcance::Todos)
{
    QPalette paleta = control.palette();
    for (const QPalette::ColorRole rol : roles) {
        if (alcance == Alcance::Todos) {
            paleta.setColor(rol, color);
        } else {
            paleta.setColor(QPalette::Active, rol, color);
            paleta.setColor(QPalette::Inactive, rol, color);
        }
    }
    control.setPalette(paleta);
}

void fondo(QWidget& control, const QColor& color, bool opaco = true)
{
    pintaRoles(control, {QPalette::Window}, color);
    control.setAutoFillBackground(opaco);
}

void texto(QWidget& control, std::initializer_list<QPalette::ColorRole> roles, const QColor& color)
{
    pintaRoles(control, roles, color, Alcance::Activos);
}

// A colour the control was given itself. Inherited and system colours are never "white": the
// original's defaults were system colours, which no colour value equals.
bool esBlancoPropio(const QWidget& control, QPalette::ColorRole rol)
{
    const QPalette& paleta = control.palette();
    // Only a brush set explicitly for the active group, and equal to pure white, counts.
    return paleta.isBrushSet(QPalette::Active, rol) && paleta.color(QPalette::Active, rol) == QColor(Qt::white);
}

// Sets an original property by name: the control's own property when it declares one (colours
// given as the original's numbers to whole-number properties), else a dynamic one that records
// the setting for code that reads it back.
void fijaPropiedad(QObject& control, const char* nombre, const QVariant& valor)
{
    const QMetaObject* meta = control.metaObject();
    const int indice = meta->indexOfProperty(nombre);
    // A property the control does not declare is stored as a dynamic property, so it can be read
    // back later.
    if (indice < 0) {
        control.setProperty(nombre, valor);
        return;
    }
    QVariant convertido = valor;
    const QMetaProperty propiedad = meta->property(indice);
    // A colour written to a non-colour property is converted to its number by AValorColor first.
    if (valor.metaType().id() == QMetaType::QColor && propiedad.metaType().id() != QMetaType::QColor)
        convertido = QVariant::fromValue(AValorColor(valor.value<QColor>()));
    propiedad.write(&control, convertido);
}

// Only a property the control declares: a missing one is passed over, never invented.
bool fijaPropiedadDeclarada(QObject& control, const char* nombre, const QVariant& valor)
{
    const int indice = control.metaObject()->indexOfProperty(nombre);
    // False when the property is missing or the write is refused.
    return indice >= 0 && control.metaObject()->property(indice).write(&control, valor);
}

// --- Steps per control -------------------------------------------------------------------------

bool llevaFuente(Clase clase) { return clase != Clase::Otro && clase != Clase::BarraComandos; }

void aplicaFuente(QWidget& control, const AjustesEstilo& ajustes)
{
    QFont fuente = control.font();
    // A font sized in pixels reports no point size, so the rendered size from QFontInfo is
    // compared instead.
    const double tamano = fuente.pointSizeF() > 0 ? fuente.pointSizeF() : QFontInfo(fuente).pointSizeF();
    // The Marlett symbol font and large fonts are left untouched.
    if (mismoTexto(fuente.family(), QStringLiteral("Marlett")) || tamano > kTamanoMaximoCambiable) return;
    if (!ajustes.Font.isEmpty()) fuente.setFamily(ajustes.Font);
    if (ajustes.FontSize > 0)  // a size of 0 or less is refused and passed over
        fuente.setPointSizeF(ajustes.FontSize);
    control.setFont(fuente);
}

void estiloLabel(QWidget& control, const Paleta& p)
{
    // Text the control set to white itself gets an opaque black background and BackStyle 1; any
    // other label takes palette text colour 4 on a transparent background with BackStyle 0.
    if (esBlancoPropio(control, QPalette::WindowText)) {
        fondo(control, QColor(Qt::black), true);
        fijaPropiedad(control, "BackStyle", 1);
    } else {
        texto(control, {QPalette::WindowText}, p.color(4));
        control.setAutoFillBackground(false);
        fijaPropiedad(control, "BackStyle", 0);
    }
}

void estiloFrame(QWidget& control, const Paleta& p)
{
    fondo(control, p.color(1));
    texto(control, {QPalette::WindowText}, p.color(5));
}

void estiloEntrada(QWidget& control, const Paleta& p)
{
    pintaRoles(control, {QPalette::Base}, p.color(3));
    texto(control, {QPalette::Text}, p.color(4));
}

void estiloTextBox(QWidget& control, const Paleta& p, bool vistaPlana)
{
    // A box whose own background is white keeps its colours, but the flat look below still
    // applies.
    if (!esBlancoPropio(control, QPalette::Base)) estiloEntrada(control, p);
    if (!vistaPlana) return;
    fijaPropiedad(control, "BorderStyle", 1);
    fijaPropiedad(control, "Appearance", 0);
    // Line edits keep their own frame; other framed controls get a plain one-pixel box.
    if (auto* linea = qobject_cast<QLineEdit*>(&control)) {
        linea->setFrame(true);
    } else if (auto* marco = qobject_cast<QFrame*>(&control)) {
        marco->setFrameStyle(QFrame::Box | QFrame::Plain);
        marco->setLineWidth(1);
    }
}

void estiloComboBox(QWidget& control, const Paleta& p, bool vistaPlana)
{
    // A closed list-only combo box shows its face in the button roles.
    pintaRoles(control, {QPalette::Base, QPalette::Button}, p.color(3));
    texto(control, {QPalette::Text, QPalette::ButtonText}, p.color(4));
    if (vistaPlana) fijaPropiedad(control, "Appearance", 0);
}

void estiloOpcion(QWidget& control, const Paleta& p)
{
    fondo(control, p.color(1));
    texto(control, {QPalette::WindowText, QPalette::ButtonText}, p.color(4));
}

void estiloCommandButton(QWidget& control, const Paleta& p, bool vistaPlana)
{
    // Button text always takes colour 7; only the flat look adds face colour 6 and the flat
    // properties.
    texto(control, {QPalette::ButtonText}, p.color(7));
    if (!vistaPlana) return;
    fijaPropiedad(control, "Style", 1);
    fijaPropiedad(control, "Appearance", 0);
    pintaRoles(control, {QPalette::Button}, p.color(6));
}

void estiloSSTab(QWidget& control, const Paleta& p)
{
    pintaRoles(control, {QPalette::Window, QPalette::Button}, p.color(2));
    texto(control, {QPalette::WindowText, QPalette::ButtonText}, p.color(4));
}

// The grid lines and the fixed cells have no palette role of their own; the grid's style sheet
// draws them. A style sheet the host set itself is left alone.
void hojaDeGrilla(QWidget& control, const Paleta& p)
{
    static constexpr const char* kMarca = "estiloGrilla";
    const QString propia = control.property(kMarca).toString();
    // A sheet that differs from the one recorded under kMarca was set by someone else and is kept;
    // this function's own sheet is replaced on each call.
    if (!control.styleSheet().isEmpty() && control.styleSheet() != propia) return;
    const QString hoja =
        QStringLiteral("QTableView { gridline-color: %1; }"
                       " QHeaderView::section, QTableCornerButton::section { background-color: %2; color: %3;"
                       " border: 0px; border-right: 1px solid %4; border-bottom: 1px solid %4; padding: 1px 3px; }")
            .arg(p.color(8).name(), p.color(2).name(), p.color(4).name(), p.color(9).name());
    // The sheet is recorded so the next call can tell it apart from one set elsewhere.
    control.setProperty(kMarca, hoja);
    control.setStyleSheet(hoja);
}

void estiloMSFlexGrid(QWidget& control, const Paleta& p)
{
    estiloEntrada(control, p);
    // Grids that declare these properties get them written, colours converted to numbers; the
    // others keep them as dynamic properties.
    fijaPropiedad(control, "BackColor", p.color(3));
    fijaPropiedad(control, "BackColorFixed", p.color(2));
    fijaPropiedad(control, "ForeColor", p.color(4));
    fijaPropiedad(control, "ForeColorFixed", p.color(4));
    fijaPropiedad(control, "GridColor", p.color(8));
    fijaPropiedad(control, "GridColorFixed", p.color(9));
    // Only table views get the style sheet; other grids rely on the properties above.
    if (qobject_cast<QTableView*>(&control)) hojaDeGrilla(control, p);
}

void aplicaColores(QWidget& control, Clase clase, const Paleta& p, bool vistaPlana)
{
    switch (clase) {
    case Clase::Label: estiloLabel(control, p); break;
    case Clase::Frame: estiloFrame(control, p); break;
    case Clase::TextBox: estiloTextBox(control, p, vistaPlana); break;
    case Clase::ComboBox: estiloComboBox(control, p, vistaPlana); break;
    case Clase::ListBox:
    case Clase::ListView: estiloEntrada(control, p); break;
    case Clase::CheckBox:
    case Clase::OptionButton: estiloOpcion(control, p); break;
    case Clase::CommandButton: estiloCommandButton(control, p, vistaPlana); break;
    case Clase::SSTab: estiloSSTab(control, p); break;
    case Clase::MSFlexGrid: estiloMSFlexGrid(control, p); break;
    case Clase::BarraComandos:
    case Clase::Otro: break;
    }
}

// --- Command bars ------------------------------------------------------------------------------

void invocaApplyColorStyle(QObject& barra, qint16 estiloBarra)
{
    const QMetaObject* meta = barra.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod metodo = meta->method(i);
        // The first one-argument ApplyColorStyle taking short, int or long is called; overloads
        // with other argument types are passed over and the search goes on.
        if (metodo.name() != "ApplyColorStyle" || metodo.parameterCount() != 1) continue;
        switch (metodo.parameterType(0)) {
        case QMetaType::Short: metodo.invoke(&barra, Qt::DirectConnection, Q_ARG(short, estiloBarra)); return;
        case QMetaType::Int: metodo.invoke(&barra, Qt::DirectConnection, Q_ARG(int, estiloBarra)); return;
        case QMetaType::Long: metodo.invoke(&barra, Qt::DirectConnection, Q_ARG(long, estiloBarra)); return;
        default: break;
        }
    }
}

void tematizaBarras(const std::vector<QWidget*>& controles, qint16 estiloBarra)
{
    for (QWidget* control : controles) {
        // Bars are found by class name here, not by the control type that claseDe reads.
        if (claseSegunNombre(nombreTipo(*control)) != Clase::BarraComandos) continue;
        // One bar that fails leaves the others to be themed.
        pasaPorAlto([&] { fijaPropiedadDeclarada(*control, "Theme", QVariant::fromValue(estiloBarra)); });
        pasaPorAlto([&] { invocaApplyColorStyle(*control, estiloBarra); });
    }
}

void fijaTextoControl(QWidget& control, const QString& valor)
{
    // Labels take the text directly; any other control only through a declared "text" property.
    if (auto* etiqueta = qobject_cast<QLabel*>(&control))
        etiqueta->setText(valor);
    else
        fijaPropiedadDeclarada(control, "text", valor);
}

bool esProgramaConfiguracion()
{
    // An empty configured name never matches.
    return !programaConfiguracion.isEmpty() && mismoTexto(rt::App().EXEName, programaConfiguracion);
}

}  // namespace

// --- Public operations -------------------------------------------------------------------------

QColor AColor(std::int32_t valor) { return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF); }

std::int32_t AValorColor(const QColor& color) { return ColorRGB(color.red(), color.green(), color.blue()); }

// Nine colours per style, used here as 1 window and frame backgrounds, 2 tabs and grid headers, 3
// input backgrounds, 4 text, 5 frame text, 6 and 7 flat button face and text, 8 and 9 grid lines.
// Style 1 has a dark variant for the main window.
Paleta PaletaDe(qint16 estilo, bool ventanaMarco)
{
    static const Paleta estilo0{{ColorRGB(239, 245, 250), ColorRGB(214, 228, 240), ColorRGB(255, 255, 255),
                                 ColorRGB(34, 48, 62), ColorRGB(78, 94, 110), ColorRGB(216, 229, 242),
                                 ColorRGB(28, 44, 60), ColorRGB(210, 222, 234), ColorRGB(184, 202, 218)}};
    static const Paleta estilo1Marco{{ColorRGB(38, 40, 42), ColorRGB(52, 54, 58), ColorRGB(47, 50, 54),
                                      ColorRGB(238, 238, 238), ColorRGB(190, 194, 198), ColorRGB(64, 67, 72),
                                      ColorRGB(245, 245, 245), ColorRGB(70, 74, 80), ColorRGB(88, 92, 98)}};
    static const Paleta estilo1{{ColorRGB(205, 208, 211), ColorRGB(184, 188, 192), ColorRGB(242, 243, 244),
                                 ColorRGB(0, 0, 0), ColorRGB(20, 20, 20), ColorRGB(218, 220, 222), ColorRGB(0, 0, 0),
                                 ColorRGB(198, 202, 206), ColorRGB(170, 176, 182)}};
    static const Paleta estilo2{{ColorRGB(242, 241, 225), ColorRGB(220, 218, 200), ColorRGB(255, 255, 244),
                                 ColorRGB(58, 56, 46), ColorRGB(95, 92, 76), ColorRGB(224, 221, 205),
                                 ColorRGB(54, 52, 42), ColorRGB(212, 208, 188), ColorRGB(188, 184, 164)}};
    static const Paleta estilo3{{ColorRGB(238, 238, 244), ColorRGB(222, 222, 232), ColorRGB(255, 255, 255),
                                 ColorRGB(48, 48, 62), ColorRGB(86, 86, 104), ColorRGB(220, 220, 232),
                                 ColorRGB(42, 42, 56), ColorRGB(210, 210, 222), ColorRGB(188, 188, 206)}};
    static const Paleta estilo4{{ColorRGB(235, 236, 238), ColorRGB(218, 220, 222), ColorRGB(255, 255, 255),
                                 ColorRGB(42, 44, 46), ColorRGB(88, 90, 92), ColorRGB(218, 221, 224),
                                 ColorRGB(36, 38, 40), ColorRGB(210, 212, 214), ColorRGB(188, 192, 196)}};
    static const Paleta otro{{ColorRGB(244, 245, 247), ColorRGB(232, 235, 239), ColorRGB(255, 255, 255),
                              ColorRGB(38, 42, 46), ColorRGB(86, 90, 96), ColorRGB(224, 229, 234), ColorRGB(34, 38, 42),
                              ColorRGB(214, 219, 224), ColorRGB(190, 198, 206)}};
    // Styles above 4 or below 0 all take the last palette.
    switch (estilo) {
    case 0: return estilo0;
    case 1: return ventanaMarco ? estilo1Marco : estilo1;
    case 2: return estilo2;
    case 3: return estilo3;
    case 4: return estilo4;
    default: return otro;
    }
}

// The bar style number for a window style: 0 to 1, 2 to 3, 3 to 4, 4 to 5; style 1 and any other
// value give 2.
qint16 PaletaDeEstilo(qint16 estilo)
{
    switch (estilo) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 2;
    }
}

namespace {
std::function<ContextoEstilo()>& fuenteContexto()
{
    // Empty until FijaContextoEstilo sets it; contexto then returns a default value, as it also
    // does when the source throws.
    static std::function<ContextoEstilo()> fuente;
    return fuente;
}

ContextoEstilo contexto()
{
    ContextoEstilo valor;
    pasaPorAlto([&] {
        if (fuenteContexto()) valor = fuenteContexto()();
    });
    return valor;
}
}  // namespace

void FijaContextoEstilo(std::function<ContextoEstilo()> fuente) { fuenteContexto() = std::move(fuente); }

AjustesEstilo LeeAjustesEstilo(const QString& baseDatos)
{
    QString usuario;
    // If the user name cannot be read, the prefix starts with "_" and the database name.
    pasaPorAlto([&] { usuario = zz::gEquipo().ObtieneUsuarioWindows().toUpper(); });
    // E.g. user "usr1" and database "ventas" read the sections "USR1_VENTASFont",
    // "USR1_VENTASFontSize" and "USR1_VENTASStyles".
    const QString prefijo = usuario + QLatin1Char('_') + baseDatos.toUpper();

    AjustesEstilo ajustes;
    ajustes.Font = leeAjuste(prefijo + QStringLiteral("Font"), QStringLiteral("Font"), QStringLiteral("Segoe UI"));
    ajustes.FontSize =
        rt::Val(leeAjuste(prefijo + QStringLiteral("FontSize"), QStringLiteral("FontSize"), QStringLiteral("9")));
    const auto estilo =
        comoEntero16(leeAjuste(prefijo + QStringLiteral("Styles"), QStringLiteral("Styles"), QStringLiteral("4")));
    // A Styles value that is not a 16-bit integer keeps the style of the previous call, 0 before
    // any call.
    ajustes.Styles = estilo.value_or(estiloAnterior);
    return ajustes;
}

void AplicaEstilo(QWidget& ventana, bool vistaPlana, qint16 estilo)
{
    AjustesEstilo ajustes = LeeAjustesEstilo(contexto().BaseDatos);
    // A negative estilo means the stored setting is used.
    if (estilo >= 0) ajustes.Styles = estilo;
    // Recorded before anything is painted, so the next unreadable setting falls back to this style
    // even if painting fails.
    estiloAnterior = ajustes.Styles;

    const qint16 estiloBarra = PaletaDeEstilo(ajustes.Styles);
    // The main window is recognised by its object name here; AsignaIconoFormulario checks the
    // class name instead.
    const bool esMarco = mismoTexto(ventana.objectName(), kVentanaMarco);
    const Paleta paleta = PaletaDe(ajustes.Styles, esMarco);

    pasaPorAlto([] { MuestraMensajeProgreso(QStringLiteral("Aplicando estilo liviano..."), true); });
    pasaPorAlto([&] { fondo(ventana, paleta.color(1)); });

    const std::vector<QWidget*> controles = controlesDe(ventana);
    // The main window and the configuration program get only the background and the bar themes.
    if (!esMarco && !esProgramaConfiguracion()) {
        for (QWidget* control : controles) {
            const Clase clase = claseDe(*control);
            // Kinds with no font step still get their colour step.
            if (llevaFuente(clase)) pasaPorAlto([&] { aplicaFuente(*control, ajustes); });
            pasaPorAlto([&] { aplicaColores(*control, clase, paleta, vistaPlana); });
        }
    }
    tematizaBarras(controles, estiloBarra);
}

void MuestraMensajeProgreso(const QString& texto, bool dejaCorrerEventos)
{
    QString mensaje = texto.trimmed();
    // Blank text shows as "...".
    if (mensaje.isEmpty()) mensaje = QStringLiteral("...");

    // The splash window gets the message in its title and in lblVersion, which is made visible;
    // the main window shows it in LblDescBotonera. Names are compared in lower case.
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
        const QString nombre = ventana->objectName().toLower();
        if (nombre == QLatin1StringView("frmsplash")) {
            pasaPorAlto([&] { ventana->setWindowTitle(QStringLiteral("MIRK GESTION - ") + mensaje); });
            pasaPorAlto([&] {
                if (auto* version = ventana->findChild<QWidget*>(QStringLiteral("lblVersion"))) {
                    fijaTextoControl(*version, mensaje);
                    version->setVisible(true);
                    version->repaint();
                }
            });
            pasaPorAlto([&] { ventana->repaint(); });
        } else if (nombre == QLatin1StringView("frmmdi")) {
            pasaPorAlto([&] {
                if (auto* descripcion = ventana->findChild<QWidget*>(QStringLiteral("LblDescBotonera"))) {
                    fijaTextoControl(*descripcion, mensaje);
                    descripcion->repaint();
                }
            });
        }
    }
    // Lets pending events run so the message is drawn before the caller's work continues.
    if (dejaCorrerEventos) pasaPorAlto([] { rt::DoEvents(); });
}

void AsignaIconoFormulario(QWidget& ventana)
{
    // The resource icon comes first; the working folder's file is read only when the window still
    // has no icon.
    pasaPorAlto([&] { ventana.setWindowIcon(IconoRecurso(QStringLiteral("ICONTARVEX"))); });
    pasaPorAlto([&] {
        if (!ventana.windowIcon().isNull()) return;
        // The working folder may be anyone's: only a regular file of an icon's size is read from it.
        const rt::ArchivoLeido leido =
            rt::LeeArchivoComun(QDir::current().filePath(QStringLiteral("tarvex.ico")), kMaximoIconoVentana);
        QPixmap icono;
        // A file that is missing, too large or not an image leaves the window with no icon.
        if (leido.datos && icono.loadFromData(*leido.datos)) ventana.setWindowIcon(QIcon(icono));
    });
    // A window of the main window's class keeps its bar styles.
    if (mismoTexto(nombreTipo(ventana), kVentanaMarco)) return;

    // Flat bars set StyleBar to 1, others to 0, only on the three named bars that declare
    // StyleBar.
    const int estiloBarra = contexto().BarrasPlanas ? 1 : 0;
    for (const char* nombre : {"UtilKor1", "TBarRep1", "Util0011"}) {
        pasaPorAlto([&] {
            if (auto* barra = ventana.findChild<QObject*>(QString::fromLatin1(nombre)))
                fijaPropiedadDeclarada(*barra, "StyleBar", estiloBarra);
        });
    }
    pasaPorAlto([] { rt::DoEvents(); });
}

// An empty name turns the exemption off.
void FijaProgramaConfiguracion(const QString& nombreEjecutable) { programaConfiguracion = nombreEjecutable; }

}  // namespace ui
