// The list view's column widths: a column given no width never shows, whatever font its header has
// (a header draws a shown column at least at its minimum width, which grows with its font, so such a
// column would show its caption and values), and a width given later shows it again at that width.
#include "platform/controls/ListView.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

struct CasoLetra {
    const char* nombre;
    double puntos;
};

class ColumnaSinAncho : public ::testing::TestWithParam<CasoLetra> {};

TEST_P(ColumnaSinAncho, NoSeVeConNingunaLetraYVuelveConSuAncho)
{
    ctl::ListView lista;
    QFont letra = lista.font();
    letra.setPointSizeF(GetParam().puntos);
    lista.setFont(letra);
    lista.header()->setFont(letra);
    lista.resize(600, 200);
    lista.AddColumn(QStringLiteral("Importe"), 80, Qt::AlignRight);
    lista.AddColumn(QStringLiteral("Aplicado"), 0);
    lista.AddColumn(QStringLiteral("Fecha"), 70);
    lista.AddRow(QStringLiteral("A1"), {QStringLiteral("10,00"), QStringLiteral("0"), QStringLiteral("01/01/2024")});
    lista.show();

    EXPECT_TRUE(lista.header()->isSectionHidden(1));
    EXPECT_EQ(lista.ColumnWidthPixels(1), 0);
    EXPECT_EQ(lista.ColumnLeftPixels(2), 80);
    // Adding a column lays the earlier ones out again: the hidden one stays hidden.
    lista.AddColumn(QStringLiteral("Grabado"), 50);
    EXPECT_TRUE(lista.header()->isSectionHidden(1));

    lista.setColumnWidthPixels(1, 45);
    EXPECT_FALSE(lista.header()->isSectionHidden(1));
    EXPECT_EQ(lista.ColumnWidthPixels(1), 45);
    lista.setColumnWidthPixels(1, 0);
    EXPECT_TRUE(lista.header()->isSectionHidden(1));
}

INSTANTIATE_TEST_SUITE_P(Letras, ColumnaSinAncho,
                         ::testing::Values(CasoLetra{"Ocho", 8}, CasoLetra{"Once", 11}, CasoLetra{"Dieciseis", 16}),
                         [](const ::testing::TestParamInfo<CasoLetra>& caso) {
                             return std::string(caso.param.nombre);
                         });

}  // namespace
