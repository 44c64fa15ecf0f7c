// The window's rules on values alone: what it does with an account whose lock row another owner
// holds, why it refuses to save, and what the field check says of a typed value.
#include "platform/Dialogs.h"
#include "workbench/DecisionBloqueo.h"
#include "workbench/ReglasVentana.h"

#include <gtest/gtest.h>

namespace wbtest {
namespace {

using workbench::DecideBloqueo;
using workbench::DecisionBloqueo;
using Accion = DecisionBloqueo::Accion;

// The window's own owner text; the decision compares owners without regard to letter case, so
// "pc1|ana" counts as this same owner.
const QString kYo = QStringLiteral("PC1|ANA");

TEST(DecisionDeBloqueo, CadaDuenioLlevaASuAccionConSusTextos)
{
    // The shared first line of every box that names the other owner. Three cases add their own
    // question or refusal after it.
    const QString aviso = QStringLiteral("El usuario: PC2|LUIS, esta modificando esta Cuenta!\r\n");
    // The two flags are what the session and administrator callbacks return. cuadro and botones
    // are the message box's text and button flags. rechazo is the refusal given without a box.
    struct Caso {
        const char* nombre;
        std::optional<QString> duenio;
        bool sesionTerminada, administrador;
        Accion accion;
        QString cuadro;
        int botones;
        QString rechazo;
    };
    // Order of precedence the cases show: a missing row refuses with a retry text and no box. A
    // row of our own, or one naming nobody, passes. An ended session of the other owner wins even
    // over the administrator flag. Only then does being an administrator offer to replace the
    // lock, and anybody else is refused with an OK-only box.
    const Caso casos[] = {
        {"the row went again", std::nullopt, false, false, Accion::Rechaza, QString(), 0,
         QStringLiteral("No se pudo tomar el bloqueo de la cuenta, intente nuevamente.")},
        {"its own row, another letter case", QStringLiteral("pc1|ana"), true, true, Accion::Pasa, QString(), 0,
         QString()},
        {"a row that names nobody", QString(), true, true, Accion::Pasa, QString(), 0, QString()},
        {"the same user's ended session, even for an administrator", QStringLiteral("PC2|LUIS"), true, true,
         Accion::Retoma,
         aviso + QStringLiteral("Su sesión en ese equipo terminó sin liberarla. ¿Desea tomar la Cuenta?"),
         ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QString()},
        {"an administrator", QStringLiteral("PC2|LUIS"), false, true, Accion::Reemplaza,
         aviso + QStringLiteral("Desea modificarla?"), ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2, QString()},
        {"anybody else", QStringLiteral("PC2|LUIS"), false, false, Accion::Rechaza,
         aviso + QStringLiteral("No puede modificarlo!"), ui::vbCritical + ui::vbOKOnly, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The standing checks are passed as callables, not values, so the decision can skip them;
        // the next test counts the calls.
        const DecisionBloqueo d = DecideBloqueo(
            c.duenio, kYo, [&] { return c.sesionTerminada; }, [&] { return c.administrador; });
        EXPECT_EQ(d.accion, c.accion);
        EXPECT_EQ(d.cuadro, c.cuadro);
        EXPECT_EQ(d.botones, c.botones);
        EXPECT_EQ(d.rechazo, c.rechazo);
        // Pregunta is true only for the two actions that put a yes/no question to the user.
        EXPECT_EQ(d.Pregunta(), c.accion == Accion::Retoma || c.accion == Accion::Reemplaza);
    }
}

// The owner's standing is read only when the row is another's, and the administrator's only when the
// session question said no (each is a read of the database).
TEST(DecisionDeBloqueo, SoloPreguntaLoQueNecesita)
{
    int sesiones = 0;
    int administradores = 0;
    // Each callable counts its call and then returns true through the comma operator.
    const auto sesion = [&] { return ++sesiones, true; };
    const auto administrador = [&] { return ++administradores, true; };
    // Our own row and a missing row must not call either callable.
    DecideBloqueo(kYo, kYo, sesion, administrador);
    DecideBloqueo(std::nullopt, kYo, sesion, administrador);
    EXPECT_EQ(sesiones + administradores, 0);
    // Another owner reads the session once. Because that callable says the session ended, the
    // administrator check is never reached.
    DecideBloqueo(QStringLiteral("PC2|LUIS"), kYo, sesion, administrador);
    EXPECT_EQ(sesiones, 1);
    EXPECT_EQ(administradores, 0);
}

// An empty motive means the window may save; any other text is the refusal shown.
TEST(MotivoParaNoGrabar, CadaEstadoDeLaVentanaConSuMotivo)
{
    workbench::ParametrosCarga carga;
    // The trailing blank here, with " cli00001" typed in the field below, checks that the account
    // is compared without case and surrounding blanks.
    carga.Cuenta = QStringLiteral("CLI00001 ");
    // Both locks have the same owner and differ only in account, so the third and fourth cases
    // test the account alone.
    const workbench::BloqueoCuenta mio = workbench::BloqueoCuenta::DeCuenta(QStringLiteral("CLI00001"), kYo);
    const workbench::BloqueoCuenta otro = workbench::BloqueoCuenta::DeCuenta(QStringLiteral("CLI00002"), kYo);
    const QString otraCuenta =
        QStringLiteral("Las listas no son de la cuenta que esta ventana tiene tomada. Cargue la cuenta con F9.");
    const QString otroModo =
        QStringLiteral("Las listas se cargaron con otro modo (OT y Remitos) u otro lado de la cuenta.");
    struct Caso {
        const char* nombre;
        workbench::EstadoParaGrabar estado;
        QString motivo;
    };
    // Nothing loaded is reported before any lock or account check. Each state's fields are in the
    // order: load, lock, typed account, work-order box changed, side changed.
    const Caso casos[] = {
        {"nothing loaded",
         {std::nullopt, mio, QStringLiteral("CLI00001"), false, false},
         QStringLiteral("No hay comprobantes cargados para grabar. Cargue la cuenta con F9.")},
        {"as loaded, the field's case and blanks aside", {carga, mio, QStringLiteral(" cli00001"), false, false}, {}},
        {"no lock held", {carga, std::nullopt, QStringLiteral("CLI00001"), false, false}, otraCuenta},
        {"the lock of another account", {carga, otro, QStringLiteral("CLI00001"), false, false}, otraCuenta},
        {"another account typed since", {carga, mio, QStringLiteral("CLI00002"), false, false}, otraCuenta},
        {"the work-order box changed", {carga, mio, QStringLiteral("CLI00001"), true, false}, otroModo},
        {"the account's side changed", {carga, mio, QStringLiteral("CLI00001"), false, true}, otroModo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(workbench::MotivoParaNoGrabar(c.estado), c.motivo);
    }
}

// Field names are matched without case. texto holds the padded value to write back, and nullopt
// means the field keeps what was typed.
TEST(RevisionDeCampos, CadaCampoConSuMensajeOSuTextoRellenado)
{
    struct Caso {
        const char* dataField;
        const char* valor;
        QString error;
        std::optional<QString> texto;
    };
    // Worked values: "12" becomes "0012" (four digits for a branch), "0077x" drops the non-digit
    // to give "00000077", and "abc" gives "0000". The nine-digit "123456789" stays whole rather
    // than being cut to eight. A lower-case letter is accepted, an empty "to" date is allowed, and
    // an impossible day is an error.
    const Caso casos[] = {
        {"TC", "", QStringLiteral("Debe Informar un tipo de comprobante!!!"), std::nullopt},
        {"TC", "FC", QString(), std::nullopt},
        {"CUENTA", "", QStringLiteral("Debe informar una cuenta contable"), std::nullopt},
        {"Sucursal", "", QStringLiteral("Debe Informar la Sucursal!!!"), std::nullopt},
        {"SUCURSAL", "12", QString(), QStringLiteral("0012")},
        {"Numero", "", QStringLiteral("Debe Informar el Numero de Comprobante!!!"), std::nullopt},
        {"Numero", "0077x", QString(), QStringLiteral("00000077")},
        {"Letra", "", QStringLiteral("Debe Informar la letra del Comprobante!!!"), std::nullopt},
        {"Letra", "Z", QStringLiteral("La letra del comprobante debe ser A, B, C, E, X o R"), std::nullopt},
        {"Letra", "x", QString(), std::nullopt},
        {"SucursalD", "", QString(), std::nullopt},
        {"APESUCURSAL", "abc", QString(), QStringLiteral("0000")},
        {"CBNUMERO", "123456789", QString(), QStringLiteral("123456789")},
        {"FECHAD", "31/02/2024", QStringLiteral("La fecha informada es inválida (dd/mm/aaaa)"), std::nullopt},
        {"FECHAH", "29/02/2024", QString(), std::nullopt},
        {"FECHAH", "", QString(), std::nullopt},
    };
    for (const Caso& c : casos) {
        // The trace joins the field and the typed value so a failing case names both.
        SCOPED_TRACE(std::string(c.dataField) + " '" + c.valor + "'");
        const workbench::RevisionCampo r =
            workbench::RevisaCampo(QString::fromLatin1(c.dataField), QString::fromLatin1(c.valor));
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.texto, c.texto);
    }
}

}  // namespace
}  // namespace wbtest
