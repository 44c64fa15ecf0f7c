// Registration of used voucher numbers: the booklet position moves past the number, and in
// statement mode a numbering control row goes with the caller's batch.
#include "vouchers/PasosNumeracion.h"
#include "vouchers/Stock.h"

#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Formatos.h"

namespace vouchers {

using detalle::Guardado;
using detalle::HayFila;

namespace detalle {

void LanzaErrorPendiente(db::DB_Dll& base)
{
    if (base.gCnn.Errors().Count() == 0) return;
    const ado::Error& error = base.gCnn.Errors()[0];
    throw rt::RuntimeError(error.Number, error.Description, error.Source);
}

}  // namespace detalle

namespace {

// The time of a booklet change as text. A run that registers many numbers formats it once per second
// instead of once per number: the text cannot change within a second.
QString HoraDeCambio()
{
    thread_local QString formato;
    thread_local qint64 segundo = -1;
    thread_local QString texto;
    const QString formatoActual = sesion::FormatoFechaHora();
    const qint64 segundoActual = QDateTime::currentSecsSinceEpoch();
    if (segundoActual != segundo || formatoActual != formato) {
        texto = rt::Format(rt::Variant(QDateTime::fromSecsSinceEpoch(segundoActual)), formatoActual);
        segundo = segundoActual;
        formato = formatoActual;
    }
    return texto;
}

struct Registro {
    db::DB_Dll& base;
    QString tipo;  // the aliased type
    QString sistema;
    QString sucursal;
    QString numero;
    QString letra;  // checked, upper case
    bool devolverSentencia;
    QString& sentencia;
    bool forzarControl;
    bool omitirActualizacion;
    QString rutina = QStringLiteral("RegistraNumeroComprobante");
    bool filaAgregada = false;  // the control row is in `sentencia`
    bool externo = false;       // an external type: its numbers come from outside, nothing is registered

    QString Literal(const QString& texto) const { return base.SQLValue(texto, QStringLiteral("'")); }
    QString NumeroSQL() const { return base.SQLValue(zz::gUtil().ConvierteAMoneda(numero), QStringLiteral("@")); }
    QString Posicion() const { return letra + QStringLiteral("_ULTIMO_NRO"); }

    // The position moves only forward: a station that read an older position can never move it back.
    QString CondicionAvance() const
    {
        return QStringLiteral(" AND (") + Posicion() + QStringLiteral(" IS NULL OR ") + Posicion() +
               QStringLiteral(" < ") + NumeroSQL() + u')';
    }

    QString SentenciaPosicion(const QString& tabla, const QString& claveExtra) const
    {
        const QString sql = u' ' + QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + Posicion() +
                            QStringLiteral(" = ") + NumeroSQL();
        return sql + QStringLiteral(" WHERE CODIGO = ") + Literal(zz::gUtil().FormateaCodigo(tipo, 4)) + claveExtra +
               QStringLiteral(" AND TALONARIO=") + QString::number(gTalonarioActual()) + CondicionAvance();
    }

    bool MismaSucursal(const ado::Recordset& rs) const
    {
        return zz::gUtil().ConvierteADoble(sucursal) == NumeroCampo(rs[letra + QStringLiteral("_SUC_DEFAULT")]);
    }

    // Direct mode: the position and the time of the change written with bound values, so the
    // statement is the same for every number (a run that registers many prepares it once). It moves
    // the position only forward, as the statement mode's text does.
    void EscribePosicion(const QString& tabla, bool conSistema) const
    {
        // A run that registers many numbers writes the same statement each time: it is made once.
        thread_local QString tablaHecha;
        thread_local QString letraHecha;
        thread_local bool conSistemaHecho = false;
        thread_local QString sql;
        if (sql.isEmpty() || tabla != tablaHecha || letra != letraHecha || conSistema != conSistemaHecho) {
            const QString posicion = Posicion();
            sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + posicion +
                  QStringLiteral(" = ?, FechaHora_Modificacion = ? WHERE CODIGO = ?");
            if (conSistema) sql += QStringLiteral(" AND SISTEMA = ?");
            sql += QStringLiteral(" AND TALONARIO = ? AND (") + posicion + QStringLiteral(" IS NULL OR ") + posicion +
                   QStringLiteral(" < ?)");
            tablaHecha = tabla;
            letraHecha = letra;
            conSistemaHecho = conSistema;
        }
        const rt::Variant valor(zz::gUtil().ConvierteAMoneda(numero));
        std::vector<rt::Variant> valores{valor, rt::Variant(HoraDeCambio()),
                                         rt::Variant(zz::gUtil().FormateaCodigo(tipo, 4))};
        if (conSistema) valores.emplace_back(rt::Trim(sistema));
        valores.emplace_back(static_cast<long>(gTalonarioActual()));
        valores.push_back(valor);
        base.gCnn.Errors().Clear();
        base.gCnn.Execute(sql, valores);
    }

    void FilaControl(const QString& sistemaLibro)
    {
        const bool contable = sistemaLibro.compare(QStringLiteral("Contable"), Qt::CaseInsensitive) == 0;
        if (!contable && !forzarControl && rt::Trim(tipo).compare(QStringLiteral("OC"), Qt::CaseInsensitive) != 0)
            return;
        const rt::Currency numeroUsado = zz::gUtil().ConvierteAMoneda(numero) - rt::Currency::fromInt(1);
        sentencia += rt::CRLF() + QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (") +
                     Literal(zz::gUtil().FormateaCodigo(tipo, 4)) + u',' +
                     Literal(rt::Format(rt::Variant(zz::gUtil().ConvierteAMoneda(sucursal)), QStringLiteral("0000"))) +
                     u',' + Literal(rt::Format(rt::Variant(numeroUsado), QStringLiteral("00000000"))) + u',' +
                     Literal(letra) + u')' + rt::CRLF();
        filaAgregada = true;
    }

    void CaminoPrincipal(const ado::Recordset& libro)
    {
        bool seguir = true;
        Guardado(base, rutina, [&] { seguir = MismaSucursal(libro); });
        if (!seguir) return;
        bool avanza = true;
        Guardado(base, rutina, [&] {
            const rt::Variant ultimo = libro[Posicion()];
            if (!ultimo.isNull() && zz::gUtil().ObtieneMonedaCampo(ultimo) + rt::Currency::fromInt(1) >
                                        zz::gUtil().ConvierteAMoneda(numero))
                avanza = false;
        });
        if (devolverSentencia) {
            if (avanza && !omitirActualizacion) sentencia = SentenciaPosicion(QStringLiteral("V_TA_CPTE"), QString());
            QString sistemaLibro;
            Guardado(base, rutina,
                     [&] { sistemaLibro = zz::gUtil().ObtieneValorCampo(libro[QStringLiteral("SISTEMA")]).text(); });
            FilaControl(sistemaLibro);
            return;
        }
        if (avanza) Guardado(base, rutina, [&] { EscribePosicion(QStringLiteral("V_TA_CPTE"), false); });
    }

    // The booklet exists only in the general voucher-type table: that table is the one updated.
    void CaminoAlternativo(const ado::Recordset& libro)
    {
        bool seguir = true;
        Guardado(base, rutina, [&] { seguir = MismaSucursal(libro); });
        if (!seguir) return;
        const QString claveSistema = QStringLiteral(" AND SISTEMA = ") + Literal(rt::Trim(sistema));
        if (devolverSentencia) {
            sentencia = SentenciaPosicion(QStringLiteral("TA_COMPROBANTES"), claveSistema);
            QString sistemaLibro;
            Guardado(base, rutina,
                     [&] { sistemaLibro = zz::gUtil().ObtieneValorCampo(libro[QStringLiteral("SISTEMA")]).text(); });
            FilaControl(sistemaLibro);
            return;
        }
        Guardado(base, rutina, [&] { EscribePosicion(QStringLiteral("TA_COMPROBANTES"), true); });
    }

    void SinLibro()
    {
        ado::Recordset tipoRs;
        Guardado(base, rutina, [&] {
            base.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") +
                                    Literal(Codigo4(tipo)),
                                tipoRs);
        });
        if (HayFila(tipoRs)) {
            const rt::Variant marca = tipoRs[QStringLiteral("EXTERNO")];
            if (!marca.isNull() && sesion::ValorBooleano(marca.text(), true)) {
                sentencia.clear();
                externo = true;
            }
        } else {
            ui::MsgBox(
                QStringLiteral("Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado"),
                ui::vbCritical, QStringLiteral("ATENCION"));
        }
        base.CierraRecordset(tipoRs);
    }

    void Registra()
    {
        QString mensaje;
        QString letraValidada = letra;
        // The validation reads the booklet the number belongs to (in the caller's transaction, so the
        // position read is the one the update below moves); a validation that failed or did not get
        // that far leaves it to be read here.
        ado::Recordset validado;
        Guardado(base, rutina, [&] {
            detalle::ValidaNumeroComprobante(tipo, sucursal, numero, letraValidada, mensaje, QString(), base, validado);
        });
        const QString talonario = QString::number(gTalonarioActual());
        ado::Recordset libro;
        if (HayFila(validado) && NumeroCampo(validado[QStringLiteral("TALONARIO")]) == gTalonarioActual())
            libro = validado;
        else
            Guardado(base, rutina, [&] {
                base.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") +
                                        Literal(Codigo4(tipo)) + QStringLiteral(" AND TALONARIO =") + talonario,
                                    libro);
            });
        if (HayFila(libro)) {
            CaminoPrincipal(libro);
            base.CierraRecordset(libro);
            return;
        }
        Guardado(base, rutina, [&] {
            base.AbrirRecordset(QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = ") +
                                    Literal(Codigo4(tipo)) + QStringLiteral(" AND SISTEMA = ") +
                                    Literal(rt::Trim(sistema)) + QStringLiteral(" AND TALONARIO = ") + talonario,
                                libro);
        });
        if (HayFila(libro))
            CaminoAlternativo(libro);
        else
            SinLibro();
        base.CierraRecordset(libro);
    }
};

}  // namespace

void RegistraNumeroComprobante(QString& TC, const QString& Sistema, const QString& Sucursal, const QString& Numero,
                               QString& Letra, bool DevolverSentencia, QString& Sentencia, bool ForzarControl,
                               bool OmitirActualizacion, db::DB_Dll& base)
{
    const QString tipoOriginal = TC;
    // A letter outside the accepted set would name a column that does not exist: nothing is registered.
    const std::optional<QString> letra = LetraComprobante(Letra);
    if (!letra) return;
    if (rt::Trim(Letra).isEmpty()) Letra = QStringLiteral("X");
    Registro registro{base,   AliasNumeracion(TC, base), Sistema,   Sucursal,      Numero,
                      *letra, DevolverSentencia,         Sentencia, ForzarControl, OmitirActualizacion};
    try {
        registro.Registra();
    } catch (const detalle::Abandona&) {}
    // A forced control row guards the number whatever happened above (a branch that is not the
    // booklet's, a read that failed and was passed over or given up): the key of the control rows then
    // refuses the same number to a second voucher, on every path that takes one.
    if (DevolverSentencia && ForzarControl && !registro.filaAgregada && !registro.externo)
        registro.FilaControl(QString());
    TC = tipoOriginal;
}

}  // namespace vouchers
