// Stored procedures through the command object: the call text a server receives, the embedded
// database's answer for the configuration procedure, and the faults a test can inject.
#include "platform/RuntimeError.h"
#include "platform/data/Command.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The call text is the procedure name followed by each argument as "name = literal", separated by
// commas; a single quote inside a string value is doubled, so O'K is sent as 'O''K'.
TEST(Command, TextoDeLlamadaConLiterales)
{
    using ado::ProcedureArgument;
    EXPECT_EQ(
        ado::procedureCallText(QStringLiteral("sp1_getCfg"),
                               {ProcedureArgument{QStringLiteral("@Campo"), ado::adChar, 50, QStringLiteral("O'K")}}),
        QStringLiteral("EXEC sp1_getCfg @Campo = 'O''K'"));
    // A char argument with a defined size of 3 is cut to that size, so "abcdef" becomes 'abc'. An
    // integer goes in unquoted, and a Null value is written as the bare word NULL.
    EXPECT_EQ(ado::procedureCallText(QStringLiteral("dbo.sp"),
                                     {ProcedureArgument{QStringLiteral("@a"), ado::adChar, 3, QStringLiteral("abcdef")},
                                      ProcedureArgument{QStringLiteral("@n"), ado::adInteger, 0, 7},
                                      ProcedureArgument{QStringLiteral("@x"), ado::adVarChar, 0, rt::Null}}),
              QStringLiteral("EXEC dbo.sp @a = 'abc', @n = 7, @x = NULL"));
    // A procedure name or parameter name that carries statement text (a semicolon, an equals sign,
    // a comment mark) is refused with an exception instead of being written into the call.
    EXPECT_ANY_THROW(ado::procedureCallText(QStringLiteral("sp; DROP TABLE x"), {}));
    EXPECT_ANY_THROW(ado::procedureCallText(QStringLiteral("sp"),
                                            {ProcedureArgument{QStringLiteral("@a=1;--"), ado::adChar, 0, 1}}));
}

TEST(Command, ProcedimientoDeConfiguracionEnLaBaseIncorporada)
{
    testsupport::TempDatabase base;
    ado::Connection conexion;
    conexion.Open(base.connectionString());
    conexion.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
                                    "('DATOS', 'Clave', 'SI', 'aux'), ('OTRO', 'Clave', 'NO', NULL)"));
    QStringList enviados;
    // The hook sees each text sent over the connection. Returning nullopt lets the call run, so
    // here it only records what was sent.
    conexion.setFaultHook([&](const QString& texto) -> std::optional<ado::Error> {
        enviados << texto;
        return std::nullopt;
    });
    ado::Command comando(conexion);
    comando.CommandType = ado::adCmdStoredProc;
    comando.CommandText = QStringLiteral("sp1_getCfg");
    // The parameter asks for "clave" while the row holds 'Clave'. The first row returned is the
    // DATOS one, with 'SI' and 'aux'.
    comando.Append(ado::Command::CreateParameter(QStringLiteral("@Campo"), ado::adChar, ado::adParamInput, 50,
                                                 QStringLiteral("clave")));
    ado::Recordset rs = comando.Execute();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[QStringLiteral("Valor")].text(), QStringLiteral("SI"));
    EXPECT_EQ(rs[QStringLiteral("ValorAux")].text(), QStringLiteral("aux"));
    // One stored-procedure call sends exactly one text: the EXEC text built the same way as in the
    // test above.
    EXPECT_EQ(enviados, QStringList{QStringLiteral("EXEC sp1_getCfg @Campo = 'clave'")});

    ado::Command otro(conexion);
    otro.CommandType = ado::adCmdStoredProc;
    otro.CommandText = QStringLiteral("sp_noexiste");
    // An unknown procedure makes Execute raise RuntimeError, and the connection's first error
    // carries the native number.
    try {
        otro.Execute();
        FAIL() << "an unknown procedure must fail";
    } catch (const rt::RuntimeError&) {
        EXPECT_EQ(conexion.Errors().Item(0).NativeError, 2812);
    }

    // A hook that returns an Error makes each call fail with that error instead of running, so its
    // native number 1222 is what Errors then holds.
    conexion.setFaultHook([](const QString&) -> std::optional<ado::Error> {
        return ado::Error{rt::err::Timeout, QStringLiteral("Lock request time out period exceeded."),
                          QStringLiteral("p"), QStringLiteral("42000"), 1222};
    });
    EXPECT_THROW(comando.Execute(), rt::RuntimeError);
    EXPECT_EQ(conexion.Errors().Item(0).NativeError, 1222);
    // An empty function removes the hook. The simulated loss then makes the next call fail on its
    // own, with native number 11.
    conexion.setFaultHook({});
    conexion.simulateConnectionLoss();
    EXPECT_THROW(comando.Execute(), rt::RuntimeError);
    EXPECT_EQ(conexion.Errors().Item(0).NativeError, 11);
}

}  // namespace
