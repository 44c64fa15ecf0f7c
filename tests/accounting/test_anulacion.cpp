// The calculation-sheet controls window and the reversal of a control.
#include "ConciliacionFixture.h"

#include "accounting/ContrasientoControl.h"
#include "accounting/frmAnulPlanilla.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace conciliaciontest;

namespace {

class Anulacion : public ConEmpresa {
protected:
    void SetUp() override
    {
        ConEmpresa::SetUp();
        sesion::session().gPeriodo = 2024;
        ejecuta(QStringLiteral(
            "INSERT INTO MV_EJERCICIOS (PERIODO, [FECHA DESDE], [FECHA HASTA], Cerrado) VALUES (2024, '2024-01-01', "
            "'2024-12-31', 0)"));
        // Entry 3-125: three lines; a line of the same number in another register is left alone.
        linea(125, 1, "1101", "D", 100, "");
        linea(125, 2, "5101", "H", 60, "");
        linea(125, 3, "5102", "H", 40, "");
        linea(125, 4, "9999", "D", 1, "VEN");
        ejecuta(
            QStringLiteral("INSERT INTO CONTROL_MV_CALCULO (ID, PERIODO, FECHA, RESPONSABLE, CUENTA, Mes_Operativo, "
                           "[numero asiento], ANULADO) VALUES (17, 2024, '2024-03-31', 'ANA', '1101', 3, 125, 0), "
                           "(18, 2024, '2024-03-31', 'ANA', '1101', 3, 999, 1)"));
        ejecuta(QStringLiteral("INSERT INTO MV_CALCULO_BIENES (IDCONTROL, CODIGO) VALUES (17, 1), (17, 2), (18, 3)"));
    }
    // The rows of a query, each as its cells joined with "|".
    static QStringList filasDe(const QString& sql)
    {
        QStringList filas;
        for (ado::Recordset r = consulta(sql); !r.Eof(); r.MoveNext()) {
            QStringList celdas;
            for (int i = 0; i < r.FieldCount(); ++i) celdas << r[i].text();
            filas << celdas.join(u'|');
        }
        return filas;
    }
    // Back to the state before control 17 was reversed.
    static void deshaceAnulacion()
    {
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 126"));
        ejecuta(QStringLiteral("UPDATE CONTROL_MV_CALCULO SET ANULADO = 0 WHERE ID = 17"));
        ejecuta(QStringLiteral("DELETE FROM MV_CALCULO_BIENES"));
        ejecuta(QStringLiteral("INSERT INTO MV_CALCULO_BIENES (IDCONTROL, CODIGO) VALUES (17, 1), (17, 2), (18, 3)"));
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 2627"));
    }
    static void linea(int asiento, int secuencia, const char* cuenta, const char* lado, int importe,
                      const char* registro)
    {
        ejecuta(
            QStringLiteral(
                "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, [DEBE-HABER], "
                "Importe, CabImporte, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, Detalle, USUARIO_LOGEADO) VALUES "
                "('2024-03-31', 3, %1, '%2', %3, '%4', %5, 100, 2024, 'AJ', '0007', '00000050', 'A', '%6', 'planilla', "
                "'CALC')")
                .arg(asiento)
                .arg(QString::fromLatin1(cuenta))
                .arg(secuencia)
                .arg(QString::fromLatin1(lado))
                .arg(importe)
                .arg(QString::fromLatin1(registro)));
    }
};

TEST_F(Anulacion, LineasInvertidasRenumeradasYControlAnulado)
{
    accounting::Lbc_Asiento asiento;
    EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")), accounting::ResultadoContrasiento::Hecho);
    const QStringList filas =
        filasDe(QStringLiteral("SELECT Secuencia, CUENTA, [DEBE-HABER], Importe, [NUMERO ASIENTO], Sucursal, Numero, "
                               "Letra, Tipo_Reg, Detalle, "
                               "USUARIO_LOGEADO FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] <> 125 ORDER BY Secuencia"));
    // Booklet of AJ: branch 1, position 2627; the entry number follows the highest of March.
    const QString resto = QStringLiteral("|126|0001|00002627|A|    |Anulación Asiento AJ 03-00000125|CALC");
    EXPECT_EQ(filas, (QStringList{QStringLiteral("1|5102|D|40") + resto, QStringLiteral("2|5101|D|60") + resto,
                                  QStringLiteral("3|1101|H|100") + resto}));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_MV_CALCULO WHERE ID = 17 AND ANULADO = 1")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_CALCULO_BIENES")), 1);
    EXPECT_EQ(posicion(), 2628);
    // A second reversal of the same control is refused and writes nothing.
    EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
              accounting::ResultadoContrasiento::YaAnulado);
    EXPECT_EQ(lineas(), 7);
    EXPECT_TRUE(dialogos->shown().empty());
}

// Each reversing entry of one run takes the next entry number and the next booklet number after the
// ones the run already took; the booklet ends past the last.
TEST_F(Anulacion, VariasEntradasTomanNumerosSeguidos)
{
    linea(130, 1, "1101", "D", 10, "");
    linea(130, 2, "5101", "H", 10, "");
    ejecuta(QStringLiteral(
        "INSERT INTO CONTROL_MV_CALCULO (ID, PERIODO, FECHA, RESPONSABLE, CUENTA, Mes_Operativo, [numero asiento], "
        "ANULADO) VALUES (17, 2024, '2024-03-31', 'ANA', '5101', 3, 130, 0)"));
    accounting::Lbc_Asiento asiento;
    ASSERT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")), accounting::ResultadoContrasiento::Hecho);
    const QStringList entradas = filasDe(QStringLiteral(
        "SELECT [NUMERO ASIENTO], Numero, Detalle, COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] > 130 "
        "GROUP BY [NUMERO ASIENTO], Numero, Detalle ORDER BY [NUMERO ASIENTO]"));
    EXPECT_EQ(entradas, (QStringList{QStringLiteral("131|00002627|Anulación Asiento AJ 03-00000125|3"),
                                     QStringLiteral("132|00002628|Anulación Asiento AJ 03-00000130|2")}));
    EXPECT_EQ(posicion(), 2629);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_MV_CALCULO WHERE ID = 17 AND ANULADO = 1")), 2);
}

TEST_F(Anulacion, TipoDeEntradaConservaSuComprobante)
{
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET TC = 'FCC'"));
    accounting::Lbc_Asiento asiento;
    accounting::ContrasientaControl(asiento, QStringLiteral("17"));
    EXPECT_EQ(
        cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 126 AND Sucursal = '0007' AND "
                              "Numero = '00000050'")),
        3);
    EXPECT_EQ(posicion(), 2627);
}

TEST_F(Anulacion, FallaQueSeAbandonaDejaTodoComoEstaba)
{
    ado::Connection& conexion = db::gDB().gCnn;
    accounting::Lbc_Asiento asiento;
    // Count a run's statements on a copy of the state, then fail each one in turn.
    const long inicio = numeraciontest::Enviadas(conexion);
    accounting::ContrasientaControl(asiento, QStringLiteral("17"));
    const long total = numeraciontest::Enviadas(conexion) - inicio;
    deshaceAnulacion();
    for (long k = 1; k <= total; ++k) {
        for (int i = 0; i < 6; ++i) dialogos->answer(ui::vbAbort);
        numeraciontest::FallaEnSentencia(conexion, static_cast<int>(k));
        const accounting::ResultadoContrasiento r = accounting::ContrasientaControl(asiento, QStringLiteral("17"));
        numeraciontest::Desarma();
        const long anulado = cuenta(QStringLiteral("SELECT ANULADO FROM CONTROL_MV_CALCULO WHERE ID = 17"));
        const long nuevas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 126"));
        if (r == accounting::ResultadoContrasiento::Abandonado) {
            EXPECT_EQ(anulado, 0) << k;
            EXPECT_EQ(nuevas, 0) << k;
            EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_CALCULO_BIENES")), 3) << k;
            EXPECT_EQ(posicion(), 2627) << k;
        } else {
            EXPECT_NE(anulado, 0) << k;
        }
        deshaceAnulacion();
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
    }
}

// A link that breaks at any statement of the reversal (or right before its commit) leaves the
// database as it was, says so without asking to retry, and the next reversal goes through.
TEST_F(Anulacion, EnlacePerdidoEnCadaSentenciaNoDejaNadaYLaSiguienteAnula)
{
    ado::Connection& conexion = db::gDB().gCnn;
    accounting::Lbc_Asiento asiento;
    const long inicio = numeraciontest::Enviadas(conexion);
    ASSERT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")), accounting::ResultadoContrasiento::Hecho);
    const long total = numeraciontest::Enviadas(conexion) - inicio;
    conexion.setFaultHook({});
    deshaceAnulacion();
    ASSERT_GE(total, 4);
    for (long k = 1; k <= total + 1; ++k) {
        const bool despues = k > total;  // the last statement runs, the link breaks before the commit
        SCOPED_TRACE(testing::Message() << "sentencia " << k);
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        dialogos->answer(ui::vbOK);
        CortaEnlaceEn(conexion, despues ? total : k, despues);
        EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
                  accounting::ResultadoContrasiento::Abandonado);
        conexion.setFaultHook({});
        ASSERT_EQ(dialogos->shown().size(), 1u);
        EXPECT_EQ(dialogos->shown()[0].prompt,
                  QStringLiteral("Se perdió la conexión con la base de datos. No se anuló nada; vuelva a intentarlo."));
        // The next run reopens the link; nothing of the failed one is there.
        EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
                  accounting::ResultadoContrasiento::Hecho);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 126")), 3);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] > 126")), 0);
        EXPECT_EQ(posicion(), 2628);
        deshaceAnulacion();
    }
}

// An entry number the run cannot read stops it: nothing is reversed and the window says why.
TEST_F(Anulacion, NumeroDeAsientoNoLeidoNoAnulaNada)
{
    accounting::Lbc_Asiento asiento;
    FallaUnaVezEn(db::gDB().gCnn, QStringLiteral("SELECT MAX([NUMERO ASIENTO])"));
    dialogos->answer(ui::vbAbort);
    dialogos->answer(ui::vbOK);
    EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
              accounting::ResultadoContrasiento::Abandonado);
    db::gDB().gCnn.setFaultHook({});
    EXPECT_EQ(dialogos->shown().back().prompt,
              QStringLiteral("No se pudo leer el próximo número de asiento. No se anuló nada."));
    EXPECT_EQ(lineas(), 4);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT ANULADO FROM CONTROL_MV_CALCULO WHERE ID = 17")), 0);
    EXPECT_EQ(posicion(), 2627);
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(Anulacion, VentanaListaAnulaYNoRepite)
{
    accounting::frmAnulPlanilla v;
    ASSERT_EQ(v.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* raiz = v.TreeView1->topLevelItem(0);
    QStringList nodos;
    for (int i = 0; i < raiz->childCount(); ++i) nodos << raiz->child(i)->text(0);
    nodos.sort();
    EXPECT_EQ(nodos, (QStringList{QStringLiteral("17"), QStringLiteral("18- Anulado")}));
    EXPECT_FALSE(v.CmdAnular->isEnabled());
    QTreeWidgetItem* diecisiete = raiz->child(0)->text(0) == u"17" ? raiz->child(0) : raiz->child(1);
    v.TreeView1->setCurrentItem(diecisiete);
    v.TreeView1_NodeClick(diecisiete);
    ASSERT_EQ(v.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(v.ListView1->topLevelItem(0)->text(4), QStringLiteral("03-0000125"));
    EXPECT_TRUE(v.CmdAnular->isEnabled());
    dialogos->answer(ui::vbYes);
    v.CmdAnular_Click();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 126")), 3);
    EXPECT_FALSE(v.CmdAnular->isEnabled());
    // The reloaded tree marks it; clicking it again offers nothing.
    raiz = v.TreeView1->topLevelItem(0);
    for (int i = 0; i < raiz->childCount(); ++i)
        EXPECT_TRUE(raiz->child(i)->text(0).endsWith(QStringLiteral("- Anulado")));
    v.TreeView1->setCurrentItem(raiz->child(0));
    dialogos->answer(ui::vbOK);
    v.CmdAnular_Click();
    EXPECT_EQ(dialogos->shown().back().prompt,
              QStringLiteral("El control de la planilla seleccionado ya fue anulado "));
    // Closing the window closes only the window.
    v.show();
    v.CmdCerrar->click();
    EXPECT_FALSE(v.isVisible());
}

TEST_F(Anulacion, EjercicioCerradoNoSeAnula)
{
    ejecuta(QStringLiteral("UPDATE MV_EJERCICIOS SET Cerrado = 1 WHERE PERIODO = 2024"));
    accounting::frmAnulPlanilla v;
    QTreeWidgetItem* raiz = v.TreeView1->topLevelItem(0);
    for (int i = 0; i < raiz->childCount(); ++i)
        if (raiz->child(i)->text(0) == u"17") v.TreeView1->setCurrentItem(raiz->child(i));
    dialogos->answer(ui::vbOK);
    v.CmdAnular_Click();
    EXPECT_EQ(dialogos->shown().back().prompt,
              QStringLiteral("No pueden modificarse estos datos puesto que el Ejercicio de estos datos está cerrado"));
    EXPECT_EQ(lineas(), 4);
}

}  // namespace
