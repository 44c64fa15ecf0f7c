// The column chooser and the saved choice: choosing, ordering, closing, the row in the settings
// table, a restart that restores it, separate command lines, and writes that fail.
#include "GrillaFixture.h"
#include "grid/FrmCampos.h"
#include "platform/App.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace gridtest {
namespace {

QString Sentencia()
{
    return QStringLiteral("SELECT CUENTA, TC, IMPORTE FROM MV_APLICACION_CTROL WHERE CUENTA = 'C001' ORDER BY ID");
}

QStringList Lista(const grid::FrmCampos& f)
{
    QStringList l;
    for (int i = 0; i < f.LstLista->count(); ++i)
        l << (f.LstLista->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-")) +
                 f.LstLista->item(i)->text();
    return l;
}

class Columnas : public ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        auditoria(A, 7);
    }
    // Opens the chooser and lets `accion` work on it; records the list it was shown with.
    void eligeCon(const std::function<void(grid::FrmCampos&)>& accion)
    {
        dialogos->handleModal([this, accion](QDialog& d) {
            auto& f = dynamic_cast<grid::FrmCampos&>(d);
            mostrada = Lista(f);
            accion(f);
            return 1;
        });
        try {
            grilla->cmdColumnas->click();
        } catch (const ui::UnexpectedDialog& d) {
            ADD_FAILURE() << "unexpected box: " << d.box.title.toStdString() << " / " << d.box.prompt.toStdString();
        }
    }
    static void marca(grid::FrmCampos& f, const QStringList& nombres)
    {
        for (int i = 0; i < f.LstLista->count(); ++i)
            f.LstLista->item(i)->setCheckState(nombres.contains(f.LstLista->item(i)->text()) ? Qt::Checked
                                                                                             : Qt::Unchecked);
    }
    QStringList filasGuardadas()
    {
        QStringList filas;
        for (ado::Recordset rs = directa.Execute(
                 QStringLiteral("SELECT FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR "
                                "FROM TA_CONFIG_FORM ORDER BY ID"));
             !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) campos << rs[i].toString();
            filas << campos.join(u'|');
        }
        return filas;
    }
    QStringList mostrada;
};

TEST_F(Columnas, AChoiceIsShownSavedAndRestoredAfterARestart)
{
    carga(Sentencia(), true);
    EXPECT_TRUE(grilla->cmdColumnas->isVisibleTo(grilla.get()));
    eligeCon([](grid::FrmCampos& f) {
        marca(f, {"CUENTA", "IMPORTE"});
        f.CmdAplica_Click();
    });
    // The first opening ticks what the grid shows: every column.
    EXPECT_EQ(mostrada, (QStringList{"+CUENTA", "+TC", "+IMPORTE"}));
    EXPECT_EQ(grilla->CamposSel(), QStringLiteral("[CUENTA], [IMPORTE], ID"));
    EXPECT_EQ(grilla->OrdinalSel(), QStringLiteral("1|3|"));
    EXPECT_EQ(encabezados(), (QStringList{"CUENTA", "IMPORTE", "ID"}));
    const QString formulario = rt::App().EXEName + QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;");
    EXPECT_EQ(filasGuardadas(),
              QStringList{formulario +
                          QStringLiteral("|EMPRESA|@VxDbGrid|@VXDBGRID|CamposSel|@VxDbGrid|[CUENTA]|[IMPORTE]|ID")});
    EXPECT_FALSE(filasGuardadas().front().contains(QStringLiteral("secreta")));

    // Reopening lists the chosen columns first, checked; a second choice replaces the row.
    eligeCon([](grid::FrmCampos& f) {
        f.LstLista->setCurrentRow(1);
        f.ImgSube_Click();  // IMPORTE above CUENTA, and unchecked
        f.CmdAplica_Click();
    });
    EXPECT_EQ(mostrada, (QStringList{"+CUENTA", "+IMPORTE", "-TC"}));
    EXPECT_EQ(grilla->CamposSel(), QStringLiteral("[CUENTA], ID"));
    EXPECT_EQ(grilla->Campos().isEmpty(), false);
    EXPECT_EQ(filasGuardadas().size(), 1);
    EXPECT_TRUE(filasGuardadas().front().endsWith(QStringLiteral("|[CUENTA]|ID")));

    // A restart reads the saved choice back.
    carga(Sentencia(), true);
    EXPECT_EQ(grilla->CamposSel(), QStringLiteral("[CUENTA], ID"));
    EXPECT_EQ(encabezados(), (QStringList{"CUENTA", "ID"}));
    EXPECT_EQ(grilla->TotalRegistros(), 7);
    // The restored choice opens ticked as it is shown; Esc leaves it and its saved row as they were.
    const QStringList guardadas = filasGuardadas();
    eligeCon([](grid::FrmCampos& f) { QTest::keyClick(f.LstLista, Qt::Key_Escape); });
    EXPECT_EQ(mostrada, (QStringList{"+CUENTA", "-TC", "-IMPORTE"}));
    EXPECT_EQ(grilla->CamposSel(), QStringLiteral("[CUENTA], ID"));
    EXPECT_EQ(encabezados(), (QStringList{"CUENTA", "ID"}));
    EXPECT_EQ(filasGuardadas(), guardadas);

    // Another command line (another cash register) keeps a choice of its own.
    grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA; @Caja=2;"));
    carga(Sentencia(), true);
    EXPECT_EQ(encabezados(), (QStringList{"CUENTA", "TC", "IMPORTE", "ID"}));
    eligeCon([](grid::FrmCampos& f) { f.CmdAll_Click(); });
    EXPECT_EQ(grilla->CamposSel(), QStringLiteral("[CUENTA], [TC], [IMPORTE], ID"));
    EXPECT_EQ(filasGuardadas().size(), 2);
}

TEST_F(Columnas, ClosingTheChooserOrAFailedProbeChangesAndSavesNothing)
{
    carga(Sentencia(), true);
    eligeCon([](grid::FrmCampos& f) { f.ImgCancelar_Click(); });
    EXPECT_TRUE(grilla->CamposSel().isEmpty());
    EXPECT_TRUE(filasGuardadas().isEmpty());
    // Esc, and the window manager's close box, are the same as the close picture.
    eligeCon([](grid::FrmCampos& f) { QTest::keyClick(f.LstLista, Qt::Key_Escape); });
    eligeCon([](grid::FrmCampos& f) {
        f.show();
        f.close();
    });
    EXPECT_TRUE(grilla->CamposSel().isEmpty());
    EXPECT_TRUE(filasGuardadas().isEmpty());
    EXPECT_EQ(encabezados(), (QStringList{"CUENTA", "TC", "IMPORTE", "ID"}));

    // The source is gone when the choice is applied: the probe fails, the database object reports
    // it, and nothing is kept or saved.
    dialogos->answer(ui::vbAbort);
    eligeCon([this](grid::FrmCampos& f) {
        directa.Execute(QStringLiteral("ALTER TABLE MV_APLICACION_CTROL RENAME TO MV_APLICACION_APARTE"));
        marca(f, {"TC"});
        f.CmdAplica_Click();
    });
    directa.Execute(QStringLiteral("ALTER TABLE MV_APLICACION_APARTE RENAME TO MV_APLICACION_CTROL"));
    EXPECT_TRUE(dialogos->allAnswersUsed());
    EXPECT_TRUE(grilla->CamposSel().isEmpty()) << grilla->CamposSel().toStdString();
    EXPECT_TRUE(filasGuardadas().isEmpty());
    EXPECT_EQ(encabezados(), (QStringList{"CUENTA", "TC", "IMPORTE", "ID"}));

    // Nothing checked: the choice is every source column but the last one it returns, then the key.
    eligeCon([](grid::FrmCampos& f) {
        marca(f, {});
        f.CmdAplica_Click();
    });
    EXPECT_EQ(grilla->CamposSel(),
              QStringLiteral("[ID], [CUENTA], [TC], [IDCOMPROBANTE], [TC_ORIGEN], [IDCOMPROBANTE_ORIGEN], [IMPORTE], "
                             "[USUARIO], CONVERT(NVARCHAR,[FECHAHORA],103) AS [FECHAHORA], ID"));
    EXPECT_EQ(encabezados().size(), 10);
    EXPECT_EQ(filasGuardadas().size(), 1);
}

TEST_F(Columnas, ASaveThatFailsHalfWayKeepsTheEarlierChoice)
{
    carga(Sentencia(), true);
    eligeCon([](grid::FrmCampos& f) {
        marca(f, {"TC"});
        f.CmdAplica_Click();
    });
    const QStringList antes = filasGuardadas();
    ASSERT_EQ(antes.size(), 1);
    // A column whose name is longer than the settings column holds: the INSERT fails after the DELETE ran.
    const QString largo(5000, u'X');
    carga(QStringLiteral("SELECT CUENTA AS [%1], TC FROM MV_APLICACION_CTROL ORDER BY ID").arg(largo), true);
    grilla->setCamposSel(QStringLiteral("[%1], ID").arg(largo));
    ASSERT_FALSE(grilla->CamposSel().isEmpty());
    grilla->GrabaCampos();
    EXPECT_EQ(filasGuardadas(), antes);
    // Quotes and bracketed blanks of a column's name go through whole.
    carga(QStringLiteral("SELECT CUENTA AS [O'Brien Nombre], TC FROM MV_APLICACION_CTROL ORDER BY ID"), true);
    grilla->setCamposSel(QStringLiteral("[O'Brien Nombre], ID"));
    grilla->GrabaCampos();
    ASSERT_EQ(filasGuardadas().size(), 1);
    EXPECT_TRUE(filasGuardadas().front().endsWith(QStringLiteral("|[O'Brien Nombre]|ID")));
    // Read back, it names no column of the statement and is dropped.
    carga(Sentencia(), true);
    EXPECT_TRUE(grilla->CamposSel().isEmpty());
}

// A stored choice is a text any user of the shared database can write: it is shown only when it names
// columns of the grid's own statement, and nothing of it ever reaches the database.
TEST_F(Columnas, AStoredChoiceShowsOnlyTheStatementsColumnsAndNothingElseReachesTheDatabase)
{
    const QString sentencia = QStringLiteral(
        "SELECT CUENTA, TC, IMPORTE, FECHAHORA FROM MV_APLICACION_CTROL WHERE CUENTA = 'C001' ORDER BY ID");
    const QStringList porDefecto = {"CUENTA", "TC", "IMPORTE", "FECHAHORA", "ID"};
    struct Caso {
        const char* guardado;
        QStringList encabezados;
        const char* marca;  // a text of the stored value that must never be compiled
    };
    const std::vector<Caso> casos = {
        {"[CUENTA]|[IMPORTE]|ID", {"CUENTA", "IMPORTE", "ID"}, ""},
        {"[importe]|CUENTA|ID", {"IMPORTE", "CUENTA", "ID"}, ""},
        {" [TC] | ID ", {"TC", "ID"}, ""},
        {"[TC]", {"TC", "ID"}, ""},
        {"CONVERT(NVARCHAR|[FECHAHORA]|103)AS[FECHAHORA]|[TC]|ID", {"FECHAHORA", "TC", "ID"}, ""},
        {"CODIGO FROM T; DELETE FROM X; --", porDefecto, "DELETE"},
        {"(SELECT MAX(Usuario) FROM V_MV_CPTEACCIONES) AS N|ID", porDefecto, "V_MV_CPTEACCIONES"},
        {"[CUENTA]|(SELECT MAX(Usuario) FROM V_MV_CPTEACCIONES) AS [TC]|ID", porDefecto, "V_MV_CPTEACCIONES"},
        {"[CUENTA]; DROP TABLE MV_APLICACION_CTROL; --|ID", porDefecto, "DROP"},
        {"[CUENTA]|[NOEXISTE]|ID", porDefecto, "NOEXISTE"},
        {"[TC_ORIGEN]|ID", porDefecto, "TC_ORIGEN"},  // the source table's, not the statement's
        {"CONVERT(NVARCHAR|(SELECT Usuario FROM V_MV_CPTEACCIONES)|103)AS[FECHAHORA]|ID", porDefecto,
         "V_MV_CPTEACCIONES"},
        {"CONVERT(NVARCHAR|[TC]|103)AS[TC]|ID", porDefecto, ""},  // not a date column
        {"ID|[CUENTA]", porDefecto, ""},                          // the key only closes the list
        {"[CUENTA]]|ID", porDefecto, "]]"},
        {"[CUENTA] --|ID", porDefecto, "--"},
        {"[CUENTA]'|ID", porDefecto, "]'"},
        {"[CUENTA]||ID", porDefecto, ""},
    };
    const QString formulario = rt::App().EXEName + QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        directa.Execute(QStringLiteral("DELETE FROM TA_CONFIG_FORM"));
        directa.Execute(QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, "
                                       "PROPIEDAD, DATAFIELD, VALOR) VALUES (%1, 'EMPRESA', '@VxDbGrid', "
                                       "'@VXDBGRID', 'CamposSel', '@VxDbGrid', %2)")
                            .arg(db::gDB().SQLValue(rt::Variant(formulario), QStringLiteral("'")),
                                 db::gDB().SQLValue(rt::Variant(QString::fromUtf8(c.guardado)), QStringLiteral("'"))));
        QStringList compilados;
        {
            const RegistroCompilado registro;
            carga(sentencia, true);
            EXPECT_EQ(encabezados(), c.encabezados);
            EXPECT_EQ(grilla->TotalRegistros(), 7);
            if (c.encabezados.contains(QStringLiteral("FECHAHORA"))) {
                EXPECT_EQ(columna(columnaDe(QStringLiteral("FECHAHORA"))).value(0), QStringLiteral("01/03/2024"));
            }
            // Every way the choice reaches a statement: both sorts, the next page, a filter.
            grilla->MSFlexGrid1->setCol(1);
            grilla->ImgOrdenDesc_Click();
            grilla->ImgOrdenAsc_Click();
            grilla->cmdSiguiente->click();
            grilla->CboFiltroCampo->setCurrentIndex(0);
            grilla->txtBuscar->setText(QStringLiteral("1"));
            grilla->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
            EXPECT_EQ(encabezados(), c.encabezados);
            compilados = registro.textos();
        }
        ASSERT_FALSE(compilados.isEmpty());
        for (const QString& texto : compilados) {
            if (*c.marca) {
                EXPECT_FALSE(texto.contains(QString::fromUtf8(c.marca), Qt::CaseInsensitive)) << texto.toStdString();
            }
        }
        if (c.encabezados == porDefecto) {
            EXPECT_TRUE(grilla->CamposSel().isEmpty());
        }
    }
}

// The form memory, and the stored design, set the choice through the property itself, before or after
// the grid has loaded; what they set is any user's text and is held to the same check.
TEST_F(Columnas, AChoiceSetThroughThePropertyReachesAStatementOnlyWhenItNamesTheColumns)
{
    struct Caso {
        const char* valor;
        QStringList encabezados;
    };
    const QStringList porDefecto = {"CUENTA", "TC", "IMPORTE", "ID"};
    const std::vector<Caso> casos = {
        {"CODIGO FROM T; DELETE FROM X; --", porDefecto},
        {"[CUENTA] FROM MV_APLICACION_CTROL; DELETE FROM MV_APLICACION_CTROL; --, ID", porDefecto},
        {"(SELECT MAX(Usuario) FROM V_MV_CPTEACCIONES) AS [TC], ID", porDefecto},
        {"[NOEXISTE], ID", porDefecto},
        {"[IMPORTE], [CUENTA], ID", {"IMPORTE", "CUENTA", "ID"}},
    };
    const auto recorre = [this] {
        grilla->MSFlexGrid1->setCol(1);
        grilla->ImgOrdenDesc_Click();
        grilla->cmdSiguiente->click();
        grilla->CboFiltroCampo->setCurrentIndex(0);
        grilla->txtBuscar->setText(QStringLiteral("1"));
        grilla->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
    };
    const auto sinBorrado = [](const QStringList& compilados) {
        for (const QString& texto : compilados) {
            EXPECT_FALSE(texto.contains(QStringLiteral("DELETE"), Qt::CaseInsensitive)) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("V_MV_CPTEACCIONES"), Qt::CaseInsensitive))
                << texto.toStdString();
        }
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        const QString valor = QString::fromUtf8(c.valor);
        {
            // Restored before the grid loads, as a window's memory does it.
            const RegistroCompilado registro;
            grilla = nuevaGrilla(false);
            grilla->setProperty("CamposSel", valor);
            grilla->setSql(Sentencia());
            grilla->LoadVxDBGrid();
            EXPECT_EQ(encabezados(), c.encabezados);
            EXPECT_EQ(grilla->TotalRegistros(), 7);
            recorre();
            sinBorrado(registro.textos());
        }
        {
            // Set once the grid shows its page.
            carga(Sentencia());
            const RegistroCompilado registro;
            grilla->setProperty("CamposSel", valor);
            grilla->CargarGrid();
            EXPECT_EQ(encabezados(), c.encabezados);
            recorre();
            sinBorrado(registro.textos());
            if (c.encabezados == porDefecto) {
                EXPECT_TRUE(grilla->CamposSel().isEmpty());
            }
        }
        {
            // Stored with the grid's design.
            const RegistroCompilado registro;
            grilla = std::make_unique<grid::VxDbGridUDB>();
            grid::BolsaPropiedades bolsa = propiedadesHistorial(false);
            bolsa.escribe(QStringLiteral("CamposSel"), valor);
            grilla->LeePropiedades(bolsa);
            grilla->FijaParametrosConexion(parametros());
            grilla->setSql(Sentencia());
            grilla->LoadVxDBGrid();
            EXPECT_EQ(encabezados(), c.encabezados);
            sinBorrado(registro.textos());
        }
        EXPECT_EQ(directa.Execute(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL"))[0].toLong(), 7);
    }
}

TEST(Chooser, LoadsChosenColumnsFirstAndMovesOnlyTheText)
{
    grid::FrmCampos f;
    f.gCampos = QStringLiteral("[A]|[B]|[C]|ID|");
    f.gCamposSel = QStringLiteral("[A], [C], ID");
    f.gOrdinalSel = QStringLiteral("1|3|");
    f.Form_Load();
    EXPECT_EQ(Lista(f), (QStringList{"+A", "+C", "-B"}));
    EXPECT_TRUE(f.gCampos.isEmpty());
    f.LstLista->setCurrentRow(1);
    f.ImgSube_Click();
    EXPECT_EQ(Lista(f), (QStringList{"-C", "+A", "-B"}));
    f.LstLista->item(0)->setCheckState(Qt::Checked);
    f.CmdAplica_Click();
    EXPECT_EQ(f.gCamposSel, QStringLiteral("[C], [A], [ID]"));
    EXPECT_EQ(f.gOrdinalSel, QStringLiteral("1|2|"));
    EXPECT_EQ(f.gCamposOrden, QStringLiteral("[C], [A], [B], [ID]"));
    EXPECT_FALSE(f.Cancelar);

    grid::FrmCampos g;
    g.gCampos = QStringLiteral("[A]|[B]|ID|");
    g.gCamposSel = QStringLiteral("[B]|");
    g.gCamposCheck = QStringLiteral("[A],B");
    g.Form_Load();
    EXPECT_EQ(Lista(g), (QStringList{"+B", "+A"}));
    g.LstLista->setCurrentRow(-1);
    g.ImgSube_Click();  // no selection: nothing moves
    g.ImgBaja_Click();
    EXPECT_EQ(Lista(g), (QStringList{"+B", "+A"}));
    g.ImgCancelar_Click();
    EXPECT_TRUE(g.Cancelar);
}

}  // namespace
}  // namespace gridtest
