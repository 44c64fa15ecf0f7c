// One receipt (or one supplier invoice) spent by two saves at once against different vouchers: two
// windows of one user in one process, in both orders of saving, and two processes over many rounds,
// on the customer, supplier and staff sides: what is applied from it never exceeds its amount, and the
// save that finds it spent tells the clerk. An administrator who takes the account over meanwhile
// refuses the first window's save, which writes nothing.
#include "ProcesosHijos.h"
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "workbench/BloqueoCuenta.h"
#include "workbench/RepartoAplicaciones.h"

namespace wbtest {
namespace {

using workbench::ItemAplicacion;
using workbench::ModoGrabacion;

// One side of the workbench: the account, the table of its vouchers, the type of the left items (the
// ones applied to) and of the right item that is spent, and the filter field of the left list.
struct Lado {
    const char* nombre;
    ModoGrabacion modo;
    const char* cuenta;
    const char* tabla;
    const char* tcIzquierdo;
    const char* tcDerecho;
    const char* filtroIzquierdo;  // the number filter of the group the left list is loaded from
};

const Lado kCliente{"Cliente", ModoGrabacion::Ventas, "CLI9001", "V_MV_CPTE", "FC", "CB", "NumeroD"};
const Lado kProveedor{"Proveedor", ModoGrabacion::Compras, "PRO9001", "C_MV_CPTE", "OP", "FCC", "NumeroH"};
const Lado kPersonal{"Personal", ModoGrabacion::Compras, "PER9001", "C_MV_CPTE", "OP", "FCC", "NumeroH"};

QString Numero(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// Puts the account and its vouchers in a database, through any connection.
void Comprobante(ado::Connection& cnn, const Lado& lado, const char* tc, int numero, int importe)
{
    cnn.Execute(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                               "('%2', '0901', '%3', 'A', '%4', '2024-03-01', %5)")
                    .arg(QLatin1String(lado.tabla), QLatin1String(tc), Numero(numero), QLatin1String(lado.cuenta),
                         QString::number(importe)));
}

// What was applied from the right voucher `numero`: on the customer side it is the destination of its
// applications, on the supplier side their origin.
QString SentenciaAplicadoDerecho(const Lado& lado, int numero)
{
    const bool compras = lado.modo == ModoGrabacion::Compras;
    return QStringLiteral("SELECT IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE CUENTA = '%1' AND %2 = '%3' AND "
                          "%4 = '%5'")
        .arg(QLatin1String(lado.cuenta), compras ? QStringLiteral("TCO_ORIGEN") : QStringLiteral("TC"),
             QLatin1String(lado.tcDerecho), compras ? QStringLiteral("NUMERO_ORIGEN") : QStringLiteral("NUMERO"),
             Numero(numero));
}

class GrabacionConcurrente : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        for (const Lado* lado : {&kCliente, &kProveedor, &kPersonal})
            consulta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('%1', 'Prueba', 0)")
                         .arg(QLatin1String(lado->cuenta)));
    }
    void comprobante(const Lado& lado, const char* tc, int numero, int importe)
    {
        ado::Connection otra;
        otra.Open(base.connectionString());
        Comprobante(otra, lado, tc, numero, importe);
    }
    // The clerk in window `w`: the left list narrowed to one voucher, the account, F9, both lists marked.
    void cargaYMarca(FrmRastreoImputes& w, const Lado& lado, int numeroIzquierdo)
    {
        w.Campo(QString::fromLatin1(lado.filtroIzquierdo))->setText(Numero(numeroIzquierdo));
        teclea(w.Campo(QStringLiteral("CUENTA")), QString::fromLatin1(lado.cuenta));
        ASSERT_FALSE(w.ErrorValidacion);
        w.cmdCargar_Click();
        ASSERT_EQ(testsupport::Control<ctl::ListView>(w, "Lvw1")->Count(), 1);
        ASSERT_EQ(testsupport::Control<ctl::ListView>(w, "Lvw2")->Count(), 1);
        w.CmdMarcaIzq_Click();
        w.CmdMarcaDer_Click();
    }
    rt::Currency aplicadoDerecho(const Lado& lado, int numero) const
    {
        return consulta(SentenciaAplicadoDerecho(lado, numero))[0].toCurrency();
    }
    long aplicaciones(const Lado& lado) const
    {
        return cuenta(
            QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = '%1'").arg(QLatin1String(lado.cuenta)));
    }
};

// ---- Two windows of one user in one process -----------------------------------------------------------

class DosVentanasUnRecibo : public GrabacionConcurrente, public ::testing::WithParamInterface<const Lado*> {};

// Two windows of one user never hold one account at once; but a window whose lock row went (removed by
// hand) still has its lists, and another window takes the account, loads the right voucher at 100 and
// spends it. The first window's save then takes the lock again, finds nothing left of the voucher,
// writes nothing and says so.
TEST_P(DosVentanasUnRecibo, ElSegundoEnGrabarNoVuelveAGastarlo)
{
    const Lado& lado = *GetParam();
    comprobante(lado, lado.tcIzquierdo, 1, 100);
    comprobante(lado, lado.tcIzquierdo, 2, 100);
    comprobante(lado, lado.tcDerecho, 10, 100);
    cargaYMarca(*ventana, lado, 1);
    consulta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'"));
    std::unique_ptr<FrmRastreoImputes> otra = nuevaVentana();
    cargaYMarca(*otra, lado, 2);
    ASSERT_TRUE(dialogos->shown().empty());

    otra->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    ASSERT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    otra->Inicializa(false);
    dialogos->answer(ui::vbOK);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    EXPECT_EQ(aplicadoDerecho(lado, 10), rt::Currency::fromInt(100));
    EXPECT_EQ(aplicaciones(lado), 1);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("1 comprobante(s) marcado(s) de la derecha no se aplicaron por completo: su saldo "
                             "pendiente era menor que el listado (otro usuario u otra ventana los aplicó después "
                             "de la carga).\r\nLas listas se cargan de nuevo con lo que la base tiene."));
    // The reloaded list shows the voucher spent.
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lados, DosVentanasUnRecibo, ::testing::Values(&kCliente, &kProveedor, &kPersonal),
                         [](const ::testing::TestParamInfo<const Lado*>& caso) {
                             return std::string(caso.param->nombre);
                         });

// The walk without a window, several rounds: a right voucher listed at 150 while another save already
// spent 120 of it is spent only as far as the 30 left, and the clerk is told.
TEST_F(GrabacionConcurrente, ElDerechoSeGastaSoloHastaLoQueLeQueda)
{
    for (const Lado* lado : {&kCliente, &kProveedor, &kPersonal}) {
        SCOPED_TRACE(lado->nombre);
        comprobante(*lado, lado->tcIzquierdo, 1, 120);
        comprobante(*lado, lado->tcIzquierdo, 2, 100);
        comprobante(*lado, lado->tcDerecho, 10, 150);
        const auto item = [lado](const char* tc, int numero, int importe) {
            ItemAplicacion i;
            i.Cuenta = QString::fromLatin1(lado->cuenta);
            i.TC = QString::fromLatin1(tc);
            i.Comprobante = QStringLiteral("0901") + Numero(numero) + u'A';
            i.Importe = rt::Currency::fromInt(importe);
            i.Marcado = true;
            return i;
        };
        const std::vector<ItemAplicacion> derecha = {item(lado->tcDerecho, 10, 150)};
        std::vector<ItemAplicacion> primera = {item(lado->tcIzquierdo, 1, 120)};
        std::vector<ItemAplicacion> segunda = {item(lado->tcIzquierdo, 2, 100)};
        const auto r1 = workbench::Reparte(db::gDB(), lado->modo, primera, derecha, QStringLiteral("2403059"), {});
        const auto r2 = workbench::Reparte(db::gDB(), lado->modo, segunda, derecha, QStringLiteral("2403059"), {});
        const auto r3 = workbench::Reparte(db::gDB(), lado->modo, segunda, derecha, QStringLiteral("2403059"), {});
        EXPECT_EQ(r1.derechaAgotada, 0);
        EXPECT_EQ(r2.derechaAgotada, 1);
        EXPECT_EQ(r2.aplicaciones, 1);
        EXPECT_EQ(segunda[0].Aplicado, rt::Currency::fromInt(30));
        EXPECT_EQ(r3.derechaAgotada, 1);
        EXPECT_EQ(r3.aplicaciones, 0);
        EXPECT_EQ(aplicadoDerecho(*lado, 10), rt::Currency::fromInt(150));
    }
}

// ---- The lock taken over -------------------------------------------------------------------------------

class CuentaTomadaAlGrabar : public GrabacionConcurrente, public ::testing::WithParamInterface<const Lado*> {};

// An administrator on another computer takes the account over after this window loaded and marked:
// its save is refused with one clear message before anything is written (not even the removal of the
// zero-amount links), the lock stays with the administrator and the lists go.
TEST_P(CuentaTomadaAlGrabar, ElGuardarSeRechazaSinEscribirNada)
{
    const Lado& lado = *GetParam();
    comprobante(lado, lado.tcIzquierdo, 1, 100);
    comprobante(lado, lado.tcDerecho, 10, 100);
    consulta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,SUCURSAL_ORIGEN,"
                            "NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES ('%1','RM','0901','00000077','R','OT','0901',"
                            "'00000078','X',0)")
                 .arg(QLatin1String(lado.cuenta)));
    cargaYMarca(*ventana, lado, 1);
    db::DB_Dll otraEstacion;
    abreBase(otraEstacion);
    const workbench::BloqueoCuenta administrador =
        workbench::BloqueoCuenta::DeCuenta(QString::fromLatin1(lado.cuenta), QStringLiteral("OTRAPC|DEMO"));
    ASSERT_TRUE(workbench::TomaBloqueo(otraEstacion, administrador, true));

    dialogos->answer(ui::vbOK);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("El usuario: OTRAPC|DEMO tomó esta Cuenta mientras tanto.\r\nNo se grabó nada."));
    EXPECT_EQ(aplicaciones(lado), 1) << "the zero-amount link stays";
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA = '%1'")
                         .arg(QLatin1String(lado.cuenta))),
              0);
    EXPECT_EQ(workbench::LeeDuenioBloqueo(otraEstacion, administrador).value_or(QString()),
              QStringLiteral("OTRAPC|DEMO"));
    EXPECT_FALSE(ventana->Bloqueo().has_value());
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    EXPECT_FALSE(ventana->Grabando());
}

INSTANTIATE_TEST_SUITE_P(Lados, CuentaTomadaAlGrabar, ::testing::Values(&kCliente, &kProveedor, &kPersonal),
                         [](const ::testing::TestParamInfo<const Lado*>& caso) {
                             return std::string(caso.param->nombre);
                         });

// The lock row went while this window still had the account loaded (removed by hand on another
// workstation): nobody holds it, so the save takes it again and goes on. Another window of the same
// user cannot release it: it never shares this window's lock.
TEST_F(GrabacionConcurrente, ElBloqueoQueDesaparecioSeVuelveATomar)
{
    comprobante(kCliente, "FC", 1, 100);
    comprobante(kCliente, "CB", 10, 100);
    cargaYMarca(*ventana, kCliente, 1);
    consulta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'"));
    ASSERT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")), 0);

    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_EQ(aplicadoDerecho(kCliente, 10), rt::Currency::fromInt(100));
    EXPECT_EQ(primerValor(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")),
              ventana->Bloqueo()->Usuario);
    EXPECT_TRUE(ventana->Bloqueo()->Usuario.startsWith(zz::gEquipo().ObtieneNombreEquipo() + QStringLiteral("|ANA|")));
}

// ---- Two processes ---------------------------------------------------------------------------------------

const char* const kCarpeta = "WB_RECIBO_CARPETA";
const char* const kLado = "WB_RECIBO_LADO";
const char* const kHijo = "WB_RECIBO_HIJO";
constexpr int kVueltasConcurrentes = 12;

const Lado* LadoLlamado(const QString& nombre)
{
    for (const Lado* lado : {&kCliente, &kProveedor, &kPersonal})
        if (nombre == QLatin1String(lado->nombre)) return lado;
    return nullptr;
}

// One program instance: waits for the start, then each round spends the round's right voucher, listed
// at 100 as both instances loaded it, against a left voucher of its own.
TEST(ReciboHija, Gasta)
{
    if (!qEnvironmentVariableIsSet(kCarpeta)) GTEST_SKIP() << "sólo como proceso hijo";
    const QString carpeta = qEnvironmentVariable(kCarpeta);
    const Lado* lado = LadoLlamado(qEnvironmentVariable(kLado));
    ASSERT_NE(lado, nullptr);
    const int hijo = qEnvironmentVariable(kHijo).toInt();
    ASSERT_TRUE(AbreBaseDeHija(carpeta));
    db::DB_Dll& base = db::gDB();
    EsperaLargada(carpeta);
    int fallidas = 0;
    for (int v = 0; v < kVueltasConcurrentes; ++v) {
        const auto item = [lado](const char* tc, int numero) {
            ItemAplicacion i;
            i.Cuenta = QString::fromLatin1(lado->cuenta);
            i.TC = QString::fromLatin1(tc);
            i.Comprobante = QStringLiteral("0901") + Numero(numero) + u'A';
            i.Importe = rt::Currency::fromInt(100);
            i.Marcado = true;
            return i;
        };
        std::vector<ItemAplicacion> izquierda = {item(lado->tcIzquierdo, 1000 + 2 * v + hijo)};
        fallidas += workbench::Reparte(base, lado->modo, izquierda, {item(lado->tcDerecho, 100 + v)},
                                       QStringLiteral("2403059"), {})
                        .fallidas;
    }
    std::printf("FALLIDAS %d\n", fallidas);
}

class DosProcesosUnRecibo : public ::testing::TestWithParam<const Lado*> {};

TEST_P(DosProcesosUnRecibo, NuncaSeAplicaMasQueSuImporte)
{
    const Lado& lado = *GetParam();
    const testsupport::TempDatabase base(true);
    {
        ado::Connection cnn;
        cnn.Open(base.connectionString());
        cnn.BeginTrans();
        for (int v = 0; v < kVueltasConcurrentes; ++v) {
            Comprobante(cnn, lado, lado.tcDerecho, 100 + v, 100);
            Comprobante(cnn, lado, lado.tcIzquierdo, 1000 + 2 * v, 100);
            Comprobante(cnn, lado, lado.tcIzquierdo, 1000 + 2 * v + 1, 100);
        }
        cnn.CommitTrans();
    }
    std::vector<QProcessEnvironment> entornos;
    for (int h = 0; h < 2; ++h) {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kCarpeta), base.folder());
        entorno.insert(QString::fromLatin1(kLado), QString::fromLatin1(lado.nombre));
        entorno.insert(QString::fromLatin1(kHijo), QString::number(h));
        entornos.push_back(entorno);
    }
    auto hijos = LanzaALaVez(base.folder(), QStringLiteral("ReciboHija.*"), entornos);
    for (auto& p : hijos) {
        ASSERT_TRUE(p->waitForFinished(60000));
        const QByteArray salida = p->readAllStandardOutput();
        EXPECT_TRUE(salida.contains("FALLIDAS 0")) << salida.toStdString() << p->readAllStandardError().toStdString();
    }
    ado::Connection cnn;
    cnn.Open(base.connectionString());
    for (int v = 0; v < kVueltasConcurrentes; ++v) {
        SCOPED_TRACE(v);
        // Spent whole, once: one of the two saves got it, never both.
        EXPECT_EQ(cnn.Execute(SentenciaAplicadoDerecho(lado, 100 + v))[0].toCurrency(), rt::Currency::fromInt(100));
    }
    EXPECT_EQ(static_cast<long>(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = '%1'")
                                                .arg(QLatin1String(lado.cuenta)))[0]
                                    .toLong()),
              kVueltasConcurrentes);
}

INSTANTIATE_TEST_SUITE_P(Lados, DosProcesosUnRecibo, ::testing::Values(&kCliente, &kProveedor, &kPersonal),
                         [](const ::testing::TestParamInfo<const Lado*>& caso) {
                             return std::string(caso.param->nombre);
                         });

}  // namespace
}  // namespace wbtest
