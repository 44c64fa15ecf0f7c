// The "Consulta" tab: the applications of one voucher, row-aligned in the two grids; the selection
// in words and forgotten whenever the grids change; the deletion as one batch with its "B" audit
// row, rolled back whole when any statement of it fails.
#include "SchemaLoader.h"
#include "VentanaFixture.h"
#include "platform/controls/FlexGrid.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "workbench/AplicacionesComprobante.h"

#include <QDateTime>

namespace {

class AplicacionesComprobante : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        wbtest::Ventana::SetUp();
        // The voucher FC 0001 00001234 A is the origin of two applications and the destination of one.
        ejecuta(QStringLiteral(
            "INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,"
            "LETRA_ORIGEN,IMPORTE) VALUES "
            "('CLI9001','CB','0777','00000077','X','FC','0777','00001234','A',10.5),"
            "('CLI9001','NC','0778','00000005','A','FC','0777','00001234','A',3),"
            "('CLI9001','FC','0777','00001234','A','RM','0777','00000010','R',13.5),"
            "('CLI9002','CB','0779','00000001','X','FC','0779','00000001','A',1)"));
    }
    void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    void muestra()
    {
        ventana->MostrarDetalleDelComprobante(QStringLiteral("FC"), QStringLiteral("077700001234A"),
                                              QStringLiteral("0"));
    }
    QStringList fila(const ctl::FlexGrid& grilla, int r) const
    {
        QStringList celdas;
        for (int c = 0; c < grilla.Cols(); ++c) celdas << grilla.TextMatrix(r, c);
        return celdas;
    }
    long idDe(const char* tcOrigen) const
    {
        return cuenta(QStringLiteral("SELECT ID FROM MV_APLICACION WHERE TCO_ORIGEN = '%1' AND TC = 'CB'")
                          .arg(QLatin1String(tcOrigen)));
    }
    // A statement of the embedded database that always fails, as a fault injected at that point.
    void fallaAl(const char* suceso) const
    {
        ado::sqlite::Database archivo(schema::databasePath(base.folder(), base.database()), false);
        archivo.execScript(QStringLiteral("CREATE TRIGGER FALLA_%1 BEFORE %1 ON MV_APLICACION BEGIN "
                                          "SELECT RAISE(ABORT, 'falla inyectada'); END;")
                               .arg(QLatin1String(suceso)));
    }
    // The user clicks a cell of a grid.
    void elige(int r, ctl::FlexGrid* grilla = nullptr)
    {
        ctl::FlexGrid& g = grilla ? *grilla : *ventana->MSFlexGrid1;
        const QRect celda = g.visualRect(g.model()->index(r, 1));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, celda.center());
    }
    QString ultimoMensaje() const { return dialogos->shown().empty() ? QString() : dialogos->shown().back().prompt; }
};

TEST_F(AplicacionesComprobante, OriginRowsFirstThenDestinationRowsRowAligned)
{
    muestra();
    const ctl::FlexGrid& izq = *ventana->MSFlexGrid1;
    const ctl::FlexGrid& der = *ventana->MSFlexGrid2;
    ASSERT_EQ(izq.Rows(), 5);  // header, three applications, the empty last row
    ASSERT_EQ(der.Rows(), 5);
    EXPECT_EQ(fila(izq, 0), (QStringList{"TC", "Sucursal", "Numero", "Letra", "Importe", "Fecha", "ID"}));
    const QStringList izquierda[] = {{"FC", "0777", "00001234", "A", "10,50", ""},
                                     {"FC", "0777", "00001234", "A", "3,00", ""},
                                     {"RM", "0777", "00000010", "R", "13,50", ""}};
    const QStringList derecha[] = {{"CB", "0777", "00000077", "X", "10,50", ""},
                                   {"NC", "0778", "00000005", "A", "3,00", ""},
                                   {"FC", "0777", "00001234", "A", "13,50", ""}};
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(fila(izq, r).mid(0, 6), izquierda[r - 1]);
        EXPECT_EQ(fila(der, r).mid(0, 6), derecha[r - 1]);
        EXPECT_EQ(izq.TextMatrix(r, 6), der.TextMatrix(r, 6));  // the same application's ID
    }
    EXPECT_EQ(fila(izq, 4), QStringList(7, QString()));
    EXPECT_EQ(izq.ColWidth(6), 0);  // the ID is never visible
}

TEST_F(AplicacionesComprobante, SelectionInWordsAndForgottenWhenTheGridsChange)
{
    muestra();
    elige(1);
    EXPECT_EQ(ventana->FilaSeleccionada, 1);
    EXPECT_EQ(ventana->LblDetalle->text(), QStringLiteral("FC 0777 00001234 A -> CB 0777 00000077 X Importe: 10,50"));
    elige(4, ventana->MSFlexGrid2);  // the empty last row
    EXPECT_EQ(ventana->LblDetalle->text(), QString());
    struct Caso {
        const char* nombre;
        std::function<void()> cambio;
    };
    const Caso casos[] = {
        {"reset", [&] { ventana->Toolbar1_ButtonClick(QStringLiteral("Refresh")); }},
        {"reload", [&] { muestra(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        muestra();
        elige(2);
        c.cambio();
        dialogos->answer(ui::vbOK);
        ventana->cmdEliminar_Click(0);
        EXPECT_EQ(ultimoMensaje(), QStringLiteral("1: Debe seleccionar el comprobante"));
    }
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 4);
}

TEST_F(AplicacionesComprobante, DeletionBatchIsTheTransactionWithItsAuditRow)
{
    ado::Recordset rs;
    db::gDB().AbrirRecordset(
        QStringLiteral("SELECT * FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND TC = 'CB' AND SUCURSAL = '0777'"), rs);
    const QString id = rs[QStringLiteral("ID")].toString();
    const QString lote = workbench::LoteEliminacion(db::gDB(), rs, QStringLiteral("ANA|ana|PC1"),
                                                    QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    EXPECT_EQ(lote, QStringLiteral(
                        "BEGIN TRANSACTION\r\nINSERT INTO MV_APLICACION_CTROL (CUENTA,TC, IDCOMPROBANTE,TC_ORIGEN, "
                        "IDCOMPROBANTE_ORIGEN,IMPORTE,USUARIO,FECHAHORA,TIPO_ACCION) VALUES ('CLI9001','CB',"
                        "'077700000077X','FC','077700001234A',10.5,'ANA|ana|PC1','2024-05-01T10:20:30','B')\r\n"
                        "DELETE MV_APLICACION WHERE ID=") +
                        id);
}

TEST_F(AplicacionesComprobante, DeleteAsksThenWritesTheAuditRowAndResets)
{
    muestra();
    elige(1);
    const QString id = ventana->MSFlexGrid1->TextMatrix(1, 6);
    dialogos->answer(ui::vbNo);  // No changes nothing
    ventana->cmdEliminar_Click(0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 4);
    EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 5);

    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbOK);
    ventana->cmdEliminar_Click(0);
    EXPECT_EQ(ultimoMensaje(), QStringLiteral("Aplicación Eliminada!!!"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE ID = ") + id), 0);
    const ado::Recordset auditoria =
        consulta(QStringLiteral("SELECT * FROM MV_APLICACION_CTROL WHERE CUENTA LIKE 'CLI900%'"));
    ASSERT_EQ(auditoria.RecordCount(), 1);
    EXPECT_EQ(auditoria[QStringLiteral("TIPO_ACCION")].toString(), QStringLiteral("B"));
    EXPECT_EQ(auditoria[QStringLiteral("IDCOMPROBANTE")].toString(), QStringLiteral("077700000077X"));
    EXPECT_EQ(auditoria[QStringLiteral("IDCOMPROBANTE_ORIGEN")].toString(), QStringLiteral("077700001234A"));
    EXPECT_TRUE(auditoria[QStringLiteral("USUARIO")].toString().startsWith(QStringLiteral("ANA|")));
    EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 2);  // the window was reset
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(AplicacionesComprobante, AFailingStatementRollsTheWholeDeletionBack)
{
    struct Caso {
        const char* nombre;
        std::function<void()> falla;
    };
    const Caso casos[] = {
        {"fault at the DELETE", [&] { fallaAl("DELETE"); }},
        {"audit value too long", [&] { sesion::session().gUsuarioActual = QString(200, u'x'); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.falla();
        muestra();
        elige(1);
        dialogos->answer(ui::vbYes);
        dialogos->answer(ui::vbOK);
        ventana->cmdEliminar_Click(0);
        EXPECT_NE(ultimoMensaje(), QStringLiteral("Aplicación Eliminada!!!"));
        EXPECT_FALSE(ultimoMensaje().isEmpty());
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 4);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA LIKE 'CLI900%'")), 0);
        // The connection is usable afterwards: no transaction was left open.
        EXPECT_NO_THROW(
            db::gDB().gCnn.Execute(QStringLiteral("UPDATE MV_APLICACION SET IMPORTE = IMPORTE WHERE 1 = 0")));
    }
}

TEST_F(AplicacionesComprobante, DeletedByAnotherUserAfterItWasShown)
{
    muestra();
    elige(2);
    ado::Connection otra;
    otra.Open(base.connectionString());
    otra.Execute(QStringLiteral("DELETE FROM MV_APLICACION WHERE ID = ") + ventana->MSFlexGrid1->TextMatrix(2, 6));
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbOK);
    ventana->cmdEliminar_Click(0);
    EXPECT_TRUE(ultimoMensaje().contains(QStringLiteral("ya no existe")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA LIKE 'CLI900%'")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 3);
}

TEST_F(AplicacionesComprobante, BadVoucherInputFindsNothing)
{
    const char* const identidades[] = {"0777'; DELETE FROM MV_APLICACION; --", "ABCD0000123", "000100001234"};
    for (const char* id : identidades) {
        SCOPED_TRACE(id);
        ventana->MostrarDetalleDelComprobante(QStringLiteral("FC"), QString::fromLatin1(id), QStringLiteral("0"));
        EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 2);
    }
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 4);
}

}  // namespace
