// One table of cases run over both roads the program takes to a database: the embedded provider, and
// ODBC through FreeTDS to a SQL Server peer. The same statements must give the same values, row counts
// and error numbers.
#include "DosCaminos.h"

#include "platform/RuntimeError.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tdstest::Camino;

class DosCaminos : public tdstest::SobreDosCaminos<> {
protected:
    void SetUp() override
    {
        SobreDosCaminos::SetUp();
        if (detenido()) return;
        c.Open(cadenaConexion());
        ASSERT_EQ(c.State(), ado::adStateOpen);
        c.Execute(QStringLiteral("CREATE TABLE TIPOS (ID INT PRIMARY KEY, GRANDE BIGINT, ACTIVO BIT, IMPORTE MONEY, "
                                 "TASA DECIMAL(18,4), ALTA DATETIME, NOMBRE NVARCHAR(40) NOT NULL, NOTA VARCHAR(20))"));
    }
    long cuenta(const QString& sql) { return static_cast<long>(c.Execute(sql)[0].toLong()); }
    long ejecuta(const QString& sql)
    {
        long filas = 0;
        c.Execute(sql, &filas);
        return filas;
    }

    ado::Connection c;
};

TEST_P(DosCaminos, ValoresDeCadaTipoYNulos)
{
    EXPECT_EQ(ejecuta(QStringLiteral("INSERT INTO TIPOS VALUES (1, 9000000000, 1, -12345678901.2345, 12.3456, "
                                     "'2024-02-29T13:45:10', N'Ñandú O''Neil', 'nota')")),
              1);
    EXPECT_EQ(ejecuta(QStringLiteral("INSERT INTO TIPOS (ID, NOMBRE) VALUES (2, N'')")), 1);

    ado::Recordset rs = c.Execute(QStringLiteral("SELECT * FROM TIPOS ORDER BY ID"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[QStringLiteral("ID")].toLong(), 1);
    EXPECT_EQ(rs[QStringLiteral("GRANDE")].toLong(), 9000000000LL);
    EXPECT_TRUE(rs[QStringLiteral("ACTIVO")].toBool());
    EXPECT_EQ(rs[QStringLiteral("IMPORTE")].toCurrency(), rt::Currency::fromRaw(-123456789012345LL))
        << "money read exactly";
    EXPECT_EQ(rs[QStringLiteral("TASA")].toCurrency(), rt::Currency::fromRaw(123456));
    EXPECT_EQ(rs[QStringLiteral("ALTA")].toDate(), rt::makeDate(QDate(2024, 2, 29), QTime(13, 45, 10)));
    EXPECT_EQ(rs[QStringLiteral("NOMBRE")].toString(), QStringLiteral("Ñandú O'Neil"));
    EXPECT_EQ(rs[QStringLiteral("NOTA")].toString(), QStringLiteral("nota"));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    for (const char* columna : {"GRANDE", "ACTIVO", "IMPORTE", "TASA", "ALTA", "NOTA"})
        EXPECT_TRUE(rs[QString::fromLatin1(columna)].isNull()) << columna;
    EXPECT_EQ(rs[QStringLiteral("NOMBRE")].toString(), QString());
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());

    EXPECT_EQ(ejecuta(QStringLiteral("UPDATE TIPOS SET NOTA = 'x' WHERE ID IN (1, 2)")), 2);
    EXPECT_EQ(ejecuta(QStringLiteral("DELETE TIPOS WHERE ID = 3")), 0);
}

TEST_P(DosCaminos, NumerosDeErrorDelServidor)
{
    ejecuta(QStringLiteral("INSERT INTO TIPOS (ID, NOMBRE) VALUES (1, N'uno')"));
    // The embedded database keeps a column's width as a CHECK on its length, as the schema does.
    ejecuta(QStringLiteral("CREATE TABLE HIJOS (ID INT PRIMARY KEY, TIPO INT NOT NULL REFERENCES TIPOS (ID), "
                           "CORTO VARCHAR(3) CHECK (LEN(CORTO) <= 3), CANTIDAD INT CHECK (CANTIDAD > 0))"));
    struct Caso {
        const char* sql;
        long nativo;
    };
    const Caso casos[] = {
        {"INSERT INTO TIPOS (ID, NOMBRE) VALUES (1, N'otra vez')", 2627},
        {"INSERT INTO TIPOS (ID) VALUES (5)", 515},
        {"INSERT INTO HIJOS (ID, TIPO) VALUES (1, 99)", 547},
        {"INSERT INTO HIJOS (ID, TIPO, CANTIDAD) VALUES (1, 1, 0)", 547},
        {"INSERT INTO HIJOS (ID, TIPO, CORTO) VALUES (1, 1, 'LARGO')", 8152},
        {"INSERT INTO HIJOS (ID, TIPO, CORTO, CANTIDAD) VALUES (1, 1, 'ABC', 1)\r\nDELETE FROM TIPOS WHERE ID = 1",
         547},
        {"SELECT * FROM NO_EXISTE", 208},
        {"SELECT NO_EXISTE FROM TIPOS", 207},
        {"SELEC * FROM TIPOS", 102},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql);
        EXPECT_THROW(c.Execute(QString::fromUtf8(caso.sql)), rt::RuntimeError);
        ASSERT_FALSE(c.Errors().empty());
        EXPECT_EQ(c.Errors().Item(0).NativeError, caso.nativo);
    }
    // The connection goes on working after each failure.
    EXPECT_EQ(ejecuta(QStringLiteral("INSERT INTO TIPOS (ID, NOMBRE) VALUES (2, N'dos')")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) AS N FROM TIPOS WHERE ID = 1")), 1);
}

// A statement that fails ends the batch as its error class does on SQL Server: a constraint ends the
// statement only, a missing table ends the batch, a conversion error ends it and rolls back the
// transaction. The embedded database runs a batch of several writes as one: nothing of it stays.
// Either way the caller learns of the failure, and only an explicit rollback is safe on both roads.
TEST_P(DosCaminos, FinDelLoteSegunLaClaseDeError)
{
    struct Caso {
        const char* falla;
        long nativo;
        long quedanSinTransaccion;  // rows 2 and 3 left on SQL Server by the batch without a transaction
        long quedanAlConfirmar;     // rows left on SQL Server when the caller then commits
        bool confirmarFalla;        // SQL Server has no transaction left to commit
    };
    const Caso casos[] = {
        {"INSERT INTO TIPOS (ID, NOMBRE) VALUES (1, N'otra vez')", 2627, 2, 2, false},
        {"INSERT INTO TIPOS (ID) VALUES (5)", 515, 2, 2, false},
        {"SELECT * FROM NO_EXISTE", 208, 1, 1, false},
        {"SELECT CONVERT(INT, 'abc') AS X", 245, 1, 0, true},
    };
    const bool servidor = GetParam() == Camino::FreeTds;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.falla);
        for (const bool conTransaccion : {false, true}) {
            SCOPED_TRACE(conTransaccion ? "con transaccion" : "sin transaccion");
            ejecuta(QStringLiteral("DELETE FROM TIPOS"));
            ejecuta(QStringLiteral("INSERT INTO TIPOS (ID, NOMBRE) VALUES (1, N'uno')"));
            const QString lote = QString::fromLatin1(conTransaccion ? "BEGIN TRANSACTION\r\n" : "") +
                                 QStringLiteral("INSERT INTO TIPOS (ID, NOMBRE) VALUES (2, N'dos')\r\n") +
                                 QString::fromUtf8(caso.falla) +
                                 QStringLiteral("\r\nINSERT INTO TIPOS (ID, NOMBRE) VALUES (3, N'tres')");
            EXPECT_THROW(c.Execute(lote), rt::RuntimeError);
            ASSERT_FALSE(c.Errors().empty());
            EXPECT_EQ(c.Errors().Item(0).NativeError, caso.nativo);
            if (conTransaccion) {
                const bool confirmarFalla = !servidor || caso.confirmarFalla;
                if (confirmarFalla) {
                    EXPECT_THROW(c.Execute(QStringLiteral("COMMIT TRANSACTION")), rt::RuntimeError);
                    EXPECT_EQ(c.Errors().Item(0).NativeError, 3902);
                } else {
                    EXPECT_NO_THROW(c.Execute(QStringLiteral("COMMIT TRANSACTION")));
                }
            }
            const long esperadas = !servidor ? 0 : conTransaccion ? caso.quedanAlConfirmar : caso.quedanSinTransaccion;
            EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) AS N FROM TIPOS WHERE ID > 1")), esperadas);
        }
    }
}

// A transaction begun in one batch spans the next ones until a later batch ends it.
TEST_P(DosCaminos, TransaccionEntreLotes)
{
    for (const char* fin : {"ROLLBACK TRANSACTION", "COMMIT TRANSACTION"}) {
        SCOPED_TRACE(fin);
        ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        EXPECT_EQ(ejecuta(QStringLiteral("INSERT INTO TIPOS (ID, NOMBRE) VALUES (1, N'uno')")), 1);
        EXPECT_EQ(ejecuta(QStringLiteral("UPDATE TIPOS SET NOTA = 'x' WHERE ID = 1")), 1);
        ejecuta(QString::fromLatin1(fin));
    }
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) AS N FROM TIPOS")), 1);
    EXPECT_THROW(c.Execute(QStringLiteral("COMMIT TRANSACTION")), rt::RuntimeError);
    EXPECT_EQ(c.Errors().Item(0).NativeError, 3902);
}

// A batch with a write and two result sets: the first result comes back, the write's count is
// given, and the rest is drained so the connection goes on.
TEST_P(DosCaminos, VariosResultadosEnUnLote)
{
    ejecuta(QStringLiteral("INSERT INTO TIPOS (ID, NOMBRE) VALUES (1, N'uno')"));
    long filas = 0;
    ado::Recordset rs = c.Execute(QStringLiteral("INSERT INTO TIPOS (ID, NOMBRE) VALUES (2, N'dos')\r\n"
                                                 "SELECT NOMBRE FROM TIPOS WHERE ID = 2\r\n"
                                                 "SELECT COUNT(*) AS N FROM TIPOS"),
                                  &filas);
    EXPECT_EQ(filas, 1);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[0].toString(), QStringLiteral("dos"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) AS N FROM TIPOS")), 2);
}

// One insert prepared with "?" marks and run with bound values of each kind a reversal copies (text
// with quotes and accented letters, integers, exact money and decimals, a binary fraction,
// dates, nulls): every value reads back exactly, never becoming part of the statement, and a bound
// insert that breaks the key fails with the server's number and leaves the connection working.
TEST_P(DosCaminos, SentenciaConValoresEnlazados)
{
    const QString insercion = QStringLiteral(
        "INSERT INTO TIPOS (ID, GRANDE, ACTIVO, IMPORTE, TASA, ALTA, NOMBRE, NOTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const rt::Variant nulo(rt::Null);
    using rt::Currency;
    const std::vector<std::vector<rt::Variant>> filas{
        {1, 9000000000LL, true, Currency::fromRaw(-123456789012345LL), Currency::fromRaw(123456),
         rt::makeDate(QDate(2024, 2, 29), QTime(13, 45, 10)), u"Ñandú O'Neil «ça» 5 €", "it''s"},
        {2, -7, false, Currency::fromRaw(1), Currency::fromRaw(-50000), rt::makeDate(QDate(1899, 12, 30)), u"", u"?"},
        {3, nulo, nulo, nulo, 0.25, nulo, u"'); DELETE FROM TIPOS --", nulo},
    };
    for (const std::vector<rt::Variant>& fila : filas) {
        long escritas = 0;
        c.Execute(insercion, fila, &escritas);
        EXPECT_EQ(escritas, 1) << fila[0].toLong();
    }

    ado::Recordset rs = c.Execute(
        QStringLiteral("SELECT ID, GRANDE, ACTIVO, IMPORTE, TASA, ALTA, NOMBRE, NOTA FROM TIPOS ORDER BY ID"));
    for (const std::vector<rt::Variant>& fila : filas) {
        ASSERT_FALSE(rs.Eof());
        SCOPED_TRACE(fila[0].toLong());
        for (int i = 0; i < static_cast<int>(fila.size()); ++i) {
            const rt::Variant& esperado = fila[static_cast<std::size_t>(i)];
            const rt::Variant leido = rs[i];
            SCOPED_TRACE(rs.Fields(i).Name().toStdString());
            switch (esperado.kind()) {
            case rt::Variant::Kind::Null: EXPECT_TRUE(leido.isNull()); break;
            case rt::Variant::Kind::Boolean: EXPECT_EQ(leido.toBool(), esperado.toBool()); break;
            case rt::Variant::Kind::Long: EXPECT_EQ(leido.toLong(), esperado.toLong()); break;
            case rt::Variant::Kind::Double:
            case rt::Variant::Kind::Currency: EXPECT_EQ(leido.toCurrency(), esperado.toCurrency()); break;
            case rt::Variant::Kind::Date: EXPECT_EQ(leido.toDate(), esperado.toDate()); break;
            default: EXPECT_EQ(leido.toString(), esperado.toString()); break;
            }
        }
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof());

    // A bound value also chooses rows.
    ado::Recordset elegida = c.Execute(QStringLiteral("SELECT ID FROM TIPOS WHERE NOMBRE = ? AND GRANDE > ?"),
                                       {filas[0][6], rt::Variant(0)});
    ASSERT_FALSE(elegida.Eof());
    EXPECT_EQ(elegida[0].toLong(), 1);

    std::vector<rt::Variant> repetida = filas[1];
    EXPECT_THROW(c.Execute(insercion, repetida), rt::RuntimeError);
    ASSERT_FALSE(c.Errors().empty());
    EXPECT_EQ(c.Errors().Item(0).NativeError, 2627);
    repetida[0] = 4;
    EXPECT_NO_THROW(c.Execute(insercion, repetida));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) AS N FROM TIPOS")), 4);
}

// Approximate numbers (a rate, a percentage) read back as the same double on both roads, however
// many digits their text needs (402.09 is "402.08999999999997"); each column keeps its declared
// type and size; arithmetic over money stays exact money.
TEST_P(DosCaminos, FlotantesTextosDeclaradosYCalculosSobreMoneda)
{
    c.Execute(QStringLiteral("CREATE TABLE TASAS (ID INT PRIMARY KEY, COTIZACION FLOAT, PORCENTAJE FLOAT)"));
    const double valores[] = {402.09, 0.1, 1234567.891234567, -1e-7, 1e300, 2.0 / 3.0, 0.0};
    int id = 0;
    for (const double v : valores)
        ejecuta(QStringLiteral("INSERT INTO TASAS VALUES (%1, %2, NULL)")
                    .arg(++id)
                    .arg(QString::number(v, 'g', QLocale::FloatingPointShortest)));
    ado::Recordset tasas = c.Execute(QStringLiteral("SELECT COTIZACION, PORCENTAJE, ID FROM TASAS ORDER BY ID"));
    EXPECT_EQ(tasas.Fields(0).Type(), ado::adDouble);
    for (const double v : valores) {
        ASSERT_FALSE(tasas.Eof());
        EXPECT_EQ(tasas[0].toDouble(), v);
        EXPECT_TRUE(tasas[1].isNull());
        tasas.MoveNext();
    }
    EXPECT_TRUE(tasas.Eof());

    ejecuta(QStringLiteral("INSERT INTO TIPOS (ID, IMPORTE, NOMBRE, NOTA) VALUES (1, 5095.28, N'uno', 'Ñandú €')"));
    ejecuta(QStringLiteral("INSERT INTO TIPOS (ID, IMPORTE, NOMBRE, NOTA) VALUES (2, 0.0001, N'dos', NULL)"));
    ado::Recordset rs = c.Execute(QStringLiteral("SELECT NOTA, NOMBRE, IMPORTE, round(IMPORTE - 2565.95, 4) AS Saldo, "
                                                 "IMPORTE * 3 AS Triple FROM TIPOS ORDER BY ID"));
    EXPECT_EQ(rs.Fields(0).Type(), ado::adVarChar);
    EXPECT_EQ(rs.Fields(0).DefinedSize(), 20);
    EXPECT_EQ(rs.Fields(1).Type(), ado::adVarWChar);
    EXPECT_EQ(rs.Fields(1).DefinedSize(), 40);
    EXPECT_EQ(rs.Fields(2).Type(), ado::adCurrency);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[0].toString(), QStringLiteral("Ñandú €"));
    EXPECT_EQ(rs[3].toCurrency(), rt::Currency::fromRaw(25293300));
    EXPECT_EQ(rs[4].toCurrency(), rt::Currency::fromRaw(152858400));
    rs.MoveNext();
    EXPECT_TRUE(rs[0].isNull());
    EXPECT_EQ(rs[3].toCurrency(), rt::Currency::fromRaw(-25659499));
    EXPECT_EQ(rs[4].toCurrency(), rt::Currency::fromRaw(3));
    // What the server answers for arithmetic over money, read exactly.
    if (GetParam() == Camino::FreeTds) {
        EXPECT_EQ(rs.Fields(3).Type(), ado::adCurrency);
        EXPECT_EQ(rs.Fields(4).Type(), ado::adCurrency);
    }
}

INSTANTIATE_TEST_SUITE_P(Caminos, DosCaminos, tdstest::ambosCaminos(), tdstest::nombreCamino);

}  // namespace
