// An entry posted on its own whose net a later correction lowers below what was already applied with
// it: a later line under the same identity, the identity reused in another year, or its line lowered.
// A save from lists loaded before the correction applies nothing more of it and says so; reloaded,
// the entry is on neither list (not on the other side at what was applied beyond its net), so a third
// save with everything marked applies nothing either. What was applied before the correction stays.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "platform/controls/ListView.h"

#include <optional>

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
    // The correction another user posts: what is left of the entry's net (40) falls below the 70
    // applied.
    void corrige() const
    {
        const char otro = GetParam().lado == 'D' ? 'H' : 'D';
        switch (GetParam().correccion) {
        case Correccion::LineaPosterior: linea(otro, 60, "2024-03-06"); break;
        case Correccion::OtroAnio: linea(otro, 60, "2025-03-05"); break;
        case Correccion::LineaRebajada:
            consulta(QStringLiteral("UPDATE MV_ASIENTOS SET Importe = 40 WHERE TC = 'AJU' AND Numero = '00000041'"));
            break;
        }
    }
    static QString Id(int numero) { return QStringLiteral("0901%1A").arg(numero, 8, 10, QLatin1Char('0')); }
    // A voucher of the account on the list of side `debe`.
    void comprobante(bool debe, int numero, int importe) const
    {
        const QLatin1String cuenta(GetParam().cuenta);
        const bool compras = !cuenta.startsWith(QLatin1String("CLI"));
        const char* tc = compras ? (debe ? "OP" : "FCC") : (debe ? "FC" : "CB");
        consulta(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES ('%2', "
                                "'0901', '%3', 'A', '%4', '2024-03-0%5', %6)")
                     .arg(QLatin1String(compras ? "C_MV_CPTE" : "V_MV_CPTE"), QLatin1String(tc), Id(numero).mid(4, 8),
                          cuenta)
                     .arg(numero)
                     .arg(importe));
    }
    ctl::ListView& lista(bool izquierda) const
    {
        return *testsupport::Control<ctl::ListView>(*ventana, izquierda ? "Lvw1" : "Lvw2");
    }
    // The list and index of the item whose voucher number is `id`.
    std::optional<std::pair<bool, int>> busca(const QString& id) const
    {
        for (const bool izquierda : {true, false})
            for (int i = 1; i <= lista(izquierda).Count(); ++i)
                if (lista(izquierda).SubItem(i, 3) == id) return std::pair{izquierda, i};
        return std::nullopt;
    }
    rt::Currency importe(const std::pair<bool, int>& item) const
    {
        const workbench::Partida* partida = ventana->PartidaDe(lista(item.first), item.second);
        return partida ? partida->Importe : rt::Currency::fromInt(-1);
    }
    void marca(const QString& id) const
    {
        const auto item = busca(id);
        if (!item) return;
        lista(item->first).setChecked(item->second, true);
        if (item->first)
            ventana->Lvw1_ItemCheck(item->second);
        else
            ventana->Lvw2_ItemCheck(item->second);
    }
};

TEST_P(AsientoCorregido, NadaMasSeAplicaYNoPasaAlOtroLado)
{
    const bool debe = GetParam().lado == 'D';
    const QString cuenta = QString::fromLatin1(GetParam().cuenta);
    const QByteArray c = cuenta.toLatin1();
    linea(GetParam().lado, 100, "2024-03-05");
    comprobante(!debe, 1, 70);
    comprobante(!debe, 2, 50);
    comprobante(debe, 3, 100);  // on the entry's own list: what it would be applied against if it changed side
    cargaCuenta(cuenta);
    ASSERT_TRUE(busca(kAsiento));

    marca(kAsiento);
    marca(Id(1));
    ASSERT_TRUE(guarda());
    const QStringList primera = aplicaciones(c.constData());
    ASSERT_EQ(primera.size(), 1);
    EXPECT_TRUE(primera.at(0).endsWith(QStringLiteral(" 70"))) << primera.at(0).toStdString();
    const auto resto = busca(kAsiento);
    ASSERT_TRUE(resto);
    EXPECT_EQ(resto->first, debe);
    EXPECT_EQ(importe(*resto), rt::Currency::fromInt(30));

    // The correction comes after the load: the save reads nothing left of the entry, applies nothing
    // and tells the clerk, who sees the lists again.
    corrige();
    marca(kAsiento);
    marca(Id(2));
    dialogos->answer(ui::vbOK);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_TRUE(dialogos->shown().back().prompt.contains(QStringLiteral("no se aplicaron")))
        << dialogos->shown().back().prompt.toStdString();
    EXPECT_EQ(aplicaciones(c.constData()).join(u'\n').toStdString(), primera.join(u'\n').toStdString());

    // Reloaded, the entry is on neither list; a third save with everything marked applies nothing.
    EXPECT_FALSE(busca(kAsiento)) << "listed on the " << (busca(kAsiento)->first ? "left" : "right");
    marca(kAsiento);
    marca(Id(3));
    ASSERT_TRUE(guarda());
    EXPECT_EQ(aplicaciones(c.constData()).join(u'\n').toStdString(), primera.join(u'\n').toStdString());
    EXPECT_FALSE(busca(kAsiento));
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

}  // namespace asientos_corregidos
