// The manual accounting entry for the difference of the marked items: the reconciliation window
// opened with the account, the configured voucher type, the date and the difference, and the
// entry's first line added to the list of its side.
#include "workbench/FrmRastreoImputes.h"

#include "accounting/FrmConciliacion.h"
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/controls/ListView.h"
#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"

#include <QLabel>
#include <QLineEdit>

namespace workbench {

namespace {

// The item's key, made unique when a loaded item already carries it.
QString ClaveUnica(const ctl::ListView& lista, const QString& clave)
{
    QString unica = clave;
    for (int n = 2; lista.IndexOfKey(unica) != 0; ++n) unica = clave + QStringLiteral("M") + QString::number(n);
    return unica;
}

}  // namespace

void FrmRastreoImputes::CargaManual()
{
    db::DB_Dll& base = db::gDB();
    accounting::FrmConciliacion dialogo(this);
    dialogo.TC_DEFAULT = rt::Trim(sesion::Cfg(QStringLiteral("EQU_CYB_CreditoCaja")));
    dialogo.CUENTA_DEFAULT = Campo(QStringLiteral("CUENTA"))->text();
    dialogo.importe = lblDifImp->text();
    dialogo.FijaCampo(QStringLiteral("Fecha"), Campo(QStringLiteral("FECHAH"))->text());
    ui::ShowModal(dialogo);
    if (!dialogo.Aceptar) return;

    const QString tc = dialogo.Campo(QStringLiteral("TC"));
    const QString sucursal = dialogo.Campo(QStringLiteral("SUCURSAL"));
    const QString numero = dialogo.Campo(QStringLiteral("NUMERO"));
    const QString letra = dialogo.Campo(QStringLiteral("LETRA"));
    const auto literal = [&](const QString& t) { return base.SQLValue(t, QStringLiteral("'")); };
    ado::Recordset rs;
    base.AbrirRecordset(QStringLiteral("select * from mv_asientos where tc = ") + literal(tc) +
                            QStringLiteral(" and sucursal = ") + literal(sucursal) + QStringLiteral(" and numero = ") +
                            literal(numero) + QStringLiteral(" and letra = ") + literal(letra) +
                            QStringLiteral(" AND SECUENCIA = 1"),
                        rs);
    if (rs.isOpen() && !rs.Eof()) {
        const zz::Utilidades& u = zz::gUtil();
        const bool debe = u.ObtieneValorCampo(rs[QStringLiteral("Debe-Haber")])
                              .text()
                              .compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0;
        ctl::ListView& lista = debe ? *Lvw1 : *Lvw2;
        const NumeroComprobante comprobante{rs[QStringLiteral("Sucursal")].text(), rs[QStringLiteral("Numero")].text(),
                                            rs[QStringLiteral("Letra")].text()};
        // The posted line joins its list as a loaded item does, with its values kept: the totals and a
        // save read the amount from there.
        Partida partida;
        partida.Clave = ClaveUnica(lista, QStringLiteral("A") + comprobante.Id() + QStringLiteral("1"));
        partida.Cuenta = rs[QStringLiteral("Cuenta")].text();
        partida.TC = rs[QStringLiteral("TC")].text();
        partida.Comprobante = comprobante;
        const rt::Currency importe = rs[QStringLiteral("importe")].toCurrency();
        partida.Importe = importe < rt::Currency() ? rt::Currency() - importe : importe;
        partida.Fecha = rs[QStringLiteral("fecha")].toDate();
        AgregaPartida(lista, std::move(partida));
    }
    base.CierraRecordset(rs);
}

}  // namespace workbench
