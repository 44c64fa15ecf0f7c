// The configuration store: Cfg, GrabaDfg, the statistics twins and the sales programs' cache.
#include "SesionFixture.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"

namespace {

using sesion::Cfg;
using sesiontest::ConBase;

// Fixture that writes and reads TA_CONFIGURACION directly, bypassing Cfg and GrabaDfg, so each
// case can plant rows and inspect exactly what the code under test stored.
class Store : public ConBase {
protected:
    // Inserts one row; aux defaults to null, so VALORAUX is left NULL unless a case passes it.
    static void fila(const char* grupo, const char* clave, const char* valor, const char* aux = nullptr)
    {
        // A null pointer becomes the SQL keyword NULL; any other text goes through the database
        // object's SQLValue with a single-quote delimiter, so a value like D'Angelo stays one
        // literal.
        const auto lit = [](const char* t) {
            return t ? db::gDB().SQLValue(rt::Variant(QString::fromUtf8(t)), QStringLiteral("'"))
                     : QStringLiteral("NULL");
        };
        // The four-argument arg fills %1 to %4 in one pass, so a value that itself contains "%2"
        // is not expanded again.
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO,CLAVE,VALOR,VALORAUX) VALUES (%1,%2,%3,%4)")
                    .arg(lit(grupo), lit(clave), lit(valor), lit(aux)));
    }
    // Columns come back in a fixed order that the tests index by position: 0 GRUPO, 1 CLAVE, 2
    // VALOR, 3 VALORAUX, 4 PoliticaNegocio. The key is matched as written, untrimmed and with its
    // case, so callers pass the stored upper-case form.
    static ado::Recordset filaDe(const char* clave)
    {
        return consulta(
            QStringLiteral(
                "SELECT GRUPO, CLAVE, VALOR, VALORAUX, PoliticaNegocio FROM TA_CONFIGURACION WHERE CLAVE = '%1'")
                .arg(QLatin1String(clave)));
    }
};

TEST_F(Store, CfgReadsOneKey)
{
    // The rows cover a padded value with aux, a NULL value, a key filed only under OTRO, a blank
    // THEME and a key with brackets and a space.
    fila("DATOS", "TITULO", " 11. ", "aux");
    fila("DATOS", "NULO", nullptr);
    fila("OTRO", "SOLOOTRO", "de otro");
    fila("DATOS", "THEME", "  ");
    fila("DATOS", "[FECHA HASTA]", "hasta");
    // Each case gives the key and group passed to Cfg and the value and aux it must give back.
    // Keys are trimmed and case-blind ("  titulo " in "datos" finds TITULO), values are not
    // trimmed (" 11. "), a missing key gives " " with an empty aux, a NULL value gives "", DATOS
    // finds SOLOOTRO filed under OTRO while NINGUNO does not, and THEME gives "1" both for its
    // blank value and under a group with no row.
    const struct {
        const char* clave;
        const char* grupo;
        const char* valor;
        const char* aux;
    } casos[] = {
        {"TITULO", "DATOS", " 11. ", "aux"},
        {"  titulo ", "datos", " 11. ", "aux"},
        {"FALTA", "DATOS", " ", ""},
        {"NULO", "DATOS", "", ""},
        {"SOLOOTRO", "DATOS", "de otro", ""},
        {"SOLOOTRO", "OTRO", "de otro", ""},
        {"SOLOOTRO", "NINGUNO", " ", ""},
        {"THEME", "DATOS", "1", ""},
        {"theme", "NINGUNO", "1", ""},
        {"[fecha hasta]", "DATOS", "hasta", ""},
        // A quote in the key is part of the key, never of the statement.
        {"X' OR CLAVE <> '", "DATOS", " ", ""},
        {"SOLOOTRO", "X' OR '1'='1", " ", ""},
    };
    for (const auto& c : casos) {
        // aux is seeded with a value so each case proves Cfg overwrites it, with "" when the key
        // has no aux.
        QString aux = QStringLiteral("previo");
        EXPECT_EQ(Cfg(QString::fromUtf8(c.clave), aux, QString::fromUtf8(c.grupo)), QString::fromUtf8(c.valor))
            << c.clave;
        EXPECT_EQ(aux, QString::fromUtf8(c.aux)) << c.clave;
    }
    // None of these reads, the missing and quoted keys included, raises a box.
    EXPECT_TRUE(dialogos->shown().empty());
}

// Every read goes to the database: a value changed or removed meanwhile is what the next read gives,
// and a configuration table named anew is the one read from then on.
TEST_F(Store, CfgReadsTheTableAtEveryCall)
{
    fila("DATOS", "CLAVE1", "uno");
    EXPECT_EQ(Cfg(QStringLiteral("CLAVE1")), QStringLiteral("uno"));
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'dos' WHERE CLAVE = 'CLAVE1'"));
    EXPECT_EQ(Cfg(QStringLiteral("CLAVE1")), QStringLiteral("dos"));
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CLAVE1'"));
    // Once the row is gone the answer is the missing-key value " ", not the last value read.
    EXPECT_EQ(Cfg(QStringLiteral("CLAVE1")), QStringLiteral(" "));

    ejecuta(QStringLiteral("CREATE TABLE CFG_ALTERNA (GRUPO VARCHAR(20), CLAVE VARCHAR(50), VALOR VARCHAR(255), "
                           "VALORAUX VARCHAR(255))"));
    ejecuta(QStringLiteral("INSERT INTO CFG_ALTERNA (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'CLAVE1', 'alterna')"));
    // The table read is whatever session().gTablaConfiguracion names at the moment of the call;
    // CFG_ALTERNA has no PoliticaNegocio column and Cfg still reads it.
    sesion::session().gTablaConfiguracion = QStringLiteral("CFG_ALTERNA");
    EXPECT_EQ(Cfg(QStringLiteral("CLAVE1")), QStringLiteral("alterna"));
    // Naming the main table again, in lower case, reads TA_CONFIGURACION, where CLAVE1 was deleted
    // above.
    sesion::session().gTablaConfiguracion = QStringLiteral("ta_configuracion");
    EXPECT_EQ(Cfg(QStringLiteral("CLAVE1")), QStringLiteral(" "));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Store, CfgWithoutConnectionOrTable)
{
    ejecuta(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    // The database object reports the failed open (abandoned here); the read that follows fails and is
    // reported by Cfg, where abort and retry both give up with an empty value.
    for (int respuesta : {ui::vbAbort, ui::vbRetry}) {
        // Answers are taken in order: the first by the database object's box, the second by Cfg's,
        // so each pass shows two boxes and four in all.
        dialogos->answer(ui::vbAbort);
        dialogos->answer(respuesta);
        // A failed read gives an empty string, unlike the " " of a missing key.
        EXPECT_EQ(Cfg(QStringLiteral("TITULO")), QString());
        EXPECT_TRUE(dialogos->shown().back().title.endsWith(QStringLiteral(" - Cfg Aviso al operador!!! - 2 ")));
    }
    EXPECT_EQ(dialogos->shown().size(), 4U);

    // With the open flag down Cfg gives the empty string without showing a box, so the count stays
    // at four.
    db::gDB().gOpenFlag = false;
    EXPECT_EQ(Cfg(QStringLiteral("TITULO")), QString());
    EXPECT_EQ(dialogos->shown().size(), 4U);
}

TEST_F(Store, GrabaDfgAddsAndUpdates)
{
    sesion::session().gTablaConfiguracion = QStringLiteral("ta_configuracion");
    // Three bytes packed low to high: 230 + 243 × 256 + 255 × 65536 = 230 + 62208 + 16711680 =
    // 16774118, the text checked in VALOR below.
    constexpr long celeste = 230 + 243 * 256 + 255 * 65536;
    // The key " cfondo " is stored trimmed and upper-cased, which is why filaDe finds it as
    // CFONDO; after this call with a fourth argument of true PoliticaNegocio reads true, and the
    // empty aux leaves VALORAUX NULL on the new row.
    sesion::GrabaDfg(QStringLiteral(" cfondo "), rt::Variant(celeste), QString(), true, QStringLiteral("DATOS"), true);
    ado::Recordset rs = filaDe("CFONDO");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs[0].toString(), QStringLiteral("DATOS"));
    EXPECT_EQ(rs[2].toString(), QStringLiteral("16774118"));
    EXPECT_TRUE(rs[3].isNull());
    EXPECT_TRUE(rs[4].toBool());

    fila("DATOS", "NOTA", "viejo", "aux viejo");
    // Updating an existing row keeps the value's blanks and quote as given; with an empty aux and
    // the last argument false the old VALORAUX survives.
    sesion::GrabaDfg(QStringLiteral("NOTA"), rt::Variant(QStringLiteral(" D'Angelo ")), QString(), false,
                     QStringLiteral("DATOS"), false);
    rs = filaDe("NOTA");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs[2].toString(), QStringLiteral(" D'Angelo "));
    EXPECT_EQ(rs[3].toString(), QStringLiteral("aux viejo"));

    // With the last argument true the aux " a " replaces the old one, trimmed to "a".
    sesion::GrabaDfg(QStringLiteral("NOTA"), rt::Variant(QStringLiteral("nuevo")), QStringLiteral(" a "), false,
                     QStringLiteral("DATOS"), true);
    EXPECT_EQ(filaDe("NOTA")[3].toString(), QStringLiteral("a"));

    // Another group filters the search: a new row of that group is added beside the DATOS one.
    sesion::GrabaDfg(QStringLiteral("NOTA"), rt::Variant(QStringLiteral("g")), QString(), false, QStringLiteral("OTRO"),
                     true);
    EXPECT_EQ(filaDe("NOTA").RecordCount(), 2);
    // Cfg with two arguments takes the group second and reads the OTRO row's value.
    EXPECT_EQ(Cfg(QStringLiteral("NOTA"), QStringLiteral("OTRO")), QStringLiteral("g"));

    // The database object reports the failed read; given up there, nothing is written or reported again.
    ejecuta(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    // Only the database object's box appears, answered with abort; GrabaDfg adds none of its own.
    dialogos->answer(ui::vbAbort);
    sesion::GrabaDfg(QStringLiteral("X"), rt::Variant(1), QString(), false, QStringLiteral("DATOS"), true);
    EXPECT_EQ(dialogos->shown().size(), 1U);
}

// A write before the first read of the configuration goes to the same table as the reads; without a
// connection it is reported. Neither ends with nothing written and nothing said.
TEST_F(Store, GrabaDfgBeforeTheFirstReadWritesOrReports)
{
    // An empty table name is resolved to TA_CONFIGURACION, the table filaDe reads.
    sesion::session().gTablaConfiguracion.clear();
    sesion::GrabaDfg(QStringLiteral("PRIMERA"), rt::Variant(QStringLiteral("v")), QString(), false,
                     QStringLiteral("DATOS"), true);
    EXPECT_EQ(filaDe("PRIMERA")[2].toString(), QStringLiteral("v"));
    EXPECT_TRUE(dialogos->shown().empty());

    sesion::session().gTablaConfiguracion.clear();
    db::gDB().gOpenFlag = false;
    // One answer for the single box GrabaDfg shows; its prompt names the key and its title names
    // GrabaDfg.
    dialogos->answer(ui::vbOK);
    sesion::GrabaDfg(QStringLiteral("SEGUNDA"), rt::Variant(QStringLiteral("v")), QString(), false,
                     QStringLiteral("DATOS"), true);
    ASSERT_EQ(dialogos->shown().size(), 1U);
    EXPECT_TRUE(dialogos->shown()[0].prompt.contains(QStringLiteral("SEGUNDA")));
    EXPECT_TRUE(dialogos->shown()[0].title.contains(QStringLiteral("GrabaDfg")));
    db::gDB().gOpenFlag = true;
    // The flag is raised again only to look: the refused value was not written.
    EXPECT_EQ(filaDe("SEGUNDA").RecordCount(), 0);
}

// A value that cannot be written because another process holds the database is reported, not lost
// in silence; once the other process lets go the same call writes it.
TEST_F(Store, GrabaDfgReportsAWriteRefusedByAnotherProcess)
{
    sesion::session().gTablaConfiguracion = QStringLiteral("ta_configuracion");
    // A one-second command timeout makes the blocked write fail quickly instead of waiting on the
    // other connection.
    db::gDB().gCnn.setCommandTimeout(1);
    // A second connection opens a transaction and updates every row, holding the table against
    // writes until its rollback.
    ado::Connection otro;
    otro.Open(base.connectionString());
    otro.BeginTrans();
    otro.Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR"));

    dialogos->answer(ui::vbOK);
    sesion::GrabaDfg(QStringLiteral("K"), rt::Variant(QStringLiteral("v")), QString(), false, QStringLiteral("DATOS"),
                     true);
    ASSERT_EQ(dialogos->shown().size(), 1U);
    EXPECT_TRUE(dialogos->shown()[0].title.contains(QStringLiteral("GrabaDfg")))
        << dialogos->shown()[0].title.toStdString();
    // Rollback releases the table; nothing was written for K meanwhile.
    otro.RollbackTrans();
    EXPECT_EQ(filaDe("K").RecordCount(), 0);

    // The same call now writes, and no further box appears.
    sesion::GrabaDfg(QStringLiteral("K"), rt::Variant(QStringLiteral("v")), QString(), false, QStringLiteral("DATOS"),
                     true);
    EXPECT_EQ(filaDe("K")[2].toString(), QStringLiteral("v"));
    EXPECT_EQ(dialogos->shown().size(), 1U);
}

// Text that looks like a date is stored exactly as written in the text column; only date columns and
// date functions turn it into a date.
TEST_F(Store, GrabaDfgKeepsATextThatLooksLikeADate)
{
    sesion::session().gTablaConfiguracion = QStringLiteral("ta_configuracion");
    // Each pass overwrites the single K row, so both the raw column and Cfg see only that pass's
    // text.
    for (const char* texto : {"31/12/2024", "2024-12-31", "1/2/24 10:05", "20241231"}) {
        SCOPED_TRACE(texto);
        sesion::GrabaDfg(QStringLiteral("K"), rt::Variant(QString::fromUtf8(texto)), QString(), false,
                         QStringLiteral("DATOS"), true);
        EXPECT_EQ(filaDe("K")[2].toString(), QString::fromUtf8(texto));
        EXPECT_EQ(Cfg(QStringLiteral("K")), QString::fromUtf8(texto));
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Store, StatisticsTwinsUseTheirOwnDatabase)
{
    // A separate database for the statistics twins, opened through its own DB_Dll object, which
    // GrabaCfgVX and CfgVX take as their last argument.
    base.addDatabase(QStringLiteral("VX_ESTADISTICAS"));
    db::DB_Dll estadisticas;
    abre(estadisticas, base, QStringLiteral("VX_ESTADISTICAS"));
    // The aux " lista " is stored trimmed.
    sesion::GrabaCfgVX(QStringLiteral("TimeOut"), rt::Variant(30), QStringLiteral(" lista "), false,
                       QStringLiteral("BaseDeDatos"), true, estadisticas);
    // Any group finds (and overwrites) the row of the key.
    sesion::GrabaCfgVX(QStringLiteral("TIMEOUT"), rt::Variant(60), QString(), false, QStringLiteral("DATOS"), true,
                       estadisticas);
    QString aux;
    // The second write changed the value to 60 but, with an empty aux, kept "lista"; the lookup by
    // "timeout" is case-blind.
    EXPECT_EQ(sesion::CfgVX(QStringLiteral("timeout"), aux, estadisticas), QStringLiteral("60"));
    EXPECT_EQ(aux, QStringLiteral("lista"));
    // One row only: the second call, under another group, updated the first.
    EXPECT_EQ(estadisticas.gCnn.Execute(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION"))[0].toLong(), 1);
    EXPECT_EQ(Cfg(QStringLiteral("TIMEOUT")), QStringLiteral(" ")) << "the main database is not touched";
}

TEST_F(Store, SalesProgramsServeKeysFromTheCache)
{
    fila("DATOS", "A", "1");
    fila("", "B", "2");
    // Under the test's program name the code is not a sales program, so preloading builds no
    // cache.
    EXPECT_FALSE(sesion::EsProgramaVentas());
    sesion::CfgCachePrecargarConfiguracion(true);
    EXPECT_FALSE(sesion::session().gCfgCache.has_value()) << "this program never builds the cache";

    // This program name is what makes the code count as a sales program.
    rt::App().EXEName = QStringLiteral("vxventas");
    ASSERT_TRUE(sesion::EsProgramaVentas());
    sesion::CfgCachePrecargarConfiguracion(true);
    ASSERT_TRUE(sesion::session().gCfgCacheCargada);
    // Cache keys join table, group and key with '|', group and key trimmed and upper-cased: " b "
    // in "datos" gives TA_CONFIGURACION|DATOS|B.
    EXPECT_EQ(sesion::CfgCacheClave(QStringLiteral(" b "), QStringLiteral("datos")),
              QStringLiteral("TA_CONFIGURACION|DATOS|B"));
    EXPECT_EQ(Cfg(QStringLiteral("B")), QStringLiteral("2")) << "a blank group is filed under DATOS";

    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'cambiado' WHERE CLAVE = 'A'"));
    EXPECT_EQ(Cfg(QStringLiteral("A")), QStringLiteral("1")) << "served from memory";
    sesion::GrabaDfg(QStringLiteral("A"), rt::Variant(QStringLiteral("3")), QString(), false, QStringLiteral("DATOS"),
                     true);
    EXPECT_EQ(Cfg(QStringLiteral("A")), QStringLiteral("3")) << "a write invalidates its key";

    // The miss is kept in the cache along with the keys found.
    EXPECT_EQ(Cfg(QStringLiteral("FALTA")), QStringLiteral(" "));
    fila("DATOS", "FALTA", "ahora");
    EXPECT_EQ(Cfg(QStringLiteral("FALTA")), QStringLiteral(" ")) << "a missing key is remembered";

    // A blank key clears the whole cache and marks it unloaded, leaving the optional holding an
    // empty map, so the next read goes to the table and finds the row added meanwhile.
    sesion::CfgCacheInvalida(QStringLiteral(" "), QStringLiteral("DATOS"));
    EXPECT_FALSE(sesion::session().gCfgCacheCargada);
    EXPECT_TRUE(sesion::session().gCfgCache->empty());
    EXPECT_EQ(Cfg(QStringLiteral("FALTA")), QStringLiteral("ahora"));
}

TEST_F(Store, MinutosAHoraTakesTheConfiguredSeparator)
{
    // Both outputs start at -1 so a case can tell whether MinutosAHora set them.
    long horas = -1;
    long minutos = -1;
    // 150 minutes split as 150 / 60 = 2 hours and 150 - 120 = 30 minutes, each padded to two
    // digits.
    EXPECT_EQ(sesion::MinutosAHora(150, horas, minutos, false), QStringLiteral("02:30")) << "missing key means \":\"";
    EXPECT_EQ(horas, 2);
    EXPECT_EQ(minutos, 30);
    fila("DATOS", "SeparadorHora", ".");
    horas = -1;
    // With "." configured the result is decimal hours: 90 / 60 = 1.5, shown with two decimals as
    // "1.50"; this path leaves horas at -1.
    EXPECT_EQ(sesion::MinutosAHora(90, horas, minutos, false), QStringLiteral("1.50"));
    EXPECT_EQ(horas, -1);
    // With the fourth argument true the result is hours and minutes with ":", 59 giving "00:59",
    // despite the "." configured.
    EXPECT_EQ(sesion::MinutosAHora(59, horas, minutos, true), QStringLiteral("00:59"));
    db::gDB().gOpenFlag = false;
    // With no connection the separator cannot be read and the ":" form is used: 605 = 10 × 60 + 5
    // gives "10:05".
    EXPECT_EQ(sesion::MinutosAHora(605, horas, minutos, false), QStringLiteral("10:05"));
}

TEST_F(Store, FechaServidorReadsTheServerClock)
{
    // Five seconds are taken off the local clock so a server clock slightly behind local time just
    // after midnight still passes the date check.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
    const QDateTime servidor = sesion::FechaServidor();
    ASSERT_TRUE(servidor.isValid());
    // The server time carries no milliseconds.
    EXPECT_EQ(servidor.time().msec(), 0);
    EXPECT_GE(servidor.date(), antes.date());
    EXPECT_TRUE(dialogos->shown().empty());
}

}  // namespace
