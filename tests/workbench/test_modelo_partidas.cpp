// A check list over open items: the cells come from the items' values, sorting moves whole items
// (marks, check keys and applied amounts go with them), and a reload leaves nothing of the old items.
#include "support/ConductorVentana.h"

#include "platform/RuntimeError.h"
#include "workbench/ModeloPartidas.h"

#include <gtest/gtest.h>

namespace wbtest {
namespace {

using workbench::ClaveMarca;
using workbench::ModeloPartidas;
using workbench::Partida;

class ModeloLista : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto propio = std::make_unique<ModeloPartidas>();
        modelo = propio.get();
        for (const char* titulo : {"", "CUENTA", "TC", "Nro Cpte", "Importe", "Fecha", "Grabado", "Aplicado"})
            lista.AddColumn(QString::fromLatin1(titulo), 80);
        lista.setColumnSortKind(ModeloPartidas::ColImporte, ctl::ListSortKind::Number);
        lista.setColumnSortKind(ModeloPartidas::ColFecha, ctl::ListSortKind::Date);
        lista.setColumnSortKind(ModeloPartidas::ColAplicado, ctl::ListSortKind::Number);
        lista.SetRows(std::move(propio));
    }
    void agrega(const char* numero, const char* importe, QDate fecha)
    {
        Partida p;
        p.Comprobante = {QStringLiteral("0001"), QString::fromLatin1(numero), QStringLiteral("A")};
        p.Clave = u'A' + p.Comprobante.Id() + QString::number(modelo->Count() + 1);
        p.Cuenta = QStringLiteral("CLI0001");
        p.TC = QStringLiteral("FC");
        p.Importe = *rt::Currency::parseRegional(QString::fromLatin1(importe));
        p.Fecha = QDateTime(fecha, QTime());
        modelo->Agrega(std::move(p));
    }
    // The items' numbers in list order.
    QStringList numeros() const
    {
        QStringList n;
        for (const Partida& p : modelo->Partidas()) n << p.Comprobante.Numero;
        return n;
    }

    ctl::ListView lista;
    ModeloPartidas* modelo = nullptr;
};

// The list's amount column is as wide as the widest of its texts: the largest amount's or, with its
// sign, the smallest's; an empty list has none.
TEST_F(ModeloLista, LosImportesMasAnchosSonElMayorYElMenor)
{
    EXPECT_TRUE(modelo->TextosImporteExtremos().isEmpty());
    agrega("00000001", "5", QDate(2024, 2, 1));
    agrega("00000002", "-1234567,89", QDate(2024, 2, 2));
    agrega("00000003", "99999,99", QDate(2024, 2, 3));
    EXPECT_EQ(modelo->TextosImporteExtremos(), (QStringList{"-1234567,89", "99999,99"}));
}

TEST_F(ModeloLista, LasCeldasSeHacenDeLosValoresDeCadaPartida)
{
    agrega("00000001", "1234,5", QDate(2024, 2, 1));
    lista.Refresh();
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.Text(1), QString());
    EXPECT_EQ(testsupport::Columna(lista, 3), QStringList{"000100000001A"});
    EXPECT_EQ(lista.SubItem(1, 4), QStringLiteral("1234,50        "));
    EXPECT_EQ(lista.SubItem(1, 5), QStringLiteral("01/02/2024"));
    EXPECT_EQ(lista.SubItem(1, 6), QStringLiteral("No"));
    EXPECT_EQ(lista.SubItem(1, 7), QStringLiteral("0"));
    // The view is given the same values, the amount without its padding in its right-aligned column.
    const QAbstractItemModel& vista = *lista.model();
    EXPECT_EQ(vista.data(vista.index(0, 3)).toString(), QStringLiteral("000100000001A"));
    EXPECT_EQ(vista.data(vista.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Marks, the check key and the applied amount are the item's; a rewritten amount text is not.
    lista.setChecked(1, true);
    modelo->FijaClave(0, ClaveMarca::Marcado);
    modelo->FijaAplicado(0, *rt::Currency::parseRegional(u"100,25"));
    lista.setSubItem(1, 4, QStringLiteral("9,99"));
    lista.setSubItem(1, 6, QStringLiteral("SI"));
    const Partida& p = modelo->En(0);
    EXPECT_TRUE(p.Marcado);
    EXPECT_EQ(p.ClaveOrden, ClaveMarca::Marcado);
    EXPECT_EQ(p.Aplicado, *rt::Currency::parseRegional(u"100,25"));
    EXPECT_EQ(p.Importe, *rt::Currency::parseRegional(u"1234,5"));
    EXPECT_TRUE(p.Grabado);
    EXPECT_EQ(lista.Text(1), QString(19, u' ') + u'1');
    EXPECT_EQ(lista.SubItem(1, 6), QStringLiteral("Si"));
    EXPECT_EQ(lista.SubItem(1, 7), QStringLiteral("100,25"));
}

// Amounts sort by value and dates by day, where their texts would sort otherwise; marks and applied
// amounts travel with their items, and keys find them where they went.
TEST_F(ModeloLista, OrdenarMueveLasPartidasEnterasConSusMarcas)
{
    agrega("00000001", "9971,08", QDate(2024, 1, 20));
    agrega("00000002", "11811,63", QDate(2024, 3, 3));
    agrega("00000003", "2", QDate(2023, 12, 5));
    agrega("00000004", "100,5", QDate(2024, 2, 15));
    lista.setChecked(2, true);
    modelo->FijaClave(1, ClaveMarca::Marcado);
    modelo->FijaAplicado(3, rt::Currency::fromInt(7));

    struct Caso {
        int columna;
        ctl::ListSortOrder orden;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {ModeloPartidas::ColImporte, ctl::ListSortOrder::Ascending, {"00000003", "00000004", "00000001", "00000002"}},
        {ModeloPartidas::ColImporte, ctl::ListSortOrder::Descending, {"00000002", "00000001", "00000004", "00000003"}},
        {ModeloPartidas::ColFecha, ctl::ListSortOrder::Ascending, {"00000003", "00000001", "00000004", "00000002"}},
        {ModeloPartidas::ColAplicado, ctl::ListSortOrder::Descending, {"00000004", "00000003", "00000001", "00000002"}},
        // The check key: the marked item first, then the rest in the order they had.
        {ModeloPartidas::ColClave, ctl::ListSortOrder::Descending, {"00000002", "00000004", "00000003", "00000001"}},
    };
    for (const Caso& c : casos) {
        lista.setSortKey(c.columna);
        lista.setSortOrder(c.orden);
        lista.setSorted(true);
        EXPECT_EQ(numeros(), c.esperado) << c.columna;
        for (int i = 1; i <= lista.Count(); ++i) {
            const Partida& p = modelo->En(i - 1);
            EXPECT_EQ(lista.Checked(i), p.Comprobante.Numero == u"00000002") << c.columna;
            EXPECT_EQ(lista.Text(i).isEmpty(), p.Comprobante.Numero != u"00000002") << c.columna;
            EXPECT_EQ(p.Aplicado != rt::Currency(), p.Comprobante.Numero == u"00000004") << c.columna;
            EXPECT_EQ(lista.IndexOfKey(p.Clave), i) << c.columna;
        }
    }
}

// A reload replaces the items: no mark, key or applied amount of the old load survives, and keys of
// the old load find nothing.
TEST_F(ModeloLista, UnaRecargaNoConservaNadaDeLaCargaAnterior)
{
    agrega("00000001", "10", QDate(2024, 1, 1));
    agrega("00000002", "20", QDate(2024, 1, 2));
    lista.setChecked(1, true);
    modelo->FijaAplicado(0, rt::Currency::fromInt(10));
    const QString claveVieja = modelo->En(1).Clave;
    ASSERT_EQ(lista.IndexOfKey(claveVieja), 2);

    lista.Clear();
    agrega("00000009", "30", QDate(2024, 1, 3));
    lista.Refresh();

    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.model()->rowCount(), 1);
    EXPECT_FALSE(lista.Checked(1));
    EXPECT_EQ(lista.SubItem(1, 7), QStringLiteral("0"));
    EXPECT_EQ(lista.IndexOfKey(claveVieja), 0);
    EXPECT_EQ(lista.IndexOfKey(modelo->En(0).Clave), 1);
    // The list's own texts belong to lists without an owner's items.
    EXPECT_THROW(lista.AddRow(QStringLiteral("X"), {QStringLiteral("x")}), rt::RuntimeError);
}

}  // namespace
}  // namespace wbtest
