// The special manual application and the order-to-collection link: every refusal with its message
// and nothing written; the one row written and the origin finished, or the link stored, when all
// holds; the duplicate questions; a write that fails leaves the origin as it was.
#include "SchemaLoader.h"
#include "VentanaFixture.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "support/ConductorVentana.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

class AplicacionEspecial : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        wbtest::Ventana::SetUp();
        // The write test expects this business unit back in UNEGOCIO as "   1", right-aligned in
        // four characters.
        sesion::session().gUnegocio = QStringLiteral("1");
        // Only CLI9001 carries an optional code (ESP1), so the frame test can find it by a code
        // other than CODIGO; PRO9001 is the supplier side.
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional) VALUES "
                               "('CLI9001', 'Cliente Especial', 'ESP1'), ('CLI9002', 'Otro Cliente', NULL), "
                               "('PRO9001', 'Proveedor Especial', NULL)"));
        // RM 10 and FC 7780 of CLI9001 form the valid customer pair, both at 123.45. NP 30
        // (CLI9001) and NP 31 (CLI9002) are orders, and CB 77 is the collection for the order
        // link. FC 7781 belongs to CLI9002, so the CLI9001 origin is not that account's.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                               "('RM', '0777', '00000010', 'R', 'CLI9001', '2024-05-01', 123.45), "
                               "('FC', '0777', '00007780', 'A', 'CLI9001', '2024-05-02', 123.45), "
                               "('NP', '0777', '00000030', 'X', 'CLI9001', '2024-05-03', 99), "
                               "('NP', '0777', '00000031', 'X', 'CLI9002', '2024-05-03', 99), "
                               "('CB', '0777', '00000077', 'X', 'CLI9001', '2024-05-04', 99), "
                               "('FC', '0777', '00007781', 'A', 'CLI9002', '2024-05-02', 5)"));
        // The purchase pair of PRO9001 (RMC origin, FCC destination, both 50) lives in the
        // separate purchase table, whose finished column is FINALIZADO.
        ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                               "('RMC', '0778', '00000010', 'R', 'PRO9001', '2024-05-01', 50), "
                               "('FCC', '0778', '00007780', 'A', 'PRO9001', '2024-05-02', 50)"));
    }
    // Runs the SQL on the window's global connection, so the window sees these rows when it reads.
    void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    void pon(const char* dataField, const QString& texto) { campo(dataField)->setText(texto); }
    // The frame's eight fields: "TC SSSS NNNNNNNN L" for the origin and the destination.
    void entradas(const QString& cuenta, const QStringList& origen, const QStringList& destino)
    {
        // QStringList::value returns an empty string past the end, so a shorter list clears the
        // remaining fields rather than leaving older text.
        pon("CUENTA", cuenta);
        const char* const camposOrigen[] = {"APETC", "APESUCURSAL", "APENUMERO", "APELETRA"};
        const char* const camposDestino[] = {"APEDTC", "APEDSUCURSAL", "APEDNUMERO", "APEDLETRA"};
        for (int i = 0; i < 4; ++i) {
            pon(camposOrigen[i], origen.value(i));
            pon(camposDestino[i], destino.value(i));
        }
    }
    // Returns the prompt of the last box the dialog stub recorded, or an empty string when none
    // was shown.
    QString ultimoMensaje() const { return dialogos->shown().empty() ? QString() : dialogos->shown().back().prompt; }
    long aplicaciones() const
    {
        // '%900%' matches all three fixture accounts (CLI9001, CLI9002 and PRO9001), so this
        // counts every application the tests could write.
        return cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE '%900%'"));
    }
    // This is the status label that the apply step fills with its outcome.
    QString estado() const { return testsupport::Control<QLabel>(*ventana, "lblapeestado")->text(); }
};

TEST_F(AplicacionEspecial, FrameOpensOnlyForAnExistingAccount)
{
    // One OK is queued for the refusal box that the empty account produces.
    dialogos->answer(ui::vbOK);
    pon("CUENTA", QString());
    ventana->btnAplicacionEspecial_Click();
    EXPECT_EQ(ultimoMensaje(), QStringLiteral("Debe informar una cuenta correcta"));
    EXPECT_TRUE(testsupport::Control<QGroupBox>(*ventana, "frameAplicacionEspecial")->isHidden());
    // The origin type is typed before the frame opens, to check that opening the frame clears it.
    pon("APETC", QStringLiteral("RM"));
    pon("CUENTA", QStringLiteral("ESP1"));  // an optional code finds the account
    ventana->btnAplicacionEspecial_Click();
    EXPECT_FALSE(testsupport::Control<QGroupBox>(*ventana, "frameAplicacionEspecial")->isHidden());
    EXPECT_EQ(campo("APETC")->text(), QString());
    EXPECT_EQ(campo("CUENTA")->text(), QStringLiteral("ESP1"));  // the field is not changed
    // Leaving the frame hides it again.
    ventana->cmdSalir_Click();
    EXPECT_TRUE(testsupport::Control<QGroupBox>(*ventana, "frameAplicacionEspecial")->isHidden());
}

TEST_F(AplicacionEspecial, RefusedEntriesWriteNothing)
{
    const QStringList rm{"RM", "0777", "00000010", "R"};
    const QStringList fc{"FC", "0777", "00007780", "A"};
    struct Caso {
        const char* nombre;
        QString cuenta;
        QStringList origen, destino;
        QString mensaje, titulo;
    };
    // Each case breaks one condition while the rest hold. A missing account is titled "Atención"
    // and every other refusal "Aviso". A refused voucher is named as type, "-", then branch,
    // number and letter, e.g. RM-077700000010R. CLI9002 cannot use the RM of CLI9001, so that
    // origin is reported as missing. The quoted number comes back in the message exactly as typed.
    const Caso casos[] = {
        {"no account", "", rm, fc, "Debe informar la cuenta", "Atención"},
        {"origin branch not padded",
         "CLI9001",
         {"RM", "1", "00000010", "R"},
         fc,
         "Debe informar correctamente el comprobante origen.",
         "Aviso"},
        {"no destination type",
         "CLI9001",
         rm,
         {"", "0777", "00007780", "A"},
         "Debe informar correctamente el comprobante destino.",
         "Aviso"},
        {"supplier type on a customer",
         "CLI9001",
         {"RMC", "0777", "00000010", "R"},
         fc,
         "El origen solo puede ser RM o NP",
         "Aviso"},
        {"destination type not accepted",
         "CLI9001",
         rm,
         {"NC", "0777", "00007780", "A"},
         "El destino solo puede ser FC o FP",
         "Aviso"},
        {"customer type on a supplier",
         "PRO9001",
         rm,
         {"FCC", "0778", "00007780", "A"},
         "El origen solo puede ser RMC o OC",
         "Aviso"},
        {"origin of another account",
         "CLI9002",
         rm,
         {"FC", "0777", "00007781", "A"},
         "El comprobante RM-077700000010R no existe!",
         "Aviso"},
        {"destination missing",
         "CLI9001",
         rm,
         {"FC", "0777", "00007799", "A"},
         "El comprobante FC-077700007799A no existe!",
         "Aviso"},
        {"quotes and letters in the number",
         "CLI9001",
         {"RM", "0777", "0'OR'1'X", "R"},
         fc,
         "El comprobante RM-07770'OR'1'XR no existe!",
         "Aviso"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // All eight fields and the account are rewritten each time, so no case inherits the
        // previous case's text.
        entradas(c.cuenta, c.origen, c.destino);
        // Each case shows exactly one box, so one OK is queued per case.
        dialogos->answer(ui::vbOK);
        ventana->cmdAPEAplicar_Click();
        EXPECT_EQ(ultimoMensaje(), c.mensaje);
        EXPECT_EQ(dialogos->shown().back().title, c.titulo);
        // Checked inside the loop, so no refused case may write a row, not even one that a later
        // case would hide.
        EXPECT_EQ(aplicaciones(), 0);
    }
    // No refusal marks the origin RM as finished either.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Finalizada = 1 AND Sucursal = '0777'")), 0);
    // The status label keeps its initial "..." because nothing was applied.
    EXPECT_EQ(estado(), QStringLiteral("..."));
}

TEST_F(AplicacionEspecial, WritesOneRowAndFinishesTheOriginOnEachSide)
{
    struct Caso {
        const char* nombre;
        QString cuenta;
        QStringList origen, destino;
        const char* tabla;
        const char* finalizado;
        const char* importe;
    };
    // The customer origin is typed in lower case ("rm") and is still accepted. The amount expected
    // is the fixture's 123.45 for the customer and 50 for the supplier.
    const Caso casos[] = {
        {"customer",
         "CLI9001",
         {"rm", "0777", "00000010", "R"},
         {"FC", "0777", "00007780", "A"},
         "V_MV_CPTE",
         "Finalizada",
         "123.45"},
        {"supplier",
         "PRO9001",
         {"RMC", "0778", "00000010", "R"},
         {"FCC", "0778", "00007780", "A"},
         "C_MV_CPTE",
         "FINALIZADO",
         "50"},
    };
    // The supplier case still succeeds with LadoCompras false; the last check confirms the flag is
    // not changed by the apply.
    ventana->LadoCompras = false;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        entradas(c.cuenta, c.origen, c.destino);
        // No answer is queued, so a success must show no box at all; the check at the end confirms
        // this.
        ventana->cmdAPEAplicar_Click();
        EXPECT_EQ(estado(), QStringLiteral("Aplicado correctamente."));
        const ado::Recordset fila =
            consulta(QStringLiteral("SELECT * FROM MV_APLICACION WHERE CUENTA = '%1'").arg(c.cuenta));
        ASSERT_EQ(fila.RecordCount(), 1);
        EXPECT_EQ(fila[QStringLiteral("TC")].toString(), c.destino[0]);
        // The voucher id is branch, number and letter joined, e.g. {"FC","0777","00007780","A"}
        // gives "077700007780A".
        EXPECT_EQ(fila[QStringLiteral("IdComprobante")].toString(), c.destino.mid(1).join(QString()));
        EXPECT_EQ(fila[QStringLiteral("IDCOMPROBANTE_ORIGEN")].toString(), c.origen.mid(1).join(QString()));
        EXPECT_EQ(fila[QStringLiteral("IDCOMPLEMENTO_ORIGEN")].toLong(), 0);
        // Parsed with '.' as the decimal mark and ',' for thousands, so "123.45" reads as 123.45.
        EXPECT_EQ(fila[QStringLiteral("IMPORTE")].toCurrency(),
                  *rt::Currency::parse(QString::fromLatin1(c.importe), u'.', u','));
        EXPECT_EQ(fila[QStringLiteral("UNEGOCIO")].toString(), QStringLiteral("   1"));
        // Across both branches exactly one voucher is finished per side: the origin (RM or RMC),
        // not the destination.
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1 AND Sucursal IN ('0777', '0778')")
                             .arg(QLatin1String(c.tabla), QLatin1String(c.finalizado))),
                  1);
    }
    EXPECT_FALSE(ventana->LadoCompras);  // the loaded lists' side is not flipped
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(AplicacionEspecial, AppliedBeforeAsksWhetherToFinishTheOriginOnly)
{
    entradas(QStringLiteral("CLI9001"), {"RM", "0777", "00000010", "R"}, {"FC", "0777", "00007780", "A"});
    // The first apply of the pair succeeds and writes the one row.
    ventana->cmdAPEAplicar_Click();
    // The origin is reopened so that the effect of the Yes answer shows.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Finalizada = 0 WHERE Sucursal = '0777'"));
    // The same pair: No leaves everything; Yes finishes the origin and writes no second row.
    for (const int respuesta : {ui::vbNo, ui::vbYes}) {
        // Answers the question that follows the duplicate notice, about finishing the origin.
        dialogos->answer(respuesta);
        ventana->cmdAPEAplicar_Click();
        EXPECT_TRUE(
            ultimoMensaje().startsWith(QStringLiteral("La aplicación ya existe, no se puede generar nuevamente.\r\n")));
        EXPECT_EQ(aplicaciones(), 1);
        // No leaves 0 finished vouchers; Yes finishes only the origin, giving 1.
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Finalizada = 1 AND Sucursal = '0777'")),
                  respuesta == ui::vbYes ? 1 : 0);
    }
    // The origin applied to another voucher: the second question names it.
    entradas(QStringLiteral("CLI9001"), {"RM", "0777", "00000010", "R"}, {"FP", "0777", "00007780", "A"});
    // The FP voucher must exist, or the destination would be refused before the duplicate check.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                           "('FP', '0777', '00007780', 'A', 'CLI9001', '2024-05-02', 1)"));
    dialogos->answer(ui::vbNo);
    ventana->cmdAPEAplicar_Click();
    // The second question names the voucher the origin is already applied to, FC-077700007780A,
    // not the new FP.
    EXPECT_EQ(ultimoMensaje(), QStringLiteral("El comprobante RM-077700000010R se encuentra aplicado a el comprobante "
                                              "FC-077700007780A\r\n¿Desea intentar finalizar el comprobante origen?"));
    EXPECT_EQ(aplicaciones(), 1);
}

TEST_F(AplicacionEspecial, AFailedWriteLeavesTheOriginOpen)
{
    // Opens a second handle on the same database file to install the trigger outside the window's
    // connection.
    ado::sqlite::Database archivo(schema::databasePath(base.folder(), base.database()), false);
    // RAISE(ABORT) makes every insert into MV_APLICACION fail with this text.
    archivo.execScript(QStringLiteral("CREATE TRIGGER FALLA BEFORE INSERT ON MV_APLICACION BEGIN "
                                      "SELECT RAISE(ABORT, 'disco lleno'); END;"));
    entradas(QStringLiteral("CLI9001"), {"RM", "0777", "00000010", "R"}, {"FC", "0777", "00007780", "A"});
    // One OK is queued for the error box.
    dialogos->answer(ui::vbOK);
    ventana->cmdAPEAplicar_Click();
    EXPECT_TRUE(ultimoMensaje().startsWith(QStringLiteral("Ocurrió un error al generar el comprobante.")));
    EXPECT_EQ(estado(), QStringLiteral("Ocurrió un error."));
    // The origin RM stays unfinished because the failed insert does not keep the finish.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Finalizada = 1 AND Sucursal = '0777'")), 0);
}

TEST_F(AplicacionEspecial, OrderLinkMessagesAndTheLinkStored)
{
    const auto vincula = [&](const QString& tc, const QStringList& cobranza, const QStringList& pedido) {
        // Made editable so that a type not in the list ("FC") or an empty one can be typed.
        testsupport::Control<QComboBox>(*ventana, "CmbTc")->setEditable(true);
        testsupport::Control<QComboBox>(*ventana, "CmbTc")->setCurrentText(tc);
        pon("CBSUCURSAL", cobranza.value(0));
        pon("CBNUMERO", cobranza.value(1));
        pon("CBLETRA", cobranza.value(2));
        pon("NPSUCURSAL", pedido.value(0));
        pon("NPNUMERO", pedido.value(1));
        pon("NPLETRA", pedido.value(2));
        // One OK per call; the function returns whatever box was shown last.
        dialogos->answer(ui::vbOK);
        ventana->CmdCBNP_Click();
        return ultimoMensaje();
    };
    const QStringList cobranza{"0777", "00000077", "X"};
    struct Caso {
        const char* nombre;
        QString tc;
        QStringList cobranza, pedido;
        QString mensaje;
    };
    // The collection and order are looked up by the text exactly as typed. Branch "1" with number
    // "77" does not find 0777 00000077, and a quoted number is only reported as a missing
    // collection. NP 31 belongs to CLI9002, while collection CB 77 belongs to CLI9001.
    const Caso casos[] = {
        {"a type other than CB or CBFP", "FC", cobranza, {"0777", "00000030", "X"}, "Debe informar CB o CBFP"},
        {"branch not padded", "CB", {"1", "77", "X"}, {"0777", "00000030", "X"}, "No existe la cobranza informada"},
        {"quotes in the number",
         "CB",
         {"0777", "0'--", "X"},
         {"0777", "00000030", "X"},
         "No existe la cobranza informada"},
        {"another customer's order",
         "CB",
         cobranza,
         {"0777", "00000031", "X"},
         "No existe el pedido o no pertenece al cliente CLI9001 informado en la cobranza"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(vincula(c.tc, c.cobranza, c.pedido), c.mensaje);
    }
    // None of the refused links stored a PRVENTA on any voucher.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE PRVENTA IS NOT NULL AND Sucursal = '0777'")),
              0);

    EXPECT_EQ(vincula(QString(), cobranza, {"0777", "00000030", "X"}), QStringLiteral("Finalizado"));  // empty: CB
    // PRVENTA holds the order's branch, number and letter joined: "0777" + "00000030" + "X".
    EXPECT_EQ(primerValor(QStringLiteral("SELECT PRVENTA FROM V_MV_CPTE WHERE TC = 'CB' AND Sucursal = '0777'")),
              QStringLiteral("077700000030X"));
    // After a stored link both numbers are cleared but the branch stays, ready for the next
    // voucher of the same branch.
    EXPECT_EQ(campo("CBNUMERO")->text(), QString());
    EXPECT_EQ(campo("NPNUMERO")->text(), QString());
    EXPECT_EQ(campo("CBSUCURSAL")->text(), QStringLiteral("0777"));
}

TEST_F(AplicacionEspecial, OrderLinkToACollectionDeletedMeanwhileSaysSo)
{
    // Found, then gone before the update (another workstation): no "Finalizado".
    ado::sqlite::Database archivo(schema::databasePath(base.folder(), base.database()), false);
    // RAISE(IGNORE) silently skips the PRVENTA update, so the collection was found but no row
    // changed.
    archivo.execScript(QStringLiteral("CREATE TRIGGER BORRA BEFORE UPDATE OF PRVENTA ON V_MV_CPTE BEGIN "
                                      "SELECT RAISE(IGNORE); END;"));
    // Index 0 selects the first type of the list; the combo is not made editable here.
    testsupport::Control<QComboBox>(*ventana, "CmbTc")->setCurrentIndex(0);
    pon("CBSUCURSAL", QStringLiteral("0777"));
    pon("CBNUMERO", QStringLiteral("00000077"));
    pon("CBLETRA", QStringLiteral("X"));
    pon("NPSUCURSAL", QStringLiteral("0777"));
    pon("NPNUMERO", QStringLiteral("00000030"));
    pon("NPLETRA", QStringLiteral("X"));
    dialogos->answer(ui::vbOK);
    ventana->CmdCBNP_Click();
    EXPECT_NE(ultimoMensaje(), QStringLiteral("Finalizado"));
    // The number stays as typed because the link did not finish.
    EXPECT_EQ(campo("CBNUMERO")->text(), QStringLiteral("00000077"));
}

}  // namespace
