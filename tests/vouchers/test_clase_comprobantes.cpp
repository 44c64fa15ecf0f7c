// The voucher class: construction from the configuration, the audit row, the real charges and the
// vouchers made from a voucher, and the methods still to come.
#include "VouchersFixture.h"
#include "vouchers/ClsCmnCptes.h"

#include "session/SessionState.h"
#include "support/ErrorNumber.h"

namespace {

using vouchers::ClsCmnCptes;

// Adds nothing to the vouchers fixture: each test runs signed in as ANA with two decimals.
class Clase : public vtest::ConBase {};

TEST_F(Clase, ConstruccionLeeLaConfiguracion)
{
    struct Caso {
        const char* largo;  // nullptr: key missing
        short esperado;
    };
    // A missing key, "0", a blank and text all give 100. "12xy" keeps its leading 12, and
    // negatives are kept. The halves show rounding to the even neighbour: 12.5 gives 12 and 13.5
    // gives 14.
    const Caso casos[] = {{nullptr, 100}, {"0", 100},   {" ", 100},   {"abc", 100}, {"80", 80},
                          {"12xy", 12},   {"12.5", 12}, {"13.5", 14}, {"-5", -5}};
    for (const Caso& c : casos) {
        // Cleared every round so the nullptr case really has no key.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'LenDescripcion'"));
        if (c.largo) cfg(QStringLiteral("LenDescripcion"), QString::fromLatin1(c.largo));
        // A fresh object per case, so the key is read again at each construction.
        EXPECT_EQ(ClsCmnCptes().gLenDesc, c.esperado) << (c.largo ? c.largo : "(missing)");
    }
    cfg(QStringLiteral("LenDescripcion"), QStringLiteral("40000"));
    // 40000 does not fit the short field, so construction raises Overflow.
    EXPECT_EQ(testsupport::errorNumberOf([] { ClsCmnCptes c; }), rt::err::Overflow);

    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'LenDescripcion'"));
    // The mixed-case "sI" still turns stock postings on. "S" for entregado_mostrador still reads
    // false.
    cfg(QStringLiteral("AsientosXStock"), QStringLiteral("sI"));
    cfg(QStringLiteral("entregado_mostrador"), QStringLiteral("S"));
    cfg(QStringLiteral("PIVA"), QStringLiteral("21"));
    ClsCmnCptes a;
    EXPECT_TRUE(a.AsientosXStock());
    EXPECT_FALSE(a.EntregadoMostrador());
    EXPECT_DOUBLE_EQ(a.PIVA(), 21.0);
    // Each window has its own instance.
    ClsCmnCptes b;
    // Setting a flag on one instance leaves the other untouched.
    a.esElectronica = true;
    EXPECT_FALSE(b.esElectronica);
}

TEST_F(Clase, MetodosDeOtrasFamiliasAvisanQueNoEstanDisponibles)
{
    ClsCmnCptes c;
    // Stock posting and the grid checks are served by their own families once installed; without
    // them, "object not set".
    EXPECT_EQ(testsupport::errorNumberOf([&] { c.ObtieneLoteAutomatico(); }), 91);
    EXPECT_EQ(testsupport::errorNumberOf([&] { c.NumeroEsFraccion(rt::Variant(1.5)); }), 91);
}

TEST_F(Clase, MetodosDeLasGrillasSinSusServiciosInstaladosAvisanObjetoNoEstablecido)
{
    ClsCmnCptes c;
    double aplicado = 0;
    EXPECT_EQ(testsupport::errorNumberOf([&] {
                  c.InicializaGrids(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "FC", nullptr);
              }),
              91);
    EXPECT_EQ(testsupport::errorNumberOf([&] { c.CantRepartoPend("NP", "000100000001A", "A1", aplicado); }), 91);
}

// ---- The audit row ------------------------------------------------------------------------------

class Auditoria : public Clase {
protected:
    // With the true before sql, the statement text is returned in sql and no row is written. With
    // false, the row is written and sql stays empty.
    QString arma(const QString& tc, const QString& complemento, bool alta, bool modificacion, const QString& asiento,
                 const QString& cuenta, const QString& lote)
    {
        QString sql;
        ClsCmnCptes().ActualizaBuchon(tc, QStringLiteral("000100000001A"), complemento, alta, modificacion, true, sql,
                                      asiento, cuenta, lote);
        return sql;
    }
};

TEST_F(Auditoria, SentenciaConSusDoceColumnas)
{
    sesion::session().gParametroAdicional = QStringLiteral("extra");
    sesion::session().gCampos = std::vector<sesion::CampoSQL>{{QStringLiteral("X"), QStringLiteral("1")}};
    // " FC " is trimmed. The 20-character account is cut to 15 characters and the 30-character lot
    // to 25. The asiento goes in as the bare number 15.
    const QString sql = arma(QStringLiteral(" FC "), QStringLiteral("2"), true, true, QStringLiteral("15"),
                             QStringLiteral("CUENTA-DE-VEINTE-CAR"), QString(30, u'L'));
    EXPECT_TRUE(sql.startsWith(QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,"
                                              "Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER,NUMEROASIENTO,Proceso,"
                                              "ProcesoLote,Cuenta) VALUES ('FC','000100000001A',2,'A','")))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral(",'ANA',"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral(",15,'"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral(" extra','") + QString(25, u'L') + QStringLiteral("','CUENTA-DE-VEINT')")))
        << sql.toStdString();
    // The call consumes the session's pending fields.
    EXPECT_FALSE(sesion::session().gCampos.has_value());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), 0);
}

TEST_F(Auditoria, LetraDeLaAccion)
{
    // alta false with modificacion true gives M; both false give B; alta true gives A.
    EXPECT_TRUE(arma("FC", "0", false, true, "", "", "").contains(QStringLiteral(",'M','")));
    EXPECT_TRUE(arma("FC", "0", false, false, "", "", "").contains(QStringLiteral(",'B','")));
}

TEST_F(Auditoria, EscribeLaFilaConComillasYNumerosVacios)
{
    QString sin;
    ClsCmnCptes c;
    c.ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("000100000001A"), QString(), true, false, false, sin,
                      QString(), QStringLiteral("O'Neil"), QString());
    EXPECT_EQ(sin, QString());
    ASSERT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), 1);
    const ado::Recordset rs = db::gDB().gCnn.Execute(
        QStringLiteral("SELECT TC, IdComplemento, NUMEROASIENTO, Cuenta, Tipo_accion, Usuario FROM V_MV_CPTEACCIONES"));
    EXPECT_EQ(rs[0].toString(), QStringLiteral("FC"));
    // An empty complement and an empty asiento are both stored as 0.
    EXPECT_EQ(rs[1].toLong(), 0);
    EXPECT_EQ(rs[2].toLong(), 0);
    // The quote inside the account survives into the stored row.
    EXPECT_EQ(rs[3].toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(rs[4].toString(), QStringLiteral("A"));
    EXPECT_EQ(rs[5].toString(), QStringLiteral("ANA"));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Auditoria, ComplementoConLetrasNoEscribeNadaYNoAvisa)
{
    QString sin;
    // A complement that is not a number stops the write without any message.
    ClsCmnCptes().ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("000100000001A"), QStringLiteral("1 OR 1=1"),
                                  true, false, false, sin, QStringLiteral("x'"), QString(), QString());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), 0);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Auditoria, FallaDeEscrituraQuedaEnLosErroresDeLaConexion)
{
    // With the table gone the insert fails. The failure is only left in the connection's Errors
    // collection, and no box is raised.
    ejecuta(QStringLiteral("DROP TABLE V_MV_CPTEACCIONES"));
    QString sin;
    ClsCmnCptes().ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("000100000001A"), QStringLiteral("0"), true,
                                  false, false, sin, QString(), QString(), QString());
    EXPECT_GT(db::gDB().gCnn.Errors().Count(), 0);
    EXPECT_TRUE(dialogos->shown().empty());
}

// ---- Real charges and related vouchers ----------------------------------------------------------

class Cargos : public Clase {
protected:
    void SetUp() override
    {
        Clase::SetUp();
        // C1: 100 never settled (no balance yet), 50 settled by 20, 30 settled whole; C2: 70.
        ejecuta("INSERT INTO MV_CARGOSREALES (CUENTA, Fecha, Concepto, Importe) VALUES "
                "('C1', '2024-05-01', 'Uno', 100), ('C1', '2024-05-02', 'Dos', 50), "
                "('C1', '2024-05-03', 'Tres', 30), ('C2', '2024-05-04', 'Otro', 70)");
        // Ids 2 and 3 rely on the charges being numbered from 1 in insert order.
        ejecuta("INSERT INTO MV_CARGOSREALES_APLICADOS (IdCargo, Importe) VALUES (2, 20), (3, 30)");
    }
};

TEST_F(Cargos, ImportePendienteCuentaLosNuncaAplicadosPorSuTotal)
{
    ClsCmnCptes c;
    // The account is trimmed. 100 never applied, plus 50 − 20, plus 30 − 30, gives 130.
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("  C1 ")), rt::Currency::fromDouble(130));
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("C2")), rt::Currency::fromDouble(70));
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("NADIE")), rt::Currency());
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("C1' OR '1'='1")), rt::Currency());
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Cargos, ImporteConConsultaFallidaAvisaYDevuelveCero)
{
    // Each queued abort answers one of the two boxes expected.
    ejecuta("DROP VIEW V_MV_CARGOSAPLICADOS");
    dialogos->answer(ui::vbAbort);  // the database object's report of the failing statement
    dialogos->answer(ui::vbAbort);  // the method's own trap, on the closed recordset
    EXPECT_EQ(ClsCmnCptes().ImporteCargosReales(QStringLiteral("C1")), rt::Currency());
    EXPECT_EQ(dialogos->shown().size(), 2u);
}

TEST_F(Cargos, ComprobantesHechosDesdeOtro)
{
    // Three invoices made from the same RM with complements 0, 1 and 2; the third one is void.
    venta("FC", "00000001", "C1", "2024-05-01", "10", "TCORIGEN, COMPROBANTEORIGEN, COMPLEMENTOORIGEN",
          "'RM', '000100000009A', 0");
    venta("FC", "00000002", "C1", "2024-05-01", "15", "TCORIGEN, COMPROBANTEORIGEN, COMPLEMENTOORIGEN",
          "'RM', '000100000009A', 1");
    venta("FC", "00000003", "C1", "2024-05-01", "99", "TCORIGEN, COMPROBANTEORIGEN, COMPLEMENTOORIGEN, Anulada",
          "'RM', '000100000009A', 2, 1");
    ClsCmnCptes c;
    const QString rm = QStringLiteral("RM");
    const QString id = QStringLiteral(" 000100000009A ");
    // Complement 2 matches only the void invoice, so it counts only when the last argument is
    // true. The origin id is trimmed before the lookup.
    EXPECT_TRUE(c.EstaRelacionadoAOtroComprobante(rm, id, QStringLiteral("1"), false));
    EXPECT_FALSE(c.EstaRelacionadoAOtroComprobante(rm, id, QStringLiteral("2"), false));
    EXPECT_TRUE(c.EstaRelacionadoAOtroComprobante(rm, id, QStringLiteral("2"), true));
    EXPECT_FALSE(c.EstaRelacionadoAOtroComprobante(rm, QStringLiteral("000100000008A"), QStringLiteral("0"), true));
    EXPECT_FALSE(c.EstaRelacionadoAOtroComprobante(rm, id, QStringLiteral("0' OR '1'='1"), true));
    // Every complement of the origin counts, void vouchers do not.
    EXPECT_EQ(c.ObtieneImporteCptesAsociados(rm, id), rt::Currency::fromDouble(25));
    EXPECT_EQ(c.ObtieneImporteCptesAsociados(QStringLiteral("NP"), id), rt::Currency());
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Cargos, RelacionadosConConsultaFallidaLlegaAlLlamador)
{
    // The single abort answers the database object's report. The method's own failure then reaches
    // the caller as AdoObjectClosed.
    ejecuta("DROP TABLE V_MV_CPTE");
    dialogos->answer(ui::vbAbort);
    ClsCmnCptes c;
    EXPECT_EQ(testsupport::errorNumberOf([&] {
                  c.EstaRelacionadoAOtroComprobante(QStringLiteral("RM"), QStringLiteral("x"), QStringLiteral("0"),
                                                    true);
              }),
              rt::err::AdoObjectClosed);
}

}  // namespace
