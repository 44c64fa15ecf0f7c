// One receipt (or one supplier invoice) spent by two saves at once against different vouchers: two
// windows of one user in one process, in both orders of saving, and two processes over many rounds,
// on the customer, supplier and staff sides: what is applied from it never exceeds its amount, and the
// save that finds it spent tells the clerk, naming each list whose marked items changed, whatever the
// order the walk meets them in. The account's line of a manual entry, in either list, is spent and
// settled the same way. An administrator who takes the account over meanwhile refuses the
// first window's save, which writes nothing.
#include "ProcesosHijos.h"
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "workbench/BloqueoCuenta.h"
#include "workbench/RepartoAplicaciones.h"

#include <ostream>
#include <tuple>
#include <vector>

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
    const char* filtroDerecho;    // and of the right list's group
};

const Lado kCliente{"Cliente", ModoGrabacion::Ventas, "CLI9001", "V_MV_CPTE", "FC", "CB", "NumeroD", "NumeroH"};
const Lado kProveedor{"Proveedor", ModoGrabacion::Compras, "PRO9001", "C_MV_CPTE", "OP", "FCC", "NumeroH", "NumeroD"};
const Lado kPersonal{"Personal", ModoGrabacion::Compras, "PER9001", "C_MV_CPTE", "OP", "FCC", "NumeroH", "NumeroD"};
// The account's line of a manual entry in place of one of the vouchers: a type set up on neither side.
constexpr const char* kAsiento = "AJU";
const Lado kClienteAsiento{
    "ClienteAsientoDerecho", ModoGrabacion::Ventas, "CLI9001", "V_MV_CPTE", "FC", kAsiento, "NumeroD", "NumeroH"};
const Lado kClienteAsientoIzquierdo{
    "ClienteAsientoIzquierdo", ModoGrabacion::Ventas, "CLI9001", "V_MV_CPTE", kAsiento, "CB", "NumeroD", "NumeroH"};
const Lado kProveedorAsiento{
    "ProveedorAsientoDerecho", ModoGrabacion::Compras, "PRO9001", "C_MV_CPTE", "OP", kAsiento, "NumeroH", "NumeroD"};
const Lado kProveedorAsientoIzquierdo{
    "ProveedorAsientoIzquierdo", ModoGrabacion::Compras, "PRO9001", "C_MV_CPTE", kAsiento, "FCC", "NumeroH", "NumeroD"};
const Lado kPersonalAsiento{
    "PersonalAsientoDerecho", ModoGrabacion::Compras, "PER9001", "C_MV_CPTE", "OP", kAsiento, "NumeroH", "NumeroD"};
const Lado* const kLados[] = {&kCliente,
                              &kProveedor,
                              &kPersonal,
                              &kClienteAsiento,
                              &kClienteAsientoIzquierdo,
                              &kProveedorAsiento,
                              &kProveedorAsientoIzquierdo,
                              &kPersonalAsiento};

QString Numero(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// A marked item of the side's account, as the loading lists it: voucher `numero` of branch 0901.
ItemAplicacion ItemMarcado(const Lado& lado, const char* tc, int numero, int importe)
{
    ItemAplicacion i;
    i.Cuenta = QString::fromLatin1(lado.cuenta);
    i.TC = QString::fromLatin1(tc);
    i.Comprobante = QStringLiteral("0901") + Numero(numero) + u'A';
    i.Importe = rt::Currency::fromInt(importe);
    i.Marcado = true;
    return i;
}

// Puts the account and its vouchers in a database, through any connection. A manual entry's line is
// a debit when it stands in the left list (an invoice, or a supplier's credit), else a credit.
void Comprobante(ado::Connection& cnn, const Lado& lado, const char* tc, int numero, int importe, char letra = 'A')
{
    if (qstrcmp(tc, kAsiento) == 0) {
        cnn.Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, TC, "
                                   "Sucursal, Numero, Letra) VALUES ('2024-03-01', '%1', 1, '%2', %3, '%4', '0901', "
                                   "'%5', 'A')")
                        .arg(QLatin1String(lado.cuenta),
                             qstrcmp(tc, lado.tcIzquierdo) == 0 ? QStringLiteral("D") : QStringLiteral("H"),
                             QString::number(importe), QLatin1String(kAsiento), Numero(numero)));
        return;
    }
    cnn.Execute(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                               "('%2', '0901', '%3', '%6', '%4', '2024-03-01', %5)")
                    .arg(QLatin1String(lado.tabla), QLatin1String(tc), Numero(numero), QLatin1String(lado.cuenta),
                         QString::number(importe), QChar::fromLatin1(letra)));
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
    void comprobante(const Lado& lado, const char* tc, int numero, int importe, char letra = 'A')
    {
        ado::Connection otra;
        otra.Open(base.connectionString());
        Comprobante(otra, lado, tc, numero, importe, letra);
    }
    // The clerk in window `w`: the left list narrowed to one voucher (and the right list too, when a
    // right number is given), the account, F9, both lists marked.
    void cargaYMarca(FrmRastreoImputes& w, const Lado& lado, int numeroIzquierdo, int numeroDerecho = 0)
    {
        w.Campo(QString::fromLatin1(lado.filtroIzquierdo))->setText(Numero(numeroIzquierdo));
        if (numeroDerecho != 0) w.Campo(QString::fromLatin1(lado.filtroDerecho))->setText(Numero(numeroDerecho));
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

struct DosVentanas {
    const Lado* lado;
    bool primeroLaSegunda;  // which window saves first
};

class DosVentanasUnRecibo : public GrabacionConcurrente, public ::testing::WithParamInterface<DosVentanas> {};

// Both windows load the account (the lock lets the second through as the same user's) with the
// right voucher listed at 100, each against a left voucher of its own; the first save spends it, the
// second finds nothing left, writes nothing and says so.
TEST_P(DosVentanasUnRecibo, ElSegundoEnGrabarNoVuelveAGastarlo)
{
    const Lado& lado = *GetParam().lado;
    comprobante(lado, lado.tcIzquierdo, 1, 100);
    comprobante(lado, lado.tcIzquierdo, 2, 100);
    comprobante(lado, lado.tcDerecho, 10, 100);
    cargaYMarca(*ventana, lado, 1);
    std::unique_ptr<FrmRastreoImputes> otra = nuevaVentana();
    cargaYMarca(*otra, lado, 2);
    ASSERT_TRUE(dialogos->shown().empty());

    FrmRastreoImputes& primera = GetParam().primeroLaSegunda ? *otra : *ventana;
    FrmRastreoImputes& segunda = GetParam().primeroLaSegunda ? *ventana : *otra;
    primera.Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    ASSERT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    dialogos->answer(ui::vbOK);
    segunda.Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    EXPECT_EQ(aplicadoDerecho(lado, 10), rt::Currency::fromInt(100));
    EXPECT_EQ(aplicaciones(lado), 1);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, kDerechaSinSaldo);
    // Both reloaded lists show the voucher spent.
    EXPECT_EQ(testsupport::Control<ctl::ListView>(primera, "Lvw2")->Count(), 0);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(segunda, "Lvw2")->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lados, DosVentanasUnRecibo,
                         ::testing::Values(DosVentanas{&kCliente, false}, DosVentanas{&kCliente, true},
                                           DosVentanas{&kProveedor, false}, DosVentanas{&kProveedor, true},
                                           DosVentanas{&kPersonal, false}, DosVentanas{&kPersonal, true},
                                           DosVentanas{&kClienteAsiento, false}, DosVentanas{&kClienteAsiento, true},
                                           DosVentanas{&kProveedorAsiento, false},
                                           DosVentanas{&kProveedorAsiento, true}),
                         [](const ::testing::TestParamInfo<DosVentanas>& caso) {
                             return std::string(caso.param.lado->nombre) +
                                    (caso.param.primeroLaSegunda ? "PrimeroLaSegunda" : "PrimeroLaPrimera");
                         });

class DosVentanasUnComprobanteIzquierdo : public GrabacionConcurrente,
                                          public ::testing::WithParamInterface<const Lado*> {};

// Both windows load the account with the same left voucher (an invoice on the customer side) at 100,
// each with a right voucher of its own; the first save settles it, the second finds its pending
// balance at zero, applies nothing to it and says so.
TEST_P(DosVentanasUnComprobanteIzquierdo, ElSegundoEnGrabarNoAplicaAlSaldado)
{
    const Lado& lado = *GetParam();
    comprobante(lado, lado.tcIzquierdo, 1, 100);
    comprobante(lado, lado.tcDerecho, 10, 100);
    comprobante(lado, lado.tcDerecho, 11, 100);
    cargaYMarca(*ventana, lado, 1, 10);
    std::unique_ptr<FrmRastreoImputes> otra = nuevaVentana();
    cargaYMarca(*otra, lado, 1, 11);
    ASSERT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();

    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    ASSERT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    dialogos->answer(ui::vbOK);
    otra->Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    EXPECT_EQ(aplicaciones(lado), 1);
    EXPECT_EQ(aplicadoDerecho(lado, 10), rt::Currency::fromInt(100));
    EXPECT_EQ(aplicadoDerecho(lado, 11), rt::Currency());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, kIzquierdaSinSaldo);
    // The reload shows the left voucher settled and the second window's right voucher still open.
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*otra, "Lvw1")->Count(), 0);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*otra, "Lvw2")->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Lados, DosVentanasUnComprobanteIzquierdo,
                         ::testing::Values(&kCliente, &kProveedor, &kPersonal, &kClienteAsientoIzquierdo,
                                           &kProveedorAsientoIzquierdo),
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
            return ItemMarcado(*lado, tc, numero, importe);
        };
        const std::vector<ItemAplicacion> derecha = {item(lado->tcDerecho, 10, 150)};
        std::vector<ItemAplicacion> primera = {item(lado->tcIzquierdo, 1, 120)};
        std::vector<ItemAplicacion> segunda = {item(lado->tcIzquierdo, 2, 100)};
        const auto r1 = workbench::Reparte(db::gDB(), lado->modo, primera, derecha, QStringLiteral("2403059"), {});
        const auto r2 = workbench::Reparte(db::gDB(), lado->modo, segunda, derecha, QStringLiteral("2403059"), {});
        const auto r3 = workbench::Reparte(db::gDB(), lado->modo, segunda, derecha, QStringLiteral("2403059"), {});
        EXPECT_EQ(r1.derecha.sinSaldo + r1.derecha.enParte, 0);
        EXPECT_EQ(r2.derecha.enParte, 1);
        EXPECT_EQ(r2.derecha.sinSaldo, 0);
        EXPECT_EQ(r2.aplicaciones, 1);
        EXPECT_EQ(segunda[0].Aplicado, rt::Currency::fromInt(30));
        // Nothing of it is left for a third save: not applied at all, and counted so.
        EXPECT_EQ(r3.derecha.sinSaldo, 1);
        EXPECT_EQ(r3.derecha.enParte, 0);
        EXPECT_EQ(r3.aplicaciones, 0);
        // The left voucher lost nothing to a change of its own.
        for (const auto& r : {r1, r2, r3}) EXPECT_EQ(r.izquierda.sinSaldo + r.izquierda.enParte, 0);
        EXPECT_EQ(aplicadoDerecho(*lado, 10), rt::Currency::fromInt(150));
    }
}

// ---- A right voucher partly spent by the other window ------------------------------------------------

// Window 2 still lists the right voucher at 100 after window 1 spent 30 of it; what window 2 marks on
// the left (vouchers of letter B) takes the 70 left whole, or more than that.
struct RestoDelDerecho {
    const char* nombre;
    std::vector<int> izquierdos;  // window 2's left vouchers
    int escrito;                  // what window 2's save applies from the right voucher
    bool cortado;                 // whether what is left of it fell short of what they take
};

const RestoDelDerecho kRestos[] = {
    {"CubreUno", {50}, 50, false},
    {"CubreDosJusto", {40, 30}, 70, false},
    {"CortaUno", {80}, 70, true},
    // The first takes all that is left: the second gets nothing, which is a cut too.
    {"DejaSinNadaAlSegundo", {70, 75}, 70, true},
};

void PrintTo(const RestoDelDerecho& resto, std::ostream* os) { *os << resto.nombre; }

class DerechoGastadoEnParte : public GrabacionConcurrente,
                              public ::testing::WithParamInterface<std::tuple<const Lado*, RestoDelDerecho>> {
protected:
    // Window 2: the left list narrowed to the letter B vouchers, the right list to the right voucher.
    void cargaYMarcaLetraB(FrmRastreoImputes& w, const Lado& lado, size_t izquierdos)
    {
        w.Campo(QString::fromLatin1(lado.filtroIzquierdo).replace(QStringLiteral("Numero"), QStringLiteral("Letra")))
            ->setText(QStringLiteral("B"));
        w.Campo(QString::fromLatin1(lado.filtroDerecho))->setText(Numero(10));
        teclea(w.Campo(QStringLiteral("CUENTA")), QString::fromLatin1(lado.cuenta));
        ASSERT_FALSE(w.ErrorValidacion);
        w.cmdCargar_Click();
        ASSERT_EQ(testsupport::Control<ctl::ListView>(w, "Lvw1")->Count(), static_cast<int>(izquierdos));
        ASSERT_EQ(testsupport::Control<ctl::ListView>(w, "Lvw2")->Count(), 1);
        w.CmdMarcaIzq_Click();
        w.CmdMarcaDer_Click();
    }
};

// The second save is told the right voucher was spent meanwhile only when that cut what it applies;
// when what is left covers its marks it applies them in full and says nothing.
TEST_P(DerechoGastadoEnParte, AvisaSoloSiLoQueQuedaNoAlcanza)
{
    const Lado& lado = *std::get<0>(GetParam());
    const RestoDelDerecho& resto = std::get<1>(GetParam());
    comprobante(lado, lado.tcIzquierdo, 1, 30);
    for (size_t i = 0; i < resto.izquierdos.size(); ++i)
        comprobante(lado, lado.tcIzquierdo, 2 + static_cast<int>(i), resto.izquierdos[i], 'B');
    comprobante(lado, lado.tcDerecho, 10, 100);
    cargaYMarca(*ventana, lado, 1, 10);
    std::unique_ptr<FrmRastreoImputes> otra = nuevaVentana();
    cargaYMarcaLetraB(*otra, lado, resto.izquierdos.size());
    ASSERT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();

    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    ASSERT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    ASSERT_EQ(aplicadoDerecho(lado, 10), rt::Currency::fromInt(30));
    if (resto.cortado) dialogos->answer(ui::vbOK);
    otra->Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    EXPECT_EQ(aplicadoDerecho(lado, 10), rt::Currency::fromInt(30 + resto.escrito));
    if (resto.cortado) {
        ASSERT_EQ(dialogos->shown().size(), 1u);
        EXPECT_EQ(dialogos->shown()[0].prompt, kDerechaEnParte);
    } else {
        EXPECT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    }
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*otra, "Lvw2")->Count(), 30 + resto.escrito < 100 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Lados, DerechoGastadoEnParte,
                         ::testing::Combine(::testing::Values(&kCliente, &kProveedor, &kPersonal),
                                            ::testing::ValuesIn(kRestos)),
                         [](const ::testing::TestParamInfo<std::tuple<const Lado*, RestoDelDerecho>>& caso) {
                             return std::string(std::get<0>(caso.param)->nombre) + std::get<1>(caso.param).nombre;
                         });

// A right item listed at nothing offers nothing: a marked left item whose balance is gone meanwhile
// lost nothing by it, so it is not reported.
TEST_F(GrabacionConcurrente, ElIzquierdoSinSaldoNoSeAvisaSiNadaSeLeOfrecia)
{
    for (const Lado* lado : {&kCliente, &kProveedor, &kPersonal}) {
        SCOPED_TRACE(lado->nombre);
        comprobante(*lado, lado->tcDerecho, 10, 100);
        const auto item = [lado](const char* tc, int numero, int importe) {
            return ItemMarcado(*lado, tc, numero, importe);
        };
        // The left voucher was listed at 100 and deleted since.
        std::vector<ItemAplicacion> izquierda = {item(lado->tcIzquierdo, 1, 100)};
        const auto nada = workbench::Reparte(db::gDB(), lado->modo, izquierda, {item(lado->tcDerecho, 10, 0)},
                                             QStringLiteral("2403059"), {});
        EXPECT_EQ(nada.izquierda.sinSaldo + nada.izquierda.enParte, 0);
        EXPECT_EQ(nada.derecha.sinSaldo + nada.derecha.enParte, 0);
        EXPECT_EQ(nada.aplicaciones, 0);
        const auto algo = workbench::Reparte(db::gDB(), lado->modo, izquierda, {item(lado->tcDerecho, 10, 100)},
                                             QStringLiteral("2403059"), {});
        EXPECT_EQ(algo.izquierda.sinSaldo, 1);
        EXPECT_EQ(algo.aplicaciones, 0);
    }
}

// ---- Both lists changed by the other station ----------------------------------------------------------

// A save's message without its closing line, to join it with another list's.
QString SinCierre(const QString& aviso)
{
    const QString cierre = QStringLiteral("\r\nLas listas se cargan de nuevo con lo que la base tiene.");
    EXPECT_TRUE(aviso.endsWith(cierre));
    return aviso.chopped(cierre.size());
}

// Both windows load the same left voucher of 100 and the same right voucher and mark both; the first
// save applies one to the other, so the left voucher is settled and the right one has nothing left,
// or less than the 100 the left voucher asks of it. The second save writes nothing and names both.
struct MismosDos {
    const char* nombre;
    int derecho;                  // the right voucher's amount
    const QString* avisoDerecho;  // what the second save says of it
};

const MismosDos kMismosDos[] = {
    {"AmbosAgotados", 100, &kDerechaSinSaldo},
    {"IzquierdoAgotadoDerechoEnParte", 150, &kDerechaEnParte},
};

void PrintTo(const MismosDos& caso, std::ostream* os) { *os << caso.nombre; }

class DosVentanasLosMismosDos : public GrabacionConcurrente,
                                public ::testing::WithParamInterface<std::tuple<const Lado*, MismosDos>> {};

TEST_P(DosVentanasLosMismosDos, ElSegundoNombraAmbasListas)
{
    const Lado& lado = *std::get<0>(GetParam());
    const MismosDos& caso = std::get<1>(GetParam());
    comprobante(lado, lado.tcIzquierdo, 1, 100);
    comprobante(lado, lado.tcDerecho, 10, caso.derecho);
    cargaYMarca(*ventana, lado, 1, 10);
    std::unique_ptr<FrmRastreoImputes> otra = nuevaVentana();
    cargaYMarca(*otra, lado, 1, 10);
    otra->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    ASSERT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    ASSERT_EQ(aplicadoDerecho(lado, 10), rt::Currency::fromInt(100));
    const long auditorias = cuenta(
        QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA = '%1'").arg(QLatin1String(lado.cuenta)));

    dialogos->answer(ui::vbOK);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, SinCierre(kIzquierdaSinSaldo) + QStringLiteral("\r\n") + *caso.avisoDerecho);
    EXPECT_EQ(aplicaciones(lado), 1);
    EXPECT_EQ(aplicadoDerecho(lado, 10), rt::Currency::fromInt(100));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA = '%1'")
                         .arg(QLatin1String(lado.cuenta))),
              auditorias);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), caso.derecho > 100 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Lados, DosVentanasLosMismosDos,
                         ::testing::Combine(::testing::Values(&kCliente, &kProveedor, &kPersonal),
                                            ::testing::ValuesIn(kMismosDos)),
                         [](const ::testing::TestParamInfo<std::tuple<const Lado*, MismosDos>>& caso) {
                             return std::string(std::get<0>(caso.param)->nombre) + std::get<1>(caso.param).nombre;
                         });

// The walk without a window, whatever order it meets the changed items in: the other station saved
// first (`antes`), then this one saves its marks as it loaded them. Left vouchers 1 and 2 of 100,
// 3 of 30 and 4 of 150; right voucher 10 of `derecho` and 11 of 100. A list is named only for an
// item whose own balance fell below what the other list's marks, as listed, would have taken of it.
// A marked voucher as a station listed it.
struct Listado {
    int numero;
    int importe;
};
struct ListasMarcadas {
    std::vector<Listado> izquierda;
    std::vector<Listado> derecha;
};
struct CambiosEnAmbas {
    const char* nombre;
    int derecho;
    std::vector<ListasMarcadas> antes;
    ListasMarcadas marcas;
    int escritas;
    int izquierdaSinSaldo, izquierdaEnParte, derechaSinSaldo, derechaEnParte;
};

const CambiosEnAmbas kCambiosEnAmbas[] = {
    {"AmbosAgotados", 100, {{{{1, 100}}, {{10, 100}}}}, {{{1, 100}}, {{10, 100}}}, 0, 1, 0, 1, 0},
    {"IzquierdoAgotadoDerechoEnParte", 150, {{{{1, 100}}, {{10, 150}}}}, {{{1, 100}}, {{10, 150}}}, 0, 1, 0, 0, 1},
    // 120 left of the right voucher still covers the 100 the left one asked: only the left changed.
    {"DerechoQueAunAlcanza",
     150,
     {{{{1, 100}}, {{11, 100}}}, {{{3, 30}}, {{10, 150}}}},
     {{{1, 100}}, {{10, 150}}},
     0,
     1,
     0,
     0,
     0},
    // The right voucher gives 100 to the first left one and is read; the second, settled meanwhile,
    // keeps the other 100 from being spent, of which nothing is left either.
    {"DerechoLeidoAntes", 200, {{{{2, 100}}, {{10, 200}}}}, {{{1, 100}, {2, 100}}, {{10, 200}}}, 1, 1, 0, 0, 1},
    // The right voucher runs out on the first left one (50 of it left); the second, settled meanwhile,
    // is never reached, yet the 200 listed would have reached it.
    {"DerechoAgotadoAntesDelIzquierdo",
     200,
     {{{{4, 150}}, {{10, 200}}}, {{{2, 100}}, {{11, 100}}}},
     {{{1, 100}, {2, 100}}, {{10, 200}}},
     1,
     1,
     0,
     0,
     1},
    // The 100 listed would all have gone to the first left one: the second's change cost nothing.
    {"IzquierdoQueNoSeAlcanzaba",
     100,
     {{{{3, 30}}, {{10, 100}}}, {{{2, 100}}, {{11, 100}}}},
     {{{1, 100}, {2, 100}}, {{10, 100}}},
     1,
     0,
     0,
     0,
     1},
};

void PrintTo(const CambiosEnAmbas& caso, std::ostream* os) { *os << caso.nombre; }

class CambiosEnAmbasListas : public GrabacionConcurrente,
                             public ::testing::WithParamInterface<std::tuple<const Lado*, CambiosEnAmbas>> {
protected:
    workbench::ResultadoReparto guarda(const Lado& lado, const ListasMarcadas& marcas)
    {
        const auto items = [&lado](const char* tc, const std::vector<Listado>& lista) {
            std::vector<ItemAplicacion> marcados;
            for (const Listado& m : lista) marcados.push_back(ItemMarcado(lado, tc, m.numero, m.importe));
            return marcados;
        };
        std::vector<ItemAplicacion> izquierda = items(lado.tcIzquierdo, marcas.izquierda);
        return workbench::Reparte(db::gDB(), lado.modo, izquierda, items(lado.tcDerecho, marcas.derecha),
                                  QStringLiteral("2403059"), {});
    }
};

TEST_P(CambiosEnAmbasListas, NombraCadaListaQueCambio)
{
    const Lado& lado = *std::get<0>(GetParam());
    const CambiosEnAmbas& caso = std::get<1>(GetParam());
    for (const auto& [numero, importe] : {std::pair{1, 100}, std::pair{2, 100}, std::pair{3, 30}, std::pair{4, 150}})
        comprobante(lado, lado.tcIzquierdo, numero, importe);
    comprobante(lado, lado.tcDerecho, 10, caso.derecho);
    comprobante(lado, lado.tcDerecho, 11, 100);
    for (const ListasMarcadas& otra : caso.antes) ASSERT_EQ(guarda(lado, otra).aplicaciones, 1);
    const long antes = aplicaciones(lado);

    const workbench::ResultadoReparto r = guarda(lado, caso.marcas);

    EXPECT_EQ(r.aplicaciones, caso.escritas);
    EXPECT_EQ(aplicaciones(lado), antes + caso.escritas);
    EXPECT_EQ(r.fallidas, 0);
    EXPECT_EQ(r.izquierda.sinSaldo, caso.izquierdaSinSaldo);
    EXPECT_EQ(r.izquierda.enParte, caso.izquierdaEnParte);
    EXPECT_EQ(r.derecha.sinSaldo, caso.derechaSinSaldo);
    EXPECT_EQ(r.derecha.enParte, caso.derechaEnParte);
}

INSTANTIATE_TEST_SUITE_P(Lados, CambiosEnAmbasListas,
                         ::testing::Combine(::testing::Values(&kCliente, &kProveedor, &kPersonal),
                                            ::testing::ValuesIn(kCambiosEnAmbas)),
                         [](const ::testing::TestParamInfo<std::tuple<const Lado*, CambiosEnAmbas>>& caso) {
                             return std::string(std::get<0>(caso.param)->nombre) + std::get<1>(caso.param).nombre;
                         });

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

// The other window of the same user released the shared lock row (its reset) while this one still
// had the account loaded: nobody holds it, so the save takes it again and goes on.
TEST_F(GrabacionConcurrente, ElBloqueoLiberadoPorLaOtraVentanaSeVuelveATomar)
{
    comprobante(kCliente, "FC", 1, 100);
    comprobante(kCliente, "CB", 10, 100);
    cargaYMarca(*ventana, kCliente, 1);
    std::unique_ptr<FrmRastreoImputes> otra = nuevaVentana();
    teclea(otra->Campo(QStringLiteral("CUENTA")), QStringLiteral("CLI9001"));
    otra->Inicializa(false);
    ASSERT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")), 0);

    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_EQ(aplicadoDerecho(kCliente, 10), rt::Currency::fromInt(100));
    EXPECT_EQ(primerValor(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")),
              zz::gEquipo().ObtieneNombreEquipo() + QStringLiteral("|ANA"));
}

// ---- Two processes ---------------------------------------------------------------------------------------

const char* const kCarpeta = "WB_RECIBO_CARPETA";
const char* const kLado = "WB_RECIBO_LADO";
const char* const kHijo = "WB_RECIBO_HIJO";
const char* const kSegunda = "WB_RECIBO_SEGUNDA";
constexpr int kVueltasConcurrentes = 12;

const Lado* LadoLlamado(const QString& nombre)
{
    for (const Lado* lado : kLados)
        if (nombre == QLatin1String(lado->nombre)) return lado;
    return nullptr;
}

// A further connection of the program to its database, as the history grid keeps one open and a
// code lookup opens one and closes it again.
enum class SegundaConexion { Ninguna, Cerrada, Abierta };

const char* NombreDe(SegundaConexion segunda)
{
    switch (segunda) {
    case SegundaConexion::Ninguna: return "";
    case SegundaConexion::Cerrada: return "SegundaCerrada";
    case SegundaConexion::Abierta: return "SegundaAbierta";
    }
    return "";
}

void PrintTo(SegundaConexion segunda, std::ostream* os) { *os << NombreDe(segunda); }

// Files the instances of a test with another program wait for, in their folder: once they spent the
// rounds they wait until the other program read the database, then spend one round more and keep the
// database open until the test read what they wrote.
const char* const kOtroProgramaLeyo = "otro_programa_leyo";
const char* const kFinDeLaPrueba = "fin_de_la_prueba";

void EsperaArchivo(const QString& carpeta, const char* nombre)
{
    while (!QFile::exists(QDir(carpeta).filePath(QString::fromLatin1(nombre)))) QThread::msleep(2);
}

void CreaArchivo(const QString& carpeta, const char* nombre)
{
    QFile archivo(QDir(carpeta).filePath(QString::fromLatin1(nombre)));
    EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
}

// One program instance: waits for the start, then each round spends the round's right voucher, listed
// at 100 as both instances loaded it, against a left voucher of its own. With a further connection,
// it goes on as the files above say.
TEST(ReciboHija, Gasta)
{
    if (!qEnvironmentVariableIsSet(kCarpeta)) GTEST_SKIP() << "sólo como proceso hijo";
    const QString carpeta = qEnvironmentVariable(kCarpeta);
    const Lado* lado = LadoLlamado(qEnvironmentVariable(kLado));
    ASSERT_NE(lado, nullptr);
    const int hijo = qEnvironmentVariable(kHijo).toInt();
    ASSERT_TRUE(AbreBaseDeHija(carpeta));
    db::DB_Dll& base = db::gDB();
    const QString segunda = qEnvironmentVariable(kSegunda);
    ado::Connection otraConexion;
    if (!segunda.isEmpty()) {
        otraConexion.Open(base.gCnn.ConnectionString());
        otraConexion.Execute(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION"));
        if (segunda == QLatin1String(NombreDe(SegundaConexion::Cerrada))) otraConexion.Close();
    }
    EsperaLargada(carpeta);
    int fallidas = 0;
    const auto gasta = [&](int v) {
        const auto item = [lado](const char* tc, int numero) { return ItemMarcado(*lado, tc, numero, 100); };
        std::vector<ItemAplicacion> izquierda = {item(lado->tcIzquierdo, 1000 + 2 * v + hijo)};
        fallidas += workbench::Reparte(base, lado->modo, izquierda, {item(lado->tcDerecho, 100 + v)},
                                       QStringLiteral("2403059"), {})
                        .fallidas;
    };
    for (int v = 0; v < kVueltasConcurrentes; ++v) gasta(v);
    if (!segunda.isEmpty()) {
        std::printf("VUELTAS\n");
        std::fflush(stdout);
        EsperaArchivo(carpeta, kOtroProgramaLeyo);
        gasta(kVueltasConcurrentes);
    }
    std::printf("FALLIDAS %d\n", fallidas);
    std::fflush(stdout);
    if (!segunda.isEmpty()) EsperaArchivo(carpeta, kFinDeLaPrueba);
}

// The money rule on every voucher of `vueltas` rounds: what its list shows open plus what was applied
// on it is its amount, and nothing was applied twice.
void CuadraCadaComprobante(ado::Connection& cnn, const Lado& lado, int vueltas)
{
    const QString abiertos = lado.modo == ModoGrabacion::Ventas
                                 ? QStringLiteral("SELECT TC, Numero, Cuenta, ABS(Saldo) AS Saldo FROM "
                                                  "VE_CPTES_SALDOS_TODOS_UNEG")
                                 : QStringLiteral("SELECT TC, Numero, Cuenta, Saldo FROM CO_CPTES_IMPAGOS UNION ALL "
                                                  "SELECT TC, Numero, Cuenta, Saldo FROM CO_CPTES_CREDITOS_PENDIENTES");
    const auto importe = [&](const char* tc, int numero) {
        const QString cuenta = QString::fromLatin1(lado.cuenta);
        const rt::Currency abierto =
            cnn.Execute(QStringLiteral("SELECT COALESCE(SUM(Saldo), 0) FROM (%1) WHERE Cuenta = '%2' AND TC = '%3' "
                                       "AND Numero = '%4'")
                            .arg(abiertos, cuenta, QLatin1String(tc), Numero(numero)))[0]
                .toCurrency();
        const rt::Currency aplicado =
            cnn.Execute(QStringLiteral("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE CUENTA = '%1' AND "
                                       "((TCO_ORIGEN = '%2' AND NUMERO_ORIGEN = '%3') OR (TC = '%2' AND NUMERO = "
                                       "'%3'))")
                            .arg(cuenta, QLatin1String(tc), Numero(numero)))[0]
                .toCurrency();
        return abierto + aplicado;
    };
    for (int v = 0; v < vueltas; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(importe(lado.tcDerecho, 100 + v), rt::Currency::fromInt(100));
        for (int hijo = 0; hijo < 2; ++hijo)
            EXPECT_EQ(importe(lado.tcIzquierdo, 1000 + 2 * v + hijo), rt::Currency::fromInt(100));
    }
}

// What another program reads of the rounds' saves: every right voucher spent whole, once (one of the
// two saves got it, never both), one application per round, and the money rule.
void VeLasVueltas(const testsupport::TempDatabase& base, const Lado& lado, int vueltas)
{
    ado::Connection cnn;
    cnn.Open(base.connectionString());
    for (int v = 0; v < vueltas; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(cnn.Execute(SentenciaAplicadoDerecho(lado, 100 + v))[0].toCurrency(), rt::Currency::fromInt(100));
    }
    EXPECT_EQ(static_cast<long>(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = '%1'")
                                                .arg(QLatin1String(lado.cuenta)))[0]
                                    .toLong()),
              vueltas);
    CuadraCadaComprobante(cnn, lado, vueltas);
}

// Reads what each child writes until every one has said `dicho`; false when one ended or went silent first.
bool EsperaQueDigan(std::vector<std::unique_ptr<QProcess>>& hijos, std::vector<QByteArray>& salidas, const char* dicho)
{
    salidas.resize(hijos.size());
    for (std::size_t h = 0; h < hijos.size(); ++h) {
        while (!salidas[h].contains(dicho) && hijos[h]->waitForReadyRead(30000))
            salidas[h] += hijos[h]->readAllStandardOutput();
        salidas[h] += hijos[h]->readAllStandardOutput();
        if (!salidas[h].contains(dicho)) return false;
    }
    return true;
}

// Two instances spend the same right vouchers at once, each holding `segunda` beside its own
// connection. With a further connection, another program then opens the database, reads and closes
// it while they keep it open, the instances spend one round more, and a third program reads the
// database before they close it: neither save fails, none is lost and none spends a voucher twice.
void GastanDosProcesos(const Lado& lado, SegundaConexion segunda)
{
    const testsupport::TempDatabase base(true);
    {
        ado::Connection cnn;
        cnn.Open(base.connectionString());
        cnn.BeginTrans();
        for (int v = 0; v <= kVueltasConcurrentes; ++v) {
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
        entorno.insert(QString::fromLatin1(kSegunda), QString::fromLatin1(NombreDe(segunda)));
        entornos.push_back(entorno);
    }
    auto hijos = LanzaALaVez(base.folder(), QStringLiteral("ReciboHija.*"), entornos);
    std::vector<QByteArray> salidas;
    int vueltas = kVueltasConcurrentes;
    if (segunda != SegundaConexion::Ninguna) {
        EXPECT_TRUE(EsperaQueDigan(hijos, salidas, "VUELTAS"));
        {
            ado::Connection otroPrograma;
            otroPrograma.Open(base.connectionString());
            otroPrograma.Execute(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION"));
        }
        CreaArchivo(base.folder(), kOtroProgramaLeyo);
        ++vueltas;
    }
    const bool dijeron = EsperaQueDigan(hijos, salidas, "FALLIDAS");
    for (std::size_t h = 0; h < hijos.size(); ++h)
        EXPECT_TRUE(salidas[h].contains("FALLIDAS 0"))
            << salidas[h].toStdString() << hijos[h]->readAllStandardError().toStdString();
    if (dijeron) VeLasVueltas(base, lado, vueltas);  // while the instances still hold the database
    CreaArchivo(base.folder(), kFinDeLaPrueba);
    for (auto& p : hijos) ASSERT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(60000));
    VeLasVueltas(base, lado, vueltas);
}

class DosProcesosUnRecibo : public ::testing::TestWithParam<const Lado*> {};

TEST_P(DosProcesosUnRecibo, NuncaSeAplicaMasQueSuImporte) { GastanDosProcesos(*GetParam(), SegundaConexion::Ninguna); }

INSTANTIATE_TEST_SUITE_P(Lados, DosProcesosUnRecibo,
                         ::testing::Values(&kCliente, &kProveedor, &kPersonal, &kClienteAsiento, &kProveedorAsiento,
                                           &kPersonalAsiento),
                         [](const ::testing::TestParamInfo<const Lado*>& caso) {
                             return std::string(caso.param->nombre);
                         });

// Each instance also opened a further connection to the database (kept open, or closed again), and
// another program opens, reads and closes it meanwhile: that program's close never deletes the
// working files under the instances, so every save reaches the file and none fails.
class DosProcesosConOtraConexion : public ::testing::TestWithParam<std::tuple<const Lado*, SegundaConexion>> {};

TEST_P(DosProcesosConOtraConexion, NingunaGrabacionFallaNiSePierde)
{
    GastanDosProcesos(*std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Lados, DosProcesosConOtraConexion,
                         ::testing::Combine(::testing::Values(&kCliente, &kProveedor, &kPersonal, &kClienteAsiento),
                                            ::testing::Values(SegundaConexion::Cerrada, SegundaConexion::Abierta)),
                         [](const ::testing::TestParamInfo<std::tuple<const Lado*, SegundaConexion>>& caso) {
                             return std::string(std::get<0>(caso.param)->nombre) + NombreDe(std::get<1>(caso.param));
                         });

}  // namespace
}  // namespace wbtest
