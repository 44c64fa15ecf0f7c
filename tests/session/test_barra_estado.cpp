// The status bar of the main window: the session's facts in its panels, the width shared out, and
// the session's cash register made sure of in V_TA_Cajas.
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/controls/StatusBar.h"
#include "session/BarraEstado.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// Each test starts from a reset session with scripted dialogs, a fixed version of 3.14.159 and the
// shared database opened on a temporary company database. TearDown undoes the global changes: it
// releases the database, resets the session again, restores the saved application info and puts
// the screen dialogs back.
class BarraEstado : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        // Any box the code tries to show is recorded by the scripted service instead of waiting
        // for a user, so a test can check afterwards that none came up.
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        // The version numbers set below are global, so the application info is saved here for
        // TearDown to put back.
        app_ = rt::App();
        rt::App().Major = 3;
        rt::App().Minor = 14;
        rt::App().Revision = 159;
        db::DB_Dll& base = db::gDB();
        base.gServidor = empresa.server();
        base.gDBName = empresa.database();
        // The login and password are the database's own name, which is why the user panel reads
        // "Uid: " plus the database name before anyone signs in.
        base.gUsuario = empresa.database();
        base.gUserPassWord = empresa.database();
        // A fatal assertion in SetUp keeps the test body from running, so no test works on a
        // closed database.
        base.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(base.gOpenFlag);
        // The fixture's bar has all seven panels, including the register's.
        barra = ArmaBarra(true);
    }
    void TearDown() override
    {
        db::releaseGDB();
        sesion::resetSession();
        rt::App() = app_;
        // Later suites outside this fixture get the screen dialogs back.
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    }
    // The main window's seven panels; `conCaja` false leaves the register's panel out.
    static std::unique_ptr<ctl::StatusBar> ArmaBarra(bool conCaja)
    {
        auto b = std::make_unique<ctl::StatusBar>();
        b->addPanel(QStringLiteral("MENSAJE"));
        b->addPanel(QStringLiteral("SERVER"));
        b->addPanel(QStringLiteral("BASEDEDATOS"));
        b->addPanel(QStringLiteral("USUARIO"));
        if (conCaja) b->addPanel(QStringLiteral("CAJA"));
        // The date panel has no key, so it can only be reached by position: the sixth panel, or
        // the fifth when the register's panel is left out.
        b->addPanel(QString(), ctl::StatusBarPanel::sbrDate);
        b->addPanel(QStringLiteral("VERSION"));
        // The bar is 1200 pixels wide before any load, and the width test measures its shares
        // against that.
        b->resize(1200, 24);
        return b;
    }
    QString texto(const QString& clave) const { return barra->Panels(clave).Text(); }
    QString ayuda(const QString& clave) const { return barra->Panels(clave).label()->toolTip(); }
    static long filasCaja(const QString& descripcion)
    {
        // The description goes through SQLValue with a quote so that a value such as "CAJA O'1"
        // stays one literal in the statement.
        const ado::Recordset rs =
            db::gDB().gCnn.Execute(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE DESCRIPCION = ") +
                                   db::gDB().SQLValue(rt::Variant(descripcion), QStringLiteral("'")));
        // COUNT(*) always returns one row, so the first column is read without checking for an
        // empty result.
        return static_cast<long>(rs[0].toLong());
    }

    testsupport::TempDatabase empresa{true};
    std::shared_ptr<ui::ScriptedDialogs> dialogos;
    std::unique_ptr<ctl::StatusBar> barra;

private:
    rt::AppInfo app_;
};

TEST_F(BarraEstado, MuestraLosDatosDeLaSesionConSusAyudas)
{
    sesion::session().gCaja = QStringLiteral("2");
    sesion::CargaBarraEstado(*barra, QStringLiteral("Listo"));

    EXPECT_EQ(texto(QStringLiteral("MENSAJE")), QStringLiteral("Listo"));
    EXPECT_EQ(texto(QStringLiteral("SERVER")), QStringLiteral("Srv: ") + empresa.server());
    EXPECT_EQ(texto(QStringLiteral("BASEDEDATOS")), QStringLiteral("Db: ") + empresa.database());
    // Before sign-in the database login is shown.
    EXPECT_EQ(texto(QStringLiteral("USUARIO")), QStringLiteral("Uid: ") + empresa.database());
    // The register's panel shows the session's number followed by the description stored for it.
    EXPECT_EQ(texto(QStringLiteral("CAJA")), QStringLiteral("2 CAJA 2"));
    EXPECT_EQ(texto(QStringLiteral("VERSION")), QStringLiteral("V.3.14.159"));
    // Each session panel's tooltip repeats its text, so a cut text can still be read in full,
    // while the version panel has no tooltip.
    for (const QString& clave :
         {QStringLiteral("SERVER"), QStringLiteral("BASEDEDATOS"), QStringLiteral("USUARIO"), QStringLiteral("CAJA")})
        EXPECT_EQ(ayuda(clave), texto(clave)) << clave.toStdString();
    EXPECT_TRUE(ayuda(QStringLiteral("VERSION")).isEmpty());
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(BarraEstado, ElAnchoSeRepartePorPosicion)
{
    sesion::CargaBarraEstado(*barra, QString());
    std::vector<int> anchos;
    int total = 0;
    for (int i = 1; i <= 7; ++i) {
        // Panels are numbered from 1, and maximumWidth is the share assigned to each panel, not
        // the width it is drawn at.
        anchos.push_back(barra->Panels(i).label()->maximumWidth());
        total += anchos.back();
    }
    EXPECT_LE(total, barra->width());
    // Rounding each share down loses less than a pixel per panel, so the seven together stay
    // between 80% and 100% of the bar.
    EXPECT_GT(total, barra->width() * 8 / 10);
    // Shares 0.05, 0.15, 0.15, 0.15, 0.1, 0.1, 0.3 (whole pixels, rounded down).
    EXPECT_NEAR(anchos[1], 3 * anchos[0], 3);
    EXPECT_EQ(anchos[1], anchos[2]);
    EXPECT_EQ(anchos[2], anchos[3]);
    EXPECT_EQ(anchos[4], anchos[5]);
    EXPECT_NEAR(anchos[6], 2 * anchos[1], 1);
    EXPECT_NEAR(anchos[4], 2 * anchos[0], 2);
}

TEST_F(BarraEstado, UnaSegundaLlamadaSoloCambiaElMensaje)
{
    sesion::session().gUsuarioActual = QStringLiteral("ANA");
    sesion::CargaBarraEstado(*barra, QStringLiteral("uno"));
    EXPECT_EQ(texto(QStringLiteral("USUARIO")), QStringLiteral("Uid: ANA"));
    const QString servidor = texto(QStringLiteral("SERVER"));
    const QString caja = texto(QStringLiteral("CAJA"));

    sesion::session().gUsuarioActual = QStringLiteral("LUIS");
    sesion::session().gCaja = QStringLiteral("9");
    db::gDB().gServidor = QStringLiteral("OTRO");
    // Every fact behind the panels changes before the second call, so any panel the call rewrote
    // would show the change.
    sesion::CargaBarraEstado(*barra, QStringLiteral("dos"));

    EXPECT_EQ(texto(QStringLiteral("MENSAJE")), QStringLiteral("dos"));
    EXPECT_EQ(texto(QStringLiteral("SERVER")), servidor);
    EXPECT_EQ(texto(QStringLiteral("USUARIO")), QStringLiteral("Uid: ANA"));
    EXPECT_EQ(texto(QStringLiteral("CAJA")), caja);
    // Register 9 is never added to V_TA_Cajas, which shows the second call does not reach the
    // register's table at all.
    EXPECT_EQ(filasCaja(QStringLiteral("CAJA 9")), 0);
}

// A register missing from the table is created once, with the number as the session holds it.
struct CasoCaja {
    const char* nombre;
    QString cajaSesion;  // as the session holds it before the call
    // The register the session holds after the call.
    QString cajaFinal;
    QString codigo;  // IDCAJAS as stored
    // Built as "CAJA " plus the session's register exactly as held, so " 8" gives two blanks.
    QString descripcion;
    // Only "CAJA 1" is present before the call; every other case starts with no row.
    long filasAntes;
};
void PrintTo(const CasoCaja& caso, std::ostream* os) { *os << caso.nombre; }

class CajaDeLaSesion : public BarraEstado, public ::testing::WithParamInterface<CasoCaja> {};

TEST_P(CajaDeLaSesion, ExisteDespuesDeCargarLaBarra)
{
    const CasoCaja& caso = GetParam();
    EXPECT_EQ(filasCaja(caso.descripcion), caso.filasAntes);
    sesion::session().gCaja = caso.cajaSesion;

    sesion::CargaBarraEstado(*barra, QString());
    // The second load, on a new bar, must not add a second row, which proves the register is
    // created only once.
    sesion::CargaBarraEstado(*ArmaBarra(true), QString());

    // An empty register in the session becomes "1" after the load.
    EXPECT_EQ(sesion::session().gCaja, caso.cajaFinal);
    EXPECT_EQ(texto(QStringLiteral("CAJA")), caso.cajaFinal + u' ' + caso.descripcion);
    EXPECT_EQ(filasCaja(caso.descripcion), 1);
    const ado::Recordset rs =
        db::gDB().gCnn.Execute(QStringLiteral("SELECT IDCAJAS FROM V_TA_CAJAS WHERE DESCRIPCION = ") +
                               db::gDB().SQLValue(rt::Variant(caso.descripcion), QStringLiteral("'")));
    // As the cases show, a numeric register is stored right-aligned in four characters, so "7"
    // becomes "   7", while "O'1" is kept as given.
    EXPECT_EQ(rs[0].toString(), caso.codigo);
    EXPECT_TRUE(dialogos->shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Casos, CajaDeLaSesion,
                         ::testing::Values(CasoCaja{"SinCajaUsaLaUno", QString(), QStringLiteral("1"),
                                                    QStringLiteral("   1"), QStringLiteral("CAJA 1"), 1},
                                           CasoCaja{"CajaNueva", QStringLiteral("7"), QStringLiteral("7"),
                                                    QStringLiteral("   7"), QStringLiteral("CAJA 7"), 0},
                                           CasoCaja{"CajaConBlancos", QStringLiteral(" 8"), QStringLiteral(" 8"),
                                                    QStringLiteral("   8"), QStringLiteral("CAJA  8"), 0},
                                           CasoCaja{"CajaConApostrofo", QStringLiteral("O'1"), QStringLiteral("O'1"),
                                                    QStringLiteral("O'1"), QStringLiteral("CAJA O'1"), 0}),
                         [](const ::testing::TestParamInfo<CasoCaja>& caso) { return std::string(caso.param.nombre); });

// With the message panel yielding its room, the session's panels show their texts whole (a server's
// folder is long) while the message panel keeps its own share at least; on a bar too narrow for
// that the message panel keeps its share and the others share the rest, the shortest texts whole
// first, and the tooltips carry the texts cut.
struct CasoCesion {
    const char* nombre;
    int ancho;
    int enteros;  // the panels from the last that show whole: 6 all of them, 5 all but the server
};
void PrintTo(const CasoCesion& caso, std::ostream* os) { *os << caso.nombre; }

class CesionDelMensaje : public BarraEstado, public ::testing::WithParamInterface<CasoCesion> {
protected:
    // Reads the width each panel is actually drawn at, not its maximum, so the yielded room shows
    // up here.
    std::vector<int> anchos() const
    {
        std::vector<int> lista;
        for (int i = 1; i <= barra->PanelCount(); ++i) lista.push_back(barra->Panels(i).label()->width());
        return lista;
    }
    // The panel's text shows whole: a framed label keeps half an "x" of indent beside it.
    static bool entero(const QLabel& panel)
    {
        const QFontMetrics medidas = panel.fontMetrics();
        // The text's advance, the margin on both sides and half an "x" must all fit inside the
        // label's contents.
        return medidas.horizontalAdvance(panel.text()) + 2 * panel.margin() + medidas.horizontalAdvance(u'x') / 2 <=
               panel.contentsRect().width();
    }
};

TEST_P(CesionDelMensaje, LosPanelesMuestranSusTextosMientrasElMensajeConserveSuParte)
{
    const CasoCesion& caso = GetParam();
    // The shares add up to 1.0, with the message panel holding the largest part.
    const std::vector<double> partes = {0.34, 0.14, 0.12, 0.12, 0.1, 0.08, 0.1};
    sesion::CargaBarraEstado(*barra, QString());
    barra->Panels(QStringLiteral("SERVER"))
        .setText(QStringLiteral("Srv: sqlite:/home/contadora/empresas/2024/rosario"));
    barra->resize(caso.ancho, 24);
    barra->setPanelShares(partes);
    const std::vector<int> porPartes = anchos();
    // The shares alone must cut the server's text; otherwise nothing would depend on the message
    // panel yielding room.
    ASSERT_FALSE(entero(*barra->Panels(QStringLiteral("SERVER")).label())) << "the shares alone show the server whole";

    // The same shares are applied again, now with the message panel yielding room; porPartes keeps
    // the layout without yielding to compare against.
    barra->setPanelShares(partes, 1);
    const std::vector<int> cedidos = anchos();
    // Only when every other panel shows whole may the message panel get more than its share;
    // otherwise it keeps exactly its share.
    if (caso.enteros == 6)
        EXPECT_GE(cedidos[0], porPartes[0]);
    else
        EXPECT_EQ(cedidos[0], porPartes[0]);
    // The whole panels are counted from the last one: 6 checks panels 2 to 7, 5 checks 3 to 7,
    // leaving the server out, and 0 checks none.
    for (int i = barra->PanelCount() - caso.enteros + 1; i <= barra->PanelCount(); ++i)
        EXPECT_TRUE(entero(*barra->Panels(i).label())) << barra->Panels(i).Text().toStdString();
    // A cut panel takes no less than a whole one (to the pixel the even parts round to): the room
    // goes to the longer texts.
    for (int i = 2; i <= barra->PanelCount(); ++i) {
        if (entero(*barra->Panels(i).label())) continue;
        for (int j = 2; j <= barra->PanelCount(); ++j)
            EXPECT_GE(cedidos[static_cast<size_t>(i - 1)], cedidos[static_cast<size_t>(j - 1)] - 1)
                << barra->Panels(i).Text().toStdString() << " beside " << barra->Panels(j).Text().toStdString();
    }
    // The bar still fits its width.
    int total = 0;
    for (const int ancho : cedidos) total += ancho;
    EXPECT_LE(total, caso.ancho);
}

INSTANTIATE_TEST_SUITE_P(Anchos, CesionDelMensaje,
                         ::testing::Values(CasoCesion{"Amplia", 1200, 6}, CasoCesion{"Media", 850, 5},
                                           CasoCesion{"Estrecha", 500, 0}),
                         [](const ::testing::TestParamInfo<CasoCesion>& caso) {
                             return std::string(caso.param.nombre);
                         });

TEST_F(BarraEstado, UnPanelQueFaltaSePasaPorAlto)
{
    const auto sinCaja = ArmaBarra(false);
    sesion::session().gCaja = QStringLiteral("2");
    // A missing register panel produces no error: the panels that are present are still filled,
    // and their tooltips are still set.
    sesion::CargaBarraEstado(*sinCaja, QStringLiteral("hola"));
    EXPECT_EQ(sinCaja->Panels(QStringLiteral("MENSAJE")).Text(), QStringLiteral("hola"));
    EXPECT_EQ(sinCaja->Panels(QStringLiteral("BASEDEDATOS")).Text(), QStringLiteral("Db: ") + empresa.database());
    EXPECT_EQ(sinCaja->Panels(QStringLiteral("VERSION")).Text(), QStringLiteral("V.3.14.159"));
    EXPECT_EQ(sinCaja->Panels(QStringLiteral("USUARIO")).label()->toolTip(),
              sinCaja->Panels(QStringLiteral("USUARIO")).Text());
}

}  // namespace
