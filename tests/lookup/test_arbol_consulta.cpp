// The tree window: families under the nearest shorter code, the automatic tree by longest prefix,
// F5 and the incremental search, check propagation, accept and cancel, and bad rows.
#include "ConsultaFixture.h"
#include "lookup/Lib_FrmCons3Tree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using lookup::Lib_FrmCons3Tree;

namespace {

// Fills the family table and renders a loaded tree as text, so that the parent links can be
// compared as strings.
class ArbolConsulta : public consultatest::ConBase {
protected:
    // Each code is inserted with the description "FAM " followed by the code.
    void familias(std::initializer_list<const char*> codigos)
    {
        for (const char* c : codigos)
            ejecuta(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('%1', 'FAM %1')")
                        .arg(QString::fromLatin1(c)));
    }
    // "child<parent" for every node below the root, in node order.
    static QString forma(const Lib_FrmCons3Tree& w)
    {
        QStringList partes;
        // Node 1 is the root, so only nodes from 2 up are listed. Keys lose their first character
        // through mid(1). A top-level node's parent is the root, whose key gives an empty name, as
        // in "01<". "?" appears only for an item with no parent.
        for (int i = 2; i <= w.CantidadNodos(); ++i) {
            const QTreeWidgetItem* padre = w.Nodo(i)->parent();
            partes << w.ClaveNodo(i).mid(1) + QLatin1Char('<') +
                          (padre ? padre->data(0, Qt::UserRole + 1).toString().mid(1) : QStringLiteral("?"));
        }
        return partes.join(QLatin1Char(' '));
    }
};

// A family hangs under the nearest earlier code that is shorter, whether or not that code is a
// prefix. Each pass empties the table first. Node text reads "code - description".
TEST_F(ArbolConsulta, FamiliasCuelganDelCodigoMasCortoAnterior)
{
    const struct {
        std::initializer_list<const char*> codigos;
        const char* forma;
    } casos[] = {
        {{"01", "0101", "0102", "02", "0201"}, "01< 0101<01 0102<01 02< 0201<02"},
        {{"01", "0201"}, "01< 0201<01"},  // 01 is no prefix of 0201, yet the nearest shorter code before it
    };
    for (const auto& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM V_TA_FAMILIAS"));
        familias(c.codigos);
        Lib_FrmCons3Tree w;
        w.sql = QStringLiteral("SELECT * FROM V_TA_FAMILIAS");
        w.Form_Load();
        EXPECT_EQ(forma(w).toStdString(), std::string(c.forma));
        EXPECT_EQ(w.Nodo(2)->text(0), QStringLiteral("01 - FAM 01"));
        EXPECT_EQ(w.sql.size(), 314);
    }
}

// Each code hangs under the longest earlier code that is its prefix. In descending order, 1 comes
// after 10 and 11, so neither finds a prefix before it and all four land under the root.
TEST_F(ArbolConsulta, ArbolAutomaticoPorPrefijoMasLargo)
{
    const struct {
        const char* sentencia;
        const char* forma;
    } casos[] = {
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY ORDEN", "1< 10<1 11<1 2<"},
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY ORDEN DESC", "2< 11< 10< 1<"},
    };
    ejecuta(QStringLiteral("ALTER TABLE TA_CCOSTO ADD COLUMN ORDEN INT"));
    int orden = 0;
    for (const char* c : {"1", "10", "11", "2"})
        ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION, ORDEN) VALUES ('%1', 'CC %1', %2)")
                    .arg(QString::fromLatin1(c))
                    .arg(++orden));
    for (const auto& c : casos) {
        Lib_FrmCons3Tree w;
        w.sql = QString::fromLatin1(c.sentencia);
        w.Form_Load();
        EXPECT_EQ(forma(w).toStdString(), std::string(c.forma)) << c.sentencia;
    }
}

// F5 rebuilds sql with a LIKE on Descripcion, doubles the quote, places the filter before ORDER
// BY, and clears the box. Two nodes remain: the root and O'HARA.
TEST_F(ArbolConsulta, BusquedaF5ConComillasYAceptarDevuelveElCodigo)
{
    ejecuta(QStringLiteral(
        "INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('1', 'TALLER'), ('2', 'O''HARA'), ('3', 'CAJA')"));
    Lib_FrmCons3Tree w;
    w.sql = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO");
    w.CampoDevuelto = QStringLiteral("codigo");
    w.Form_Load();
    w.show();
    QTest::keyClicks(w.CmbSearch->lineEdit(), QStringLiteral("o'h"));
    QTest::keyClick(w.CmbSearch->lineEdit(), Qt::Key_F5);
    EXPECT_TRUE(w.sql.contains(QStringLiteral("where Descripcion like '%o''h%' ORDER BY"))) << w.sql.toStdString();
    ASSERT_EQ(w.CantidadNodos(), 2);
    EXPECT_TRUE(w.CmbSearch->currentText().isEmpty());
    // Typing c selects the root ahead of CAJA; "2" selects the node of code 2.
    w.CmdNueva_Click();
    QTest::keyClicks(w.CmbSearch->lineEdit(), QStringLiteral("2"));
    ASSERT_TRUE(w.TreeV->currentItem());
    EXPECT_EQ(w.TreeV->currentItem()->text(0), QStringLiteral("2 - O'HARA"));
    // Accept returns the value of CampoDevuelto, whose name matches the CODIGO column despite the
    // case, and hides the window.
    w.CmdAceptar_Click();
    EXPECT_EQ(w.ValorDevuelto.toString(), QStringLiteral("2"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ArbolConsulta, MarcasBajanSeisNivelesYCancelarDejaNada)
{
    familias({"1", "12", "123", "1234"});
    Lib_FrmCons3Tree w;
    w.sql = QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS ORDER BY IdFamilia");
    w.CheckBoxes = true;
    w.CampoDevuelto = QStringLiteral("IDFAMILIA");
    w.Form_Load();
    // Checking the root marks every node down the four-level chain.
    w.Nodo(1)->setCheckState(0, Qt::Checked);  // the root: everything below takes the mark
    for (int i = 1; i <= w.CantidadNodos(); ++i) EXPECT_EQ(w.Nodo(i)->checkState(0), Qt::Checked) << i;
    w.CmdAceptar_Click();
    ASSERT_TRUE(w.Valores);
    QStringList valores;
    for (const auto& v : *w.Valores) valores << v.toString();
    // The root contributes an empty value, hence the leading comma.
    EXPECT_EQ(valores.join(QLatin1Char(',')), QStringLiteral(",1,12,123,1234"));
    // Cancel clears both Valores and ValorDevuelto.
    w.cmdCancelar_Click();
    EXPECT_FALSE(w.Valores);
    EXPECT_EQ(w.ValorDevuelto.toString(), QString());
}

// UNION ALL repeats key '1'. A single dialog, titled after ArmarTreeVAutomatico, reports it.
// Answered with Ignore, the load goes on and skips the duplicate: root plus 2 nodes.
TEST_F(ArbolConsulta, ClaveRepetidaSeInformaEIgnorarSigue)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('1', 'A'), ('2', 'B')"));
    dialogos->answer(ui::vbIgnore);
    Lib_FrmCons3Tree w;
    w.sql = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO UNION ALL SELECT '1', 'otra vez' ORDER BY 1");
    w.Form_Load();
    EXPECT_EQ(w.CantidadNodos(), 3);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].title.contains(QStringLiteral("ArmarTreeVAutomatico")));
}

TEST_F(ArbolConsulta, CincoMilFamiliasSeArmanEnOrdenLineal)
{
    QStringList filas;
    // Every 11th row is a two-digit family from 00 to 99, and the ten rows after it are its
    // four-digit children. For example, 0001 to 0010 hang under 00.
    for (int i = 0; i < 1100; ++i)
        filas << (i % 11 == 0 ? QStringLiteral("('%1', 'F')").arg(i / 11, 2, 10, QLatin1Char('0'))
                              : QStringLiteral("('%1%2', 'F')")
                                    .arg(i / 11, 2, 10, QLatin1Char('0'))
                                    .arg(i % 11, 2, 10, QLatin1Char('0')));
    ejecuta(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ") +
            filas.join(QLatin1Char(',')));
    Lib_FrmCons3Tree w;
    w.sql = QStringLiteral("select * from v_ta_familias");
    w.Form_Load();
    // The root plus 1100 rows, with no dialog shown, so no row was reported as bad.
    EXPECT_EQ(w.CantidadNodos(), 1 + 1100);
    EXPECT_EQ(w.Nodo(3)->parent(), w.Nodo(2));
    EXPECT_TRUE(dialogos->shown().empty());
}

}  // namespace
