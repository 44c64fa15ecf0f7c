// Registration of used numbers: statement text, direct mode, the forward-only position, the
// fallback table, refusals, a lost connection, and two workstations taking numbers at once.
#include "NumeracionFixture.h"

#include "platform/maker/SharedObjects.h"
#include "vouchers/Stock.h"

#include <QSet>
#include <atomic>
#include <thread>

using namespace numeraciontest;

namespace {

// Fixture for registering used numbers. Each method here wraps one call and reads back the booklet
// position.
class Registro : public ConBase {
protected:
    // The text starts as "previo", so the result shows exactly what registration appends.
    // sentencia=true returns statements instead of running them. The type is passed by reference
    // and must come back unchanged.
    QString registra(const QString& tc, const QString& sucursal, const QString& numero, QString letra, bool sentencia,
                     bool forzar = false, const QString& sistema = QStringLiteral("VENTAS"))
    {
        QString tipo = tc;
        QString texto = QStringLiteral("previo");
        vouchers::RegistraNumeroComprobante(tipo, sistema, sucursal, numero, letra, sentencia, texto, forzar, false);
        EXPECT_EQ(tipo, tc);
        return texto;
    }
    // Reads the last-number column for the given letter of FC booklet 1, in either V_TA_CPTE or
    // the general table.
    long posicion(const QString& tabla = QStringLiteral("V_TA_CPTE"), const QString& letra = QStringLiteral("A"))
    {
        return cuenta(
            QStringLiteral("SELECT %1_ULTIMO_NRO FROM %2 WHERE CODIGO = 'FC' AND TALONARIO = 1").arg(letra, tabla));
    }
};

// Statement mode writes nothing and returns the text that moves the position and adds the control
// row.
TEST_F(Registro, SentenciaDePosicionYFilaDeControl)
{
    // Booklet for branch 1 covering 1 to 1000, last number 124, under system "Contable", which
    // gets a control row even when not forced.
    talonario(QStringLiteral("FC"), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 1000, 124}, {}, {}, {},
              QStringLiteral("Contable"));
    // Lower-case "a" is written to the A column. Branch "0001" and number 125 become the control
    // row ('0001','00000124'): one below the registered number, padded to eight digits.
    const QString texto =
        registra(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("125"), QStringLiteral("a"), true);
    // The update is guarded by "< 125", so running it late can only move the position forward.
    EXPECT_EQ(texto,
              QStringLiteral(
                  " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 125 WHERE CODIGO = 'FC' AND TALONARIO=1 AND (A_ULTIMO_NRO IS "
                  "NULL OR A_ULTIMO_NRO < 125)\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
                  "('FC','0001','00000124','A')\r\n"));
    // Statement mode writes nothing itself.
    EXPECT_EQ(posicion(), 124);
    // The control table is still empty before the text is run.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), 0);
    // Running the returned text applies both statements in one go.
    db::gDB().EjecutaConsultaSQL(texto);
    EXPECT_EQ(posicion(), 125);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000124'")), 1);
}

// Statement mode for booklet FC 1, allowed letters "AX", last number 124, under the default system
// "VENTAS".
TEST_F(Registro, CasosDelModoSentencia)
{
    talonario(QStringLiteral("FC"), 1, QStringLiteral("AX"), QStringLiteral("A"), {1, 1, 1000, 124});
    struct Caso {
        const char* sucursal;
        const char* numero;
        const char* letra;
        bool forzar;
        const char* esperado;
    };
    const Caso casos[] = {
        // At or below the position: no update; not an accounting type and not forced: nothing at all.
        {"1", "124", "A", false, "previo"},
        {"1", "124", "A", true,
         "previo\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('FC','0001','00000123','A')\r\n"},
        // Another branch: no update; forced, the number still gets its control row, so that no second
        // voucher can take it.
        {"2", "200", "A", false, "previo"},
        {"2", "200", "A", true,
         "previo\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('FC','0002','00000199','A')\r\n"},
        // A letter outside the set: nothing.
        {"1", "200", "Q", true, "previo"},
        {"1", "200", "A' OR '1'='1", true, "previo"},
    };
    // Every call starts from "previo", so each expected value is exactly what that case appends.
    for (const Caso& c : casos)
        EXPECT_EQ(registra(QStringLiteral("FC"), QString::fromUtf8(c.sucursal), QString::fromUtf8(c.numero),
                           QString::fromUtf8(c.letra), true, c.forzar),
                  QString::fromUtf8(c.esperado))
            << c.numero << " " << c.letra;
    // None of these cases may raise a dialog.
    EXPECT_TRUE(dialogos->shown().empty());
}

// With several booklets of the type, the position that moves is the one of the booklet of the branch
// whose range holds the number.
TEST_F(Registro, MueveElTalonarioDeLaSucursalQueCubreElNumero)
{
    // Branch 1 has two booklets, split at 100/101. Branch 2 has a third booklet covering 201 to
    // 300.
    talonario(QStringLiteral("FC"), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 100, 10});
    talonario(QStringLiteral("FC"), 2, QStringLiteral("A"), QStringLiteral("A"), {1, 101, 200, 120});
    talonario(QStringLiteral("FC"), 3, QStringLiteral("A"), QStringLiteral("A"), {2, 201, 300, 210});
    struct Caso {
        const char* sucursal;
        const char* numero;
        int talonario;
    };
    // "2" and "0002" both resolve to branch 2 and so to booklet 3. Branch 1's numbers 50 and 150
    // pick booklets 1 and 2 by range.
    const Caso casos[] = {{"1", "50", 1}, {"1", "150", 2}, {"2", "250", 3}, {"0002", "260", 3}};
    for (const Caso& c : casos) {
        // The current booklet is reset to 1 before each call, so a booklet other than 1 in the
        // text can only come from the branch and number.
        vouchers::gTalonarioActual() = 1;
        const QString texto = registra(QStringLiteral("FC"), QString::fromUtf8(c.sucursal), QString::fromUtf8(c.numero),
                                       QStringLiteral("A"), true);
        EXPECT_TRUE(texto.startsWith(QStringLiteral(" UPDATE V_TA_CPTE SET A_ULTIMO_NRO = %1 WHERE CODIGO = 'FC' AND "
                                                    "TALONARIO=%2 AND")
                                         .arg(QString::fromUtf8(c.numero))
                                         .arg(c.talonario)))
            << c.sucursal << " " << c.numero << ": " << texto.toStdString();
    }
    vouchers::gTalonarioActual() = 1;
    // Direct mode with 160 must move only booklet 2. The next lines check that the other two keep
    // 10 and 210.
    registra(QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("160"), QStringLiteral("A"), false);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC' AND TALONARIO = 2")), 160);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC' AND TALONARIO = 1")), 10);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC' AND TALONARIO = 3")), 210);
    EXPECT_TRUE(dialogos->shown().empty());
}

// Direct mode writes the position at once, returns the text untouched, and adds no control row for
// this non-forced VENTAS type.
TEST_F(Registro, ModoDirectoSoloAvanza)
{
    talonario(QStringLiteral("FC"), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 1000, 124});
    EXPECT_EQ(registra(QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("130"), QStringLiteral("A"), false),
              QStringLiteral("previo"));
    EXPECT_EQ(posicion(), 130);
    // Direct mode also stamps the booklet's modification time.
    EXPECT_FALSE(texto(QStringLiteral("SELECT FechaHora_Modificacion FROM V_TA_CPTE")).isEmpty());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), 0);
    // An older registration (another station read the position before) never moves it back.
    registra(QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("126"), QStringLiteral("A"), false);
    EXPECT_EQ(posicion(), 130);
    // Nor does an old statement run late.
    db::gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 127 WHERE CODIGO = 'FC' AND "
                                                "TALONARIO=1 AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < 127)"));
    EXPECT_EQ(posicion(), 130);
}

// FC has a VENTAS booklet 5 in V_TA_CPTE, but the "Contable" booklet exists only in
// TA_COMPROBANTES, and registration must find it there.
TEST_F(Registro, TalonarioSoloEnLaTablaGeneral)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, TALONARIO) VALUES ('FC', 'VENTAS', 5)"));
    ejecuta(
        QStringLiteral("INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, Letras, A_SUC_DEFAULT, A_NRO_DESDE, "
                       "A_NRO_HASTA, A_ULTIMO_NRO) VALUES ('FC', 'Contable', 1, 'A', 1, 1, 1000, 10)"));
    vouchers::gTalonarioActual() = 1;
    const QString texto = registra(QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("50"), QStringLiteral("A"),
                                   true, false, QStringLiteral("Contable"));
    // The update names TA_COMPROBANTES and adds a SISTEMA condition, since that table holds
    // booklets of several systems.
    EXPECT_TRUE(texto.startsWith(
        QStringLiteral(" UPDATE TA_COMPROBANTES SET A_ULTIMO_NRO = 50 WHERE CODIGO = 'FC' AND SISTEMA = "
                       "'Contable' AND TALONARIO=1")))
        << texto.toStdString();
    // Contable types get their control row without forcing: 50 gives '00000049'.
    EXPECT_TRUE(texto.contains(QStringLiteral("VALUES ('FC','0001','00000049','A')")));
    db::gDB().EjecutaConsultaSQL(texto);
    EXPECT_EQ(posicion(QStringLiteral("TA_COMPROBANTES")), 50);
    // Direct mode on the general table advances the position from 50 to 60.
    registra(QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("60"), QStringLiteral("A"), false, false,
             QStringLiteral("Contable"));
    EXPECT_EQ(posicion(QStringLiteral("TA_COMPROBANTES")), 60);
}

// A type missing from the voucher types is told and moves no booklet; a forced control row still
// guards the number.
TEST_F(Registro, TipoInexistenteAvisaYNoRegistra)
{
    // Queues the OK answer for the notice about unknown type ZZ.
    dialogos->answer(ui::vbOK);
    EXPECT_EQ(registra(QStringLiteral("ZZ"), QStringLiteral("1"), QStringLiteral("5"), QString(), true, false),
              QStringLiteral("previo"));
    dialogos->answer(ui::vbOK);
    // Forced with an empty letter, the control row uses letter 'X', and number 5 becomes
    // '00000004'.
    EXPECT_EQ(registra(QStringLiteral("ZZ"), QStringLiteral("1"), QStringLiteral("5"), QString(), true, true),
              QStringLiteral("previo\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
                             "('ZZ','0001','00000004','X')\r\n"));
    // A fresh dialog service so that only the next call's dialogs are counted.
    dialogos = std::make_shared<ui::ScriptedDialogs>();
    ui::setDialogService(dialogos);
    dialogos->answer(ui::vbOK);
    registra(QStringLiteral("ZZ"), QStringLiteral("1"), QStringLiteral("5"), QString(), true, true);
    // Exactly one notice per registration of an unknown type.
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("ATENCION"));
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado"));
}

// Makes each statement of a direct registration fail in turn. Each attempt must either fully apply
// or change nothing, and it must report.
TEST_F(Registro, FallaEnCadaSentenciaDelModoDirecto)
{
    talonario(QStringLiteral("FC"), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 1000, 124});
    ado::Connection& conexion = db::gDB().gCnn;
    // Count the statements of a clean run first.
    const long inicio = numeraciontest::Enviadas(conexion);
    registra(QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("125"), QStringLiteral("A"), false);
    const int sentencias = static_cast<int>(numeraciontest::Enviadas(conexion) - inicio);
    // At least four statements are needed for the loop below to cover several failure points, the
    // final position write included.
    ASSERT_GE(sentencias, 4);
    ASSERT_EQ(posicion(), 125);
    for (int k = 1; k <= sentencias; ++k) {
        // Queues enough Abort answers for any dialogs the failure raises, so none waits for input.
        for (int i = 0; i < 6; ++i) dialogos->answer(ui::vbAbort);
        const long antes = posicion();
        FallaEnSentencia(conexion, k);
        // Each round registers one above the current position, so success moves it by exactly one.
        registra(QStringLiteral("FC"), QStringLiteral("1"), QString::number(antes + 1), QStringLiteral("A"), false);
        // Disarms the injected failure before the position is read back.
        numeraciontest::Desarma();
        // Either the whole registration or nothing; a failure is always reported.
        const long despues = posicion();
        EXPECT_TRUE(despues == antes || despues == antes + 1) << k;
        // The last statement sent is the position write, so its failure must leave the position
        // where it was.
        if (k == sentencias) {
            EXPECT_EQ(despues, antes) << "the position write itself failed";
        }
        EXPECT_FALSE(dialogos->shown().empty()) << k;
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
    }
}

// ---- Two workstations ------------------------------------------------------------------------------------

// One workstation's loop: ask for the next number, register it in one transaction with a line that
// carries the number, and ask again when another station took it first.
QStringList TomaNumeros(const testsupport::TempDatabase& base, int cuantos, std::atomic<int>& reintentos)
{
    // Each workstation opens its own connection to the same temporary database, using the database
    // name as both user and password.
    db::DB_Dll estacion;
    estacion.gServidor = base.server();
    estacion.gDBName = base.database();
    estacion.gUsuario = estacion.gDBName;
    estacion.gUserPassWord = estacion.gDBName;
    estacion.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    QStringList tomados;
    while (tomados.size() < cuantos) {
        QString sucursal, numero, letra = QStringLiteral("A");
        bool modificable = false;
        // Reads the next number for type AS through this station's connection, into sucursal and
        // numero.
        vouchers::Obtener_Nro_Comprobante(QStringLiteral("AS"), sucursal, numero, letra, modificable, true, QString(),
                                          QString(), false, estacion);
        QString tipo = QStringLiteral("AS");
        QString sentencia;
        // Registers one above the number taken, so the forced control row, which always carries
        // the number minus one, guards exactly the number taken.
        const QString siguiente = QString::number(numero.toLongLong() + 1);
        vouchers::RegistraNumeroComprobante(tipo, QStringLiteral("Contable"), sucursal, siguiente, letra, true,
                                            sentencia, true, false, estacion);
        // Position update, control row and entry run in one transaction, so a lost race leaves
        // none of them behind.
        const QString lote =
            QStringLiteral("BEGIN TRANSACTION\r\n") + sentencia +
            QStringLiteral("\r\nINSERT INTO MV_ASIENTOS (CUENTA, TC, Sucursal, Numero, Letra) VALUES ('1101', 'AS', ") +
            estacion.SQLValue(sucursal, QStringLiteral("'")) + u',' + estacion.SQLValue(numero, QStringLiteral("'")) +
            QStringLiteral(", 'A')\r\nCOMMIT TRANSACTION");
        estacion.gCnn.Errors().Clear();
        estacion.EjecutaConsultaSQL(lote);
        // 2627 is SQL Server's duplicate-key error: the other station already holds the control
        // row for this number, so this station asks again. Any other error ends the loop with one
        // error entry, which makes the size checks fail.
        if (estacion.gCnn.Errors().Count() > 0) {
            if (estacion.gCnn.Errors()[0].NativeError != 2627)
                return {QStringLiteral("error: ") + estacion.gCnn.Errors()[0].Description};
            ++reintentos;
            continue;
        }
        // Branch, number and letter together identify a taken number across both stations.
        tomados << sucursal + numero + letra;
    }
    return tomados;
}

TEST_F(Registro, DosEstacionesALaVezNuncaTomanElMismoNumero)
{
    // Booklet AS for branch 1 with a large range and last number 0, under "Contable".
    talonario(QStringLiteral("AS"), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 100000, 0}, {}, {}, {},
              QStringLiteral("Contable"));
    constexpr int Cada = 40;
    std::atomic<int> reintentos{0};
    zz::gUtil();  // the shared utility object is made before the stations start
    QStringList a, b;
    // Both threads share the retry counter. a and b are each written by one thread and read only
    // after both joins.
    std::thread primera([&] { a = TomaNumeros(base, Cada, reintentos); });
    std::thread segunda([&] { b = TomaNumeros(base, Cada, reintentos); });
    primera.join();
    segunda.join();
    ASSERT_EQ(a.size(), Cada) << a.join(u' ').toStdString();
    ASSERT_EQ(b.size(), Cada) << b.join(u' ').toStdString();
    // The two lists must not overlap, and together they must hold 2 * Cada distinct numbers.
    QSet<QString> todos(a.begin(), a.end());
    for (const QString& n : b) EXPECT_FALSE(todos.contains(n)) << n.toStdString();
    todos.unite(QSet<QString>(b.begin(), b.end()));
    EXPECT_EQ(todos.size(), 2 * Cada);
    // The database must agree: 80 entries with 80 distinct numbers.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM MV_ASIENTOS WHERE TC = 'AS'")), 2 * Cada);
    // The last registered value is one above the last number taken, so after 80 numbers the
    // position reads 81.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'AS'")), 2 * Cada + 1);
}

}  // namespace
