// The balance views' open items of entries posted on their own, row by row, on the embedded database
// and on the SQL Server script run through the peer as an administrator runs it (batch by batch): every
// shape of entry on a customer, supplier, staff and cash account, before and after applications saved
// with the entries in either role. The vouchers' rows stay as they were.
#include "DosCaminos.h"

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

#include <QFile>
#include <QRegularExpression>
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

class VistasSaldos : public tdstest::SobreDosCaminos<> {
protected:
    void SetUp() override
    {
        SobreDosCaminos::SetUp();
        if (detenido()) return;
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

    void asiento(const char* cuenta, const Forma& forma)
    {
        int secuencia = 0;
        int neto = 0;
        const auto linea = [&](const QString& c, char lado, int importe) {
            ++secuencia;
            archivo.Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, "
                                           "TC, Sucursal, Numero, Letra) VALUES ('2024-05-05', '%1', %2, '%3', %4, "
                                           "'AJU', '0001', '%5', 'X')")
                                .arg(c)
                                .arg(secuencia)
                                .arg(QLatin1Char(lado))
                                .arg(importe)
                                .arg(QLatin1String(forma.numero)));
        };
        for (const auto& [lado, importe] : forma.lineas) {
            linea(QString::fromLatin1(cuenta), lado, importe);
            neto += lado == 'D' ? importe : -importe;
        }
        if (neto != 0) linea(QStringLiteral("5101"), neto > 0 ? 'H' : 'D', std::abs(neto));
    }

    // The script as its administrator runs it: batch by batch, each ended by its GO line.
    void instalaGuion()
    {
        QFile guion(QStringLiteral(SCRIPT_SALDOS_SQLSERVER));
        ASSERT_TRUE(guion.open(QIODevice::ReadOnly));
        ado::Connection administrador;
        administrador.Open(cadenaConexion());
        const QStringList lotes = QString::fromUtf8(guion.readAll())
                                      .split(QRegularExpression(QStringLiteral(R"(\n\s*GO\s*(?:\n|$))"),
                                                                QRegularExpression::CaseInsensitiveOption));
        for (const QString& lote : lotes)
            if (!lote.trimmed().isEmpty()) administrador.Execute(lote);
    }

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

INSTANTIATE_TEST_SUITE_P(Caminos, VistasSaldos, tdstest::ambosCaminos(), tdstest::nombreCamino);

}  // namespace
