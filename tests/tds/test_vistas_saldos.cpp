// The balance views' open items of entries posted on their own, row by row, on the embedded database
// and on the SQL Server script run through the peer as an administrator runs it (batch by batch): every
// shape of entry on a customer, supplier, staff and cash account, before and after applications saved
// with the entries in either role; entries whose net a later line lowered below what was applied,
// with the balance readers of the saves; and the date and unit of an entry whose lines differ in
// both. The vouchers' rows stay as they were.
#include "DosCaminos.h"

#include "db/DB_Dll.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "session/EnlacesCapas.h"
#include "support/EntornoPrueba.h"
#include "vouchers/SaldoComprobante.h"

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
              "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DebeHaber) VALUES ('FC', 'VENTAS', 'D'), ('FCC', 'COMPRAS', "
              "'H'), ('AJU', 'CONTABLE', NULL)",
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

    // An application row; the entry AJU `numero` of the account at `rol` ("destino" or "origen"), the
    // account's voucher at the other end.
    void aplica(const char* cuenta, const char* numero, const char* rol, int importe)
    {
        const bool destino = QLatin1String(rol) == QLatin1String("destino");
        const QString asiento = QStringLiteral("'AJU', '0001', '%1', 'X'").arg(QLatin1String(numero));
        const QString comprobante = QLatin1String(cuenta).startsWith(QLatin1String("CLI"))
                                        ? QStringLiteral("'FC', '0001', '00000009', 'A'")
                                        : QStringLiteral("'FCC', '0001', '00000009', 'A'");
        camino.Execute(
            QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                           "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('%1', %2, %3, %4)")
                .arg(QLatin1String(cuenta), destino ? asiento : comprobante, destino ? comprobante : asiento,
                     QString::number(importe)));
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

// What is left of an item is its net less every application saved with it on its account, as origin
// and as destination alike; spent in full it is listed no more, and the vouchers it settled show their
// own balances as before.
TEST_P(VistasSaldos, LoQueQuedaEsElNetoMenosLasAplicacionesEnCualquierPapel)
{
    if (detenido()) return;
    aplica("CLI9001", "00000001", "origen", 60);    // the debit of 100, as the customer save writes it
    aplica("CLI9001", "00000004", "destino", 100);  // the two credit lines of 100 and 50: one item of 150
    aplica("CLI9001", "00000004", "origen", 20);    // and a row in the other role spends it too
    aplica("CLI9001", "00000002", "destino", 50);   // the negative debit, a credit of 50, used up
    aplica("PRO9001", "00000005", "destino", 70);   // the supplier's net debit of 70, used up
    aplica("PER9001", "00000004", "origen", 150);   // the staff's net credit of 150, used up
    aplica("PER9001", "00000003", "destino", 30);   // the negative credit, a debit of 50
    const QStringList todas = filas();
    for (const char* fila :
         {"VE_CPTES_SALDOS_TODOS_UNEG CLI9001 AJU 00000001 40", "VE_CPTES_SALDOS_TODOS_UNEG CLI9001 AJU 00000004 -30",
          "VE_CPTES_SALDOS_TODOS_UNEG CLI9001 AJU 00000003 50", "VE_CPTES_SALDOS_TODOS_UNEG CLI9001 FC 00000009 350",
          "CO_CPTES_CREDITOS_PENDIENTES PER9001 AJU 00000003 20", "CO_CPTES_IMPAGOS PRO9001 FCC 00000009 430"})
        EXPECT_TRUE(todas.contains(QString::fromLatin1(fila))) << fila << "\n" << todas.join(u'\n').toStdString();
    for (const char* ausente : {"CLI9001 AJU 00000002", "PRO9001 AJU 00000005", "PER9001 AJU 00000004"})
        EXPECT_TRUE(todas.filter(QString::fromLatin1(ausente)).isEmpty()) << ausente;
    EXPECT_EQ(todas.size(), 14) << todas.join(u'\n').toStdString();
}

// An entry whose net a later line lowered below what was applied with it: the same identity
// corrected, reused in another year, or its line lowered. What is left is the net less every
// application, never below zero and never on the other side: with nothing left the item is in no
// view, and every balance reader of the saves reads zero for it, so a save applies nothing more.
TEST_P(VistasSaldos, LoQueQuedaNoBajaDeCeroNiCambiaDeLadoTrasUnaCorreccion)
{
    if (detenido()) return;
    enum class Cambio { LineaPosterior, OtroAnio, LineaRebajada };
    struct Correccion {
        const char* nombre;
        const char* numero;
        char lado;  // the entry's line of 100 on the account
        int aplicado;
        Cambio cambio;
        int valor;  // the later line of the other side, or the lowered line's amount
        int queda;
    };
    const std::vector<Correccion> correcciones{
        {"debito, linea posterior", "00000011", 'D', 100, Cambio::LineaPosterior, 60, 0},
        {"credito, linea posterior", "00000012", 'H', 100, Cambio::LineaPosterior, 60, 0},
        {"debito, identidad reusada", "00000013", 'D', 80, Cambio::OtroAnio, 50, 0},
        {"credito, identidad reusada", "00000014", 'H', 80, Cambio::OtroAnio, 50, 0},
        {"debito, linea rebajada", "00000015", 'D', 70, Cambio::LineaRebajada, 50, 0},
        {"credito, linea rebajada", "00000016", 'H', 70, Cambio::LineaRebajada, 50, 0},
        {"debito, queda algo", "00000017", 'D', 30, Cambio::LineaPosterior, 60, 10},
        {"credito, queda algo", "00000018", 'H', 30, Cambio::LineaPosterior, 60, 10},
    };
    const std::vector<const char*> cuentas{"CLI9001", "PRO9001", "PER9001"};
    for (const char* c : cuentas) {
        const QString cuenta = QString::fromLatin1(c);
        const bool ventas = cuenta.startsWith(QLatin1String("CLI"));
        for (const Correccion& k : correcciones) {
            linea(cuenta, k.numero, k.lado, 100);
            linea(QStringLiteral("5101"), k.numero, k.lado == 'D' ? 'H' : 'D', 100);
            // The role the save of its list writes it in; either spends it.
            aplica(c, k.numero, (k.lado == 'D') == ventas ? "origen" : "destino", k.aplicado);
            const char otro = k.lado == 'D' ? 'H' : 'D';
            if (k.cambio == Cambio::LineaRebajada) {
                archivo.Execute(QStringLiteral("UPDATE MV_ASIENTOS SET Importe = %1 WHERE TC = 'AJU' AND Numero = '%2'")
                                    .arg(k.valor)
                                    .arg(QLatin1String(k.numero)));
            } else {
                const char* fecha = k.cambio == Cambio::OtroAnio ? "2025-05-05" : "2024-05-06";
                linea(cuenta, k.numero, otro, k.valor, fecha);
                linea(QStringLiteral("5101"), k.numero, k.lado, k.valor, fecha);
            }
        }
    }
    abreObjeto(db::gDB());
    ASSERT_TRUE(db::gDB().gOpenFlag);
    // The item's rows in the three views, then what the left item's reader and the right item's
    // reader of the save of its side read for it.
    const auto leido = [this](const QString& cuenta, const char* numero, bool ventas) {
        const auto lee = [&](auto lector) {
            return lector(db::gDB(), cuenta, QStringLiteral("AJU"), QStringLiteral("0001"), QString::fromLatin1(numero),
                          QStringLiteral("X"))
                .toString();
        };
        return filasDe(cuenta, numero).join(u' ') + QStringLiteral(" | ") +
               (ventas ? lee(vouchers::SaldoComprobanteVentas) : lee(vouchers::SaldoComprobanteCompras)) +
               QStringLiteral(" | ") + (ventas ? lee(vouchers::CreditoPendienteVentas) : lee(vouchers::ImpagoCompras));
    };
    for (const char* c : cuentas) {
        const QString cuenta = QString::fromLatin1(c);
        const bool ventas = cuenta.startsWith(QLatin1String("CLI"));
        for (const Correccion& k : correcciones) {
            const bool debe = k.lado == 'D';
            const int saldo = ventas && !debe ? -k.queda : k.queda;
            const QString vista = k.queda == 0 ? QString()
                                  : ventas     ? QStringLiteral("VE_CPTES_SALDOS_TODOS_UNEG %1").arg(saldo)
                                  : debe       ? QStringLiteral("CO_CPTES_CREDITOS_PENDIENTES %1").arg(saldo)
                                               : QStringLiteral("CO_CPTES_IMPAGOS %1").arg(saldo);
            const QString esperado = QStringLiteral("%1 | %2 | %3").arg(vista).arg(saldo).arg(debe ? 0 : k.queda);
            EXPECT_EQ(leido(cuenta, k.numero, ventas).toStdString(), esperado.toStdString()) << c << ", " << k.nombre;
        }
    }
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
