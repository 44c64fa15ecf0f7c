// The error reporter (box and VXERR.LOG line), the AUX_ERR row, the messages of a failed save and the
// voucher audit row.
#include "SesionFixture.h"
#include "session/CamposSQL.h"
#include "session/ModErrores.h"

#include "platform/maker/SharedObjects.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>

namespace {

using sesiontest::ConBase;

// Fixture whose reporter log, VXERR.LOG, lives in the fixture's carpetaLog folder.
class Errores : public ConBase {
protected:
    QString rutaLog() const { return carpetaLog.filePath(QStringLiteral("VXERR.LOG")); }
    // Reads the whole log; a log never created yields an empty array, so a case can assert that
    // nothing was written.
    QByteArray log() const
    {
        QFile f(rutaLog());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// One reporter case: the error passed in, the optional buttons and routine passed to MuestraError,
// the answer queued for the box (also the expected return), and the box title, buttons and log
// line expected back.
struct CasoReporte {
    const char* nombre;
    long numero;
    const char* descripcion;
    std::optional<int> botones;
    std::optional<QString> rutina;
    int respuesta;
    const char* titulo;
    // With botones left out the box shows 18; 5 and 0 are shown as given.
    int botonesMostrados;
    const char* finLinea;  // the line after its date and time
};
// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& os, const CasoReporte& c) { return os << c.nombre; }

class Reporte : public Errores, public ::testing::WithParamInterface<CasoReporte> {};

TEST_P(Reporte, ShowsTheBoxAndAppendsTheLine)
{
    const CasoReporte& c = GetParam();
    // Queued before the call so the box MuestraError raises takes this answer.
    dialogos->answer(c.respuesta);
    const rt::RuntimeError error(c.numero, QString::fromUtf8(c.descripcion), QStringLiteral("VXModulo"));
    EXPECT_EQ(sesion::MuestraError(error, c.botones, c.rutina), c.respuesta);
    ASSERT_EQ(dialogos->shown().size(), 1U);
    const ui::ShownBox& caja = dialogos->shown()[0];
    // The prompt is the error number in decimal, negatives included, then the description trimmed:
    // "  con blancos  " shows as "con blancos".
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(c.numero) +
                            QStringLiteral(") ") + QString::fromUtf8(c.descripcion).trimmed();
    EXPECT_EQ(caja.prompt, mensaje);
    EXPECT_EQ(caja.title, QString::fromUtf8(c.titulo));
    EXPECT_EQ(caja.buttons, c.botonesMostrados);
    const QString linea = QString::fromUtf8(log());
    // The log line is dd-dd-dddd hh:mm:ss, a space, then the text, ending in CRLF; anchored at
    // both ends with no newline allowed in the capture, the match also proves the log holds only
    // this one line.
    const QRegularExpression forma(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d (.*)\r\n$"));
    const auto m = forma.match(linea);
    ASSERT_TRUE(m.hasMatch()) << linea.toStdString();
    EXPECT_EQ(m.captured(1), QString::fromUtf8(c.finLinea));
}

// A routine adds " - routine" to the title and after "Rutina:", so without one two blanks follow
// "Rutina:"; the answer is logged as Ignorar, Abortar or Cancelar, and OK leaves nothing after
// "Respondio : ". Case names become test names, so each must be letters, digits or underscores
// only.
INSTANTIATE_TEST_SUITE_P(
    Casos, Reporte,
    ::testing::Values(
        CasoReporte{"Ignorar", 5, "Llamada no valida", std::nullopt, QStringLiteral("GActualizarDatoScript"),
                    ui::vbIgnore, "VXModulo - GActualizarDatoScript Aviso al operador!!! - 2 ", 18,
                    "Rutina: - GActualizarDatoScript Mensaje Ha ocurrido el Siguiente Error (5) Llamada no valida "
                    "Respondio : Ignorar"},
        CasoReporte{"SinRutina", -2147217900, "  con blancos  ", std::nullopt, std::nullopt, ui::vbAbort,
                    "VXModulo Aviso al operador!!! - 2 ", 18,
                    "Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147217900) con blancos Respondio : Abortar"},
        CasoReporte{"ReintentarCancelar", 3704, "x", 5, QStringLiteral("Conecta"), ui::vbCancel,
                    "VXModulo - Conecta Aviso al operador!!! - 2 ", 5,
                    "Rutina: - Conecta Mensaje Ha ocurrido el Siguiente Error (3704) x Respondio : Cancelar"},
        CasoReporte{"Aceptar", 9, "y", 0, std::nullopt, ui::vbOK, "VXModulo Aviso al operador!!! - 2 ", 0,
                    "Rutina:  Mensaje Ha ocurrido el Siguiente Error (9) y Respondio : "}),
    [](const auto& caso) { return std::string(caso.param.nombre); });

TEST_F(Errores, ErrorZeroShowsAndWritesNothing)
{
    // Error number 0 returns 0 with no box and leaves the log absent or empty.
    EXPECT_EQ(sesion::MuestraError(rt::RuntimeError(0, QStringLiteral("nada"))), 0);
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(Errores, LinesAreAppendedAndALinkIsNotFollowed)
{
    // Two answers for two errors; each error appends one CRLF-ended line.
    dialogos->answer(ui::vbRetry);
    dialogos->answer(ui::vbIgnore);
    sesion::MuestraError(rt::RuntimeError(1, QStringLiteral("a")));
    sesion::MuestraError(rt::RuntimeError(2, QStringLiteral("b")));
    EXPECT_EQ(log().count("\r\n"), 2);

    // A link planted in place of the log must not lead the reporter to write elsewhere.
    QTemporaryDir otra;
    const QString victima = otra.filePath(QStringLiteral("ajeno.txt"));
    {
        QFile f(victima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intacto");
    }
    // The old log is removed so a symbolic link can take its name.
    QFile::remove(rutaLog());
    // QFile::link makes the log path point at the unrelated file.
    ASSERT_TRUE(QFile::link(victima, rutaLog()));
    dialogos->answer(ui::vbIgnore);
    // The reporter still shows its box and returns the answer, while the linked file keeps its
    // content.
    EXPECT_EQ(sesion::MuestraError(rt::RuntimeError(3, QStringLiteral("c"))), ui::vbIgnore);
    QFile f(victima);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("intacto"));
}

TEST_F(Errores, RegistraErrorAuxStoresTheRow)
{
    // EXEName and gUsuarioActual are what RegistraErrorAux stores as Proceso and Usuario when no
    // process is given.
    rt::App().EXEName = QStringLiteral("VXPRUEBA");
    sesion::session().gUsuarioActual = QStringLiteral("ana");
    const QString larga(300, u'x');
    // Arguments: statement, process, error number, description. The 300-character description is
    // stored cut to 250; the statement, quote included, goes to sql as given.
    sesion::RegistraErrorAux(QStringLiteral("INSERT 'a'"), QString(), 2627, larga);
    // A given process replaces EXEName in Proceso, and a description with a quote is stored
    // intact.
    sesion::RegistraErrorAux(QStringLiteral("S2"), QStringLiteral("db/server"), -5, QStringLiteral("O'Brien"));
    ado::Recordset rs = consulta(
        QStringLiteral("SELECT Proceso, Error, Descripcion, sql, PC, Usuario, fecha FROM AUX_ERR ORDER BY ID"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs[0].toString(), QStringLiteral("VXPRUEBA"));
    EXPECT_EQ(rs[1].toLong(), 2627);
    EXPECT_EQ(rs[2].toString(), QString(250, u'x'));
    EXPECT_EQ(rs[3].toString(), QStringLiteral("INSERT 'a'"));
    // PC holds the machine name zz::gEquipo() reports.
    EXPECT_EQ(rs[4].toString(), zz::gEquipo().ObtieneNombreEquipo());
    EXPECT_EQ(rs[5].toString(), QStringLiteral("ana"));
    EXPECT_FALSE(rs[6].isNull());
    rs.MoveNext();
    EXPECT_EQ(rs[0].toString(), QStringLiteral("db/server"));
    EXPECT_EQ(rs[2].toString(), QStringLiteral("O'Brien"));

    ejecuta(QStringLiteral("DROP TABLE AUX_ERR"));
    sesion::RegistraErrorAux(QStringLiteral("S"), QString(), 1, QStringLiteral("d"));  // neither raises nor shows
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Errores, MensajeErrorConversionWordsTheFailure)
{
    // Error 3421 is handled in place: a box titled for data conversion, the field named at the end
    // of the prompt, and 0 returned.
    const rt::RuntimeError conversion(3421, QStringLiteral("tipo"));
    dialogos->answer(ui::vbOK);
    EXPECT_EQ(sesion::MensajeErrorConversion(conversion, QStringLiteral("Precio")), 0);
    ASSERT_EQ(dialogos->shown().size(), 1U);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Error en conversion de datos"));
    EXPECT_TRUE(dialogos->shown()[0].prompt.endsWith(QStringLiteral("\r\n\r\nEn el campo: Precio")));

    // For another error the title depends on the native code of the connection's error entry:
    // 1010, 515 and 2627 each get their own wording, the first ending in a blank.
    const struct {
        long nativo;
        const char* titulo;
    } nativos[] = {{1010, "Error en conversion de datos "},
                   {515, "Error en conversion de datos - NULOS NO PERMITIDO"},
                   {2627, "Clave Duplicada"}};
    const rt::RuntimeError otro(-2147217873, QStringLiteral("integridad"));
    for (const auto& n : nativos) {
        ado::ErrorList& errores = db::gDB().gCnn.Errors();
        errores.Clear();
        // The fifth member of ado::Error is the native code the title is chosen by; the list is
        // cleared and refilled each pass so only one entry is seen.
        errores.Add(ado::Error{-1, QStringLiteral("desc"), {}, {}, n.nativo});
        dialogos->answer(ui::vbOK);
        EXPECT_EQ(sesion::MensajeErrorConversion(otro, QStringLiteral("Codigo")), 0);
        EXPECT_EQ(dialogos->shown().back().title, QString::fromUtf8(n.titulo));
        // MensajeErrorConversion empties the connection's error list after reading it.
        EXPECT_TRUE(errores.empty());
    }
    // The last pass shows the prompt's form: native code, " - ", the entry's description, then a
    // blank line.
    EXPECT_TRUE(
        dialogos->shown().back().prompt.startsWith(QStringLiteral("Descripcion del Error: 2627 - desc\r\n\r\n")));

    // Anything else goes to the reporter: retry, ignore and abort come back, any other answer as 0.
    for (const auto& [respuesta, esperado] :
         {std::pair{ui::vbRetry, 4}, std::pair{ui::vbAbort, 3}, std::pair{ui::vbOK, 0}}) {
        // The error list is empty here, so no native code matches and the reporter's box is shown,
        // titled with " - Actualizar Datos"; 4 and 3 are retry and abort, and OK comes back as 0.
        dialogos->answer(respuesta);
        EXPECT_EQ(sesion::MensajeErrorConversion(otro, QStringLiteral("Codigo")), esperado);
        EXPECT_TRUE(dialogos->shown().back().title.contains(QStringLiteral(" - Actualizar Datos Aviso")));
    }
}

TEST_F(Errores, RegistraAccionCpteWritesTheAuditRow)
{
    rt::App().EXEName = QStringLiteral("VXPRUEBA");
    // The user goes to Usuario and the additional parameter is appended to the program name in
    // Proceso.
    auto& s = sesion::session();
    s.gUsuarioActual = QStringLiteral("ana");
    s.gParametroAdicional = QStringLiteral("extra");
    // Flags to action code: alta gives A, modificacion M, neither B, alta wins over modificacion,
    // and the error flag gives ER over both.
    const struct {
        bool alta, modificacion, error;
        const char* accion;
    } acciones[] = {{true, false, false, "A"},
                    {false, true, false, "M"},
                    {false, false, false, "B"},
                    {true, true, false, "A"},
                    {true, true, true, "ER"}};
    // Arguments: voucher type, voucher id, complement id, alta, modificacion, a flag left false,
    // detail, account, error; one row per action, five in all.
    for (const auto& a : acciones)
        sesion::RegistraAccionCpte(QStringLiteral("1"), QStringLiteral("000100000001A"), QString(), a.alta,
                                   a.modificacion, false, QStringLiteral("  O'Brien  "), QString(20, u'9'), a.error);
    ado::Recordset rs = consulta(
        QStringLiteral("SELECT Tipo_accion, TC, IdComplemento, SYSTEMUSER, Proceso, Cuenta, Usuario, FECHAHORA, "
                       "IdComprobante FROM V_MV_CPTEACCIONES ORDER BY ID"));
    ASSERT_EQ(rs.RecordCount(), 5);
    for (const auto& a : acciones) {
        EXPECT_EQ(rs[0].toString(), QString::fromUtf8(a.accion));
        rs.MoveNext();
    }
    rs.MoveFirst();
    // Voucher type "1" is right-aligned in four characters; an empty complement id is stored as 0;
    // the detail is trimmed; Proceso is EXEName, a blank and the additional parameter; the
    // 20-digit account is cut to 15.
    EXPECT_EQ(rs[1].toString(), QStringLiteral("   1"));
    EXPECT_EQ(rs[2].toLong(), 0);
    EXPECT_EQ(rs[3].toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(rs[4].toString(), QStringLiteral("VXPRUEBA extra"));
    EXPECT_EQ(rs[5].toString(), QString(15, u'9'));
    EXPECT_EQ(rs[6].toString(), QStringLiteral("ana"));
    EXPECT_FALSE(rs[7].isNull());
    // The audit write leaves gCampos without a value.
    EXPECT_FALSE(sesion::session().gCampos.has_value());
}

// An error row whose user, machine or process is wider than its column is written cut to it; the row
// was refused before, and the error went unrecorded without a word.
TEST_F(Errores, ErrorRowValuesWiderThanTheirColumnAreCutToIt)
{
    // The machine name stored in PC follows COMPUTERNAME here, so the variable is saved and put
    // back after the cases.
    const QByteArray equipoPrevio = qgetenv("COMPUTERNAME");
    // Widths: Usuario 30, PC 50, Proceso 255; a 31- or 60-character user is cut to 30 and a
    // 30-character one kept, an 80-character machine name gives 50 and a 300-character process
    // 255.
    const struct {
        const char* nombre;
        QString usuario;
        QByteArray equipo;
        QString proceso;
        const char* columna;
        int largo;
    } casos[] = {
        {"user of 30", QString(30, u'u'), "PC1", QString(), "Usuario", 30},
        {"user of 31", QString(31, u'u'), "PC1", QString(), "Usuario", 30},
        {"user of 60", QString(60, u'u'), "PC1", QString(), "Usuario", 30},
        {"machine", QStringLiteral("ana"), QByteArray(80, 'm'), QString(), "PC", 50},
        {"process", QStringLiteral("ana"), "PC1", QString(300, u'p'), "Proceso", 255},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        sesion::session().gUsuarioActual = c.usuario;
        qputenv("COMPUTERNAME", c.equipo);
        // Emptied each pass so the length query sees one row.
        ejecuta(QStringLiteral("DELETE FROM AUX_ERR"));
        sesion::RegistraErrorAux(QStringLiteral("S"), c.proceso, 1, QStringLiteral("d"));
        // length() measures the stored value in characters.
        const ado::Recordset rs =
            consulta(QStringLiteral("SELECT length(%1) FROM AUX_ERR").arg(QString::fromUtf8(c.columna)));
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs[0].toLong(), c.largo);
    }
    qputenv("COMPUTERNAME", equipoPrevio);
    EXPECT_TRUE(dialogos->shown().empty());
}

// A value wider than its column is written cut to the column; before, the whole row was refused and
// the failure passed over, so the action went unaudited.
TEST_F(Errores, AuditRowValuesWiderThanTheirColumnAreCutToIt)
{
    // Each case widens one input, through prepara for session or environment values or through the
    // call's arguments, and names the column and the width it must be cut to.
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        QString tc, idComprobante, detalle, cuenta;
        const char* columna;
        int largo;
    };
    const QString largo(300, u'X');
    const QByteArray equipoPrevio = qgetenv("COMPUTERNAME");
    // TC keeps 4 characters of "FACTURA", IdComprobante 13, SYSTEMUSER 255, Cuenta 15, Usuario 30,
    // PC 50 and Proceso 255.
    const Caso casos[] = {
        {"user", [&] { sesion::session().gUsuarioActual = largo; }, {}, {}, {}, {}, "Usuario", 30},
        {"machine", [&] { qputenv("COMPUTERNAME", largo.toUtf8()); }, {}, {}, {}, {}, "PC", 50},
        {"voucher type", [] {}, QStringLiteral("FACTURA"), {}, {}, {}, "TC", 4},
        {"voucher id", [] {}, {}, largo, {}, {}, "IdComprobante", 13},
        {"detail", [] {}, {}, {}, largo, {}, "SYSTEMUSER", 255},
        {"account", [] {}, {}, {}, {}, largo, "Cuenta", 15},
        {"process", [&] { sesion::session().gParametroAdicional = largo; }, {}, {}, {}, {}, "Proceso", 255},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every input is reset to a short value before prepara, so only one column is wide in each
        // pass.
        sesion::session().gUsuarioActual = QStringLiteral("ana");
        sesion::session().gParametroAdicional.clear();
        qputenv("COMPUTERNAME", "PC1");
        c.prepara();
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        sesion::RegistraAccionCpte(c.tc, c.idComprobante, QString(), true, false, false, c.detalle, c.cuenta, false);
        const ado::Recordset rs =
            consulta(QStringLiteral("SELECT length(%1) FROM V_MV_CPTEACCIONES").arg(QString::fromUtf8(c.columna)));
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs[0].toLong(), c.largo);
    }
    qputenv("COMPUTERNAME", equipoPrevio);
    EXPECT_TRUE(dialogos->shown().empty());
}

// An audit row that cannot be written is reported (box and log line), never passed over.
TEST_F(Errores, AFailedAuditWriteIsReported)
{
    // Dropping the table makes the audit insert fail.
    ejecuta(QStringLiteral("DROP TABLE V_MV_CPTEACCIONES"));
    // One answer for the box the failure raises, whose title, like the log line, names
    // RegistraAccionCpte.
    dialogos->answer(ui::vbOK);
    sesion::RegistraAccionCpte(QString(), QString(), QStringLiteral("0"), true, false, false,
                               QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    ASSERT_EQ(dialogos->shown().size(), 1U);
    EXPECT_TRUE(dialogos->shown()[0].title.contains(QStringLiteral("RegistraAccionCpte")))
        << dialogos->shown()[0].title.toStdString();
    EXPECT_TRUE(QString::fromUtf8(log()).contains(QStringLiteral("RegistraAccionCpte")));
    // gCampos is left without a value after the failure as after a success.
    EXPECT_FALSE(sesion::session().gCampos.has_value());
}

TEST_F(Errores, FailedSignInAttemptRow)
{
    // A failed sign-in: no voucher type or id, complement "0", alta true; the row gets action A,
    // the message as SYSTEMUSER and an empty ProcesoLote.
    sesion::RegistraAccionCpte(QString(), QString(), QStringLiteral("0"), true, false, false,
                               QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    ado::Recordset rs = consulta(QStringLiteral("SELECT Tipo_accion, SYSTEMUSER, ProcesoLote FROM V_MV_CPTEACCIONES"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs[0].toString(), QStringLiteral("A"));
    EXPECT_EQ(rs[1].toString(), QStringLiteral("Intento de inicio de sesion fallido"));
    EXPECT_EQ(rs[2].toString(), QString());
}

}  // namespace
