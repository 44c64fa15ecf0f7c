// The code-lookup control in a small host window, driven offscreen: its own connection and
// configuration switches, typing and the list, the search on its own thread (slow statements, late
// answers, closing mid-search), the Enter rule, the event with the whole code, the direct add (code
// tables, motives with their VAT rows) and the failures on its own connection.
#include "ConsultaFixture.h"
#include "lookup/AltaDirecta.h"
#include "lookup/BusquedaCodigo.h"
#include "lookup/LectorBusqueda.h"
#include "platform/App.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace {

using lookup::BusquedaCodigo;
using namespace std::chrono_literals;

// The search statements as the search's thread runs them: counted, and, when asked, each held at a
// gate until the test lets it go (a slow query whose end the test decides) or made to sleep a while.
class ConsultasDeBusqueda {
public:
    std::optional<ado::Error> paso(const QString& texto)
    {
        if (!texto.startsWith(QLatin1String("select top 100"))) return std::nullopt;
        std::unique_lock lock(m_);
        const int mia = ++empezadas_;
        cv_.notify_all();
        if (compuerta_) cv_.wait_for(lock, 10s, [&] { return !compuerta_ || liberadas_ >= mia; });
        const auto pausa = pausa_;
        lock.unlock();
        std::this_thread::sleep_for(pausa);
        lock.lock();
        ++terminadas_;
        cv_.notify_all();
        return std::nullopt;
    }
    void cierraCompuerta()
    {
        fija([&] { compuerta_ = true; });
    }
    void abreCompuerta()
    {
        fija([&] { compuerta_ = false; });
    }
    void libera(int hasta)
    {
        fija([&] { liberadas_ = hasta; });
    }
    void pausa(std::chrono::milliseconds ms)
    {
        fija([&] { pausa_ = ms; });
    }
    // Waits (at most a few seconds, so a fault fails the test instead of hanging it) until `n`
    // statements have started.
    bool esperaEmpezadas(int n)
    {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, 5s, [&] { return empezadas_ >= n; });
    }
    int empezadas()
    {
        const std::lock_guard lock(m_);
        return empezadas_;
    }
    int terminadas()
    {
        const std::lock_guard lock(m_);
        return terminadas_;
    }

private:
    template <typename F>
    void fija(F cambio)
    {
        {
            const std::lock_guard lock(m_);
            cambio();
        }
        cv_.notify_all();
    }
    std::mutex m_;
    std::condition_variable cv_;
    int empezadas_ = 0;
    int terminadas_ = 0;
    int liberadas_ = 0;
    bool compuerta_ = false;
    std::chrono::milliseconds pausa_{0};
};

class BusquedaCodigoTest : public consultatest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        host = std::make_unique<QWidget>();
        auto* disposicion = new QVBoxLayout(host.get());
        control = new BusquedaCodigo(host.get());
        disposicion->addWidget(control);
        control->setEsperaBusqueda(0);
        host->resize(300, 260);
        host->show();
        control->setConnString(base.connectionString());
        sesion::session().gUsuarioActual = QStringLiteral("ANA");
        ejecuta(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'D010301'), ('ANA', 'D010180')"));
    }
    void TearDown() override
    {
        consultas.abreCompuerta();
        host.reset();
        ConBase::TearDown();
    }
    void teclea(const QString& texto) { QTest::keyClicks(control->TxtBusqueda, texto); }
    void tecla(Qt::Key k, QWidget* w = nullptr) { QTest::keyClick(w ? w : control->TxtBusqueda, k); }
    // The search statements of the control's search thread go through `consultas`.
    void observaLaBusqueda()
    {
        control->ajustaConexionBusqueda([this](ado::Connection& c) {
            c.setFaultHook([this](const QString& texto) { return consultas.paso(texto); });
        });
    }
    // The list once the answer to the text shown is in.
    QStringList codigosDeLaLista() const
    {
        control->completaBusqueda();
        return codigosMostrados();
    }
    QStringList codigosMostrados() const
    {
        QStringList codigos;
        for (int i = 0; i < control->LstBusqueda->count(); ++i)
            codigos << control->LstBusqueda->item(i)->data(Qt::UserRole).toString();
        return codigos;
    }
    ConsultasDeBusqueda consultas;  // outlives the control and its search thread
    std::unique_ptr<QWidget> host;
    BusquedaCodigo* control = nullptr;
};

// ---- Connection and configuration ------------------------------------------------------------------

TEST_F(BusquedaCodigoTest, AbreSuConexionYLeeLosInterruptoresPorElProcedimiento)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES "
                           "('DeshabilitaBusquedaCodigo', 'si', NULL), ('Mensaje_Bienvenida', '', 'Hola'), "
                           "('OtraClave', '', 'aux')"));
    control->AbrirConexion();
    EXPECT_TRUE(control->ConexionAbierta());
    EXPECT_EQ(control->Conexion().DefaultDatabase(), base.database());
    EXPECT_TRUE(control->DeshabilitarBCTodos);
    EXPECT_FALSE(control->DeshabilitarBCArticulos);

    QString aux = QStringLiteral("x");
    EXPECT_EQ(control->sp_Cfg(QStringLiteral("NoExiste"), aux), QStringLiteral(" "));
    EXPECT_TRUE(aux.isEmpty());
    EXPECT_EQ(control->sp_Cfg(QStringLiteral("mensaje_bienvenida"), aux), QStringLiteral("Hola"));
    EXPECT_EQ(control->sp_Cfg(QStringLiteral("OtraClave"), aux), QString());
    EXPECT_EQ(aux, QStringLiteral("aux"));
    // A quote in the key goes in as part of the value.
    EXPECT_EQ(control->sp_Cfg(QStringLiteral("x' OR 1=1 --"), aux), QStringLiteral(" "));
    EXPECT_TRUE(dialogos->shown().empty());

    // Disabled: the set-up answers False and only the tag changes.
    EXPECT_FALSE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    EXPECT_EQ(control->TxtBusqueda->property("Tag").toString(), QStringLiteral("V_TA_ORIGEN"));
    EXPECT_TRUE(control->Tabla().isEmpty());
}

TEST_F(BusquedaCodigoTest, CadenasDeConexionQueFallan)
{
    // Blank: nothing opens and nothing is shown.
    control->setConnString(QStringLiteral("   "));
    control->AbrirConexion();
    EXPECT_FALSE(control->ConexionAbierta());
    EXPECT_TRUE(dialogos->shown().empty());

    // No database part: the reporter's box; abort leaves it closed.
    control->setConnString(QStringLiteral("PROVIDER=SQLOLEDB;Server=") + base.server());
    dialogos->answer(ui::vbAbort);
    control->AbrirConexion();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (5) ")));
    EXPECT_TRUE(dialogos->shown()[0].title.endsWith(QStringLiteral(" Aviso al operador!!! ")));
    EXPECT_EQ(dialogos->shown()[0].buttons, 18);
    EXPECT_FALSE(control->ConexionAbierta());

    // A server that is not there: retry asks again, abort leaves.
    control->setConnString(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:/no/existe;Database=NADA"));
    dialogos->answer(ui::vbRetry);
    dialogos->answer(ui::vbAbort);
    control->AbrirConexion();
    EXPECT_EQ(dialogos->shown().size(), 3u);
    EXPECT_FALSE(control->ConexionAbierta());
    // Searching then finds nothing and shows nothing more.
    dialogos->answer(ui::vbAbort);  // the set-up tries to open it once
    EXPECT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    teclea(QStringLiteral("ab"));
    EXPECT_TRUE(codigosDeLaLista().isEmpty());
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(BusquedaCodigoTest, ErrorNumeroCeroNoMuestraNada)
{
    EXPECT_EQ(control->TratamientoErrores(rt::RuntimeError(0, QString())), 0);
    dialogos->answer(ui::vbIgnore);
    EXPECT_EQ(
        control->TratamientoErrores(rt::RuntimeError(7, QStringLiteral(" Sin memoria "), QStringLiteral("Origen")),
                                    std::nullopt, QStringLiteral("Rutina")),
        ui::vbIgnore);
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Ha ocurrido el Siguiente Error (7) Sin memoria"));
    EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Origen - Rutina Aviso al operador!!! "));
}

// ---- Typing, list, keys, event --------------------------------------------------------------------

TEST_F(BusquedaCodigoTest, TecleaListaFlechasYEnterDevuelveElCodigoEntero)
{
    const QString largo = QStringLiteral("ART-0000000000000000012");  // longer than 15 characters
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('") + largo +
            QStringLiteral("', 'ACEITE 10W40'), ('A2', 'ACEITE 20W50'), ('A3', 'FILTRO')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_MA_ARTICULOS")));
    EXPECT_TRUE(control->imgMas->isHidden());  // articles allow no direct add
    QSignalSpy evento(control, &BusquedaCodigo::CodigoObtenido);

    teclea(QStringLiteral("ace 10"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{largo});
    EXPECT_EQ(control->CodigoNoConfirmado, QStringLiteral("ace 10"));
    EXPECT_TRUE(control->Buscar.isEmpty());

    QTest::keyClick(control->TxtBusqueda, Qt::Key_Backspace);
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Backspace);
    EXPECT_EQ(codigosDeLaLista(), (QStringList{largo, QStringLiteral("A2")}));

    // Down moves into the list and picks its first line: the description comes up without a search.
    tecla(Qt::Key_Down);
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("ACEITE 10W40"));
    EXPECT_EQ(control->LstBusqueda->count(), 2);
    tecla(Qt::Key_Down, control->LstBusqueda);
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("ACEITE 20W50"));
    tecla(Qt::Key_Up, control->LstBusqueda);
    tecla(Qt::Key_Return, control->LstBusqueda);
    ASSERT_EQ(evento.count(), 1);
    EXPECT_EQ(control->codigo, largo);

    // Typing after a pick searches again (the skipped change was the pick's own).
    control->TxtBusqueda->setFocus();
    control->TxtBusqueda->clear();
    teclea(QStringLiteral("fil"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("A3")});
    const QPoint linea = control->LstBusqueda->visualItemRect(control->LstBusqueda->item(0)).center();
    QTest::mouseClick(control->LstBusqueda->viewport(), Qt::LeftButton, {}, linea);
    QTest::mouseDClick(control->LstBusqueda->viewport(), Qt::LeftButton, {}, linea);
    EXPECT_EQ(control->codigo, QStringLiteral("A3"));

    // Esc: the control and the text box each hand over an empty code.
    evento.clear();
    tecla(Qt::Key_Escape);
    EXPECT_EQ(evento.count(), 2);
    EXPECT_TRUE(control->codigo.isEmpty());
    EXPECT_EQ(control->LstBusqueda->count(), 0);
}

TEST_F(BusquedaCodigoTest, ImagenesYRetrocesoEnLaLista)
{
    ejecuta(QStringLiteral(
        "INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'NORTE'), ('   2', 'NORESTE')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    teclea(QStringLiteral("nor"));
    ASSERT_EQ(codigosDeLaLista().size(), 2);
    tecla(Qt::Key_Down);  // NORESTE, the first by description
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("NORESTE"));
    // Backspace released in the list takes the last character off and searches again.
    QTest::keyRelease(control->LstBusqueda, Qt::Key_Backspace);
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("NOREST"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("   2")});
    control->LstBusqueda->setCurrentRow(0);
    control->IMGOK->click();  // a line is selected: its code
    EXPECT_EQ(control->codigo, QStringLiteral("2"));
    control->ImgX->click();
    EXPECT_TRUE(control->codigo.isEmpty());
    EXPECT_TRUE(control->TxtBusqueda->text().isEmpty());
    EXPECT_EQ(control->LstBusqueda->count(), 0);
    teclea(QStringLiteral("SUR"));
    control->IMGOK->click();  // no line: as Enter in the text box
    EXPECT_EQ(control->codigo, QStringLiteral("SUR"));
}

TEST_F(BusquedaCodigoTest, ReglaDeEnterYOfertaDeAlta)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'NORTE')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    EXPECT_FALSE(control->imgMas->isHidden());

    teclea(QStringLiteral("SUR"));  // four characters or fewer: taken as typed
    tecla(Qt::Key_Return);
    EXPECT_EQ(control->codigo, QStringLiteral("SUR"));

    control->TxtBusqueda->clear();
    teclea(QStringLiteral("ACEITE NUEVO"));
    dialogos->answer(ui::vbNo);
    tecla(Qt::Key_Return);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("ORIGEN\r\nDesea dar de alta un registro nuevo?"));
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(control->codigo, QStringLiteral("ACEITE NUEVO"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_ORIGEN")), 1);
}

TEST_F(BusquedaCodigoTest, TecleoEnRafagaCorreUnaSolaBusqueda)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'NORTE')"));
    control->setEsperaBusqueda(50);
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    observaLaBusqueda();
    teclea(QStringLiteral("nort"));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("nort"));  // every key shown at once
    EXPECT_EQ(consultas.empezadas(), 0);
    QTRY_COMPARE(control->LstBusqueda->count(), 1);
    EXPECT_EQ(consultas.empezadas(), 1);
    // Enter with a search still pending runs it first.
    teclea(QStringLiteral("e"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(consultas.empezadas(), 2);
    EXPECT_EQ(control->LstBusqueda->count(), 1);
    EXPECT_EQ(control->codigo, QStringLiteral("norte"));
}

TEST_F(BusquedaCodigoTest, RestriccionDeVendedorYListaDePrecios)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TituloClientes', '1')"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1001', 'a'), ('1002', 'b')"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL, IDVENDEDOR) VALUES "
                           "('1001', 'GOMEZ SA', '5'), ('1002', 'GOMEZ HNOS', '6')"));
    ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, IdVendedor) VALUES ('LUIS', '5'), ('SINVEND', NULL)"));

    control->Usuario = QStringLiteral("LUIS");
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("vt_clientes")));
    EXPECT_EQ(control->filtroBusqueda(), QStringLiteral("and Dada_De_Baja = 0 and IDVENDEDOR = '5'"));
    teclea(QStringLiteral("gom"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("1001")});

    control->Usuario = QStringLiteral("SINVEND");
    control->TxtBusqueda->clear();
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("vt_clientes")));
    EXPECT_EQ(control->filtroBusqueda(), QStringLiteral("and Dada_De_Baja = 0"));

    ejecuta(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A1', 'TORNILLO'), ('A4', 'TORRE')"));
    ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, PRECIO) VALUES ('   1', 'A1', 10)"));
    control->idLista = QStringLiteral("1");
    control->TxtBusqueda->clear();
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_MA_ARTICULOS")));
    teclea(QStringLiteral("tor"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("A1")});
}

TEST_F(BusquedaCodigoTest, TextoConComillasYComodinesNoRompeLaBusqueda)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'O''BRIEN'), "
                           "('   2', '100% [A]'), ('   3', '100 AB')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    teclea(QStringLiteral("o'b"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("   1")});
    control->TxtBusqueda->clear();
    teclea(QStringLiteral("[a]"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("   2")});
    control->TxtBusqueda->clear();
    teclea(QStringLiteral("'; DROP TABLE V_TA_ORIGEN; --"));
    EXPECT_TRUE(codigosDeLaLista().isEmpty());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_ORIGEN")), 3);
}

TEST_F(BusquedaCodigoTest, ConexionDeLaBusquedaPerdidaSeReabreUnaVez)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'NORTE')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    // The search reads over a connection of its own: the control's one lost does not stop it.
    control->Conexion().simulateConnectionLoss();
    teclea(QStringLiteral("n"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("   1")});

    // The search's link lost: opened again once, silently, and the same search read again.
    control->ajustaConexionBusqueda([](ado::Connection& c) { c.simulateConnectionLoss(); });
    teclea(QStringLiteral("o"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("   1")});

    // Opening it again fails too: that search finds nothing, the next one opens it.
    control->ajustaConexionBusqueda([](ado::Connection& c) { c.simulateConnectionLoss(1); });
    teclea(QStringLiteral("r"));
    EXPECT_TRUE(codigosDeLaLista().isEmpty());
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Backspace);
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("   1")});
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(BusquedaCodigoTest, BusquedaLentaNoDetieneElTecleo)
{
    ejecuta(
        QStringLiteral("INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'NORTE'), ('   2', 'SUR')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    observaLaBusqueda();
    consultas.cierraCompuerta();
    teclea(QStringLiteral("n"));
    ASSERT_TRUE(consultas.esperaEmpezadas(1));
    // With that statement still held, the next keys are shown and handled, each a search of its own.
    teclea(QStringLiteral("ort"));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("nort"));
    EXPECT_EQ(control->CodigoNoConfirmado, QStringLiteral("nort"));
    EXPECT_EQ(control->TextoIngresado, QStringLiteral("nort"));
    EXPECT_TRUE(control->Buscar.isEmpty());
    EXPECT_EQ(consultas.terminadas(), 0);
    EXPECT_EQ(control->LstBusqueda->count(), 0);
    // Once it ends, only the newest of the three waiting runs ("no" and "nor" are dropped).
    consultas.abreCompuerta();
    QTRY_COMPARE(codigosMostrados(), QStringList{QStringLiteral("   1")});
    EXPECT_EQ(consultas.terminadas(), 2);
}

TEST_F(BusquedaCodigoTest, RespuestaTardiaNoReemplazaLaListaNueva)
{
    ejecuta(QStringLiteral(
        "INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'NORTE'), ('   2', 'NORESTE')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    observaLaBusqueda();
    consultas.cierraCompuerta();
    teclea(QStringLiteral("nor"));  // both rows
    ASSERT_TRUE(consultas.esperaEmpezadas(1));
    teclea(QStringLiteral("t"));  // only NORTE
    // The answer for "nor" comes back (the thread posts it before it starts the next statement) and
    // is left unused: the list stays as the newer text left it.
    consultas.libera(1);
    ASSERT_TRUE(consultas.esperaEmpezadas(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(control->LstBusqueda->count(), 0);
    consultas.libera(2);
    QTRY_COMPARE(codigosMostrados(), QStringList{QStringLiteral("   1")});

    // Cleared while a search is out: its answer, coming after the newer one, is left unused too.
    teclea(QStringLiteral("e"));  // "norte", held at the gate
    ASSERT_TRUE(consultas.esperaEmpezadas(3));
    control->ImgX->click();
    EXPECT_EQ(control->LstBusqueda->count(), 0);
    consultas.abreCompuerta();
    teclea(QStringLiteral("z"));
    EXPECT_TRUE(codigosDeLaLista().isEmpty());  // the thread answered "norte" before it read "z"
    QCoreApplication::processEvents();
    EXPECT_EQ(control->LstBusqueda->count(), 0);
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("z"));
}

TEST_F(BusquedaCodigoTest, EnterYFlechaAntesDeLaRespuestaLaEsperan)
{
    ejecuta(QStringLiteral(
        "INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'NORTE'), ('   2', 'NORESTE')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    ASSERT_FALSE(control->imgMas->isHidden());
    observaLaBusqueda();
    consultas.pausa(150ms);
    QSignalSpy evento(control, &BusquedaCodigo::CodigoObtenido);
    // More than four characters and a list still empty would offer the add; Enter waits for the
    // answer of the text typed, finds the row and takes the text without asking.
    teclea(QStringLiteral("norte"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos->shown().empty());
    ASSERT_EQ(evento.count(), 1);
    EXPECT_EQ(control->codigo, QStringLiteral("norte"));
    EXPECT_EQ(codigosMostrados(), QStringList{QStringLiteral("   1")});

    // Down waits too and picks the first line of the text typed.
    control->TxtBusqueda->clear();
    teclea(QStringLiteral("nor"));
    tecla(Qt::Key_Down);
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("NORESTE"));
    EXPECT_EQ(codigosMostrados(), (QStringList{QStringLiteral("   2"), QStringLiteral("   1")}));
}

TEST_F(BusquedaCodigoTest, CerrarElControlConUnaBusquedaEnCursoEsSeguro)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'NORTE')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    observaLaBusqueda();
    consultas.pausa(200ms);
    teclea(QStringLiteral("n"));
    ASSERT_TRUE(consultas.esperaEmpezadas(1));
    teclea(QStringLiteral("o"));  // waits behind the one in flight
    // Closing waits for the statement in flight only; the one waiting never runs, and the answer
    // posted to the closed control is dropped with it.
    host.reset();
    EXPECT_EQ(consultas.terminadas(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(consultas.empezadas(), 1);
}

// ---- Direct add -----------------------------------------------------------------------------------

TEST_F(BusquedaCodigoTest, AltaDirectaDeUnaTablaDeCodigos)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'A'), ('  12', 'B'), "
                           "('A  7', 'C')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("v_ta_origen")));
    QSignalSpy evento(control, &BusquedaCodigo::CodigoObtenido);
    control->TxtBusqueda->setText(QStringLiteral(" Tarjeta, d'ebito "));
    control->imgMas->click();
    ASSERT_EQ(evento.count(), 1);
    EXPECT_EQ(control->codigo, QStringLiteral("13"));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("  13"));
    EXPECT_EQ(consulta(QStringLiteral("SELECT DESCRIPCION FROM V_TA_ORIGEN WHERE IDORIGEN = '  13'"))[0].text(),
              QStringLiteral("Tarjeta debito"));

    // The same description again: refused, nothing written.
    control->TxtBusqueda->setText(QStringLiteral("Tarjeta debito"));
    dialogos->answer(ui::vbOK);
    control->imgMas->click();
    EXPECT_EQ(dialogos->shown().back().prompt,
              QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_ORIGEN")), 4);
}

TEST_F(BusquedaCodigoTest, SinUsuarioConocidoNoHayAlta)
{
    sesion::session().gUsuarioActual.clear();
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    EXPECT_TRUE(control->imgMas->isHidden());
    // The signed-in user stands in for an empty Usuario; a user without the task gets no add.
    sesion::session().gUsuarioActual = QStringLiteral("ANA");
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    EXPECT_FALSE(control->imgMas->isHidden());
    control->Usuario = QStringLiteral("PEDRO");
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    EXPECT_TRUE(control->imgMas->isHidden());
    control->Usuario = QStringLiteral("x' or '1'='1");
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    EXPECT_TRUE(control->imgMas->isHidden());
}

TEST_F(BusquedaCodigoTest, AltaDeMantenimientoYDeCondicion)
{
    ejecuta(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES ('") + QString(24, u' ') +
            QStringLiteral("7', 'X')"));
    control->Cuenta = QStringLiteral(" 1101 ");
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_MA_MANTENIMIENTOS")));
    EXPECT_EQ(control->codigoAncho(), 25);
    control->TxtBusqueda->setText(QStringLiteral("Cambio de aceite"));
    control->imgMas->click();
    EXPECT_EQ(control->codigo, QStringLiteral("8"));
    ado::Recordset fila = consulta(QStringLiteral("SELECT CODIGO, CUENTA FROM V_MA_MANTENIMIENTOS WHERE DESCRIPCION = "
                                                  "'Cambio de aceite'"));
    EXPECT_EQ(fila[QStringLiteral("CODIGO")].text(), QString(24, u' ') + u'8');
    EXPECT_EQ(fila[QStringLiteral("CUENTA")].text(), QStringLiteral("1101"));

    ejecuta(QStringLiteral("INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION) VALUES ('  12', 'Z')"));
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_Cpra_Vta")));
    control->TxtBusqueda->setText(QStringLiteral("Contado 30"));
    control->imgMas->click();
    EXPECT_EQ(control->codigo, QStringLiteral("13"));
    ado::Recordset cond = consulta(QStringLiteral("SELECT * FROM V_TA_CPRA_VTA WHERE IDCOND_CPRA_VTA = '  13'"));
    ASSERT_FALSE(cond.Eof());
    EXPECT_EQ(cond[QStringLiteral("CantidadDias")].toLong(), 1);
    EXPECT_EQ(cond[QStringLiteral("HabilitadoPara")].text(), QStringLiteral("VC"));
    EXPECT_EQ(cond[QStringLiteral("DtoMaximo")].toLong(), 100);
    EXPECT_EQ(cond[QStringLiteral("FechaHora_Grabacion")].toDate().date(), QDate::currentDate());
}

class AltaDeMotivo : public BusquedaCodigoTest {
protected:
    void plantilla()
    {
        ejecuta(QStringLiteral(
            "INSERT INTO V_TA_MotivoVta (IDMotivoVta, DESCRIPCION) VALUES ('   1', 'A'), ('   2', 'B')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos, otros, V_DFI_IMPITC) "
                               "VALUES ('   2', '   1', 'R2', 'O2', 'I2'), ('   1', '   3', 'R1', NULL, 'I''1')"));
    }
};

TEST_F(AltaDeMotivo, CreaLasOchoFilasDeIvaDesdeLaPlantilla)
{
    plantilla();
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_MotivoVta")));
    control->TxtBusqueda->setText(QStringLiteral("Venta mayorista"));
    control->imgMas->click();
    EXPECT_EQ(control->codigo, QStringLiteral("3"));
    ado::Recordset filas = consulta(QStringLiteral("SELECT CondIva, Repuestos, otros, V_DFI_IMPITC FROM "
                                                   "V_TA_Input_Ventas WHERE IdMotivoVta = '   3' ORDER BY CondIva"));
    int n = 0;
    for (; !filas.Eof(); filas.MoveNext(), ++n) {
        EXPECT_EQ(filas[QStringLiteral("CondIva")].text(), QStringLiteral("   ") + QString::number(n + 1));
        EXPECT_EQ(filas[QStringLiteral("Repuestos")].text(), QStringLiteral("R1"));  // the smallest motive's row
        EXPECT_TRUE(filas[QStringLiteral("otros")].isNull());                        // Null stays Null
        EXPECT_EQ(filas[QStringLiteral("V_DFI_IMPITC")].text(), QStringLiteral("I'1"));
    }
    EXPECT_EQ(n, 8);
}

TEST_F(AltaDeMotivo, FalloEnLaQuintaFilaNoDejaNada)
{
    plantilla();
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_MotivoVta")));
    control->Conexion().setFaultHook([](const QString& texto) -> std::optional<ado::Error> {
        if (texto.contains(QLatin1String("V_TA_Input_Ventas]")) && texto.contains(QLatin1String("'   5'")))
            return ado::Error{rt::err::Unspecified, QStringLiteral("General network error."), QStringLiteral("Prueba"),
                              QStringLiteral("08S01"), 11};
        return std::nullopt;
    });
    QSignalSpy evento(control, &BusquedaCodigo::CodigoObtenido);
    control->TxtBusqueda->setText(QStringLiteral("Venta mayorista"));
    dialogos->answer(ui::vbOK);
    control->imgMas->click();
    EXPECT_EQ(evento.count(), 0);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral(
        "ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\nV_TA_MotivoVtaINSERT INTO "
        "V_TA_MotivoVta(IDMotivoVta,DESCRIPCION) VALUES ('   3','Venta mayorista')")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_MotivoVta")), 2);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_Input_Ventas")), 2);
    EXPECT_FALSE(control->ConexionAbierta());  // the lost link is opened again by the next use

    // The search goes on over its own connection meanwhile.
    control->Conexion().setFaultHook({});
    control->TxtBusqueda->setText(QStringLiteral("vent"));
    EXPECT_TRUE(codigosDeLaLista().isEmpty());
    control->TxtBusqueda->setText(QStringLiteral("A"));
    EXPECT_EQ(codigosDeLaLista(), QStringList{QStringLiteral("   1")});
    // The next add opens the control's connection again and writes the motive whole.
    control->TxtBusqueda->setText(QStringLiteral("Venta mayorista"));
    control->imgMas->click();
    EXPECT_TRUE(control->ConexionAbierta());
    EXPECT_EQ(control->codigo, QStringLiteral("3"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_Input_Ventas WHERE IdMotivoVta = '   3'")), 8);
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

TEST_F(BusquedaCodigoTest, BaseOcupadaAlInsertarNoEscribeNada)
{
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    control->Conexion().setFaultHook([](const QString& texto) -> std::optional<ado::Error> {
        if (texto.startsWith(QLatin1String("INSERT")))
            return ado::Error{rt::err::Timeout, QStringLiteral("Lock request time out period exceeded."),
                              QStringLiteral("Prueba"), QStringLiteral("42000"), 1222};
        return std::nullopt;
    });
    control->TxtBusqueda->setText(QStringLiteral("Oeste"));
    dialogos->answer(ui::vbOK);
    control->imgMas->click();
    EXPECT_TRUE(dialogos->shown().back().prompt.startsWith(QStringLiteral("ERROR EN EL ALTA DIRECTA")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_ORIGEN")), 0);
    EXPECT_TRUE(control->ConexionAbierta());
}

TEST_F(BusquedaCodigoTest, OtraInstanciaConLaBaseTomadaEsperaYTomaElCodigoSiguiente)
{
    ASSERT_TRUE(control->BusquedaDisponible(QStringLiteral("V_TA_ORIGEN")));
    std::atomic<bool> tomada{false};
    std::thread otra([&] {
        ado::Connection conexion;
        conexion.Open(base.connectionString());
        conexion.BeginTrans();
        conexion.Execute(
            QStringLiteral("INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'DE LA OTRA')"));
        tomada = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        conexion.CommitTrans();
    });
    while (!tomada) std::this_thread::yield();
    control->TxtBusqueda->setText(QStringLiteral("Propia"));
    control->imgMas->click();
    otra.join();
    EXPECT_EQ(control->codigo, QStringLiteral("2"));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(BusquedaCodigoTest, DosConexionesAgregandoALaVezObtienenCodigosDistintos)
{
    constexpr int kPorHilo = 15;
    std::vector<QString> codigos[2];
    std::atomic<int> fallos{0};
    const auto agrega = [&](int hilo) {
        ado::Connection conexion;
        conexion.Open(base.connectionString());
        conexion.setCommandTimeout(30);
        const db::DB_Dll literales;
        for (int i = 0; i < kPorHilo; ++i) {
            const auto r = lookup::EjecutaAlta(
                conexion, literales,
                {QStringLiteral("V_TA_ORIGEN"), QStringLiteral("IDORIGEN"), QStringLiteral("DESCRIPCION"),
                 QStringLiteral("Hilo %1 fila %2").arg(hilo).arg(i), QString(), 4, QDate::currentDate()});
            if (r.estado == lookup::ResultadoAlta::Estado::Hecha)
                codigos[hilo].push_back(r.codigo);
            else
                ++fallos;
        }
    };
    std::thread a(agrega, 0), b(agrega, 1);
    a.join();
    b.join();
    EXPECT_EQ(fallos.load(), 0);
    std::set<QString> todos(codigos[0].begin(), codigos[0].end());
    todos.insert(codigos[1].begin(), codigos[1].end());
    EXPECT_EQ(todos.size(), static_cast<std::size_t>(2 * kPorHilo));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_ORIGEN")), 2 * kPorHilo);
}

TEST(AltaDirecta, NumeracionYDescripcion)
{
    struct Caso {
        const char* mayor;
        bool hay;
        int ancho;
        const char* codigo;
    };
    const Caso casos[]{{"", false, 4, "   1"},
                       {"  12", true, 4, "  13"},
                       {"9000", true, 4, "9001"},
                       {"9999", true, 4, "10000"},
                       {"  99", true, 4, " 100"},
                       {"ABC", true, 4, "   1"},
                       {"                       7", true, 25, "                        8"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mayor);
        EXPECT_EQ(lookup::CodigoDeAlta(lookup::SiguienteNumero(QString::fromLatin1(c.mayor), c.hay), c.ancho),
                  QString::fromLatin1(c.codigo));
    }
    EXPECT_THROW(lookup::SiguienteNumero(QStringLiteral("2147483647"), true), rt::RuntimeError);
    EXPECT_EQ(lookup::DescripcionDeAlta(QStringLiteral(" Tarjeta, debito ")), QStringLiteral("Tarjeta debito"));
    EXPECT_EQ(lookup::DescripcionDeAlta(QString(60, u'x')), QString(50, u'x'));
    EXPECT_EQ(lookup::TablaDeAlta(QStringLiteral("v_ta_rubros"))->ancho, 4);
    EXPECT_EQ(QLatin1String(lookup::TablaDeAlta(QStringLiteral("V_TA_VENDEDORES"))->tarea), QLatin1String("D010160"));
    EXPECT_EQ(lookup::TablaDeAlta(QStringLiteral("MA_CUENTAS")), nullptr);
}

// The program ends (rt::End) while the control's search thread holds its connection open: the thread
// is stopped and closes it, so nothing is left beside the database. The program is this test program
// run again as a child, with a reader as the control keeps one.
const char* const kCadenaLectorAlFin = "BUSQUEDA_FIN_CADENA";

TEST(LectorAlFinHija, Termina)
{
    if (!qEnvironmentVariableIsSet(kCadenaLectorAlFin)) GTEST_SKIP() << "only as a child process";
    rt::setEndHandler({});
    lookup::LectorBusqueda lector([](lookup::RespuestaCompartida) {});
    lector.pide({1, qEnvironmentVariable(kCadenaLectorAlFin),
                 QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS"), QStringLiteral("DESCRIPCION"),
                 QStringLiteral("CODIGO")});
    ASSERT_NE(lector.espera(1), nullptr);
    rt::End(rt::exitcode::Shutdown);
}

TEST(LectorAlFin, SuHiloCierraLaConexion)
{
    const testsupport::TempDatabase base;
    const QString archivo = base.folder() + QStringLiteral("/EMPRESA.sqlite");
    ASSERT_FALSE(QFile::exists(archivo + QStringLiteral("-wal")));
    QProcess hija;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kCadenaLectorAlFin), base.connectionString());
    hija.setProcessEnvironment(entorno);
    hija.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=LectorAlFinHija.*")});
    ASSERT_TRUE(hija.waitForFinished(30000));
    const std::string salida = (hija.readAllStandardOutput() + hija.readAllStandardError()).toStdString();
    ASSERT_EQ(hija.exitStatus(), QProcess::NormalExit) << salida;
    EXPECT_EQ(hija.exitCode(), rt::exitcode::Shutdown) << salida;
    for (const char* sufijo : {"-wal", "-shm"}) EXPECT_FALSE(QFile::exists(archivo + QLatin1String(sufijo))) << sufijo;
}

}  // namespace
