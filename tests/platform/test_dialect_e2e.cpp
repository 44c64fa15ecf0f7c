// The SQL Server text the program writes, run end to end on the embedded database built from the
// schema: each case is a batch as the program sends it through ado::Connection::Execute and what SQL
// Server gives back for it (the first row's leading values, the rows affected or the native error),
// optionally followed by a query that shows the state the batch left.
#include "support/TempDatabase.h"

#include "platform/Currency.h"
#include "platform/RuntimeError.h"
#include "platform/data/Connection.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A few accounts, vouchers and settings written the way the program writes them: one batch, each
// statement on its own line (CR LF), day-first dates, money with four decimals.
const char* const kRows =
    "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional) VALUES ('1101', 'Caja', NULL)\r\n"
    "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional) VALUES ('1301001', N'Álamo SA', 'C1')\r\n"
    "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional) VALUES ('1301002', 'beta srl  ', 'c2')\r\n"
    "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('2101001', 'Zeta SA')\r\n"
    "INSERT INTO MA_CUENTASADIC (CODIGO, ZONA, CALLE, LOCALIDAD) VALUES ('1301001', 'N', 'Mitre 1', 'Rosario')\r\n"
    "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TituloClientes', '1301')\r\n"
    "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('SISTEMA', 'TimeOut', '30')\r\n"
    "INSERT INTO TA_USUARIOS (NOMBRE, Unegocio, verproforma) VALUES ('Ana', '0001', 1)\r\n"
    "INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('MNU01', 'Aplicaciones', 'frmAplicaciones')\r\n"
    "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ana', 'MNU01')\r\n"
    "INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, Detalle) "
    "VALUES ('FC', '0001', '00000123', 'A', '1301001', '31/12/2024', 1234.5678, 'Venta')\r\n"
    "INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, Detalle) "
    "VALUES ('RC', '0001', '00000045', 'X', '1301001', '15/01/25 10:05', 1000.1, 'Cobro')\r\n"
    "INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, Detalle) "
    "VALUES ('FC', '0002', '00000007', 'B', '1301002', '2024-11-30', 0.1, 'VENTA ')\r\n"
    "INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, Detalle) "
    "VALUES ('FC', '0002', '00000008', 'B', '1301002', '2024-11-30', 0.2, 'venta')\r\n"
    "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
    "LETRA_ORIGEN, IMPORTE) VALUES ('1301001', 'RC', '0001', '00000045', 'X', 'FC', '0001', '00000123', 'A', "
    "1000.1)\r\n";

// Expected results, written as text:
//   "str:a|int:1|..."   the leading values of the first row, each as kind:value
//                      (str, int, dbl, cur, bool, date as yyyy-MM-dd HH:mm:ss, null); "eof" for no row
//   "affected:N"       the rows the batch changed
//   "error:N"          the batch fails with SQL Server's native error N
//   "refused:WORD"     the batch is refused before anything runs, the error naming WORD
//   "ok"               the batch runs without error
struct Case {
    // Printed for the case and used as the generated test's name.
    const char* name;
    // A batch sent in one Execute call, as the program would send it.
    const char* tsql;
    // What the batch must give, in one of the forms listed above; for a row, the number of
    // |-separated pieces also sets how many columns are compared.
    const char* expected;
    const char* before = nullptr;  // run first on the same connection; its errors are not the point
    const char* check = nullptr;   // run after; its first row must read `checked`
    // The expected text for check, in the same forms as expected.
    const char* checked = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Turns one value into the kind:value form of the expected texts.
QString cellText(const rt::Variant& v)
{
    using K = rt::Variant::Kind;
    // Empty and Null print differently, as "empty" and "null"; the cases use only the second.
    switch (v.kind()) {
    case K::Empty: return QStringLiteral("empty");
    case K::Null: return QStringLiteral("null");
    // Booleans print as 1 or 0, so a bit column holding 1 reads "bool:1".
    case K::Boolean: return QStringLiteral("bool:%1").arg(v.toBool() ? 1 : 0);
    // Longs cover whole results such as COUNT(*), '5' + 3 giving 8, and identities.
    case K::Long: return QStringLiteral("int:%1").arg(v.toLong());
    // Doubles print in the shortest form that reads back the same, so 1235.5678 shows as written
    // and an exact 0.1 + 0.2 shows as 0.3.
    case K::Double: return QStringLiteral("dbl:") + QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case K::Currency: return QStringLiteral("cur:") + v.toCurrency().toString(QLatin1Char('.'));
    // Strings print without quotes or trimming, so a cell with trailing blanks must be matched
    // with them.
    case K::String: return QStringLiteral("str:") + *v.stringIf();
    // Dates are compared to the second; finer parts do not show.
    case K::Date: return QStringLiteral("date:") + v.toDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Reached only for a kind outside those listed, giving an empty text that matches no expected
    // form.
    return {};
}

// The first row's leading values, as many as `expected` names.
QString firstRow(const ado::Recordset& rs, const QString& expected)
{
    // A recordset that is not open reads "closed" and one with no current row reads "eof", so
    // neither can pass for a row.
    if (!rs.isOpen()) return QStringLiteral("closed");
    if (rs.Eof()) return QStringLiteral("eof");
    // The count of |-separated pieces in expected: "str:1301|null" asks for two columns, so SELECT
    // * cases compare only their leading columns.
    const int wanted = static_cast<int>(expected.split(QLatin1Char('|')).size());
    QStringList cells;
    // The loop also stops at the recordset's own field count, so a result with fewer columns than
    // expected gives a shorter text and fails.
    for (int i = 0; i < rs.FieldCount() && i < wanted; ++i) cells << cellText(rs[i]);
    // Joined with '|' in column order; top_1_application_pair, for example, yields
    // "int:1|str:1301001|str:RC".
    return cells.join(QLatin1Char('|'));
}

// Each case gets its own temporary database, a second database VX_ESTADISTICAS, an open connection
// and the rows of kRows, so no case sees another's changes.
class SqlServerDialect : public ::testing::TestWithParam<Case> {
protected:
    // Runs before each case's before batch, so kRows is always in place when that batch runs.
    void SetUp() override
    {
        // The second database, which statistics_database reaches through the [VX_ESTADISTICAS].dbo
        // prefix.
        db.addDatabase(QStringLiteral("VX_ESTADISTICAS"));
        cn.Open(db.connectionString());
        // All of kRows runs as one batch. Cases rely on what it leaves, such as MV_APLICACION row
        // ID 1 and user Ana with id 1.
        cn.Execute(QString::fromUtf8(kRows));
    }

    // What the batch gave, in the form of the expected text.
    QString outcome(const QString& tsql, const QString& expected)
    {
        // -2 is what the affected text shows if Execute never writes the count.
        long affected = -2;
        // Any RuntimeError from Execute becomes an error, refused or description text; other
        // exceptions pass through and fail the test.
        try {
            const ado::Recordset rs = cn.Execute(tsql, &affected);
            // The expected text picks the form: affected rows, plain success, or the first row's
            // values. For example, batch_go counts both INSERTs across the GO lines as affected:2.
            if (expected.startsWith(QLatin1String("affected:"))) return QStringLiteral("affected:%1").arg(affected);
            // "ok" needs only that Execute returned without throwing.
            if (expected == QLatin1String("ok")) return expected;
            return firstRow(rs, expected);
        } catch (const rt::RuntimeError& e) {
            // A RuntimeError with no entry in the connection's Errors is reported with its own
            // description, a text that no expected form starts with.
            if (cn.Errors().empty()) return QStringLiteral("raised without errors: ") + e.Description;
            // Only the first error in Errors is compared, by its native number or its description.
            const ado::Error& first = cn.Errors()[0];
            if (expected.startsWith(QLatin1String("refused:"))) {
                // The word after "refused:", such as MERGE for refused_construct_runs_nothing,
                // whose INSERT earlier in the same batch must not have run, as its check count of
                // 0 shows.
                const QString word = expected.mid(8);
                // A refusal passes only with native error 0 and the named word in the first
                // error's description; otherwise that description is shown, so the mismatch
                // explains itself.
                return first.NativeError == 0 && first.Description.contains(word) ? expected : first.Description;
            }
            // With an error expected, only the native number is compared; otherwise the
            // description follows the number, so an unexpected failure shows its message. For
            // duplicate_key, '1101 ' equals the stored '1101' once trailing blanks are ignored,
            // giving 2627.
            return QStringLiteral("error:%1").arg(first.NativeError) +
                   (expected.startsWith(QLatin1String("error:")) ? QString() : QStringLiteral(" ") + first.Description);
        }
    }

    // Declared before cn, so the connection is destroyed before the database it points at.
    testsupport::TempDatabase db{false};
    // The one connection every statement of a case goes through; identities and open transactions
    // carry from one Execute to the next.
    ado::Connection cn;
};

// Example from text_functions: CODIGO '1301002' gives SUBSTRING '1301' and CHARINDEX('01') 3.
// Searching from position 6 finds nothing, giving 0. LEN('ab  ') is 2 and LEN('beta srl  ') is 8.
// LEFT 2 is '13' and RIGHT 3 is '002'.
TEST_P(SqlServerDialect, GivesWhatSqlServerGives)
{
    // Runs before, then the batch, then check, all on the fixture's one connection, so a
    // transaction begun in before is still open for the batch.
    const Case& c = GetParam();
    // before only prepares the state, so its errors are swallowed. In
    // rollback_after_failed_transaction_batch, before fails on the duplicate '1101' after BEGIN
    // TRANSACTION. The later ROLLBACK must still run and leave V_TA_CAJAS empty.
    if (c.before) {
        try {
            cn.Execute(QString::fromUtf8(c.before));
        } catch (const rt::RuntimeError&) {}
    }
    const QString expected = QString::fromUtf8(c.expected);
    // Compared as std::string so a mismatch prints both texts readably, along with the batch that
    // gave it.
    EXPECT_EQ(outcome(QString::fromUtf8(c.tsql), expected).toStdString(), expected.toStdString()) << c.tsql;
    // check reads back the state the batch left: after if_exists_else updates TituloClientes, one
    // row must remain and its VALOR must be 1302.
    if (c.check) {
        // For if_not_exists_skips_present_row this is "int:1|str:7": the row that before inserted
        // with VALOR 3 is not duplicated, and the UPDATE sets it to 7.
        const QString checked = QString::fromUtf8(c.checked);
        // check goes through outcome too, so an error there prints as its error text instead of
        // aborting the test.
        EXPECT_EQ(outcome(QString::fromUtf8(c.check), checked).toStdString(), checked.toStdString()) << c.check;
    }
}

// Some numbers traced from kRows. money_updated_exactly adds 0.0001 to 1234.5678, reading
// 1234.5679 as money from the column and as a double from SUM, and update_alias_from_join halves
// 1000.1 to 500.05. date_parts_and_arithmetic starts from 31/12/2024: two months on is 28 February
// 2025, 15/01/2025 is 15 days away and 01/03/2025 is 3 months away. identity_next_execute inserts
// a second user, so SCOPE_IDENTITY in the next Execute reads 2.
const Case kCases[] = {
    // --- locking hints in any spelling ---
    {"nolock_setting", "SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TituloClientes'",
     "str:1301|null"},
    {"nolock_user_row", "Select * from ta_usuarios  with(nolock)  where Nombre = 'ANA'",
     "int:1|str:Ana|null|bool:0|str:kv512rz|str:0001|bool:1|null"},
    {"nolock_spaced_upper", "SELECT NOMBRE FROM TA_USUARIOS WITH ( NOLOCK ) WHERE Nombre = 'ana'", "str:Ana"},
    {"nolock_bare_after_table", "SELECT COUNT(*) FROM MA_CUENTAS (nolock) WHERE CODIGO LIKE '1301%'", "int:2"},
    {"nolock_in_join_menu",
     "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) INNER "
     "JOIN "
     "TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'Ana ') AND (TA_MENU.Proceso LIKE "
     "'%frmAplicaciones%')",
     "str:ana|str:frmAplicaciones|str:MNU01|str:Aplicaciones"},

    // --- TOP ---
    {"top_1_trimmed_lookup", "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CodigoOpcional)) ='c1'",
     "str:1301001|str:Álamo SA|str:C1|bool:0|null|null"},
    {"top_n_limits_rows",
     "SELECT COUNT(*) FROM (SELECT top 2 CODIGO FROM MA_CUENTAS  with(nolock) ORDER BY CODIGO) AS T", "int:2"},
    {"top_parenthesised", "SELECT COUNT(*) FROM (SELECT TOP (3) CODIGO FROM MA_CUENTAS ORDER BY CODIGO DESC) AS T",
     "int:3"},
    {"top_order_desc", "select  top 1 CODIGO from MA_CUENTAS  with(nolock) ORDER BY CODIGO DESC", "str:2101001"},
    {"top_1_in_subselect",
     "SELECT c.CODIGO, (SELECT top 1 TC FROM V_MV_CPTE WHERE Cuenta = c.CODIGO ORDER BY Fecha DESC) AS ULTIMO "
     "FROM MA_CUENTAS c WHERE c.CODIGO = '1301001'",
     "str:1301001|str:RC"},
    {"top_1_application_pair",
     "SELECT TOP 1 * FROM MV_APLICACION with(nolock)  WHERE  "
     "SUCURSAL_ORIGEN+NUMERO_ORIGEN+LETRA_ORIGEN='000100000123A' "
     "and SUCURSAL+NUMERO+LETRA='000100000045X' and TC='RC'",
     "int:1|str:1301001|str:RC"},

    // --- functions ---
    {"isnull",
     "SELECT ISNULL(CodigoOpcional, 'sin código'), ISNULL(TipoVista, 0) FROM MA_CUENTAS WHERE CODIGO = '1101'",
     "str:sin código|int:0"},
    {"getdate_is_now",
     "SELECT DATEDIFF(day, getDate(), GETDATE()), CASE WHEN getdate() > '01/01/2024' THEN 1 ELSE 0 END", "int:0|int:1"},
    {"getdate_reads_as_date", "SELECT DATEADD(day, 0, '31/12/2024') AS F, CONVERT(datetime, '31/12/2024', 103) AS G",
     "date:2024-12-31 00:00:00|date:2024-12-31 00:00:00"},
    {"convert_date_to_text_styles",
     "SELECT CONVERT(varchar(10), Fecha, 103), CONVERT(varchar(8), Fecha, 112), CONVERT(varchar(8), Fecha, 108) "
     "FROM V_MV_CPTE WHERE TC = 'RC'",
     "str:15/01/2025|str:20250115|str:10:05:00"},
    {"convert_text_to_date_styles", "SELECT CONVERT(datetime, '05/02/2025', 103), CONVERT(datetime, '20250205', 112)",
     "date:2025-02-05 00:00:00|date:2025-02-05 00:00:00"},
    {"convert_103_compared_with_text",
     "SELECT COUNT(*) FROM V_MV_CPTE WHERE CONVERT(varchar(10), Fecha, 103) = '15/01/2025'", "int:1"},
    {"cast_types",
     "SELECT CAST('12.5' AS money), CAST(' 42 ' AS int), CAST(DESCRIPCION AS varchar(4)), "
     "CAST('31/12/2024 10:05' AS datetime) FROM MA_CUENTAS WHERE CODIGO = '1301002'",
     "dbl:12.5|int:42|str:beta|date:2024-12-31 10:05:00"},
    {"text_functions",
     "SELECT SUBSTRING(CODIGO, 1, 4), CHARINDEX('01', CODIGO), CHARINDEX('01', CODIGO, 6), LEN('ab  '), "
     "LEN(DESCRIPCION), "
     "LEFT(CODIGO, 2), RIGHT(CODIGO, 3) FROM MA_CUENTAS WHERE CODIGO = '1301002'",
     "str:1301|int:3|int:0|int:2|int:8|str:13|str:002"},
    {"date_parts_and_arithmetic",
     "SELECT DAY(Fecha), MONTH(Fecha), YEAR(Fecha), DATEADD(day, 1, Fecha), DATEADD(month, 2, Fecha), "
     "DATEDIFF(day, Fecha, '15/01/2025'), DATEDIFF(month, Fecha, '01/03/2025') FROM V_MV_CPTE WHERE TC = 'FC' AND "
     "Letra = 'A'",
     "int:31|int:12|int:2024|date:2025-01-01 00:00:00|date:2025-02-28 00:00:00|int:15|int:3"},

    // --- "+" joins texts and adds numbers, money exactly ---
    // (a computed amount has no declared type: it comes back as a floating number holding the exact value)
    {"plus_texts_and_numbers",
     "SELECT Sucursal + '-' + Numero + Letra, '5' + 3, Importe + 1 FROM V_MV_CPTE WHERE TC = 'FC' AND Letra = 'A'",
     "str:0001-00000123A|int:8|dbl:1235.5678"},
    {"plus_decimal_literals_exact", "SELECT CASE WHEN 0.1 + 0.2 = 0.3 THEN 1 ELSE 0 END, 0.1 + 0.2", "int:1|dbl:0.3"},
    {"plus_money_exact",
     "SELECT CASE WHEN CAST(0.1 AS money) + CAST(0.2 AS money) = 0.3 THEN 1 ELSE 0 END, "
     "CASE WHEN SUM(Importe) = 0.3 THEN 1 ELSE 0 END FROM V_MV_CPTE WHERE Cuenta = '1301002'",
     "int:1|int:1"},

    // --- statements in T-SQL's own forms ---
    {"delete_without_from", "DELETE MV_APLICACION WHERE ID=1", "affected:1", nullptr,
     "SELECT COUNT(*) FROM MV_APLICACION", "int:0"},
    {"dbo_prefixes",
     "SELECT     dbo.MA_CUENTAS.CODIGO, dbo.MA_CUENTAS.DESCRIPCION, dbo.MA_CUENTASADIC.ZONA, dbo.MA_CUENTASADIC.CALLE, "
     "dbo.MA_CUENTASADIC.LOCALIDAD FROM         dbo.MA_CUENTAS INNER JOIN dbo.MA_CUENTASADIC ON dbo.MA_CUENTAS.CODIGO "
     "= "
     "dbo.MA_CUENTASADIC.CODIGO",
     "str:1301001|str:Álamo SA|str:N|str:Mitre 1|str:Rosario"},
    {"own_database_prefix", "SELECT COUNT(*) FROM [EMPRESA].dbo.MA_CUENTAS WHERE CODIGO LIKE '13%'", "int:2"},
    {"statistics_database",
     "SELECT e.VALOR, m.VALOR FROM [VX_ESTADISTICAS].dbo.TA_CONFIGURACION e with(nolock) INNER JOIN "
     "dbo.TA_CONFIGURACION m "
     "ON m.CLAVE = e.CLAVE",
     "str:45|str:30", "INSERT INTO VX_ESTADISTICAS.dbo.TA_CONFIGURACION (CLAVE, VALOR) VALUES ('timeout', '45')",
     "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE VALOR = '45'", "int:0"},
    {"if_not_exists_inserts",
     "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'MIRKCORE_IDBASE') INSERT INTO TA_CONFIGURACION "
     "(GRUPO, "
     "CLAVE, VALOR) VALUES ('DATOS', 'MIRKCORE_IDBASE', '7')",
     "affected:1", nullptr, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'mirkcore_idbase'", "str:7"},
    {"if_not_exists_skips_present_row",
     "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'MIRKCORE_IDBASE') INSERT INTO TA_CONFIGURACION "
     "(GRUPO, "
     "CLAVE, VALOR) VALUES ('DATOS', 'MIRKCORE_IDBASE', '7')\r\n"
     "UPDATE TA_CONFIGURACION SET VALOR = '7' WHERE CLAVE = 'MIRKCORE_IDBASE'",
     "ok", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MIRKCORE_IDBASE', '3')",
     "SELECT COUNT(*), MAX(VALOR) FROM TA_CONFIGURACION WHERE CLAVE = 'MIRKCORE_IDBASE'", "int:1|str:7"},
    {"if_exists_else",
     "IF EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'tituloclientes ') UPDATE TA_CONFIGURACION SET VALOR = "
     "'1302' "
     "WHERE CLAVE = 'TituloClientes' ELSE INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TituloClientes', "
     "'1302')",
     "affected:1", nullptr, "SELECT COUNT(*), MAX(VALOR) FROM TA_CONFIGURACION WHERE CLAVE = 'TituloClientes'",
     "int:1|str:1302"},
    {"if_exists_else_takes_else",
     "IF EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'Nueva') UPDATE TA_CONFIGURACION SET VALOR = 'x' WHERE "
     "CLAVE = 'Nueva'\nELSE\nINSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Nueva', 'y')",
     "affected:1", nullptr, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVA'", "str:y"},
    {"unicode_literals", "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (N'1401', N'Ñandú O''Higgins')",
     "affected:1", nullptr, "SELECT DESCRIPCION FROM MA_CUENTAS WHERE DESCRIPCION = N'ñandú o''higgins'",
     "str:Ñandú O'Higgins"},
    {"set_nocount_on", "SET NOCOUNT ON\r\nSELECT COUNT(*) FROM MA_CUENTAS", "int:4"},

    // --- batches and transactions ---
    {"batch_lines_lf", "INSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('1')\nINSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('2')",
     "affected:2"},
    {"batch_lines_cr", "INSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('1')\rINSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('2')",
     "affected:2"},
    {"batch_go",
     "INSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('1')\r\nGO\r\nINSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('2')\r\nGO",
     "affected:2"},
    {"script_transaction_committed_later", "COMMIT TRANSACTION", "ok",
     "BEGIN TRANSACTION \r\r\rINSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('1')\rINSERT INTO V_TA_CAJAS (IDCAJAS) VALUES "
     "('2')\r",
     "SELECT COUNT(*) FROM V_TA_CAJAS", "int:2"},
    {"transaction_rolled_back_later", "ROLLBACK TRANSACTION", "ok",
     "BEGIN TRANSACTION\r\nINSERT INTO MV_APLICACION_CTROL (CUENTA, IMPORTE) VALUES ('1301001', 5)\r\n"
     "DELETE MV_APLICACION WHERE ID=1",
     "SELECT (SELECT COUNT(*) FROM MV_APLICACION), (SELECT COUNT(*) FROM MV_APLICACION_CTROL)", "int:1|int:0"},
    {"transaction_rolled_back_in_batch",
     "BEGIN TRANSACTION\r\nINSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('1')\r\nROLLBACK TRANSACTION", "ok", nullptr,
     "SELECT COUNT(*) FROM V_TA_CAJAS", "int:0"},
    {"transaction_committed_in_batch",
     "BEGIN TRANSACTION\r\nINSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('1')\r\nCOMMIT TRANSACTION", "ok", nullptr,
     "SELECT COUNT(*) FROM V_TA_CAJAS", "int:1"},
    {"rollback_after_failed_transaction_batch", "ROLLBACK TRANSACTION", "ok",
     "BEGIN TRANSACTION\r\nINSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('1')\r\nINSERT INTO MA_CUENTAS (CODIGO, "
     "DESCRIPCION) "
     "VALUES ('1101', 'otra')",
     "SELECT COUNT(*) FROM V_TA_CAJAS", "int:0"},
    {"failed_batch_leaves_nothing",
     "INSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('1')\r\nINSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1101', "
     "'otra')",
     "error:2627", nullptr, "SELECT COUNT(*) FROM V_TA_CAJAS", "int:0"},
    {"identity_same_batch",
     "INSERT INTO MV_APLICACION_CTROL (CUENTA, IMPORTE) VALUES ('1301001', 5)\r\nSELECT @@IDENTITY AS ID", "int:1"},
    {"identity_next_execute", "SELECT SCOPE_IDENTITY()", "int:2", "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('Beto')"},

    // --- day-first dates read as SQL Server reads them under dmy ---
    {"dates_in_where", "SELECT COUNT(*) FROM V_MV_CPTE WHERE Fecha >= '31/12/2024' AND Fecha < '16/01/25'", "int:2"},
    {"date_time_in_where", "SELECT Fecha FROM V_MV_CPTE WHERE Fecha = '15/01/2025 10:05'", "date:2025-01-15 10:05:00"},
    {"date_inserted_day_first", "SELECT Fecha FROM V_MV_CPTE WHERE TC = 'FC' AND Letra = 'A'",
     "date:2024-12-31 00:00:00"},
    {"date_updated_day_first", "UPDATE V_MV_CPTE SET Fecha = '01/02/24 08:30' WHERE TC = 'RC'", "affected:1", nullptr,
     "SELECT Fecha, MONTH(Fecha) FROM V_MV_CPTE WHERE TC = 'RC'", "date:2024-02-01 08:30:00|int:2"},

    // --- text compares ignoring case and trailing blanks ---
    {"text_equal_ignores_case_and_blanks", "SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION = 'BETA SRL'", "int:1"},
    {"text_trimmed_equal", "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(DESCRIPCION)) ='Beta Srl'",
     "str:1301002"},
    {"text_in_list", "SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION IN ('caja', 'ZETA SA ', 'BETA SRL')", "int:3"},
    {"text_trimmed_in_list", "SELECT COUNT(*) FROM MA_CUENTAS WHERE LTRIM(RTRIM(DESCRIPCION)) IN ('caja', 'ZETA SA')",
     "int:2"},
    {"like_class", "SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE '[a-c]%'", "int:3"},
    {"like_case", "SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%SA' OR DESCRIPCION LIKE 'BETA%'", "int:3"},
    {"order_by_text", "SELECT DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION", "str:Álamo SA"},
    {"order_by_text_desc", "SELECT DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION DESC", "str:Zeta SA"},
    {"group_by_text", "SELECT COUNT(*) FROM (SELECT Detalle FROM V_MV_CPTE GROUP BY Detalle) AS G", "int:2"},

    // --- money and computed voucher identities ---
    {"money_four_decimals", "SELECT Importe FROM V_MV_CPTE WHERE TC = 'FC' AND Letra = 'A'", "cur:1234.5678"},
    {"money_updated_exactly", "UPDATE V_MV_CPTE SET Importe = Importe + 0.0001 WHERE TC = 'FC' AND Letra = 'A'",
     "affected:1", nullptr, "SELECT Importe, SUM(Importe) FROM V_MV_CPTE WHERE TC = 'FC' AND Letra = 'A'",
     "cur:1234.5679|dbl:1234.5679"},
    {"identity_computed", "SELECT IdComprobante FROM V_MV_CPTE WHERE TC = 'RC'", "str:000100000045X"},
    {"identity_computed_follows_parts", "UPDATE MV_APLICACION SET NUMERO = '00000046' WHERE ID = 1", "affected:1",
     nullptr, "SELECT IdComprobante, IDCOMPROBANTE_ORIGEN FROM MV_APLICACION", "str:000100000046X|str:000100000123A"},
    {"update_from_join",
     "UPDATE MV_APLICACION SET IMPORTE = V_MV_CPTE.Importe FROM MV_APLICACION INNER JOIN V_MV_CPTE ON V_MV_CPTE.TC = "
     "MV_APLICACION.TCO_ORIGEN AND V_MV_CPTE.IdComprobante = MV_APLICACION.IDCOMPROBANTE_ORIGEN WHERE "
     "MV_APLICACION.CUENTA "
     "= '1301001'",
     "affected:1", nullptr, "SELECT IMPORTE FROM MV_APLICACION", "cur:1234.5678"},
    {"update_alias_from_join",
     "UPDATE a SET a.IMPORTE = c.Importe / 2 FROM MV_APLICACION a INNER JOIN V_MV_CPTE c ON c.TC = a.TC AND "
     "c.IdComprobante = a.IdComprobante",
     "affected:1", nullptr, "SELECT IMPORTE FROM MV_APLICACION", "cur:500.05"},

    // --- errors with SQL Server's native numbers ---
    {"duplicate_key", "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1101 ', 'Otra caja')", "error:2627"},
    {"duplicate_unique_ignoring_case", "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ANA')", "error:2627"},
    {"foreign_key", "INSERT INTO PRUEBA_REF (CUENTA) VALUES ('9999')", "error:547",
     "CREATE TABLE PRUEBA_REF (CUENTA VARCHAR(15) NOT NULL REFERENCES MA_CUENTAS (CODIGO))"},
    {"check_constraint", "INSERT INTO PRUEBA_CHECK (IMPORTE) VALUES (0)", "error:547",
     "CREATE TABLE PRUEBA_CHECK (IMPORTE MONEY CHECK (IMPORTE <> 0))"},
    {"not_null", "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1999')", "error:515"},
    {"truncation", "INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('12345', 'x')", "error:8152"},
    {"no_such_table", "SELECT * FROM NO_EXISTE with(nolock)", "error:208"},
    {"no_such_column", "SELECT NO_COLUMNA FROM MA_CUENTAS", "error:207"},
    {"syntax", "SELECT * FROM MA_CUENTAS WHERE", "error:102"},
    {"refused_construct_runs_nothing",
     "INSERT INTO V_TA_CAJAS (IDCAJAS) VALUES ('1')\r\nMERGE V_TA_CAJAS AS t USING MA_CUENTAS AS s ON t.IDCAJAS = "
     "s.CODIGO "
     "WHEN MATCHED THEN DELETE;",
     "refused:MERGE", nullptr, "SELECT COUNT(*) FROM V_TA_CAJAS", "int:0"},
};

// Names each test after Case::name, so every name must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Batches, SqlServerDialect, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
