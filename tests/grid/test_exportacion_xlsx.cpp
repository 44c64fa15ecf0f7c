// The workbook export read back from the file: which columns go, what each cell becomes (numbers,
// dates, texts), the heading's looks, widths, what happens when the folder cannot be written, and
// what the user is told when no program opens the workbook.
#include "GrillaFixture.h"
#include "LectorXlsx.h"
#include "support/AbridorDePrueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace gridtest {
namespace {

class Exportacion : public ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        ASSERT_TRUE(carpeta.isValid());
        grid::FijaCarpetaExportacion(carpeta.path());
    }
    // Row numbers, an amount column, a hidden column, a date column and a text column.
    static void llena(ctl::FlexGrid& g, const std::vector<QStringList>& filas)
    {
        g.setCols(5);
        g.setRows(static_cast<int>(filas.size()) + 1);
        const QStringList titulos = {"", "IMPORTE", "OCULTA", "FECHA", "TEXTO"};
        for (int c = 0; c < 5; ++c) g.setTextMatrix(0, c, titulos[c]);
        for (int r = 0; r < static_cast<int>(filas.size()); ++r) {
            g.setTextMatrix(r + 1, 0, QString::number(r + 1));
            for (int c = 1; c < 5; ++c) g.setTextMatrix(r + 1, c, filas[static_cast<std::size_t>(r)].value(c - 1));
        }
        g.setColWidth(0, 600);
        g.setColWidth(1, 1800);
        g.setColWidth(2, 50);  // hidden
        g.setColWidth(3, 900);
        // column 4 keeps the default width (-1)
    }
    QStringList archivos() const { return QDir(carpeta.path()).entryList(QDir::Files); }
    QTemporaryDir carpeta;
};

TEST_F(Exportacion, CellsBecomeNumbersDatesAndTextsWithTheHeadingOnBlue)
{
    ctl::FlexGrid g;
    llena(g, {{"150,75", "x", "25/03/2021", "  hola  "},
              {"-150,75", "x", "5/3/2021", ""},
              {"0", "x", "31/02/2021", "1.234,5"},
              {"1.000.000,1234", "x", "texto", "O'Brien & <b>"}});
    const QString archivo = grid::ExportaExcelHFlexGrid(g, true, QString(), QString(), -1, -1, -1);
    ASSERT_FALSE(archivo.isEmpty());
    EXPECT_EQ(archivos(), QStringList{QFileInfo(archivo).fileName()});
    EXPECT_EQ(abiertos, QStringList{archivo});
    EXPECT_EQ(grid::FilaExcel(), 1.0);
    const LectorXlsx x(archivo);

    // Heading: row 1, the hidden column left out, the next column moved left.
    struct Encabezado {
        QString ref, texto;
    };
    for (const Encabezado& e :
         std::vector<Encabezado>{{"A1", ""}, {"B1", "IMPORTE"}, {"C1", "FECHA"}, {"D1", "TEXTO"}}) {
        EXPECT_EQ(x.celda(e.ref).valor, e.texto) << e.ref.toStdString();
        const EstiloXlsx s = x.estilo(e.ref);
        EXPECT_TRUE(s.negrita);
        EXPECT_EQ(s.colorLetra, QStringLiteral("FFFFFFFF"));
        EXPECT_EQ(s.colorFondo, QStringLiteral("FF0000FF"));
        EXPECT_TRUE(s.borde);
    }
    EXPECT_FALSE(x.contiene(QStringLiteral("E1")));

    struct Caso {
        QString ref, tipo, valor, formato;
    };
    const std::vector<Caso> casos = {
        {"A2", "n", "1", "General"},
        {"B2", "n", "150.75", "General"},           // a positive amount is a number
        {"C2", "n", "44280", "dd/mm/yyyy"},         // 25/03/2021 is a date
        {"D2", "inlineStr", "hola", "General"},     // text, trimmed
        {"B3", "inlineStr", "-150,75", "General"},  // no positive amount: text as it stands
        {"C3", "inlineStr", "5/3/2021", ""},        // one-digit first part: not taken as a date
        {"B4", "inlineStr", "0", "General"},
        {"C4", "inlineStr", "31/02/2021", ""},  // no such day
        {"D4", "n", "1234.5", "General"},
        {"B5", "n", "1000000.1234", "General"},
        {"C5", "inlineStr", "texto", ""},
        {"D5", "inlineStr", "O'Brien & <b>", "General"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(x.celda(c.ref).tipo, c.tipo) << c.ref.toStdString();
        EXPECT_EQ(x.celda(c.ref).valor, c.valor) << c.ref.toStdString();
        if (!c.formato.isEmpty()) {
            EXPECT_EQ(x.estilo(c.ref).formato, c.formato) << c.ref.toStdString();
        }
    }
    EXPECT_FALSE(x.contiene(QStringLiteral("D3")));  // an empty cell stays empty
    // A date was written: its whole column takes the date format and widths fit the contents.
    EXPECT_EQ(x.formatoColumna(3), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(x.formatoColumna(2), QStringLiteral("General"));
    EXPECT_NEAR(x.ancho(4), 15.71, 0.01);  // "O'Brien & <b>" and the padding
}

// Every way the regional reading takes an amount stays a number, a text that only looks like one stays
// a text, and a date met again in later rows is a date each time (as is a non-date each time a text).
TEST_F(Exportacion, AmountsInEveryRegionalWritingAndDatesMetAgain)
{
    ctl::FlexGrid g;
    llena(g, {{" 1 234,50 ", "", "12/05/2024", ""},
              {",5", "", "ANA/PC1", ""},
              {"+7", "", "12/05/2024", ""},
              {"1,5E2", "", "ANA/PC1", ""},
              {"2.500", "", "13/05/2024", ""},
              {"0001A", "", "12/05/2024", ""},
              {"1-2", "", "", ""}});
    const QString archivo = grid::ExportaExcelHFlexGrid(g, false, QString(), QString(), -1, -1, -1);
    ASSERT_FALSE(archivo.isEmpty());
    const LectorXlsx x(archivo);
    struct Caso {
        QString ref, tipo, valor;
    };
    const std::vector<Caso> casos = {
        {"B2", "n", "1234.5"},
        {"B3", "n", "0.5"},
        {"B4", "n", "7"},
        {"B5", "n", "150"},
        {"B6", "n", "2500"},
        {"B7", "inlineStr", "0001A"},
        {"B8", "inlineStr", "1-2"},
        {"C2", "n", "45424"},
        {"C3", "inlineStr", "ANA/PC1"},
        {"C4", "n", "45424"},
        {"C5", "inlineStr", "ANA/PC1"},
        {"C6", "n", "45425"},
        {"C7", "n", "45424"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(x.celda(c.ref).tipo, c.tipo) << c.ref.toStdString();
        EXPECT_EQ(x.celda(c.ref).valor, c.valor) << c.ref.toStdString();
    }
}

TEST_F(Exportacion, TitleAndSubtitleMoveTheHeadingAndWidthsFollowTheGrid)
{
    ctl::FlexGrid g;
    llena(g, {{"10,5", "", "", "a"}});
    const QString archivo =
        grid::ExportaExcelHFlexGrid(g, false, QStringLiteral("Historial"), QStringLiteral("Cuenta C001"), 4, -1, -1);
    ASSERT_FALSE(archivo.isEmpty());
    EXPECT_EQ(grid::FilaExcel(), 3.0);
    EXPECT_EQ(grid::TituloExcel(), QStringLiteral("Historial"));
    const LectorXlsx x(archivo);
    EXPECT_EQ(x.celda(QStringLiteral("A1")).valor, QStringLiteral("Historial"));
    EXPECT_EQ(x.estilo(QStringLiteral("A1")).colorLetra, QStringLiteral("FFFF0000"));
    EXPECT_TRUE(x.estilo(QStringLiteral("A1")).negrita);
    EXPECT_EQ(x.celda(QStringLiteral("D1")).valor.size(), 5);  // server date "DD/MM"
    EXPECT_EQ(x.celda(QStringLiteral("A2")).valor, QStringLiteral("Cuenta C001"));
    EXPECT_EQ(x.celda(QStringLiteral("B3")).valor, QStringLiteral("IMPORTE"));
    EXPECT_EQ(x.celda(QStringLiteral("B4")).valor, QStringLiteral("10.5"));
    // Grid widths in twips / 90: 1800 -> 20, 900 -> 10 (the file adds the cell padding).
    EXPECT_NEAR(x.ancho(2), 20.71, 0.01);
    EXPECT_NEAR(x.ancho(3), 10.71, 0.01);
    // Sheet column 4 asked for as a date column carries the date format.
    EXPECT_EQ(x.formatoColumna(4), QStringLiteral("d/m/yyyy;@"));
}

TEST_F(Exportacion, OnlyTheHeadingWhenTheGridHasNoDataRow)
{
    ctl::FlexGrid g;
    llena(g, {});
    const QString archivo = grid::ExportaExcelHFlexGrid(g, false, QString(), QString(), -1, -1, -1);
    const LectorXlsx x(archivo);
    EXPECT_EQ(x.celdas.size(), 4);
    EXPECT_EQ(x.celda(QStringLiteral("D1")).valor, QStringLiteral("TEXTO"));
}

TEST_F(Exportacion, AnUnwritableFolderIsReportedAndLeavesNoFile)
{
    QFile bloqueo(carpeta.filePath(QStringLiteral("no_es_carpeta")));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    grid::FijaCarpetaExportacion(bloqueo.fileName() + QStringLiteral("/sub"));
    ctl::FlexGrid g;
    llena(g, {{"1", "", "", "a"}});
    dialogos->answer(ui::vbOK);
    EXPECT_TRUE(grid::ExportaExcelHFlexGrid(g, true, QString(), QString(), -1, -1, -1).isEmpty());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown().front().prompt.startsWith(QStringLiteral("No se pudo grabar la planilla ")));
    EXPECT_EQ(archivos(), QStringList{QStringLiteral("no_es_carpeta")});
    EXPECT_TRUE(abiertos.isEmpty());
}

TEST_F(Exportacion, TheGridsExcelButtonExportsThePageShown)
{
    auditoria(QStringLiteral("C001"), 7);
    carga(Historial(QStringLiteral("C001")));
    grilla->Toolbar1_ButtonClick(QStringLiteral("excel"));
    ASSERT_EQ(abiertos.size(), 1);
    const LectorXlsx x(abiertos.front());
    EXPECT_EQ(x.celda(QStringLiteral("B1")).valor, QStringLiteral("CUENTA"));
    EXPECT_EQ(x.celda(QStringLiteral("B6")).valor, QStringLiteral("C001"));
    EXPECT_FALSE(x.contiene(QStringLiteral("B7")));  // page 1 only
    const int importe = columnaDe(QStringLiteral("IMPORTE")) + 1;
    const QString ref = QString(QChar(u'A' + importe - 1)) + u'2';
    EXPECT_EQ(x.celda(ref).tipo, QStringLiteral("n"));
    EXPECT_EQ(x.celda(ref).valor, QStringLiteral("1"));
}

// The "X" button hands the workbook to the desktop's opener; where no program takes it (the opener
// finds none, fails, or there is no opener), the workbook stays written and the user is told its
// whole path. Where a program takes it, nothing is said.
TEST_F(Exportacion, TheExcelButtonSaysWhereTheWorkbookLiesWhenNoProgramOpensIt)
{
    auditoria(QStringLiteral("C001"), 2);
    carga(Historial(QStringLiteral("C001")));
    zz::Equipo::RestableceLanzador();  // the desktop's own opener, as the test's PATH offers it
    struct Caso {
        const char* nombre;
        QByteArray xdgOpen;  // empty: no opener on PATH
        bool abre;
    };
    const std::vector<Caso> casos = {
        {"a program takes it", "exit 0", true},
        {"no program for workbooks", "echo 'xdg-open: no method available for opening' >&2; exit 3", false},
        {"the program fails", "exit 4", false},
        {"no opener at all", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (!c.abre) dialogos->answer(ui::vbOK);
        const QStringList antes = archivos();
        const std::size_t avisos = dialogos->shown().size();
        QStringList recibidos;
        {
            const testsupport::AbridorDePrueba abridor;  // PATH comes back at its end, for the reader's unzip
            if (!c.xdgOpen.isEmpty()) abridor.pon(QStringLiteral("xdg-open"), c.xdgOpen);
            grilla->Toolbar1_ButtonClick(QStringLiteral("Excel"));
            recibidos = abridor.recibidos();
        }

        QStringList nuevos = archivos();
        for (const QString& a : antes) nuevos.removeOne(a);
        ASSERT_EQ(nuevos.size(), 1);
        const QString ruta = QDir(carpeta.path()).absoluteFilePath(nuevos.front());
        EXPECT_TRUE(nuevos.front().startsWith(QStringLiteral("Exportacion_")) &&
                    ruta.endsWith(QStringLiteral(".xlsx")));
        EXPECT_EQ(LectorXlsx(ruta).celda(QStringLiteral("B1")).valor, QStringLiteral("CUENTA"));  // whole, readable
        if (!c.xdgOpen.isEmpty()) {
            EXPECT_EQ(recibidos, QStringList{ruta});
        }
        if (c.abre) {
            EXPECT_EQ(dialogos->shown().size(), avisos);
            continue;
        }
        ASSERT_EQ(dialogos->shown().size(), avisos + 1);
        const ui::ShownBox& aviso = dialogos->shown().back();
        EXPECT_EQ(aviso.title, QStringLiteral("Aviso al Usuario"));
        EXPECT_EQ(aviso.prompt,
                  QStringLiteral("No se pudo abrir la planilla porque no hay en este equipo un programa que abra "
                                 "planillas.\r\nLa planilla quedó guardada en:\r\n") +
                      ruta);
    }
    EXPECT_TRUE(abiertos.isEmpty());  // nothing went through the recorder the fixture had set
}

// A host that asks for the whole statement gets every row in the statement's order, from any page,
// and no row of another account; the page in view stays as it was.
TEST_F(Exportacion, TheWholeQueryExportWritesEveryRowInOrderFromAnyPage)
{
    auditoria(QStringLiteral("C001"), 12);
    auditoria(QStringLiteral("C002"), 3);
    carga(Historial(QStringLiteral("C001")));
    grilla->setExportaConsultaCompleta(true);
    grilla->CargarPagina(2);
    const QString pagina = grilla->MsFlexGrid->TextMatrix(1, columnaDe(QStringLiteral("IMPORTE")));
    grilla->Toolbar1_ButtonClick(QStringLiteral("excel"));
    ASSERT_EQ(abiertos.size(), 1);
    const LectorXlsx x(abiertos.front());
    const QChar importe(u'A' + columnaDe(QStringLiteral("IMPORTE")));
    EXPECT_EQ(x.celda(QStringLiteral("B1")).valor, QStringLiteral("CUENTA"));
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(x.celda(QStringLiteral("B%1").arg(i + 1)).valor, QStringLiteral("C001")) << i;
        EXPECT_EQ(x.celda(importe + QString::number(i + 1)).valor, QString::number(i)) << i;
    }
    EXPECT_FALSE(x.contiene(QStringLiteral("B14")));
    EXPECT_EQ(grilla->MsFlexGrid->TextMatrix(1, columnaDe(QStringLiteral("IMPORTE"))), pagina);
}

}  // namespace
}  // namespace gridtest
