// The error dialog and its log, and the reconnection after a lost connection.
#include "DbFixture.h"

#include "db/frmReconectar.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using dbtest::ConBase;
using dbtest::ConDialogos;

class Tratamiento : public ConDialogos {
protected:
    QTemporaryDir carpeta;
    QString log() const { return carpeta.path() + QStringLiteral("/errores.log"); }
    QString contenido() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll());
    }
};

TEST_F(Tratamiento, MuestraYAnotaLaRespuesta)
{
    db::DB_Dll objeto;
    objeto.setArchivoErrores(log());
    EXPECT_EQ(objeto.ArchivoErrores(), rt::Variant(log()));
    dialogos->answer(ui::vbRetry);
    const rt::RuntimeError error(3021, QStringLiteral(" Sin registro actual. "), QStringLiteral("ADODB.Recordset"));
    EXPECT_EQ(objeto.TratamientoErrores(error, std::nullopt, QStringLiteral("CierraRecordset")), ui::vbRetry);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    const ui::ShownBox& caja = dialogos->shown()[0];
    EXPECT_EQ(caja.prompt, QStringLiteral("Ha ocurrido el Siguiente Error (3021) Sin registro actual."));
    EXPECT_EQ(caja.title, QStringLiteral("ADODB.Recordset - CierraRecordset Aviso al operador!!! - 5 "));
    EXPECT_EQ(caja.buttons, ui::vbAbortRetryIgnore + ui::vbCritical);
    const QRegularExpression linea(
        QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: - CierraRecordset Mensaje Ha ocurrido el "
                       "Siguiente Error \\(3021\\) Sin registro actual\\. Respondi\\x{00F3} : Reintentar\\r\\n$"));
    EXPECT_TRUE(linea.match(contenido()).hasMatch()) << contenido().toStdString();
}

TEST_F(Tratamiento, SinRutinaYConSoloAceptar)
{
    db::DB_Dll objeto;
    objeto.setArchivoErrores(log());
    dialogos->answer(ui::vbOK);
    dialogos->answer(ui::vbYes);
    const rt::RuntimeError error(5, QStringLiteral("Argumento no válido"), QStringLiteral("Imputaciones"));
    EXPECT_EQ(objeto.TratamientoErrores(error, ui::vbOKOnly), ui::vbOK);
    EXPECT_EQ(objeto.TratamientoErrores(error, ui::vbYesNo), ui::vbYes);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Imputaciones Aviso al operador!!! - 5 "));
    const QStringList lineas = contenido().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_TRUE(lineas[0].endsWith(QStringLiteral(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (5) Argumento no "
                                                  "v\u00E1lido Respondi\u00F3 : ")));
    EXPECT_TRUE(lineas[1].endsWith(QStringLiteral("Respondi\u00F3 : S\u00ED")));
}

TEST_F(Tratamiento, ErrorCeroNoHaceNada)
{
    db::DB_Dll objeto;
    objeto.setArchivoErrores(log());
    EXPECT_EQ(objeto.TratamientoErrores(rt::RuntimeError(0, QString())), 0);
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_FALSE(QFile::exists(log()));
}

TEST_F(Tratamiento, PorDefectoEnLaCarpetaDelPrograma)
{
    const QString carpetaAnterior = rt::App().Path;
    rt::App().Path = carpeta.path();
    db::DB_Dll objeto;
    dialogos->answer(ui::vbIgnore);
    EXPECT_EQ(objeto.TratamientoErrores(rt::RuntimeError(13, QStringLiteral("Tipos no coinciden"))), ui::vbIgnore);
    rt::App().Path = carpetaAnterior;
    EXPECT_TRUE(QFile::exists(carpeta.path() + QStringLiteral("/VXERR.LOG")));
}

TEST_F(Tratamiento, NoSigueEnlacesSimbolicos)
{
    const QString victima = carpeta.path() + QStringLiteral("/otro.txt");
    {
        QFile f(victima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intacto");
    }
    ASSERT_TRUE(QFile::link(victima, log()));
    db::DB_Dll objeto;
    objeto.setArchivoErrores(log());
    dialogos->answer(ui::vbAbort);
    EXPECT_EQ(objeto.TratamientoErrores(rt::RuntimeError(13, QStringLiteral("x"))), ui::vbAbort);
    QFile f(victima);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("intacto"));
}

class Reconexion : public ConBase {
protected:
    db::DB_Dll& o() { return db::gDB(); }
    // Presses a button of the reconnect window as soon as the loop lets events run.
    static void presionaAlAparecer(const char* boton)
    {
        QTimer::singleShot(0, [boton] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* ventana = qobject_cast<db::frmReconectar*>(w))
                    ventana->findChild<QPushButton*>(QString::fromLatin1(boton))->click();
        });
    }
};

TEST_F(Reconexion, ReintentaConectarConservaLaConfiguracionDeLaSesion)
{
    o().gCnn.setCommandTimeout(45);
    o().gCnn.setIsolationLevel(ado::adXactReadUncommitted);
    o().gConnString = base.connectionString().replace(QStringLiteral("Connect Timeout=5;"), QString());
    EXPECT_TRUE(o().ReintentaConectar());
    EXPECT_TRUE(o().gOpenFlag);
    EXPECT_EQ(o().gCnn.CommandTimeout(), 45);
    EXPECT_EQ(o().gCnn.IsolationLevel(), ado::adXactReadUncommitted);
    EXPECT_EQ(o().gCnn.ConnectionTimeout(), 5);
    EXPECT_TRUE(o().gCnn.ConnectionString().endsWith(QStringLiteral(";Connect Timeout=5")));
}

// A second object (the statistics one) recovers from a lost connection by its own error list and
// never reads or rewrites the shared object's.
TEST_F(Reconexion, OtroObjetoSeReconectaConSuPropiaListaDeErrores)
{
    const auto falla = [] { db::gDB().gCnn.Execute(QStringLiteral("SELECT * FROM NO_EXISTE")); };
    EXPECT_THROW(falla(), rt::RuntimeError);
    const int erroresPrincipales = o().gCnn.Errors().Count();
    ASSERT_GT(erroresPrincipales, 0);

    db::DB_Dll otro;
    abre(otro);
    otro.gCnn.simulateConnectionLoss(0);
    long filas = 0;
    otro.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('7', 'Siete')"),
                            filas);
    EXPECT_EQ(o().gCnn.Errors().Count(), erroresPrincipales) << "the shared object's list is left alone";
    EXPECT_TRUE(otro.gCnn.Errors().empty());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCAJAS = '7'")), 1);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Reconexion, SinCadenaNoReconecta)
{
    db::DB_Dll vacio;
    EXPECT_FALSE(vacio.ReintentaConectar());
    EXPECT_FALSE(vacio.gOpenFlag);
}

TEST_F(Reconexion, PerdidaSilenciosaSeRecuperaSinPreguntar)
{
    o().gCnn.Execute(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('1', 'Caja')"));
    o().gCnn.simulateConnectionLoss(0);
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT DESCRIPCION FROM V_TA_CAJAS"), rs);
    ASSERT_TRUE(rs.isOpen());
    EXPECT_EQ(rs[0].toString(), QStringLiteral("Caja"));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Reconexion, IntentoSilenciosoFallidoPreguntaYLaVentanaReconecta)
{
    o().gCnn.simulateConnectionLoss(2);  // the silent attempt and the window's first attempt fail
    dialogos->answer(ui::vbYes);
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs);
    EXPECT_TRUE(rs.isOpen());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Conexión a la base de datos"));
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") +
                                                       base.server() + QStringLiteral(") ")));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbYesNo + ui::vbCritical);
}

TEST_F(Reconexion, ContadorEnDosPreguntaSinIntentoSilencioso)
{
    // Two losses whose silent attempts fail leave the counter at 2.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(o().ReintentaConectar());
        o().gCnn.simulateConnectionLoss(1);
        dialogos->answer(ui::vbNo);
        ado::Recordset rs;
        EXPECT_THROW(o().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs), rt::ProgramEnded);
    }
    // Now a loss that a silent attempt would mend still goes straight to the question.
    ASSERT_TRUE(o().ReintentaConectar());
    o().gCnn.simulateConnectionLoss(0);
    dialogos->answer(ui::vbNo);
    ado::Recordset rs;
    EXPECT_THROW(o().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs), rt::ProgramEnded);
    EXPECT_EQ(dialogos->shown().size(), 3u);
}

TEST_F(Reconexion, CerrarSistemaTerminaElPrograma)
{
    o().gCnn.simulateConnectionLoss(1000);
    dialogos->answer(ui::vbYes);
    presionaAlAparecer("cmdCancelar");
    ado::Recordset rs;
    EXPECT_THROW(o().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs), rt::ProgramEnded);
}

TEST_F(Reconexion, UnEnterAlAparecerLaVentanaNoPulsaNingunBoton)
{
    // The window appears unasked while the clerk types: an Enter meant for a field, pressed as it
    // appears or while its attempts run, neither closes the program nor cuts the series short.
    o().gCnn.simulateConnectionLoss(12);
    dialogos->answer(ui::vbYes);
    int pulsados = 0;
    QString foco;
    const auto pulsaEnter = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* ventana = qobject_cast<db::frmReconectar*>(w);
            if (!ventana || !ventana->isVisible()) continue;
            for (QPushButton* b : ventana->findChildren<QPushButton*>())
                QObject::connect(b, &QPushButton::clicked, [&pulsados] { ++pulsados; });
            ventana->activateWindow();
            QApplication::processEvents();
            QWidget* receptor = QApplication::focusWidget() ? QApplication::focusWidget() : ventana;
            foco = receptor->objectName();
            QTest::keyClick(receptor, Qt::Key_Return);
            QTest::keyClick(receptor, Qt::Key_Enter, Qt::KeypadModifier);
        }
    };
    QTimer::singleShot(0, pulsaEnter);
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs);
    EXPECT_TRUE(rs.isOpen());
    EXPECT_EQ(pulsados, 0) << "focus on " << foco.toStdString();
    EXPECT_EQ(esperas, std::vector<int>(11, 500));
}

// The clerk Tabs to "Reintentar" on a series' last attempt and presses Enter. The next series turns
// that button off while it has the focus: the focus stays on it, where the clerk sees it, and a second
// Enter presses nothing; Esc does not hide the window either, and the attempts go on until the link is
// back.
TEST_F(Reconexion, NiUnSegundoEnterNiEscCierranNiOcultanLaVentana)
{
    o().gCnn.simulateConnectionLoss(14);  // the silent attempt, a whole series and three attempts more
    dialogos->answer(ui::vbYes);
    int cerrarPulsado = 0;
    QString focoTrasTab, focoTrasReintentar;
    bool visibleTrasEsc = false;
    const auto tecla = [](db::frmReconectar& ventana, Qt::Key k) {
        ventana.activateWindow();
        QApplication::processEvents();
        QTest::keyClick(ventana.focusWidget() ? ventana.focusWidget() : &ventana, k);
        QApplication::processEvents();
    };
    db::FijaEsperaReconexion([&](int ms) {
        esperas.push_back(ms);
        db::frmReconectar* ventana = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<db::frmReconectar*>(w)) ventana = r;
        if (ventana == nullptr) return;
        switch (esperas.size()) {
        case 10:  // the first series' last attempt: "Reintentar" is enabled
            QObject::connect(ventana->cmdCancelar, &QPushButton::clicked, [&cerrarPulsado] { ++cerrarPulsado; });
            tecla(*ventana, Qt::Key_Tab);
            focoTrasTab = ventana->focusWidget() ? ventana->focusWidget()->objectName() : QString();
            tecla(*ventana, Qt::Key_Return);
            break;
        case 11:  // the next series has disabled "Reintentar"
            focoTrasReintentar = ventana->focusWidget() ? ventana->focusWidget()->objectName() : QString();
            tecla(*ventana, Qt::Key_Return);
            tecla(*ventana, Qt::Key_Escape);
            break;
        case 12: visibleTrasEsc = ventana->isVisible(); break;
        default: break;
        }
    });
    ado::Recordset rs;
    EXPECT_NO_THROW(o().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs));
    EXPECT_TRUE(rs.isOpen());
    EXPECT_EQ(focoTrasTab, QStringLiteral("CmdReintentar"));
    EXPECT_EQ(focoTrasReintentar, QStringLiteral("CmdReintentar"));
    EXPECT_EQ(cerrarPulsado, 0);
    EXPECT_TRUE(visibleTrasEsc);
    EXPECT_EQ(esperas, std::vector<int>(13, 500)) << "the attempts went on until the link came back";
}

TEST_F(Reconexion, LaVentanaEmpiezaOtraSerieHastaReconectar)
{
    // One silent attempt, then a whole series of ten failing attempts, then success in the next.
    o().gCnn.simulateConnectionLoss(12);
    dialogos->answer(ui::vbYes);
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs);
    EXPECT_TRUE(rs.isOpen());
    EXPECT_TRUE(o().gOpenFlag);
    EXPECT_EQ(esperas, std::vector<int>(11, 500)) << "half a second after each failed attempt of the window";
}

TEST_F(Reconexion, ErrorQueNoEsDeConexionNoSeClasifica)
{
    dialogos->answer(ui::vbIgnore);
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT * FROM TABLA_INEXISTENTE"), rs);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("AbrirRecordset"));
}

// Runs every statement after losing the link first, as a network that keeps dropping does.
class RedQueSeCae : public db::DB_Dll {
public:
    int ejecuciones = 0;

protected:
    ado::Recordset EjecutaEnConexion(const QString& texto, long& filas) override
    {
        ++ejecuciones;
        gCnn.simulateConnectionLoss(0);
        return DB_Dll::EjecutaEnConexion(texto, filas);
    }
};

TEST_F(Reconexion, ErrorDeRedSeReintentaComoMaximoTresVeces)
{
    auto propia = std::make_unique<RedQueSeCae>();
    RedQueSeCae& red = *propia;
    db::fijaGDB(std::move(propia));
    abre(red);
    red.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('9', 'x')"));
    EXPECT_EQ(red.ejecuciones, 3);
    EXPECT_EQ(red.gCnn.Errors().Item(0).NativeError, 11);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Reconexion, ErrorDeRedUnaVezNoEscribeDosVeces)
{
    o().gCnn.simulateConnectionLoss(0);
    o().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('9', 'x')"));
    EXPECT_TRUE(o().gCnn.Errors().empty());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS")), 1);
}

TEST_F(Reconexion, ErrorDeRedSinReconexionPreguntaYNoCierra)
{
    o().gCnn.simulateConnectionLoss(4);  // four failed attempts, then the question; Yes mends it
    dialogos->answer(ui::vbYes);
    o().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('9', 'x')"));
    ASSERT_GE(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_TRUE(
        dialogos->shown()[0].prompt.contains(QStringLiteral("Se perdio la conexion con la base de datos EMPRESA")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS")), 1);
}

// A link lost inside a transaction is not reopened while the transaction lasts: the server rolled
// it back, so what follows of it must not run on a new link. Each way a statement reaches the link
// reports the failure without asking; the transaction is given up, and the next transaction (or
// statement outside one) reconnects silently.
TEST_F(Reconexion, EnlacePerdidoEnTransaccionNoSeReabreHastaAbandonarla)
{
    struct Via {
        const char* nombre;
        std::function<void(db::DB_Dll&)> sentencia;
    };
    const Via vias[] = {
        {"EjecutaConsultaSQL",
         [](db::DB_Dll& o) {
             o.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('2', 'Dos')"));
             EXPECT_EQ(o.gCnn.Errors().Item(0).NativeError, 11);
         }},
        {"AbrirRecordset",
         [](db::DB_Dll& o) {
             ado::Recordset rs;
             EXPECT_THROW(o.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CAJAS"), rs), rt::RuntimeError);
         }},
        {"DatosTabla",
         [](db::DB_Dll& o) {
             EXPECT_THROW(o.DatosTabla(QStringLiteral("V_TA_CAJAS"), QStringLiteral("1"), QStringLiteral("DESCRIPCION"),
                                       QStringLiteral("IDCAJAS"), rt::Variant(8), QString(), true, true),
                          rt::RuntimeError);
         }},
    };
    for (const Via& via : vias) {
        SCOPED_TRACE(via.nombre);
        o().gCnn.Execute(QStringLiteral("DELETE FROM V_TA_CAJAS"));
        ASSERT_EQ(o().IniciaTransaccion(), 1);
        o().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('1', 'Uno')"));
        o().gCnn.simulateConnectionLoss(0);
        via.sentencia(o());
        EXPECT_TRUE(o().gCnn.TransactionLost());
        EXPECT_EQ(o().gCnn.TransactionLevel(), 1) << "the link was reopened inside the transaction";
        // Nothing more of it runs, and it is never committed.
        EXPECT_THROW(o().gCnn.CommitTrans(), rt::RuntimeError);
        EXPECT_THROW(o().gCnn.RollbackTrans(), rt::RuntimeError);
        EXPECT_EQ(o().gCnn.TransactionLevel(), 0) << "a rollback the link refuses still gives the transaction up";
        EXPECT_FALSE(o().gCnn.TransactionLost());
        // The next transaction reconnects first.
        ASSERT_EQ(o().IniciaTransaccion(), 1);
        o().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('3', 'Tres')"));
        o().gCnn.CommitTrans();
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCAJAS IN ('1', '2')")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCAJAS = '3'")), 1);
    }
    // A statement outside any transaction reconnects by itself, as before.
    ASSERT_EQ(o().IniciaTransaccion(), 1);
    o().gCnn.simulateConnectionLoss(0);
    o().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('4', 'Cuatro')"));
    EXPECT_THROW(o().gCnn.RollbackTrans(), rt::RuntimeError);
    o().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('5', 'Cinco')"));
    EXPECT_TRUE(o().gCnn.Errors().empty());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCAJAS IN ('4', '5')")), 1);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Reconexion, AsegurarConexionReabreUnaConexionCerrada)
{
    o().gCnn.Close();
    EXPECT_TRUE(o().AsegurarConexion());
    EXPECT_EQ(o().gCnn.State(), ado::adStateOpen);
}

}  // namespace

namespace {

// A damaged database file read through the object: its error dialog tells the clerk in Spanish what
// happened to which file, with the number the server gives a failed command.
class ArchivoDanado : public dbtest::ConBase {
protected:
    QString archivo() const { return base.folder() + u'/' + base.database() + QStringLiteral(".sqlite"); }
    // The first page of the table's data overwritten with bytes no page begins with.
    void daniaLaTabla(const char* tabla)
    {
        const ado::Recordset raiz = db::gDB().gCnn.Execute(
            QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = "
                           "'%1'")
                .arg(QLatin1String(tabla)));
        ASSERT_FALSE(raiz.Eof());
        const qint64 pagina = raiz[1].toLong();
        const qint64 desde = (raiz[0].toLong() - 1) * pagina;
        db::gDB().gCnn.Close();  // the last connection: its log goes into the file
        QFile f(archivo());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(desde));
        ASSERT_EQ(f.write(QByteArray(static_cast<int>(pagina), '\xFF')), pagina);
    }
};

TEST_F(ArchivoDanado, LaCajaDeAbrirRecordsetLoDiceConElArchivo)
{
    daniaLaTabla("MA_CUENTAS");
    dialogos->answer(ui::vbAbort);
    ado::Recordset rs;
    db::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS"), rs);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt.toStdString(),
              (QStringLiteral("Ha ocurrido el Siguiente Error (-2147217900) El archivo de la base de datos ") +
               archivo() + QStringLiteral(" está dañado: no se puede leer su contenido."))
                  .toStdString());
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("AbrirRecordset"));
}

}  // namespace
