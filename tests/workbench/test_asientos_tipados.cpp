// Entries posted on their own under a voucher type (the manual entry's TC takes any type, a sheet
// posts under its own): each is listed by the side of its net on the account, whatever its type's
// side, and a save spends it there like any other item, on supplier, staff and customer accounts.
// The clerk is told of an item with nothing left only when another user did spend it.
#include "VentanaFixture.h"

#include <cstdlib>
#include <ostream>

namespace asientos_tipados {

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
    int usado;          // what another user applied with the entry after the load
    const char* aviso;  // what the save then tells the clerk (nullptr: nothing)
};

void PrintTo(const UsoAjeno& uso, std::ostream* salida) { *salida << uso.caso.nombre << ' ' << uso.usado; }

class AsientoUsadoPorOtro : public AsientosTipados, public ::testing::WithParamInterface<UsoAjeno> {};

constexpr const char* kIzquierdaSinSaldo =
    "1 comprobante(s) marcado(s) de la izquierda no se aplicaron: su saldo pendiente ya es cero (otro usuario los "
    "aplicó o los borró después de la carga).\r\nLas listas se cargan de nuevo con lo que la base tiene.";
constexpr const char* kDerechaAgotada =
    "1 comprobante(s) marcado(s) de la derecha no se aplicaron por completo: su saldo pendiente era menor que el "
    "listado (otro usuario u otra ventana los aplicó después de la carga).\r\nLas listas se cargan de nuevo con lo "
    "que la base tiene.";

// Between the load and the save another workstation applies the entry against another voucher, in the
// role the save of the entry's list writes it in: the save spends only what is left of it, and tells
// the clerk when nothing or less was left.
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
        EXPECT_EQ(dialogos->shown()[0].prompt, QString::fromUtf8(uso.aviso));
    } else {
        EXPECT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    }
    EXPECT_FALSE(busca(3, kAsiento));
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, AsientoUsadoPorOtro,
    ::testing::Values(UsoAjeno{{"ProveedorFCCDeudor", "PRO9001", "FCC", 65}, 65, kIzquierdaSinSaldo},
                      UsoAjeno{{"ProveedorFCCDeudor", "PRO9001", "FCC", 65}, 40, nullptr},
                      UsoAjeno{{"PersonalNDCDeudor", "PER9001", "NDC", 65}, 65, kIzquierdaSinSaldo},
                      UsoAjeno{{"ProveedorOPAcreedor", "PRO9001", "OP", -65}, 40, kDerechaAgotada},
                      UsoAjeno{{"ClienteNCDeudor", "CLI9001", "NC", 65}, 65, kIzquierdaSinSaldo},
                      UsoAjeno{{"ClienteFCAcreedor", "CLI9001", "FC", -65}, 65, kDerechaAgotada}),
    [](const ::testing::TestParamInfo<UsoAjeno>& uso) {
        return std::string(uso.param.caso.nombre) + (uso.param.usado < 65 ? "EnParte" : "Entero");
    });

}  // namespace asientos_tipados
