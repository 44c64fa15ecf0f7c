// The embedded database's schema: it loads, its views run, its constraints answer with SQL
// Server's error numbers, the balance views follow saved applications and read one voucher by key,
// and the demo company is reproducible and has open items on both sides.
#include "SchemaLoader.h"
#include "platform/RuntimeError.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "support/TempDatabase.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <cctype>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace {

using testsupport::TempDatabase;

// Fixture shared by most tests: one connection, opened per test through openConnection, which must
// run before any helper because every helper executes on that same connection. The scalar helpers
// read only the first column of the first row and fall back to a zero value when the statement
// returns no rows.
class SchemaTest : public ::testing::Test {
protected:
    void openConnection(const TempDatabase& db) { connection.Open(db.connectionString()); }

    // Runs a statement and reports how it failed: 0 when Execute returns normally, the NativeError
    // of the first entry in the connection's error collection when it throws rt::RuntimeError, and
    // -1 when it throws but that collection is empty. The -1 keeps a failure without a recorded
    // error apart from a success, so a case expecting 0 cannot pass by throwing.
    long nativeErrorOf(const QString& statement)
    {
        try {
            connection.Execute(statement);
        } catch (const rt::RuntimeError&) {
            // Only the first error is read, so a statement holding several commands reports the
            // number of the first error recorded for it.
            return connection.Errors().empty() ? -1 : connection.Errors().Item(0).NativeError;
        }
        return 0;
    }

    // Returns the first column of the first row as money, or a default Currency when there is no
    // row. Balance checks therefore treat a voucher dropped from a view and a voucher listed at
    // zero alike.
    rt::Currency scalarMoney(const QString& statement)
    {
        ado::Recordset rs = connection.Execute(statement);
        return rs.Eof() ? rt::Currency() : rs[0].toCurrency();
    }

    // The same as scalarMoney for counts and other integers: an empty result reads as 0, and the
    // value is narrowed to long.
    long scalarLong(const QString& statement)
    {
        ado::Recordset rs = connection.Execute(statement);
        return rs.Eof() ? 0 : static_cast<long>(rs[0].toLong());
    }

    ado::Connection connection;
};

// Every object the schema declares, as SQLite lists it.
QStringList schemaObjects(const TempDatabase& db, const char* type)
{
    // Reads the file on disk directly, apart from the fixture's connection, at the path
    // schema::databasePath builds from the temporary database's folder and name, so what is listed
    // is what SQLite itself stores.
    ado::sqlite::Database file(schema::databasePath(db.folder(), db.database()), false);
    sqlite3_stmt* statement = nullptr;
    // The object type is bound as parameter 1 rather than spliced into the text; ORDER BY name
    // makes the list order stable.
    sqlite3_prepare_v2(file.handle(), "SELECT name FROM sqlite_master WHERE type = ?1 ORDER BY name", -1, &statement,
                       nullptr);
    // SQLITE_STATIC is enough because the type string outlives the statement, which is finalized
    // before the function returns.
    sqlite3_bind_text(statement, 1, type, -1, SQLITE_STATIC);
    QStringList names;
    // Each row holds one name, read as UTF-8; the loop stops at the first result other than
    // SQLITE_ROW, whether that is the end or an error.
    while (sqlite3_step(statement) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // Finalizing releases the prepared statement before the Database object goes out of scope at
    // the end of the function.
    sqlite3_finalize(statement);
    return names;
}

// Only checks that each name exists, with the kind SQLite records for it: a name listed as a table
// must be stored as a table, not as a view, and the other way round.
TEST_F(SchemaTest, HoldsTheTablesAndViewsTheProgramNames)
{
    const TempDatabase db;
    const QStringList tables = schemaObjects(db, "table");
    const QStringList views = schemaObjects(db, "view");
    // These names are expected as tables even where they start with V_ or C_, so a view created
    // under one of these names would fail the check.
    for (const char* name :
         {"TA_USUARIOS",    "TA_CONFIGURACION",   "CONTROL_ACCESO",      "TA_TAREAS",       "TA_MENU",
          "AUX_ERR",        "V_MV_CPTEACCIONES",  "V_TA_CAJAS",          "V_TA_TPV",        "MA_CUENTAS",
          "MA_CUENTASADIC", "V_TA_UnidadNegocio", "V_TA_CPTE",           "V_MV_CPTE",       "C_MV_CPTE",
          "MV_ASIENTOS",    "MV_APLICACION",      "MV_APLICACION_CTROL", "V_MV_CTROL_CPTE", "TA_CONFIG_FORM"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(name))) << name;
    // The same check for views; other views the schema holds are not required here but are still
    // exercised by EveryViewSelectsThroughTheConnection.
    for (const char* name :
         {"VE_CPTES_SALDOS_TODOS_UNEG", "CO_CPTES_IMPAGOS", "CO_CPTES_CREDITOS_PENDIENTES", "VT_TA_CPTE", "VT_CLIENTES",
          "VT_PROVEEDORES", "SS_MA_CUENTAS", "SS_V_TA_DEPOSITO", "SS_MV_ASIENTOS", "SS_V_TA_FAMILIAS", "SS_V_TA_CAJAS",
          "SS_AC_CUENTASDIARIO", "SS_AC_CUENTAS_DIARIO_CCOSTO"})
        EXPECT_TRUE(views.contains(QString::fromLatin1(name))) << name;
}

// Runs SELECT * on each view SQLite lists, through the program's connection rather than the raw
// file, so every view must resolve its tables and columns and run under whatever that connection
// does to the statement text.
TEST_F(SchemaTest, EveryViewSelectsThroughTheConnection)
{
    // The views are run over a populated database, since later tests read demo rows from db(true)
    // without seeding them.
    const TempDatabase db(true);
    openConnection(db);
    // The list comes from the file itself, so a view added later is checked without being named
    // here.
    for (const QString& view : schemaObjects(db, "view"))
        EXPECT_NO_THROW(connection.Execute(QStringLiteral("SELECT * FROM ") + view)) << view.toStdString();
}

// db(true) already holds demo rows; a count of 0 after createDatabase shows that creating again
// starts from an empty file rather than adding to the old one.
TEST_F(SchemaTest, CreatingAgainReplacesTheFile)
{
    const TempDatabase db(true);
    // The database is created again at the same folder and name before the connection opens, so
    // the connection sees only the new file.
    schema::createDatabase(db.folder(), db.database());
    openConnection(db);
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), 0);
}

// One constraint case: a label used as the test name and in messages, the SQL to run, and the
// native error number expected back (0 when the statement must succeed).
struct ConstraintCase {
    const char* what;
    const char* statement;
    long nativeError;
};

// Lets gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const ConstraintCase& c, std::ostream* os) { *os << c.what; }

// Parameterized over ConstraintCase while keeping the SchemaTest helpers and connection.
class SchemaConstraints : public SchemaTest, public ::testing::WithParamInterface<ConstraintCase> {};

// Each case gets a fresh database holding one account and one edit lock, so cases do not see each
// other's rows.
TEST_P(SchemaConstraints, AnswerWithSqlServerNumbers)
{
    const TempDatabase db;
    openConnection(db);
    // The account CLI0001 exists so that the case inserting 'cli0001' must clash with it although
    // only the letters' case differs.
    connection.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI0001', 'Uno')"));
    // An existing lock on the voucher APLI/CLI0/001 lets the second-lock case show that a second
    // user cannot lock the same voucher key.
    connection.Execute(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) "
                                      "VALUES ('APLI','CLI0','001','','PC|ANA')"));
    // The number compared is the one the error collection reports, not an SQLite result code.
    EXPECT_EQ(nativeErrorOf(QString::fromLatin1(GetParam().statement)), GetParam().nativeError) << GetParam().what;
}

// The cases pair 8152 with text wider than its column, 515 with a required value left out and 2627
// with a duplicate key, plus one value of exactly 15 characters that must be accepted. The
// configuration case sends two inserts in one statement; the second key differs only in case and a
// trailing blank ('datos','x ' against 'DATOS','X'), so 2627 comes back only if the key comparison
// ignores both.
INSTANTIATE_TEST_SUITE_P(
    Schema, SchemaConstraints,
    ::testing::Values(ConstraintCase{"account code over 15",
                                     "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI000000000000001', 'x')",
                                     8152},
                      ConstraintCase{"voucher type over 4",
                                     "INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
                                     "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES ('C','CBCTX',"
                                     "'0001','00000001','X','FC','0001','00000001','A',1)",
                                     8152},
                      ConstraintCase{"audit user text too long",
                                     "INSERT INTO MV_APLICACION_CTROL (CUENTA, USUARIO) VALUES ('C', "
                                     "REPLICATE('U', 151))",
                                     8152},
                      ConstraintCase{"description missing", "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('CLI0002')", 515},
                      ConstraintCase{"application without account",
                                     "INSERT INTO MV_APLICACION (TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
                                     "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN) VALUES ('CB','0001',"
                                     "'00000001','X','FC','0001','00000001','A')",
                                     515},
                      ConstraintCase{"account twice, other case",
                                     "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('cli0001', 'Dos')", 2627},
                      ConstraintCase{"second edit lock",
                                     "INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) "
                                     "VALUES ('APLI','CLI0','001','','PC|LUIS')",
                                     2627},
                      ConstraintCase{"configuration key twice",
                                     "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES "
                                     "('DATOS','X','1'); INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
                                     "VALUES ('datos','x ','2')",
                                     2627},
                      ConstraintCase{"width at the limit is fine",
                                     "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI000000000009', 'x')",
                                     0}),
    [](const ::testing::TestParamInfo<ConstraintCase>& param) {
        // Builds the gtest name from the label, turning every character that is not a letter or
        // digit into an underscore, e.g. "account twice, other case" becomes
        // account_twice__other_case.
        std::string name = param.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// One invoice and one receipt of a customer, and the applications the workbench would save.
class BalanceTest : public SchemaTest {
protected:
    // db is a member, so its database exists before SetUp opens the connection to it; every
    // BalanceTest starts from these same four vouchers.
    void SetUp() override
    {
        openConnection(db);
        // FC and CB are the sales invoice and receipt, marked D and H; FCC and OP are the purchase
        // invoice and payment, marked H and D. The two sales vouchers are 0.3 each and the two
        // purchase vouchers 100.25 each, so a single full application settles each pair.
        connection.Execute(
            QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DebeHaber) VALUES ('FC','VENTAS','D'); "
                           "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DebeHaber) VALUES ('CB','VENTAS','H'); "
                           "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DebeHaber) VALUES ('FCC','COMPRAS','H'); "
                           "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DebeHaber) VALUES ('OP','COMPRAS','D'); "
                           "INSERT INTO V_MV_CPTE (TC,Sucursal,Numero,Letra,Cuenta,Fecha,Importe) "
                           "VALUES ('FC','0001','00000007','A','CLI0001','2024-05-02',0.3); "
                           "INSERT INTO V_MV_CPTE (TC,Sucursal,Numero,Letra,Cuenta,Fecha,Importe) "
                           "VALUES ('CB','0001','00000009','X','CLI0001','2024-05-03',0.3); "
                           "INSERT INTO C_MV_CPTE (TC,Sucursal,Numero,Letra,Cuenta,Fecha,Importe) "
                           "VALUES ('FCC','0003','00000100','A','PRO0001','2024-05-02',100.25); "
                           "INSERT INTO C_MV_CPTE (TC,Sucursal,Numero,Letra,Cuenta,Fecha,Importe) "
                           "VALUES ('OP','0001','00000001','X','PRO0001','2024-05-04',100.25)"));
    }

    // Saves one application with receipt CB 0001-00000009-X as the destination and invoice FC
    // 0001-00000007-A as the origin. The amount is spliced in as written, e.g. "0.1", so the
    // literal reaching the database is exactly the text passed.
    void applyReceiptToInvoice(const char* amount)
    {
        // TC_PRINT and IdComprobante_PRINT are filled as the save writes them; no test reads them
        // back.
        connection.Execute(
            QStringLiteral(
                "INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,numero_Origen,"
                "Letra_Origen,Importe,TC_PRINT,IdComprobante_PRINT) VALUES ('CLI0001','CB','0001','00000009','X','FC',"
                "'0001','00000007','A',%1,'CMNL','2405039')")
                .arg(QString::fromLatin1(amount)));
    }

    // Saldo of the one sales voucher of CLI0001 with the given type; with one voucher per type in
    // the fixture the type alone picks it, and a missing row reads as zero.
    rt::Currency salesBalance(const char* tc)
    {
        return scalarMoney(QStringLiteral("SELECT Saldo FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE CUENTA='CLI0001' "
                                          "AND TC='%1'")
                               .arg(QString::fromLatin1(tc)));
    }

    // Counts CLI0001's rows in the sales balance view that meet the condition, which is pasted
    // into the SQL as given.
    long openItems(const char* condition)
    {
        return scalarLong(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE CUENTA='CLI0001' "
                                         "AND %1")
                              .arg(QString::fromLatin1(condition)));
    }

    // Default TempDatabase without demo data, so only the rows inserted in SetUp and in the test
    // are present.
    TempDatabase db;
};

// Traces the sales balances through two partial applications: raw values are ten-thousandths, so
// 0.3 is 3000.
TEST_F(BalanceTest, SalesBalanceFallsWithEachApplicationAndReachesExactlyZero)
{
    // The invoice's Saldo is positive and the receipt's negative before anything is applied.
    EXPECT_EQ(salesBalance("FC"), rt::Currency::fromRaw(3000));
    EXPECT_EQ(salesBalance("CB"), rt::Currency::fromRaw(-3000));

    // 0.1 applied: 3000 - 1000 gives 2000 on the invoice and -2000 on the receipt.
    applyReceiptToInvoice("0.1");
    EXPECT_EQ(salesBalance("FC"), rt::Currency::fromRaw(2000));
    EXPECT_EQ(salesBalance("CB"), rt::Currency::fromRaw(-2000));
    // Only the invoice has a positive Saldo, so it is the one row counted.
    EXPECT_EQ(openItems("Saldo > 0"), 1);

    applyReceiptToInvoice("0.2");  // 0.1 + 0.2 must settle 0.3 exactly
    // Both balances read as zero: either the rows are gone or Saldo is exactly 0.
    EXPECT_EQ(salesBalance("FC"), rt::Currency());
    EXPECT_EQ(salesBalance("CB"), rt::Currency());
    EXPECT_EQ(openItems("Saldo > 0"), 0);
    EXPECT_EQ(openItems("Saldo < 0"), 0);
    // Saldo <> 0 finding no row rules out a small remainder of either sign left by inexact sums.
    EXPECT_EQ(openItems("Saldo <> 0"), 0);
}

TEST_F(BalanceTest, SupplierViewsListUnpaidInvoicesAndPendingPaymentsUntilApplied)
{
    // Before any application the whole invoice is unpaid: importe 100.25 less PAGO 0.
    EXPECT_EQ(scalarMoney(QStringLiteral("SELECT importe - PAGO FROM CO_CPTES_IMPAGOS WHERE CUENTA='PRO0001'")),
              rt::Currency::fromRaw(1002500));
    EXPECT_EQ(scalarMoney(QStringLiteral("SELECT Saldo FROM CO_CPTES_CREDITOS_PENDIENTES WHERE CUENTA='PRO0001'")),
              rt::Currency::fromRaw(1002500));

    // The supplier-side save: the payment (left list) is the destination, the invoice the origin.
    connection.Execute(QStringLiteral(
        "INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,numero_Origen,"
        "Letra_Origen,Importe) VALUES ('PRO0001','OP','0001','00000001','X','FCC','0003','00000100','A',40.1)"));
    // After 40.1 is applied, PAGO is 401000 and the payment's Saldo is 1002500 - 401000 = 601500.
    EXPECT_EQ(scalarMoney(QStringLiteral("SELECT PAGO FROM CO_CPTES_IMPAGOS WHERE CUENTA='PRO0001'")),
              rt::Currency::fromRaw(401000));
    EXPECT_EQ(scalarMoney(QStringLiteral("SELECT Saldo FROM CO_CPTES_CREDITOS_PENDIENTES WHERE CUENTA='PRO0001'")),
              rt::Currency::fromRaw(601500));

    // 60.15 more makes 40.1 + 60.15 = 100.25, which uses up both vouchers exactly.
    connection.Execute(QStringLiteral(
        "INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,numero_Origen,"
        "Letra_Origen,Importe) VALUES ('PRO0001','OP','0001','00000001','X','FCC','0003','00000100','A',60.15)"));
    // Settled vouchers leave both lists rather than staying at zero.
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM CO_CPTES_IMPAGOS WHERE CUENTA='PRO0001'")), 0);
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM CO_CPTES_CREDITOS_PENDIENTES WHERE CUENTA='PRO0001'")),
              0);
}

// The account lines of entries posted on their own (type AJU, an accounting type on neither side) on
// the configured customers and suppliers are listed on the side of their own debit or credit, at their amount less what was applied with
// them; a voucher's own entry line is listed once, through the voucher.
TEST_F(BalanceTest, ManualEntryLinesAreListedOnTheirSideUntilUsedUp)
{
    // The two configuration rows give the account prefixes that decide which entry lines count as
    // customer or supplier lines. Account 1110 matches neither prefix, so the other half of entry
    // 00000001 is never listed. The last two entry lines belong to FC and FCC themselves and must
    // not add a second row for those vouchers.
    connection.Execute(QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','TituloClientes','CLI'), "
        "('DATOS','TituloProveedores','PRO'); "
        "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DebeHaber) VALUES ('AJU','CONTABLE',NULL); "
        "INSERT INTO MV_ASIENTOS (Fecha,CUENTA,Secuencia,[DEBE-HABER],Importe,TC,Sucursal,Numero,Letra) VALUES "
        "('2024-05-05','CLI0001',1,'D',50,'AJU','0001','00000001','X'), "
        "('2024-05-05','1110',2,'H',50,'AJU','0001','00000001','X'), "
        "('2024-05-05','CLI0001',1,'H',20,'AJU','0001','00000002','X'), "
        "('2024-05-05','PRO0001',1,'D',30,'AJU','0001','00000003','X'), "
        "('2024-05-05','PRO0001',1,'H',40,'AJU','0001','00000004','X'), "
        "('2024-05-02','CLI0001',1,'D',0.3,'FC','0001','00000007','A'), "
        "('2024-05-02','PRO0001',1,'H',100.25,'FCC','0003','00000100','A')"));
    // Saldo of one AJU entry of CLI0001 in the sales view, picked by its number.
    const auto sales = [this](const char* numero) {
        return scalarMoney(QStringLiteral("SELECT Saldo FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE CUENTA='CLI0001' AND "
                                          "TC='AJU' AND NUMERO='%1'")
                               .arg(QLatin1String(numero)));
    };
    // Saldo of one AJU entry of PRO0001, read from whichever supplier view is named.
    const auto purchases = [this](const char* view, const char* numero) {
        return scalarMoney(QStringLiteral("SELECT Saldo FROM %1 WHERE CUENTA='PRO0001' AND TC='AJU' AND NUMERO='%2'")
                               .arg(QLatin1String(view), QLatin1String(numero)));
    };
    // Counts the rows of a view that meet a condition pasted in as given.
    const auto count = [this](const char* view, const char* condition) {
        return scalarLong(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(view), QLatin1String(condition)));
    };
    // The debit of 50 lists as +50 and the credit of 20 as -20, following the line's own side.
    EXPECT_EQ(sales("00000001"), rt::Currency::fromInt(50));
    EXPECT_EQ(sales("00000002"), rt::Currency::fromInt(-20));
    // On the supplier side the 30 debit is a pending credit and the 40 credit is an unpaid item;
    // the next two counts show that neither also shows up in the other list.
    EXPECT_EQ(purchases("CO_CPTES_CREDITOS_PENDIENTES", "00000003"), rt::Currency::fromInt(30));
    EXPECT_EQ(purchases("CO_CPTES_IMPAGOS", "00000004"), rt::Currency::fromInt(40));
    EXPECT_EQ(count("CO_CPTES_IMPAGOS", "CUENTA='PRO0001' AND TC='AJU' AND NUMERO='00000003'"), 0);
    EXPECT_EQ(count("CO_CPTES_CREDITOS_PENDIENTES", "CUENTA='PRO0001' AND TC='AJU' AND NUMERO='00000004'"), 0);
    // FC and FCC appear once each even though each also has its own entry line.
    EXPECT_EQ(count("VE_CPTES_SALDOS_TODOS_UNEG", "CUENTA='CLI0001' AND TC='FC'"), 1);
    EXPECT_EQ(count("CO_CPTES_IMPAGOS", "CUENTA='PRO0001' AND TC='FCC'"), 1);

    // The credit line settles the invoice; the debit line is settled by the receipt.
    const auto apply = [this](const char* cuenta, const char* destino, const char* origen, const char* importe) {
        // Inserts an application with the destination and origin keys given as ready-quoted value
        // lists, pasted into the VALUES clause in order.
        connection.Execute(
            QStringLiteral("INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,"
                           "Sucursal_Origen,numero_Origen,Letra_Origen,Importe) VALUES ('%1',%2,%3,%4)")
                .arg(QLatin1String(cuenta), QLatin1String(destino), QLatin1String(origen), QLatin1String(importe)));
    };
    // Entry 00000002 settles the invoice: -20 + 0.3 = -19.7, which is -197000 raw.
    apply("CLI0001", "'AJU','0001','00000002','X'", "'FC','0001','00000007','A'", "0.3");
    // The receipt uses entry 00000001 as its origin: 50 - 0.3 = 49.7, which is 497000 raw, and
    // both sales vouchers reach zero.
    apply("CLI0001", "'CB','0001','00000009','X'", "'AJU','0001','00000001','X'", "0.3");
    EXPECT_EQ(sales("00000002"), rt::Currency::fromRaw(-197000));
    EXPECT_EQ(sales("00000001"), rt::Currency::fromRaw(497000));
    EXPECT_EQ(salesBalance("FC"), rt::Currency());
    EXPECT_EQ(salesBalance("CB"), rt::Currency());

    // Supplier side: the debit line is the destination of the invoice it settles, the credit line the
    // origin of the payment's application. Used up, neither is listed any more.
    apply("PRO0001", "'AJU','0001','00000003','X'", "'FCC','0003','00000100','A'", "30");
    // Entry 00000004 (40) pays towards OP, leaving the payment 100.25 - 40 = 60.25, which is
    // 602500 raw, while entry 00000003 covers 30 of FCC, which becomes its PAGO.
    apply("PRO0001", "'OP','0001','00000001','X'", "'AJU','0001','00000004','X'", "40");
    EXPECT_EQ(count("CO_CPTES_CREDITOS_PENDIENTES", "CUENTA='PRO0001' AND TC='AJU'"), 0);
    EXPECT_EQ(count("CO_CPTES_IMPAGOS", "CUENTA='PRO0001' AND TC='AJU'"), 0);
    EXPECT_EQ(scalarMoney(QStringLiteral("SELECT PAGO FROM CO_CPTES_IMPAGOS WHERE CUENTA='PRO0001' AND TC='FCC'")),
              rt::Currency::fromInt(30));
    EXPECT_EQ(scalarMoney(QStringLiteral("SELECT Saldo FROM CO_CPTES_CREDITOS_PENDIENTES WHERE CUENTA='PRO0001' AND "
                                         "TC='OP'")),
              rt::Currency::fromRaw(602500));
}

// Checks the key columns the schema derives when an application is saved, which the insert itself
// never supplies.
TEST_F(BalanceTest, ApplicationRowDerivesBothVoucherNumbers)
{
    applyReceiptToInvoice("0.1");
    ado::Recordset rs = connection.Execute(QStringLiteral("SELECT * FROM MV_APLICACION"));
    ASSERT_FALSE(rs.Eof());
    // The destination key is Sucursal, Numero and Letra side by side: 0001, 00000009 and X give
    // 000100000009X.
    EXPECT_EQ(rs[QStringLiteral("IdComprobante")].toString(), QStringLiteral("000100000009X"));
    EXPECT_EQ(rs[QStringLiteral("IDCOMPROBANTE_ORIGEN")].toString(), QStringLiteral("000100000007A"));
    // The origin's complement is 0 when the insert gives none.
    EXPECT_EQ(rs[QStringLiteral("IDCOMPLEMENTO_ORIGEN")].toLong(), 0);
    // The invoice row carries the same derived form, so an application's origin key can be matched
    // against V_MV_CPTE.IDCOMPROBANTE.
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000007A'")), 1);
}

// The balances keep up with every way an application row changes: a key written in another case or
// with trailing blanks counts for the same voucher (as the comparison of the vouchers' own columns
// does), a changed amount or a row moved to another voucher moves its share, a deletion gives it
// back, and a rolled-back save leaves nothing behind. Each step runs on what the steps before it left.
TEST_F(BalanceTest, BalancesFollowEveryChangeOfTheApplications)
{
    // A step is a statement to run followed by the Saldo both vouchers must show; the steps share
    // one database and run in order.
    struct Step {
        const char* what;
        const char* statement;  // nullptr: an insert of 0.3 rolled back
        std::int64_t invoice;   // the invoice's Saldo, ten-thousandths
        std::int64_t receipt;   // the receipt's Saldo
    };
    // Worked trace from 0.3 on each side: 0.1 plus 0.2 settle both; the 0.2 cut to 0.05 leaves
    // 0.15 on each; moving it to invoice 00000008 gives 0.05 back to the invoice (0.2) but not to
    // the receipt (0.15); deleting the 0.1 row leaves 0.3 and -0.25; deleting every row restores
    // -0.3.
    const Step steps[] = {
        {"inserted with the key in another case and with trailing blanks",
         "INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,numero_Origen,"
         "Letra_Origen,Importe) VALUES ('cli0001 ','cb ','0001','00000009','x','fc','0001','00000007','a',0.1)",
         2000, -2000},
        {"inserted as written by the save",
         "INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,numero_Origen,"
         "Letra_Origen,Importe) VALUES ('CLI0001','CB','0001','00000009','X','FC','0001','00000007','A',0.2)",
         0, 0},
        {"amount changed", "UPDATE MV_APLICACION SET IMPORTE = 0.05 WHERE IMPORTE = 0.2", 1500, -1500},
        {"moved to another invoice", "UPDATE MV_APLICACION SET NUMERO_ORIGEN = '00000008' WHERE IMPORTE = 0.05", 2000,
         -1500},
        {"deleted", "DELETE FROM MV_APLICACION WHERE IMPORTE = 0.1", 3000, -2500},
        {"saved and rolled back", nullptr, 3000, -2500},
        {"every row deleted", "DELETE FROM MV_APLICACION", 3000, -3000},
    };
    for (const Step& step : steps) {
        // A null statement stands for a save that is rolled back, tested through the connection's
        // own transaction calls.
        if (step.statement) {
            connection.Execute(QString::fromLatin1(step.statement));
        } else {
            // The 0.3 application is written inside the transaction and then undone; balances
            // equal to the previous step show nothing of it remained.
            connection.BeginTrans();
            applyReceiptToInvoice("0.3");
            connection.RollbackTrans();
        }
        // The step's label goes into any failure message, so a mismatch names the change that
        // broke.
        EXPECT_EQ(salesBalance("FC"), rt::Currency::fromRaw(step.invoice)) << step.what;
        EXPECT_EQ(salesBalance("CB"), rt::Currency::fromRaw(step.receipt)) << step.what;
    }
}

// The plan SQLite chooses for a statement, one line per step.
QStringList queryPlan(const TempDatabase& db, const QString& statement)
{
    // Opens the file directly so SQLite's own planner reports on the statement exactly as given.
    ado::sqlite::Database file(schema::databasePath(db.folder(), db.database()), false);
    sqlite3_stmt* plan = nullptr;
    // Prefixing EXPLAIN QUERY PLAN makes SQLite return the plan rows instead of running the query.
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + statement).toUtf8();
    // A statement that does not prepare is reported with SQLite's message; the loop then reads
    // nothing and the caller's empty-plan assertion fails.
    EXPECT_EQ(sqlite3_prepare_v2(file.handle(), sql.constData(), -1, &plan, nullptr), SQLITE_OK)
        << sqlite3_errmsg(file.handle());
    QStringList steps;
    while (sqlite3_step(plan) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
    return steps;
}

// One voucher's balance, as the pending-balance readers ask for it, seeks the voucher and its applied
// totals by key: its cost does not grow with the applications the voucher has, nor with the account's
// other vouchers (the save re-reads it before every allocation). The manual-entry lines the views list
// too are sought by key as well; only the few rows the views' parts hand over, and the one row of the
// configured account prefixes, are read in turn.
TEST_F(BalanceTest, OneVoucherBalanceSeeksItsTotalsByKey)
{
    // Fifty applications of 0.001 give the receipt many application rows, so a plan that walked
    // them would do more work; they add up to 0.05.
    for (int i = 0; i < 50; ++i) applyReceiptToInvoice("0.001");
    // The three statements put blanks after the type (TC = 'CB  ') in the form the pending-balance
    // readers send, so the key lookup must still match the padded value.
    for (const char* statement :
         {"Select * from VE_CPTES_SALDOS_TODOS_UNEG where Cuenta = 'CLI0001'  AND TC = 'CB  ' AND SUCURSAL = '0001'  "
          "AND NUMERO = '00000009'  AND LETRA = 'X' and saldo < 0 ",
          "Select * from CO_Cptes_Creditos_Pendientes where Cuenta = 'PRO0001'  AND TC = 'OP  ' AND SUCURSAL = "
          "'0001'  AND NUMERO = '00000001'  AND LETRA = 'X' ",
          "Select * from CO_Cptes_Impagos where Cuenta = 'PRO0001'  AND TC = 'FCC ' AND SUCURSAL = '0003'  AND "
          "NUMERO = '00000100'  AND LETRA = 'A' "}) {
        // The plan is taken from the raw file, not through the connection, so it reflects the
        // statement exactly as written.
        const QStringList plan = queryPlan(db, QString::fromLatin1(statement));
        ASSERT_FALSE(plan.isEmpty()) << statement;
        const QString whole = plan.join(QLatin1Char('\n'));
        // The plan must seek the voucher through alias s by primary key and the applied totals
        // through alias l by an index.
        EXPECT_TRUE(whole.contains(QLatin1String("SEARCH s USING PRIMARY KEY"))) << statement << "\n"
                                                                                 << whole.toStdString();
        EXPECT_TRUE(whole.contains(QLatin1String("SEARCH l USING INDEX"))) << statement << "\n" << whole.toStdString();
        // What a co-routine of the plan yields (the views' sought rows) and the prefixes' one row.
        QStringList handedOver{QStringLiteral("SCAN CONSTANT ROW"), QStringLiteral("SCAN x")};
        for (const QString& step : plan)
            if (step.startsWith(QLatin1String("CO-ROUTINE "))) handedOver << QStringLiteral("SCAN ") + step.mid(11);
        for (const QString& step : plan) {
            // Any other SCAN step fails, since it would read a table row by row.
            EXPECT_FALSE(step.startsWith(QLatin1String("SCAN")) && !handedOver.contains(step))
                << statement << ": " << step.toStdString();
            // No plan step may name MV_APLICACION, so the applications table itself is never read
            // for the balance.
            EXPECT_FALSE(step.contains(QLatin1String("MV_APLICACION"))) << statement << ": " << step.toStdString();
        }
    }
    // -0.3 + 0.05 = -0.25, which is -2500 raw: the key lookup still counts all fifty rows.
    EXPECT_EQ(salesBalance("CB"), rt::Currency::fromRaw(-2500));
}

// A digest of everything the seed decides (users' salted hashes and the pictures folder, which lies
// beside each database, aside).
QByteArray demoDigest(const TempDatabase& db)
{
    // Uses its own connection, so a digest can be taken of a database no fixture has opened.
    ado::Connection connection;
    connection.Open(db.connectionString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each query has an ORDER BY, so rows arrive in the same order whenever the data is the same.
    // The user table is left out and RutaImagenes is filtered out, because those values differ
    // between two databases even with one seed.
    for (const char* statement :
         {"SELECT * FROM V_MV_CPTE ORDER BY TC, Sucursal, Numero, Letra",
          "SELECT * FROM C_MV_CPTE ORDER BY TC, Cuenta, Sucursal, Numero, Letra",
          "SELECT * FROM MV_APLICACION ORDER BY ID", "SELECT * FROM MV_APLICACION_CTROL ORDER BY ID",
          "SELECT * FROM MV_ASIENTOS ORDER BY ID", "SELECT * FROM MA_CUENTAS ORDER BY CODIGO",
          "SELECT * FROM MA_CUENTASADIC ORDER BY CODIGO",
          "SELECT * FROM TA_CONFIGURACION WHERE CLAVE <> 'RutaImagenes' ORDER BY ID",
          "SELECT * FROM V_MA_ARTICULOS ORDER BY IDARTICULO", "SELECT * FROM V_MA_PRECIOS ORDER BY ID",
          "SELECT * FROM S_TA_EQUIV ORDER BY IDARTICULO, IDUNIDAD", "SELECT * FROM STK_SERIES_Y_LOTES ORDER BY ID",
          "SELECT * FROM AC_SALDOSLAYOUT ORDER BY ID", "SELECT * FROM V_MV_CPTEINSUMOS ORDER BY ID",
          "SELECT * FROM C_MV_CPTEINSUMOS ORDER BY ID", "SELECT * FROM V_MV_CPTETAREAS ORDER BY ID",
          "SELECT * FROM V_MV_CPTE_Observ ORDER BY ID", "SELECT * FROM C_MV_CPTE_Observ ORDER BY ID"}) {
        ado::Recordset rs = connection.Execute(QString::fromLatin1(statement));
        // Every field is hashed as text followed by '|' so adjacent values cannot run together;
        // NULL is hashed as "<null>|", apart from an empty string.
        for (; !rs.Eof(); rs.MoveNext())
            for (int i = 0; i < rs.FieldCount(); ++i)
                hash.addData(
                    (rs[i].isNull() ? QStringLiteral("<null>|") : rs[i].toString() + QLatin1Char('|')).toUtf8());
    }
    return hash.result();
}

// Three fresh databases: two with seed 11 must digest alike, and one with seed 12 must differ
// somewhere in the hashed tables.
TEST(DemoData, SameSeedSameCompanyOtherSeedOtherCompany)
{
    const TempDatabase first;
    const TempDatabase second;
    const TempDatabase other;
    // All three use the same voucher count, so only the seed differs between first and other.
    schema::fillDemoData(first.folder(), first.database(), {.vouchers = 300, .seed = 11});
    schema::fillDemoData(second.folder(), second.database(), {.vouchers = 300, .seed = 11});
    schema::fillDemoData(other.folder(), other.database(), {.vouchers = 300, .seed = 12});
    EXPECT_EQ(demoDigest(first), demoDigest(second));
    EXPECT_NE(demoDigest(first), demoDigest(other));
}

TEST_F(SchemaTest, DemoCompanyHasOpenItemsOnBothSidesAndUsableConfiguration)
{
    // db(true) is read as already holding the demo company, which the test does not seed itself.
    const TempDatabase db(true);
    openConnection(db);
    // Both a positive and a negative sales balance are required, so the data exercises both sides.
    EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Saldo > 0")), 0);
    EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Saldo < 0")), 0);
    EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM CO_CPTES_IMPAGOS")), 0);
    EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM CO_CPTES_CREDITOS_PENDIENTES")), 0);
    // The demo data must already hold saved applications, not only untouched vouchers.
    EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE IMPORTE > 0")), 0);
    // At least one OT voucher has Finalizada 0.
    EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC='OT' AND Finalizada=0")), 0);
    EXPECT_GE(scalarLong(QStringLiteral("SELECT COUNT(*) FROM VT_CLIENTES")), 60);
    EXPECT_GE(scalarLong(QStringLiteral("SELECT COUNT(*) FROM VT_PROVEEDORES")), 20);
    // Every listed account of the balances is one the prefixes place on its side.
    EXPECT_EQ(
        scalarLong(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE CUENTA NOT LIKE 'CLI%'")), 0);
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM CO_CPTES_IMPAGOS WHERE CUENTA LIKE 'CLI%'")), 0);
    // Amounts keep their cents exactly.
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE "
                                        "WHERE abs(Importe * 100 - round(Importe * 100)) > 0.000001")),
              0);
    // The supplier prefix the balance views read must be set to PRO.
    ado::Recordset cfg = connection.Execute(
        QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE GRUPO='DATOS' AND CLAVE='TituloProveedores'"));
    ASSERT_FALSE(cfg.Eof());
    EXPECT_EQ(cfg[0].toString(), QStringLiteral("PRO"));
}

// What the family's article, lot, position and voucher windows need: articles with barcodes and prices
// in both lists, units with equivalences, lot, serial and position stock that adds up to each
// article's stock, voucher lines of the three kinds that add up to their voucher, and the article
// window's price list and pictures folder, the folder made beside the database.
TEST_F(SchemaTest, DemoCompanyHasArticlesStockAndVoucherLines)
{
    // A plain database seeded here with its own seed and voucher count rather than the one
    // db(true) holds.
    const TempDatabase db;
    schema::fillDemoData(db.folder(), db.database(), {.vouchers = 600, .seed = 5});
    openConnection(db);
    const long articles = scalarLong(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"));
    EXPECT_GE(articles, 200);
    // The count of distinct barcodes equals the article count, so every article has a barcode and
    // none repeats; a NULL barcode would not be counted.
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(DISTINCT CODIGOBARRA) FROM V_MA_ARTICULOS")), articles);
    // Both sales lists must price every article with PRECIO1 above zero; the list ids are matched
    // with their leading blanks as written.
    for (const char* list : {"   1", "   2"})
        EXPECT_EQ(
            scalarLong(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE TIPOLISTA = 'V' AND IDLISTA = '%1' "
                                      "AND PRECIO1 > 0")
                           .arg(QLatin1String(list))),
            articles);
    // Every code an article names is in its table.
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS a WHERE NOT EXISTS (SELECT 1 FROM "
                                        "V_TA_RUBROS r WHERE r.IDRubro = a.IDRUBRO) OR NOT EXISTS (SELECT 1 FROM "
                                        "V_TA_TipoArticulo t WHERE t.IDTIPO = a.idTipo) OR NOT EXISTS (SELECT 1 FROM "
                                        "V_TA_Unidad u WHERE u.IdUnidad = a.IDUNIDAD)")),
              0);
    // At least one unit equivalence has a factor above 1, so a conversion is really exercised.
    EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM S_TA_EQUIV WHERE COEFICIENTE > 1")), 0);
    // Lots, serials and positions hold exactly the stock of their article and deposit.
    for (const char* kept : {"USALOTE = 1", "USASERIE = 1"}) {
        // The demo has at least one article of each kind, so the equality below is never checked
        // on nothing.
        EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE %1").arg(QLatin1String(kept))),
                  0);
        EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM STK_STOCK s JOIN V_MA_ARTICULOS a ON a.IDARTICULO = "
                                            "s.IDARTICULO WHERE a.%1 AND abs(s.Stock - (SELECT sum(l.CANTIDAD) FROM "
                                            "STK_SERIES_Y_LOTES l WHERE l.IDARTICULO = s.IDARTICULO AND l.IDDEPOSITO = "
                                            "s.Deposito)) > 0.00001")
                                 .arg(QLatin1String(kept))),
                  0);
    }
    // Lots are kept as codes: an all-digit lot (the demo has one) right-aligned in 25, any other trimmed.
    const QString digitos = QStringLiteral("trim(NROLOTE) <> '' AND trim(NROLOTE) NOT GLOB '*[^0-9]*'");
    EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE %1").arg(digitos)), 0);
    // A lot of digits must reach exactly 25 characters once trailing blanks are cut, e.g. 23
    // blanks then "12"; any other lot must have no leading blanks; and no lot may end in blanks.
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE length(rtrim(NROLOTE)) <> "
                                        "CASE WHEN %1 THEN 25 ELSE length(trim(NROLOTE)) END OR length(NROLOTE) <> "
                                        "length(rtrim(NROLOTE))")
                             .arg(digitos)),
              0);
    // At least one position with positive stock holds a lot, joined to a position that exists.
    EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM AC_SALDOSLAYOUT l JOIN MA_POSICIONES p ON "
                                        "p.IDDEPOSITO = l.IDDEPOSITO AND p.IDPOSICION = l.IDPOSICION WHERE l.SALDO > 0 "
                                        "AND l.NROLOTE IS NOT NULL")),
              0);
    // For articles with layout rows, stock per deposit equals the sum of their position balances.
    EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM STK_STOCK s WHERE EXISTS (SELECT 1 FROM AC_SALDOSLAYOUT "
                                        "l WHERE l.IDARTICULO = s.IDARTICULO) AND abs(s.Stock - (SELECT sum(l.SALDO) "
                                        "FROM AC_SALDOSLAYOUT l WHERE l.IDARTICULO = s.IDARTICULO AND l.IDDEPOSITO = "
                                        "s.Deposito)) > 0.00001")),
              0);
    // A sales voucher with lines of all three kinds, and every voucher's lines add up to its amount.
    EXPECT_GT(scalarLong(QStringLiteral(
                  "SELECT COUNT(*) FROM V_MV_CPTEINSUMOS i WHERE EXISTS (SELECT 1 FROM V_MV_CPTETAREAS t WHERE t.TC = "
                  "i.TC AND t.IdComprobante = i.IdComprobante) AND EXISTS (SELECT 1 FROM V_MV_CPTE_Observ o WHERE "
                  "o.TC = i.TC AND o.IdComprobante = i.IdComprobante AND o.TIPO_OBS = 'OC')")),
              0);
    for (const char* side : {"V_", "C_"}) {
        const QString p = QLatin1String(side);
        // Each side has at least one line of the first kind.
        EXPECT_GT(scalarLong(QStringLiteral("SELECT COUNT(*) FROM %1MV_CPTEINSUMOS").arg(p)), 0);
        // Purchase vouchers are numbered per supplier: their lines name the supplier too.
        const QString cuenta = side == std::string_view("C_") ? QStringLiteral(" AND x.CUENTA = c.Cuenta") : QString();
        // ifnull turns a missing kind of line into 0; without it a voucher with no lines of one
        // kind would compare as NULL and never be counted as a mismatch.
        const QString lines =
            QStringLiteral("ifnull((SELECT sum(Total) FROM %1MV_CPTEINSUMOS x WHERE x.TC = c.TC AND x.IdComprobante = "
                           "c.Sucursal + c.Numero + c.Letra%2), 0) + ifnull((SELECT sum(importe) FROM %1MV_CPTE_Observ "
                           "x WHERE x.TC = c.TC AND x.IdComprobante = c.Sucursal + c.Numero + c.Letra%2), 0)")
                .arg(p, cuenta);
        // Only sales vouchers add task lines to their total.
        const QString tasks = side == std::string_view("V_")
                                  ? QStringLiteral(" + ifnull((SELECT sum(Total) FROM V_MV_CPTETAREAS t WHERE t.TC = "
                                                   "c.TC AND t.IdComprobante = c.Sucursal + c.Numero + c.Letra), 0)")
                                  : QString();
        // Each voucher of the listed types must equal its lines within 0.00001.
        EXPECT_EQ(scalarLong(QStringLiteral("SELECT COUNT(*) FROM %1MV_CPTE c WHERE c.TC IN ('FC', 'NP', 'OT', 'FCC', "
                                            "'RMC') AND abs(c.Importe - (%2%3)) > 0.00001")
                                 .arg(p, lines, tasks)),
                  0)
            << side;
    }
    // ORDER BY CLAVE returns Fest_ListaPR before RutaImagenes, which the two reads below rely on.
    ado::Recordset cfg = connection.Execute(QStringLiteral(
        "SELECT CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE IN ('Fest_ListaPR', 'RutaImagenes') ORDER BY CLAVE"));
    ASSERT_FALSE(cfg.Eof());
    // The price-list setting is 1.
    EXPECT_EQ(cfg[1].toString(), QStringLiteral("1"));
    cfg.MoveNext();
    ASSERT_FALSE(cfg.Eof());
    // The pictures folder is the path schema::picturesFolder gives and must exist as a directory
    // in the database's folder.
    EXPECT_EQ(cfg[1].toString(), schema::picturesFolder(db.folder(), db.database()));
    EXPECT_TRUE(QFileInfo(cfg[1].toString()).isDir());
    EXPECT_EQ(QFileInfo(cfg[1].toString()).absolutePath(), QFileInfo(db.folder()).absoluteFilePath());
}

TEST_F(SchemaTest, DemoUsersSignInWithTheirDocumentedPasswords)
{
    // Two demo users are read in name order and checked against the schema's published names and
    // passwords.
    const TempDatabase db(true);
    openConnection(db);
    // Only rows whose SISTEMA matches the given literal are read.
    ado::Recordset rs = connection.Execute(QStringLiteral("SELECT NOMBRE, Password, Administrador FROM TA_USUARIOS "
                                                          "WHERE SISTEMA = 'kv512rz' ORDER BY NOMBRE"));
    struct Expected {
        const char* user;
        const char* password;
        bool admin;
    };
    // The admin entry comes first, so this relies on the admin name sorting before the operator
    // name.
    for (const Expected& e : {Expected{schema::kDemoAdminUser, schema::kDemoAdminPassword, true},
                              Expected{schema::kDemoOperatorUser, schema::kDemoOperatorPassword, false}}) {
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs[0].toString(), QString::fromLatin1(e.user));
        const QByteArray hash = rs[1].toString().toLatin1();
        // The password is lower-cased before it is checked, so the stored hash must be of the
        // lower-case form.
        const QByteArray typed = QByteArray(e.password).toUpper().toLower();
        // crypto_pwhash_str_verify returns 0 when the password matches the hash.
        EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), typed.constData(),
                                           static_cast<unsigned long long>(typed.size())),
                  0);
        // A wrong password must not verify, so a hash that accepted anything would fail.
        EXPECT_NE(crypto_pwhash_str_verify(hash.constData(), "otra", 4), 0);
        // The flag separates the administrator from the operator.
        EXPECT_EQ(rs[2].toBool(), e.admin);
        rs.MoveNext();
    }
}

}  // namespace
