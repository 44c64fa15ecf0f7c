// Record lookups: the generic seek by each kind of value and by a condition, its error dialog, the
// sales-voucher row by type and identity, and the account by code or optional code. Values with
// quotes or letters are written as literals: they find nothing and change no statement.
#include "db/DbFixture.h"
#include "lookup/BusquedaRegistros.h"

#include <gtest/gtest.h>

namespace {

// Runs each lookup against a fresh base that SetUp fills with four accounts and two voucher rows,
// so every expectation rests on known data. Each test calls one lookup and checks what it returns
// and what it leaves in the caller's recordset or in-out arguments. It also checks what the dialog
// double recorded: answers are queued on it before a call, and each one is consumed by one dialog.
// The account whose code is UNO, the same text as C0001's optional code, lets the tests check
// which match takes precedence.
class BusquedaRegistros : public dbtest::ConBase {
protected:
    void SetUp() override
    {
        dbtest::ConBase::SetUp();
        // C0002 and UNO have no optional code, so they can only be found by code.
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional) VALUES "
                               "('C0001', 'Cliente Uno', 'UNO'), ('C0002', 'Cliente Dos', NULL), "
                               "('UNO', 'Cuenta cuyo codigo es otro opcional', NULL)"));
        // C0003 is the only account that is reached through its optional code alone, via TRES.
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional) VALUES "
                               "('C0003', 'Cliente Tres', 'TRES')"));
        // The FC row's identity is branch, number and letter joined: 0001 + 00001234 + A gives
        // 000100001234A, 13 characters.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                               "('FC', '0001', '00001234', 'A', 'C0001', '2024-05-01', 150.25), "
                               "('NP', '0001', '00000077', 'X', 'C0002', '2024-05-02', 80)"));
    }
    // Writes test data straight through the global connection, without going through any lookup.
    void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
};

TEST_F(BusquedaRegistros, SeekByEachKindOfValueAndByCondition)
{
    struct Caso {
        const char* nombre;
        QString tabla, valor, campo;
        int tipo;
        QString condicion;
        bool encontrado;
    };
    // Titulo is never set in these rows, so they all hold zero. "abc" read as 0 matches, while
    // "1abc" read as 1 does not. In the other-kind case the value CODIGO compared with field
    // CODIGO would match every row if it were not a literal.
    const Caso casos[] = {
        {"text, field trimmed in the statement", "MA_CUENTAS", "Cliente Uno", "DESCRIPCION", 8, {}, true},
        {"text, blanks of the value are kept", "MA_CUENTAS", " Cliente Uno", "DESCRIPCION", 8, {}, false},
        {"text with a quote finds nothing", "MA_CUENTAS", "C0001' OR '1'='1", "CODIGO", 8, {}, false},
        {"number read from its leading digits", "MA_CUENTAS", "1abc", "Titulo", 3, {}, false},
        {"letters read as zero", "MA_CUENTAS", "abc", "Titulo", 3, {}, true},
        {"date", "V_MV_CPTE", "01/05/2024", "Fecha", 7, {}, true},
        {"other kind, plain number", "V_MV_CPTE", "80", "Importe", 2, {}, true},
        {"other kind, text becomes a literal", "MA_CUENTAS", "CODIGO", "CODIGO", 2, {}, false},
        {"condition without WHERE", "MA_CUENTAS", {}, {}, 8, "CODIGO = 'C0002'", true},
        {"condition with its own where", "MA_CUENTAS", {}, {}, 8, "x where CODIGO = 'C0009'", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // No recordset is passed, so only the found flag is checked here.
        EXPECT_EQ(lookup::BuscaRegistro(c.tabla, c.valor, c.campo, nullptr, c.tipo, c.condicion, true), c.encontrado);
    }
    // No case shows a dialog, including those that find nothing.
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(BusquedaRegistros, SeekLeavesTheCallersRecordsetOpenOnTheRow)
{
    ado::Recordset rs;
    ASSERT_TRUE(lookup::BuscaRegistro(QStringLiteral("MA_CUENTAS"), QStringLiteral("C0002"), QStringLiteral("CODIGO"),
                                      &rs, 8, {}, true));
    // On success the caller's recordset stands on the matching row, so its fields can be read
    // directly.
    EXPECT_EQ(rs[QStringLiteral("DESCRIPCION")].toString(), QStringLiteral("Cliente Dos"));
    // Given an open recordset, it is closed and opened again, and stays open when nothing is found.
    EXPECT_FALSE(lookup::BuscaRegistro(QStringLiteral("MA_CUENTAS"), QStringLiteral("nadie"), QStringLiteral("CODIGO"),
                                       &rs, 8, {}, true));
    EXPECT_TRUE(rs.isOpen());
    EXPECT_TRUE(rs.Eof());
}

TEST_F(BusquedaRegistros, SeekErrorsAreShownAndAnsweredStepByStep)
{
    // Abort leaves at once with nothing found; Ignore passes the failing step over, and the position
    // test that follows on the closed recordset fails and is shown too.
    const std::vector<std::vector<int>> respuestas = {{ui::vbAbort}, {ui::vbIgnore, ui::vbIgnore}};
    for (const std::vector<int>& r : respuestas) {
        // Each run is labelled by its answer count, 1 or 2.
        SCOPED_TRACE(r.size());
        for (const int respuesta : r) dialogos->answer(respuesta);
        ado::Recordset rs;
        EXPECT_FALSE(lookup::BuscaRegistro(QStringLiteral("NO_EXISTE"), QStringLiteral("x"), QStringLiteral("C"), &rs,
                                           8, {}, true));
        ASSERT_FALSE(dialogos->shown().empty());
        EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Aviso al Operador"));
        // Every queued answer was taken, so the Abort run showed exactly one dialog and the Ignore
        // run exactly two.
        EXPECT_TRUE(dialogos->allAnswersUsed());
    }
    // A lost connection is not retried by the seek itself: the error is shown, and abort ends it.
    db::gDB().gCnn.simulateConnectionLoss();
    dialogos->answer(ui::vbAbort);
    EXPECT_FALSE(lookup::BuscaRegistro(QStringLiteral("MA_CUENTAS"), QStringLiteral("C0001"), QStringLiteral("CODIGO"),
                                       nullptr, 8, {}, true));
    // The single Abort answer was consumed, so the lost connection led to exactly one dialog.
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(BusquedaRegistros, VoucherRowByTypeIdentityAndAccount)
{
    struct Caso {
        const char* nombre;
        QString tc, id, cuenta;
        bool encontrado;
    };
    // The account filter is ignored when empty. A lower-case type still finds the FC row. An
    // identity that is not padded to 4+8+1 characters finds nothing.
    const Caso casos[] = {
        {"any account", "FC", "000100001234A", {}, true},
        {"its account", "fc", "000100001234A", "C0001", true},
        {"another account", "FC", "000100001234A", "C0002", false},
        {"identity not padded", "FC", "1001234A", {}, false},
        {"letters and quotes in the number", "FC", "0001'; DELETE", {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ado::Recordset rs;
        EXPECT_EQ(lookup::ConsultaCpte(c.tc, c.id, c.cuenta, rs), c.encontrado);
        if (c.encontrado) {
            // Only the FC row of C0001 can match, so every found case must land on it.
            EXPECT_EQ(rs[QStringLiteral("Cuenta")].toString(), QStringLiteral("C0001"));
        }
    }
    // The text holding DELETE removed nothing: both voucher rows remain.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), 2);
}

TEST_F(BusquedaRegistros, AccountByCodeThenByOptionalCode)
{
    struct Caso {
        const char* nombre;
        QString codigo;
        bool porOpcionalAntes;
        bool existe;
        QString codigoDespues;
        bool porOpcionalDespues;
    };
    // The code and the flag are in-out. On a match by optional code the code is replaced by the
    // account's own code, and the flag is set. Searching by optional code first sends UNO to
    // C0001. When the optional search first still ends up matching by code, the flag stays true.
    const Caso casos[] = {
        {"by its code", "C0002", false, true, "C0002", false},
        {"a code wins over an optional code", "UNO", false, true, "UNO", false},
        {"by the optional code", "TRES", false, true, "C0003", true},
        {"no account", "C9999", false, false, "C9999", false},
        {"a quote in the code", "C0001'--", false, false, "C0001'--", false},
        {"optional code first", "UNO", true, true, "C0001", true},
        {"optional first, found by code", "C0002", true, true, "C0002", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString codigo = c.codigo;
        bool porOpcional = c.porOpcionalAntes;
        ado::Recordset rs;
        EXPECT_EQ(lookup::ExisteCuenta(codigo, rs, true, porOpcional), c.existe);
        EXPECT_EQ(codigo, c.codigoDespues);
        EXPECT_EQ(porOpcional, c.porOpcionalDespues);
        // The recordset is left open whether or not an account was found.
        EXPECT_TRUE(rs.isOpen());
    }
}

}  // namespace
