// Form memory in a host window with every kind of control it keeps: the rows it writes, values back
// after the window is made again, one set of rows per control however often it is stored, rows
// shared through "@", the window kept on the screen, and a refused write that loses nothing.
#include "SchemaLoader.h"
#include "db/DB_Dll.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/data/Recordset.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "ui/MemoriaFormulario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

// The paged grid as the memory sees it: its type name, page size, chosen columns and inner grid.
namespace prueba {
// Paged grid found by its type name. PageSize and CamposSel are Qt properties on plain fields, and
// MsFlexGrid is the public inner grid whose column widths are stored.
class VxDbGridUDB : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint64 PageSize MEMBER pageSize)
    Q_PROPERTY(QString CamposSel MEMBER camposSel)
public:
    // Three columns whose header texts "Col0" to "Col2" become the names in the grid's ColWidth
    // rows.
    explicit VxDbGridUDB(QWidget* padre) : QWidget(padre), MsFlexGrid(new ctl::FlexGrid(this))
    {
        MsFlexGrid->setCols(3);
        MsFlexGrid->setRows(2);
        for (int c = 0; c < 3; ++c) MsFlexGrid->setTextMatrix(0, c, QStringLiteral("Col%1").arg(c));
        auto* interna = new QLineEdit(this);  // the grid's own edit box: never stored
        interna->setObjectName(QStringLiteral("TxtEdit"));
    }
    // 50 by default, so a stored 25 shows that the restore worked.
    qint64 pageSize = 50;
    QString camposSel;
    ctl::FlexGrid* MsFlexGrid;
};
}  // namespace prueba

namespace {

using testsupport::EntornoPrueba;
using testsupport::TempDatabase;

// Array elements are named "name_index" and given an Index property, yet their rows carry the bare
// name. DataField is set only when one is given.
template <typename W>
W* control(QWidget* padre, const char* nombre, const char* dataField = nullptr, int indice = -1)
{
    auto* w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre) + (indice >= 0 ? QStringLiteral("_%1").arg(indice) : QString()));
    if (dataField) w->setProperty("DataField", QString::fromLatin1(dataField));
    if (indice >= 0) w->setProperty("Index", indice);
    return w;
}

// The host: every kind, a key field, a password box, a frame holding a box.
struct Anfitrion {
    // The window sits at 100, 80 and is 700 by 500, so the stored Width and Height are 10500 and
    // 7500 at 15 per pixel.
    Anfitrion()
    {
        ventana->setObjectName(QStringLiteral("FrmPrueba"));
        ventana->setGeometry(100, 80, 700, 500);
        // Two elements of one array that share a name and a data field.
        clave0 = control<QLineEdit>(ventana.get(), "Txtfields", "IdArticulo", 0);
        clave1 = control<QLineEdit>(ventana.get(), "Txtfields", "IdArticulo", 1);
        nombre = control<QLineEdit>(ventana.get(), "txtNombre", "Nombre");
        secreto = control<QLineEdit>(ventana.get(), "txtClave", "Clave");
        // Password box; the tests expect it never to be written or overwritten.
        secreto->setEchoMode(QLineEdit::Password);
        activo = control<QCheckBox>(ventana.get(), "chkActivo", "Activo");
        marca0 = control<QCheckBox>(ventana.get(), "chkMarca", "Marca", 0);
        marca1 = control<QCheckBox>(ventana.get(), "chkMarca", "Marca", 1);
        optA = control<QRadioButton>(ventana.get(), "optA");
        optB = control<QRadioButton>(ventana.get(), "optB");
        optA->setChecked(true);
        lista = control<QComboBox>(ventana.get(), "cboLista", "Lista");
        lista->addItems({QStringLiteral("cero"), QStringLiteral("uno"), QStringLiteral("dos")});
        opciones = control<QListWidget>(ventana.get(), "lstOpciones", "Opciones");
        opciones->addItems({QStringLiteral("a"), QStringLiteral("b")});
        opciones->setSelectionMode(QAbstractItemView::MultiSelection);
        vista = control<ctl::ListView>(ventana.get(), "lvwItems");
        // No checkboxes, so only column widths and positions are stored.
        vista->setCheckboxes(false);
        vista->AddColumn(QStringLiteral("Codigo"), 80);
        vista->AddColumn(QStringLiteral("Descripcion"), 200);
        grilla = control<prueba::VxDbGridUDB>(ventana.get(), "grdPaginada");
        // The frame holds txtDentro, showing that controls inside containers are kept.
        auto* marco = control<QGroupBox>(ventana.get(), "fraDatos");
        dentro = control<QLineEdit>(marco, "txtDentro", "Dentro");
    }
    // Held by unique_ptr, so the window and all its children go when the host leaves its scope.
    std::unique_ptr<QWidget> ventana = std::make_unique<QWidget>();
    QLineEdit *clave0, *clave1, *nombre, *secreto, *dentro;
    QCheckBox *activo, *marca0, *marca1;
    QRadioButton *optA, *optB;
    QComboBox* lista;
    QListWidget* opciones;
    ctl::ListView* vista;
    prueba::VxDbGridUDB* grilla;
};

class MemoriaFormulario : public EntornoPrueba {
protected:
    // Opens the test database as the global connection and makes ANA the current user, the USUARIO
    // of the rows written.
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        abre(db::gDB(), base);
        sesion::session().gUsuarioActual = QStringLiteral("ANA");
    }
    long cuenta(const QString& condicion) const
    {
        ado::Recordset rs =
            db::gDB().gCnn.Execute(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE ") + condicion);
        return static_cast<long>(rs[0].toLong());
    }
    // Each row as its seven columns joined by '|', in ID order, so tests can compare the order
    // too.
    QStringList filas(const QString& condicion = QStringLiteral("1=1")) const
    {
        QStringList r;
        ado::Recordset rs = db::gDB().gCnn.Execute(
            QStringLiteral("SELECT FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR FROM "
                           "TA_CONFIG_FORM WHERE ") +
            condicion + QStringLiteral(" ORDER BY ID"));
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList f;
            for (int i = 0; i < 7; ++i) f << rs[i].text();
            r << f.join(u'|');
        }
        return r;
    }
    // Opens the database file through a second connection and adds a trigger that aborts any
    // insert whose NOMBRE equals `nombre`, so the engine's write fails at that control.
    void fallaAlInsertar(const char* nombre) const
    {
        ado::sqlite::Database archivo(schema::databasePath(base.folder(), base.database()), false);
        archivo.execScript(QStringLiteral("CREATE TRIGGER FALLA BEFORE INSERT ON TA_CONFIG_FORM WHEN NEW.NOMBRE = '%1' "
                                          "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;")
                               .arg(QLatin1String(nombre)));
    }

    TempDatabase base;
};

TEST_F(MemoriaFormulario, FilasQueEscribeCadaClase)
{
    Anfitrion a;
    // "A1" shows up in no row: the array keeps a single row, holding "B2".
    a.clave0->setText(QStringLiteral("A1"));
    a.clave1->setText(QStringLiteral("B2"));
    // Spaces and a quote are stored as given.
    a.nombre->setText(QStringLiteral(" Juan O'Brien "));
    a.secreto->setText(QStringLiteral("secreta"));
    a.activo->setChecked(true);
    a.marca1->setCheckState(Qt::PartiallyChecked);
    a.marca1->setTristate(true);
    // Element 1's partial state is written as 2.
    a.marca1->setCheckState(Qt::PartiallyChecked);
    a.lista->setCurrentIndex(2);
    a.opciones->item(1)->setSelected(true);
    // 90 pixels becomes 1350 in the row.
    a.vista->header()->resizeSection(0, 90);
    a.grilla->pageSize = 25;
    a.grilla->camposSel = QStringLiteral("Codigo,Nombre");
    // The 1500 passed here shows up unchanged, while the untouched columns are their pixel width
    // times 15.
    a.grilla->MsFlexGrid->setColWidth(1, 1500);
    a.dentro->setText(QStringLiteral("d"));
    ui::GrabaUltimosValoresDB(*a.ventana, QString(), QString(), true);

    // Booleans are written as the regional settings write them (es_AR in the tests).
    const QStringList esperadas = {
        "FrmPrueba|ANA|TextBox|Txtfields|Text|IdArticulo|B2",
        "FrmPrueba|ANA|TextBox|txtNombre|Text|Nombre| Juan O'Brien ",
        "FrmPrueba|ANA|CheckBox|chkActivo|Value|Activo|1",
        "FrmPrueba|ANA|CheckBox|chkMarca|Value|0|0",
        "FrmPrueba|ANA|CheckBox|chkMarca|Value|1|2",
        "FrmPrueba|ANA|OptionButton|optA|Value|optA|Verdadero",
        "FrmPrueba|ANA|OptionButton|optB|Value|optB|Falso",
        "FrmPrueba|ANA|ComboBox|cboLista|ListIndex|Lista|2",
        "FrmPrueba|ANA|ListBox|lstOpciones|List|Opciones|a",
        "FrmPrueba|ANA|ListBox|lstOpciones|Selected|Opciones|Falso",
        "FrmPrueba|ANA|ListBox|lstOpciones|List|Opciones|b",
        "FrmPrueba|ANA|ListBox|lstOpciones|Selected|Opciones|Verdadero",
        "FrmPrueba|ANA|ListView|lvwItems|ColWidth|Codigo|1350",
        "FrmPrueba|ANA|ListView|lvwItems|ColWidth|Descripcion|3000",
        "FrmPrueba|ANA|ListView|lvwItems|ColPosition|Codigo|1",
        "FrmPrueba|ANA|ListView|lvwItems|ColPosition|Descripcion|2",
        "FrmPrueba|ANA|VxDbGridUDB|grdPaginada|PageSize||25",
        "FrmPrueba|ANA|VxDbGridUDB|grdPaginada|CamposSel||Codigo,Nombre",
        "FrmPrueba|ANA|VxDbGridUDB|grdPaginada|ColWidth|Col0|" +
            QString::number(a.grilla->MsFlexGrid->columnWidth(0) * 15),
        "FrmPrueba|ANA|VxDbGridUDB|grdPaginada|ColWidth|Col1|1500",
        "FrmPrueba|ANA|VxDbGridUDB|grdPaginada|ColWidth|Col2|" +
            QString::number(a.grilla->MsFlexGrid->columnWidth(2) * 15),
        "FrmPrueba|ANA|TextBox|txtDentro|Text|Dentro|d",
        "FrmPrueba|ANA|FrmPrueba|FrmPrueba|Top||" + QString::number(a.ventana->y() * 15),
        "FrmPrueba|ANA|FrmPrueba|FrmPrueba|Left||" + QString::number(a.ventana->x() * 15),
        "FrmPrueba|ANA|FrmPrueba|FrmPrueba|Width||10500",
        "FrmPrueba|ANA|FrmPrueba|FrmPrueba|Height||7500",
    };
    // Compared as one joined string, so a failure prints both full lists and the order is checked
    // too.
    EXPECT_EQ(filas().join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
}

TEST_F(MemoriaFormulario, ValoresVuelvenAlRehacerLaVentana)
{
    {
        // This host lives only in this block, so its window is gone before the second host is
        // built.
        Anfitrion a;
        a.clave1->setText(QStringLiteral("B2"));
        // Stored with two spaces on each side; the restore trims them.
        a.nombre->setText(QStringLiteral("  Juan O'Brien  "));
        a.activo->setChecked(true);
        a.optB->setChecked(true);
        a.lista->setCurrentIndex(2);
        a.vista->header()->resizeSection(1, 150);
        a.grilla->pageSize = 25;
        a.grilla->camposSel = QStringLiteral(" Codigo ");
        a.grilla->MsFlexGrid->setColWidth(2, 2250);
        a.ventana->setGeometry(40, 30, 640, 480);
        ui::GrabaUltimosValoresDB(*a.ventana, QString(), QString(), false);
    }
    db::releaseGDB();  // a new run: a new connection
    abre(db::gDB(), base);
    Anfitrion b;
    // Set before restoring; the password is never stored, so it stays.
    b.secreto->setText(QStringLiteral("sin tocar"));
    b.vista->header()->moveSection(1, 0);  // the column is found by its header, wherever it stands
    ui::RecuperaUltimosValoresDB(*b.ventana, QString(), QString());
    EXPECT_EQ(b.clave1->text(), QStringLiteral("B2"));
    EXPECT_EQ(b.nombre->text(), QStringLiteral("Juan O'Brien"));
    EXPECT_TRUE(b.activo->isChecked());
    EXPECT_TRUE(b.optB->isChecked());
    EXPECT_FALSE(b.optA->isChecked());
    EXPECT_EQ(b.lista->currentIndex(), 2);
    // Column 1 keeps its 150 pixels even though it now stands first.
    EXPECT_EQ(b.vista->header()->sectionSize(1), 150);
    EXPECT_EQ(b.grilla->pageSize, 25);
    // Trimmed on restore.
    EXPECT_EQ(b.grilla->camposSel, QStringLiteral("Codigo"));
    // ColWidth reads back in the unit setColWidth took: 2250.
    EXPECT_EQ(b.grilla->MsFlexGrid->ColWidth(2), 2250);
    EXPECT_EQ(b.secreto->text(), QStringLiteral("sin tocar"));
    // Size and position come back as 640 by 480 at 40, 30.
    EXPECT_EQ(b.ventana->geometry().size(), QSize(640, 480));
    EXPECT_EQ(b.ventana->pos(), QPoint(40, 30));
}

TEST_F(MemoriaFormulario, UnControlGuardadoMuchasVecesDejaUnaFila)
{
    Anfitrion a;
    ui::GrabaUltimosValoresDB(*a.ventana, QString(), QString(), false);
    // Row count after one full store, compared at the end.
    const long total = cuenta(QStringLiteral("1=1"));
    for (int i = 0; i < 3; ++i) {
        // i=0 checks, i=1 unchecks, i=2 checks again, so the one row left holds 1.
        a.activo->setChecked(i % 2 == 0);
        ui::GrabaUltimosValoresDB(*a.ventana, QString(), QStringLiteral("chkActivo"), false);
    }
    EXPECT_EQ(cuenta(QStringLiteral("NOMBRE = 'chkActivo'")), 1);
    EXPECT_EQ(filas(QStringLiteral("NOMBRE = 'chkActivo'")),
              QStringList{"FrmPrueba|ANA|CheckBox|chkActivo|Value|Activo|1"});
    // By type name: both elements of the array and the other check box, once each.
    ui::GrabaUltimosValoresDB(*a.ventana, QString(), QStringLiteral("checkbox"), false);
    // The type name matches in any capitals, and the second call adds no rows. That leaves 3:
    // chkActivo and both chkMarca elements.
    ui::GrabaUltimosValoresDB(*a.ventana, QString(), QStringLiteral("CheckBox"), false);
    EXPECT_EQ(cuenta(QStringLiteral("TIPOOBJETO = 'CheckBox'")), 3);
    // A whole store again: the same number of rows, the window's place among them.
    ui::GrabaUltimosValoresDB(*a.ventana, QString(), QString(), false);
    EXPECT_EQ(cuenta(QStringLiteral("1=1")), total);
    // Top appears once, so the window's four rows are replaced, not added.
    EXPECT_EQ(cuenta(QStringLiteral("PROPIEDAD = 'Top'")), 1);
}

TEST_F(MemoriaFormulario, ElegidoDeLaGrillaPaginadaQuedaIntacto)
{
    // A row with "@" in its type, name and data field, holding the paged grid's chosen columns
    // under that shared name.
    db::gDB().gCnn.Execute(
        QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                       "VALUES ('FrmPrueba','ANA','@VxDbGrid','@VXDBGRID','CamposSel','@VxDbGrid','A,B')"));
    Anfitrion a;
    ui::GrabaUltimosValoresDB(*a.ventana, QString(), QString(), false);
    // The row is still there with its value after a full store.
    EXPECT_EQ(cuenta(QStringLiteral("NOMBRE = '@VXDBGRID' AND VALOR = 'A,B'")), 1);
}

TEST_F(MemoriaFormulario, ConArrobaLasFilasSonDeTodos)
{
    {
        Anfitrion a;
        a.nombre->setText(QStringLiteral("compartido"));
        // "@Sucursal" as the second argument makes the rows shared.
        ui::GrabaUltimosValoresDB(*a.ventana, QStringLiteral("@Sucursal"), QString(), false);
    }
    // Every row is under the form name joined with "@Sucursal" and has an empty user.
    EXPECT_EQ(cuenta(QStringLiteral("FORMULARIO = 'FrmPrueba@Sucursal' AND USUARIO = ''")),
              cuenta(QStringLiteral("1=1")));
    // A different user then reads the shared rows.
    sesion::session().gUsuarioActual = QStringLiteral("BETO");
    Anfitrion b;
    const QPoint antes = b.ventana->pos();
    ui::RecuperaUltimosValoresDB(*b.ventana, QStringLiteral("@Sucursal"), QString());
    EXPECT_EQ(b.nombre->text(), QStringLiteral("compartido"));
    EXPECT_EQ(b.ventana->pos(), antes);  // with OtrosParametros the window's place is not restored
    Anfitrion c;
    // Without the "@" argument, BETO's own rows are read.
    ui::RecuperaUltimosValoresDB(*c.ventana, QString(), QString());
    EXPECT_EQ(c.nombre->text(), QString());  // BETO's own rows: none
}

TEST_F(MemoriaFormulario, LaVentanaQuedaEnLaPantalla)
{
    Anfitrion a;
    // The screen size in pixels times 15 gives its size in the stored unit, for the rows placed
    // just past the edge.
    const QRect pantalla = a.ventana->screen()->geometry();
    const int anchoTw = pantalla.width() * 15;
    const int altoTw = pantalla.height() * 15;
    struct Caso {
        const char* nombre;
        QString top, left, width, height;
        QRect esperado;  // pixels
    };
    // "dentro": 600 and 900 at 15 per pixel give top 40 and left 60, and a size of 600 by 400.
    // Negative or past-edge positions go to 0, 0. A window that is too small is raised to 3500 on
    // both sides, and one that is too wide is cut to the screen width.
    const Caso casos[] = {
        {"dentro", "600", "900", "9000", "6000", QRect(60, 40, 600, 400)},
        {"negativos", "-300", "-15", "9000", "6000", QRect(0, 0, 600, 400)},
        {"mas alla", QString::number(altoTw + 15), QString::number(anchoTw + 15), "9000", "6000",
         QRect(0, 0, 600, 400)},
        {"chica", "150", "150", "1500", "1000", QRect(10, 10, 3500 / 15 + 1, 3500 / 15 + 1)},
        {"mas ancha que la pantalla", "0", "0", QString::number(anchoTw * 2), "6000",
         QRect(0, 0, pantalla.width(), 400)},
    };
    for (const Caso& c : casos) {
        // Each case starts with only its own four rows.
        db::gDB().gCnn.Execute(QStringLiteral("DELETE FROM TA_CONFIG_FORM"));
        for (const auto& [prop, valor] : {std::pair{"Top", c.top}, std::pair{"Left", c.left},
                                          std::pair{"Width", c.width}, std::pair{"Height", c.height}})
            db::gDB().gCnn.Execute(
                QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,"
                               "VALOR) VALUES ('FrmPrueba','ANA','FrmPrueba','FrmPrueba','%1','','%2')")
                    .arg(QLatin1String(prop), valor));
        // A control name limits the restore, yet the window's place and size are still applied.
        ui::RecuperaUltimosValoresDB(*a.ventana, QString(), QStringLiteral("txtNombre"));
        QRect r(a.ventana->pos(), a.ventana->size());
        if (c.esperado.width() == 3500 / 15 + 1) r.setSize(r.size() + QSize(1, 1));  // 3500 twips round to 233 px
        EXPECT_EQ(r, c.esperado) << c.nombre;
    }
    // A fixed window keeps its designed size.
    a.ventana->setFixedSize(300, 200);
    ui::RecuperaUltimosValoresDB(*a.ventana, QString(), QString());
    EXPECT_EQ(a.ventana->size(), QSize(300, 200));
}

TEST_F(MemoriaFormulario, EscrituraRechazadaNoPierdeNada)
{
    Anfitrion a;
    a.nombre->setText(QStringLiteral("primero"));
    // The first full store succeeds and gives the rows to compare against.
    ui::GrabaUltimosValoresDB(*a.ventana, QString(), QString(), false);
    const QStringList antes = filas();
    fallaAlInsertar("optA");  // midway through the window's rows
    a.nombre->setText(QStringLiteral("segundo"));
    // The insert for optA aborts, and the rows read back match the earlier ones exactly, "primero"
    // included, so a failed store changes nothing.
    ui::GrabaUltimosValoresDB(*a.ventana, QString(), QString(), false);
    EXPECT_EQ(filas(), antes);
    // Storing only optA fails the same way and also leaves every row as it was.
    ui::GrabaUltimosValoresDB(*a.ventana, QString(), QStringLiteral("optA"), false);
    EXPECT_EQ(filas(), antes);
}

TEST_F(MemoriaFormulario, ValoresHostilesNoDetienenAlLector)
{
    Anfitrion a;
    // Index 1 is set before restoring, so the row holding 0 shows that the box is left as it is.
    a.lista->setCurrentIndex(1);
    const auto fila = [](const char* tipo, const char* nombre, const char* prop, const char* campo, const char* valor) {
        db::gDB().gCnn.Execute(
            QStringLiteral(
                "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                "VALUES ('FrmPrueba','ANA','%1','%2','%3','%4','%5')")
                .arg(QLatin1String(tipo), QLatin1String(nombre), QLatin1String(prop), QLatin1String(campo),
                     QLatin1String(valor)));
    };
    // 7 is not a check state.
    fila("CheckBox", "chkActivo", "Value", "Activo", "7");
    fila("CheckBox", "chkMarca", "Value", "0", "letras");
    fila("ComboBox", "cboLista", "ListIndex", "Lista", "0");  // index 0 leaves the box as it is
    fila("ListView", "lvwItems", "ColWidth", "Codigo", "ancho");
    // A negative width.
    fila("VxDbGridUDB", "grdPaginada", "ColWidth", "Col0", "-99999");
    fila("TextBox", "txtDentro", "Text", "dentro", "llega");         // data field in other capitals
    fila("TextBox", "txtDentro", "Text", "Dentro", "segunda fila");  // a later row: the first wins
    // Stays -1 if the end-of-restore message never arrives.
    int errores = -1;
    // Catches the end-of-restore trace and reads the number after "Errores=" in its detail.
    ui::FijaTrazaMemoria([&](const QString& mensaje, const QString& detalle) {
        if (mensaje == QStringLiteral("RecuperaUltimosValoresDB fin"))
            errores = detalle.section(QStringLiteral("Errores="), 1).toInt();
    });
    ui::RecuperaUltimosValoresDB(*a.ventana, QString(), QString());
    // Clears the callback so later restores do not write into this test's local variable.
    ui::FijaTrazaMemoria({});
    // Three of the hostile rows count as errors, yet the reader goes on with the others.
    EXPECT_EQ(errores, 3);
    EXPECT_EQ(a.lista->currentIndex(), 1);
    EXPECT_FALSE(a.activo->isChecked());
    // -99999 leaves the column at 0.
    EXPECT_EQ(a.grilla->MsFlexGrid->ColWidth(0), 0);
    // The data field matches in any capitals, and of two rows for one control the first one is
    // applied.
    EXPECT_EQ(a.dentro->text(), QStringLiteral("llega"));
}

}  // namespace

#include "test_memoria_formulario.moc"
