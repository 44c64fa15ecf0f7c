// Field entry: the events every text field shares, the field validator, the whole-window validator
// and the account edit lock.
#include "workbench/FrmRastreoImputes.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "session/Textos.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "session/SessionState.h"
#include "ui/Estilos.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace workbench {

using sesion::EsUnoDe;
using sesion::MismoTexto;

namespace {

constexpr int kRespuestaReintentar = 4;


// The leading whole number of a text, with at least `digitos` digits ("12" -> "0012"); a text that
// does not begin with a number counts as 0.
QString Rellena(const QString& texto, int digitos)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = numero.match(texto);
    QString cifras = m.hasMatch() ? m.captured(1) : QStringLiteral("0");
    while (cifras.size() > 1 && cifras.startsWith(u'0'))
        cifras.remove(0, 1);
    return cifras.rightJustified(digitos, u'0');
}

void PintaCampo(QLineEdit& campo, const QColor& fondo, const QColor& letra)
{
    QPalette paleta = campo.palette();
    paleta.setColor(QPalette::Base, fondo);
    paleta.setColor(QPalette::Text, letra);
    campo.setPalette(paleta);
}

}  // namespace

// A date typed in a date field (day/month/year, the year with two or four digits), or nothing when
// the text names no existing day.
std::optional<QDate> LeeFecha(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int anio = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        anio += anio < 50 ? 2000 : 1900;
    const QDate fecha(anio, m.captured(2).toInt(), m.captured(1).toInt());
    if (!fecha.isValid())
        return std::nullopt;
    return fecha;
}

// ---- Field events --------------------------------------------------------------------------------

void FrmRastreoImputes::txtFields_GotFocus(int Index)
{
    CampoActual = static_cast<short>(Index);
    const sesion::SessionState& s = sesion::session();
    PintaCampo(*txtFields[static_cast<size_t>(Index)], ui::AColor(static_cast<std::int32_t>(s.gColorFondo)), ui::AColor(static_cast<std::int32_t>(s.gColorLetra)));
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
    if (!zz::gCamposForm().EsTeclaAvance(KeyCode))
        return;
    QLineEdit* campo = txtFields[static_cast<size_t>(Index)];
    CampoValida(campo);
    if (!ErrorValidacion)
        zz::gCamposForm().PasaSiguienteCampo(KeyCode, campo);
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
    if (MismoTexto(dataField, "TC")) {
        ado::Recordset fila;
        bool existe = false;
        PasosDeValidacion(
            {[&] { lblTC->setText(QStringLiteral("...")); },
             [&] {
                 if (valor.isEmpty()) {
                     FallaValidacion(QStringLiteral("Debe Informar un tipo de comprobante!!!"));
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
        if (valor.isEmpty()) {
            unPaso([&] { LblNombre->clear(); });
            FallaValidacion(QStringLiteral("Debe informar una cuenta contable"));
        } else {
            ValidaCuenta(*texto, valor);
        }
    } else if (MismoTexto(dataField, "Sucursal")) {
        if (valor.isEmpty())
            FallaValidacion(QStringLiteral("Debe Informar la Sucursal!!!"));
        else
            unPaso([&] { texto->setText(Rellena(valor, 4)); });
    } else if (MismoTexto(dataField, "Numero")) {
        if (valor.isEmpty())
            FallaValidacion(QStringLiteral("Debe Informar el Numero de Comprobante!!!"));
        else
            unPaso([&] { texto->setText(Rellena(valor, 8)); });
    } else if (MismoTexto(dataField, "Letra")) {
        if (valor.isEmpty())
            FallaValidacion(QStringLiteral("Debe Informar la letra del Comprobante!!!"));
        else
            ValidaLetra(valor);
    } else if (EsUnoDe(dataField, {"SucursalD", "SucursalH", "NPSUCURSAL", "CBSUCURSAL", "APESUCURSAL",
                                   "APEDSUCURSAL"})) {
        if (!valor.isEmpty())
            unPaso([&] { texto->setText(Rellena(valor, 4)); });
    } else if (EsUnoDe(dataField, {"NumeroD", "NumeroH", "NPNUMERO", "CBNUMERO", "APENUMERO", "APEDNUMERO"})) {
        if (!valor.isEmpty())
            unPaso([&] { texto->setText(Rellena(valor, 8)); });
    } else if (EsUnoDe(dataField, {"FECHAD", "FECHAH"})) {
        // A date that names no day would reach the statement as text the server cannot read.
        if (!valor.isEmpty() && !LeeFecha(valor))
            FallaValidacion(QStringLiteral("La fecha informada es inválida (dd/mm/aaaa)"));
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
        {[&] {
             if (!EsUnoDe(letra, {"A", "B", "C", "E", "X", "R"})) {
                 FallaValidacion(QStringLiteral("La letra del comprobante debe ser A, B, C, E, X o R"));
                 terminado = true;
             }
         },
         [&] { tc = FNTC(); },
         [&] { sucursal = Rellena(Campo(QStringLiteral("SUCURSAL"))->text(), 4); },
         [&] { numero = Rellena(Campo(QStringLiteral("NUMERO"))->text(), 8); },
         [&] { identidad = sucursal + numero + letra; },
         [&] { codigo = zz::gUtil().FormateaCodigo(tc, 4); },
         [&] {
             if (EsUnoDe(tc, {"RM", "NP", "PR"}))
                 sentencia = QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = ") + sesion::LiteralTexto(codigo) +
                             QStringLiteral(" AND IDCOMPROBANTE = ") + sesion::LiteralTexto(identidad) +
                             QStringLiteral(" AND IDCOMPLEMENTO = 0");
             else
                 sentencia = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ") + sesion::LiteralTexto(codigo) +
                             QStringLiteral(" AND SUCURSAL = ") + sesion::LiteralTexto(sucursal) + QStringLiteral(" AND NUMERO = ") +
                             sesion::LiteralTexto(numero) + QStringLiteral(" AND LETRA = ") + sesion::LiteralTexto(letra);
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

// The owner text of the account's lock row; false when there is none.
bool FrmRastreoImputes::LeeDuenioBloqueo(const QString& sucursal, const QString& numero, QString& duenio)
{
    ado::Recordset fila;
    db::gDB().AbrirRecordset(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC='APLI' AND SUCURSAL=") +
                                 sesion::LiteralTexto(sucursal) + QStringLiteral(" AND NUMERO=") + sesion::LiteralTexto(numero),
                             fila);
    if (fila.Bof())
        return false;
    duenio = zz::gUtil().ObtieneValorCampo(fila[QStringLiteral("USUARIO")]).text();
    return true;
}

void FrmRastreoImputes::ValidaCuenta(QLineEdit& campo, const QString& cuenta)
{
    bool terminado = false;
    ado::Recordset fila;
    bool existe = false;
    const QString sucursal = rt::Mid(cuenta, 1, 4);
    const QString numero = rt::Mid(cuenta, 5, 8);
    const QString yo = UsuarioBloqueo();
    bool hayFila = false;
    QString duenio;
    const auto falla = [&](const QString& mensaje) {
        FallaValidacion(mensaje);
        terminado = true;
    };
    PasosDeValidacion(
        {[&] { existe = ExisteCodigo(QStringLiteral("MA_CUENTAS"), cuenta, fila); },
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
             if (bloqueo_ && (bloqueo_->Sucursal.compare(sucursal, Qt::CaseInsensitive) != 0 ||
                              bloqueo_->Numero.compare(numero, Qt::CaseInsensitive) != 0)) {
                 BorraBloqueo(bloqueo_->Sucursal, bloqueo_->Numero);
                 bloqueo_.reset();
             }
         },
         [&] { hayFila = LeeDuenioBloqueo(sucursal, numero, duenio); },
         [&] {
             if (hayFila)
                 return;
             // The take is one conditional insert: of two workstations taking it at once, one wins and
             // the other finds the winner's row.
             if (TomaBloqueo(sucursal, numero, false))
                 terminado = true;
             else
                 hayFila = LeeDuenioBloqueo(sucursal, numero, duenio);
         },
         [&] {
             if (!hayFila || duenio.isEmpty()) {
                 terminado = true;
             } else if (duenio.compare(yo, Qt::CaseInsensitive) == 0) {
                 bloqueo_ = BloqueoCuenta{sucursal, numero, duenio};
                 terminado = true;
             }
         },
         [&] {
             const QString aviso =
                 QStringLiteral("El usuario: ") + duenio + QStringLiteral(", esta modificando esta Cuenta!\r\n");
             if (EsAdministrador()) {
                 const int respuesta = ui::MsgBox(aviso + QStringLiteral("Desea modificarla?"),
                                                  ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2);
                 if (respuesta == ui::vbYes) {
                     TomaBloqueo(sucursal, numero, true);
                     terminado = true;
                     return;
                 }
             } else {
                 ui::MsgBox(aviso + QStringLiteral("No puede modificarlo!"), ui::vbCritical + ui::vbOKOnly);
             }
             campo.clear();
             ErrorValidacion = true;
         }},
        terminado);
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
        if (EsUnoDe(dataField, {"TC", "SUCURSAL", "NUMERO", "LETRA"}))
            continue;
        CampoValida(campo);
        if (ErrorValidacion)
            break;
    }
    return !ErrorValidacion;
}

QString FrmRastreoImputes::FNTC()
{
    for (;;) {
        try {
            return rt::Trim(Campo(QStringLiteral("TC"))->text());
        } catch (const rt::RuntimeError& error) {
            const int respuesta = zz::gUtil().InformaError(error, QStringLiteral("FNTC$"));
            if (respuesta == kRespuestaReintentar)
                continue;
            return {};
        }
    }
}

// ---- The account edit lock --------------------------------------------------------------------------

QString FrmRastreoImputes::UsuarioBloqueo() const
{
    return zz::gEquipo().ObtieneNombreEquipo() + u'|' + sesion::session().gUsuarioActual;
}

// Writes this window's lock row; true when the row now is this window's. With `reemplaza` (an
// administrator's take-over) another owner's row is removed first.
bool FrmRastreoImputes::TomaBloqueo(const QString& sucursal, const QString& numero, bool reemplaza)
{
    db::DB_Dll& base = db::gDB();
    const QString yo = UsuarioBloqueo();
    if (reemplaza)
        base.EjecutaConsultaSQL(QStringLiteral("delete V_MV_CTROL_CPTE where tc = 'APLI' AND SUCURSAL = ") +
                                sesion::LiteralTexto(sucursal) + QStringLiteral(" AND NUMERO = ") + sesion::LiteralTexto(numero) +
                                QStringLiteral(" AND LETRA = ''"));
    long filas = 0;
    base.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT 'APLI',") +
                                sesion::LiteralTexto(sucursal) + u',' + sesion::LiteralTexto(numero) + QStringLiteral(",'',") + sesion::LiteralTexto(yo) +
                                QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM V_MV_CTROL_CPTE WHERE tc = 'APLI' AND "
                                               "SUCURSAL = ") +
                                sesion::LiteralTexto(sucursal) + QStringLiteral(" AND NUMERO = ") + sesion::LiteralTexto(numero) +
                                QStringLiteral(" AND LETRA = '')"),
                            filas);
    if (filas <= 0)
        return false;
    bloqueo_ = BloqueoCuenta{sucursal, numero, yo};
    return true;
}

// Removes the account's lock row only while it still names this workstation and user: a lock that
// an administrator took over meanwhile stays with its new owner.
void FrmRastreoImputes::BorraBloqueo(const QString& sucursal, const QString& numero)
{
    db::gDB().EjecutaConsultaSQL(QStringLiteral(" DELETE v_mv_ctrol_cpte WHERE TC='APLI' and SUCURSAL=") +
                                 sesion::LiteralTexto(sucursal) + QStringLiteral(" AND NUMERO=") + sesion::LiteralTexto(numero) +
                                 QStringLiteral(" AND USUARIO=") + sesion::LiteralTexto(UsuarioBloqueo()));
}

// Releases the lock of the account in the CUENTA field, and the one this window took for an
// account that the field no longer shows.
void FrmRastreoImputes::LiberaBloqueo()
{
    const QString cuenta = rt::Trim(Campo(QStringLiteral("CUENTA"))->text());
    const QString sucursal = rt::Mid(cuenta, 1, 4);
    const QString numero = rt::Mid(cuenta, 5, 8);
    BorraBloqueo(sucursal, numero);
    if (bloqueo_ && (bloqueo_->Sucursal.compare(sucursal, Qt::CaseInsensitive) != 0 ||
                     bloqueo_->Numero.compare(numero, Qt::CaseInsensitive) != 0))
        BorraBloqueo(bloqueo_->Sucursal, bloqueo_->Numero);
    bloqueo_.reset();
}

}  // namespace workbench
