// Master-data replication to embedded target databases: two reachable points of sale, one that is
// missing and the company-group database. Golden statements, NULLs, apostrophes, a decimal comma,
// routing by group and mask, stored logins and the refusals; then the key and column catalogues.
#include "ServiciosFixture.h"
#include "article_services/ModGruposEmp.h"
#include "platform/maker/SharedObjects.h"

#include <QStringList>

using namespace artsvc;

namespace {

// The group object of the replication, noting every statement it writes.
class GrupoQueAnota final : public db::DB_Dll {
public:
    // Holds a reference to the caller's list, so that list must outlive this object; the fixture
    // passes its own member `escritas`.
    explicit GrupoQueAnota(QStringList& destino) : destino_(destino) {}

protected:
    // Prefixes every statement with the object's current database name, so a test can see which
    // target got which statement and in what order. The expected lists show this one object
    // writing to POS1, POS2 and GRUPO in turn.
    ado::Recordset EjecutaEnConexion(const QString& texto, long& filas) override
    {
        destino_ << gDBName + QStringLiteral(": ") + texto;
        // The statement still runs, so the targets really change and later reads through valor()
        // see the result.
        return DB_Dll::EjecutaEnConexion(texto, filas);
    }

private:
    QStringList& destino_;
};

// Adds three databases next to the company one, each with the same article table, and three points
// of sale. The second point of sale names a database that does not exist.
class Replicacion : public artsvctest::ConServicios {
protected:
    void SetUp() override
    {
        ConServicios::SetUp();
        // GRUPO is the database named by GRP_Base further down.
        for (const char* nombre : {"POS1", "POS2", "GRUPO"}) base.addDatabase(QString::fromLatin1(nombre));
        // The article table of these cases: a few columns of each kind, and one left out of copies.
        for (const char* nombre : {"EMPRESA", "POS1", "POS2", "GRUPO"}) {
            // The table is dropped first in every database, the company one included, so each has
            // exactly these eight columns.
            en(QString::fromLatin1(nombre), QStringLiteral("DROP TABLE V_MA_ARTICULOS"));
            en(QString::fromLatin1(nombre),
               QStringLiteral(
                   "CREATE TABLE V_MA_ARTICULOS (IDARTICULO VARCHAR(25) PRIMARY KEY, DESCRIPCION VARCHAR(60), "
                   "IdFamilia VARCHAR(4), Precio MONEY, COSTO MONEY, ACTIVO BIT, ALTA DATETIME, "
                   "OBSERVACIONES VARCHAR(50))"));
        }
        // The only source row is inserted in the company database alone. It carries a doubled
        // apostrophe, a NULL family, a fractional price and a date, which the golden INSERT must
        // render.
        ejecuta(
            QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdFamilia, Precio, COSTO, ACTIVO, "
                           "ALTA, OBSERVACIONES) VALUES ('ABC1', 'D''Agostino', NULL, 12.5, 3, 1, '2024-02-05', 'x')"));
        // Point of sale 2 points to NOEXISTE, so each replication run fails to connect to it and
        // shows one message. The tests queue a vbOK answer for that dialog.
        puntoDeVenta(QStringLiteral("1"), QStringLiteral("Centro"), QStringLiteral("POS1"));
        puntoDeVenta(QStringLiteral("2"), QStringLiteral("Falta"), QStringLiteral("NOEXISTE"));
        puntoDeVenta(QStringLiteral("3"), QStringLiteral("Norte"), QStringLiteral("POS2"));
        // Logins are stored under "_" plus the point-of-sale code, and under "Grupo" for the group
        // database. The refusal test later overwrites the entries for point of sale 3 and for the
        // group.
        for (const char* codigo : {"1", "2", "3"})
            GuardaCredenciales(QStringLiteral("_") + QString::fromLatin1(codigo), QStringLiteral("repl"),
                               QStringLiteral("secreta"));
        GuardaCredenciales(QStringLiteral("Grupo"), QStringLiteral("grupo"), QStringLiteral("otra"));
        // The delete test changes GRP_Tipos to "110". After that a delete still reaches both
        // points of sale but not GRUPO.
        configura(QStringLiteral("GRP_Deshabilitado"), QStringLiteral("0"));
        configura(QStringLiteral("GRP_Tablas"), QString(), QStringLiteral("V_MA_ARTICULOS|V_MA_PRECIOS"));
        configura(QStringLiteral("GRP_Tipos"), QStringLiteral("111"));
        // The group database lives on the same temporary server as every other target.
        configura(QStringLiteral("GRP_Server"), base.server());
        configura(QStringLiteral("GRP_Base"), QStringLiteral("GRUPO"));
        configura(QStringLiteral("GRP_User"), QStringLiteral("usuario"));
        // Every expected write, to the points of sale as well as to GRUPO, is recorded through
        // this object into `escritas`.
        fijaGDBGrupo(std::make_unique<GrupoQueAnota>(escritas));
    }

    // USUARIO becomes "u" plus the code. The description is the name the connection messages
    // quote, such as "Falta" or "Norte".
    void puntoDeVenta(const QString& codigo, const QString& descripcion, const QString& baseDatos)
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, USUARIO) VALUES "
                               "('%1', '%2', '%3', '%4', 'u%1')")
                    .arg(codigo, descripcion, base.server(), baseDatos));
    }

    // On the company database the statement runs on the shared connection. Any other database gets
    // a fresh connection that is closed afterwards.
    void en(const QString& baseDatos, const QString& sql)
    {
        if (baseDatos == base.database()) return ejecuta(sql);
        db::DB_Dll objeto;
        abre(objeto, base, baseDatos);
        objeto.gCnn.Execute(sql);
        objeto.gCnn.Close();
    }

    // No row maps to "<ninguna>" and SQL NULL maps to "<null>", so a missing row, a NULL and an
    // empty text stay apart in the assertions.
    QString valor(const QString& baseDatos, const QString& sql)
    {
        db::DB_Dll objeto;
        abre(objeto, base, baseDatos);
        ado::Recordset rs = objeto.gCnn.Execute(sql);
        const QString texto = rs.Eof()         ? QStringLiteral("<ninguna>")
                              : rs[0].isNull() ? QStringLiteral("<null>")
                                               : rs[0].text();
        return texto;
    }

    // The prompts of every dialog shown so far, in the order they appeared.
    QStringList mensajes() const
    {
        QStringList m;
        for (const ui::ShownBox& b : dialogos->shown()) m << b.prompt;
        return m;
    }

    QStringList escritas;
};

// OBSERVACIONES is left out of the statement, two blanks precede VALUES, and the apostrophe stays
// doubled. The price keeps its decimal point and the date gains a midnight time part.
const QString Insercion =
    QStringLiteral("INSERT INTO V_MA_ARTICULOS(IDARTICULO,DESCRIPCION,IdFamilia,Precio,COSTO,ACTIVO,ALTA)  VALUES "
                   "('ABC1','D''Agostino',NULL,12.5,3,1,'2024-02-05T00:00:00')");

// The "@admin_" prefix on the table name still routes the write to V_MA_ARTICULOS.
TEST_F(Replicacion, ANewRowReachesEveryReachableTargetExactly)
{
    dialogos->answer(ui::vbOK);  // the missing point of sale
    ActualizaGEmpresas(QStringLiteral("@admin_V_MA_ARTICULOS"), 2, QStringLiteral("'ABC1'"));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("No se pudo conectar al Punto de ventas Falta")});
    // The same INSERT goes to each reachable point of sale in code order, then to GRUPO; nothing
    // is written for NOEXISTE.
    EXPECT_EQ(escritas, (QStringList{QStringLiteral("POS1: ") + Insercion, QStringLiteral("POS2: ") + Insercion,
                                     QStringLiteral("GRUPO: ") + Insercion}))
        << escritas.join(u'\n').toStdString();
    for (const char* destino : {"POS1", "POS2", "GRUPO"}) {
        const QString d = QString::fromLatin1(destino);
        // The checks trace the source row: the apostrophe arrives single, and Precio * 2 gives
        // 12.5 * 2 = 25, so the fraction survived. OBSERVACIONES is NULL because that column is
        // never copied.
        EXPECT_EQ(valor(d, QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS")), QStringLiteral("D'Agostino"));
        EXPECT_EQ(valor(d, QStringLiteral("SELECT IdFamilia FROM V_MA_ARTICULOS")), QStringLiteral("<null>"));
        EXPECT_EQ(valor(d, QStringLiteral("SELECT Precio * 2 FROM V_MA_ARTICULOS")), QStringLiteral("25"));
        EXPECT_EQ(valor(d, QStringLiteral("SELECT OBSERVACIONES FROM V_MA_ARTICULOS")), QStringLiteral("<null>"));
    }
    // The group object's login comes from the stored "Grupo" entry.
    EXPECT_EQ(gDBGrupo().gUsuario, QStringLiteral("grupo")) << "the stored login, not the database's name";
    EXPECT_EQ(gDBGrupo().gUserPassWord, QStringLiteral("otra"));
}

// Each target already holds ABC1 with a lower-case description, family F1, cost 15 and
// observations of its own.
TEST_F(Replicacion, AnExistingRowGetsOnlyWhatDiffers)
{
    for (const char* d : {"POS1", "POS2", "GRUPO"})
        en(QString::fromLatin1(d),
           QStringLiteral(
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdFamilia, Precio, COSTO, ACTIVO, ALTA, "
               "OBSERVACIONES) VALUES ('ABC1', 'd''agostino', 'F1', 12.5, 15, 1, '2024-02-05', 'propia')"));
    dialogos->answer(ui::vbOK);
    ActualizaGEmpresas(QStringLiteral("V_MA_ARTICULOS"), 2, QStringLiteral("'ABC1'"));
    // Only IdFamilia (F1 against NULL) and COSTO (15 against 3) are sent. The description that
    // differs only in case is not. Precio, ACTIVO and ALTA already match, and OBSERVACIONES is
    // excluded, so "propia" survives.
    const QString esperado =
        QStringLiteral("UPDATE V_MA_ARTICULOS SET IdFamilia=NULL  , COSTO=3   WHERE IDARTICULO = 'ABC1'");
    EXPECT_EQ(escritas, (QStringList{QStringLiteral("POS1: ") + esperado, QStringLiteral("POS2: ") + esperado,
                                     QStringLiteral("GRUPO: ") + esperado}))
        << escritas.join(u'\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("POS2"), QStringLiteral("SELECT OBSERVACIONES FROM V_MA_ARTICULOS")),
              QStringLiteral("propia"));

    // Nothing differs any more: no statement at all.
    escritas.clear();
    // After the update every compared column matches, so this second run writes nothing.
    dialogos->answer(ui::vbOK);
    ActualizaGEmpresas(QStringLiteral("V_MA_ARTICULOS"), 2, QStringLiteral("'ABC1'"));
    EXPECT_TRUE(escritas.isEmpty());
}

TEST_F(Replicacion, DeletesFollowEachTargetsMask)
{
    // The mask is changed before the run, so it applies to this delete.
    configura(QStringLiteral("GRP_Tipos"), QStringLiteral("110"));
    dialogos->answer(ui::vbOK);
    // The delete is keyed by IDARTICULO, the key the catalogue gives for this table.
    ActualizaGEmpresas(QStringLiteral("V_MA_ARTICULOS"), 3, QStringLiteral("'ABC1'"));
    EXPECT_EQ(escritas, (QStringList{QStringLiteral("POS1: DELETE V_MA_ARTICULOS WHERE IDARTICULO = 'ABC1'"),
                                     QStringLiteral("POS2: DELETE V_MA_ARTICULOS WHERE IDARTICULO = 'ABC1'")}));
}

// Code 4 writes nothing and shows no dialog. It only sets CONECTADO = 1 on the selected points of
// sale.
TEST_F(Replicacion, RoutingByGroupFlagsAndTheGroupList)
{
    // Returns the marked codes, then clears every flag, so each call sees only the run just before
    // it.
    const auto conectados = [&] {
        QStringList c;
        ado::Recordset rs =
            db::gDB().gCnn.Execute(QStringLiteral("SELECT CODIGO FROM V_TA_TPV WHERE CONECTADO = 1 ORDER BY CODIGO"));
        for (; !rs.Eof(); rs.MoveNext()) c << rs[0].text();
        ejecuta(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0"));
        return c;
    };
    // Point of sale 1 gets both exception flags; point of sale 2 is marked as deactivated.
    ejecuta(QStringLiteral("UPDATE V_TA_TPV SET OL_EXCEPTOPRECIOS = 1, OL_EXCEPTOTABLAS = 1 WHERE CODIGO = '1'"));
    ejecuta(QStringLiteral("UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO = '2'"));

    // Prices reach only point of sale 3: point 1 excepts prices and point 2 is deactivated.
    ActualizaGEmpresas(QStringLiteral("V_MA_PRECIOS"), 4, QStringLiteral("'L1'"));
    EXPECT_EQ(conectados(), QStringList{QStringLiteral("3")});
    // The configuration table marks point of sale 1 again despite its table flag, so only the
    // deactivated one is left out.
    ActualizaGEmpresas(QStringLiteral("TA_CONFIGURACION"), 4, QStringLiteral("'X'"));
    EXPECT_EQ(conectados(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    // Documents mark no point of sale at all.
    ActualizaGEmpresas(QStringLiteral("V_MV_CPTE"), 4, QStringLiteral("'FC'"));
    EXPECT_TRUE(conectados().isEmpty());
    EXPECT_TRUE(escritas.isEmpty());
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Replicacion, RefusesWritesWithoutAKeyAndTargetsWithoutALogin)
{
    dialogos->answer(ui::vbOK);
    // With an empty key the call shows a message containing "falta la clave" and writes nothing.
    ActualizaGEmpresas(QStringLiteral("V_MA_ARTICULOS"), 3, QString());
    EXPECT_TRUE(mensajes().back().contains(QStringLiteral("falta la clave")));
    EXPECT_TRUE(escritas.isEmpty());

    // A plain value under Clave_3 and an empty ClaveGrupo leave point of sale 3 and the group
    // without a usable stored login.
    zz::gIni().GrabaValorIni(QStringLiteral("KV512rz.INI"), SeccionReplicacion, QStringLiteral("Clave_3"),
                             QStringLiteral("en-claro"));
    zz::gIni().GrabaValorIni(QStringLiteral("KV512rz.INI"), SeccionReplicacion, QStringLiteral("ClaveGrupo"),
                             QString());
    // Three answers are queued: one for the missing database and one for each refused login.
    dialogos->answer(ui::vbOK);
    dialogos->answer(ui::vbOK);
    dialogos->answer(ui::vbOK);
    ActualizaGEmpresas(QStringLiteral("V_MA_ARTICULOS"), 2, QStringLiteral("'ABC1'"));
    // mid(1) skips the key message from the first call.
    EXPECT_EQ(mensajes().mid(1),
              (QStringList{QStringLiteral("No se pudo conectar al Punto de ventas Falta"),
                           QStringLiteral("No hay un usuario guardado para el Punto de ventas Norte"),
                           QStringLiteral("No hay un usuario guardado para la base del grupo GRUPO")}));
    // Only POS1 still receives the INSERT; POS2 and GRUPO are skipped instead of being written
    // with some other login.
    EXPECT_EQ(escritas, QStringList{QStringLiteral("POS1: ") + Insercion});

    // Only the explicit fallback logs in with the database's name.
    zz::gIni().GrabaValorIni(QStringLiteral("KV512rz.INI"), SeccionReplicacion, QStringLiteral("LoginNombreBase"),
                             QStringLiteral("SI"));
    // With LoginNombreBase set, the group user becomes the database name even though its stored
    // entry was cleared. Point of sale 1 still gets its own stored password.
    EXPECT_EQ(CredencialesGrupo(QStringLiteral("GRUPO")).Usuario, QStringLiteral("GRUPO"));
    EXPECT_EQ(CredencialesPuntoVenta(QStringLiteral("1"), QStringLiteral("POS1")).Clave, QStringLiteral("secreta"));
}

TEST_F(Replicacion, TablesThatGoToTheGroupDatabase)
{
    struct Caso {
        const char* deshabilitado;
        const char* lista;
        const char* checks;
        const char* parametro;
        const char* tabla;
        bool va;
    };
    // The cases trace the rules: a listed name counts only when a "|" follows it, and the
    // "@admin_" prefix and letter case are ignored. A disabled flag of "1" or empty refuses
    // everything. V_MV_CPTEACCIONES and ma_cuentas_servicios go whatever the list says, but
    // V_MV_CPTE does not. MA_CUENTAS with checks "1|0" goes only when the session parameter is
    // "1".
    const Caso casos[] = {
        {"0", "V_MA_ARTICULOS|V_MA_PRECIOS", "", "", "V_MA_ARTICULOS", true},
        {"0", "V_MA_ARTICULOS|V_MA_PRECIOS", "", "", "V_MA_PRECIOS", false},
        {"0", "V_MA_ARTICULOS|V_MA_PRECIOS|", "", "", "@ADMIN_v_ma_precios", true},
        {"1", "V_MA_ARTICULOS|", "", "", "V_MA_ARTICULOS", false},
        {"", "V_MA_ARTICULOS|", "", "", "V_MA_ARTICULOS", false},
        {"0", "X|", "", "", "V_MV_CPTEACCIONES", true},
        {"0", "", "", "", "V_MV_CPTE", false},
        {"0", "", "", "", "ma_cuentas_servicios", true},
        {"0", "MA_CUENTAS|", "1|0", "1", "MA_CUENTAS", true},
        {"0", "MA_CUENTAS|", "1|0", "", "MA_CUENTAS", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        configura(QStringLiteral("GRP_Deshabilitado"), QString::fromLatin1(c.deshabilitado));
        configura(QStringLiteral("GRP_Tablas"), QString(), QString::fromLatin1(c.lista));
        configura(QStringLiteral("GRP_CHECKS"), QString::fromLatin1(c.checks));
        // The session's additional parameter is part of the decision for MA_CUENTAS, so it is set
        // for every case.
        sesion::session().gParametroAdicional = QString::fromLatin1(c.parametro);
        EXPECT_EQ(TablaReplicaEnGrupo(QString::fromLatin1(c.tabla)), c.va);
    }
}

// Empty slots in the returned keys are dropped before joining. The cases show several rules: the
// "@admin_" prefix and brackets around the table name are ignored, and a bracketed column name
// keeps its brackets. Unknown V_TA, MV and empty names give no key, and the spelling of each key
// differs by table.
TEST(ClavesDeTablas, TheCatalogueAsATable)
{
    const std::pair<const char*, const char*> casos[] = {
        {"V_MA_ARTICULOS", "IDARTICULO"},
        {"@admin_V_MA_ARTICULOS", "IDARTICULO"},
        {"MA_ARTICULOS", "IDARTICULO|DESCRIPCION"},
        {"MV_APLICACION", "CUENTA|TC|SUCURSAL|NUMERO|LETRA|TCO_ORIGEN|IDCOMPROBANTE_ORIGEN|IDCOMPROBANTE_PRINT"},
        {"MV_ASIENTOSCCOSTO", "PERIODO|MES_OPERATIVO|[NUMERO ASIENTO]|CUENTA|SECUENCIA|CCOSTO|TIPO_REG"},
        {"MA_CUENTAS_SALDOS", "CUENTA|IDVENDEDOR"},
        {"MA_CUENTAS_OTRA", "CODIGO"},
        {"MA_PROVEEDORES", "Codigo|Razon_Social"},
        {"MA_XYZ", "Codigo"},
        {"V_TA_Cajas", "IDCajas"},
        {"V_TA_Bancos", "IDBanco"},
        {"v_ta_rubros", "IDrubro"},
        {"P_TA_Areas", "IDAreas"},
        {"P_TA_Grupos", "IDGrupo"},
        {"P_TA_Funciones", "IDFunciones"},
        {"MV_PROYECTOS", "ID|ASUNTO"},
        {"MV_OTRA", ""},
        {"V_TA_NUEVA", ""},
        {"TA_ESTADOS", "CODIGO"},
        {"TA_CONFIG_IMP_CPTE", "tc|letra|usuario"},
        {"TA_VISTAS", "Nombre|Campo|TipoVista"},
        {"[MA_CAMPOS]", "Codigo|nombre"},
        {"", ""},
    };
    for (const auto& [tabla, esperado] : casos) {
        const ClavesTabla claves = CamposClaveTabla(QString::fromLatin1(tabla));
        QStringList llenas;
        for (const QString& c : claves)
            if (!c.isEmpty()) llenas << c;
        EXPECT_EQ(llenas.join(u'|'), QString::fromLatin1(esperado)) << tabla;
    }
}

// The result is the target's columns in table order, bracketed and joined by commas. The excluded
// name "observaciones" matches OBSERVACIONES regardless of case, leaving seven of the eight
// columns.
TEST_F(Replicacion, VerificaCamposListsTheTargetsColumns)
{
    db::DB_Dll pos;
    abre(pos, base, QStringLiteral("POS1"));
    QString tipos = QStringLiteral("anterior");
    EXPECT_EQ(VerificaCampos(QStringLiteral("V_MA_ARTICULOS"), pos, QStringLiteral("id"),
                             QStringLiteral("observaciones"), {}, {}, true, tipos),
              QStringLiteral("[IDARTICULO],[DESCRIPCION],[IdFamilia],[Precio],[COSTO],[ACTIVO],[ALTA]"));
    // The earlier contents of tipos are replaced by one entry per listed column.
    EXPECT_EQ(tipos.split(u',').size(), 7);
    // A table the target lacks gives an empty list and also clears tipos.
    EXPECT_EQ(VerificaCampos(QStringLiteral("NO_EXISTE"), pos, {}, {}, {}, {}, false, tipos), QString());
    EXPECT_EQ(tipos, QString());
}

}  // namespace
