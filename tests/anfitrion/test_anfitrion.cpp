// A host program's first hour: every window the README's section on hosting the family's windows
// names, opened exactly as it tells (the session of step 1, the article window shown modally and
// driven with keys, the lot and position dialogs through their calls, the voucher grids), with what
// each hands back. And the history's export dialog of such a host started on a machine left at C.
#include "articles/FrmArtAlta.h"
#include "db/DB_Dll.h"
#include "lots/PideSerieLote.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/MedidaTexto.h"
#include "platform/data/Recordset.h"
#include "platform/maker/SharedObjects.h"
#include "session/ControlAcceso.h"
#include "support/SesionDemo.h"
#include "support/TextoLegible.h"
#include "voucher_detail/ColumnasGrilla.h"
#include "vouchers/ClsCmnCptes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMultiMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace {

// Runs `pasos` inside the modal window's own loop once it is shown and active, as a user would act
// on it. The wait polls from the event loop and never blocks it: a window may run the loop while it
// opens, before it is shown.
void AlAbrirse(std::function<void(QWidget&)> pasos)
{
    auto* sondeo = new QTimer(qApp);
    auto plazo = std::make_shared<QDeadlineTimer>(15000);
    QObject::connect(sondeo, &QTimer::timeout, sondeo, [sondeo, plazo, pasos = std::move(pasos)] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool activa = modal != nullptr && modal->isVisible() && QApplication::activeWindow() == modal &&
                            QApplication::focusWidget() != nullptr;
        if (!activa && !plazo->hasExpired()) return;
        sondeo->stop();
        sondeo->deleteLater();
        if (activa)
            pasos(*modal);
        else
            ADD_FAILURE() << "no modal window came up";
    });
    sondeo->start(50);
}

// Keys to whatever holds the focus, one after the other.
void Teclea(const QString& texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
void Tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), tecla, modificadores);
}

// The items of a list, as they stand between its "|" marks: |A||B| holds A, an empty item and B.
QStringList Items(const QString& lista)
{
    QStringList items = lista.split(u'|');
    if (items.size() < 2) return {};
    return items.mid(1, items.size() - 2);
}

// A quantity the dialogs write, in the program's regional format ("1,5").
double Cantidad(const QString& texto) { return rt::readRegionalNumber(texto).value(); }

// The sum of the quantities of a position list: |POS*quantity|POS*quantity|.
double SumaPosiciones(const QString& lista)
{
    double suma = 0;
    for (const QString& entrada : Items(lista)) suma += Cantidad(entrada.section(u'*', 1));
    return suma;
}

// What the exit lists say was taken: the two lists walked together, the pairs of quantity 0 or "-"
// (the closing empty entry among them) skipped, each item split at the separator into lot and serial.
struct Tomado {
    QString lote;
    QString serie;
    double cantidad = 0;
};
constexpr QChar kSeparadorLoteSerie(0x00FF);  // ÿ
std::vector<Tomado> LoTomado(const QString& lotes, const QString& cantidades)
{
    const QStringList items = Items(lotes);
    const QStringList numeros = Items(cantidades);
    std::vector<Tomado> tomado;
    for (qsizetype i = 0; i < items.size() && i < numeros.size(); ++i) {
        if (numeros[i] == u"-" || Cantidad(numeros[i]) == 0) continue;
        tomado.push_back({items[i].section(kSeparadorLoteSerie, 0, 0), items[i].section(kSeparadorLoteSerie, 1),
                          Cantidad(numeros[i])});
    }
    return tomado;
}

// A code in the stored form as a host's own statement names it: 25 wide for an article or a lot, 4 for a
// deposit.
QString Clave(const QString& codigo, int ancho)
{
    return db::gDB().SQLValue(zz::gUtil().FormateaCodigo(codigo, ancho), QStringLiteral("'"));
}

class Anfitrion : public testsupport::SesionDemo {
protected:
    void SetUp() override
    {
        SesionDemo::SetUp();
        // From here on the host's windows are on screen as a user sees them: no scripted answers.
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
        anfitrion.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anfitrion));
    }

    QWidget anfitrion;
};

TEST_F(Anfitrion, AbreCadaVentanaComoLoDiceElReadme)
{
    // Article window, not from a lookup: an article loaded by its barcode, edited and saved with F2;
    // the window hides itself and hands back pAceptar and CodArtNuevo.
    const QString barras = uno(QStringLiteral("SELECT trim(CODIGOBARRA) FROM V_MA_ARTICULOS WHERE USALOTE = 0 AND "
                                              "USASERIE = 0 ORDER BY IDARTICULO LIMIT 1 OFFSET 30"));
    const QString codigo = uno(
        QStringLiteral("SELECT trim(IDARTICULO) FROM V_MA_ARTICULOS WHERE CODIGOBARRA = %1").arg(Clave(barras, 25)));
    ASSERT_FALSE(codigo.isEmpty());
    const QString descripcion =
        uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '%1'").arg(codigo));
    {
        articulos::FrmArtAlta ventana(&anfitrion);
        ventana.DesdeConsulta = false;
        AlAbrirse([&](QWidget&) {
            Teclea(barras);
            Tecla(Qt::Key_Return);
            // Loaded, and the focus on to the description, as a user waits to see.
            EXPECT_TRUE(QTest::qWaitFor([&ventana] {
                return ventana.ArticuloCargado() && QApplication::focusWidget() == ventana.txtFields[1];
            }));
            Tecla(Qt::Key_End);
            Teclea(QStringLiteral(" EDITADO"));
            Tecla(Qt::Key_F2);
        });
        ui::ShowModal(ventana);
        EXPECT_TRUE(ventana.pAceptar);
        // The barcode last looked up in the product service, not the saved article's code.
        EXPECT_EQ(ventana.CodArtNuevo, barras);
    }
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '%1'").arg(codigo)),
              descripcion + QStringLiteral(" EDITADO"));

    // An article loaded and the window closed with Esc: CodArtNuevo holds the loaded article's code in
    // the stored form, 25 wide.
    {
        articulos::FrmArtAlta ventana(&anfitrion);
        ventana.DesdeConsulta = true;
        AlAbrirse([&](QWidget&) {
            Teclea(barras);
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&ventana] { return ventana.ArticuloCargado(); }));
            Tecla(Qt::Key_Escape);
        });
        ui::ShowModal(ventana);
        EXPECT_FALSE(ventana.pAceptar);
        EXPECT_EQ(ventana.CodArtNuevo, QString(25 - codigo.size(), u' ') + codigo);
    }

    // From a lookup: a new article registered under a barcode only typed (no article has it, and the
    // master lookup is off) stays on screen after F2, with its new code on the status line and an
    // empty CodArtNuevo; the host finds its code by the barcode, named in its stored form (25 wide,
    // as an article code). Esc closes it.
    const QString barrasNueva = QStringLiteral("7790001000017");
    const QString porBarras = QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE CODIGOBARRA = ") +
                              db::gDB().SQLValue(zz::gUtil().FormateaCodigo(barrasNueva, 25), QStringLiteral("'"));
    ASSERT_TRUE(uno(porBarras).isEmpty());
    QString estado;
    {
        articulos::FrmArtAlta ventana(&anfitrion);
        ventana.DesdeConsulta = true;
        bool abiertaTrasGrabar = false;
        QString codigoTrasGrabar = QStringLiteral("no leido");
        AlAbrirse([&](QWidget&) {
            Teclea(barrasNueva);
            Tecla(Qt::Key_Return);
            ventana.txtFields[1]->setFocus();
            Teclea(QStringLiteral("ARTICULO DEL ANFITRION"));
            Tecla(Qt::Key_F2);
            abiertaTrasGrabar = ventana.isVisible();
            codigoTrasGrabar = ventana.CodArtNuevo;
            estado = ventana.LblProceso->text();
            Tecla(Qt::Key_Escape);
        });
        ui::ShowModal(ventana);
        EXPECT_TRUE(abiertaTrasGrabar);
        EXPECT_TRUE(codigoTrasGrabar.isEmpty()) << codigoTrasGrabar.toStdString();
        EXPECT_FALSE(ventana.pAceptar);
        EXPECT_TRUE(ventana.CodArtNuevo.isEmpty()) << ventana.CodArtNuevo.toStdString();
    }
    // The status line names the new article by its stored code, 25 wide.
    const QString nuevo = estado.section(QStringLiteral("articulo "), 1);
    EXPECT_EQ(nuevo.size(), 25) << estado.toStdString();
    EXPECT_EQ(uno(porBarras), nuevo);
    EXPECT_EQ(uno(QStringLiteral("SELECT CODIGOBARRA FROM V_MA_ARTICULOS WHERE IDARTICULO = %1")
                      .arg(db::gDB().SQLValue(nuevo, QStringLiteral("'")))),
              QStringLiteral("            7790001000017"));

    // Codes as the tables keep them and as the calls take them: the article right-aligned in 25
    // characters ("                     1049"), the deposit in 4 ("   1"); the calls are given "1049"
    // and "1", and a host's own statements name the stored form.
    const QString deposito1 = Clave(QStringLiteral("1"), 4);
    const QString almacenado =
        uno(QStringLiteral("SELECT a.IDARTICULO FROM V_MA_ARTICULOS a WHERE a.USALOTE = 1 AND "
                           "(SELECT SUM(l.CANTIDAD) FROM STK_SERIES_Y_LOTES l WHERE l.IDARTICULO = "
                           "a.IDARTICULO AND l.IDDEPOSITO = %1) >= 2 ORDER BY a.IDARTICULO")
                .arg(deposito1));
    const QString conLotes = almacenado.trimmed();
    ASSERT_FALSE(conLotes.isEmpty());
    EXPECT_EQ(almacenado, QString(25 - conLotes.size(), u' ') + conLotes);
    EXPECT_EQ(uno(QStringLiteral("SELECT IDDEPOSITO FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = %1 ORDER BY IDDEPOSITO")
                      .arg(Clave(conLotes, 25))),
              QStringLiteral("   1"));
    // The stock of each article and deposit names its deposit column Deposito, in the same form: the
    // article's row of deposit 1 is found by the stored forms, with the 2 or more its lots there hold.
    EXPECT_EQ(uno(QStringLiteral("SELECT Deposito FROM STK_STOCK WHERE IDARTICULO = %1 ORDER BY Deposito")
                      .arg(Clave(conLotes, 25))),
              QStringLiteral("   1"));
    EXPECT_EQ(
        uno(QStringLiteral("SELECT COUNT(*) FROM STK_STOCK WHERE IDARTICULO = %1 AND Deposito = %2 AND Stock >= 2")
                .arg(Clave(conLotes, 25), deposito1)),
        QStringLiteral("1"));

    // Lot dialogs: lots received (the earlier list proposed again and accepted) come back as one plain
    // list; lots taken from stock (the dialog's proposal accepted) as a pair for every row of the
    // dialog, read as the README tells.
    QString series, lotes;
    AlAbrirse([](QWidget&) { Tecla(Qt::Key_A, Qt::AltModifier); });
    lots::PideSerieLote(conLotes, 2, QString(), QStringLiteral("|L1|L2|"), series, lotes, false, true, false);
    EXPECT_EQ(lotes, QStringLiteral("|L1|L2|"));
    EXPECT_TRUE(series.isEmpty());

    ctl::FlexGrid lineas;  // the voucher's article grid, no other line of the article in it
    double cantidad = 2;
    QString deposito = QStringLiteral("1");
    QString lotesSalida, cantidadesSalida;
    AlAbrirse([](QWidget&) { Tecla(Qt::Key_A, Qt::AltModifier); });
    lots::PideSerieLote_Salidas(lineas, conLotes, QStringLiteral("Articulo"), cantidad, QString(), QString(),
                                lotesSalida, cantidadesSalida, true, false, false, deposito, true);
    EXPECT_EQ(cantidad, 2);
    EXPECT_EQ(deposito, QStringLiteral("1"));
    // As they come: as many items as quantities, the last pair the closing empty entry.
    EXPECT_EQ(Items(lotesSalida).size(), Items(cantidadesSalida).size())
        << lotesSalida.toStdString() << " " << cantidadesSalida.toStdString();
    EXPECT_EQ(Items(lotesSalida).value(Items(lotesSalida).size() - 1), QString(kSeparadorLoteSerie))
        << lotesSalida.toStdString();
    const std::vector<Tomado> tomado = LoTomado(lotesSalida, cantidadesSalida);
    ASSERT_FALSE(tomado.empty()) << lotesSalida.toStdString() << " " << cantidadesSalida.toStdString();
    double totalTomado = 0;
    bool soloDigitos = false;
    const QString deLote = QStringLiteral("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = %1 AND "
                                          "IDDEPOSITO = %2 AND NROLOTE = %3");
    for (const Tomado& t : tomado) {
        totalTomado += t.cantidad;
        EXPECT_TRUE(t.serie.isEmpty()) << t.serie.toStdString();
        // Each lot taken is one deposit 1 holds, with what was taken of it, named in the stored form.
        EXPECT_GE(Cantidad(uno(deLote.arg(Clave(conLotes, 25), Clave(deposito, 4), Clave(t.lote, 25)))), t.cantidad)
            << t.lote.toStdString();
        // An all-digit lot comes back trimmed, as the dialog shows it: named so, it is no lot on file.
        if (!t.lote.isEmpty() && std::all_of(t.lote.cbegin(), t.lote.cend(), [](QChar c) { return c.isDigit(); })) {
            soloDigitos = true;
            EXPECT_TRUE(uno(deLote.arg(Clave(conLotes, 25), Clave(deposito, 4),
                                       db::gDB().SQLValue(t.lote, QStringLiteral("'"))))
                            .isEmpty())
                << t.lote.toStdString();
        }
    }
    EXPECT_EQ(totalTomado, 2);
    // The demo's all-digit lot sorts first among the article's lots, so the dialog's proposal takes it.
    EXPECT_TRUE(soloDigitos) << lotesSalida.toStdString();

    // Position dialog: the automatic spread of a quantity with decimals accepted; the positions come
    // back with their quantities, written in the regional format.
    const QString conPosiciones = uno(QStringLiteral("SELECT IDARTICULO FROM AC_SALDOSLAYOUT WHERE IDDEPOSITO = %1 "
                                                     "GROUP BY IDARTICULO HAVING SUM(SALDO) >= 3 ORDER BY IDARTICULO")
                                          .arg(deposito1))
                                      .trimmed();
    ASSERT_FALSE(conPosiciones.isEmpty());
    const QString unidad =
        uno(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = %1").arg(Clave(conPosiciones, 25)));
    QString posiciones, lotesPosicion;
    AlAbrirse([](QWidget&) { Tecla(Qt::Key_A, Qt::AltModifier); });
    lots::PidePosicionLote(conPosiciones, unidad, 2.5, QStringLiteral("1"), QString(), QString(), posiciones,
                           lotesPosicion, true, true);
    EXPECT_TRUE(posiciones.contains(u',')) << posiciones.toStdString();
    EXPECT_EQ(SumaPosiciones(posiciones), 2.5) << posiciones.toStdString();
    EXPECT_EQ(Items(lotesPosicion).size(), Items(posiciones).size()) << lotesPosicion.toStdString();

    // Voucher grids: the four laid out in the host's window (the article grid's edit box left out),
    // then a stored invoice loaded into them by its key. The host's layout gives them their size first:
    // no column of the article grid is cut to that grid's width less 400 twips.
    const QString factura = uno(QStringLiteral("SELECT i.IdComprobante FROM V_MV_CPTEINSUMOS i WHERE i.TC = 'FC' AND "
                                               "EXISTS (SELECT 1 FROM V_MV_CPTETAREAS t WHERE t.TC = i.TC AND "
                                               "t.IdComprobante = i.IdComprobante) ORDER BY i.ID"));
    ASSERT_FALSE(factura.isEmpty());
    // A sales voucher's key: the type, the IdComprobante (branch of 4 digits, number of 8, letter) and
    // the IdComplemento.
    const ado::Recordset fila = db::gDB().gCnn.Execute(
        QStringLiteral("SELECT SUCURSAL, NUMERO, LETRA, IdComplemento, CUENTA, IdReparto FROM V_MV_CPTE WHERE TC = "
                       "'FC' AND IdComprobante = %1")
            .arg(db::gDB().SQLValue(factura, QStringLiteral("'"))));
    ASSERT_FALSE(fila.Eof());
    const QString sucursal = fila[QStringLiteral("SUCURSAL")].toString();
    const QString numero = fila[QStringLiteral("NUMERO")].toString();
    EXPECT_EQ(sucursal.size(), 4);
    EXPECT_EQ(numero.size(), 8);
    EXPECT_EQ(factura, sucursal + numero + fila[QStringLiteral("LETRA")].toString());
    const QString complemento = fila[QStringLiteral("IdComplemento")].toString();
    EXPECT_EQ(complemento, QStringLiteral("0"));

    ctl::FlexGrid tareas(&anfitrion), articulos(&anfitrion), otros(&anfitrion), totales(&anfitrion);
    QLineEdit edicion(&anfitrion), edicion3(&anfitrion);
    anfitrion.resize(1000, 700);  // a voucher window's design size
    auto* disposicion = new QVBoxLayout(&anfitrion);
    const auto dispone = [disposicion](std::initializer_list<ctl::FlexGrid*> grillas) {
        for (ctl::FlexGrid* g : grillas) disposicion->addWidget(g);
        disposicion->activate();
    };
    dispone({&tareas, &articulos, &otros, &totales});
    const ctl::MedidaVentana medida(anfitrion);
    vouchers::ClsCmnCptes clase;
    clase.InicializaGrids(&tareas, &articulos, &otros, &edicion, nullptr, &edicion3, &medida, QStringLiteral("FC"),
                          &totales);
    EXPECT_EQ(totales.Cols(), 3);
    for (int c = 1; c < articulos.Cols(); ++c) EXPECT_LT(articulos.ColWidth(c), articulos.Width() - 400) << c;
    // The arguments in the README's order, each named as it says.
    const bool inicializar = true;
    ado::Recordset cabecera;
    const bool compras = false;
    const QString proveedor;
    short idRepartoRM = 0;
    const bool convertirMoneda = false;
    const QString whrTareas, cpteDestino, whrInsumos;
    QString letraDestino;
    const bool esModificacion = false;
    clase.AsignarDatosComprobante(QStringLiteral("FC"), factura, complemento, &tareas, &articulos, &otros, inicializar,
                                  &cabecera, compras, proveedor, idRepartoRM, convertirMoneda, whrTareas, cpteDestino,
                                  letraDestino, esModificacion, whrInsumos);
    ASSERT_TRUE(cabecera.isOpen());
    ASSERT_FALSE(cabecera.Eof());
    EXPECT_EQ(cabecera[QStringLiteral("IdComprobante")].toString(), factura);
    EXPECT_EQ(cabecera[QStringLiteral("CUENTA")].toString(), fila[QStringLiteral("CUENTA")].toString());
    EXPECT_EQ(idRepartoRM, fila[QStringLiteral("IdReparto")].toInt());
    EXPECT_TRUE(letraDestino.isEmpty());
    // The article grid holds the code in the short form, the one PideSerieLote_Salidas is given: it
    // finds this line by it, not by the stored form.
    const QString primerArticulo =
        uno(QStringLiteral("SELECT IdArticulo FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IdComprobante = %1 ORDER BY ID")
                .arg(db::gDB().SQLValue(factura, QStringLiteral("'"))));
    EXPECT_EQ(primerArticulo.size(), 25);
    EXPECT_EQ(articulos.TextMatrix(1, voucher_detail::art::Codigo), primerArticulo.trimmed());
    articulos.setTextMatrix(1, voucher_detail::art::NroLote, QStringLiteral("|L9|"));
    articulos.setTextMatrix(1, voucher_detail::art::NroSerie, QStringLiteral("|1|"));
    QString lotesEnGrilla, cantidadesEnGrilla;
    lots::CuentaLotesEnGrilla(articulos, primerArticulo.trimmed(), lotesEnGrilla, cantidadesEnGrilla);
    EXPECT_TRUE(lotesEnGrilla.startsWith(QStringLiteral("|L9|"))) << lotesEnGrilla.toStdString();
    lots::CuentaLotesEnGrilla(articulos, primerArticulo, lotesEnGrilla, cantidadesEnGrilla);
    EXPECT_TRUE(lotesEnGrilla.isEmpty()) << lotesEnGrilla.toStdString();
    EXPECT_FALSE(tareas.TextMatrix(1, voucher_detail::tarea::Descripcion).trimmed().isEmpty());
    // Each grid ends with an empty row after the lines loaded.
    EXPECT_TRUE(articulos.TextMatrix(articulos.Rows() - 1, voucher_detail::art::Codigo).isEmpty());
    EXPECT_TRUE(tareas.TextMatrix(tareas.Rows() - 1, voucher_detail::tarea::Descripcion).isEmpty());

    // A purchase voucher is keyed by its supplier's account instead: the vouchers of several suppliers
    // share one IdComprobante, and each account loads its own lines.
    const QString compra =
        uno(QStringLiteral("SELECT IdComprobante FROM C_MV_CPTEINSUMOS WHERE TC = 'FCC' GROUP BY "
                           "IdComprobante HAVING COUNT(DISTINCT CUENTA) > 1 ORDER BY IdComprobante"));
    ASSERT_FALSE(compra.isEmpty());
    QStringList primeros;
    for (const QString& cuenta :
         columna(QStringLiteral("SELECT DISTINCT CUENTA FROM C_MV_CPTEINSUMOS WHERE TC = 'FCC' AND IdComprobante = %1 "
                                "ORDER BY CUENTA")
                     .arg(db::gDB().SQLValue(compra, QStringLiteral("'"))))) {
        ctl::FlexGrid tareasCompra(&anfitrion), articulosCompra(&anfitrion), otrosCompra(&anfitrion);
        dispone({&tareasCompra, &articulosCompra, &otrosCompra});
        clase.InicializaGrids(&tareasCompra, &articulosCompra, &otrosCompra, &edicion, nullptr, &edicion3, &medida,
                              QStringLiteral("FCC"), nullptr);
        short reparto = 0;
        QString letra;
        clase.AsignarDatosComprobante(QStringLiteral("FCC"), compra, QString(), &tareasCompra, &articulosCompra,
                                      &otrosCompra, true, nullptr, true, cuenta, reparto, false, QString(), QString(),
                                      letra, false, QString());
        const QString primero = uno(
            QStringLiteral("SELECT trim(IdArticulo) FROM C_MV_CPTEINSUMOS WHERE TC = 'FCC' AND "
                           "IdComprobante = %1 AND CUENTA = %2 ORDER BY ID")
                .arg(db::gDB().SQLValue(compra, QStringLiteral("'")), db::gDB().SQLValue(cuenta, QStringLiteral("'"))));
        EXPECT_EQ(articulosCompra.TextMatrix(1, voucher_detail::art::Codigo), primero) << cuenta.toStdString();
        primeros << primero;
    }
    primeros.removeDuplicates();
    EXPECT_GT(primeros.size(), 1);

    // The end of the session: its row closed and the shared objects released.
    sesion::FinalizaAplicacion();
}

// What the history's export dialog shows in a host started on a machine that made no regional
// choice: LANG=C.UTF-8, or no locale variable at all. The environment is the process's own from its
// start (Qt reads it once), so each case is a host process of its own.
TEST(DialogosDeQt, EnCastellanoEnUnaMaquinaSinEleccionRegional)
{
    const QTemporaryDir carpeta;
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("Planillas")));
    const QDateTime modificada(QDate(2026, 12, 14), QTime(15, 15, 38));
    // Two spreadsheets, one of them with a name longer than the list opens wide enough for.
    const QString largo = QStringLiteral("liquidacion de aplicaciones de proveedores de diciembre.xls");
    for (const QString& nombre : {QStringLiteral("previa.xls"), largo}) {
        QFile planilla(carpeta.filePath(nombre));
        ASSERT_TRUE(planilla.open(QIODevice::WriteOnly));
        ASSERT_EQ(planilla.write(QByteArray(1536, 'x')), 1536);
        ASSERT_TRUE(planilla.flush());  // written before the time is set, or the write would set it again
        ASSERT_TRUE(planilla.setFileTime(modificada, QFileDevice::FileModificationTime));
    }
    const QLocale argentina(QLocale::Spanish, QLocale::Argentina);
    const QString fecha = argentina.toString(modificada, QLocale::ShortFormat);
    ASSERT_EQ(fecha, QStringLiteral("14/12/26 15:15"));
    const QStringList ingles{QStringLiteral("Folder"),
                             QStringLiteral("Save"),
                             QStringLiteral("&Save"),
                             QStringLiteral("Cancel"),
                             QStringLiteral("Look in:"),
                             QStringLiteral("File &name:"),
                             QStringLiteral("Files of type:"),
                             QStringLiteral("Name"),
                             QStringLiteral("Size"),
                             QStringLiteral("Type"),
                             QStringLiteral("Date Modified"),
                             QStringLiteral("Back"),
                             QStringLiteral("Forward"),
                             QStringLiteral("Parent Directory"),
                             QStringLiteral("Create New Folder"),
                             QStringLiteral("List View"),
                             QStringLiteral("Detail View")};

    // The history's export dialog, and a plain file dialog that the host opens itself.
    for (const char* dialogoDe : {"--dialogo-xls", "--dialogo-propio"})
        for (const std::optional<QString>& lang :
             {std::optional(QStringLiteral("C.UTF-8")), std::optional<QString>()}) {
            const std::string caso =
                std::string(dialogoDe) + ", " + (lang ? "LANG=" + lang->toStdString() : std::string("LANG unset"));
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            for (const QString& variable : entorno.keys())
                if (variable.startsWith(QStringLiteral("LC_")) || variable == u"LANG" || variable == u"LANGUAGE")
                    entorno.remove(variable);
            if (lang) entorno.insert(QStringLiteral("LANG"), *lang);
            QProcess host;
            host.setProcessEnvironment(entorno);
            host.setWorkingDirectory(carpeta.path());
            host.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(dialogoDe)});
            ASSERT_TRUE(host.waitForFinished(60000)) << caso;
            const QString salida = QString::fromUtf8(host.readAllStandardOutput());
            ASSERT_EQ(host.exitCode(), 0) << caso << "\n" << host.readAllStandardError().toStdString();

            QMultiMap<QString, QString> visto;
            for (const QString& linea : salida.split(u'\n', Qt::SkipEmptyParts))
                visto.insert(linea.section(u'\t', 0, 0), linea.section(u'\t', 1));
            EXPECT_EQ(visto.value(QStringLiteral("titulo")), QStringLiteral("Buscar Archivos")) << caso;
            const QStringList botones = visto.values(QStringLiteral("boton"));
            EXPECT_TRUE(botones.contains(QStringLiteral("&Guardar")))
                << caso << " " << botones.join(u',').toStdString();
            EXPECT_TRUE(botones.contains(QStringLiteral("Cancelar")))
                << caso << " " << botones.join(u',').toStdString();
            QStringList columnas = visto.values(QStringLiteral("columna"));
            std::reverse(columnas.begin(), columnas.end());  // a multimap gives the last value first
            EXPECT_EQ(columnas, (QStringList{QStringLiteral("Nombre"), QStringLiteral("Tamaño"), QStringLiteral("Tipo"),
                                             QStringLiteral("Última modificación")}))
                << caso;
            // At the size it opens with, every title whole and in view, as are the sizes and dates; the
            // name and type columns give way, and what they cut shows whole in its tool tip.
            EXPECT_TRUE(visto.values(QStringLiteral("columna cortada")).isEmpty())
                << caso << ": " << visto.values(QStringLiteral("columna cortada")).join(u',').toStdString();
            EXPECT_TRUE(visto.values(QStringLiteral("columna fuera de vista")).isEmpty())
                << caso << ": " << visto.values(QStringLiteral("columna fuera de vista")).join(u',').toStdString();
            const QStringList cortadas = visto.values(QStringLiteral("celda cortada"));
            EXPECT_FALSE(cortadas.isEmpty()) << caso << ": the long name fits, so nothing gave way";
            for (const QString& cortada : cortadas) {
                const QStringList partes = cortada.split(u'|');
                ASSERT_EQ(partes.size(), 3) << caso << " " << cortada.toStdString();
                EXPECT_TRUE(partes[0] == u"0" || partes[0] == u"2") << caso << ": " << cortada.toStdString();
                EXPECT_EQ(partes[2], partes[1]) << caso << ": " << cortada.toStdString();
            }
            const QStringList filas = visto.values(QStringLiteral("fila"));
            const auto fila = [&filas](const QString& nombre) {
                for (const QString& f : filas)
                    if (f.section(u'|', 0, 0) == nombre) return f.split(u'|');
                return QStringList();
            };
            const QStringList sub = fila(QStringLiteral("Planillas"));
            ASSERT_EQ(sub.size(), 4) << caso << " " << filas.join(u',').toStdString();
            EXPECT_EQ(sub[2], QStringLiteral("Carpeta")) << caso;
            for (const QString& nombre : {QStringLiteral("previa.xls"), largo}) {
                const QStringList archivo = fila(nombre);
                ASSERT_EQ(archivo.size(), 4) << caso << " " << filas.join(u',').toStdString();
                EXPECT_EQ(archivo[1], argentina.formattedDataSize(1536)) << caso;
                EXPECT_EQ(archivo[2], QStringLiteral("hoja de cálculo de Excel")) << caso;
                EXPECT_EQ(archivo[3], fecha) << caso;
            }
            for (auto it = visto.cbegin(); it != visto.cend(); ++it)
                EXPECT_FALSE(ingles.contains(it.value())) << caso << ": " << it.value().toStdString();
        }
}

}  // namespace
