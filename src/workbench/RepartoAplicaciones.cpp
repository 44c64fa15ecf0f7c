#include "workbench/RepartoAplicaciones.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "session/SessionState.h"
#include "session/Textos.h"
#include "vouchers/SaldoComprobante.h"
#include "workbench/BloqueoCuenta.h"
#include "workbench/Transaccion.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace workbench {

using sesion::LiteralTexto;
using sesion::MismoTexto;

namespace {

constexpr int kAnchoUsuarioAuditoria = 150;

AplicacionAGrabar Fila(const QString& cuenta, const ItemAplicacion& destino, const ItemAplicacion& origen,
                       rt::Currency importe, const QString& numeroImpresion)
{
    AplicacionAGrabar f;
    f.Cuenta = cuenta;
    f.Destino = IdentidadComprobante::De(destino.TC, destino.Comprobante);
    f.Origen = IdentidadComprobante::De(origen.TC, origen.Comprobante);
    f.Importe = importe;
    f.NumeroImpresion = numeroImpresion;
    return f;
}

// One of the voucher services' balance readers, given an item's account, type, branch, number and letter.
using LectorSaldo = rt::Currency (*)(db::DB_Dll&, const QString&, const QString&, const QString&, const QString&,
                                     const QString&);

// One of the voucher services' readers of many vouchers of an account at once, by vouchers::ClaveSaldo.
using LectorVarios = QHash<QString, rt::Currency> (*)(db::DB_Dll&, const QString&,
                                                      const std::vector<vouchers::IdentidadSaldo>&);

rt::Currency LeeSaldo(db::DB_Dll& base, LectorSaldo lee, const ItemAplicacion& item)
{
    return lee(base, rt::Trim(item.Cuenta), item.TC, item.Comprobante.Sucursal, item.Comprobante.Numero,
               item.Comprobante.Letra);
}

// The account was taken over by another owner: nothing more of the walk is written.
struct CuentaTomada {
    QString duenio;
};

// The allocation: the remaining amount, capped by the pending balance, the listed amount and the
// remaining amount again.
rt::Currency Asignacion(rt::Currency restante, rt::Currency saldo, rt::Currency listado)
{
    rt::Currency asignado = restante;
    if (saldo < asignado) asignado = saldo;
    if (listado < asignado) asignado = listado;
    if (asignado > restante) asignado = restante;
    return asignado;
}

}  // namespace

IdentidadComprobante IdentidadComprobante::De(const QString& tc, const NumeroComprobante& numero)
{
    return {tc, numero.Sucursal, numero.Numero, numero.Letra};
}

QString NumeroImpresion(const QDate& fechaServidor, const QTime& horaEquipo)
{
    return fechaServidor.toString(QStringLiteral("yyMMdd")) + QString::number(horaEquipo.hour());
}

// The column list of the field list, values through the literal writer. The field list would drop
// every apostrophe: an account or number holding one would be written as another party's, whose
// balance the row then does not lower, and the voucher could be applied again.
QString SentenciaAplicacion(const AplicacionAGrabar& fila)
{
    const db::DB_Dll& base = db::gDB();
    const auto texto = [&base](const QString& valor) { return base.SQLValue(rt::Variant(valor), sesion::TipoTexto); };
    return QStringLiteral("INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,"
                          "numero_Origen,Letra_Origen,Importe,TC_PRINT,IdComprobante_PRINT) VALUES (") +
           texto(fila.Cuenta) + u',' + texto(fila.Destino.TC) + u',' + texto(fila.Destino.Sucursal) + u',' +
           texto(fila.Destino.Numero) + u',' + texto(fila.Destino.Letra) + u',' + texto(fila.Origen.TC) + u',' +
           texto(fila.Origen.Sucursal) + u',' + texto(fila.Origen.Numero) + u',' + texto(fila.Origen.Letra) + u',' +
           base.SQLValue(rt::Variant(fila.Importe), sesion::TipoNumero) + u',' + texto(QStringLiteral("CMNL")) + u',' +
           texto(fila.NumeroImpresion) + u')';
}

QString SentenciaAuditoria(const db::DB_Dll& base, const AplicacionAGrabar& fila, const QString& usuario,
                           const QDateTime& fechaHora, const QString& accion)
{
    const auto texto = [&base](const QString& valor) { return base.SQLValue(rt::Variant(valor), sesion::TipoTexto); };
    return QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA,TC, IDCOMPROBANTE,TC_ORIGEN, IDCOMPROBANTE_ORIGEN,"
                          "IMPORTE,USUARIO,FECHAHORA,TIPO_ACCION) VALUES (") +
           texto(fila.Cuenta) + u',' + texto(fila.Destino.TC) + u',' + texto(fila.Destino.Id()) + u',' +
           texto(fila.Origen.TC) + u',' + texto(fila.Origen.Id()) + u',' +
           base.SQLValue(rt::Variant(fila.Importe), sesion::TipoNumero) + u',' + texto(usuario) + u',' +
           base.SQLValue(rt::Variant(fechaHora), QString()) + u',' + texto(accion) + u')';
}

QString SentenciaBorraCeros(const QString& cuenta)
{
    return QStringLiteral("DELETE FROM MV_APLICACION WHERE CUENTA=") + LiteralTexto(cuenta) +
           QStringLiteral(" AND IMPORTE=0 AND TC <> 'VJ'");
}

QString SentenciaBloqueoCuenta(const db::DB_Dll& base, const QString& cuenta)
{
    // The resource name is compared byte for byte; the account is compared without case.
    const QString recurso = QStringLiteral("MV_APLICACION ") + rt::Trim(cuenta).toUpper();
    return QStringLiteral("DECLARE @Bloqueo int\r\nEXEC @Bloqueo = sp_getapplock @Resource = ") +
           base.SQLValue(rt::Variant(recurso), sesion::TipoTexto) +
           QStringLiteral(", @LockMode = 'Exclusive', @LockOwner = 'Transaction'\r\n"
                          "IF @Bloqueo < 0 RAISERROR('La cuenta está tomada por otra grabación; no se grabó esta "
                          "aplicación.', 16, 1)");
}

QString SentenciasFinalizan(const ItemAplicacion& derecho, const ItemAplicacion& izquierdo)
{
    const auto finaliza = [](const char* tabla, const char* columna, const ItemAplicacion& item) {
        return QStringLiteral("UPDATE %1 SET %2=1 WHERE TC=").arg(QLatin1String(tabla), QLatin1String(columna)) +
               LiteralTexto(item.TC) + QStringLiteral(" AND IDCOMPROBANTE=") + LiteralTexto(item.Comprobante.Id()) +
               QStringLiteral(" AND CUENTA=") + LiteralTexto(rt::Trim(item.Cuenta));
    };
    if (MismoTexto(derecho.TC, "RMC") || MismoTexto(derecho.TC, "OC"))
        return finaliza("C_MV_CPTE", "FINALIZADo", derecho);
    return finaliza("V_MV_CPTE", "FINALIZADA", derecho) + QStringLiteral("\r\n") +
           finaliza("V_MV_CPTE", "FINALIZADA", izquierdo);
}

QString UsuarioDeAuditoria()
{
    const zz::Equipo& equipo = zz::gEquipo();
    return sesion::session().gUsuarioActual + u'|' + equipo.ObtieneUsuarioWindows() + u'|' +
           equipo.ObtieneNombreEquipo();
}

QStringList AvisosDeCambios(const ResultadoReparto& resultado)
{
    // Any change counts alike: another save, a deletion, or a later line under the voucher's identity.
    const QString motivo = QStringLiteral("después de la carga por otra aplicación, un borrado o una corrección).");
    QStringList avisos;
    for (const auto& [lista, cambios] : {std::pair{QStringLiteral("izquierda"), resultado.izquierda},
                                         std::pair{QStringLiteral("derecha"), resultado.derecha}}) {
        if (cambios.sinSaldo > 0)
            avisos << QStringLiteral("%1 comprobante(s) marcado(s) de la %2 no se aplicaron: ya no tienen saldo "
                                     "pendiente en su lista (su saldo cambió ")
                              .arg(cambios.sinSaldo)
                              .arg(lista) +
                          motivo;
        if (cambios.enParte > 0)
            avisos << QStringLiteral("%1 comprobante(s) marcado(s) de la %2 no se aplicaron por completo: su saldo "
                                     "pendiente era menor que el listado (cambió ")
                              .arg(cambios.enParte)
                              .arg(lista) +
                          motivo;
    }
    return avisos;
}

namespace {

// What is left to spread of the right item being walked, by its listed amount.
struct Restante {
    rt::Currency importe;
    // Its pending balance, read again, cut an allocation below what the marked left items would have
    // taken: nothing of it is left, so its spread ends.
    bool agotada = false;
};

// What an allocation step decided: the amount to write, or nothing to write for this left item.
struct Paso {
    std::optional<rt::Currency> asignado;
    bool sinSaldo = false;  // the left item was listed as open and nothing of it is left on its list
    bool corto = false;     // what is left of the left item fell below what the walk would take of it
    // What the walk would take of the right item here, had the left item's balance stayed as listed.
    rt::Currency porTomar;
    // The balances the step read inside its transaction: the left item's, and what was left of the
    // right item (read only when the left item could take something).
    std::optional<rt::Currency> saldoIzquierdo;
    std::optional<rt::Currency> disponibleDerecho;
};

// What the three saves do differently; the walk over the marked items (Reparte) is shared.
class PoliticaReparto {
public:
    virtual ~PoliticaReparto() = default;
    // The status text when a right item's turn comes.
    virtual QString AvisoDerecho(const QString& id, int r, int n) const
    {
        return id + QStringLiteral(" ¦") + QString::number(r + 1) + QStringLiteral(" de ") + QString::number(n) +
               QStringLiteral("... Actualizando...");
    }
    // Whether the walk shows each left item it visits and gives the event loop its chances.
    virtual bool Acompania() const { return true; }
    // Whether a marked left item takes part at all.
    virtual bool Participa(const ItemAplicacion& izq) const
    {
        return izq.Importe > rt::Currency() && izq.Aplicado < izq.Importe;
    }
    // A right item's turn begins.
    virtual void IniciaDerecho() {}
    // Before an allocation of a right item; false: the left item is passed over.
    virtual bool Prepara(db::DB_Dll& /*base*/, const ItemAplicacion& /*izq*/) { return true; }
    // The allocation inside its transaction.
    virtual Paso Asigna(db::DB_Dll& base, const ItemAplicacion& izq, const ItemAplicacion& der, Restante& resta) = 0;
    // The balance of an item on its list, for the save's message about an item the allocations did
    // not get to read; none where the save reads no balances.
    virtual std::optional<rt::Currency> SaldoIzquierdo(db::DB_Dll& /*base*/, const ItemAplicacion& /*izq*/) const
    {
        return std::nullopt;
    }
    // The same for many left items of one account at once, by vouchers::ClaveSaldo.
    virtual std::optional<QHash<QString, rt::Currency>>
    SaldosIzquierdos(db::DB_Dll& /*base*/, const QString& /*cuenta*/,
                     const std::vector<vouchers::IdentidadSaldo>& /*izquierdos*/) const
    {
        return std::nullopt;
    }
    virtual std::optional<rt::Currency> SaldoDerecho(db::DB_Dll& /*base*/, const ItemAplicacion& /*der*/) const
    {
        return std::nullopt;
    }
    // The row of an allocation and what it writes besides.
    virtual AplicacionAGrabar FilaDe(const ItemAplicacion& izq, const ItemAplicacion& der, rt::Currency asignado,
                                     const QString& numeroImpresion) const
    {
        return Fila(rt::Trim(izq.Cuenta), der, izq, asignado, numeroImpresion);
    }
    virtual QString Lote(const AplicacionAGrabar& fila, const ItemAplicacion& /*izq*/,
                         const ItemAplicacion& /*der*/) const
    {
        return QStringLiteral("\r\n") + SentenciaAplicacion(fila) + QStringLiteral("\r\n\r\n");
    }
    virtual void DespuesDelLote(db::DB_Dll& /*base*/, Transaccion& /*transaccion*/, const AplicacionAGrabar& /*fila*/,
                                const ItemAplicacion& /*izq*/) const
    {}
};

// Customer and supplier saves: the allocation is capped by both vouchers' balances, read again, each
// on the view its list was loaded from. An item is read nowhere else: one that left its list since
// the load (an entry a later line turned to the other side) has nothing left there, and spending it
// as if it were still listed would apply it on the wrong side.
class PoliticaConSaldos : public PoliticaReparto {
public:
    PoliticaConSaldos(LectorSaldo saldoIzquierdo, LectorVarios variosIzquierdos, LectorSaldo disponibleDerecho)
            : saldoIzquierdo_(saldoIzquierdo), variosIzquierdos_(variosIzquierdos),
              disponibleDerecho_(disponibleDerecho)
    {}
    Paso Asigna(db::DB_Dll& base, const ItemAplicacion& izq, const ItemAplicacion& der, Restante& resta) override
    {
        Paso paso;
        const rt::Currency saldo = LeeSaldo(base, saldoIzquierdo_, izq);
        paso.saldoIzquierdo = saldo;
        // Less left than the walk would take of it: its balance changed since the load (applied
        // elsewhere, deleted or corrected). Counted, so the clerk is told: as left with nothing when
        // this run applied nothing to it, else as applied in part.
        paso.porTomar = std::min(resta.importe, izq.Importe - izq.Aplicado);
        paso.corto = saldo < paso.porTomar;
        paso.sinSaldo = saldo <= rt::Currency() && izq.Aplicado == rt::Currency() && resta.importe > rt::Currency();
        if (saldo <= rt::Currency()) return paso;
        const rt::Currency pedido = Asignacion(resta.importe, saldo, izq.Importe);
        if (pedido <= rt::Currency()) return paso;
        // The right item is spent no further than what is left of it now: its listed amount is what
        // it had at the load, and another save may have spent it since. Only a cap that takes
        // something from this allocation is the clerk's concern.
        const rt::Currency disponible = LeeSaldo(base, disponibleDerecho_, der);
        paso.disponibleDerecho = disponible;
        const rt::Currency asignado = disponible < pedido ? disponible : pedido;
        if (asignado < pedido) resta.agotada = true;
        if (asignado > rt::Currency()) paso.asignado = asignado;
        return paso;
    }
    std::optional<rt::Currency> SaldoIzquierdo(db::DB_Dll& base, const ItemAplicacion& izq) const override
    {
        return LeeSaldo(base, saldoIzquierdo_, izq);
    }
    std::optional<QHash<QString, rt::Currency>>
    SaldosIzquierdos(db::DB_Dll& base, const QString& cuenta,
                     const std::vector<vouchers::IdentidadSaldo>& izquierdos) const override
    {
        return variosIzquierdos_(base, cuenta, izquierdos);
    }
    std::optional<rt::Currency> SaldoDerecho(db::DB_Dll& base, const ItemAplicacion& der) const override
    {
        return LeeSaldo(base, disponibleDerecho_, der);
    }

private:
    LectorSaldo saldoIzquierdo_;
    LectorVarios variosIzquierdos_;
    LectorSaldo disponibleDerecho_;
};

// The customer save: the account's zero-amount links go once per right item, before its first
// allocation, as a statement of its own.
class PoliticaVentas : public PoliticaConSaldos {
public:
    PoliticaVentas(std::function<void()> verificaBloqueo,
                   std::function<void(const QString&, int, const QString&)> falla)
            : PoliticaConSaldos(vouchers::DebitoPendienteVentas, vouchers::DebitosPendientesVentas,
                                vouchers::CreditoPendienteVentas),
              verificaBloqueo_(std::move(verificaBloqueo)), falla_(std::move(falla))
    {}
    void IniciaDerecho() override { cerosBorrados_ = false; }
    bool Prepara(db::DB_Dll& base, const ItemAplicacion& izq) override
    {
        if (cerosBorrados_) return true;
        cerosBorrados_ = true;
        try {
            verificaBloqueo_();
        } catch (const rt::RuntimeError& error) {
            falla_(error.Description, ui::vbOKOnly, QString());
            return false;
        }
        base.EjecutaConsultaSQL(SentenciaBorraCeros(rt::Trim(izq.Cuenta)));
        if (!base.gCnn.Errors().empty())
            falla_(base.gCnn.Errors().Item(0).Description, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso"));
        return true;
    }

private:
    std::function<void()> verificaBloqueo_;
    std::function<void(const QString&, int, const QString&)> falla_;
    bool cerosBorrados_ = false;
};

// The supplier and staff save: never yields, the left item is the row's destination, and every row
// has its audit row.
class PoliticaCompras : public PoliticaConSaldos {
public:
    explicit PoliticaCompras(QString usuario)
            : PoliticaConSaldos(vouchers::CreditoPendienteCompras, vouchers::CreditosPendientesCompras,
                                vouchers::ImpagoCompras),
              usuario_(std::move(usuario))
    {}
    QString AvisoDerecho(const QString& id, int /*r*/, int /*n*/) const override
    {
        return id + QStringLiteral("... Actualizando...");
    }
    bool Acompania() const override { return false; }
    AplicacionAGrabar FilaDe(const ItemAplicacion& izq, const ItemAplicacion& der, rt::Currency asignado,
                             const QString& numeroImpresion) const override
    {
        return Fila(rt::Trim(izq.Cuenta), izq, der, asignado, numeroImpresion);
    }
    void DespuesDelLote(db::DB_Dll& base, Transaccion& transaccion, const AplicacionAGrabar& fila,
                        const ItemAplicacion& izq) const override
    {
        // The same vouchers as the application row, so the "B" row of its deletion matches.
        AplicacionAGrabar auditada = fila;
        auditada.Destino.TC = rt::Trim(izq.TC);
        transaccion.Ejecuta(
            SentenciaAuditoria(base, auditada, usuario_, QDateTime::currentDateTime(), QStringLiteral("A")));
    }

private:
    QString usuario_;
};

// Work orders and delivery notes: every marked left item takes part, the amount is capped at zero
// and by the listed amount, and the linked vouchers are finished with the row.
class PoliticaOrdenesTrabajo : public PoliticaReparto {
public:
    bool Participa(const ItemAplicacion& /*izq*/) const override { return true; }
    Paso Asigna(db::DB_Dll& /*base*/, const ItemAplicacion& izq, const ItemAplicacion& /*der*/,
                Restante& resta) override
    {
        rt::Currency asignado = resta.importe;
        if (rt::Currency() < asignado) asignado = rt::Currency();
        if (izq.Importe < asignado) asignado = izq.Importe;
        Paso paso;
        paso.asignado = asignado;
        return paso;
    }
    QString Lote(const AplicacionAGrabar& fila, const ItemAplicacion& izq, const ItemAplicacion& der) const override
    {
        return PoliticaReparto::Lote(fila, izq, der) + QStringLiteral("\r\n") + SentenciasFinalizan(der, izq);
    }
};

std::unique_ptr<PoliticaReparto> PoliticaDe(ModoGrabacion modo, std::function<void()> verificaBloqueo,
                                            std::function<void(const QString&, int, const QString&)> falla)
{
    switch (modo) {
    case ModoGrabacion::Ventas: return std::make_unique<PoliticaVentas>(std::move(verificaBloqueo), std::move(falla));
    case ModoGrabacion::Compras:
        // Cut to its column: an over-wide user text must not cost the clerk the whole save.
        return std::make_unique<PoliticaCompras>(rt::Left(UsuarioDeAuditoria(), kAnchoUsuarioAuditoria));
    case ModoGrabacion::OrdenesTrabajo: return std::make_unique<PoliticaOrdenesTrabajo>();
    }
    throw std::invalid_argument("modo de grabación desconocido");
}

// One run of the walk: the items, what it tells the window while it runs and what it counts.
class Recorrido {
public:
    Recorrido(db::DB_Dll& base, ModoGrabacion modo, std::vector<ItemAplicacion>& izquierda,
              const std::vector<ItemAplicacion>& derecha, const QString& numeroImpresion, const AvisosReparto& avisos,
              const BloqueoCuenta* bloqueo)
            : base_(base), izquierda_(izquierda), derecha_(derecha), numeroImpresion_(numeroImpresion), avisos_(avisos),
              bloqueo_(bloqueo), cambiosIzquierdos_(izquierda.size()), saldosIzquierdos_(izquierda.size()),
              politica_(PoliticaDe(
                  modo, [this] { VerificaBloqueo(); },
                  [this](const QString& texto, int botones, const QString& titulo) { Falla(texto, botones, titulo); }))
    {}

    ResultadoReparto Recorre()
    {
        try {
            for (size_t r = 0; r < derecha_.size(); ++r)
                if (derecha_[r].Marcado) RecorreDerecho(static_cast<int>(r));
        } catch (const CuentaTomada& tomada) {
            resultado_.cuentaTomadaPor = tomada.duenio;
        }
        Mensaje(QString());
        for (size_t j = 0; j < izquierda_.size(); ++j) {
            if (cambiosIzquierdos_[j].sinSaldo && izquierda_[j].Aplicado == rt::Currency())
                ++resultado_.izquierda.sinSaldo;
            else if (cambiosIzquierdos_[j].corto)
                ++resultado_.izquierda.enParte;
        }
        return resultado_;
    }

private:
    void Mensaje(const QString& texto) const
    {
        if (avisos_.mensaje) avisos_.mensaje(texto);
    }
    void Cede() const
    {
        if (avisos_.cede && politica_->Acompania()) avisos_.cede();
    }
    void Falla(const QString& texto, int botones, const QString& titulo)
    {
        ++resultado_.fallidas;
        if (avisos_.falla) avisos_.falla(texto, botones, titulo);
    }
    // An administrator may take the account over while this window saves: each write first checks
    // that the lock row still lets this window work.
    void VerificaBloqueo() const
    {
        if (!bloqueo_) return;
        if (std::optional<QString> otro = DuenioAjeno(base_, *bloqueo_)) throw CuentaTomada{*otro};
    }

    // A marked right item spread over the marked left items in list order.
    void RecorreDerecho(int r)
    {
        const ItemAplicacion& der = derecha_[static_cast<size_t>(r)];
        const int n = static_cast<int>(derecha_.size());
        const int m = static_cast<int>(izquierda_.size());
        const QString idDerecho = der.TC + u' ' + der.Comprobante.Id();
        Mensaje(politica_->AvisoDerecho(idDerecho, r, n));
        politica_->IniciaDerecho();
        Restante resta{der.Importe};
        // What the marked left items would have taken of it beyond what they took, had their balances
        // stayed as listed.
        rt::Currency sinCubrir;
        // The last read of what was left of it, plus what the walk had spent of it by then.
        std::optional<rt::Currency> disponibleMasGastado;
        for (int j = 0; j < m; ++j) {
            ItemAplicacion& izq = izquierda_[static_cast<size_t>(j)];
            Cede();
            if (politica_->Acompania())
                Mensaje(QString::number(r + 1) + QStringLiteral(" de ") + QString::number(n) + QStringLiteral(" ¦ ") +
                        QString::number(j + 1) + QStringLiteral(" de ") + QString::number(m) + QStringLiteral(" / ") +
                        idDerecho);
            if (!izq.Marcado || !politica_->Participa(izq) || !politica_->Prepara(base_, izq)) continue;
            const rt::Currency antes = resta.importe;
            const Paso paso = Asigna(der, izq, static_cast<size_t>(j), resta);
            if (paso.disponibleDerecho) disponibleMasGastado = *paso.disponibleDerecho + (der.Importe - antes);
            if (resta.agotada) {
                // Had it kept its listed amount, this left item would have taken no more than it has.
                RevisaIzquierdosSinVisitar(static_cast<size_t>(j) + 1,
                                           antes -
                                               std::min(paso.porTomar, paso.saldoIzquierdo.value_or(paso.porTomar)));
                break;
            }
            const rt::Currency tomado = antes - resta.importe;
            if (paso.porTomar > tomado) sinCubrir += paso.porTomar - tomado;
            if (!QuedaPorRepartir(resta)) break;
        }
        if (resta.agotada) {
            // Nothing of it spent at all, or spent only as far as it went.
            int& cuantos = resta.importe == der.Importe ? resultado_.derecha.sinSaldo : resultado_.derecha.enParte;
            ++cuantos;
        } else {
            const std::optional<rt::Currency> conocido =
                disponibleMasGastado ? std::optional(*disponibleMasGastado - (der.Importe - resta.importe))
                                     : std::nullopt;
            RevisaDerechoSinGastar(der, resta, std::min(resta.importe, sinCubrir), conocido);
        }
        Cede();
    }

    // One allocation of a right item to a left item, in its transaction: what the allocation step
    // decided (nothing, when it failed before deciding).
    Paso Asigna(const ItemAplicacion& der, ItemAplicacion& izq, size_t j, Restante& resta)
    {
        Paso paso;
        try {
            Transaccion transaccion(base_, izq.Cuenta);
            VerificaBloqueo();
            paso = politica_->Asigna(base_, izq, der, resta);
            if (paso.saldoIzquierdo) saldosIzquierdos_[j].masAplicado = *paso.saldoIzquierdo + izq.Aplicado;
            if (paso.sinSaldo) cambiosIzquierdos_[j].sinSaldo = true;
            if (paso.corto) cambiosIzquierdos_[j].corto = true;
            if (!paso.asignado) {
                transaccion.Confirma();
                return paso;
            }
            // The run goes on as if it were written, also when the write fails: the amount is not
            // offered to another item (the reload shows what the database holds).
            izq.Aplicado += *paso.asignado;
            resta.importe -= *paso.asignado;
            const AplicacionAGrabar fila = politica_->FilaDe(izq, der, *paso.asignado, numeroImpresion_);
            transaccion.Ejecuta(politica_->Lote(fila, izq, der));
            politica_->DespuesDelLote(base_, transaccion, fila, izq);
            transaccion.Confirma();
            ++resultado_.aplicaciones;
        } catch (const rt::RuntimeError& error) {
            Falla(error.Description, ui::vbOKOnly, QString());
        }
        return paso;
    }

    // The right item ran out before the walk got to these left items, so the allocations did not read
    // their balances. What its listed amount would have given them is what they stood to take: each
    // one it would have reached is judged by its own balance, and what an item could not take (it had
    // less, or nothing, left) stays offered to the next. A balance is read here at most once per item
    // and save: every right item that runs out offers to the same items, and a read made for one of
    // them, or by an allocation, still tells what is left (less what the walk applied since).
    void RevisaIzquierdosSinVisitar(size_t desde, rt::Currency ofrecido)
    {
        for (size_t k = desde; k < izquierda_.size() && ofrecido > rt::Currency(); ++k) {
            const ItemAplicacion& izq = izquierda_[k];
            if (!izq.Marcado || !politica_->Participa(izq)) continue;
            const rt::Currency porTomar = std::min(ofrecido, izq.Importe - izq.Aplicado);
            const std::optional<rt::Currency> saldo = SaldoIzquierdoParaAviso(k, ofrecido);
            if (!saldo) return;
            if (*saldo < porTomar) cambiosIzquierdos_[k].corto = true;
            if (*saldo <= rt::Currency() && izq.Aplicado == rt::Currency()) cambiosIzquierdos_[k].sinSaldo = true;
            ofrecido -= std::min(porTomar, std::max(*saldo, rt::Currency()));
        }
    }

    // What is left of a left item for the message: known from an earlier read (less what the walk
    // applied to it since), else read once; none when that read failed or the save reads no balances.
    // Where `ofrecido` reaches other unread items too, they are read with it, a few dozen per statement.
    std::optional<rt::Currency> SaldoIzquierdoParaAviso(size_t k, rt::Currency ofrecido)
    {
        SaldoIzquierdoConocido& conocido = saldosIzquierdos_[k];
        const ItemAplicacion& izq = izquierda_[k];
        if (!conocido.masAplicado && !conocido.sinLectura) {
            if (const std::vector<size_t> juntos = SinLeerAlcanzados(k, ofrecido); juntos.size() > 1)
                LeeJuntosParaAviso(juntos);
        }
        if (conocido.masAplicado) return *conocido.masAplicado - izq.Aplicado;
        if (conocido.sinLectura) return std::nullopt;
        Cede();
        const std::optional<rt::Currency> saldo = SaldoParaAviso(&PoliticaReparto::SaldoIzquierdo, izq);
        if (saldo)
            conocido.masAplicado = *saldo + izq.Aplicado;
        else
            conocido.sinLectura = true;
        return saldo;
    }

    // The unread marked left items of item `desde`'s account that `ofrecido` reaches from it, taking each
    // at what it lists (a short one leaves more for the items past these, read when the walk gets there).
    std::vector<size_t> SinLeerAlcanzados(size_t desde, rt::Currency ofrecido) const
    {
        const QString cuenta = rt::Trim(izquierda_[desde].Cuenta);
        std::vector<size_t> sinLeer;
        for (size_t k = desde; k < izquierda_.size() && ofrecido > rt::Currency(); ++k) {
            const ItemAplicacion& izq = izquierda_[k];
            if (!izq.Marcado || !politica_->Participa(izq)) continue;
            if (!MismoTexto(rt::Trim(izq.Cuenta), cuenta)) break;
            const rt::Currency porTomar = std::min(ofrecido, izq.Importe - izq.Aplicado);
            const SaldoIzquierdoConocido& conocido = saldosIzquierdos_[k];
            if (conocido.masAplicado) {
                ofrecido -= std::min(porTomar, std::max(*conocido.masAplicado - izq.Aplicado, rt::Currency()));
                continue;
            }
            ofrecido -= porTomar;
            if (!conocido.sinLectura) sinLeer.push_back(k);
        }
        return sinLeer;
    }

    // The balances of left items `cuales`, all of one account, read together. A failed read is
    // reported once, and none of them is named.
    void LeeJuntosParaAviso(const std::vector<size_t>& cuales)
    {
        std::vector<vouchers::IdentidadSaldo> identidades;
        for (const size_t k : cuales) {
            const ItemAplicacion& izq = izquierda_[k];
            identidades.push_back({izq.TC, izq.Comprobante.Sucursal, izq.Comprobante.Numero, izq.Comprobante.Letra});
        }
        Cede();
        std::optional<QHash<QString, rt::Currency>> saldos;
        try {
            saldos = politica_->SaldosIzquierdos(base_, rt::Trim(izquierda_[cuales.front()].Cuenta), identidades);
        } catch (const rt::RuntimeError& error) {
            if (avisos_.falla) avisos_.falla(error.Description, ui::vbOKOnly, QString());
        }
        for (size_t i = 0; i < cuales.size(); ++i) {
            SaldoIzquierdoConocido& conocido = saldosIzquierdos_[cuales[i]];
            const vouchers::IdentidadSaldo& v = identidades[i];
            if (saldos)
                conocido.masAplicado = saldos->value(vouchers::ClaveSaldo(v.TC, v.Sucursal, v.Numero, v.Letra)) +
                                       izquierda_[cuales[i]].Aplicado;
            else
                conocido.sinLectura = true;
        }
    }

    // Marked left items with less than listed kept `faltante` of the right item from being spent. A
    // right item whose balance still covers that did not change in a way that cost the clerk anything;
    // one whose balance falls below it is named too. Its balance is what an allocation last read of it
    // less what the walk spent since (`conocido`), else it is read once for this alone.
    void RevisaDerechoSinGastar(const ItemAplicacion& der, const Restante& resta, rt::Currency faltante,
                                std::optional<rt::Currency> conocido)
    {
        if (faltante <= rt::Currency()) return;
        const std::optional<rt::Currency> saldo =
            conocido ? conocido : SaldoParaAviso(&PoliticaReparto::SaldoDerecho, der);
        if (!saldo || *saldo >= faltante) return;
        const bool sinSaldo = resta.importe == der.Importe && *saldo <= rt::Currency();
        ++(sinSaldo ? resultado_.derecha.sinSaldo : resultado_.derecha.enParte);
    }

    // A balance read only for the message: a failed read is reported like any failure of the walk,
    // and the item is not named.
    using LectorPolitica = std::optional<rt::Currency> (PoliticaReparto::*)(db::DB_Dll&, const ItemAplicacion&) const;
    std::optional<rt::Currency> SaldoParaAviso(LectorPolitica lee, const ItemAplicacion& item)
    {
        try {
            return ((*politica_).*lee)(base_, item);
        } catch (const rt::RuntimeError& error) {
            if (avisos_.falla) avisos_.falla(error.Description, ui::vbOKOnly, QString());
            return std::nullopt;
        }
    }

    static bool QuedaPorRepartir(const Restante& resta) { return resta.importe > rt::Currency() && !resta.agotada; }

    db::DB_Dll& base_;
    std::vector<ItemAplicacion>& izquierda_;
    const std::vector<ItemAplicacion>& derecha_;
    const QString& numeroImpresion_;
    const AvisosReparto& avisos_;
    const BloqueoCuenta* bloqueo_;
    // What the balance reads found of each left item's balance, counted once the walk ends.
    struct CambiosIzquierdo {
        bool sinSaldo = false;
        bool corto = false;
    };
    std::vector<CambiosIzquierdo> cambiosIzquierdos_;
    // What the save's reads told of each left item's balance: the balance plus what the walk had
    // applied of the item when it was read (so less what it applied since is what is left now).
    struct SaldoIzquierdoConocido {
        std::optional<rt::Currency> masAplicado;
        bool sinLectura = false;  // its read for the message failed, or the save reads no balances
    };
    std::vector<SaldoIzquierdoConocido> saldosIzquierdos_;
    ResultadoReparto resultado_;
    std::unique_ptr<PoliticaReparto> politica_;
};

}  // namespace

ResultadoReparto Reparte(db::DB_Dll& base, ModoGrabacion modo, std::vector<ItemAplicacion>& izquierda,
                         const std::vector<ItemAplicacion>& derecha, const QString& numeroImpresion,
                         const AvisosReparto& avisos, const BloqueoCuenta* bloqueo)
{
    return Recorrido(base, modo, izquierda, derecha, numeroImpresion, avisos, bloqueo).Recorre();
}

}  // namespace workbench
