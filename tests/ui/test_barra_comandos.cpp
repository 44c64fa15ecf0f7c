// The command bar: its item model without widgets, then the bar in a host window driven with
// QTest: items added, reused and cleared, keys, clicks on an item and on its check box, hover,
// colours and geometry, icon files by state with the built-in fallback, and its properties saved
// to a bag and read back.
#include "platform/RuntimeError.h"
#include "platform/controls/BolsaPropiedades.h"
#include "platform/maker/AuxiliarInicio.h"
#include "ui/Estilos.h"
#include "ui/ModUtilKorBar.h"
#include "ui/UtilKor.h"
#include "ui/UtilKorModelo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Packs three channel values into one colour number with red in the low byte, green times 256 and
// blue times 65536. For example rgb(96, 138, 204) is 96 + 35328 + 13369344 = 13404768, the form
// every colour property and every Vista colour below is compared in.
constexpr ui::ColorVb rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// ---- The item model ---------------------------------------------------------------------------

TEST(ModeloBarra, CapacidadCreceComoEnLaFamilia)
{
    // Built without a host widget, so these cases exercise only the slot store and its lookup
    // rules.
    ui::UtilKorModelo m;
    m.EnsureCapacity(5);
    // Capacity counts the last usable index, so the item vector always holds one more entry than
    // mCapacity.
    EXPECT_EQ(m.mCapacity, 18);
    EXPECT_EQ(m.items.size(), 19u);
    m.items[3].mTag = QStringLiteral("GUARDA");
    // Every growth step the test expects is twice the old capacity plus one: 18, 37, 75, and on
    // through 151, 303, 607, 1215, 2431, 4863 and 9727 to 19455. Growing must also copy the
    // existing slots, which the GUARDA tag checks.
    m.EnsureCapacity(19);
    EXPECT_EQ(m.mCapacity, 37);
    EXPECT_EQ(m.items[3].mTag, QStringLiteral("GUARDA"));  // kept
    m.EnsureCapacity(40);
    EXPECT_EQ(m.mCapacity, 75);
    // A negative request, or one the current capacity already covers, returns false and leaves the
    // store as it is.
    EXPECT_FALSE(m.EnsureCapacity(-1));
    EXPECT_FALSE(m.EnsureCapacity(10));
    // Asking for exactly 19455 is still accepted. One more would need the next step, 38911, so the
    // call throws error 6 and capacity stays where it was.
    m.EnsureCapacity(19455);
    EXPECT_EQ(m.mCapacity, 19455);
    try {
        m.EnsureCapacity(19456);
        ADD_FAILURE() << "no overflow";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, 6);
    }
    EXPECT_EQ(m.mCapacity, 19455);
}

TEST(ModeloBarra, AgregarActualizaElMismoTag)
{
    ui::UtilKorModelo m;
    // The first call gives the store its room before any item is added. Agrega relies on that room
    // and grows it further only when the count passes mCapacity.
    m.EnsureCapacity(0);
    // A tag that trims to nothing is refused with -1 and no slot is used.
    EXPECT_EQ(m.Agrega(QStringLiteral("  "), QStringLiteral("x"), QString()), -1);
    EXPECT_EQ(m.Agrega(QStringLiteral("GRABAR"), QStringLiteral("G"), QStringLiteral("Guardar")), 0);
    m.items[0].mItemEnabled = false;
    m.items[0].mItemVisible = false;
    // The tag is matched trimmed and without case, so this call updates slot 0 instead of adding a
    // slot. The stored tag takes the new trimmed spelling. The blank tooltip ends up as the
    // caption text, and visibility is switched back on.
    EXPECT_EQ(m.Agrega(QStringLiteral(" grabar "), QStringLiteral("Grabar"), QStringLiteral("  ")), 0);
    EXPECT_EQ(m.mCount, 1);
    EXPECT_EQ(m.items[0].mTag, QStringLiteral("grabar"));
    EXPECT_EQ(m.items[0].mToolTip, QStringLiteral("Grabar"));
    EXPECT_TRUE(m.items[0].mItemVisible);
    EXPECT_FALSE(m.items[0].mItemEnabled);  // an existing item keeps its enabled state
    // Nineteen more tags bring the count to 20, past index 18. Capacity therefore makes one step
    // to 37, and slot 0 keeps its data through the copy.
    for (int i = 1; i <= 19; ++i) m.Agrega(QStringLiteral("T%1").arg(i), QString(), QString());
    EXPECT_EQ(m.mCount, 20);
    EXPECT_EQ(m.mCapacity, 37);
    EXPECT_EQ(m.items[0].mCaption, QStringLiteral("Grabar"));
}

TEST(ModeloBarra, IconosIncorporadosYComandosCentrales)
{
    // Each tag is paired with the built-in picture index expected for it. Matching trims and
    // ignores case, several spellings can share one index, and an unknown or empty tag gets -1.
    const std::pair<const char*, int> casos[] = {
        {"NUEVO", 0},
        {" caja ", 11},
        {"Cajero", 11},
        {"Procesar con I.A.", 14},
        {"unidad de negocio", 12},
        {"CHANGE", 12},
        {"AJUSTES", 18},
        {"MiComando", -1},
        {"", -1},
    };
    for (const auto& [tag, n] : casos) EXPECT_EQ(ui::UtilKorModelo::BuiltInIconIndex(QString::fromUtf8(tag)), n) << tag;
    // The core-command check trims its argument as well, so a leading space still matches.
    EXPECT_TRUE(ui::UtilKorModelo::IsCoreCommand(QStringLiteral(" cerrar")));
    EXPECT_FALSE(ui::UtilKorModelo::IsCoreCommand(QStringLiteral("PLANILLA")));
}

// ---- The bar in a host window ------------------------------------------------------------------

class Barra : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder as the program folder. Icon-folder lookups such as
    // img_menu therefore resolve inside it, and files never leak from one test into another.
    void SetUp() override
    {
        ASSERT_TRUE(programa_.isValid());
        // Must run before the bar is built, so the bar resolves its folders against the temporary
        // path.
        zz::AuxiliarInicio().FijaCarpetaPrograma(programa_.path());
        ui::ModUtilKorBar::FijaLineaComandos(QString());
        anfitrion_ = std::make_unique<QWidget>();
        anfitrion_->resize(900, 200);
        // The host owns the bar through Qt parenting. Resetting anfitrion_ in TearDown deletes the
        // bar, so barra is never deleted by hand.
        barra = new ui::UtilKor(anfitrion_.get());
        barra->setGeometry(0, 0, 900, 100);  // 13500 x 1500 twips: a row
        anfitrion_->show();
        // Signals are connected after the bar exists and before any test acts. Every click and
        // check raised during a test therefore lands in eventos in order.
        connect();
    }
    void TearDown() override
    {
        // The host and its bar are destroyed first, while the program folder and command-line
        // overrides are still in place. Only then are those two global settings undone.
        anfitrion_.reset();
        ui::ModUtilKorBar::FijaLineaComandos(std::nullopt);
        zz::AuxiliarInicio::OlvidaCarpetaPrograma();
    }
    void connect()
    {
        QObject::connect(barra, &ui::UtilKor::click,
                         [this](const QString& tag) { eventos << QStringLiteral("click:") + tag; });
        // A check event is recorded as "check:TAG:1" or "check:TAG:0" from the new tick state, so
        // whole sequences of events compare as one list.
        QObject::connect(barra, &ui::UtilKor::CheckClick, [this](const QString& tag, bool tildado) {
            eventos << QStringLiteral("check:") + tag + (tildado ? QStringLiteral(":1") : QStringLiteral(":0"));
        });
    }
    // A click at the centre of a slot's box.
    void clic(int slot)
    {
        // An ASSERT here only returns from this helper; the calling test continues. The check
        // still records a failure if the slot has no visible box.
        ui::CasillaBarra* c = barra->Casilla(slot);
        ASSERT_TRUE(c && c->isVisible());
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(10, 10));
    }
    static void png(const QString& ruta, int ancho = 48, int alto = 48, QColor color = Qt::red)
    {
        // Writes a filled ARGB image of the given size as a real PNG. The icon tests use the
        // colour to tell the normal file from the hover file.
        QImage img(ancho, alto, QImage::Format_ARGB32);
        img.fill(color);
        ASSERT_TRUE(img.save(ruta, "PNG"));
    }

    QTemporaryDir programa_;
    std::unique_ptr<QWidget> anfitrion_;
    ui::UtilKor* barra = nullptr;
    QStringList eventos;
};

TEST_F(Barra, BarraNuevaConSusValoresYElJuegoEstandar)
{
    // Without this call the bar stays empty. After it, the defaults below are in place and the
    // standard set of 19 items is loaded.
    barra->UserControl_InitProperties();
    EXPECT_EQ(barra->ItemHeight(), 520);
    EXPECT_EQ(barra->IconPx(), 42);
    // The icon size is in twips: 42 px times 15 is 630.
    EXPECT_EQ(barra->IconSize(), 630);
    EXPECT_EQ(barra->TopOffset(), 10);
    EXPECT_EQ(barra->ItemGap(), 0);
    EXPECT_TRUE(barra->ShowCaptions());
    EXPECT_FALSE(barra->Horizontal());
    EXPECT_TRUE(barra->AutoOrientacion());
    EXPECT_EQ(barra->Estilo(), 1);  // no settings file: the fallback reads "0"
    const ui::UtilKorModelo& m = barra->Modelo();
    ASSERT_EQ(m.mCount, 19);
    // Only 7 of the 19 standard slots start visible, and they are gathered in slot order.
    QStringList visibles;
    for (int s = 0; s < m.mCount; ++s)
        if (m.items[static_cast<std::size_t>(s)].mItemVisible) visibles << m.items[static_cast<std::size_t>(s)].mTag;
    EXPECT_EQ(visibles.join(u','), QStringLiteral("NUEVO,BORRAR,REPORTE,CONSULTAR,CANCELAR,GRABAR,CERRAR"));
    EXPECT_EQ(m.items[11].mCaption, QStringLiteral("Caja"));
    EXPECT_TRUE(barra->ItemCheckable(QStringLiteral("IMPRESORA")));
}

TEST_F(Barra, ItemsAgregadosReusadosYBorrados)
{
    EXPECT_TRUE(barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QStringLiteral("Guardar")));
    EXPECT_TRUE(barra->AddItem(QStringLiteral("IMPRESORA"), QStringLiteral("Impresora"), QStringLiteral("Imprimir")));
    // Adding IMPRESORA without the checkable argument leaves the per-command checkable property
    // off.
    EXPECT_FALSE(barra->ImpresoraCheckable());  // AddItem without bCheckable
    EXPECT_FALSE(barra->AddItem(QStringLiteral(" "), QStringLiteral("x"), QString()));
    // A negative badge count is stored as 0.
    barra->SetItemBadge(QStringLiteral("grabar"), -5);
    EXPECT_EQ(barra->Modelo().items[0].mBadge, 0);
    barra->SetItemAttention(QStringLiteral("GRABAR"), true);
    EXPECT_EQ(barra->Modelo().items[0].mAttentionColor, rgb(220, 64, 64));
    barra->SetItemAttention(QStringLiteral("GRABAR"), true, rgb(1, 2, 3));
    // A colour of -1 keeps the colour already stored, so rgb(1, 2, 3) from the call before
    // survives.
    barra->SetItemAttention(QStringLiteral("GRABAR"), true, -1);
    EXPECT_EQ(barra->Modelo().items[0].mAttentionColor, rgb(1, 2, 3));
    EXPECT_FALSE(barra->SetItemIcon(QStringLiteral("GRABAR"), QStringLiteral("x.png")));

    barra->SetActive(QStringLiteral("GRABAR"));
    EXPECT_EQ(barra->Modelo().mActive, 0);
    const int antes = barra->Relayouts();
    // Hiding the active item clears mActive to -1 and causes exactly one relayout.
    barra->SetItemVisible(QStringLiteral("GRABAR"), false);
    EXPECT_EQ(barra->Modelo().mActive, -1);
    barra->SetItemVisible(QStringLiteral("GRABAR"), false);
    EXPECT_EQ(barra->Relayouts(), antes + 1);  // the same value lays nothing out again
    // A hidden item cannot become active, so mActive stays -1.
    barra->SetActive(QStringLiteral("GRABAR"));
    EXPECT_EQ(barra->Modelo().mActive, -1);

    barra->setImpresoraCheckable(true);
    barra->setImpresoraChecked(true);
    barra->setCompartirCheckable(true);
    // ClearItems empties the slots but keeps the IMPRESORA and COMPARTIR flags set just before.
    // LoadDefaultItems then applies the kept tick to the new IMPRESORA item.
    barra->ClearItems();
    EXPECT_EQ(barra->Modelo().mCount, 0);
    EXPECT_TRUE(barra->ImpresoraChecked());
    EXPECT_TRUE(barra->CompartirCheckable());
    barra->LoadDefaultItems();
    EXPECT_TRUE(barra->ItemChecked(QStringLiteral("IMPRESORA")));
}

TEST_F(Barra, JuegoDeReportesYTitulosRecordados)
{
    barra->LoadDefaultItems();
    // The report set replaces the standard set with 5 slots and their own icon indices.
    barra->LoadDefaultItemsReportes();
    const ui::UtilKorModelo& m = barra->Modelo();
    ASSERT_EQ(m.mCount, 5);
    const int iconos[] = {15, 16, 3, 17, 7};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(m.iconoCaja[static_cast<std::size_t>(s)], iconos[s]);
    EXPECT_EQ(m.items[0].mTag, QStringLiteral("PANTALLA"));
    // Back on the standard set, slot 0 has the tag NUEVO but still shows the report caption
    // Pantalla and icon 15. A second load is what brings the caption back to Nuevo, while the icon
    // stays 15.
    barra->LoadDefaultItems();
    EXPECT_EQ(m.items[0].mTag, QStringLiteral("NUEVO"));
    EXPECT_EQ(m.items[0].mCaption, QStringLiteral("Pantalla"));
    EXPECT_EQ(m.iconoCaja[0], 15);
    barra->LoadDefaultItems();
    EXPECT_EQ(m.items[0].mCaption, QStringLiteral("Nuevo"));
    EXPECT_EQ(m.iconoCaja[0], 15);
}

TEST_F(Barra, TeclasDeFuncion)
{
    struct Caso {
        const char* nombre;
        int tecla;
        std::function<void(ui::UtilKor&)> prepara;
        const char* esperado;  // "" for nothing
    };
    // Builds a preparer that adds each tag with itself as caption. The tag list is copied into the
    // returned lambda, so it outlives this call.
    const auto con = [](std::vector<const char*> tags) {
        return [tags](ui::UtilKor& b) {
            for (const char* t : tags) b.AddItem(QString::fromLatin1(t), QString::fromLatin1(t), QString());
        };
    };
    // Each case names the key, how to set up the bar, and the single click expected, or none. The
    // preparers capture con by reference; con lives until the end of the test, after the loop has
    // finished.
    const Caso casos[] = {
        {"F5 consulta", Qt::Key_F5, con({"CONSULTAR"}), "CONSULTAR"},
        {"F5 oculto", Qt::Key_F5,
         [&](ui::UtilKor& b) {
             con({"CONSULTAR"})(b);
             b.SetItemVisible(QStringLiteral("CONSULTAR"), false);
         },
         ""},
        {"F5 deshabilitado", Qt::Key_F5,
         [&](ui::UtilKor& b) {
             con({"CONSULTAR"})(b);
             b.SetItemEnabled(QStringLiteral("CONSULTAR"), false);
         },
         ""},
        {"F5 sin item", Qt::Key_F5, con({"GRABAR"}), ""},
        {"Esc cancela", Qt::Key_Escape, con({"CANCELAR", "CERRAR"}), "CANCELAR"},
        {"Esc cierra", Qt::Key_Escape,
         [&](ui::UtilKor& b) {
             con({"CANCELAR", "CERRAR"})(b);
             b.SetItemEnabled(QStringLiteral("CANCELAR"), false);
         },
         "CERRAR"},
        {"Esc sin nada", Qt::Key_Escape, con({"GRABAR"}), ""},
        {"F7 y F9 no", Qt::Key_F7, con({"GRABAR", "NUEVO"}), ""},
        {"F9", Qt::Key_F9, con({"GRABAR", "NUEVO"}), ""},
        {"F2 en minusculas", Qt::Key_F2, con({"grabar"}), "GRABAR"},
        {"F2 con la barra deshabilitada", Qt::Key_F2,
         [&](ui::UtilKor& b) {
             con({"GRABAR"})(b);
             b.setEnabled(rt::Variant(false));
         },
         "GRABAR"},
        {"F3 F4 F6 F10", Qt::Key_F10, con({"BORRAR"}), "BORRAR"},
    };
    // Clearing the items and re-enabling the bar before each case keeps one case's items or
    // disabled state from leaking into the next.
    for (const Caso& c : casos) {
        barra->ClearItems();
        barra->setEnabled(rt::Variant(true));
        c.prepara(*barra);
        eventos.clear();
        barra->KeyAnalisis(c.tecla);
        // At most one click is expected per key. It carries the upper-cased tag: the lowercase
        // "grabar" item answers F2 as GRABAR.
        EXPECT_EQ(eventos.join(u','),
                  *c.esperado ? QStringLiteral("click:") + QString::fromLatin1(c.esperado) : QString())
            << c.nombre;
    }
    // The Windows code is left as it came, and a checkable item's tick does not change.
    barra->ClearItems();
    barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString(), true);
    // The key code is passed as a named short. The test checks that KeyAnalisis leaves it at 113,
    // and that GRABAR's tick stays off although GRABAR was added as checkable.
    short codigo = 113;
    barra->KeyAnalisis(codigo);
    EXPECT_EQ(codigo, 113);
    EXPECT_FALSE(barra->ItemChecked(QStringLiteral("GRABAR")));
}

TEST_F(Barra, ClicEnItemYEnSuCasilla)
{
    barra->AddItem(QStringLiteral("consultar"), QStringLiteral("Consultar"), QString());
    barra->AddItem(QStringLiteral("IMPRESORA"), QStringLiteral("Impresora"), QString(), true);
    barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString());
    clic(0);
    // The tag was added as "consultar", yet click reports it upper-cased, and the clicked item
    // becomes the active one.
    EXPECT_EQ(eventos, QStringList{"click:CONSULTAR"});
    EXPECT_EQ(barra->Modelo().mActive, 0);
    eventos.clear();
    clic(1);
    // Each click on a checkable item raises the check event with the new state first, then click.
    // Two clicks turn the tick on and off again, so ImpresoraChecked ends false.
    clic(1);
    EXPECT_EQ(eventos, (QStringList{"check:IMPRESORA:1", "click:IMPRESORA", "check:IMPRESORA:0", "click:IMPRESORA"}));
    EXPECT_FALSE(barra->ImpresoraChecked());
    // Hidden or disabled items, and any click on a disabled bar, raise nothing.
    eventos.clear();
    barra->SetItemEnabled(QStringLiteral("GRABAR"), false);
    // A disabled item, and then any item on a disabled bar, are activated by hand here. Both must
    // raise nothing.
    barra->ActivateItem(2);
    barra->SetItemEnabled(QStringLiteral("GRABAR"), true);
    barra->setEnabled(rt::Variant(false));
    barra->ActivateItem(2);
    EXPECT_TRUE(eventos.isEmpty());
    // The caption of an item with an icon file lies under its box and is part of the item.
    barra->setEnabled(rt::Variant(true));
    clic(0);
    // Clicking the item that is already active is not swallowed; it raises click again.
    clic(0);  // the active item again raises click again
    EXPECT_EQ(eventos, (QStringList{"click:CONSULTAR", "click:CONSULTAR"}));
}

TEST_F(Barra, PunteroSobreLosItems)
{
    barra->AddItem(QStringLiteral("NUEVO"), QStringLiteral("Nuevo"), QString());
    barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString());
    // Moving over a slot's box sets mHover to that slot.
    QTest::mouseMove(barra->Casilla(1), QPoint(5, 5));
    EXPECT_EQ(barra->Modelo().mHover, 1);
    // The bottom-right corner is bare bar surface, so the hover is cleared.
    QTest::mouseMove(barra, QPoint(890, 90));  // the bar's own surface
    EXPECT_EQ(barra->Modelo().mHover, -1);
    barra->SetItemEnabled(QStringLiteral("NUEVO"), false);
    // A disabled item is never hovered, even with the pointer on its box.
    QTest::mouseMove(barra->Casilla(0), QPoint(5, 5));
    EXPECT_EQ(barra->Modelo().mHover, -1);
    // An index past the item count is stored as -1 rather than kept.
    barra->SetHoverIndex(7);  // beyond the count
    EXPECT_EQ(barra->Modelo().mHover, -1);
    // Losing the focus leaves no item active or hovered.
    barra->SetHoverIndex(1);
    barra->SetActive(QStringLiteral("GRABAR"));
    // The events are processed so the bar really holds focus before it is cleared. Losing focus is
    // what resets both hover and active.
    barra->setFocus();
    QApplication::processEvents();
    barra->clearFocus();
    EXPECT_EQ(barra->Modelo().mHover, -1);
    EXPECT_EQ(barra->Modelo().mActive, -1);
}

TEST_F(Barra, ColoresPorEstiloYEstado)
{
    struct Caso {
        const char* nombre;
        short estilo;
        bool soloTitulo;
        const char* estado;  // "normal", "encima", "activo", "deshabilitado"
        ui::ColorVb fondo;
    };
    // Each case gives the colour style, the caption-only mode, the item state and the box
    // background expected. In styles 1 and 5 with boxes, only style 5 changes colour on hover and
    // when active. Style 0 is stored as style 2.
    const Caso casos[] = {
        {"estilo 1 normal", 1, false, "normal", rgb(96, 138, 204)},
        {"estilo 1 encima sin cambio", 1, false, "encima", rgb(96, 138, 204)},
        {"estilo 1 activo sin cambio", 1, false, "activo", rgb(96, 138, 204)},
        {"estilo 5 encima", 5, false, "encima", rgb(122, 122, 122)},
        {"estilo 5 activo", 5, false, "activo", rgb(102, 102, 102)},
        {"estilo 1 solo titulo encima", 1, true, "encima", rgb(20, 78, 170)},
        {"estilo 1 deshabilitado", 1, false, "deshabilitado", rgb(90, 132, 198)},
        {"estilo 0 es el 2", 0, false, "normal", rgb(42, 42, 42)},
    };
    for (const Caso& c : casos) {
        // Each case starts from an empty bar and sets the mode and colour style before adding the
        // item, so the item is built under the case's settings.
        barra->ClearItems();
        barra->setSoloTitulo(c.soloTitulo);
        barra->ApplyColorStyle(c.estilo);
        barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString());
        const QString estado = QString::fromLatin1(c.estado);
        if (estado == u"encima") barra->SetHoverIndex(0);
        if (estado == u"activo") barra->SetActive(QStringLiteral("GRABAR"));
        if (estado == u"deshabilitado") barra->SetItemEnabled(QStringLiteral("GRABAR"), false);
        EXPECT_EQ(barra->Vista(0).cajaFondo, c.fondo) << c.nombre;
        // The caption colour depends only on the state: grey when disabled, 250 when active, and
        // white otherwise.
        EXPECT_EQ(barra->Vista(0).tituloColor, estado == u"deshabilitado" ? rgb(138, 138, 138)
                                               : estado == u"activo"      ? rgb(250, 250, 250)
                                                                          : rgb(255, 255, 255))
            << c.nombre;
    }
    // The last case asked for style 0, and the bar reports it as 2.
    EXPECT_EQ(barra->Estilo(), 2);
    // A checkable item never shows the hover colour.
    barra->setSoloTitulo(true);
    barra->ApplyColorStyle(1);
    barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString(), true);
    barra->SetHoverIndex(0);
    // In caption-only style 1 a plain item turns rgb(20, 78, 170) on hover. A checkable item keeps
    // the normal background.
    EXPECT_EQ(barra->Vista(0).cajaFondo, rgb(96, 138, 204));
    // Colour arithmetic.
    EXPECT_EQ(ui::UtilKor::ShiftColor(rgb(250, 10, 128), 28), rgb(255, 38, 156));
    EXPECT_EQ(ui::UtilKor::ShiftColor(rgb(10, 10, 10), -16), rgb(0, 0, 0));
    // The light test flips between grey 204 and grey 205. Pure yellow counts as light.
    EXPECT_FALSE(ui::UtilKor::IsLightColor(rgb(204, 204, 204)));
    EXPECT_TRUE(ui::UtilKor::IsLightColor(rgb(205, 205, 205)));
    EXPECT_TRUE(ui::UtilKor::IsLightColor(rgb(255, 255, 0)));
    // In caption-only mode a hand-set background is not used: the effective colours stay those of
    // style 1. With boxes the set colour is used for both normal and active.
    barra->setNormalBackColor(rgb(255, 255, 255));
    EXPECT_EQ(barra->EffectiveBackColor(), rgb(96, 138, 204));
    EXPECT_EQ(barra->EffectiveActiveColor(), rgb(20, 78, 170));
    barra->setSoloTitulo(false);
    EXPECT_EQ(barra->EffectiveBackColor(), rgb(255, 255, 255));
    EXPECT_EQ(barra->EffectiveActiveColor(), rgb(255, 255, 255));
}

// The style engine themes every bar of a window it restyles: the number it passes stays.
TEST_F(Barra, ElMotorDeEstilosLaTine)
{
    // The style engine passes its own bar style, 4, and the active bar colour follows that style.
    ui::AplicaEstilo(*anfitrion_, false, 3);  // display style 3: bar colour style 4
    EXPECT_EQ(barra->Estilo(), 4);
    EXPECT_EQ(barra->ActiveBarColor(), rgb(35, 75, 150));
    // The number given to setTheme is not used; the bar takes the user's style, which is 1 when no
    // settings file exists.
    barra->setTheme(5);  // the written number is not used: the user's style (none: 1)
    EXPECT_EQ(barra->Estilo(), 1);
}

TEST_F(Barra, GeometriaEnFilaYEnColumna)
{
    barra->AddItem(QStringLiteral("NUEVO"), QStringLiteral("Nuevo"), QString());
    barra->AddItem(QStringLiteral("OCULTO"), QStringLiteral("Oculto"), QString());
    barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString());
    barra->AddItem(QStringLiteral("CERRAR"), QStringLiteral("Cerrar"), QString());
    barra->SetItemVisible(QStringLiteral("OCULTO"), false);
    // A row 1500 twips high: boxes at top 10 - 60, 840 wide, 120 apart; the band from 975 down.
    EXPECT_EQ(barra->Vista(0).caja, QRectF(120, -50, 840, 520));
    // Boxes step 960 twips, 840 wide plus 120 apart. The hidden slot 1 is skipped, so slot 2 sits
    // where slot 1 would: 120 + 960 = 1080.
    EXPECT_EQ(barra->Vista(2).caja, QRectF(1080, -50, 840, 520));  // the hidden item takes no room
    EXPECT_EQ(barra->Banda(), QRectF(QPointF(0, 975), QPointF(13500, 1500)));
    // The break tag is matched without case. A gap of 300 after GRABAR moves CERRAR to 1080 + 960
    // + 300 = 2340.
    barra->setGroupBreakTag(QStringLiteral("grabar"));
    barra->setGroupGap(300);
    EXPECT_EQ(barra->Vista(3).caja.left(), 1080 + 960 + 300);
    barra->setGroupGap(0);
    // 60 px is 900 twips, too low for the band, so Banda() is empty.
    barra->resize(900, 60);  // 900 twips high: no band
    EXPECT_TRUE(barra->Banda().isEmpty());

    // A column 4000 twips high with captions: 3 visible items of 520; the gap stays 20.
    barra->AddItem(QStringLiteral("BORRAR"), QStringLiteral("Borrar"), QString());
    // 4000 / 15 is 266 px in integer arithmetic, that is 3990 twips. Slot 1 is hidden, so slots 0
    // and 2 are one visible step apart: 940 here and 920 once the gap drops to 0. The gap
    // therefore counts once per step.
    barra->resize(200, 4000 / 15);
    EXPECT_EQ(barra->Vista(0).caja.topLeft(), QPointF(120, 90));
    EXPECT_EQ(barra->Vista(2).caja.top() - barra->Vista(0).caja.top(), 940);
    barra->resize(200, 3800 / 15);  // g = -10: the gap becomes 0
    EXPECT_EQ(barra->Vista(2).caja.top() - barra->Vista(0).caja.top(), 920);
    // 3800 / 15 is 253 px, that is 3795 twips. The column's band runs from x 1020 to the bar's
    // width of 200 px, which is 3000 twips, over the full height.
    EXPECT_EQ(barra->Banda(), QRectF(QPointF(1020, 0), QPointF(3000, 3795)));
}

// A count or mark set on an item shows at once, without waiting for something else to repaint it.
TEST_F(Barra, InsigniaMuestraElUltimoValor)
{
    barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString());
    struct Caso {
        std::int32_t cuenta;
        bool atencion;
        const char* texto;
        bool visible;
    };
    // Each row sets a count and a mark and gives the text and visibility expected. Counts above 99
    // show "99+". A zero count with no mark shows nothing.
    const Caso casos[] = {
        {7, false, "7", true}, {99, false, "99", true},    {100, false, "99+", true},
        {0, false, "", false}, {0, true, "\u2022", false}, {3, true, "3", true},
    };
    // Both setters are called in each pass, so each row starts from the badge state the previous
    // row left.
    for (const Caso& c : casos) {
        barra->SetItemBadge(QStringLiteral("GRABAR"), c.cuenta);
        barra->SetItemAttention(QStringLiteral("GRABAR"), c.atencion);
        EXPECT_EQ(barra->Vista(0).insigniaTexto, QString::fromUtf8(c.texto)) << c.cuenta << c.atencion;
        EXPECT_EQ(barra->Vista(0).insigniaVisible, c.visible) << c.cuenta << c.atencion;
    }
    // The count alone, the mark untouched: 7 and then 99 reads 99.
    barra->SetItemAttention(QStringLiteral("GRABAR"), false);
    barra->SetItemBadge(QStringLiteral("GRABAR"), 7);
    barra->SetItemBadge(QStringLiteral("GRABAR"), 99);
    EXPECT_EQ(barra->Vista(0).insigniaTexto, QStringLiteral("99"));
}

TEST_F(Barra, TitulosRecortados)
{
    barra->AddItem(QStringLiteral("A"), QStringLiteral("Uno\nDos"), QString());
    // A line break in the caption becomes a space when the caption is fitted.
    EXPECT_EQ(barra->FitCaption(0, QStringLiteral("Uno\nDos"), 100000), QStringLiteral("Uno Dos"));
    EXPECT_EQ(barra->FitCaption(0, QStringLiteral("   "), 100000), QString());
    // With no room the caption becomes three dots. With 600 twips the caption is cut and ends in
    // dots, shorter than its 23 characters.
    EXPECT_EQ(barra->FitCaption(0, QStringLiteral("Consultar"), 1), QStringLiteral("..."));
    const QString corto = barra->FitCaption(0, QStringLiteral("Consultar todo el stock"), 600);
    EXPECT_TRUE(corto.endsWith(QStringLiteral("...")));
    EXPECT_LT(corto.size(), 23);
}

TEST_F(Barra, ArchivosDeIconoPorEstado)
{
    QDir carpeta(programa_.path());
    ASSERT_TRUE(carpeta.mkpath(QStringLiteral("iconos")));
    const QString iconos = carpeta.filePath(QStringLiteral("iconos"));
    png(iconos + QStringLiteral("/GRABAR.png"));
    // The hover file is looked up as tag + "_OVER" without regard to case: its name is lowercase
    // here, as is the folder's MICOMANDO.png for the tag MiComando.
    png(iconos + QStringLiteral("/grabar_OVER.png"), 48, 48, Qt::blue);
    png(iconos + QStringLiteral("/MICOMANDO.png"), 300, 100);
    // The folder is loaded before the items are added, so each AddItem finds its files at once.
    barra->LoadIconsFromFolder(iconos);
    barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString());
    barra->AddItem(QStringLiteral("MiComando"), QStringLiteral("Mio"), QString());
    barra->AddItem(QStringLiteral("SINARCHIVO"), QStringLiteral("Nada"), QString());
    const ui::UtilKorModelo& m = barra->Modelo();
    EXPECT_TRUE(m.items[0].mHasPng);
    EXPECT_TRUE(barra->IconPathForState(0).endsWith(QStringLiteral("/GRABAR.png")));
    barra->SetHoverIndex(0);
    EXPECT_TRUE(barra->IconPathForState(0).endsWith(QStringLiteral("/grabar_OVER.png")));
    // Drawing the hover state records the same path IconPathForState returns.
    EXPECT_EQ(m.items[0].mDrawnIconPath, barra->IconPathForState(0));
    barra->SetItemEnabled(QStringLiteral("GRABAR"), false);
    // A disabled item goes back to the normal file, drawn with the state value rgb(105, 105, 105).
    EXPECT_TRUE(barra->IconPathForState(0).endsWith(QStringLiteral("/GRABAR.png")));
    EXPECT_EQ(m.items[0].mDrawnIconState, rgb(105, 105, 105));
    // Shrunk to IconPx, never enlarged.
    EXPECT_EQ(barra->Vista(1).iconoDibujo.size(), QSizeF(42, 14));
    // No file: the built-in picture of the slot (its tag has none).
    EXPECT_FALSE(m.items[2].mHasPng);
    // SINARCHIVO has no file and no built-in picture of its own, so it shows the picture numbered
    // like its slot, 2.
    EXPECT_EQ(m.iconoCaja[2], 2);
    // Deleting the file and refreshing brings the built-in icon back.
    QFile::remove(iconos + QStringLiteral("/GRABAR.png"));
    // Without the refresh the item would keep its old file state. After it, slot 0 falls back to
    // built-in picture 6.
    barra->RefreshIcons();
    EXPECT_FALSE(m.items[0].mHasPng);
    EXPECT_EQ(m.iconoCaja[0], 6);
}

TEST_F(Barra, CarpetaFaltanteYArchivoDanado)
{
    QDir carpeta(programa_.path());
    // No folder of its own: img_menu beside the program.
    ASSERT_TRUE(carpeta.mkpath(QStringLiteral("img_menu")));
    // The resolved folder ends with a slash, and a later load from a missing folder leaves it
    // unchanged.
    EXPECT_EQ(barra->ResolveIconFolder(), programa_.path() + QStringLiteral("/img_menu/"));
    barra->LoadIconsFromFolder(programa_.path() + QStringLiteral("/no_existe"));
    EXPECT_EQ(barra->ResolveIconFolder(), programa_.path() + QStringLiteral("/img_menu/"));
    QFile danado(carpeta.filePath(QStringLiteral("img_menu/GRABAR.png")));
    ASSERT_TRUE(danado.open(QIODevice::WriteOnly));
    danado.write("no es un png");
    danado.close();
    barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString());
    // A file that is not a PNG leaves no drawn path and a null image, and AddItem still succeeds.
    EXPECT_TRUE(barra->Modelo().items[0].mDrawnIconPath.isEmpty());
    EXPECT_TRUE(barra->Vista(0).iconoImagen.isNull());
}

TEST_F(Barra, BarridoDelPunteroNoLeeArchivos)
{
    QDir carpeta(programa_.path());
    ASSERT_TRUE(carpeta.mkpath(QStringLiteral("iconos")));
    const QString iconos = carpeta.filePath(QStringLiteral("iconos"));
    for (int i = 0; i < 40; ++i) {
        png(iconos + QStringLiteral("/T%1.png").arg(i));
        png(iconos + QStringLiteral("/T%1_over.png").arg(i), 48, 48, Qt::green);
    }
    barra->LoadIconsFromFolder(iconos);
    for (int i = 0; i < 40; ++i) barra->AddItem(QStringLiteral("T%1").arg(i), QStringLiteral("T%1").arg(i), QString());
    // The first sweep draws each of the 40 hover files once and may read them. The read count is
    // taken only after that sweep.
    for (int i = 0; i < 40; ++i) barra->SetHoverIndex(i);  // every hover file drawn once
    barra->SetHoverIndex(-1);
    const int leidas = ui::UtilKor::LecturasIconos();
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (int i = 0; i < 40; ++i) barra->SetHoverIndex(i);
    // Three more sweeps over the same items read no file, so drawn icons are reused.
    EXPECT_EQ(ui::UtilKor::LecturasIconos(), leidas);
}

TEST_F(Barra, PropiedadesALaBolsaYDeVuelta)
{
    barra->UserControl_InitProperties();
    ctl::BolsaPropiedades bolsa;
    // Setters after this call record their changes in the attached bag.
    barra->FijaBolsa(&bolsa);
    barra->setItemHeight(100);
    // A height of 100 comes back as 480. A gap of -500 comes back as -300. An icon size of 0 px
    // leaves 42 in place.
    EXPECT_EQ(barra->ItemHeight(), 480);
    barra->setItemGap(-500);
    EXPECT_EQ(barra->ButtonGap(), -300);
    barra->setIconPx(0);
    EXPECT_EQ(barra->IconPx(), 42);
    barra->setIconSize(0);
    barra->setHorizontal(true);
    // Setting the orientation by hand turns automatic orientation off.
    EXPECT_FALSE(barra->AutoOrientacion());
    barra->setEstilo(9);
    // An unknown colour style, here 9, is stored as 2.
    EXPECT_EQ(barra->Estilo(), 2);
    barra->setCerrarVisible(rt::Variant(false));
    EXPECT_TRUE(bolsa.Modificada());
    EXPECT_TRUE(bolsa.Cambiadas().contains(QStringLiteral("CerrarVisible")));
    // setIconSize(0) marked nothing: IconSize is absent from the changed names.
    EXPECT_FALSE(bolsa.Cambiadas().contains(QStringLiteral("IconSize")));
    barra->setItemHeight(520);
    barra->setItemGap(0);

    ctl::BolsaPropiedades guardada;
    // Values equal to their defaults are left out, as ItemHeight 520 is. Names are matched without
    // case, and per-command entries are written even at their defaults.
    barra->UserControl_WriteProperties(guardada);
    EXPECT_FALSE(guardada.Contiene(QStringLiteral("ItemHeight")));  // equal to its default
    EXPECT_TRUE(guardada.Contiene(QStringLiteral("iconpx")));
    EXPECT_EQ(guardada.ReadProperty(QStringLiteral("CERRARVISIBLE"), true).toBool(), false);
    EXPECT_TRUE(guardada.Contiene(QStringLiteral("NuevoEnabled")));  // per-command entries always

    ui::UtilKor otra(anfitrion_.get());
    otra.resize(900, 100);
    // A second bar reads the bag back with the same height, the fixed horizontal layout and CERRAR
    // hidden.
    otra.UserControl_ReadProperties(guardada);
    EXPECT_EQ(otra.ItemHeight(), 520);
    EXPECT_TRUE(otra.Horizontal());
    EXPECT_FALSE(otra.AutoOrientacion());
    EXPECT_FALSE(otra.ItemVisible(QStringLiteral("CERRAR")));
    EXPECT_TRUE(otra.ItemVisible(QStringLiteral("GRABAR")));
    EXPECT_EQ(otra.ImageFolder(), programa_.path() + QStringLiteral("/img_menu/"));
}

TEST_F(Barra, ReglasDeLaLecturaDeLaBolsa)
{
    struct Caso {
        const char* nombre;
        std::vector<std::pair<const char*, rt::Variant>> entradas;
        float hueco;
        float tope;
        const char* corte;
    };
    // Each case lists the entries written to the bag and the gap, top offset and break tag the bar
    // should read. ButtonGap and SeparacionBotones win over ItemGap, gaps below -300 read as -300,
    // TopBotones is used when TopOffset is absent, and an ItemGap of 30 alone reads as 0.
    const Caso casos[] = {
        {"solo ItemGap 30", {{"ItemGap", 30}}, 0, 10, ""},
        {"ItemGap 45", {{"ItemGap", 45}}, 45, 10, ""},
        {"ButtonGap gana", {{"ItemGap", 45}, {"ButtonGap", 60}}, 60, 10, ""},
        {"SeparacionBotones", {{"SeparacionBotones", 60}}, 60, 10, ""},
        {"hueco bajo el minimo", {{"ButtonGap", -900}}, -300, 10, ""},
        {"TopBotones sin TopOffset", {{"TopBotones", 50}}, 0, 50, ""},
        {"GroupBreakTag", {{"GroupBreakTag", QStringLiteral(" grabar ")}}, 0, 10, "GRABAR"},
    };
    for (const Caso& c : casos) {
        ctl::BolsaPropiedades b;
        for (const auto& [nombre, valor] : c.entradas) b.WriteProperty(QString::fromLatin1(nombre), valor);
        // Every case uses a new bar, so nothing read for one case carries into the next.
        ui::UtilKor u(anfitrion_.get());
        u.UserControl_ReadProperties(b);
        EXPECT_EQ(u.ItemGap(), c.hueco) << c.nombre;
        EXPECT_EQ(u.TopOffset(), c.tope) << c.nombre;
        EXPECT_EQ(u.GroupBreakAfterTag(), QString::fromLatin1(c.corte)) << c.nombre;
        // Reading properties into a bar with no items loads the standard 19.
        EXPECT_EQ(u.Modelo().mCount, 19) << c.nombre;  // an empty bar gets the standard set
    }
    // A colour set by hand comes back as the user's style decides.
    ctl::BolsaPropiedades b;
    // The colour written by hand is not the one read back: the bar's own style colour replaces it.
    b.WriteProperty(QStringLiteral("NormalBackColor"), 255);
    ui::UtilKor u(anfitrion_.get());
    u.UserControl_ReadProperties(b);
    EXPECT_EQ(u.NormalBackColor(), rgb(96, 138, 204));
}

TEST_F(Barra, BolsaConTiposEquivocados)
{
    ctl::BolsaPropiedades b;
    b.WriteProperty(QStringLiteral("ItemHeight"), QStringLiteral("alto"));
    try {
        // A text where a number is expected throws error 13 out of the read.
        barra->UserControl_ReadProperties(b);
        ADD_FAILURE() << "a text read as a number";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, 13);
    }
    // The bar lays itself out again afterwards.
    const int antes = barra->Relayouts();
    // After the failed read the bar still lays itself out again when an item is added.
    barra->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QString());
    EXPECT_GT(barra->Relayouts(), antes);
    // A Boolean property written with a text that is no Boolean changes nothing.
    try {
        // A text that is no Boolean throws error 13 and leaves GRABAR enabled.
        barra->setGrabarEnabled(rt::Variant(QStringLiteral("tal vez")));
        ADD_FAILURE() << "no type mismatch";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, 13);
    }
    EXPECT_TRUE(barra->ItemEnabled(QStringLiteral("GRABAR")));
}

TEST_F(Barra, PropiedadesPorComando)
{
    // The first per-command getter on an empty bar loads the standard set before it answers.
    EXPECT_EQ(barra->NuevoEnabled().toBool(), true);  // fills the empty bar first
    EXPECT_EQ(barra->Modelo().mCount, 19);
    // The setter is named Consulta and the getter consultar; both refer to the same item.
    barra->setConsultaVisible(rt::Variant(false));
    EXPECT_FALSE(barra->consultarVisible().toBool());
    // CAJA starts disabled in the standard set, while CAJERO starts enabled. Disabling CAJA leaves
    // CAJERO enabled until its own setter is called.
    EXPECT_FALSE(barra->CajaEnabled().toBool());
    barra->setCajaEnabled(rt::Variant(false));
    EXPECT_TRUE(barra->CajeroEnabled().toBool());
    barra->setCajeroEnabled(rt::Variant(false));
    EXPECT_FALSE(barra->ItemEnabled(QStringLiteral("CAJERO")));
}

}  // namespace
