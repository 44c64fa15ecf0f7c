/*
 * Runs the lock-row statements on V_MV_CTROL_CPTE (TC 'APLI', keyed by the account's branch and
 * number) and the session check on CONTROL_ACCESO. TomaBloqueo and RetomaBloqueo may delete a row
 * first, then share InsertaBloqueo, whose changed-row count tells whether the caller won.
 * DuenioAjeno combines reading the owner, taking a vanished row again, and DuenioPermite. A
 * FallaSiHuboError check follows every write, so a failed statement raises instead of returning.
 */
#include "workbench/BloqueoCuenta.h"

#include "db/DB_Dll.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "workbench/Transaccion.h"

namespace workbench {

using sesion::LiteralTexto;

namespace {

// The widths of the session row's computer and user columns.
constexpr int kLargoMaquina = 50;
constexpr int kLargoUsuario = 30;

QString ClaveSql(const BloqueoCuenta& b)
{
    return QStringLiteral(" AND SUCURSAL = ") + LiteralTexto(b.Sucursal) + QStringLiteral(" AND NUMERO = ") +
           LiteralTexto(b.Numero);
}

// The conditional insert of the lock row: of two workstations taking it at once, one wins.
bool InsertaBloqueo(db::DB_Dll& base, const BloqueoCuenta& bloqueo)
{
    long filas = 0;
    base.EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT 'APLI',") +
            LiteralTexto(bloqueo.Sucursal) + u',' + LiteralTexto(bloqueo.Numero) + QStringLiteral(",'',") +
            LiteralTexto(bloqueo.Usuario) +
            QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM V_MV_CTROL_CPTE WHERE tc = 'APLI'") + ClaveSql(bloqueo) +
            QStringLiteral(" AND LETRA = '')"),
        filas);
    FallaSiHuboError(base);
    // Zero rows means NOT EXISTS found a row already there; errors were checked first, so zero is
    // never a failure.
    return filas > 0;
}

}  // namespace

BloqueoCuenta BloqueoCuenta::DeCuenta(const QString& cuenta, const QString& usuario)
{
    const QString recortada = rt::Trim(cuenta);
    // 1-based Mid: for "0001000012345", Sucursal is "0001" and Numero "00001234". Characters past
    // the twelfth are not part of the key.
    return {rt::Mid(recortada, 1, 4), rt::Mid(recortada, 5, 8), usuario};
}

bool BloqueoCuenta::MismaCuenta(const BloqueoCuenta& otro) const
{
    // Letter case is ignored, so accounts that differ only in case count as the same.
    return Sucursal.compare(otro.Sucursal, Qt::CaseInsensitive) == 0 &&
           Numero.compare(otro.Numero, Qt::CaseInsensitive) == 0;
}

QString UsuarioBloqueo(const QString& equipo, const QString& usuario) { return equipo + u'|' + usuario; }

std::optional<QString> LeeDuenioBloqueo(db::DB_Dll& base, const BloqueoCuenta& clave)
{
    ado::Recordset fila;
    base.AbrirRecordset(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC='APLI' AND SUCURSAL=") +
                            LiteralTexto(clave.Sucursal) + QStringLiteral(" AND NUMERO=") + LiteralTexto(clave.Numero),
                        fila);
    if (fila.Bof()) return std::nullopt;
    return zz::gUtil().ObtieneValorCampo(fila[QStringLiteral("USUARIO")]).text();
}

bool DuenioPermite(const QString& duenio, const QString& yo)
{
    // A blank owner (spaces only) counts as nobody. The comparison with yo uses the untrimmed
    // text.
    return rt::Trim(duenio).isEmpty() || duenio.compare(yo, Qt::CaseInsensitive) == 0;
}

bool TomaBloqueo(db::DB_Dll& base, const BloqueoCuenta& bloqueo, bool reemplaza)
{
    // This removes whoever holds the row. The insert that follows can still lose to a workstation
    // that inserted between the two statements.
    if (reemplaza) {
        base.EjecutaConsultaSQL(QStringLiteral("delete V_MV_CTROL_CPTE where tc = 'APLI'") + ClaveSql(bloqueo) +
                                QStringLiteral(" AND LETRA = ''"));
        FallaSiHuboError(base);
    }
    return InsertaBloqueo(base, bloqueo);
}

bool RetomaBloqueo(db::DB_Dll& base, const BloqueoCuenta& bloqueo, const QString& anterior)
{
    // The delete applies only while the row still names anterior. If someone else took it
    // meanwhile, their row stays and the insert returns false.
    base.EjecutaConsultaSQL(QStringLiteral("delete V_MV_CTROL_CPTE where tc = 'APLI'") + ClaveSql(bloqueo) +
                            QStringLiteral(" AND LETRA = '' AND USUARIO = ") + LiteralTexto(anterior));
    FallaSiHuboError(base);
    return InsertaBloqueo(base, bloqueo);
}

std::optional<QString> DuenioAjeno(db::DB_Dll& base, const BloqueoCuenta& bloqueo)
{
    std::optional<QString> duenio = LeeDuenioBloqueo(base, bloqueo);
    if (!duenio) {
        // Released meanwhile (another window of this user on this computer shares the row): nobody
        // holds the account, so it is taken again as validating it would.
        if (TomaBloqueo(base, bloqueo, false)) return std::nullopt;
        // The take lost to a row inserted in between, so that row's owner is read and judged
        // below.
        duenio = LeeDuenioBloqueo(base, bloqueo);
        // The row vanished again between the insert and the read. An empty owner is returned
        // rather than nothing, so the account is not treated as still held.
        if (!duenio) return QString();
    }
    if (DuenioPermite(*duenio, bloqueo.Usuario)) return std::nullopt;
    return duenio;
}

QString UsuarioDelDuenio(const QString& duenio)
{
    const qsizetype barra = duenio.indexOf(u'|');
    // "PC1|JUAN" gives "JUAN"; text without a bar gives an empty string.
    return barra < 0 ? QString() : duenio.mid(barra + 1);
}

bool SesionTerminada(db::DB_Dll& base, const QString& duenio)
{
    const qsizetype barra = duenio.indexOf(u'|');
    // Owner text without a bar names no computer and user, so it gives false without reading.
    if (barra < 0) return false;
    // The session row keeps both in capitals, cut to their columns.
    const QString maquina = rt::UCase(rt::Trim(duenio.left(barra))).left(kLargoMaquina);
    const QString usuario = rt::UCase(rt::Trim(duenio.mid(barra + 1))).left(kLargoUsuario);
    if (maquina.isEmpty() || usuario.isEmpty()) return false;
    ado::Recordset fila;
    base.AbrirRecordset(QStringLiteral("SELECT TOP 1 EGRESO FROM CONTROL_ACCESO WHERE Maquina = ") +
                            LiteralTexto(maquina) + QStringLiteral(" AND Usuario = ") + LiteralTexto(usuario) +
                            QStringLiteral(" ORDER BY ID DESC"),
                        fila);
    // A failed read raises, unlike an empty result, which gives the "unknown" false below.
    if (!fila.isOpen())
        throw rt::RuntimeError(rt::err::Unspecified, QStringLiteral("No se pudo leer el registro de sesiones."));
    if (fila.Bof()) return false;
    const rt::Variant& egreso = fila[QStringLiteral("EGRESO")];
    // Only the newest row by ID counts. Any EGRESO value there reads as ended, even one from a
    // later session.
    return !egreso.isNull() && !egreso.isEmpty();
}

void BorraBloqueo(db::DB_Dll& base, const BloqueoCuenta& bloqueo)
{
    // The USUARIO condition keeps a take-over row; when nothing is deleted, the row count is not
    // checked.
    base.EjecutaConsultaSQL(QStringLiteral(" DELETE v_mv_ctrol_cpte WHERE TC='APLI' and SUCURSAL=") +
                            LiteralTexto(bloqueo.Sucursal) + QStringLiteral(" AND NUMERO=") +
                            LiteralTexto(bloqueo.Numero) + QStringLiteral(" AND USUARIO=") +
                            LiteralTexto(bloqueo.Usuario));
    FallaSiHuboError(base);
}

}  // namespace workbench
