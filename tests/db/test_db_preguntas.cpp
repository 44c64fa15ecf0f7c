// The database object's questions answered with no window: a recording set of answers stands in for
// the screen; each question reaches it with the screen's texts, no dialog or window opens, and a
// "close the program" answer leaves the process running while the statement gives up.
#include "DbFixture.h"
#include "db/EnlacesSesion.h"
#include "db/PreguntasBaseDatos.h"
#include "db/frmReconectar.h"

#include <QApplication>
#include <deque>

namespace {

// Records every question with its text, buttons and title, and answers from a queue. It also
// counts reconnections and close requests and notes whether a reconnect window was ever visible.
class PreguntasGrabadas : public db::PreguntasSinVentana {
public:
    struct Pregunta {
        QString texto;
        int botones;
        QString titulo;
    };
    PreguntasGrabadas()
            : PreguntasSinVentana([this](const QString& texto, int botones, const QString& titulo) {
                  hechas.push_back({texto, botones, titulo});
                  // When no answer is queued, the answer that gives up for these buttons is used:
                  // Abort, Cancel, No or OK, as the default test lists.
                  if (respuestas.empty()) return RespuestaQueDesiste(botones);
                  const int r = respuestas.front();
                  respuestas.pop_front();
                  return r;
              })
    {}
    bool Reconecta(int intentos, const QString& rutina, const std::function<bool()>& intento) override
    {
        ++reconexiones;
        // A visible reconnect window is looked for before the base class makes its attempts.
        hayVentana = hayVentana || ventanaDeReconexionAbierta();
        return PreguntasSinVentana::Reconecta(intentos, rutina, intento);
    }
    // Only counted here, so a close request never ends the test process.
    void CierraPrograma() override { ++cierres; }
    // Scans the top-level widgets for a visible frmReconectar.
    static bool ventanaDeReconexionAbierta()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<db::frmReconectar*>(w) && w->isVisible()) return true;
        return false;
    }

    std::vector<Pregunta> hechas;
    std::deque<int> respuestas;
    int reconexiones = 0;
    int cierres = 0;
    bool hayVentana = false;
};

class SinVentana : public dbtest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        // Each test gets fresh records installed on the shared object after ConBase has set it up.
        preguntas = std::make_shared<PreguntasGrabadas>();
        o().FijaPreguntas(preguntas);
    }
    void TearDown() override
    {
        // Nothing went to the screen.
        EXPECT_TRUE(dialogos->shown().empty());
        // No reconnect window may be left visible after any test.
        EXPECT_FALSE(PreguntasGrabadas::ventanaDeReconexionAbierta());
        ConBase::TearDown();
    }
    static db::DB_Dll& o() { return db::gDB(); }
    std::shared_ptr<PreguntasGrabadas> preguntas;
};

TEST_F(SinVentana, ElTratamientoDeErroresPreguntaYDevuelveLaRespuesta)
{
    preguntas->respuestas.push_back(ui::vbRetry);
    // The error 3021 is turned into the text "Ha ocurrido el Siguiente Error (3021) Sin registro",
    // asked with Abort/Retry/Ignore plus critical, and the queued vbRetry is returned unchanged.
    const int r = o().TratamientoErrores(rt::RuntimeError(3021, QStringLiteral("Sin registro")), std::nullopt,
                                         QStringLiteral("Rutina"));
    EXPECT_EQ(r, ui::vbRetry);
    ASSERT_EQ(preguntas->hechas.size(), 1u);
    EXPECT_EQ(preguntas->hechas[0].texto, QStringLiteral("Ha ocurrido el Siguiente Error (3021) Sin registro"));
    EXPECT_EQ(preguntas->hechas[0].botones, ui::vbAbortRetryIgnore + ui::vbCritical);
    EXPECT_TRUE(preguntas->hechas[0].titulo.contains(QStringLiteral(" - Rutina Aviso al operador!!!")));
}

TEST_F(SinVentana, ElErrorDeUnaLecturaYDeUnaBusquedaSeContestanSinVentana)
{
    ado::Recordset rs;
    // A failed read and a failed lookup each ask one question. Their titles, AbrirRecordset and
    // "Aviso al Operador", tell them apart.
    o().AbrirRecordset(QStringLiteral("SELECT * FROM TABLA_INEXISTENTE"), rs);
    EXPECT_FALSE(rs.isOpen());
    EXPECT_FALSE(o().ExisteEnTabla(QStringLiteral("OTRA_INEXISTENTE"), QStringLiteral("1"), QStringLiteral("X"),
                                   nullptr, rt::Variant(8L), QString(), true));
    ASSERT_EQ(preguntas->hechas.size(), 2u);
    EXPECT_EQ(preguntas->hechas[0].titulo, QStringLiteral("AbrirRecordset"));
    EXPECT_EQ(preguntas->hechas[1].titulo, QStringLiteral("Aviso al Operador"));
}

TEST_F(SinVentana, EnlacePerdidoSePreguntaYSeReconectaSinVentanaNiPausas)
{
    o().gCnn.simulateConnectionLoss(2);  // the silent attempt and the first attempt after the question fail
    // Yes to the lost-link question leads to one Reconecta call. It succeeds without a window and
    // without waits, since esperas stays empty, and the read then opens.
    preguntas->respuestas.push_back(ui::vbYes);
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs);
    EXPECT_TRUE(rs.isOpen());
    ASSERT_EQ(preguntas->hechas.size(), 1u);
    EXPECT_TRUE(preguntas->hechas[0].texto.startsWith(QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (")));
    EXPECT_EQ(preguntas->hechas[0].titulo, QStringLiteral("Conexión a la base de datos"));
    EXPECT_EQ(preguntas->reconexiones, 1);
    EXPECT_FALSE(preguntas->hayVentana);
    EXPECT_TRUE(esperas.empty());
    EXPECT_EQ(preguntas->cierres, 0);
}

// "No" to the lost link: the close goes to the caller's answers, the process goes on and the reading
// gives up.
TEST_F(SinVentana, CerrarElProgramaLoDecideQuienPregunta)
{
    // With no answer queued, the Yes/No question gets No. That causes one CierraPrograma and no
    // Reconecta, and AbrirRecordset returns without throwing and with the recordset closed.
    o().gCnn.simulateConnectionLoss(1000);
    ado::Recordset rs;
    EXPECT_NO_THROW(o().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs));
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(preguntas->cierres, 1);
    EXPECT_EQ(preguntas->reconexiones, 0);
    ASSERT_EQ(preguntas->hechas.size(), 1u);
    EXPECT_EQ(preguntas->hechas[0].botones, ui::vbYesNo + ui::vbCritical);
}

TEST_F(SinVentana, RedCaidaEnUnaSentenciaPreguntaYNoQuedaEnBucle)
{
    o().gCnn.simulateConnectionLoss(1000);
    o().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('9', 'x')"));
    // At least one question is required, since a lasting loss may ask more than once. The last
    // question carries the statement's own title and text, and the failure stays in gCnn.Errors().
    ASSERT_GE(preguntas->hechas.size(), 1u);
    EXPECT_EQ(preguntas->hechas.back().titulo, QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_TRUE(preguntas->hechas.back().texto.contains(QStringLiteral("Se perdio la conexion con la base de datos")));
    EXPECT_GE(preguntas->cierres, 1);
    EXPECT_FALSE(o().gCnn.Errors().empty());
}

// The session's questions serve every object that was given none of its own.
TEST_F(SinVentana, LasPreguntasDeLaSesionSirvenATodoObjetoSinLasPropias)
{
    auto deLaSesion = std::make_shared<PreguntasGrabadas>();
    db::EnlacesSesion enlaces = db::enlacesSesion();
    enlaces.Preguntas = deLaSesion;
    // The session links now carry their own answers. An object with none of its own uses them,
    // while o() keeps its own until FijaPreguntas(nullptr) sends it back to the session's.
    db::fijaEnlacesSesion(enlaces);
    db::DB_Dll otro;
    EXPECT_EQ(&otro.Preguntas(), deLaSesion.get());
    EXPECT_EQ(&o().Preguntas(), preguntas.get());
    otro.TratamientoErrores(rt::RuntimeError(5, QStringLiteral("x")));
    EXPECT_EQ(deLaSesion->hechas.size(), 1u);
    o().FijaPreguntas(nullptr);
    EXPECT_EQ(&o().Preguntas(), deLaSesion.get());
    sesion::EnlazaCapasInferiores();
}

TEST(PreguntasSinVentanaPorDefecto, DesistenYNoTecleanNada)
{
    db::PreguntasSinVentana p;
    struct Caso {
        int botones;
        int respuesta;
    };
    // With no answers given, every button set gets its giving-up choice.
    for (const Caso c :
         {Caso{ui::vbOKOnly, ui::vbOK}, Caso{ui::vbOKCancel, ui::vbCancel},
          Caso{ui::vbAbortRetryIgnore + ui::vbCritical, ui::vbAbort}, Caso{ui::vbYesNoCancel, ui::vbCancel},
          Caso{ui::vbYesNo + ui::vbCritical, ui::vbNo}, Caso{ui::vbRetryCancel, ui::vbCancel}})
        EXPECT_EQ(p.Mensaje(QStringLiteral("?"), c.botones, QString()), c.respuesta) << c.botones;
    // Entrada answers with an empty string and InformaError with vbAbort.
    EXPECT_EQ(p.Entrada(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access")), QString());
    EXPECT_EQ(p.InformaError(rt::RuntimeError(5, QStringLiteral("x")), QStringLiteral("R")), ui::vbAbort);
    int intentos = 0;
    // Reconecta repeats the attempt until it succeeds or the count runs out. That means 3 calls
    // and true when the third succeeds, and 10 calls and false when none do.
    EXPECT_TRUE(p.Reconecta(10, QString(), [&] { return ++intentos == 3; }));
    EXPECT_EQ(intentos, 3);
    intentos = 0;
    EXPECT_FALSE(p.Reconecta(10, QString(), [&] { return ++intentos > 10; }));
    EXPECT_EQ(intentos, 10);
    p.CierraPrograma();  // the process goes on
}

}  // namespace
