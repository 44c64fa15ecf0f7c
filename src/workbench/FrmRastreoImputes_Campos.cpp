// Field entry: the events every text field shares, the field validator, the whole-window validator
// and the account edit lock.
#include "workbench/FrmRastreoImputes.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/SessionState.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace workbench {

namespace {

constexpr int kRespuestaReintentar = 4;
constexpr int kRespuestaIgnorar = 5;

bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool EsUnoDe(const QString& valor, std::initializer_list<const char*> nombres)
{
    for (const char* nombre : nombres)
        if (Igual(valor, nombre))
            return true;
    return false;
}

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

QString Literal(const QString& texto) { return db::gDB().SQLValue(texto, QStringLiteral("'")); }

// A colour kept as red + 256 * green + 65536 * blue.
QColor ColorDe(long valor)
{
    return QColor(static_cast<int>(valor & 0xFF), static_cast<int>((valor >> 8) & 0xFF),
                  static_cast<int>((valor >> 16) & 0xFF));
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
    PintaCampo(*txtFields[static_cast<size_t>(Index)], ColorDe(s.gColorFondo), ColorDe(s.gColorLetra));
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

bool FrmRastreoImputes::ExisteCodigo(const QString& tabla, const QString& codigo, QString* descripcion,
                                     bool* esTitulo)
{
    ado::Recordset fila;
    db::gDB().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + tabla +
                                 QStringLiteral(" with(nolock) WHERE LTRIM(RTRIM(CODIGO)) = ") + Literal(codigo),
                             fila);
    if (fila.Eof())
        return false;
    const zz::Utilidades& util = zz::gUtil();
    if (descripcion)
        *descripcion = util.ObtieneValorCampo(fila[QStringLiteral("Descripcion")]).text();
    if (esTitulo) {
        const rt::Variant& titulo = fila[QStringLiteral("Titulo")];
        *esTitulo = !titulo.isNull() && !titulo.isEmpty() && titulo.toBool();
    }
    return true;
}

void FrmRastreoImputes::CampoValida(QLineEdit* texto)
{
    const QString dataField = rt::Trim(texto->property("DataField").toString());
    const QString valor = rt::Trim(texto->text());
    ErrorValidacion = false;
    // Errors outside the lock statements go to the error dialog: retry repeats the rule, ignore
    // and anything else leave (the rule is the last step).
    for (;;) {
        try {
            if (Igual(dataField, "TC")) {
                lblTC->setText(QStringLiteral("..."));
                if (valor.isEmpty()) {
                    FallaValidacion(QStringLiteral("Debe Informar un tipo de comprobante!!!"));
                } else {
                    QString descripcion;
                    if (ExisteCodigo(QStringLiteral("VT_TA_CPTE"), valor, &descripcion))
                        lblTC->setText(descripcion);
                    else
                        FallaValidacion(QStringLiteral("El comprobante ingresado es inexistente"));
                }
            } else if (EsUnoDe(dataField, {"TCD", "TCH"})) {
                if (!valor.isEmpty() && !ExisteCodigo(QStringLiteral("VT_TA_CPTE"), valor))
                    FallaValidacion(QStringLiteral("El comprobante ingresado es inexistente"));
            } else if (Igual(dataField, "CUENTA")) {
                if (valor.isEmpty()) {
                    LblNombre->clear();
                    FallaValidacion(QStringLiteral("Debe informar una cuenta contable"));
                } else {
                    ValidaCuenta(*texto, valor);
                }
            } else if (Igual(dataField, "Sucursal")) {
                if (valor.isEmpty())
                    FallaValidacion(QStringLiteral("Debe Informar la Sucursal!!!"));
                else
                    texto->setText(Rellena(valor, 4));
            } else if (Igual(dataField, "Numero")) {
                if (valor.isEmpty())
                    FallaValidacion(QStringLiteral("Debe Informar el Numero de Comprobante!!!"));
                else
                    texto->setText(Rellena(valor, 8));
            } else if (Igual(dataField, "Letra")) {
                if (valor.isEmpty())
                    FallaValidacion(QStringLiteral("Debe Informar la letra del Comprobante!!!"));
                else
                    ValidaLetra(valor);
            } else if (EsUnoDe(dataField, {"SucursalD", "SucursalH", "NPSUCURSAL", "CBSUCURSAL", "APESUCURSAL",
                                           "APEDSUCURSAL"})) {
                if (!valor.isEmpty())
                    texto->setText(Rellena(valor, 4));
            } else if (EsUnoDe(dataField, {"NumeroD", "NumeroH", "NPNUMERO", "CBNUMERO", "APENUMERO", "APEDNUMERO"})) {
                if (!valor.isEmpty())
                    texto->setText(Rellena(valor, 8));
            } else if (EsUnoDe(dataField, {"FECHAD", "FECHAH"})) {
                // A date that names no day would reach the statement as text the server cannot read.
                if (!valor.isEmpty() && !LeeFecha(valor))
                    FallaValidacion(QStringLiteral("La fecha informada es inválida (dd/mm/aaaa)"));
            }
            return;
        } catch (const rt::RuntimeError& error) {
            if (zz::gUtil().InformaError(error, QStringLiteral("CampoValida")) == kRespuestaReintentar)
                continue;
            return;
        }
    }
}

void FrmRastreoImputes::ValidaLetra(const QString& letra)
{
    if (!EsUnoDe(letra, {"A", "B", "C", "E", "X", "R"})) {
        FallaValidacion(QStringLiteral("La letra del comprobante debe ser A, B, C, E, X o R"));
        return;
    }
    const QString tc = FNTC();
    const QString sucursal = Rellena(Campo(QStringLiteral("SUCURSAL"))->text(), 4);
    const QString numero = Rellena(Campo(QStringLiteral("NUMERO"))->text(), 8);
    const QString identidad = sucursal + numero + letra;
    const QString codigo = zz::gUtil().FormateaCodigo(tc, 4);
    QString sentencia;
    if (EsUnoDe(tc, {"RM", "NP", "PR"}))
        sentencia = QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = ") + Literal(codigo) +
                    QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(identidad) + QStringLiteral(" AND IDCOMPLEMENTO = 0");
    else
        sentencia = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ") + Literal(codigo) +
                    QStringLiteral(" AND SUCURSAL = ") + Literal(sucursal) + QStringLiteral(" AND NUMERO = ") +
                    Literal(numero) + QStringLiteral(" AND LETRA = ") + Literal(letra);
    ado::Recordset fila;
    db::gDB().AbrirRecordset(sentencia, fila);
    if (fila.Bof() && fila.Eof()) {
        FallaValidacion(QStringLiteral("El Comprobante Informado, es Inexistente!!!"));
        return;
    }
    MostrarDetalleDelComprobante(tc, identidad, QStringLiteral("0"));
}

void FrmRastreoImputes::ValidaCuenta(QLineEdit& campo, const QString& cuenta)
{
    QString descripcion;
    bool titulo = false;
    if (!ExisteCodigo(QStringLiteral("MA_CUENTAS"), cuenta, &descripcion, &titulo)) {
        LblNombre->clear();
        FallaValidacion(QStringLiteral("La cuenta informada es inexistente"));
        return;
    }
    LblNombre->setText(descripcion);
    if (titulo) {
        FallaValidacion(QStringLiteral("La cuenta informada no es imputable"));
        return;
    }

    const QString sucursal = rt::Mid(cuenta, 1, 4);
    const QString numero = rt::Mid(cuenta, 5, 8);
    const QString yo = UsuarioBloqueo();
    // Another account of this window keeps no lock once this one is validated.
    if (bloqueo_ && (bloqueo_->Sucursal.compare(sucursal, Qt::CaseInsensitive) != 0 ||
                     bloqueo_->Numero.compare(numero, Qt::CaseInsensitive) != 0))
        LiberaBloqueo();

    ado::Recordset fila;
    db::gDB().AbrirRecordset(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC='APLI' AND SUCURSAL=") +
                                 Literal(sucursal) + QStringLiteral(" AND NUMERO=") + Literal(numero),
                             fila);
    QString duenio;
    bool hayFila = !fila.Eof();
    if (hayFila)
        duenio = zz::gUtil().ObtieneValorCampo(fila[QStringLiteral("USUARIO")]).text();
    fila.Close();

    if (!hayFila) {
        // The take is one conditional insert: of two workstations taking it at once, one wins and the
        // other finds the winner's row below.
        if (TomaBloqueo(sucursal, numero, false))
            return;
        ado::Recordset otra;
        db::gDB().AbrirRecordset(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC='APLI' AND SUCURSAL=") +
                                     Literal(sucursal) + QStringLiteral(" AND NUMERO=") + Literal(numero),
                                 otra);
        hayFila = !otra.Eof();
        if (hayFila)
            duenio = zz::gUtil().ObtieneValorCampo(otra[QStringLiteral("USUARIO")]).text();
    }
    if (!hayFila || duenio.isEmpty())
        return;
    if (duenio.compare(yo, Qt::CaseInsensitive) == 0) {
        bloqueo_ = BloqueoCuenta{sucursal, numero, duenio};
        return;
    }

    const QString aviso = QStringLiteral("El usuario: ") + duenio + QStringLiteral(", esta modificando esta Cuenta!\r\n");
    if (EsAdministrador()) {
        const int respuesta = ui::MsgBox(aviso + QStringLiteral("Desea modificarla?"),
                                         ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2);
        if (respuesta == ui::vbYes) {
            TomaBloqueo(sucursal, numero, true);
            return;
        }
    } else {
        ui::MsgBox(aviso + QStringLiteral("No puede modificarlo!"), ui::vbCritical + ui::vbOKOnly);
    }
    campo.clear();
    ErrorValidacion = true;
}

bool FrmRastreoImputes::EsAdministrador()
{
    ado::Recordset fila;
    db::gDB().AbrirRecordset(QStringLiteral("SELECT TOP 1 Administrador FROM ta_usuarios WHERE LTRIM(RTRIM(NOMBRE)) = ") +
                                 Literal(rt::Trim(sesion::session().gUsuarioActual)),
                             fila);
    if (fila.Eof())
        return false;
    // The flag is a bit column: a provider may hand it over as a Boolean or as the number 1.
    const rt::Variant& valor = fila[QStringLiteral("Administrador")];
    return !valor.isNull() && !valor.isEmpty() && valor.isNumeric() && valor.toBool();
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
    const QString clave = QStringLiteral("TC = 'APLI' AND SUCURSAL = ") + Literal(sucursal) +
                          QStringLiteral(" AND NUMERO = ") + Literal(numero) + QStringLiteral(" AND LETRA = ''");
    if (reemplaza)
        base.EjecutaConsultaSQL(QStringLiteral("delete V_MV_CTROL_CPTE where ") + clave);
    long filas = 0;
    base.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT 'APLI',") +
                                Literal(sucursal) + u',' + Literal(numero) + QStringLiteral(",''," ) + Literal(yo) +
                                QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM V_MV_CTROL_CPTE WHERE ") + clave +
                                u')',
                            filas);
    if (filas <= 0)
        return false;
    bloqueo_ = BloqueoCuenta{sucursal, numero, yo};
    return true;
}

// Removes the lock this window holds, and only a row that still names this window's owner.
void FrmRastreoImputes::LiberaBloqueo()
{
    if (!bloqueo_)
        return;
    const BloqueoCuenta bloqueo = *bloqueo_;
    bloqueo_.reset();
    db::gDB().EjecutaConsultaSQL(QStringLiteral(" DELETE v_mv_ctrol_cpte WHERE TC='APLI' and SUCURSAL=") +
                                 Literal(bloqueo.Sucursal) + QStringLiteral(" AND NUMERO=") + Literal(bloqueo.Numero) +
                                 QStringLiteral(" AND USUARIO=") + Literal(bloqueo.Usuario));
}

}  // namespace workbench
