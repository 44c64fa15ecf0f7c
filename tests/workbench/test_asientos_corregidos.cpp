// An entry posted on its own that a correction changes after applications were saved with it: a later
// line under the same identity, the identity reused in another year, or its line lowered. What is open
// of it is its net less what it settled as origin plus what it settled as destination, so an entry
// applied beyond its new net comes back on the other list at what it gave beyond it. Saved there it is
// listed nowhere; the deletion of that application in the "Consulta" tab brings it back. A save from
// lists loaded before the correction applies nothing of it from the list it has left, and says so.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "platform/controls/ListView.h"

namespace asientos_corregidos {

using wbtest::Ventana;

enum class Correccion { LineaPosterior, OtroAnio, LineaRebajada };

struct Caso {
    const char* nombre;
    const char* cuenta;
    char lado;  // the side of the entry's line of 100 on the account
    Correccion correccion;
};

void PrintTo(const Caso& caso, std::ostream* salida) { *salida << caso.nombre; }

const QString kAsiento = QStringLiteral("000100000041X");

class AsientoCorregido : public Ventana, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        creaCuentasDeAsientos();
    }
    bool debe() const { return GetParam().lado == 'D'; }
    // A line of the entry AJU 0001-00000041-X and its counter-line on 5101.
    void linea(char lado, int importe, const char* fecha) const
    {
        const char otro = lado == 'D' ? 'H' : 'D';
        for (const auto& [cuenta, l] :
             {std::pair{QString::fromLatin1(GetParam().cuenta), lado}, std::pair{QStringLiteral("5101"), otro}})
            consulta(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, TC, "
                                    "Sucursal, Numero, Letra) VALUES ('%1', '%2', 1, '%3', %4, 'AJU', '0001', "
                                    "'00000041', 'X')")
                         .arg(QLatin1String(fecha), cuenta, QString(QLatin1Char(l)), QString::number(importe)));
    }
    // The correction another user posts: the entry's net falls from 100 to 40, below the 70 applied,
    // which leaves 30 open on the other side.
    void corrige() const
    {
        const char otro = debe() ? 'H' : 'D';
        switch (GetParam().correccion) {
        case Correccion::LineaPosterior: linea(otro, 60, "2024-03-06"); break;
        case Correccion::OtroAnio: linea(otro, 60, "2025-03-05"); break;
        case Correccion::LineaRebajada:
            consulta(QStringLiteral("UPDATE MV_ASIENTOS SET Importe = 40 WHERE TC = 'AJU' AND Numero = '00000041'"));
            break;
        }
    }
    static QString Id(int numero) { return QStringLiteral("0901%1A").arg(numero, 8, 10, QLatin1Char('0')); }
    bool compras() const { return !QLatin1String(GetParam().cuenta).startsWith(QLatin1String("CLI")); }
    // The type of a voucher of the account on the list where an entry line of side `ladoDebe` stands.
    QString tipo(bool ladoDebe) const
    {
        return QString::fromLatin1(compras() ? (ladoDebe ? "OP" : "FCC") : (ladoDebe ? "FC" : "CB"));
    }
    // A voucher of the account on the list where an entry line of side `ladoDebe` stands.
    void comprobante(bool ladoDebe, int numero, int importe) const
    {
        consulta(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES ('%2', "
                                "'0901', '%3', 'A', '%4', '2024-03-0%5', %6)")
                     .arg(QLatin1String(compras() ? "C_MV_CPTE" : "V_MV_CPTE"), tipo(ladoDebe), Id(numero).mid(4, 8),
                          QLatin1String(GetParam().cuenta))
                     .arg(numero)
                     .arg(importe));
    }
    // The account's entry, vouchers 70 and 50 on the list opposite to it and 100 on its own list; the
    // entry marked with the first and saved, so 70 of its 100 are applied and 30 stay listed.
    [[nodiscard]] QStringList aplicaSetenta()
    {
        linea(GetParam().lado, 100, "2024-03-05");
        comprobante(!debe(), 1, 70);
        comprobante(!debe(), 2, 50);
        comprobante(debe(), 3, 100);
        cargaCuenta(QString::fromLatin1(GetParam().cuenta));
        if (!marcaAmbos(kAsiento, Id(1)) || !guarda()) return {};
        const QStringList filas = aplicaciones(GetParam().cuenta);
        EXPECT_EQ(filas.size(), 1);
        EXPECT_TRUE(filas.value(0).endsWith(QStringLiteral(" 70"))) << filas.value(0).toStdString();
        const auto resto = busca(3, kAsiento);
        EXPECT_TRUE(resto && resto->first == debe() && importe(*resto) == rt::Currency::fromInt(30));
        return filas;
    }
    // Where the entry is listed, as "L 30" or "R 30"; empty when on neither list.
    QString listado() const
    {
        const auto item = busca(3, kAsiento);
        return item ? (item->first ? QStringLiteral("L ") : QStringLiteral("R ")) + importe(*item).toString()
                    : QString();
    }
    QString alOtroLado() const { return debe() ? QStringLiteral("R 30") : QStringLiteral("L 30"); }
};

TEST_P(AsientoCorregido, LoQueDioDeMasVuelveAlOtroLadoSeGrabaAlliYLaBajaLoDevuelve)
{
    const QByteArray cuenta = QByteArray(GetParam().cuenta);
    ASSERT_FALSE(aplicaSetenta().isEmpty());

    corrige();
    cargaCuenta(QString::fromLatin1(GetParam().cuenta));
    EXPECT_EQ(listado().toStdString(), alOtroLado().toStdString());

    // On the list it came back to, marked with the voucher of 100 there: 30 applied without a word,
    // the entry listed nowhere and the voucher at what is left of it.
    ASSERT_TRUE(marcaAmbos(kAsiento, Id(3)));
    ASSERT_TRUE(guarda());
    const QStringList filas = aplicaciones(cuenta.constData());
    ASSERT_EQ(filas.size(), 2);
    EXPECT_TRUE(filas.at(1).contains(kAsiento) && filas.at(1).endsWith(QStringLiteral(" 30")))
        << filas.at(1).toStdString();
    EXPECT_EQ(listado().toStdString(), "");
    const auto voucher = busca(3, Id(3));
    ASSERT_TRUE(voucher);
    EXPECT_EQ(importe(*voucher), rt::Currency::fromInt(70));

    // The "Consulta" tab: that application deleted, the entry is back at 30 on the other list.
    eliminaSuAplicacion(tipo(debe()), Id(3));
    if (HasFatalFailure()) return;
    EXPECT_EQ(aplicaciones(cuenta.constData()), filas.mid(0, 1));
    cargaCuenta(QString::fromLatin1(GetParam().cuenta));
    EXPECT_EQ(listado().toStdString(), alOtroLado().toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Correcciones, AsientoCorregido,
    ::testing::Values(Caso{"ClienteDebitoLineaPosterior", "CLI9001", 'D', Correccion::LineaPosterior},
                      Caso{"ClienteCreditoLineaPosterior", "CLI9001", 'H', Correccion::LineaPosterior},
                      Caso{"ClienteDebitoIdentidadReusada", "CLI9001", 'D', Correccion::OtroAnio},
                      Caso{"ClienteCreditoIdentidadReusada", "CLI9001", 'H', Correccion::OtroAnio},
                      Caso{"ClienteDebitoLineaRebajada", "CLI9001", 'D', Correccion::LineaRebajada},
                      Caso{"ClienteCreditoLineaRebajada", "CLI9001", 'H', Correccion::LineaRebajada},
                      Caso{"ProveedorCreditoLineaPosterior", "PRO9001", 'H', Correccion::LineaPosterior},
                      Caso{"ProveedorDebitoIdentidadReusada", "PRO9001", 'D', Correccion::OtroAnio},
                      Caso{"PersonalDebitoLineaRebajada", "PER9001", 'D', Correccion::LineaRebajada}),
    [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

class CorreccionTrasLaCarga : public AsientoCorregido {};

// The correction comes after the load: the save, from the lists of before, finds nothing of the entry
// on the list it was marked on, applies nothing and tells the clerk, who then sees it on the other list.
TEST_P(CorreccionTrasLaCarga, NadaSeAplicaDesdeLaListaQueDejo)
{
    const QByteArray cuenta = QByteArray(GetParam().cuenta);
    const QStringList primera = aplicaSetenta();
    ASSERT_FALSE(primera.isEmpty());

    corrige();
    ASSERT_TRUE(marcaAmbos(kAsiento, Id(2)));
    dialogos->answer(ui::vbOK);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_TRUE(dialogos->shown().back().prompt.contains(QStringLiteral("no se aplicaron")))
        << dialogos->shown().back().prompt.toStdString();
    EXPECT_EQ(aplicaciones(cuenta.constData()).join(u'\n').toStdString(), primera.join(u'\n').toStdString());
    EXPECT_EQ(listado().toStdString(), alOtroLado().toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Correcciones, CorreccionTrasLaCarga,
    ::testing::Values(Caso{"ClienteDebitoLineaPosterior", "CLI9001", 'D', Correccion::LineaPosterior},
                      Caso{"ClienteCreditoIdentidadReusada", "CLI9001", 'H', Correccion::OtroAnio},
                      Caso{"ClienteDebitoLineaRebajada", "CLI9001", 'D', Correccion::LineaRebajada},
                      Caso{"ProveedorCreditoLineaPosterior", "PRO9001", 'H', Correccion::LineaPosterior}),
    [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

}  // namespace asientos_corregidos
