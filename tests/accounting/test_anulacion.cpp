// The calculation-sheet controls window and the reversal of a control.
#include "ConciliacionFixture.h"

#include "accounting/ContrasientoControl.h"
#include "accounting/frmAnulPlanilla.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"

#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>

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
        ejecuta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
    }
    // What one run of control 17 leaves: nothing at all, or the whole reversal (three balanced lines
    // under entry 126 and booklet number 2627, its control row, the booklet moved past it, the control
    // cancelled and its asset rows deleted). Anything else is a half-written run.
    enum class Estado { Nada, Todo, AMedias };
    Estado estadoDelControl()
    {
        const long anulado = cuenta(QStringLiteral("SELECT ANULADO FROM CONTROL_MV_CALCULO WHERE ID = 17"));
        const long nuevas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 126"));
        const long bienes = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_CALCULO_BIENES"));
        if (anulado == 0 && nuevas == 0 && bienes == 3 && posicion() == 2627 && controles() == 0) return Estado::Nada;
        const QStringList todo = filasDe(QStringLiteral(
            "SELECT COUNT(*), SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE 0 END), SUM(CASE WHEN [DEBE-HABER] = "
            "'H' THEN Importe ELSE 0 END), MIN(Numero), MAX(Numero) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 126"));
        if (anulado != 0 && bienes == 1 && posicion() == 2628 && controles() == 1 &&
            cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'AJ' AND SUCURSAL = '0001' AND "
                                  "NUMERO = '00002627' AND LETRA = 'A'")) == 1 &&
            todo == QStringList{QStringLiteral("3|100|100|00002627|00002627")})
            return Estado::Todo;
        return Estado::AMedias;
    }
    // The user selects a control's node in the window's tree.
    static void eligeControl(accounting::frmAnulPlanilla& v, const QString& id)
    {
        QTreeWidgetItem* raiz = v.TreeView1->topLevelItem(0);
        for (int i = 0; i < raiz->childCount(); ++i)
            if (raiz->child(i)->text(0) == id) v.TreeView1->setCurrentItem(raiz->child(i));
    }
    // A second balanced entry of March (two lines) named by another row of control 17.
    static void otraEntradaDelControl(int asiento)
    {
        linea(asiento, 1, "1101", "D", 10, "");
        linea(asiento, 2, "5101", "H", 10, "");
        ejecuta(
            QStringLiteral("INSERT INTO CONTROL_MV_CALCULO (ID, PERIODO, FECHA, RESPONSABLE, CUENTA, Mes_Operativo, "
                           "[numero asiento], ANULADO) VALUES (17, 2024, '2024-03-31', 'ANA', '5101', 3, %1, 0)")
                .arg(asiento));
    }
    // Reverses control 17, keeping the statements that read an entry's lines.
    static QStringList lecturasDeLineas(accounting::ResultadoContrasiento& resultado)
    {
        QStringList lecturas;
        db::gDB().gCnn.setFaultHook([&lecturas](const QString& sentencia) -> std::optional<ado::Error> {
            if (sentencia.contains(QStringLiteral("ORDER BY SECUENCIA"))) lecturas << sentencia;
            return std::nullopt;
        });
        accounting::Lbc_Asiento asiento;
        resultado = accounting::ContrasientaControl(asiento, QStringLiteral("17"));
        db::gDB().gCnn.setFaultHook({});
        return lecturas;
    }
    // The reading of one entry's lines of March 2024 from `tabla`.
    static QString lecturaDeLineas(const char* tabla, const char* numero)
    {
        return QStringLiteral("SELECT * FROM %1 WHERE PERIODO = 2024 AND MES_OPERATIVO = 3 AND [NUMERO ASIENTO] = %2 "
                              "AND (TIPO_REG = '' OR TIPO_REG IS NULL) ORDER BY SECUENCIA")
            .arg(QString::fromLatin1(tabla), QString::fromLatin1(numero));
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
    otraEntradaDelControl(130);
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

// An entry another posting writes while the run goes on (here a trigger on the run's first reversing
// line stands in for it) is seen by the next entry's number: the run never gives that number again.
TEST_F(Anulacion, AsientoHechoEntreDosEntradasNoRepiteSuNumero)
{
    otraEntradaDelControl(130);
    CreaEnArchivo(
        base,
        QStringLiteral("CREATE TRIGGER OTRO_POSTEO AFTER INSERT ON MV_ASIENTOS WHEN NEW.[NUMERO ASIENTO] = 131 AND "
                       "NEW.Secuencia = 1 BEGIN INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], "
                       "CUENTA, Secuencia, [DEBE-HABER], Importe, CabImporte, Periodo, TC, Sucursal, Numero, Letra, "
                       "Tipo_Reg, Detalle, USUARIO_LOGEADO) VALUES ('2024-03-31', 3, 132, '1101', 1, 'D', 5, 5, "
                       "2024, 'AJ', '0007', '00000051', 'A', '', 'otro', 'LUIS'); END;"));
    accounting::Lbc_Asiento asiento;
    ASSERT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")), accounting::ResultadoContrasiento::Hecho);
    EXPECT_EQ(filasDe(QStringLiteral("SELECT [NUMERO ASIENTO], COUNT(*) FROM MV_ASIENTOS WHERE Detalle LIKE "
                                     "'Anulaci%' GROUP BY [NUMERO ASIENTO] ORDER BY [NUMERO ASIENTO]")),
              (QStringList{QStringLiteral("131|3"), QStringLiteral("133|2")}));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 132")), 1);
}

// Each control row's entry is read by a statement of its own, its values the numbers the row holds. A
// stored value that is not a number reaches the statement as a number: it reads no lines and
// reverses nothing else, and the row is still cancelled.
TEST_F(Anulacion, CadaAsientoSeLeePorSuNumero)
{
    otraEntradaDelControl(130);
    ejecuta(QStringLiteral(
        "INSERT INTO CONTROL_MV_CALCULO (ID, PERIODO, FECHA, RESPONSABLE, CUENTA, Mes_Operativo, [numero asiento], "
        "ANULADO) VALUES (17, 2024, '2024-03-31', 'ANA', '5101', 3, '0 OR 1=1', 0)"));
    accounting::ResultadoContrasiento resultado{};
    const QStringList lecturas = lecturasDeLineas(resultado);
    ASSERT_EQ(resultado, accounting::ResultadoContrasiento::Hecho);
    EXPECT_EQ(lecturas, (QStringList{lecturaDeLineas("MV_ASIENTOS", "125"), lecturaDeLineas("MV_ASIENTOS", "130"),
                                     lecturaDeLineas("MV_ASIENTOS", "0")}));
    EXPECT_EQ(filasDe(QStringLiteral("SELECT [NUMERO ASIENTO], COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] > 130 "
                                     "GROUP BY [NUMERO ASIENTO] ORDER BY [NUMERO ASIENTO]")),
              (QStringList{QStringLiteral("131|3"), QStringLiteral("132|2")}));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_MV_CALCULO WHERE ID = 17 AND ANULADO = 1")), 3);
}

// A user without every right reads entries through the restricted view of entry lines, as every
// reading of them does: an entry the view hides is not reversed, and its control row is still
// cancelled.
TEST_F(Anulacion, LasLineasSeLeenPorLaVistaRestringida)
{
    otraEntradaDelControl(120);
    CreaEnArchivo(base, QStringLiteral("DROP VIEW SS_MV_ASIENTOS; CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM "
                                       "MV_ASIENTOS WHERE [NUMERO ASIENTO] <> 120;"));
    sesion::EnlazaCapasInferiores();
    sesion::session().gConfidencialidad = true;
    db::gDB().gEsAdmin = false;
    accounting::ResultadoContrasiento resultado{};
    const QStringList lecturas = lecturasDeLineas(resultado);
    ASSERT_EQ(resultado, accounting::ResultadoContrasiento::Hecho);
    EXPECT_EQ(lecturas,
              (QStringList{lecturaDeLineas("SS_MV_ASIENTOS", "125"), lecturaDeLineas("SS_MV_ASIENTOS", "120")}));
    EXPECT_EQ(filasDe(QStringLiteral("SELECT [NUMERO ASIENTO], COUNT(*) FROM MV_ASIENTOS WHERE Detalle LIKE "
                                     "'Anulación%' GROUP BY [NUMERO ASIENTO]")),
              QStringList{QStringLiteral("126|3")});
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_MV_CALCULO WHERE ID = 17 AND ANULADO = 1")), 2);
}

// Amounts with decimals, whole ones and large ones are copied to the cent of a cent.
TEST_F(Anulacion, ImportesSeCopianExactos)
{
    ejecuta(
        QStringLiteral("UPDATE MV_ASIENTOS SET Importe = 1234567890.0001, CabImporte = 0.0001 WHERE Secuencia = 1"));
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET Importe = 1234567889.6667, CabImporte = 7 WHERE Secuencia = 2"));
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET Importe = 0.3334, CabImporte = -2.5 WHERE Secuencia = 3"));
    accounting::Lbc_Asiento asiento;
    ASSERT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")), accounting::ResultadoContrasiento::Hecho);
    EXPECT_EQ(filasDe(QStringLiteral("SELECT Secuencia, Importe, CabImporte FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = "
                                     "126 ORDER BY Secuencia")),
              (QStringList{QStringLiteral("1|0,3334|-2,5"), QStringLiteral("2|1234567889,6667|7"),
                           QStringLiteral("3|1234567890,0001|0,0001")}));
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

// A fault at any statement of the run, the commit included, answered Abort, Retry or Ignore: the run
// is written whole or not at all. Retry writes it whole; Ignore means Abort (the message says so),
// so a control is never cancelled without its reversing lines, never reversed without being
// cancelled, and an unbalanced entry is never committed.
TEST_F(Anulacion, FallaEnCadaSentenciaNadaOTodo)
{
    ado::Connection& conexion = db::gDB().gCnn;
    accounting::Lbc_Asiento asiento;
    const long inicio = numeraciontest::Enviadas(conexion);
    ASSERT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")), accounting::ResultadoContrasiento::Hecho);
    const long total = numeraciontest::Enviadas(conexion) - inicio;
    ASSERT_EQ(estadoDelControl(), Estado::Todo);
    deshaceAnulacion();
    ASSERT_EQ(estadoDelControl(), Estado::Nada);
    for (const int respuesta : {ui::vbAbort, ui::vbRetry, ui::vbIgnore}) {
        for (long k = 1; k <= total; ++k) {
            SCOPED_TRACE(testing::Message() << "respuesta " << respuesta << ", sentencia " << k);
            dialogos = std::make_shared<ui::ScriptedDialogs>();
            ui::setDialogService(dialogos);
            dialogos->answer(respuesta);
            for (int i = 0; i < 4; ++i) dialogos->answer(ui::vbOK);
            numeraciontest::FallaEnSentencia(conexion, static_cast<int>(k));
            const accounting::ResultadoContrasiento r = accounting::ContrasientaControl(asiento, QStringLiteral("17"));
            numeraciontest::Desarma();
            const Estado estado = estadoDelControl();
            EXPECT_NE(estado, Estado::AMedias);
            EXPECT_EQ(r == accounting::ResultadoContrasiento::Hecho, estado == Estado::Todo);
            if (respuesta == ui::vbRetry) {
                EXPECT_EQ(estado, Estado::Todo);
            }
            deshaceAnulacion();
        }
    }
}

// A reversing line that cannot be written, answered Ignore: the question says that Ignore undoes the
// run, and nothing is written (not an entry without that line, not a cancelled control).
TEST_F(Anulacion, LineaQueFallaConOmitirNoDejaNada)
{
    FallaUnaVezEn(db::gDB().gCnn, QStringLiteral("INSERT INTO MV_ASIENTOS"));
    dialogos->answer(ui::vbIgnore);
    accounting::Lbc_Asiento asiento;
    EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
              accounting::ResultadoContrasiento::Abandonado);
    db::gDB().gCnn.setFaultHook({});
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error")));
    EXPECT_TRUE(dialogos->shown()[0].prompt.endsWith(QStringLiteral(
        "La anulación se graba entera o no se graba: Omitir equivale a Anular y deshace todo lo hecho.")));
    EXPECT_EQ(estadoDelControl(), Estado::Nada);
}

// A commit that fails is never reported done, whatever the answer: the run is rolled back and the
// connection is left without an open transaction, so the next run goes through.
TEST_F(Anulacion, ConfirmacionQueFallaNoSeDaPorHecha)
{
    accounting::Lbc_Asiento asiento;
    const std::vector<int> respuestas[] = {{ui::vbAbort}, {ui::vbIgnore}, {ui::vbRetry, ui::vbAbort}};
    for (const std::vector<int>& r : respuestas) {
        SCOPED_TRACE(r.front());
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        for (const int respuesta : r) dialogos->answer(respuesta);
        FallaAlConfirmar(base);
        EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
                  accounting::ResultadoContrasiento::Abandonado);
        EXPECT_TRUE(dialogos->allAnswersUsed());
        QuitaFallaAlConfirmar(base);
        EXPECT_EQ(estadoDelControl(), Estado::Nada);
        EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
                  accounting::ResultadoContrasiento::Hecho);
        EXPECT_EQ(estadoDelControl(), Estado::Todo);
        deshaceAnulacion();
    }
}

// The reversal refuses to commit an entry whose debits and credits differ.
TEST_F(Anulacion, AsientoDesbalanceadoNoSeAnula)
{
    DesbalanceaLineas(base, 2);
    dialogos->answer(ui::vbOK);
    accounting::Lbc_Asiento asiento;
    EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
              accounting::ResultadoContrasiento::Abandonado);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("El asiento 03-00000126 no balancea: Debe ")))
        << dialogos->shown()[0].prompt.toStdString();
    EXPECT_TRUE(dialogos->shown()[0].prompt.endsWith(QStringLiteral(" No se anuló nada.")));
    EXPECT_EQ(estadoDelControl(), Estado::Nada);
}

// A registration whose writes the database drops without an error (a trigger that ignores them) is
// caught by the check after it: nothing is reversed and the message says which write is missing.
TEST_F(Anulacion, RegistroQueNoQuedaEscritoNoAnulaNada)
{
    const std::pair<const char*, const char*> casos[] = {
        {"CREATE TRIGGER IGNORA BEFORE INSERT ON V_MV_CTROL_CPTE BEGIN SELECT RAISE(IGNORE); END;",
         "El número AJ 0001 00002627A no quedó registrado en su talonario. No se anuló nada."},
        {"CREATE TRIGGER IGNORA BEFORE UPDATE ON V_TA_CPTE BEGIN SELECT RAISE(IGNORE); END;",
         "El talonario del comprobante AJ no quedó después del número 2627. No se anuló nada."},
    };
    for (const auto& [disparador, motivo] : casos) {
        CreaEnArchivo(base, QString::fromUtf8(disparador));
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        dialogos->answer(ui::vbOK);
        accounting::Lbc_Asiento asiento;
        EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
                  accounting::ResultadoContrasiento::Abandonado)
            << disparador;
        ASSERT_EQ(dialogos->shown().size(), 1u) << disparador;
        EXPECT_EQ(dialogos->shown()[0].prompt, QString::fromUtf8(motivo));
        EXPECT_EQ(estadoDelControl(), Estado::Nada) << disparador;
        CreaEnArchivo(base, QStringLiteral("DROP TRIGGER IGNORA;"));
    }
}

// A control row dropped for a later entry of the run (not the first) is found too, and named.
TEST_F(Anulacion, RegistroPerdidoDeUnaEntradaPosteriorNoAnulaNada)
{
    otraEntradaDelControl(130);
    CreaEnArchivo(base, QStringLiteral("CREATE TRIGGER IGNORA BEFORE INSERT ON V_MV_CTROL_CPTE WHEN NEW.NUMERO = "
                                       "'00002628' BEGIN SELECT RAISE(IGNORE); END;"));
    dialogos->answer(ui::vbOK);
    accounting::Lbc_Asiento asiento;
    EXPECT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")),
              accounting::ResultadoContrasiento::Abandonado);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("El número AJ 0001 00002628A no quedó registrado en su talonario. No se anuló nada."));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] > 130")), 0);
    EXPECT_EQ(controles(), 0);
    EXPECT_EQ(posicion(), 2627);
}

// A number another posting took (its control row is there, the booklet was not moved past it) is
// refused to the reversal by the control rows' key: the reversal takes the next one.
TEST_F(Anulacion, NumeroTomadoPorOtroPosteoSeSalta)
{
    ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('AJ', '0001', "
                           "'00002627', 'A'), ('AJ', '0001', '00002628', 'A')"));
    accounting::Lbc_Asiento asiento;
    ASSERT_EQ(accounting::ContrasientaControl(asiento, QStringLiteral("17")), accounting::ResultadoContrasiento::Hecho);
    EXPECT_EQ(filasDe(QStringLiteral("SELECT DISTINCT Numero FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 126")),
              QStringList{QStringLiteral("00002629")});
    EXPECT_EQ(posicion(), 2630);
    EXPECT_EQ(controles(), 3);
}

// Without the PERIODO key the window still reverses (the rules read the period as 0).
TEST_F(Anulacion, SinPeriodoConfiguradoLaVentanaAnula)
{
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PERIODO'"));
    accounting::frmAnulPlanilla v;
    eligeControl(v, QStringLiteral("17"));
    dialogos->answer(ui::vbYes);
    try {
        v.CmdAnular_Click();
    } catch (const ui::UnexpectedDialog& d) {
        FAIL() << d.box.prompt.toStdString();
    }
    EXPECT_EQ(estadoDelControl(), Estado::Todo);
    EXPECT_TRUE(dialogos->allAnswersUsed());
    EXPECT_EQ(dialogos->shown().size(), 1u);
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
    eligeControl(v, QStringLiteral("17"));
    dialogos->answer(ui::vbOK);
    v.CmdAnular_Click();
    EXPECT_EQ(dialogos->shown().back().prompt,
              QStringLiteral("No pueden modificarse estos datos puesto que el Ejercicio de estos datos está cerrado"));
    EXPECT_EQ(lineas(), 4);
}

// ---- Postings and reversals in several processes ------------------------------------------------------

const char* const kCarpetaNumeros = "ANUL_CARPETA";
const char* const kTareaNumeros = "ANUL_TAREA";  // "POSTEO" or the first control to reverse
constexpr int kVueltasNumeros = 8;

// A station's user: error questions are retried a few times and then given up; every other box is
// accepted.
class Contestador final : public ui::DialogService {
public:
    int messageBox(const QString& prompt, int buttons, const QString&) override
    {
        std::printf("CAJA %s\n", qPrintable(prompt.left(160).replace(u'\r', u' ').replace(u'\n', u' ')));
        if ((buttons & 7) == ui::vbAbortRetryIgnore) return ++seguidas_ > 3 ? ui::vbAbort : ui::vbRetry;
        seguidas_ = 0;
        return (buttons & 7) == ui::vbYesNo ? ui::vbYes : ui::vbOK;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString& d) override { return d; }
    int showModal(QDialog&) override { return 0; }

private:
    int seguidas_ = 0;
};

// One program instance: either posts reconciliation entries, or reverses its share of the controls;
// both take AJ numbers from the same booklet.
TEST(AnulacionHija, Trabaja)
{
    if (!qEnvironmentVariableIsSet(kCarpetaNumeros)) GTEST_SKIP() << "sólo como proceso hijo";
    ui::setDialogService(std::make_shared<Contestador>());
    sesion::session().gUsuarioActual = QStringLiteral("ANA");
    sesion::session().gCaja = QStringLiteral("3");
    sesion::session().gPeriodo = 2024;
    db::DB_Dll& base = db::gDB();
    base.gServidor = QStringLiteral("sqlite:") + qEnvironmentVariable(kCarpetaNumeros);
    base.gDBName = QStringLiteral("EMPRESA");
    base.gUsuario = base.gDBName;
    base.gUserPassWord = base.gDBName;
    base.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    ASSERT_TRUE(base.gOpenFlag);
    const QString tarea = qEnvironmentVariable(kTareaNumeros);
    int hechos = 0;
    if (tarea == u"POSTEO") {
        for (int v = 0; v < kVueltasNumeros; ++v) {
            accounting::FrmConciliacion d;
            d.TC_DEFAULT = QStringLiteral("AJ");
            d.CUENTA_DEFAULT = QStringLiteral("C001");
            d.importe = QStringLiteral("-200,00");
            d.FijaCampo(QStringLiteral("Fecha"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            d.FijaCampo(QStringLiteral("CuentaContra"), QStringLiteral("5101"));
            d.EjecutarAccion(QStringLiteral("GRABAR"));
            hechos += d.Aceptar ? 1 : 0;
        }
    } else {
        accounting::Lbc_Asiento asiento;
        for (int v = 0; v < kVueltasNumeros; ++v)
            hechos += accounting::ContrasientaControl(asiento, QString::number(tarea.toInt() + v)) ==
                              accounting::ResultadoContrasiento::Hecho
                          ? 1
                          : 0;
    }
    std::printf("HECHOS %d\n", hechos);
}

TEST_F(Anulacion, PosteosYAnulacionesEnVariosProcesosNuncaRepitenUnNumero)
{
    // Controls 200.. each name one balanced entry of March (numbers 300..), of its own voucher.
    for (int i = 0; i < 2 * kVueltasNumeros; ++i) {
        linea(300 + i, 1, "1101", "D", 10 + i, "");
        linea(300 + i, 2, "5101", "H", 10 + i, "");
        ejecuta(
            QStringLiteral("INSERT INTO CONTROL_MV_CALCULO (ID, PERIODO, FECHA, RESPONSABLE, CUENTA, Mes_Operativo, "
                           "[numero asiento], ANULADO) VALUES (%1, 2024, '2024-03-31', 'ANA', '1101', 3, %2, 0)")
                .arg(200 + i)
                .arg(300 + i));
    }
    const QStringList tareas{QStringLiteral("POSTEO"), QString::number(200), QStringLiteral("POSTEO"),
                             QString::number(200 + kVueltasNumeros)};
    std::vector<std::unique_ptr<QProcess>> hijos;
    for (const QString& tarea : tareas) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kCarpetaNumeros), base.folder());
        entorno.insert(QString::fromLatin1(kTareaNumeros), tarea);
        p->setProcessEnvironment(entorno);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AnulacionHija.*")});
        ASSERT_TRUE(p->waitForStarted(10000));
        hijos.push_back(std::move(p));
    }
    int hechos = 0;
    for (auto& p : hijos) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString salida = QString::fromUtf8(p->readAllStandardOutput());
        const qsizetype en = salida.indexOf(QStringLiteral("HECHOS "));
        ASSERT_GE(en, 0) << salida.toStdString() << p->readAllStandardError().toStdString();
        hechos += salida.mid(en + 7).section(u'\n', 0, 0).toInt();
    }
    EXPECT_GT(hechos, 0);
    // Never one booklet number on two entries.
    EXPECT_EQ(cuenta(QStringLiteral(
                  "SELECT COUNT(*) FROM (SELECT Numero FROM (SELECT DISTINCT Numero, Periodo, MES_OPERATIVO, "
                  "[NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC = 'AJ' AND Sucursal = '0001') x GROUP BY Numero "
                  "HAVING COUNT(*) > 1) y")),
              0);
    // Every number used stands in the control rows; every entry balances.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Numero FROM MV_ASIENTOS WHERE TC = 'AJ' "
                                    "AND Sucursal = '0001') x WHERE NOT EXISTS (SELECT 1 FROM V_MV_CTROL_CPTE c "
                                    "WHERE c.TC = 'AJ' AND c.SUCURSAL = '0001' AND c.NUMERO = x.Numero AND "
                                    "c.LETRA = 'A')")),
              0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM (SELECT Periodo FROM MV_ASIENTOS WHERE ISNULL(Tipo_Reg, '') "
                                    "<> 'VEN' GROUP BY Periodo, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO] HAVING "
                                    "SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE -Importe END) <> 0) x")),
              0);
    // A control is cancelled exactly when its reversing entry is there.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_MV_CALCULO WHERE ID >= 200 AND ANULADO = 1")),
              cuenta(QStringLiteral("SELECT COUNT(DISTINCT [NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE Detalle LIKE "
                                    "'Anulaci%' AND [NUMERO ASIENTO] > 300")));
}

}  // namespace
