// The account edit lock between two program instances: taking it, meeting another owner's lock,
// an administrator's take-over, and releases that only ever remove this window's own row.
#include "VentanaFixture.h"

#include "platform/controls/Toolbar.h"

namespace wbtest {
namespace {

class Bloqueo : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        cliente = primerValor(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'CLI%' AND Titulo = 0 "
                                             "ORDER BY CODIGO LIMIT 1"));
        otroCliente = primerValor(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'CLI%' AND Titulo = 0 "
                                                 "ORDER BY CODIGO LIMIT 1 OFFSET 1"));
        ASSERT_FALSE(otroCliente.isEmpty());
    }
    QString duenio(const QString& cuenta) const
    {
        return primerValor(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = 'APLI' AND SUCURSAL = '%1' "
                                          "AND NUMERO = '%2'")
                               .arg(cuenta.left(4), cuenta.mid(4, 8)));
    }
    long bloqueos() const { return cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")); }
    static QString yo(const char* usuario) { return zz::gEquipo().ObtieneNombreEquipo() + u'|' + QLatin1String(usuario); }

    // A second program instance: its own database object (own connection) on the same file, its own
    // signed-in user and its own window.
    std::unique_ptr<FrmRastreoImputes> segundaInstancia(const QString& usuario)
    {
        auto objeto = std::make_unique<db::DB_Dll>();
        abreBase(*objeto);
        db::fijaGDB(std::move(objeto));
        sesion::session().gUsuarioActual = usuario;
        return nuevaVentana();
    }

    QString cliente;
    QString otroCliente;
};

TEST_F(Bloqueo, ValidarLaCuentaTomaElBloqueoUnaSolaVez)
{
    teclea(campo("CUENTA"), cliente);
    EXPECT_FALSE(ventana->ErrorValidacion);
    EXPECT_EQ(duenio(cliente), yo("ANA"));
    EXPECT_FALSE(ventana->LblNombre->text().isEmpty());

    teclea(campo("CUENTA"), cliente);  // its own row: nothing more is written
    EXPECT_EQ(bloqueos(), 1);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Bloqueo, OtraInstanciaConLaMismaCuentaRecibeElAvisoYNoPuedeQuitarElBloqueo)
{
    teclea(campo("CUENTA"), cliente);
    ASSERT_EQ(duenio(cliente), yo("ANA"));

    auto segunda = segundaInstancia(QStringLiteral("OPERADOR"));
    dialogos->answer(ui::vbOK);
    QLineEdit* cuentaSegunda = segunda->Campo(QStringLiteral("CUENTA"));
    cuentaSegunda->setFocus();
    cuentaSegunda->setText(cliente);
    QTest::keyClick(cuentaSegunda, Qt::Key_F9);

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("El usuario: ") + yo("ANA") + QStringLiteral(", esta modificando esta Cuenta!\r\nNo puede modificarlo!"));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbCritical + ui::vbOKOnly);
    EXPECT_TRUE(cuentaSegunda->text().isEmpty());
    EXPECT_EQ(segunda->Lvw1->Count(), 0);

    // Refresh with the other user's account typed again: that user's lock stays.
    cuentaSegunda->setText(cliente);
    segunda->Toolbar1_ButtonClick(QStringLiteral("refresh"));
    EXPECT_EQ(duenio(cliente), yo("ANA"));
}

struct Respuesta {
    int respuesta;
    const char* duenioFinal;
    bool campoVacio;
};

class TomaAdministrador : public Bloqueo, public ::testing::WithParamInterface<Respuesta> {};

TEST_P(TomaAdministrador, PreguntaYSoloConSiReemplazaAlDuenio)
{
    teclea(campo("CUENTA"), cliente);
    auto segunda = segundaInstancia(QStringLiteral("DEMO"));  // an administrator
    dialogos->answer(GetParam().respuesta);

    teclea(segunda->Campo(QStringLiteral("CUENTA")), cliente);

    ASSERT_EQ(dialogos->shown().size(), 1u);  // No: no second message
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("El usuario: ") + yo("ANA") + QStringLiteral(", esta modificando esta Cuenta!\r\nDesea modificarla?"));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2);
    EXPECT_EQ(duenio(cliente), yo(GetParam().duenioFinal));
    EXPECT_EQ(segunda->Campo(QStringLiteral("CUENTA"))->text().isEmpty(), GetParam().campoVacio);
    EXPECT_EQ(segunda->ErrorValidacion, GetParam().campoVacio);
    EXPECT_EQ(bloqueos(), 1);
}

INSTANTIATE_TEST_SUITE_P(Respuestas, TomaAdministrador,
                         ::testing::Values(Respuesta{ui::vbNo, "ANA", true}, Respuesta{ui::vbYes, "DEMO", false}));

TEST_F(Bloqueo, ValidarOtraCuentaLiberaLaAnteriorYElReinicioLiberaLaActual)
{
    teclea(campo("CUENTA"), cliente);
    teclea(campo("CUENTA"), QStringLiteral("  ") + otroCliente);  // blanks around are trimmed

    EXPECT_TRUE(duenio(cliente).isEmpty());
    EXPECT_EQ(duenio(otroCliente), yo("ANA"));
    EXPECT_EQ(bloqueos(), 1);

    ventana->Inicializa(false);
    EXPECT_EQ(bloqueos(), 0);
    EXPECT_FALSE(ventana->Bloqueo().has_value());
}

TEST_F(Bloqueo, ElReinicioNoBorraElBloqueoQueOtroTomoMientras)
{
    teclea(campo("CUENTA"), cliente);
    // An administrator elsewhere takes the account over; this window's release must leave that row.
    const QString sql = QStringLiteral("UPDATE V_MV_CTROL_CPTE SET USUARIO = 'OTRA|DEMO' WHERE TC = 'APLI'");
    consulta(sql);
    ventana->Inicializa(false);
    EXPECT_EQ(duenio(cliente), QStringLiteral("OTRA|DEMO"));
}

TEST_F(Bloqueo, SalirLiberaElBloqueoCierraLaSesionYTerminaElPrograma)
{
    teclea(campo("CUENTA"), cliente);
    EXPECT_THROW(ventana->Form_KeyDown(27, 0), rt::ProgramEnded);
    EXPECT_EQ(bloqueos(), 0);
    EXPECT_EQ(finalizaciones, 1);
}

TEST_F(Bloqueo, DosCuentasQueSoloDifierenDesdeElCaracter13CompartenElBloqueo)
{
    consulta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI012345678AAA', 'Larga A')"));
    consulta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI012345678BBB', 'Larga B')"));
    consulta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) "
                            "VALUES ('APLI', 'CLI0', '12345678', '', 'PC07|LUIS')"));
    dialogos->answer(ui::vbOK);
    teclea(campo("CUENTA"), QStringLiteral("CLI012345678BBB"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("El usuario: PC07|LUIS,")));
}

// The reset releases this user's lock of the account in the field, typed with blanks around and
// never validated by this window (a lock left behind by an earlier run of the same user).
TEST_F(Bloqueo, ElReinicioLiberaElBloqueoPropioDeLaCuentaDelCampo)
{
    consulta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('APLI', '%1', "
                            "'%2', '', '%3')")
                 .arg(cliente.left(4), cliente.mid(4, 8), yo("ANA")));
    campo("CUENTA")->setText(QStringLiteral(" ") + cliente + QStringLiteral(" "));
    ventana->Toolbar1_ButtonClick(QStringLiteral("Refresh"));
    EXPECT_EQ(bloqueos(), 0);
}

// An error reading the account row, answered with ignore, goes on with the next statement: the
// account passes only with its lock taken.
TEST_F(Bloqueo, UnErrorIgnoradoAlValidarLaCuentaSigueConElBloqueo)
{
    // The per-user view of the accounts, which a user who is no administrator reads, lacks the
    // title flag.
    consulta(QStringLiteral("DROP VIEW SS_MA_CUENTAS"));
    consulta(QStringLiteral("CREATE VIEW SS_MA_CUENTAS AS SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS"));
    db::releaseGDB();
    abreBase(db::gDB());
    db::gDB().gEsAdmin = false;
    dialogos->answer(ui::vbIgnore);
    teclea(campo("CUENTA"), cliente);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("CampoValida"));
    EXPECT_FALSE(ventana->ErrorValidacion);
    EXPECT_EQ(duenio(cliente), yo("ANA"));
}

}  // namespace
}  // namespace wbtest
