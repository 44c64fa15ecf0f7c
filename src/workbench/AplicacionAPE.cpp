/*
 * Records a special application linking an origin voucher to a destination voucher in
 * MV_APLICACION, then marks the origin as finished. AplicaEspecial runs the whole path in order:
 * the account check, EntradasValidas for identities, allowed types and existence, and
 * SinAplicacionPrevia against earlier applications. After those come reading the origin's amount,
 * the insert and FinalizaOrigen. The ladoCompras flag picks the purchases pair (RMC or OC into FCC
 * or FPC, table C_MV_CPTE) or the sales pair (RM or NP into FC or FP, table V_MV_CPTE). Failures
 * are reported by message box and through the estado callback, and each one makes AplicaEspecial
 * return false.
 */
#include "AplicacionAPE.h"

#include "lookup/BusquedaRegistros.h"
#include "platform/Dialogs.h"
#include "platform/maker/SharedObjects.h"

namespace workbench {

namespace {

const QString kTexto = QStringLiteral("'");
const QString kAviso = QStringLiteral("Aviso");
const QString kFinalizarOrigen = QStringLiteral("¿Desea intentar finalizar el comprobante origen?");
const QString kNingunaFila = QStringLiteral("Ningún comprobante fue modificado.");

bool Avisa(const QString& mensaje, const QString& titulo = kAviso)
{
    // Always returns false, so a check can refuse with its message in a single return.
    ui::MsgBox(mensaje, ui::vbOKOnly + ui::vbInformation, titulo);
    return false;
}

bool IgualA(const QString& valor, std::initializer_list<const char*> admitidos)
{
    // The comparison ignores case, so rmc matches RMC.
    for (const char* admitido : admitidos)
        if (valor.compare(QLatin1String(admitido), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool Completo(const QString& tc, const QString& id)
{
    // An identity needs at least 13 characters: four for the branch, eight for the number and the
    // letter, as CondicionIdentidad splits it; for example, 000100001234A.
    return !id.trimmed().isEmpty() && id.size() >= 13 && !tc.isEmpty();
}

QString Tabla(const EntradaAplicacionEspecial& e)
{
    return e.ladoCompras ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE");
}

// The stored TC column holds the type formatted to width 4.
QString TipoGuardado(const QString& tc) { return zz::gUtil().FormateaCodigo(tc, 4); }

// The voucher of one type and identity of the account, in the side's voucher table.
bool ExisteComprobante(db::DB_Dll& base, const EntradaAplicacionEspecial& e, const QString& tc, const QString& id)
{
    ado::Recordset rs;
    // The sales side uses lookup::ConsultaCpte; the purchases side queries C_MV_CPTE by account,
    // 4-wide type and identity.
    if (!e.ladoCompras) return lookup::ConsultaCpte(tc, id, e.cuenta, rs, base);
    base.AbrirRecordset(QStringLiteral("SELECT FECHA FROM C_MV_CPTE WHERE CUENTA = ") +
                            base.SQLValue(e.cuenta, kTexto) + QStringLiteral(" AND TC = ") +
                            base.SQLValue(TipoGuardado(tc), kTexto) + QStringLiteral(" AND IDCOMPROBANTE = ") +
                            base.SQLValue(id, kTexto) + u' ',
                        rs);
    // The voucher counts as found when the recordset is open and not at BOF.
    return rs.isOpen() && !rs.Bof();
}

// The identity's three columns, so the test can use the voucher indexes.
QString CondicionIdentidad(const db::DB_Dll& base, const QString& id, const QString& sufijo)
{
    // For 000100001234A this gives SUCURSAL 0001, NUMERO 00001234 and LETRA A; the suffix selects
    // the _ORIGEN columns.
    return QStringLiteral(" SUCURSAL") + sufijo + QStringLiteral("=") + base.SQLValue(id.mid(0, 4), kTexto) +
           QStringLiteral(" and NUMERO") + sufijo + QStringLiteral("=") + base.SQLValue(id.mid(4, 8), kTexto) +
           QStringLiteral(" and LETRA") + sufijo + QStringLiteral("=") + base.SQLValue(id.mid(12), kTexto);
}

bool PreguntaFinalizar(db::DB_Dll& base, const EntradaAplicacionEspecial& e, const QString& pregunta)
{
    // Either answer stops the application, since the result is always false; a yes only finishes
    // the origin.
    if (ui::MsgBox(pregunta + QStringLiteral("\r\n") + kFinalizarOrigen, ui::vbYesNo + ui::vbInformation, kAviso) ==
        ui::vbYes)
        FinalizaOrigen(base, e);
    return false;
}

// Checks of the entries, each refusal with its message; true when every one passed.
bool EntradasValidas(db::DB_Dll& base, const EntradaAplicacionEspecial& e)
{
    // Checks stop at the first refusal, so the user sees one message at a time.
    if (!Completo(e.tcOrigen, e.idOrigen))
        return Avisa(QStringLiteral("Debe informar correctamente el comprobante origen."));
    if (!Completo(e.tcDestino, e.idDestino))
        return Avisa(QStringLiteral("Debe informar correctamente el comprobante destino."));
    if (e.ladoCompras) {
        if (!IgualA(e.tcOrigen, {"RMC", "OC"})) return Avisa(QStringLiteral("El origen solo puede ser RMC o OC"));
        if (!IgualA(e.tcDestino, {"FCC", "FPC"})) return Avisa(QStringLiteral("El destino solo puede ser FCC o FPC"));
    } else {
        if (!IgualA(e.tcOrigen, {"RM", "NP"})) return Avisa(QStringLiteral("El origen solo puede ser RM o NP"));
        if (!IgualA(e.tcDestino, {"FC", "FP"})) return Avisa(QStringLiteral("El destino solo puede ser FC o FP"));
    }
    const auto noExiste = [](const QString& tc, const QString& id) {
        return Avisa(QStringLiteral("El comprobante ") + tc + u'-' + id + QStringLiteral(" no existe!"));
    };
    if (!ExisteComprobante(base, e, e.tcOrigen, e.idOrigen)) return noExiste(e.tcOrigen, e.idOrigen);
    if (!ExisteComprobante(base, e, e.tcDestino, e.idDestino)) return noExiste(e.tcDestino, e.idDestino);
    return true;
}

// The same pair recorded before, or the origin applied to any voucher: the question whether to finish
// the origin instead. True when neither holds.
bool SinAplicacionPrevia(db::DB_Dll& base, const EntradaAplicacionEspecial& e)
{
    const QString tabla = QStringLiteral("MV_APLICACION");
    const QString origen = CondicionIdentidad(base, e.idOrigen, QStringLiteral("_ORIGEN"));
    // The pair test adds the destination's identity and type. The origin condition alone matches
    // the origin's identity without its type.
    const QString par = origen + QStringLiteral(" and") + CondicionIdentidad(base, e.idDestino, QString()) +
                        QStringLiteral(" and TC=") + base.SQLValue(e.tcDestino, kTexto);
    if (base.ExisteEnTabla(tabla, {}, {}, nullptr, rt::Variant(8), par, true))
        return PreguntaFinalizar(base, e, QStringLiteral("La aplicación ya existe, no se puede generar nuevamente."));
    ado::Recordset previa;
    // Otherwise, any application of the origin is reported, naming the destination read from that
    // earlier row.
    if (base.ExisteEnTabla(tabla, {}, {}, &previa, rt::Variant(8), origen, true)) {
        const zz::Utilidades& util = zz::gUtil();
        const auto campo = [&](const char* nombre) {
            return util.ObtieneValorCampo(previa[QString::fromLatin1(nombre)]).toString();
        };
        return PreguntaFinalizar(base, e,
                                 QStringLiteral("El comprobante ") + e.tcOrigen + u'-' + e.idOrigen +
                                     QStringLiteral(" se encuentra aplicado a el comprobante ") + campo("TC") + u'-' +
                                     campo("Sucursal") + campo("Numero") + campo("Letra"));
    }
    return true;
}

rt::Currency ImporteOrigen(db::DB_Dll& base, const EntradaAplicacionEspecial& e)
{
    const QString condicion = QStringLiteral(" IDCOMPROBANTE=") + base.SQLValue(e.idOrigen, kTexto) +
                              QStringLiteral(" AND CUENTA=") + base.SQLValue(e.cuenta, kTexto);
    // The amount is read by the trimmed origin type, the identity and the account in the side's
    // table, then converted to currency.
    const rt::Variant valor = base.DatosTabla(Tabla(e), e.tcOrigen.trimmed(), QStringLiteral("IMPORTE"),
                                              QStringLiteral("TC"), rt::Variant(8), condicion, true, false);
    const zz::Utilidades& util = zz::gUtil();
    return util.ConvierteAMoneda(util.ObtieneValorCampo(valor).toString());
}

QString FilaAplicacion(const db::DB_Dll& base, const EntradaAplicacionEspecial& e, rt::Currency importe)
{
    const auto texto = [&](const QString& v) { return base.SQLValue(v, kTexto); };
    // Identity parts are cut at the same offsets as in CondicionIdentidad, with the letter taken
    // as the last character. IDCOMPLEMENTO_ORIGEN is written as 0 and the unit is formatted 4
    // wide.
    return QStringLiteral("INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,SUCURSAL_ORIGEN,"
                          "NUMERO_ORIGEN,LETRA_ORIGEN,IDCOMPLEMENTO_ORIGEN,IMPORTE,UNEGOCIO) VALUES (") +
           texto(e.cuenta) + u',' + texto(e.tcDestino) + u',' + texto(e.idDestino.mid(0, 4)) + u',' +
           texto(e.idDestino.mid(4, 8)) + u',' + texto(e.idDestino.right(1)) + u',' + texto(e.tcOrigen) + u',' +
           texto(e.idOrigen.mid(0, 4)) + u',' + texto(e.idOrigen.mid(4, 8)) + u',' + texto(e.idOrigen.right(1)) +
           QStringLiteral(",0,") + base.SQLValue(importe, QStringLiteral("@")) + u',' +
           texto(zz::gUtil().FormateaCodigo(e.unegocio, 4)) + u')';
}

// Called only after Errors().Count() has been seen above zero.
QString PrimerError(const db::DB_Dll& base) { return base.gCnn.Errors().Item(0).Description; }

}  // namespace

bool FinalizaOrigen(db::DB_Dll& base, const EntradaAplicacionEspecial& e)
{
    // Purchases set FINALIZADO, sales set FINALIZADA.
    const QString sentencia =
        QStringLiteral("UPDATE ") + Tabla(e) +
        (e.ladoCompras ? QStringLiteral(" SET FINALIZADO=1") : QStringLiteral(" SET FINALIZADA=1")) +
        QStringLiteral(" WHERE TC=") + base.SQLValue(TipoGuardado(e.tcOrigen), kTexto) +
        QStringLiteral(" AND IDCOMPROBANTE=") + base.SQLValue(e.idOrigen, kTexto) + QStringLiteral(" AND CUENTA=") +
        base.SQLValue(e.cuenta, kTexto);
    long filas = 0;
    base.EjecutaConsultaSQL(sentencia, filas);
    const bool fallo = base.gCnn.Errors().Count() > 0;
    // Zero affected rows also count as failure: no origin matched the type, identity and account.
    if (fallo || filas <= 0) {
        ui::MsgBox(QStringLiteral("Ocurrió un error al finalizar el comprobante. Comuniquese con el encargado de "
                                  "sistemas.\r\nError: ") +
                       (fallo ? PrimerError(base) : kNingunaFila),
                   ui::vbOKOnly);
        return false;
    }
    return true;
}

bool AplicaEspecial(db::DB_Dll& base, const EntradaAplicacionEspecial& e, const EstadoAplicacion& estado)
{
    if (e.cuenta.isEmpty()) return Avisa(QStringLiteral("Debe informar la cuenta"), QStringLiteral("Atención"));
    // SinAplicacionPrevia runs only after every entry check has passed.
    if (!EntradasValidas(base, e) || !SinAplicacionPrevia(base, e)) return false;
    estado(QStringLiteral("Aplicando ") + e.idOrigen + QStringLiteral(" > ") + e.idDestino);
    const rt::Currency importe = ImporteOrigen(base, e);
    // Success is judged from the connection's error list after the insert.
    base.EjecutaConsultaSQL(FilaAplicacion(base, e, importe));
    if (base.gCnn.Errors().Count() > 0) {
        ui::MsgBox(QStringLiteral("Ocurrió un error al generar el comprobante. Comuniquese con el encargado de "
                                  "sistemas.\r\nError: ") +
                       PrimerError(base),
                   ui::vbOKOnly);
        estado(QStringLiteral("Ocurrió un error."));
        return false;
    }
    // When finishing the origin fails, the application row just inserted stays written and the
    // result is false.
    if (!FinalizaOrigen(base, e)) return false;
    estado(QStringLiteral("Aplicado correctamente."));
    return true;
}

}  // namespace workbench
