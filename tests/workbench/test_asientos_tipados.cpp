// Entries posted on their own under a voucher type (the manual entry's TC takes any type, a sheet
// posts under its own): each is listed by the side of its net on the account, whatever its type's
// side, and a save spends it there like any other item, on supplier, staff and customer accounts.
// A save reads an entry on the list it was marked on only: one that a later line turned to the other
// list since the load is not spent. The clerk is told of an item whose balance on its list fell after
// the load, as another user spent it or a later line corrected it.
#include "VentanaFixture.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace asientos_tipados {

using wbtest::kDerechaEnParte;
using wbtest::kDerechaSinSaldo;
using wbtest::kIzquierdaEnParte;
using wbtest::kIzquierdaSinSaldo;
using wbtest::Ventana;

struct Caso {
    const char* nombre;
    const char* cuenta;
    const char* tc;
    int neto;  // the entry's net on the account: a debit above zero
};

void PrintTo(const Caso& caso, std::ostream* salida) { *salida << caso.nombre; }

bool EsCompras(const Caso& caso) { return !QLatin1String(caso.cuenta).startsWith(QLatin1String("CLI")); }

const QString kAsiento = QStringLiteral("000900000603A");
const QString kComprobante = QStringLiteral("090100000001A");

class AsientosTipados : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        creaCuentasDeAsientos();
    }
    // The entry `tc` 0009-00000603-A as the manual entry writes it: the account's line, balanced on 5101.
    void asiento(const Caso& caso) const
    {
        const auto linea = [&](const QString& cuenta, int secuencia, int importe) {
            consulta(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, TC, "
                                    "Sucursal, Numero, Letra) VALUES ('2024-03-05', '%1', %2, '%3', %4, '%5', '0009', "
                                    "'00000603', 'A')")
                         .arg(cuenta)
                         .arg(secuencia)
                         .arg(QLatin1Char(importe > 0 ? 'D' : 'H'))
                         .arg(std::abs(importe))
                         .arg(QLatin1String(caso.tc)));
        };
        linea(QString::fromLatin1(caso.cuenta), 1, caso.neto);
        linea(QStringLiteral("5101"), 2, -caso.neto);
    }
    // A later line under the entry's identity on the account, balanced on 5101, as another workstation
    // posts it: `importe` on the other side than the entry's net.
    void lineaContraria(const Caso& caso, int importe) const
    {
        for (const auto& [cuenta, debe] : {std::pair{QString::fromLatin1(caso.cuenta), caso.neto < 0},
                                           std::pair{QStringLiteral("5101"), caso.neto > 0}})
            consulta(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, CUENTA, Secuencia, [DEBE-HABER], Importe, TC, "
                                    "Sucursal, Numero, Letra) VALUES ('2024-03-06', '%1', 3, '%2', %3, '%4', '0009', "
                                    "'00000603', 'A')")
                         .arg(cuenta, QLatin1String(debe ? "D" : "H"))
                         .arg(importe)
                         .arg(QLatin1String(caso.tc)));
    }
    // The voucher 0901-00000001-A of 100 that the list opposite the entry's lists.
    void comprobante(const Caso& caso) const
    {
        consulta(QStringLiteral("INSERT INTO %1 (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES ('%2', "
                                "'0901', '00000001', 'A', '%3', '2024-03-01', 100)")
                     .arg(QLatin1String(EsCompras(caso) ? "C_MV_CPTE" : "V_MV_CPTE"), TipoDelComprobante(caso),
                          QLatin1String(caso.cuenta)));
    }
    static QString TipoDelComprobante(const Caso& caso)
    {
        const bool debe = caso.neto > 0;
        return QString::fromLatin1(EsCompras(caso) ? (debe ? "FCC" : "OP") : (debe ? "CB" : "FC"));
    }
    // The application row a save writes for the entry and the voucher: on a supplier or staff account
    // the left item is its destination, on a customer account its origin.
    static QString Fila(const Caso& caso, int importe)
    {
        const QString asiento = QString::fromLatin1(caso.tc) + u' ' + kAsiento;
        const QString voucher = TipoDelComprobante(caso) + u' ' + kComprobante;
        const bool asientoIzquierdo = caso.neto > 0;
        const bool asientoDestino = EsCompras(caso) == asientoIzquierdo;
        return (asientoDestino ? asiento : voucher) + QStringLiteral(" <- ") + (asientoDestino ? voucher : asiento) +
               u' ' + QString::number(importe);
    }
    // The audit rows of the account, as "TC Id <- TCO IdOrigen importe accion".
    QStringList auditoria(const char* cuenta) const
    {
        QStringList filas;
        for (ado::Recordset rs = consulta(QStringLiteral("SELECT TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                                                         "IMPORTE, TIPO_ACCION FROM MV_APLICACION_CTROL WHERE CUENTA = "
                                                         "'%1' ORDER BY ID")
                                              .arg(QLatin1String(cuenta)));
             !rs.Eof(); rs.MoveNext())
            filas << QStringLiteral("%1 %2 <- %3 %4 %5 %6")
                         .arg(rs[0].text(), rs[1].text(), rs[2].text(), rs[3].text(), rs[4].toCurrency().toString(),
                              rs[5].text());
        return filas;
    }
    // Loads the account and marks the entry and the voucher; false when either is not listed where it
    // should be.
    [[nodiscard]] bool cargaYMarca(const Caso& caso)
    {
        cargaCuenta(QString::fromLatin1(caso.cuenta));
        const auto item = busca(3, kAsiento);
        const auto voucher = busca(3, kComprobante);
        if (!item || !voucher) {
            ADD_FAILURE() << "not listed: " << (item ? kComprobante : kAsiento).toStdString();
            return false;
        }
        EXPECT_EQ(item->first, caso.neto > 0) << "listed on the side of its net";
        EXPECT_EQ(importe(*item), rt::Currency::fromInt(std::abs(caso.neto)));
        EXPECT_NE(item->first, voucher->first);
        marca(*item);
        marca(*voucher);
        return true;
    }
};

class AsientoConTipo : public AsientosTipados, public ::testing::WithParamInterface<Caso> {};

// Loaded, marked with the voucher of the other list and saved: the whole net is applied with no
// message, the rows name the entry under its type, and the reload lists it no more.
TEST_P(AsientoConTipo, SeGrabaEnteroDondeSeLista)
{
    const Caso& caso = GetParam();
    asiento(caso);
    comprobante(caso);
    ASSERT_TRUE(cargaYMarca(caso));
    ASSERT_TRUE(guarda());

    const int neto = std::abs(caso.neto);
    EXPECT_EQ(aplicaciones(caso.cuenta), QStringList{Fila(caso, neto)});
    const QStringList auditadas =
        EsCompras(caso) ? QStringList{Fila(caso, neto) + QStringLiteral(" A")} : QStringList{};
    EXPECT_EQ(auditoria(caso.cuenta), auditadas);
    EXPECT_FALSE(busca(3, kAsiento)) << "listed again after its whole net was applied";
    const auto voucher = busca(3, kComprobante);
    ASSERT_TRUE(voucher);
    EXPECT_EQ(importe(*voucher), rt::Currency::fromInt(100 - neto));
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, AsientoConTipo,
    ::testing::Values(Caso{"ProveedorFCCDeudor", "PRO9001", "FCC", 65},
                      Caso{"ProveedorNDCDeudor", "PRO9001", "NDC", 65}, Caso{"ProveedorOPDeudor", "PRO9001", "OP", 65},
                      Caso{"ProveedorAJUDeudor", "PRO9001", "AJU", 65},
                      Caso{"ProveedorOPAcreedor", "PRO9001", "OP", -65},
                      Caso{"ProveedorFCCAcreedor", "PRO9001", "FCC", -65},
                      Caso{"PersonalFCCDeudor", "PER9001", "FCC", 65}, Caso{"PersonalNDCDeudor", "PER9001", "NDC", 65},
                      Caso{"PersonalOPDeudor", "PER9001", "OP", 65}, Caso{"PersonalAJUDeudor", "PER9001", "AJU", 65},
                      Caso{"ClienteNCDeudor", "CLI9001", "NC", 65}, Caso{"ClienteFCAcreedor", "CLI9001", "FC", -65},
                      Caso{"ClienteCBDeudor", "CLI9001", "CB", 65}),
    [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

struct UsoAjeno {
    Caso caso;
    int usado;             // what another user applied with the entry after the load
    const QString* aviso;  // what the save then tells the clerk (nullptr: nothing)
};

void PrintTo(const UsoAjeno& uso, std::ostream* salida) { *salida << uso.caso.nombre << ' ' << uso.usado; }

class AsientoUsadoPorOtro : public AsientosTipados, public ::testing::WithParamInterface<UsoAjeno> {};

// Between the load and the save another workstation applies the entry against another voucher, in the
// role the save of the entry's list writes it in: the save spends only what is left of it, and tells
// the clerk that nothing or less was left, on the list the entry stands in.
TEST_P(AsientoUsadoPorOtro, ElAvisoSoloCuandoOtroLoUso)
{
    const UsoAjeno& uso = GetParam();
    const Caso& caso = uso.caso;
    asiento(caso);
    comprobante(caso);
    ASSERT_TRUE(cargaYMarca(caso));
    const QString asiento = QStringLiteral("'%1', '0009', '00000603', 'A'").arg(QLatin1String(caso.tc));
    const QString otro = QStringLiteral("'XX', '0901', '00000099', 'A'");
    const bool asientoDestino = EsCompras(caso) == (caso.neto > 0);
    consulta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                            "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('%1', %2, %3, %4)")
                 .arg(QLatin1String(caso.cuenta), asientoDestino ? asiento : otro, asientoDestino ? otro : asiento)
                 .arg(uso.usado));
    if (uso.aviso) dialogos->answer(ui::vbOK);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    const int resto = std::abs(caso.neto) - uso.usado;
    const QStringList propias = resto > 0 ? QStringList{Fila(caso, resto)} : QStringList{};
    EXPECT_EQ(aplicaciones(caso.cuenta).mid(1), propias);
    if (uso.aviso) {
        ASSERT_EQ(dialogos->shown().size(), 1u);
        EXPECT_EQ(dialogos->shown()[0].prompt, *uso.aviso);
    } else {
        EXPECT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    }
    EXPECT_FALSE(busca(3, kAsiento));
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, AsientoUsadoPorOtro,
    ::testing::Values(UsoAjeno{{"ProveedorFCCDeudor", "PRO9001", "FCC", 65}, 65, &kIzquierdaSinSaldo},
                      UsoAjeno{{"ProveedorFCCDeudor", "PRO9001", "FCC", 65}, 40, &kIzquierdaEnParte},
                      UsoAjeno{{"PersonalNDCDeudor", "PER9001", "NDC", 65}, 65, &kIzquierdaSinSaldo},
                      UsoAjeno{{"ProveedorOPAcreedor", "PRO9001", "OP", -65}, 40, &kDerechaEnParte},
                      UsoAjeno{{"ClienteNCDeudor", "CLI9001", "NC", 65}, 65, &kIzquierdaSinSaldo},
                      UsoAjeno{{"ClienteNCDeudor", "CLI9001", "NC", 65}, 40, &kIzquierdaEnParte},
                      UsoAjeno{{"ClienteFCAcreedor", "CLI9001", "FC", -65}, 65, &kDerechaSinSaldo}),
    [](const ::testing::TestParamInfo<UsoAjeno>& uso) {
        return std::string(uso.param.caso.nombre) + (uso.param.usado < 65 ? "EnParte" : "Entero");
    });

struct Posterior {
    Caso caso;
    int importe;  // the later line, on the other side than the entry's net of 65
};

void PrintTo(const Posterior& posterior, std::ostream* salida)
{
    *salida << posterior.caso.nombre << ' ' << posterior.importe;
}

class AsientoCorregidoTrasLaCarga : public AsientosTipados, public ::testing::WithParamInterface<Posterior> {};

// After the load another workstation posts a later line under the entry's identity. The clerk marks
// the entry with the voucher of the other list and saves. A line of 30 leaves 35 on the entry's list:
// 35 are applied and the clerk is told it was less than listed. A line of 100 turns the net to the
// other side (35 on the other list): the entry has nothing left on the list it was marked on, so
// nothing is written for it, whatever its type, the clerk is told, and the reload lists it on the
// other list at 35 and the voucher whole.
TEST_P(AsientoCorregidoTrasLaCarga, SeAplicaSoloLoQueQuedaEnSuLista)
{
    const Caso& caso = GetParam().caso;
    const bool izquierda = caso.neto > 0;
    asiento(caso);
    comprobante(caso);
    ASSERT_TRUE(cargaYMarca(caso));
    lineaContraria(caso, GetParam().importe);
    dialogos->answer(ui::vbOK);
    ventana->Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    const int resto = std::abs(caso.neto) - GetParam().importe;
    const QStringList escritas = resto > 0 ? QStringList{Fila(caso, resto)} : QStringList{};
    EXPECT_EQ(aplicaciones(caso.cuenta), escritas);
    EXPECT_EQ(auditoria(caso.cuenta).size(), EsCompras(caso) ? escritas.size() : 0);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    const QString& aviso = resto > 0 ? (izquierda ? kIzquierdaEnParte : kDerechaEnParte)
                                     : (izquierda ? kIzquierdaSinSaldo : kDerechaSinSaldo);
    EXPECT_EQ(dialogos->shown()[0].prompt, aviso);
    const auto item = busca(3, kAsiento);
    if (resto > 0) {
        EXPECT_FALSE(item) << "listed again after what was left of it was applied";
    } else {
        ASSERT_TRUE(item) << "listed nowhere after the reload";
        EXPECT_EQ(item->first, !izquierda) << "listed on the side of its new net";
        EXPECT_EQ(importe(*item), rt::Currency::fromInt(-resto));
    }
    const auto voucher = busca(3, kComprobante);
    ASSERT_TRUE(voucher);
    EXPECT_EQ(importe(*voucher), rt::Currency::fromInt(100 - std::max(resto, 0)));
}

INSTANTIATE_TEST_SUITE_P(Tipos, AsientoCorregidoTrasLaCarga,
                         ::testing::Values(Posterior{{"ProveedorOPDeudor", "PRO9001", "OP", 65}, 100},
                                           Posterior{{"ProveedorFCCDeudor", "PRO9001", "FCC", 65}, 100},
                                           Posterior{{"ProveedorAJUDeudor", "PRO9001", "AJU", 65}, 100},
                                           Posterior{{"PersonalNDCDeudor", "PER9001", "NDC", 65}, 100},
                                           Posterior{{"ClienteFCDeudor", "CLI9001", "FC", 65}, 100},
                                           Posterior{{"ClienteNCDeudor", "CLI9001", "NC", 65}, 100},
                                           Posterior{{"ClienteAJUDeudor", "CLI9001", "AJU", 65}, 100},
                                           Posterior{{"ProveedorOPAcreedor", "PRO9001", "OP", -65}, 100},
                                           Posterior{{"ProveedorFCCAcreedor", "PRO9001", "FCC", -65}, 100},
                                           Posterior{{"ClienteFCAcreedor", "CLI9001", "FC", -65}, 100},
                                           Posterior{{"ProveedorOPDeudor", "PRO9001", "OP", 65}, 30},
                                           Posterior{{"PersonalNDCDeudor", "PER9001", "NDC", 65}, 30},
                                           Posterior{{"ClienteAJUDeudor", "CLI9001", "AJU", 65}, 30},
                                           Posterior{{"ProveedorFCCAcreedor", "PRO9001", "FCC", -65}, 30},
                                           Posterior{{"ClienteFCAcreedor", "CLI9001", "FC", -65}, 30}),
                         [](const ::testing::TestParamInfo<Posterior>& posterior) {
                             return std::string(posterior.param.caso.nombre) +
                                    (posterior.param.importe > 65 ? "CambiaDeLista" : "Rebajado");
                         });

}  // namespace asientos_tipados
