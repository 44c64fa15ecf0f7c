// Field entry: the events every text field shares, the field validator, the whole-window validator
// and the account edit lock.
#include "workbench/FrmRastreoImputes.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "session/SessionState.h"
#include "session/Textos.h"
#include "ui/Estilos.h"
#include "workbench/DecisionBloqueo.h"
#include "workbench/ReglasVentana.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace workbench {

using sesion::EsUnoDe;
using sesion::MismoTexto;

namespace {

void PintaCampo(QLineEdit& campo, const QColor& fondo, const QColor& letra)
{
    QPalette paleta = campo.palette();
    paleta.setColor(QPalette::Base, fondo);
    paleta.setColor(QPalette::Text, letra);
    campo.setPalette(paleta);
}

}  // namespace

// ---- Field events --------------------------------------------------------------------------------

void FrmRastreoImputes::txtFields_GotFocus(int Index)
{
    CampoActual = static_cast<short>(Index);
    const sesion::SessionState& s = sesion::session();
    PintaCampo(*txtFields[static_cast<size_t>(Index)], ui::AColor(static_cast<std::int32_t>(s.gColorFondo)),
               ui::AColor(static_cast<std::int32_t>(s.gColorLetra)));
}

void FrmRastreoImputes::txtFields_LostFocus(int Index)
{
    PintaCampo(*txtFields[static_cast<size_t>(Index)], Qt::white, Qt::black);
}

// True when the character passes unchanged (the field takes it itself).
bool FrmRastreoImputes::txtFields_KeyPress(int Index, int& KeyAscii)
{
    const int tecleado = KeyAscii;
    zz::gCamposForm().FiltraTecla(txtFields[static_cast<size_t>(Index)], KeyAscii);
    return KeyAscii == tecleado;
}

void FrmRastreoImputes::txtFields_KeyDown(int Index, int KeyCode, int /*Shift*/)
{
    if (!zz::gCamposForm().EsTeclaAvance(KeyCode)) return;
    QLineEdit* campo = txtFields[static_cast<size_t>(Index)];
    CampoValida(campo);
    if (!ErrorValidacion) zz::gCamposForm().PasaSiguienteCampo(KeyCode, campo);
}

// ---- Validation ----------------------------------------------------------------------------------

bool FrmRastreoImputes::FallaValidacion(const QString& mensaje)
{
    ErrorValidacion = true;
    ui::MsgBox(mensaje, ui::vbCritical, TituloAviso);
    return false;
}

bool FrmRastreoImputes::PasosDeValidacion(const std::vector<rt::pasos::Paso>& pasos, const bool& terminado)
{
    return rt::pasos::ejecuta(
        pasos,
        [](const rt::RuntimeError& error) {
            return rt::pasos::segunRespuesta(zz::gUtil().InformaError(error, QStringLiteral("CampoValida")));
        },
        terminado);
}

bool FrmRastreoImputes::ExisteCodigo(const QString& tabla, const QString& codigo, ado::Recordset& fila)
{
    return db::gDB().ExisteEnTabla(tabla, codigo, QStringLiteral("CODIGO"), &fila, rt::Variant(8), QString(), true);
}

void FrmRastreoImputes::CampoValida(QLineEdit* texto)
{
    QString dataField;
    QString valor;
    bool terminado = false;
    // Errors outside the lock statements go to the error dialog: retry repeats the failing
    // statement, ignore goes on with the next one, anything else leaves.
    if (!PasosDeValidacion({[&] { dataField = rt::Trim(texto->property("DataField").toString()); },
                            [&] { valor = rt::Trim(texto->text()); }, [&] { ErrorValidacion = false; }},
                           terminado))
        return;

    // Rules of a single statement.
    const auto unPaso = [&](const rt::pasos::Paso& paso) { PasosDeValidacion({paso}, terminado); };
    const RevisionCampo revision = RevisaCampo(dataField, valor);
    if (MismoTexto(dataField, "TC")) {
        ado::Recordset fila;
        bool existe = false;
        PasosDeValidacion(
            {[&] { lblTC->setText(QStringLiteral("...")); },
             [&] {
                 if (!revision.error.isEmpty()) {
                     FallaValidacion(revision.error);
                     terminado = true;
                 }
             },
             [&] { existe = ExisteCodigo(QStringLiteral("VT_TA_CPTE"), valor, fila); },
             [&] {
                 if (!existe) {
                     FallaValidacion(QStringLiteral("El comprobante ingresado es inexistente"));
                     terminado = true;
                 }
             },
             [&] { lblTC->setText(zz::gUtil().ObtieneValorCampo(fila[QStringLiteral("Descripcion")]).text()); }},
            terminado);
    } else if (EsUnoDe(dataField, {"TCD", "TCH"})) {
        unPaso([&] {
            ado::Recordset fila;
            if (!valor.isEmpty() && !ExisteCodigo(QStringLiteral("VT_TA_CPTE"), valor, fila))
                FallaValidacion(QStringLiteral("El comprobante ingresado es inexistente"));
        });
    } else if (MismoTexto(dataField, "CUENTA")) {
        if (!revision.error.isEmpty()) {
            unPaso([&] { LblNombre->clear(); });
            unPaso([&] {
                if (cargaDeListas_) LimpiaListas();
            });
            FallaValidacion(revision.error);
        } else {
            ValidaCuenta(*texto, valor);
        }
    } else if (!revision.error.isEmpty()) {
        FallaValidacion(revision.error);
    } else {
        if (revision.texto) unPaso([&] { texto->setText(*revision.texto); });
        if (MismoTexto(dataField, "Letra")) ValidaLetra(valor);
    }
}

void FrmRastreoImputes::ValidaLetra(const QString& letra)
{
    bool terminado = false;
    QString tc;
    QString sucursal;
    QString numero;
    QString identidad;
    QString codigo;
    QString sentencia;
    ado::Recordset fila;
    PasosDeValidacion(
        {[&] { tc = FNTC(); }, [&] { sucursal = Rellena(Campo(QStringLiteral("SUCURSAL"))->text(), 4); },
         [&] { numero = Rellena(Campo(QStringLiteral("NUMERO"))->text(), 8); },
         [&] { identidad = sucursal + numero + letra; }, [&] { codigo = zz::gUtil().FormateaCodigo(tc, 4); },
         [&] {
             if (EsUnoDe(tc, {"RM", "NP", "PR"}))
                 sentencia = QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = ") + sesion::LiteralTexto(codigo) +
                             QStringLiteral(" AND IDCOMPROBANTE = ") + sesion::LiteralTexto(identidad) +
                             QStringLiteral(" AND IDCOMPLEMENTO = 0");
             else
                 sentencia = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ") + sesion::LiteralTexto(codigo) +
                             QStringLiteral(" AND SUCURSAL = ") + sesion::LiteralTexto(sucursal) +
                             QStringLiteral(" AND NUMERO = ") + sesion::LiteralTexto(numero) +
                             QStringLiteral(" AND LETRA = ") + sesion::LiteralTexto(letra);
         },
         [&] { db::gDB().AbrirRecordset(sentencia, fila); },
         [&] {
             if (fila.Bof()) {
                 FallaValidacion(QStringLiteral("El Comprobante Informado, es Inexistente!!!"));
                 terminado = true;
             }
         },
         [&] { MostrarDetalleDelComprobante(tc, identidad, QStringLiteral("0")); }},
        terminado);
}

// The box the decision names, then what it (or the answer) asks for: the account passes, the lock
// row is replaced, or the account is refused.
void FrmRastreoImputes::AplicaDecisionBloqueo(const DecisionBloqueo& decision, QLineEdit& campo,
                                              const BloqueoCuenta& propio, const QString& duenio)
{
    using Accion = DecisionBloqueo::Accion;
    Accion accion = decision.accion;
    if (!decision.cuadro.isEmpty() && ui::MsgBox(decision.cuadro, decision.botones) != ui::vbYes && decision.Pregunta())
        accion = Accion::Rechaza;
    if (accion == Accion::Pasa) {
        bloqueo_ = propio;
        return;
    }
    if (accion == Accion::Rechaza) {
        RechazaCuenta(campo, decision.rechazo);
        return;
    }
    try {
        db::DB_Dll& base = db::gDB();
        const bool tomado =
            accion == Accion::Retoma ? RetomaBloqueo(base, propio, duenio) : TomaBloqueo(base, propio, true);
        if (!tomado)
            throw rt::RuntimeError(rt::err::Unspecified, QStringLiteral("otro usuario la tomó mientras tanto"));
        bloqueo_ = propio;
    } catch (const rt::RuntimeError& error) {
        RechazaCuenta(campo, QStringLiteral("No se pudo tomar el bloqueo de la cuenta: ") + error.Description);
    }
}

// A refused account: its name and the field are emptied and validation fails.
void FrmRastreoImputes::RechazaCuenta(QLineEdit& campo, const QString& mensaje)
{
    LblNombre->clear();
    campo.clear();
    if (!mensaje.isEmpty()) ui::MsgBox(mensaje, ui::vbCritical + ui::vbOKOnly);
    ErrorValidacion = true;
}

void FrmRastreoImputes::ValidaCuenta(QLineEdit& campo, const QString& cuenta)
{
    bool terminado = false;
    ado::Recordset fila;
    bool existe = false;
    db::DB_Dll& base = db::gDB();
    const QString yo = UsuarioBloqueo();
    const BloqueoCuenta propio = BloqueoCuenta::DeCuenta(cuenta, yo);
    std::optional<QString> duenio;
    const auto falla = [&](const QString& mensaje) {
        FallaValidacion(mensaje);
        terminado = true;
    };
    // A lock that cannot be read or written refuses the account with the error: an account is never
    // validated without its lock row.
    const auto conBloqueo = [&](auto&& accion) {
        try {
            accion();
        } catch (const rt::RuntimeError& error) {
            RechazaCuenta(campo, QStringLiteral("No se pudo tomar el bloqueo de la cuenta: ") + error.Description);
            terminado = true;
        }
    };
    PasosDeValidacion(
        {[&] {
             // The lists, marks and totals of another account go as soon as a different one is named.
             if (cargaDeListas_ && rt::Trim(cargaDeListas_->Cuenta).compare(cuenta, Qt::CaseInsensitive) != 0)
                 LimpiaListas();
         },
         [&] { existe = ExisteCodigo(QStringLiteral("MA_CUENTAS"), cuenta, fila); },
         [&] {
             if (!existe) {
                 LblNombre->clear();
                 falla(QStringLiteral("La cuenta informada es inexistente"));
             }
         },
         [&] { LblNombre->setText(zz::gUtil().ObtieneValorCampo(fila[QStringLiteral("Descripcion")]).text()); },
         [&] {
             const rt::Variant& titulo = fila[QStringLiteral("Titulo")];
             if (!titulo.isNull() && !titulo.isEmpty() && titulo.toBool())
                 falla(QStringLiteral("La cuenta informada no es imputable"));
         },
         [&] {
             // Another account of this window keeps no lock once this one is validated: its row
             // would otherwise shut every other user out of it.
             if (bloqueo_ && !bloqueo_->MismaCuenta(propio)) {
                 conBloqueo([&] { BorraBloqueo(base, *bloqueo_); });
                 if (!terminado) bloqueo_.reset();
             }
         },
         [&] { conBloqueo([&] { duenio = LeeDuenioBloqueo(base, propio); }); },
         [&] {
             if (duenio) return;
             // The take is one conditional insert: of two workstations taking it at once, one wins and
             // the other finds the winner's row.
             conBloqueo([&] {
                 if (TomaBloqueo(base, propio, false)) {
                     bloqueo_ = propio;
                     terminado = true;
                 } else {
                     duenio = LeeDuenioBloqueo(base, propio);
                 }
             });
         },
         [&] {
             const DecisionBloqueo decision = DecideBloqueo(
                 duenio, yo, [&] { return DeSesionTerminadaPropia(*duenio); }, [this] { return EsAdministrador(); });
             AplicaDecisionBloqueo(decision, campo, propio, duenio.value_or(QString()));
             terminado = true;
         }},
        terminado);
}

// The owner names the signed-in user (on another computer) and the session record says that session
// ended. A session record that cannot be read says nothing.
bool FrmRastreoImputes::DeSesionTerminadaPropia(const QString& duenio)
{
    if (UsuarioDelDuenio(duenio).compare(sesion::session().gUsuarioActual, Qt::CaseInsensitive) != 0) return false;
    try {
        return SesionTerminada(db::gDB(), duenio);
    } catch (const rt::RuntimeError&) {
        return false;
    }
}

// The signed-in user's row of the users' table marks an administrator with 1 (a bit column reads
// as a Boolean).
bool FrmRastreoImputes::EsAdministrador()
{
    const QString valor = db::gDB()
                              .DatosTabla(QStringLiteral("ta_usuarios"), sesion::session().gUsuarioActual,
                                          QStringLiteral("Administrador"), QStringLiteral("NOMBRE"), rt::Variant(8),
                                          QString(), true, false)
                              .text();
    return rt::Val(valor) == 1.0 || valor == rt::Variant(true).toString();
}

bool FrmRastreoImputes::ValidaCampos()
{
    for (QLineEdit* campo : txtFields) {
        const QString dataField = campo->property("DataField").toString();
        if (EsUnoDe(dataField, {"TC", "SUCURSAL", "NUMERO", "LETRA"})) continue;
        CampoValida(campo);
        if (ErrorValidacion) break;
    }
    return !ErrorValidacion;
}

QString FrmRastreoImputes::FNTC()
{
    // Going on after an error leaves the function with its empty result, as leaving does.
    QString tipo;
    rt::pasos::ejecutaPaso([&] { tipo = rt::Trim(Campo(QStringLiteral("TC"))->text()); },
                           [](const rt::RuntimeError& error) {
                               const auto seguir =
                                   rt::pasos::segunRespuesta(zz::gUtil().InformaError(error, QStringLiteral("FNTC$")));
                               return seguir == rt::pasos::Seguir::Reintentar ? seguir : rt::pasos::Seguir::Salir;
                           });
    return tipo;
}

// ---- The account edit lock --------------------------------------------------------------------------

QString FrmRastreoImputes::UsuarioBloqueo() const
{
    return workbench::UsuarioBloqueo(zz::gEquipo().ObtieneNombreEquipo(), sesion::session().gUsuarioActual);
}

// Releases the lock of the account in the CUENTA field, and the one this window took for an
// account that the field no longer shows. A failing release is left to the administrator's
// take-over: the window goes on with its reset or shutdown.
void FrmRastreoImputes::LiberaBloqueo()
{
    const BloqueoCuenta delCampo = BloqueoCuenta::DeCuenta(Campo(QStringLiteral("CUENTA"))->text(), UsuarioBloqueo());
    db::DB_Dll& base = db::gDB();
    const auto libera = [&base](const BloqueoCuenta& b) {
        try {
            BorraBloqueo(base, b);
        } catch (const rt::RuntimeError&) {}
    };
    libera(delCampo);
    if (bloqueo_ && !bloqueo_->MismaCuenta(delCampo)) libera(*bloqueo_);
    bloqueo_.reset();
}

}  // namespace workbench
