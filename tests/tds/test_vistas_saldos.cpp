// The balance views' open items of entries posted on their own, row by row, on the embedded database
// and on the SQL Server script run through the peer as an administrator runs it (batch by batch): every
// shape of entry on a customer, supplier, staff and cash account, before and after applications saved
// with the entries in either role; entries that later lines, a reused identity or a lowered line
// changed after applications, read by every balance reader of the saves, saved where they are listed
// and given back by a deletion, with an account's items and what they settled always adding up to
// its lines; a supplier's entry under the identity of another supplier's voucher; and the date and
// unit of an entry whose lines differ in both. The vouchers' rows stay as they were.
#include "DosCaminos.h"

#include "db/DB_Dll.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "session/EnlacesCapas.h"
#include "support/EntornoPrueba.h"
#include "vouchers/SaldoComprobante.h"
#include "workbench/AplicacionesComprobante.h"
#include "workbench/RepartoAplicaciones.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using tdstest::Camino;

// One entry of the table: its lines on the account (side and amount each); the counter-line balances
// it on 5101.
struct Forma {
    const char* nombre;
    const char* numero;
    std::vector<std::pair<char, int>> lineas;
};

const std::vector<Forma>& Formas()
{
    static const std::vector<Forma> formas{
        {"una linea", "00000001", {{'D', 100}}},
        {"debito negativo", "00000002", {{'D', -50}}},
        {"credito negativo", "00000003", {{'H', -50}}},
        {"dos lineas de un lado", "00000004", {{'H', 100}, {'H', 50}}},
        {"lados opuestos", "00000005", {{'D', 100}, {'H', 30}}},
        {"neto cero", "00000006", {{'D', 40}, {'H', 40}}},
    };
    return formas;
}

class VistasSaldos : public tdstest::SobreDosCaminos<testsupport::EntornoPrueba> {
protected:
    void SetUp() override
    {
        SobreDosCaminos::SetUp();
        if (detenido()) return;
        sesion::EnlazaCapasInferiores();
        usaTemp(carpetaLog.path());
        archivo.Open(base.connectionString());
        for (const char* sql :
             {"INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TituloClientes', ' CLI '), "
              "('DATOS', 'TituloProveedores', 'PRO'), ('DATOS', 'TituloPersonal', 'PER')",
              "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DebeHaber) VALUES ('FC', 'VENTAS', 'D'), ('CB', 'VENTAS', "
              "'H'), ('FCC', 'COMPRAS', 'H'), ('OP', 'COMPRAS', 'D'), ('AJU', 'CONTABLE', NULL)",
              "INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES ('FC', '0001', "
              "'00000009', 'A', 'CLI9001', '2024-05-01', 500)",
              "INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES ('FCC', '0001', "
              "'00000009', 'A', 'PRO9001', '2024-05-01', 500)",
              // The vouchers' own entries: listed through the vouchers only.
              "INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, TC, Sucursal, Numero, Letra) "
              "VALUES ('2024-05-01', 'CLI9001', 1, 'D', 500, 'FC', '0001', '00000009', 'A'), ('2024-05-01', 'PRO9001', "
              "1, 'H', 500, 'FCC', '0001', '00000009', 'A')"})
            archivo.Execute(QString::fromLatin1(sql));
        for (const char* cuenta : {"CLI9001", "PRO9001", "PER9001", "1110"})
            for (const Forma& forma : Formas()) asiento(cuenta, forma);
        // Twice: an administrator may run it again over an earlier run of it.
        if (servidor()) {
            instalaGuion();
            instalaGuion();
        }
        camino.Open(cadenaConexion());
    }

    // A line of the entry AJU 0001-`numero`-X.
    void linea(const QString& cuenta, const char* numero, char lado, int importe, const char* fecha = "2024-05-05",
               const char* unidad = "0001")
    {
        archivo.Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, TC, "
                                       "Sucursal, Numero, Letra, UNegocio) VALUES ('%1', '%2', 1, '%3', %4, 'AJU', "
                                       "'0001', '%5', 'X', '%6')")
                            .arg(QLatin1String(fecha), cuenta, QString(QLatin1Char(lado)), QString::number(importe),
                                 QLatin1String(numero), QLatin1String(unidad)));
    }

    void asiento(const char* cuenta, const Forma& forma)
    {
        int neto = 0;
        for (const auto& [lado, importe] : forma.lineas) {
            linea(QString::fromLatin1(cuenta), forma.numero, lado, importe);
            neto += lado == 'D' ? importe : -importe;
        }
        if (neto != 0) linea(QStringLiteral("5101"), forma.numero, neto > 0 ? 'H' : 'D', std::abs(neto));
    }

    void instalaGuion() { tdstest::InstalaGuion(cadenaConexion(), QStringLiteral(SCRIPT_SALDOS_SQLSERVER)); }

    // The open items each view lists, as "VIEW CUENTA TC NUMERO saldo" (the sales view keeps the vouchers
    // paid off, at zero, as it always has).
    QStringList filas()
    {
        QStringList todas;
        for (const char* vista : {"VE_CPTES_SALDOS_TODOS_UNEG", "CO_CPTES_IMPAGOS", "CO_CPTES_CREDITOS_PENDIENTES"})
            for (ado::Recordset rs =
                     camino.Execute(QStringLiteral("SELECT Cuenta, TC, Numero, Saldo FROM %1 WHERE Saldo <> 0")
                                        .arg(QLatin1String(vista)));
                 !rs.Eof(); rs.MoveNext())
                todas << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(QLatin1String(vista), rs[0].text(), rs[1].text(), rs[2].text(),
                                  rs[3].toCurrency().toString());
        todas.sort();
        return todas;
    }

    // An application row; the entry AJU `numero` of the account at `rol` ("destino" or "origen"), at the
    // other end a voucher of the account in the role that faces it: the invoice 0001-00000009-A it
    // pays, or the receipt or payment 0001-00000008-X that pays it.
    void aplica(const char* cuenta, const char* numero, const char* rol, int importe)
    {
        const bool destino = QLatin1String(rol) == QLatin1String("destino");
        const bool ventas = QLatin1String(cuenta).startsWith(QLatin1String("CLI"));
        const QString asiento = QStringLiteral("'AJU', '0001', '%1', 'X'").arg(QLatin1String(numero));
        const char* comprobante = destino
                                      ? (ventas ? "'FC', '0001', '00000009', 'A'" : "'FCC', '0001', '00000009', 'A'")
                                      : (ventas ? "'CB', '0001', '00000008', 'X'" : "'OP', '0001', '00000008', 'X'");
        camino.Execute(
            QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                           "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('%1', %2, %3, %4)")
                .arg(QLatin1String(cuenta), destino ? asiento : QLatin1String(comprobante),
                     destino ? QLatin1String(comprobante) : asiento, QString::number(importe)));
    }

    // Every row of the three views for the entry AJU `numero` of the account, as "VIEW saldo", the
    // rows at zero included.
    QStringList filasDe(const QString& cuenta, const char* numero)
    {
        QStringList todas;
        for (const char* vista : {"VE_CPTES_SALDOS_TODOS_UNEG", "CO_CPTES_IMPAGOS", "CO_CPTES_CREDITOS_PENDIENTES"})
            for (ado::Recordset rs = camino.Execute(QStringLiteral("SELECT Saldo FROM %1 WHERE Cuenta = '%2' AND TC = "
                                                                   "'AJU' AND Numero = '%3'")
                                                        .arg(QLatin1String(vista), cuenta, QLatin1String(numero)));
                 !rs.Eof(); rs.MoveNext())
                todas << QStringLiteral("%1 %2").arg(QLatin1String(vista), rs[0].toCurrency().toString());
        return todas;
    }

    // One value of a statement on this road; zero for none.
    rt::Currency valor(const QString& sql) { return camino.Execute(sql)[0].toCurrency(); }

    // What the views and the saves' balance readers read for the entry AJU `numero` of the account:
    // its rows, "VIEW saldo", then the left reader and the right reader of its side's save.
    QString lecturas(const QString& cuenta, const QString& numero)
    {
        const bool ventas = cuenta.startsWith(QLatin1String("CLI"));
        const auto lee = [&](auto lector) {
            return lector(db::gDB(), cuenta, QStringLiteral("AJU"), QStringLiteral("0001"), numero, QStringLiteral("X"))
                .toString();
        };
        return filasDe(cuenta, numero.toLatin1().constData()).join(u' ') + QStringLiteral(" | ") +
               (ventas ? lee(vouchers::SaldoComprobanteVentas) : lee(vouchers::SaldoComprobanteCompras)) +
               QStringLiteral(" | ") + (ventas ? lee(vouchers::CreditoPendienteVentas) : lee(vouchers::ImpagoCompras));
    }
    // The same for an open amount counted on the invoices' side: customers list it in their one view
    // with its sign, suppliers and staff in the view of its side at its absolute value; the left
    // reader of a customer keeps the sign, of a supplier reads it in either view; the right reader
    // reads what is open on the right list (credits of a customer, debts to a supplier).
    static QString Esperadas(bool ventas, int abierto)
    {
        const QString vista = abierto == 0  ? QString()
                              : ventas      ? QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG %1").arg(abierto)
                              : abierto > 0 ? QStringLiteral("CO_CPTES_IMPAGOS %1").arg(abierto)
                                            : QStringLiteral("CO_CPTES_CREDITOS_PENDIENTES %1").arg(-abierto);
        const int derecha = ventas ? std::max(-abierto, 0) : std::max(abierto, 0);
        return QStringLiteral("%1 | %2 | %3").arg(vista).arg(ventas ? abierto : std::abs(abierto)).arg(derecha);
    }

    // The account's entry items and what they settled add up to the lines behind them, all counted on
    // the invoices' side: what the views list, plus what the items settled as the origin of
    // applications, less what they settled as their destination, is the net of the entries' lines.
    void cuadra(const char* c)
    {
        const QString cuenta = QString::fromLatin1(c);
        const bool ventas = cuenta.startsWith(QLatin1String("CLI"));
        const auto suma = [&](const char* expresion, const char* tabla, const char* condicion) {
            return valor(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE CUENTA = '%3' AND %4")
                             .arg(QLatin1String(expresion), QLatin1String(tabla), cuenta, QLatin1String(condicion)));
        };
        const rt::Currency listado = ventas ? suma("Saldo", "VE_CPTES_SALDOS_TODOS_UNEG", "TC = 'AJU'")
                                            : suma("Saldo", "CO_CPTES_IMPAGOS", "TC = 'AJU'") -
                                                  suma("Saldo", "CO_CPTES_CREDITOS_PENDIENTES", "TC = 'AJU'");
        const rt::Currency saldado =
            suma("IMPORTE", "MV_APLICACION", "TCO_ORIGEN = 'AJU'") - suma("IMPORTE", "MV_APLICACION", "TC = 'AJU'");
        const rt::Currency debitos =
            suma("CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE -Importe END", "MV_ASIENTOS", "TC = 'AJU'");
        EXPECT_EQ((listado + saldado).toString().toStdString(), (ventas ? debitos : -debitos).toString().toStdString())
            << c << ": listed " << listado.toString().toStdString() << ", settled " << saldado.toString().toStdString();
    }

    // A list item of the account as a save reads it, marked.
    static workbench::ItemAplicacion Item(const QString& cuenta, const char* tc, const QString& id, int importe)
    {
        workbench::ItemAplicacion item;
        item.Cuenta = cuenta;
        item.TC = QString::fromLatin1(tc);
        item.Comprobante = id;
        item.Importe = rt::Currency::fromInt(importe);
        item.Marcado = true;
        return item;
    }
    // The save of the entry AJU `numero`, listed at the open amount `abierto` (invoices' side), against
    // the account's voucher 0001-00000010 of the other list; the rows it wrote.
    int guardaEnSuLista(const QString& cuenta, const QString& numero, int abierto)
    {
        const bool ventas = cuenta.startsWith(QLatin1String("CLI"));
        // Customers' debits and suppliers' pending credits stand on the left.
        const bool izquierda = ventas == (abierto > 0);
        const workbench::ItemAplicacion asiento =
            Item(cuenta, "AJU", QStringLiteral("0001") + numero + u'X', std::abs(abierto));
        const workbench::ItemAplicacion otro =
            ventas ? (izquierda ? Item(cuenta, "CB", QStringLiteral("000100000010X"), 10000)
                                : Item(cuenta, "FC", QStringLiteral("000100000010A"), 10000))
                   : (izquierda ? Item(cuenta, "FCC", QStringLiteral("000100000010A"), 10000)
                                : Item(cuenta, "OP", QStringLiteral("000100000010X"), 10000));
        std::vector<workbench::ItemAplicacion> izq{izquierda ? asiento : otro};
        const std::vector<workbench::ItemAplicacion> der{izquierda ? otro : asiento};
        return workbench::Reparte(db::gDB(),
                                  ventas ? workbench::ModoGrabacion::Ventas : workbench::ModoGrabacion::Compras, izq,
                                  der, QStringLiteral("2403059"), {})
            .aplicaciones;
    }
    // The application rows of the entry AJU `numero` of the account, in the order written.
    std::vector<long long> aplicacionesDe(const QString& cuenta, const QString& numero)
    {
        std::vector<long long> ids;
        for (ado::Recordset rs = archivo.Execute(
                 QStringLiteral("SELECT ID FROM MV_APLICACION WHERE CUENTA = '%1' AND ((TC = 'AJU' AND NUMERO = '%2') "
                                "OR (TCO_ORIGEN = 'AJU' AND NUMERO_ORIGEN = '%2')) ORDER BY ID")
                     .arg(cuenta, numero));
             !rs.Eof(); rs.MoveNext())
            ids.push_back(rs[0].toLong());
        return ids;
    }

    QTemporaryDir carpetaLog;
    ado::Connection archivo;
    ado::Connection camino;
};

// One item per party account and entry, its amount the net on that account, on the side of the net;
// none for a net of zero, none on the cash account and none for the counter-lines on 5101.
TEST_P(VistasSaldos, UnaPartidaPorCuentaYAsientoConSuNetoEnLasVistasDeSuLado)
{
    if (detenido()) return;
    QStringList esperadas{
        "CO_CPTES_IMPAGOS PRO9001 FCC 00000009 500",
        "VE_CPTES_SALDOS_TODOS_UNEG CLI9001 FC 00000009 500",
    };
    for (const char* cuenta : {"CLI9001", "PRO9001", "PER9001"}) {
        const bool ventas = QLatin1String(cuenta).startsWith(QLatin1String("CLI"));
        for (const auto& [numero, neto] :
             {std::pair{"00000001", 100}, std::pair{"00000002", -50}, std::pair{"00000003", 50},
              std::pair{"00000004", -150}, std::pair{"00000005", 70}}) {
            const char* vista = ventas     ? "VE_CPTES_SALDOS_TODOS_UNEG"
                                : neto > 0 ? "CO_CPTES_CREDITOS_PENDIENTES"
                                           : "CO_CPTES_IMPAGOS";
            esperadas << QStringLiteral("%1 %2 AJU %3 %4")
                             .arg(QLatin1String(vista), QLatin1String(cuenta), QLatin1String(numero))
                             .arg(ventas ? neto : std::abs(neto));
        }
    }
    esperadas.sort();
    EXPECT_EQ(filas(), esperadas);
}

// What is open of an item is its net on the invoices' side less what it settled as the origin of
// applications plus what it settled as their destination; spent in full it is listed no more, and the
// vouchers it settled show their own balances as before.
TEST_P(VistasSaldos, LoAbiertoEsElNetoMenosLoSaldadoComoOrigenMasLoSaldadoComoDestino)
{
    if (detenido()) return;
    aplica("CLI9001", "00000001", "origen", 60);    // the debit of 100, as the customer save writes it
    aplica("CLI9001", "00000004", "destino", 100);  // the two credit lines of 100 and 50: one item of 150
    aplica("CLI9001", "00000004", "origen", 20);    // and a row in the other role adds to what is open
    aplica("CLI9001", "00000002", "destino", 50);   // the negative debit, a credit of 50, used up
    aplica("PRO9001", "00000005", "destino", 70);   // the supplier's net debit of 70, used up
    aplica("PER9001", "00000004", "origen", 150);   // the staff's net credit of 150, used up
    aplica("PER9001", "00000003", "destino", 30);   // the negative credit, a debit of 50
    const QStringList todas = filas();
    for (const char* fila :
         {"VE_CPTES_SALDOS_TODOS_UNEG CLI9001 AJU 00000001 40", "VE_CPTES_SALDOS_TODOS_UNEG CLI9001 AJU 00000004 -70",
          "VE_CPTES_SALDOS_TODOS_UNEG CLI9001 AJU 00000003 50", "VE_CPTES_SALDOS_TODOS_UNEG CLI9001 FC 00000009 350",
          "CO_CPTES_CREDITOS_PENDIENTES PER9001 AJU 00000003 20", "CO_CPTES_IMPAGOS PRO9001 FCC 00000009 430"})
        EXPECT_TRUE(todas.contains(QString::fromLatin1(fila))) << fila << "\n" << todas.join(u'\n').toStdString();
    for (const char* ausente : {"CLI9001 AJU 00000002", "PRO9001 AJU 00000005", "PER9001 AJU 00000004"})
        EXPECT_TRUE(todas.filter(QString::fromLatin1(ausente)).isEmpty()) << ausente;
    EXPECT_EQ(todas.size(), 14) << todas.join(u'\n').toStdString();
}

// An entry that a later line, its identity reused in another year or its line lowered changed after
// applications were saved with it (in the role the save of its list writes). Its open amount, counted
// on the invoices' side, is its net less what it settled as origin plus what it settled as
// destination: listed with the invoices above zero and with the payments below, at its absolute
// value, and every balance reader of the saves reads that amount. Saved on its list it is listed
// nowhere and a second save writes nothing; the deletion of that application gives the amount back,
// and the deletion of the earlier one leaves the net. At every step the account's items and what
// they settled add up to its lines.
TEST_P(VistasSaldos, LoAbiertoTrasUnCambioSeListaDondeCaeSeGrabaYVuelveConLaBaja)
{
    if (detenido()) return;
    enum class Cambio { LineaPosterior, OtroAnio, LineaRebajada };
    struct Ejemplo {
        const char* nombre;
        const char* cuenta;
        const char* numero;
        char lado;  // the entry's line on the account
        int importe;
        int aplicado;  // saved with it before the change
        Cambio cambio;
        int valor;    // the later line, of the other side, or the lowered line's amount
        int abierto;  // counted on the invoices' side
    };
    const std::vector<Ejemplo> ejemplos{
        {"debito pagado, luego credito", "CLI9001", "00000011", 'D', 100, 100, Cambio::LineaPosterior, 30, -30},
        {"credito gastado, luego debito", "CLI9001", "00000012", 'H', 100, 100, Cambio::LineaPosterior, 30, 30},
        {"debito pagado en parte, luego credito mayor", "CLI9001", "00000013", 'D', 100, 30, Cambio::LineaPosterior,
         200, -130},
        {"debito pagado en parte, neto cero", "CLI9001", "00000014", 'D', 100, 30, Cambio::LineaPosterior, 100, -30},
        {"debito, queda algo de su lado", "CLI9001", "00000015", 'D', 100, 30, Cambio::LineaPosterior, 60, 10},
        {"debito, identidad reusada", "CLI9001", "00000016", 'D', 100, 70, Cambio::OtroAnio, 60, -30},
        {"credito, linea rebajada", "CLI9001", "00000017", 'H', 100, 70, Cambio::LineaRebajada, 40, 30},
        {"factura pagada, luego debito", "PRO9001", "00000021", 'H', 100, 100, Cambio::LineaPosterior, 30, -30},
        {"pago gastado, luego credito", "PRO9001", "00000022", 'D', 100, 100, Cambio::LineaPosterior, 30, 30},
        {"factura pagada en parte, luego debito mayor", "PRO9001", "00000023", 'H', 100, 30, Cambio::LineaPosterior,
         200, -130},
        {"factura pagada en parte, neto cero", "PRO9001", "00000024", 'H', 100, 30, Cambio::LineaPosterior, 100, -30},
        {"credito pendiente gastado, luego factura", "PRO9001", "00000025", 'D', 65, 65, Cambio::LineaPosterior, 100,
         100},
        {"pago, identidad reusada", "PRO9001", "00000026", 'D', 100, 70, Cambio::OtroAnio, 60, 30},
        {"personal, pago con linea rebajada", "PER9001", "00000031", 'D', 100, 70, Cambio::LineaRebajada, 40, 30},
        {"personal, factura, queda algo de su lado", "PER9001", "00000032", 'H', 100, 30, Cambio::LineaPosterior, 60,
         10},
    };
    for (const Ejemplo& e : ejemplos) {
        const QString cuenta = QString::fromLatin1(e.cuenta);
        const bool ventas = cuenta.startsWith(QLatin1String("CLI"));
        const char otro = e.lado == 'D' ? 'H' : 'D';
        linea(cuenta, e.numero, e.lado, e.importe);
        linea(QStringLiteral("5101"), e.numero, otro, e.importe);
        // The role the save of its list writes it in: customers' debits and suppliers' credits are paid.
        aplica(e.cuenta, e.numero, (e.lado == 'D') == ventas ? "origen" : "destino", e.aplicado);
        if (e.cambio == Cambio::LineaRebajada) {
            archivo.Execute(QStringLiteral("UPDATE MV_ASIENTOS SET Importe = %1 WHERE TC = 'AJU' AND Numero = '%2'")
                                .arg(e.valor)
                                .arg(QLatin1String(e.numero)));
        } else {
            const char* fecha = e.cambio == Cambio::OtroAnio ? "2025-05-05" : "2024-05-06";
            linea(cuenta, e.numero, otro, e.valor, fecha);
            linea(QStringLiteral("5101"), e.numero, e.lado, e.valor, fecha);
        }
    }
    // The vouchers the items are saved against, one on each list of each account.
    archivo.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                   "('FC', '0001', '00000010', 'A', 'CLI9001', '2024-05-01', 10000), ('CB', '0001', "
                                   "'00000010', 'X', 'CLI9001', '2024-05-01', 10000)"));
    for (const char* cuenta : {"PRO9001", "PER9001"})
        archivo.Execute(QStringLiteral("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) "
                                       "VALUES ('FCC', '0001', '00000010', 'A', '%1', '2024-05-01', 10000), ('OP', "
                                       "'0001', '00000010', 'X', '%1', '2024-05-01', 10000)")
                            .arg(QLatin1String(cuenta)));
    abreObjeto(db::gDB());
    ASSERT_TRUE(db::gDB().gOpenFlag);
    for (const char* cuenta : {"CLI9001", "PRO9001", "PER9001"}) cuadra(cuenta);

    for (const Ejemplo& e : ejemplos) {
        SCOPED_TRACE(e.nombre);
        const QString cuenta = QString::fromLatin1(e.cuenta);
        const QString numero = QString::fromLatin1(e.numero);
        const bool ventas = cuenta.startsWith(QLatin1String("CLI"));
        EXPECT_EQ(lecturas(cuenta, numero).toStdString(), Esperadas(ventas, e.abierto).toStdString());

        EXPECT_EQ(guardaEnSuLista(cuenta, numero, e.abierto), 1);
        EXPECT_EQ(lecturas(cuenta, numero).toStdString(), Esperadas(ventas, 0).toStdString());
        cuadra(e.cuenta);
        EXPECT_EQ(guardaEnSuLista(cuenta, numero, e.abierto), 0);
        const std::vector<long long> filas = aplicacionesDe(cuenta, numero);
        ASSERT_EQ(filas.size(), 2u);

        ASSERT_EQ(workbench::EliminaAplicacion(db::gDB(), filas.back(), QStringLiteral("ANA")).estado,
                  workbench::ResultadoEliminacion::Estado::Eliminada);
        EXPECT_EQ(lecturas(cuenta, numero).toStdString(), Esperadas(ventas, e.abierto).toStdString());
        cuadra(e.cuenta);
        ASSERT_EQ(workbench::EliminaAplicacion(db::gDB(), filas.front(), QStringLiteral("ANA")).estado,
                  workbench::ResultadoEliminacion::Estado::Eliminada);
        cuadra(e.cuenta);
    }
}

// Suppliers number their own invoices: an entry under the identity of another supplier's registered
// voucher is an item of its own account like any other, listed where its amount falls, read there by
// the saves' readers and saved; the registered voucher's own entry is still listed once, through the
// voucher.
TEST_P(VistasSaldos, UnAsientoConLaIdentidadDelComprobanteDeOtroProveedorEsUnaPartida)
{
    if (detenido()) return;
    // PRO9001's invoice FCC 0001-00000009-A is the fixture's; the same identity on two other suppliers.
    for (const auto& [cuenta, lado, importe] : {std::tuple{"PRO9002", 'H', 80}, std::tuple{"PRO9003", 'D', 40}})
        for (const auto& [c, l] :
             {std::pair{QString::fromLatin1(cuenta), lado}, std::pair{QStringLiteral("5101"), lado == 'D' ? 'H' : 'D'}})
            archivo.Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, "
                                           "TC, Sucursal, Numero, Letra) VALUES ('2024-05-06', '%1', 1, '%2', %3, "
                                           "'FCC', '0001', '00000009', 'A')")
                                .arg(c, QString(QLatin1Char(l)), QString::number(importe)));
    archivo.Execute(QStringLiteral("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                   "('OP', '0001', '00000010', 'X', 'PRO9002', '2024-05-01', 100), ('FCC', '0001', "
                                   "'00000010', 'A', 'PRO9003', '2024-05-01', 100)"));
    const auto listadas = [this] { return filas().filter(QStringLiteral(" FCC 00000009 ")).join(u'\n').toStdString(); };
    EXPECT_EQ(listadas(), "CO_CPTES_CREDITOS_PENDIENTES PRO9003 FCC 00000009 40\nCO_CPTES_IMPAGOS PRO9001 FCC 00000009 "
                          "500\nCO_CPTES_IMPAGOS PRO9002 FCC 00000009 80");
    abreObjeto(db::gDB());
    ASSERT_TRUE(db::gDB().gOpenFlag);
    const auto lee = [](auto lector, const char* cuenta) {
        return lector(db::gDB(), QString::fromLatin1(cuenta), QStringLiteral("FCC"), QStringLiteral("0001"),
                      QStringLiteral("00000009"), QStringLiteral("A"));
    };
    EXPECT_EQ(lee(vouchers::SaldoComprobanteCompras, "PRO9001"), rt::Currency::fromInt(500));
    EXPECT_EQ(lee(vouchers::SaldoComprobanteCompras, "PRO9002"), rt::Currency::fromInt(80));
    EXPECT_EQ(lee(vouchers::SaldoComprobanteCompras, "PRO9003"), rt::Currency::fromInt(40));
    EXPECT_EQ(lee(vouchers::ImpagoCompras, "PRO9002"), rt::Currency::fromInt(80));
    EXPECT_EQ(lee(vouchers::ImpagoCompras, "PRO9003"), rt::Currency());

    // PRO9002's debt paid by its payment; PRO9003's pending credit spent on its invoice.
    const auto guarda = [](workbench::ItemAplicacion izquierdo, const workbench::ItemAplicacion& derecho) {
        std::vector<workbench::ItemAplicacion> izq{std::move(izquierdo)};
        return workbench::Reparte(db::gDB(), workbench::ModoGrabacion::Compras, izq, {derecho},
                                  QStringLiteral("2403059"), {})
            .aplicaciones;
    };
    const QString pro2 = QStringLiteral("PRO9002");
    const QString pro3 = QStringLiteral("PRO9003");
    EXPECT_EQ(guarda(Item(pro2, "OP", QStringLiteral("000100000010X"), 100),
                     Item(pro2, "FCC", QStringLiteral("000100000009A"), 80)),
              1);
    EXPECT_EQ(guarda(Item(pro3, "FCC", QStringLiteral("000100000009A"), 40),
                     Item(pro3, "FCC", QStringLiteral("000100000010A"), 100)),
              1);
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE NUMERO_ORIGEN = '00000009' OR "
                                   "NUMERO = '00000009'")),
              rt::Currency::fromInt(120));
    EXPECT_EQ(listadas(), "CO_CPTES_IMPAGOS PRO9001 FCC 00000009 500");
}

// An entry whose lines carry different dates and business units is listed at its first line's: the
// earliest, and of the lines of that date the one of the lowest unit, on both roads alike (a load
// filtered by date or unit lists it on both or on neither).
TEST_P(VistasSaldos, LaFechaYLaUnidadDeUnaPartidaSonLasDeSuPrimeraLinea)
{
    if (detenido()) return;
    struct Linea {
        char lado;
        int importe;
        const char* fecha;
        const char* unidad;
    };
    struct Caso {
        const char* numero;
        std::vector<Linea> lineas;  // in the order they were posted
        const char* fecha;
        const char* unidad;
    };
    const std::vector<Caso> casos{
        {"00000021",
         {{'D', 100, "2024-05-07", "0001"}, {'D', 50, "2024-05-03", "0003"}, {'H', 30, "2024-05-09", "0002"}},
         "2024-05-03",
         "0003"},
        {"00000022", {{'H', 100, "2024-05-04", "0004"}, {'H', 20, "2024-05-04", "0002"}}, "2024-05-04", "0002"},
    };
    for (const char* c : {"CLI9001", "PRO9001"})
        for (const Caso& caso : casos)
            for (const Linea& l : caso.lineas) {
                linea(QString::fromLatin1(c), caso.numero, l.lado, l.importe, l.fecha, l.unidad);
                linea(QStringLiteral("5101"), caso.numero, l.lado == 'D' ? 'H' : 'D', l.importe, l.fecha, l.unidad);
            }
    QStringList filas;
    for (const char* vista : {"VE_CPTES_SALDOS_TODOS_UNEG", "CO_CPTES_IMPAGOS", "CO_CPTES_CREDITOS_PENDIENTES"})
        for (ado::Recordset rs = camino.Execute(
                 QStringLiteral("SELECT Cuenta, Numero, Fecha, UNEGOCIO FROM %1 WHERE TC = 'AJU' AND Numero >= "
                                "'00000021'")
                     .arg(QLatin1String(vista)));
             !rs.Eof(); rs.MoveNext())
            filas << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(QLatin1String(vista), rs[0].text(), rs[1].text(),
                              rs[2].toDate().date().toString(Qt::ISODate), rs[3].text());
    filas.sort();
    QStringList esperadas;
    for (const Caso& caso : casos) {
        int neto = 0;
        for (const Linea& l : caso.lineas) neto += l.lado == 'D' ? l.importe : -l.importe;
        for (const char* c : {"CLI9001", "PRO9001"})
            esperadas << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(QLatin1String(QLatin1String(c) == QLatin1String("CLI9001")
                                                    ? "VE_CPTES_SALDOS_TODOS_UNEG"
                                                : neto > 0 ? "CO_CPTES_CREDITOS_PENDIENTES"
                                                           : "CO_CPTES_IMPAGOS"),
                                  QLatin1String(c), QLatin1String(caso.numero), QLatin1String(caso.fecha),
                                  QLatin1String(caso.unidad));
    }
    esperadas.sort();
    EXPECT_EQ(filas.join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
    const auto listadas = [this](const char* filtro) {
        return camino
            .Execute(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE TC = 'AJU' AND Numero >= "
                                    "'00000021' AND %1")
                         .arg(QLatin1String(filtro)))[0]
            .toLong();
    };
    // The loads the window sends, filtered by unit and by date: each entry once, at its first line.
    EXPECT_EQ(listadas("UNEGOCIO = '0003' AND FECHA >= '2024-05-03' AND FECHA <= '2024-05-03'"), 1);
    EXPECT_EQ(listadas("UNEGOCIO = '0001'"), 0);
    EXPECT_EQ(listadas("UNEGOCIO = '0002' AND FECHA >= '2024-05-04' AND FECHA <= '2024-05-04'"), 1);
    EXPECT_EQ(listadas("UNEGOCIO IS NOT NULL"), 2);
}

INSTANTIATE_TEST_SUITE_P(Caminos, VistasSaldos, tdstest::ambosCaminos(), tdstest::nombreCamino);

}  // namespace
