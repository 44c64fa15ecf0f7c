// The style engine against real widgets offscreen: settings read per user and database, palettes,
// fonts, the flat look, command bars, the progress caption and the form icon.
#include "platform/App.h"
#include "platform/maker/AuxiliarInicio.h"
#include "platform/maker/SharedObjects.h"
#include "ui/Estilos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <stdexcept>

// Stand-ins for the command bar control: reached by type name, themed through `Theme` and
// `ApplyColorStyle`. A namespace checks that only the class's own name counts.
namespace prueba {

// Command bar found by its type name. Theme and StyleBar are Qt properties backed by plain fields,
// so the engine can set them by name and the test reads the fields back. Every field starts at -1,
// so a bar left untouched can be told apart from one set to 0.
class UtilKor : public QWidget {
    Q_OBJECT
    Q_PROPERTY(short Theme MEMBER theme)
    Q_PROPERTY(int StyleBar MEMBER styleBar)
public:
    using QWidget::QWidget;
    short theme = -1;
    int styleBar = -1;
    short colorStyle = -1;
    // When set, ApplyColorStyle throws instead of storing the style, to check that one failing bar
    // does not stop the others.
    bool falla = false;
    Q_INVOKABLE void ApplyColorStyle(short estilo)
    {
        if (falla) throw std::runtime_error("estilo rechazado");
        colorStyle = estilo;
    }
};

// Second bar kind, whose ApplyColorStyle takes an int instead of a short. It has no Theme
// property, so only the invoked method can mark it.
class UtilKorBar : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int colorStyle = -1;
    Q_INVOKABLE void ApplyColorStyle(int estilo) { colorStyle = estilo; }
};

// The family's frame window, told apart by its type name.
class FRMMDI : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

}  // namespace prueba

namespace {

// A text box that refuses every palette and font change.
class CajaQueFalla : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Counts refusals across every instance and every test, since it is static and never reset, so
    // tests only check that it grew.
    static inline int rechazos = 0;

protected:
    // Throws on the two change events that palette and font setters send, so any attempt to
    // restyle this box raises in the middle of the walk.
    void changeEvent(QEvent* evento) override
    {
        if (evento->type() == QEvent::PaletteChange || evento->type() == QEvent::FontChange) {
            ++rechazos;
            throw std::runtime_error("valor rechazado");
        }
        QLineEdit::changeEvent(evento);
    }
};

// Colours are compared in the Active group only, in every test.
QColor colorDe(const QWidget& w, QPalette::ColorRole rol) { return w.palette().color(QPalette::Active, rol); }

// Colour number `numero` of the palette the engine builds for a style, in its frame-window variant
// when `marco` is true. Tests compare widgets against it instead of against fixed values.
QColor colorPaleta(qint16 estilo, int numero, bool marco = false) { return ui::PaletaDe(estilo, marco).color(numero); }

// The child is owned by `padre`, so destroying the parent deletes it; when no name is given, an
// empty name is set.
template <typename W>
W* nuevo(QWidget* padre, const QString& nombre = {})
{
    auto* w = new W(padre);
    w->setObjectName(nombre);
    return w;
}

class Estilos : public ::testing::Test {
protected:
    // Each test gets an empty temporary folder as program folder, so settings files from one test
    // never reach another. USERNAME is forced to "ana" so the user section prefix is known.
    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        zz::gAuxInicio().FijaCarpetaPrograma(carpeta_.path());
        usuarioPrevio_ = qgetenv("USERNAME");
        qputenv("USERNAME", "ana");
        // The lambda returns a copy of `contexto_` on every call, so the engine sees a change a
        // test makes to the fixture's context before styling, as the icon test does with
        // BarrasPlanas.
        ui::FijaContextoEstilo([this] { return contexto_; });
    }
    // Puts USERNAME back, or removes it when it was not set before, then clears the configuration
    // program and the context and runs the session reset hooks.
    void TearDown() override
    {
        zz::AuxiliarInicio::OlvidaCarpetaPrograma();
        if (usuarioPrevio_.isNull())
            qunsetenv("USERNAME");
        else
            qputenv("USERNAME", usuarioPrevio_);
        ui::FijaProgramaConfiguracion({});
        ui::FijaContextoEstilo({});
        rt::runSessionResetHooks();
    }
    // One key of the user's settings; the file name differs in letter case from the one read.
    void ajuste(const QString& clave, const QString& valor, const QString& prefijo = QStringLiteral("ANA_EMPRESA"))
    {
        // The default prefix joins the user "ana" and the database "Empresa" from SetUp, in
        // capitals.
        ASSERT_TRUE(
            zz::gIni().GrabaValorIni(carpeta_.filePath(QStringLiteral("KV512rz.INI")), prefijo + clave, clave, valor));
    }

    QTemporaryDir carpeta_;
    QByteArray usuarioPrevio_;
    // Database "Empresa", bar flag off; a test may change either before calling the engine.
    ui::ContextoEstilo contexto_{QStringLiteral("Empresa"), false};
};

// Colours are packed with red in the low byte, so 1, 2, 3 gives 1 + 512 + 196608 = 197121.
// Converting back drops the top byte, so 0x80000005 reads as red 5.
TEST(ColoresVb, ConversionIgnoraLosBitsAltos)
{
    EXPECT_EQ(ui::AColor(ui::ColorRGB(10, 20, 30)), QColor(10, 20, 30));
    EXPECT_EQ(ui::AColor(static_cast<std::int32_t>(0x80000005u)), QColor(5, 0, 0));  // a system colour's high byte
    EXPECT_EQ(ui::AValorColor(QColor(1, 2, 3)), 1 + 256 * 2 + 65536 * 3);
}

// The configured style (or the one passed) picks the window's palette and the bars' colour style.
TEST_F(Estilos, EstiloConfiguradoOPasadoEligePaletaYEstiloDeBarra)
{
    // One row per run: the Styles value written, or no file at all; the style argument, where -1
    // means read the settings; the window's name; and the expected palette, its frame variant and
    // the bar style.
    struct Caso {
        const char* styles;  // nullptr: no settings file
        qint16 argumento;
        const char* ventana;
        qint16 paleta;
        bool paletaMarco;
        short barra;
    };
    // As the rows show, no file means style 4, text with no digits counts as 0 and leading digits
    // are taken, so "3xyz" is 3. An argument of 0 or more overrides the file. Bar styles: 0 gives
    // 1, 2 gives 3, 3 gives 4 and 4 gives 5, while 1, 7 and -3 all give 2.
    const Caso casos[] = {
        {nullptr, -1, "frmPrincipal", 4, false, 5},
        {"1", -1, "frmPrincipal", 1, false, 2},
        {"1", -1, "frmMDI", 1, true, 2},
        {"7", -1, "frmPrincipal", 7, false, 2},
        {"-3", -1, "frmPrincipal", -3, false, 2},
        {"letras", -1, "frmPrincipal", 0, false, 1},
        {"3xyz", -1, "frmPrincipal", 3, false, 4},
        {"0", 2, "frmPrincipal", 2, false, 3},
        {"2", 0, "frmPrincipal", 0, false, 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.styles ? caso.styles : "(sin archivo)") + " / " + std::to_string(caso.argumento) +
                     " / " + caso.ventana);
        // Removes the settings file so no case sees the previous case's Styles value.
        QFile::remove(carpeta_.filePath(QStringLiteral("KV512rz.INI")));
        if (caso.styles) ajuste(QStringLiteral("Styles"), QString::fromLatin1(caso.styles));
        QWidget ventana;
        ventana.setObjectName(QString::fromLatin1(caso.ventana));
        auto* barra = nuevo<prueba::UtilKor>(&ventana);
        // The second bar sits inside a group box, checking that the engine walks into nested
        // children to find bars.
        auto* barraHija = nuevo<prueba::UtilKorBar>(nuevo<QGroupBox>(&ventana));

        ui::AplicaEstilo(ventana, true, caso.argumento);

        // Colour 1 is the window back colour; a window named "frmMDI" takes the frame variant of
        // the palette.
        EXPECT_EQ(colorDe(ventana, QPalette::Window), colorPaleta(caso.paleta, 1, caso.paletaMarco));
        EXPECT_EQ(barra->theme, caso.barra);
        EXPECT_EQ(barra->colorStyle, caso.barra);
        EXPECT_EQ(barraHija->colorStyle, caso.barra);
    }
}

TEST_F(Estilos, EstiloIlegibleUsaElDeLaLlamadaAnterior)
{
    QWidget ventana;
    ajuste(QStringLiteral("Styles"), QStringLiteral("3"));
    ui::AplicaEstilo(ventana, true, -1);
    ajuste(QStringLiteral("Styles"), QStringLiteral("40000"));  // no 16-bit number
    ui::AplicaEstilo(ventana, true, -1);
    // 40000 cannot be read, so the style of the previous call, 3, stays in force: the engine keeps
    // it between calls.
    EXPECT_EQ(colorDe(ventana, QPalette::Window), colorPaleta(3, 1));
}

TEST_F(Estilos, SinArchivoValenLosValoresPorDefecto)
{
    // Nothing was written in the program folder, so every value comes from the defaults.
    const ui::AjustesEstilo ajustes = ui::LeeAjustesEstilo(contexto_.BaseDatos);
    EXPECT_EQ(ajustes.Font, QStringLiteral("Segoe UI"));
    EXPECT_EQ(ajustes.FontSize, 9.0);
    EXPECT_EQ(ajustes.Styles, 4);

    QWidget ventana;
    auto* etiqueta = nuevo<QLabel>(&ventana);
    ui::AplicaEstilo(ventana, true, -1);
    EXPECT_EQ(etiqueta->font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(etiqueta->font().pointSizeF(), 9.0);
    // Label text takes colour 4 of the default style 4.
    EXPECT_EQ(colorDe(*etiqueta, QPalette::WindowText), colorPaleta(4, 4));
}

TEST_F(Estilos, SeccionesPorUsuarioYBaseEnMayusculas)
{
    // The spaces around the value are dropped when it is read.
    ajuste(QStringLiteral("Font"), QStringLiteral("  DejaVu Serif  "), QStringLiteral("ANA_EMPRESA"));
    // "10.5pt" is read as 10.5; the trailing unit is ignored.
    ajuste(QStringLiteral("FontSize"), QStringLiteral("10.5pt"), QStringLiteral("ANA_EMPRESA"));
    ajuste(QStringLiteral("Font"), QStringLiteral("Otra"), QStringLiteral("ANA_"));
    ajuste(QStringLiteral("Styles"), QStringLiteral("2"), QStringLiteral("ANA_"));

    // The database name is passed in mixed case but its section is in capitals, so "ANA_EMPRESA"
    // is found.
    ui::AjustesEstilo ajustes = ui::LeeAjustesEstilo(QStringLiteral("Empresa"));
    EXPECT_EQ(ajustes.Font, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(ajustes.FontSize, 10.5);
    EXPECT_EQ(ajustes.Styles, 4);  // only the database-less section has it

    // no open database: the sections are the user's name and "_"
    ajustes = ui::LeeAjustesEstilo(QString());
    EXPECT_EQ(ajustes.Font, QStringLiteral("Otra"));
    // FontSize falls back to 9 because "ANA_" holds no FontSize: the two sections are not merged.
    EXPECT_EQ(ajustes.FontSize, 9.0);
    EXPECT_EQ(ajustes.Styles, 2);
}

// A window holding one control of each kind, styled with palette 2.
struct VentanaCompleta {
    // Declared first, so it is built before the children made in the other members' initialisers,
    // and it deletes them when it is destroyed last.
    QWidget ventana;
    QLineEdit* caja = nuevo<QLineEdit>(&ventana);
    // Given its own white base in the constructor, to check that colours set on a control are
    // kept.
    QLineEdit* cajaBlanca = nuevo<QLineEdit>(&ventana);
    QTextEdit* memo = nuevo<QTextEdit>(&ventana);
    QComboBox* combo = nuevo<QComboBox>(&ventana);
    QListWidget* lista = nuevo<QListWidget>(&ventana);
    QTreeWidget* vista = nuevo<QTreeWidget>(&ventana);
    QTableWidget* grilla = nuevo<QTableWidget>(&ventana);
    QLabel* etiqueta = nuevo<QLabel>(&ventana);
    // Given its own white text colour in the constructor.
    QLabel* etiquetaBlanca = nuevo<QLabel>(&ventana);
    QPushButton* boton = nuevo<QPushButton>(&ventana);
    QCheckBox* casilla = nuevo<QCheckBox>(&ventana);
    QRadioButton* opcion = nuevo<QRadioButton>(&ventana);
    QGroupBox* marco = nuevo<QGroupBox>(&ventana);
    QLineEdit* cajaEnMarco = nuevo<QLineEdit>(marco);
    QTabWidget* solapas = nuevo<QTabWidget>(&ventana);
    // Set in the constructor, because the tab page must exist before the label can be made on it.
    QLabel* etiquetaEnSolapa = nullptr;
    // Symbol font at 8 points, to check that it is left alone.
    QLabel* simbolos = nuevo<QLabel>(&ventana);
    // 14-point font that the engine leaves as it is, while `doce` at 12 points does get the
    // configured font.
    QLabel* titulo = nuevo<QLabel>(&ventana);
    QLabel* doce = nuevo<QLabel>(&ventana);
    // Private parts of other controls and windows owned by this one are not its controls.
    QSpinBox* numero = nuevo<QSpinBox>(&ventana);
    QStatusBar* barraEstado = nuevo<QStatusBar>(&ventana);
    // Made without `nuevo`, so it has no object name; it lives inside the status bar.
    QLabel* panel = new QLabel(barraEstado);
    // A dialog parented to the window is a window of its own, and the engine must not touch its
    // controls.
    QDialog* dialogo = nuevo<QDialog>(&ventana);
    QLineEdit* cajaDeDialogo = nuevo<QLineEdit>(dialogo);

    VentanaCompleta()
    {
        ventana.setObjectName(QStringLiteral("frmPrincipal"));
        // Sets one role to white on the widget's own palette, as a colour chosen for that control
        // would be.
        auto pintaPropio = [](QWidget* w, QPalette::ColorRole rol) {
            QPalette p = w->palette();
            p.setColor(rol, Qt::white);
            w->setPalette(p);
        };
        pintaPropio(cajaBlanca, QPalette::Base);
        pintaPropio(etiquetaBlanca, QPalette::WindowText);
        // Made without a parent; addTab reparents it to the tab widget, which then owns it.
        auto* pagina = new QWidget;
        solapas->addTab(pagina, QStringLiteral("Uno"));
        etiquetaEnSolapa = nuevo<QLabel>(pagina);
        simbolos->setFont(QFont(QStringLiteral("Marlett"), 8));
        titulo->setFont(QFont(QStringLiteral("Sans"), 14));
        doce->setFont(QFont(QStringLiteral("Sans"), 12));
    }
};

TEST_F(Estilos, CadaClaseDeControlTomaSusColores)
{
    // Style 2, so the expected colours differ from those of the default style 4.
    ajuste(QStringLiteral("Styles"), QStringLiteral("2"));
    VentanaCompleta v;
    // Flat look off here; this test checks colours only.
    ui::AplicaEstilo(v.ventana, false, -1);

    struct Esperado {
        const char* que;
        QWidget* control;
        QPalette::ColorRole rol;
        QColor color;
    };
    // Colour number n of style 2.
    const auto c = [](int numero) { return colorPaleta(2, numero); };
    const Esperado esperados[] = {
        {"ventana", &v.ventana, QPalette::Window, c(1)},
        {"caja fondo", v.caja, QPalette::Base, c(3)},
        {"caja texto", v.caja, QPalette::Text, c(4)},
        {"caja blanca fondo", v.cajaBlanca, QPalette::Base, QColor(Qt::white)},
        {"caja en marco", v.cajaEnMarco, QPalette::Base, c(3)},
        {"memo", v.memo, QPalette::Base, c(3)},
        {"combo", v.combo, QPalette::Base, c(3)},
        {"combo texto", v.combo, QPalette::Text, c(4)},
        {"lista", v.lista, QPalette::Base, c(3)},
        {"lista texto", v.lista, QPalette::Text, c(4)},
        {"vista", v.vista, QPalette::Base, c(3)},
        {"grilla", v.grilla, QPalette::Base, c(3)},
        {"grilla texto", v.grilla, QPalette::Text, c(4)},
        {"etiqueta", v.etiqueta, QPalette::WindowText, c(4)},
        {"etiqueta en solapa", v.etiquetaEnSolapa, QPalette::WindowText, c(4)},
        {"etiqueta blanca texto", v.etiquetaBlanca, QPalette::WindowText, QColor(Qt::white)},
        {"etiqueta blanca fondo", v.etiquetaBlanca, QPalette::Window, QColor(Qt::black)},
        {"boton texto", v.boton, QPalette::ButtonText, c(7)},
        {"casilla fondo", v.casilla, QPalette::Window, c(1)},
        {"casilla texto", v.casilla, QPalette::WindowText, c(4)},
        {"opcion fondo", v.opcion, QPalette::Window, c(1)},
        {"opcion texto", v.opcion, QPalette::WindowText, c(4)},
        {"marco fondo", v.marco, QPalette::Window, c(1)},
        {"marco titulo", v.marco, QPalette::WindowText, c(5)},
        {"solapas fondo", v.solapas, QPalette::Window, c(2)},
        {"solapas texto", v.solapas, QPalette::WindowText, c(4)},
    };
    for (const Esperado& e : esperados) EXPECT_EQ(colorDe(*e.control, e.rol), e.color) << e.que;

    // A label with no colour of its own stays transparent with BackStyle 0. One with its own text
    // colour gets a filled black back and BackStyle 1.
    EXPECT_FALSE(v.etiqueta->autoFillBackground());
    EXPECT_EQ(v.etiqueta->property("BackStyle").toInt(), 0);
    EXPECT_TRUE(v.etiquetaBlanca->autoFillBackground());
    EXPECT_EQ(v.etiquetaBlanca->property("BackStyle").toInt(), 1);
    // The white box's text keeps the default of a fresh QLineEdit instead of taking colour 4.
    EXPECT_EQ(colorDe(*v.cajaBlanca, QPalette::Text), QLineEdit().palette().color(QPalette::Text))
        << "a white text box keeps its text colour too";

    // The grid gets its fixed-row colours and line colours as dynamic properties: colours 2, 4, 8
    // and 9.
    const std::pair<const char*, QColor> grilla[] = {
        {"BackColorFixed", c(2)}, {"ForeColorFixed", c(4)}, {"GridColor", c(8)}, {"GridColorFixed", c(9)}};
    for (const auto& [propiedad, color] : grilla)
        EXPECT_EQ(v.grilla->property(propiedad).value<QColor>(), color) << propiedad;
    // The grid lines also appear in its style sheet, found by the name of colour 8.
    EXPECT_TRUE(v.grilla->styleSheet().contains(c(8).name())) << "grid lines drawn in colour 8";

    // The spin box's inner edit, the status bar panel, the dialog's box and the grid header must
    // show no palette and no font family set. This checks that the walk skips parts of other
    // controls and windows owned by this one.
    for (QWidget* ajeno : std::initializer_list<QWidget*>{v.numero->findChild<QLineEdit*>(), v.panel, v.cajaDeDialogo,
                                                          v.grilla->horizontalHeader()}) {
        ASSERT_NE(ajeno, nullptr);
        EXPECT_EQ(ajeno->palette().resolveMask(), 0u) << ajeno->metaObject()->className();
        EXPECT_FALSE(ajeno->font().resolveMask() & QFont::FamilyResolved) << ajeno->metaObject()->className();
    }
}

TEST_F(Estilos, FuenteSoloEnControlesDeTextoNormal)
{
    // Font and size are written to the user's database section.
    ajuste(QStringLiteral("Font"), QStringLiteral("DejaVu Sans"));
    ajuste(QStringLiteral("FontSize"), QStringLiteral("11"));
    VentanaCompleta v;
    ui::AplicaEstilo(v.ventana, true, -1);

    for (QWidget* control : std::initializer_list<QWidget*>{v.caja, v.combo, v.lista, v.vista, v.grilla, v.etiqueta,
                                                            v.boton, v.casilla, v.opcion, v.marco, v.solapas, v.doce,
                                                            v.cajaEnMarco, v.etiquetaEnSolapa, v.memo}) {
        // Every plain text control takes both the family and the size, nested ones included.
        EXPECT_EQ(control->font().family(), QStringLiteral("DejaVu Sans")) << control->metaObject()->className();
        EXPECT_EQ(control->font().pointSizeF(), 11.0) << control->metaObject()->className();
    }
    // The symbol font and the 14-point title keep their own family and size.
    EXPECT_EQ(v.simbolos->font().family(), QStringLiteral("Marlett"));
    EXPECT_EQ(v.simbolos->font().pointSizeF(), 8.0);
    EXPECT_EQ(v.titulo->font().family(), QStringLiteral("Sans"));
    EXPECT_EQ(v.titulo->font().pointSizeF(), 14.0);
}

TEST_F(Estilos, VistaPlanaSoloConLaMarca)
{
    // The same window is styled with the flat flag on and then off. Each check compares against
    // the flag, so a flat look that appears without the flag also fails.
    for (const bool plana : {true, false}) {
        SCOPED_TRACE(plana ? "plana" : "normal");
        VentanaCompleta v;
        ui::AplicaEstilo(v.ventana, plana, -1);
        // The flat button face is colour 6 of the default style 4, since no settings file exists.
        const QColor cara = colorPaleta(4, 6);

        // The flat look shows as dynamic properties that exist only once it is applied.
        EXPECT_EQ(v.caja->property("BorderStyle").isValid(), plana);
        EXPECT_EQ(v.cajaBlanca->property("Appearance").isValid(), plana) << "white text boxes get the flat look too";
        EXPECT_EQ(v.combo->property("Appearance").isValid(), plana);
        EXPECT_EQ(v.boton->property("Style").isValid(), plana);
        EXPECT_EQ(colorDe(*v.boton, QPalette::Button) == cara, plana);
        // The multi-line box gets a plain box frame only when flat.
        EXPECT_EQ(v.memo->frameShape() == QFrame::Box, plana);
        if (plana) {
            EXPECT_EQ(v.caja->property("BorderStyle").toInt(), 1);
            EXPECT_EQ(v.caja->property("Appearance").toInt(), 0);
            EXPECT_EQ(v.boton->property("Style").toInt(), 1);
        }
        EXPECT_FALSE(v.lista->property("Appearance").isValid()) << "list boxes keep their appearance";
    }
}

// The frame window and the configuration program keep their controls' look; back colour and
// command bars still change.
TEST_F(Estilos, SinControlesEnMarcoOProgramaDeConfiguracion)
{
    struct Caso {
        const char* nombre;
        bool programaConfiguracion;
    };
    // "FRMMdi" matches the frame window in other capitals. The second case is a normal window
    // while the configuration program is set to this executable's name.
    for (const Caso caso : {Caso{"FRMMdi", false}, Caso{"frmPrincipal", true}}) {
        SCOPED_TRACE(caso.nombre);
        // Naming the running executable as the configuration program makes this process count as
        // it; an empty name clears it.
        ui::FijaProgramaConfiguracion(caso.programaConfiguracion ? rt::App().EXEName : QString());
        QWidget ventana;
        ventana.setObjectName(QString::fromLatin1(caso.nombre));
        auto* etiqueta = nuevo<QLabel>(&ventana);
        // Font and text colour are taken before styling, to show afterwards that they did not
        // change.
        const QFont fuente = etiqueta->font();
        const QColor texto = colorDe(*etiqueta, QPalette::WindowText);
        auto* barra = nuevo<prueba::UtilKor>(&ventana);

        ui::AplicaEstilo(ventana, true, 4);

        // Even here the window back colour becomes colour 1 of style 4, and the bar gets style 5.
        EXPECT_EQ(colorDe(ventana, QPalette::Window), colorPaleta(4, 1));
        EXPECT_EQ(colorDe(*etiqueta, QPalette::WindowText), texto);
        EXPECT_EQ(etiqueta->font(), fuente);
        EXPECT_EQ(barra->colorStyle, 5);
    }
}

TEST_F(Estilos, ControlQueFallaSePasaPorAlto)
{
    QWidget ventana;
    // The failing box is the first child, so the controls after it show that the walk goes on.
    nuevo<CajaQueFalla>(&ventana);
    auto* caja = nuevo<QLineEdit>(&ventana);
    auto* barraQueFalla = nuevo<prueba::UtilKor>(&ventana);
    barraQueFalla->falla = true;
    // With no Theme property and no ApplyColorStyle, it must not be treated as a bar; the last
    // check is that no Theme dynamic property was added.
    auto* barraSinPropiedades = new QWidget(&ventana);  // a plain widget is no bar
    auto* barra = nuevo<prueba::UtilKor>(&ventana);

    // Argument 0 forces style 0, whose bar style is 1.
    EXPECT_NO_THROW(ui::AplicaEstilo(ventana, true, 0));
    // Confirms that the engine did try to restyle the failing box.
    EXPECT_GT(CajaQueFalla::rechazos, 0);

    // The next box still gets colour 3 of style 0 and the default font.
    EXPECT_EQ(colorDe(*caja, QPalette::Base), colorPaleta(0, 3));
    EXPECT_EQ(caja->font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(barraQueFalla->theme, 1) << "its Theme was set before ApplyColorStyle failed";
    EXPECT_EQ(barra->theme, 1);
    EXPECT_EQ(barra->colorStyle, 1);
    EXPECT_FALSE(barraSinPropiedades->property("Theme").isValid());
}

TEST_F(Estilos, MensajeDeProgresoEnPresentacionYMarco)
{
    // The splash and frame windows are found by object name, in other capitals; neither is passed
    // to the call.
    QWidget presentacion;
    presentacion.setObjectName(QStringLiteral("frmSplash"));
    auto* version = nuevo<QLabel>(&presentacion, QStringLiteral("lblVersion"));
    // Hidden first, so the test can see the message show it.
    version->hide();
    QWidget marco;
    marco.setObjectName(QStringLiteral("FrmMDI"));
    auto* descripcion = nuevo<QLabel>(&marco, QStringLiteral("LblDescBotonera"));
    QWidget otra;
    otra.setObjectName(QStringLiteral("frmOtra"));
    // A label with the splash label's name but in another window; it must stay empty.
    auto* ajena = nuevo<QLabel>(&otra, QStringLiteral("lblVersion"));

    // Blank text is shown as "...".
    ui::MuestraMensajeProgreso(QStringLiteral("   "), true);
    EXPECT_EQ(presentacion.windowTitle(), QStringLiteral("MIRK GESTION - ..."));
    EXPECT_EQ(version->text(), QStringLiteral("..."));
    EXPECT_FALSE(version->isHidden());
    EXPECT_EQ(descripcion->text(), QStringLiteral("..."));
    EXPECT_TRUE(ajena->text().isEmpty());

    QWidget dialogo;
    ui::AplicaEstilo(dialogo, true, -1);
    // Styling any window writes a progress caption to the splash window's version label.
    EXPECT_EQ(version->text(), QStringLiteral("Aplicando estilo liviano..."));
}

TEST_F(Estilos, IconoDelFormularioYEstiloDeBarras)
{
    // The engine reads this through the context lambda set in SetUp.
    contexto_.BarrasPlanas = true;
    QWidget dialogo;
    auto* barra = nuevo<prueba::UtilKor>(&dialogo, QStringLiteral("UtilKor1"));
    auto* otraBarra = nuevo<prueba::UtilKor>(&dialogo, QStringLiteral("UtilKor2"));
    ui::AsignaIconoFormulario(dialogo);
    EXPECT_FALSE(dialogo.windowIcon().isNull());
    EXPECT_FALSE(dialogo.windowIcon().pixmap(16, 16).isNull());
    // StyleBar is set to 1 only on the bar named UtilKor1.
    EXPECT_EQ(barra->styleBar, 1);
    EXPECT_EQ(otraBarra->styleBar, -1) << "only the named bars";

    // The type name FRMMDI marks the frame window, which gets the icon but whose bars are left
    // alone.
    prueba::FRMMDI marco;
    auto* barraMarco = nuevo<prueba::UtilKor>(&marco, QStringLiteral("UtilKor1"));
    ui::AsignaIconoFormulario(marco);
    EXPECT_FALSE(marco.windowIcon().isNull());
    EXPECT_EQ(barraMarco->styleBar, -1);

    // A window without bars still gets the icon.
    QWidget sinBarras;
    ui::AsignaIconoFormulario(sinBarras);
    EXPECT_FALSE(sinBarras.windowIcon().isNull());
    // An unknown resource name gives a null icon.
    EXPECT_TRUE(ui::IconoRecurso(QStringLiteral("OTRO")).isNull());
}

}  // namespace

#include "test_estilos.moc"
