// Next voucher number by type, stock-movement ids, the voucher's existing entry, operative dates
// and the invoice letter.
#include "vouchers/Stock.h"
#include "vouchers/PasosNumeracion.h"

#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/SessionState.h"

#include <QStringBuilder>

namespace vouchers {

using detalle::Guardado;
using detalle::HayFila;

namespace {

// The eight-digit pattern every proposed number is written with, so a value of 122 plus one comes
// back as "00000123".
const QString Ocho = QStringLiteral("00000000");

// Every value enters a statement through the database's literal formatter with a quote delimiter,
// never by plain concatenation.
QString Literal(db::DB_Dll& base, const QString& texto) { return base.SQLValue(texto, QStringLiteral("'")); }

// Number texts are compared and incremented as currency values from the shared utility's
// conversion, not as strings.
rt::Currency Moneda(const QString& texto) { return zz::gUtil().ConvierteAMoneda(texto); }

QString Ocho8(rt::Currency valor) { return rt::Format(rt::Variant(valor), Ocho); }

// Voucher type codes match without regard to case, so "vj" selects the same family as "VJ".
bool Es(const QString& tipo, const QString& otro) { return tipo.compare(otro, Qt::CaseInsensitive) == 0; }

// True when the type equals any entry of the list; an empty list gives false.
bool EnLista(const QString& tipo, std::initializer_list<const char*> lista)
{
    for (const char* t : lista)
        if (Es(tipo, QString::fromLatin1(t))) return true;
    return false;
}

// Moves the number past the highest id of the same type, branch and letter when it is not greater.
void PasaElMayorId(db::DB_Dll& base, const QString& tabla, const QString& TC, const QString& Sucursal, QString& Numero,
                   const QString& Letra, ado::Recordset& rs)
{
    // The id holds the branch in characters 1 to 4, the number in 5 to 12 and the letter in 13, so
    // the greatest id of one type, branch and letter carries its greatest number.
    base.AbrirRecordset(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From ") + tabla +
                            QStringLiteral(" WHERE TC = ") + Literal(base, TC) +
                            QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,1,4)= ") + Literal(base, Sucursal) +
                            QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = ") + Literal(base, Letra),
                        rs);
    // No row, or a Null maximum, means there is no voucher of that kind yet, and the proposed
    // number stays.
    if (!HayFila(rs) || rs[QStringLiteral("Ultimo")].isNull()) return;
    const QString ultimo = rt::Mid(rs[QStringLiteral("Ultimo")].text(), 5, 8);
    // Example: a greatest id of "0001" + "00000456" + "A" gives "00000456"; a proposed "00000450"
    // becomes "00000457", while a proposed "00000460" is kept.
    if (Moneda(Numero) <= Moneda(ultimo)) Numero = Ocho8(Moneda(ultimo) + rt::Currency::fromInt(1));
}

// Family of trips and stock movements: when the proposed id exists, the number moves past the
// highest id of the same branch and letter.
void PorIdentificador(db::DB_Dll& base, const QString& rutina, const QString& tabla, const QString& TC,
                      const QString& Sucursal, QString& Numero, const QString& Letra)
{
    ado::Recordset rs;
    // Starts false, so a check that does not complete leaves the proposed number as it is.
    bool existe = false;
    Guardado(base, rutina, [&] {
        base.AbrirRecordset(QStringLiteral("SELECT * From ") + tabla + QStringLiteral("  with(nolock)  WHERE TC = ") +
                                Literal(base, TC) + QStringLiteral(" AND IDCOMPROBANTE = ") +
                                Literal(base, Sucursal + Numero + Letra),
                            rs);
        existe = HayFila(rs);
    });
    // Only an id that is already taken starts the search for the maximum; the one recordset serves
    // both reads and is closed once.
    if (existe) Guardado(base, rutina, [&] { PasaElMayorId(base, tabla, TC, Sucursal, Numero, Letra, rs); });
    base.CierraRecordset(rs);
}

// Types that already carry accounting entries take the number after the greatest entry number of
// type, branch and letter, or "00000001" when there is none.
void PorAsientos(db::DB_Dll& base, const QString& rutina, const QString& TC, const QString& Sucursal, QString& Numero,
                 const QString& Letra)
{
    ado::Recordset rs;
    Guardado(base, rutina, [&] {
        base.AbrirRecordset(
            QString(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) WHERE TC = ") %
                    Literal(base, TC) % QStringLiteral(" AND SUCURSAL= ") % Literal(base, Sucursal) %
                    QStringLiteral(" AND LETRA = ") % Literal(base, Letra)),
            rs);
        if (!HayFila(rs) || rs[QStringLiteral("Ultimo")].isNull()) {
            Numero = QStringLiteral("00000001");
            return;
        }
        // Example: a greatest entry number of 41 gives "00000042". Type CBFP is then also moved
        // past the greatest id stored in V_MV_CPTE.
        Numero = Ocho8(Moneda(rs[QStringLiteral("Ultimo")].text()) + rt::Currency::fromInt(1));
        if (Es(TC, QStringLiteral("CBFP")))
            PasaElMayorId(base, QStringLiteral("V_MV_CPTE"), TC, Sucursal, Numero, Letra, rs);
    });
    base.CierraRecordset(rs);
}

// Purchase orders change the proposed number only when its id is taken; it then becomes the number
// after the greatest number below "99999999" of the branch and letter.
void PorOrdenDeCompra(db::DB_Dll& base, const QString& rutina, const QString& TC, const QString& Sucursal,
                      QString& Numero, const QString& Letra)
{
    ado::Recordset rs;
    bool existe = false;
    Guardado(base, rutina, [&] {
        base.AbrirRecordset(QStringLiteral("SELECT * From C_MV_CPTE  with(nolock)  WHERE TC = ") + Literal(base, TC) +
                                QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(base, Sucursal + Numero + Letra),
                            rs);
        existe = HayFila(rs);
    });
    if (existe) {
        Guardado(base, rutina, [&] {
            base.AbrirRecordset(
                QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = ") +
                    Literal(base, TC) + QStringLiteral(" AND SUCURSAL = ") + Literal(base, Sucursal) +
                    QStringLiteral(" AND NUMERO < '99999999' AND LETRA = ") + Literal(base, Letra) + u' ',
                rs);
            if (!HayFila(rs) || rs[QStringLiteral("Ultimo")].isNull())
                Numero = QStringLiteral("00000001");
            else
                Numero = Ocho8(Moneda(rs[QStringLiteral("Ultimo")].text()) + rt::Currency::fromInt(1));
        });
    }
    base.CierraRecordset(rs);
}

}  // namespace

// Takes the booklet's proposal and, with Verificar, corrects it by the first rule that fits, in
// this order: trips, stock movements, types with an accounting entry, purchase orders, types left
// as proposed, and lastly all others, whose control row is deleted.
void Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra, bool& Modificable,
                             bool Verificar, const QString& Reservado, const QString& Uneg, bool SinAlias,
                             db::DB_Dll& base)
{
    (void)Reservado;
    // An empty type leaves every output as it was passed.
    if (TC.isEmpty()) return;
    const QString rutina = QStringLiteral("Obtener_Nro_Comprobante");
    try {
        // With SinAlias the type's own booklets are used, not those of the type it is aliased to.
        const QString tipoBooklet = SinAlias ? TC : AliasNumeracion(TC, base);
        QString nroHasta = QStringLiteral("99999999");
        Obtener_Nro_Comprobante_Contable(tipoBooklet, Sucursal, Numero, Letra, Modificable, QString(), Uneg, nroHasta,
                                         base);
        // Without Verificar the booklet's proposal comes back unchecked against stored vouchers.
        if (!Verificar) return;

        if (Es(TC, QStringLiteral("VJ"))) {
            PorIdentificador(base, rutina, QStringLiteral("MV_VIAJES"), TC, Sucursal, Numero, Letra);
            return;
        }
        if (EnLista(TC, {"AJP", "AJN", "VS", "IR", "TR"})) {
            PorIdentificador(base, rutina, QStringLiteral("V_MV_STOCK"), TC, Sucursal, Numero, Letra);
            return;
        }
        // The entry check comes before the purchase-order rule; it always answers false for "OC",
        // so purchase orders still reach their own rule.
        bool conAsiento = false;
        Guardado(base, rutina, [&] {
            QString asiento;
            conAsiento = ExisteAsientoComprobante(TC, Sucursal, Numero, Letra, asiento, QString(), true, base);
        });
        if (conAsiento) {
            PorAsientos(base, rutina, TC, Sucursal, Numero, Letra);
            return;
        }
        if (Es(TC, QStringLiteral("OC"))) {
            PorOrdenDeCompra(base, rutina, TC, Sucursal, Numero, Letra);
            return;
        }
        // These types keep the booklet's proposal with no further check.
        if (EnLista(TC, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "EEFC", "EEND",
                         "EENC", "SI", "TRP"}))
            return;
        Guardado(base, rutina, [&] {
            // Errors are cleared first so that the raise below reports only what this DELETE
            // produced.
            base.gCnn.Errors().Clear();
            base.EjecutaConsultaSQL(
                QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE TC = ") + Literal(base, TC) +
                QStringLiteral(" AND SUCURSAL = ") + Literal(base, Sucursal) + QStringLiteral(" AND NUMERO = ") +
                Literal(base, Numero) + QStringLiteral(" AND LETRA = ") + Literal(base, Letra) +
                // A number another station has just posted keeps its control row.
                QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM @ADMIN_MV_ASIENTOS WHERE TC = ") +
                Literal(base, zz::gUtil().FormateaCodigo(TC, 4)) + QStringLiteral(" AND SUCURSAL = ") +
                Literal(base, Sucursal) + QStringLiteral(" AND NUMERO = ") + Literal(base, Numero) +
                QStringLiteral(" AND LETRA = ") + Literal(base, Letra) + u')');
            // The first error the connection collected, if any, is raised as a runtime error with
            // its number, description and source.
            detalle::LanzaErrorPendiente(base);
        });
    } catch (const detalle::Abandona&) {}
}

// Builds the id on the shared database: the verified proposal, then, if V_MV_STOCK already holds
// that id, the number after its greatest id of branch and letter. A routine that gives up returns
// an empty variant.
rt::Variant AsignarNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Letra)
{
    db::DB_Dll& base = db::gDB();
    const QString rutina = QStringLiteral("AsignarNumeroComprobante");
    QString sucursal = Sucursal;
    QString numero;
    QString letra = Letra;
    try {
        bool modificable = false;
        Obtener_Nro_Comprobante(TC, sucursal, numero, letra, modificable, true, QString(), sesion::session().gUnegocio,
                                false, base);
        ado::Recordset rs;
        Guardado(base, rutina, [&] {
            base.AbrirRecordset(QStringLiteral("SELECT TC,IDCOMPROBANTE From V_MV_STOCK  with(nolock) WHERE TC = ") +
                                    Literal(base, TC) + QStringLiteral(" AND IDCOMPROBANTE = ") +
                                    Literal(base, sucursal + numero + letra),
                                rs);
            // A free id keeps the verified proposal.
            if (!HayFila(rs)) return;
            base.AbrirRecordset(
                QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_STOCK  with(nolock) WHERE TC = ") +
                    Literal(base, TC) + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4)= ") +
                    Literal(base, sucursal) + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 13, 1)= ") +
                    Literal(base, letra),
                rs);
            if (!HayFila(rs) || rs[QStringLiteral("Ultimo")].isNull())
                numero = QStringLiteral("00000001");
            else
                numero = rt::Format(rt::Variant(ValorDe(rt::Mid(rs[QStringLiteral("Ultimo")].text(), 5, 8)) + 1), Ocho);
        });
        base.CierraRecordset(rs);
    } catch (const detalle::Abandona&) {
        return {};
    }
    // The 13-character id, for instance "0002" + "00000100" + "B".
    return sucursal + numero + letra;
}

bool ExisteAsientoComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                              QString& Asiento, const QString& Cuenta, bool SinBloqueo, db::DB_Dll& base)
{
    // Purchase orders are treated as never having an entry.
    if (Es(TC, QStringLiteral("OC"))) return false;
    // Built in one piece (%): the numbering asks this for every number it proposes.
    QString sql = (SinBloqueo ? QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = ")
                              : QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ")) %
                  Literal(base, zz::gUtil().FormateaCodigo(TC, 4)) % QStringLiteral(" AND SUCURSAL = ") %
                  Literal(base, Sucursal) % QStringLiteral(" AND NUMERO = ") % Literal(base, Numero) %
                  QStringLiteral(" AND LETRA = ") % Literal(base, Letra);
    // An empty Cuenta matches an entry on any account.
    if (!Cuenta.isEmpty()) sql += QStringLiteral(" AND CUENTA = ") + Literal(base, Cuenta);
    ado::Recordset rs;
    base.AbrirRecordset(sql, rs);
    const bool existe = HayFila(rs);
    // Only the first row is read: month 3 and entry 42 give "03 - 000042".
    if (existe)
        Asiento = rt::Format(rs[QStringLiteral("Mes_Operativo")], QStringLiteral("00")) + QStringLiteral(" - ") +
                  rt::Format(rs[QStringLiteral("numero asiento")], QStringLiteral("000000"));
    base.CierraRecordset(rs);
    return existe;
}

// ---- Operative dates and invoice letter -------------------------------------------------------------------

namespace {

// A configured date, read day first whatever the workstation's format; the zero date when none.
QDateTime FechaConfigurada(const QString& clave, const QString& aviso)
{
    // A text that is no date is reported to the operator each time it is read.
    const std::optional<QDateTime> fecha = FechaDiaPrimero(sesion::Cfg(clave));
    if (fecha) return *fecha;
    ui::MsgBox(aviso, ui::vbCritical, QStringLiteral("AVISO AL OPERADOR"));
    // 30/12/1899 stands for no date.
    return rt::makeDate(QDate(1899, 12, 30));
}

}  // namespace

// Both bounds are read from the configuration on every call, so a changed setting applies at once.
bool FechaOperativaValida(const QDateTime& Fecha)
{
    const QDateTime desde =
        FechaConfigurada(QStringLiteral("FECHAOPERDESDE"),
                         QStringLiteral("Verifique la configuracion FECHA DESDE en Fechas Operativas Posibles"));
    const QDateTime hasta =
        FechaConfigurada(QStringLiteral("FECHAOPERHASTA"),
                         QStringLiteral("Verifique la configuracion FECHA HASTA en Fechas Operativas Posibles"));
    const QDateTime fecha = rt::Variant(Fecha).toDate();
    // The negated comparisons include both bounds: a date equal to FECHAOPERHASTA is valid.
    return !(fecha < desde) && !(fecha > hasta);
}

QString LetraPorCondiciones(const QString& CondicionEmisor, const QString& CondicionCliente, const QDate& Fecha)
{
    // An issuer condition other than 1 gives "C" whatever the customer's condition.
    if (ValorDe(CondicionEmisor) != 1) return QStringLiteral("C");
    const double cliente = ValorDe(CondicionCliente);
    if (cliente == 1) return QStringLiteral("A");
    // Example: issuer 1 and customer 5 on 30 June 2021 give "B", and on 1 July 2021 give "A"; any
    // other customer condition gives "B".
    if (cliente == 5) return Fecha >= QDate(2021, 7, 1) ? QStringLiteral("A") : QStringLiteral("B");
    return QStringLiteral("B");
}

QString ObtieneLetraComprobante(const QString& CondicionEmisor, const QString& CondicionCliente)
{
    // Only issuer 1 with customer 5 depends on the date, so only that case asks for the server's
    // date; the others pass an empty date that is never compared.
    if (ValorDe(CondicionEmisor) != 1 || ValorDe(CondicionCliente) != 5)
        return LetraPorCondiciones(CondicionEmisor, CondicionCliente, QDate());
    return LetraPorCondiciones(CondicionEmisor, CondicionCliente, sesion::FechaServidor().date());
}

}  // namespace vouchers
