// Entries posted on their own as the window lists and saves them: one item per account and entry at
// the entry's net on that account, on the side of that net, on customer, supplier and staff accounts;
// no item for a net of zero nor on the cash account. Each is saved against vouchers of the other list
// twice (the second save spends only what is left), and deleting the second application in the
// "Consulta" tab brings the lists back as they were after the first. A calculation sheet's charge and
// its reversal are two items the clerk settles against each other.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "platform/controls/ListView.h"

#include <optional>

namespace asientos_partidas {

using wbtest::Ventana;

struct Linea {
    char lado;
    int importe;
};

struct Caso {
    const char* nombre;
    const char* cuenta;
    std::vector<Linea> lineas;
};

void PrintTo(const Caso& caso, std::ostream* salida) { *salida << caso.nombre; }

int Neto(const Caso& caso)
{
    int neto = 0;
    for (const Linea& l : caso.lineas) neto += l.lado == 'D' ? l.importe : -l.importe;
    return neto;
}

bool EsParte(const Caso& caso) { return QLatin1String(caso.cuenta) != QLatin1String("1110"); }

class AsientosPartidas : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        creaCuentasDeAsientos();
    }
    // The entry AJU 0001-`numero`-X: its lines on the account, balanced on 5101.
    void asiento(const char* cuenta, const char* numero, const std::vector<Linea>& lineas) const
    {
        int secuencia = 0;
        int neto = 0;
        const auto linea = [&](const QString& c, char lado, int importe) {
            ++secuencia;
            consulta(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, TC, "
                                    "Sucursal, Numero, Letra) VALUES ('2024-03-05', '%1', %2, '%3', %4, 'AJU', '0001', "
                                    "'%5', 'X')")
                         .arg(c)
                         .arg(secuencia)
                         .arg(QLatin1Char(lado))
                         .arg(importe)
                         .arg(QLatin1String(numero)));
        };
        for (const Linea& l : lineas) {
            linea(QString::fromLatin1(cuenta), l.lado, l.importe);
            neto += l.lado == 'D' ? l.importe : -l.importe;
        }
        if (neto != 0) linea(QStringLiteral("5101"), neto > 0 ? 'H' : 'D', std::abs(neto));
    }
    static QString Id(int numero) { return QStringLiteral("0901%1A").arg(numero, 8, 10, QLatin1Char('0')); }
    // A voucher the entry settles or is settled by: on the list opposite the entry's side.
    void comprobante(const char* cuenta, bool entradaDebe, int numero, int importe) const
    {
        const bool compras = !QLatin1String(cuenta).startsWith(QLatin1String("CLI"));
        const char* tc = compras ? (entradaDebe ? "FCC" : "OP") : (entradaDebe ? "CB" : "FC");
        consulta(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES ('%2', "
                                "'0901', '%3', 'A', '%4', '2024-03-0%5', %6)")
                     .arg(QLatin1String(compras ? "C_MV_CPTE" : "V_MV_CPTE"), QLatin1String(tc), Id(numero).mid(4, 8),
                          QLatin1String(cuenta))
                     .arg(numero)
                     .arg(importe));
    }
    long itemsDeAsiento() const
    {
        long n = 0;
        for (const bool izquierda : {true, false})
            for (int i = 1; i <= lista(izquierda).Count(); ++i) n += lista(izquierda).SubItem(i, 2) == "AJU" ? 1 : 0;
        return n;
    }
    // Marks the entry's item and the voucher `numero`, and saves; false when the save told the clerk
    // anything (nobody else touched these items).
    [[nodiscard]] bool guardaCon(const QString& asiento, int numero)
    {
        return marcaAmbos(asiento, Id(numero)) && guarda();
    }
    // The lists' items as "CUENTA TC Nro importe", in order.
    QStringList listado() const
    {
        QStringList items;
        for (const bool izquierda : {true, false})
            for (int i = 1; i <= lista(izquierda).Count(); ++i)
                items << (izquierda ? QStringLiteral("L ") : QStringLiteral("R ")) + lista(izquierda).SubItem(i, 2) +
                             u' ' + lista(izquierda).SubItem(i, 3) + u' ' + importe({izquierda, i}).toString();
        return items;
    }
};

class FormaDeAsiento : public AsientosPartidas, public ::testing::WithParamInterface<Caso> {};

// Load, mark, save, rows, reload, a second save, and the deletion of the second application.
TEST_P(FormaDeAsiento, UnaPartidaConSuNetoQueDosGrabacionesNoExcedenYLaBajaDevuelve)
{
    const Caso& caso = GetParam();
    const int neto = Neto(caso);
    const bool debe = neto > 0;
    const QString cuenta = QString::fromLatin1(caso.cuenta);
    asiento(caso.cuenta, "00000031", caso.lineas);
    if (EsParte(caso)) {
        comprobante(caso.cuenta, debe, 1, 30);
        comprobante(caso.cuenta, debe, 2, 40);
    }
    cargaCuenta(cuenta);
    const QString asientoId = QStringLiteral("000100000031X");
    if (!EsParte(caso) || neto == 0) {
        // No item: the cash account lists nothing, as it did before any entry against it.
        EXPECT_EQ(itemsDeAsiento(), 0);
        if (!EsParte(caso)) {
            EXPECT_TRUE(listado().isEmpty()) << listado().join(u'\n').toStdString();
        }
        return;
    }
    const auto item = busca(3, asientoId);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->first, debe) << "listed on the side of its net";
    EXPECT_EQ(itemsDeAsiento(), 1);
    EXPECT_EQ(importe(*item), rt::Currency::fromInt(std::abs(neto)));

    ASSERT_TRUE(guardaCon(asientoId, 1));
    ASSERT_EQ(aplicaciones(caso.cuenta).size(), 1);
    EXPECT_TRUE(aplicaciones(caso.cuenta).at(0).contains(asientoId));
    EXPECT_TRUE(aplicaciones(caso.cuenta).at(0).endsWith(QStringLiteral(" 30")));
    ASSERT_TRUE(busca(3, asientoId));
    EXPECT_EQ(importe(*busca(3, asientoId)), rt::Currency::fromInt(std::abs(neto) - 30));
    EXPECT_FALSE(busca(3, Id(1)));
    const QStringList trasLaPrimera = listado();

    ASSERT_TRUE(guardaCon(asientoId, 2));
    const int segunda = std::min(40, std::abs(neto) - 30);
    ASSERT_EQ(aplicaciones(caso.cuenta).size(), 2);
    EXPECT_TRUE(aplicaciones(caso.cuenta).at(1).endsWith(u' ' + QString::number(segunda)))
        << aplicaciones(caso.cuenta).at(1).toStdString();
    const auto resto = busca(3, asientoId);
    if (std::abs(neto) - 30 - segunda == 0) {
        EXPECT_FALSE(resto);
    } else {
        ASSERT_TRUE(resto);
        EXPECT_EQ(importe(*resto), rt::Currency::fromInt(std::abs(neto) - 30 - segunda));
    }

    // The "Consulta" tab: the second voucher's application deleted brings back the lists of before.
    const ado::Recordset fila = consulta(
        QStringLiteral("SELECT TC, IdComprobante, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN FROM MV_APLICACION WHERE CUENTA = "
                       "'%1' ORDER BY ID DESC LIMIT 1")
            .arg(cuenta));
    const bool voucherDestino = fila[1].text() == Id(2);
    eliminaSuAplicacion(voucherDestino ? fila[0].text() : fila[2].text(), Id(2));
    if (HasFatalFailure()) return;
    ASSERT_EQ(aplicaciones(caso.cuenta).size(), 1);
    cargaCuenta(cuenta);
    EXPECT_EQ(listado(), trasLaPrimera);
}

INSTANTIATE_TEST_SUITE_P(Formas, FormaDeAsiento,
                         ::testing::Values(Caso{"ClienteUnaLinea", "CLI9001", {{'D', 100}}},
                                           Caso{"ClienteDebitoNegativo", "CLI9001", {{'D', -50}}},
                                           Caso{"ClienteCreditoNegativo", "CLI9001", {{'H', -50}}},
                                           Caso{"ClienteDosLineasDeUnLado", "CLI9001", {{'H', 100}, {'H', 50}}},
                                           Caso{"ClienteLadosOpuestos", "CLI9001", {{'D', 100}, {'H', 30}}},
                                           Caso{"ClienteNetoCero", "CLI9001", {{'D', 40}, {'H', 40}}},
                                           Caso{"ProveedorUnaLinea", "PRO9001", {{'H', 100}}},
                                           Caso{"ProveedorDebitoNegativo", "PRO9001", {{'D', -50}}},
                                           Caso{"ProveedorCreditoNegativo", "PRO9001", {{'H', -50}}},
                                           Caso{"ProveedorDosLineasDeUnLado", "PRO9001", {{'D', 100}, {'D', 50}}},
                                           Caso{"ProveedorLadosOpuestos", "PRO9001", {{'H', 100}, {'D', 30}}},
                                           Caso{"ProveedorNetoCero", "PRO9001", {{'D', 40}, {'H', 40}}},
                                           Caso{"PersonalUnaLinea", "PER9001", {{'D', 100}}},
                                           Caso{"PersonalDebitoNegativo", "PER9001", {{'D', -50}}},
                                           Caso{"PersonalDosLineasDeUnLado", "PER9001", {{'H', 100}, {'H', 50}}},
                                           Caso{"PersonalLadosOpuestos", "PER9001", {{'D', 100}, {'H', 30}}},
                                           Caso{"CajaUnaLinea", "1110", {{'D', 100}}},
                                           Caso{"CajaDebitoNegativo", "1110", {{'D', -50}}},
                                           Caso{"CajaDosLineasDeUnLado", "1110", {{'H', 100}, {'H', 50}}},
                                           Caso{"CajaLadosOpuestos", "1110", {{'D', 100}, {'H', 30}}}),
                         [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

// A calculation sheet's charge on a customer and its reversal under the next number of the type's
// booklet: two items of opposite sides, settled against each other by one save.
TEST_F(AsientosPartidas, CargoDePlanillaYSuContrasientoSeCancelanEntreSi)
{
    asiento("CLI9001", "00000020", {{'D', 80}});
    asiento("CLI9001", "00000021", {{'H', 80}});
    cargaCuenta(QStringLiteral("CLI9001"));
    const auto cargo = busca(3, QStringLiteral("000100000020X"));
    const auto contrasiento = busca(3, QStringLiteral("000100000021X"));
    ASSERT_TRUE(cargo && contrasiento);
    EXPECT_TRUE(cargo->first);
    EXPECT_FALSE(contrasiento->first);
    marca(*cargo);
    marca(*contrasiento);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    EXPECT_EQ(aplicaciones("CLI9001"), QStringList{QStringLiteral("AJU 000100000021X <- AJU 000100000020X 80")});
    EXPECT_EQ(itemsDeAsiento(), 0);
}

}  // namespace asientos_partidas
