// Arrays on the large-array allocator: what they hold survives growth across the size at which they
// move from the heap to a mapping of their own and back, and a mapped one starts on a large page.
#include "platform/MemoriaGrande.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Textos = std::vector<QString, rt::AsignadorGrande<QString>>;

constexpr std::uintptr_t kPaginaGrande = std::uintptr_t{2} << 20;

// Enough texts that the array needs several large pages (a QString takes 24 bytes).
constexpr int kMuchos = 600'000;

TEST(MemoriaGrande, KeepsTheItemsAcrossGrowthAndShrinking)
{
    Textos textos;
    for (int i = 0; i < kMuchos; ++i) textos.push_back(QString::number(i));
    ASSERT_EQ(static_cast<int>(textos.size()), kMuchos);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(textos.data()) % kPaginaGrande, 0u);
    for (const int i : {0, 1, 4095, 87'381, kMuchos - 1}) EXPECT_EQ(textos[static_cast<size_t>(i)], QString::number(i));

    // Back to the heap: a few items left, the array shrunk to them.
    textos.resize(3);
    textos.shrink_to_fit();
    EXPECT_EQ(textos, (Textos{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));

    // Reserved at once and filled after, as a load does; a copy is an array of its own.
    Textos reservados;
    reservados.reserve(kMuchos);
    reservados.emplace_back(QStringLiteral("primero"));
    const Textos copia = reservados;
    reservados.front() = QStringLiteral("cambiado");
    EXPECT_EQ(copia.front(), QStringLiteral("primero"));
}

TEST(MemoriaGrande, SmallAndEmptyArraysWork)
{
    for (const size_t cantidad : {size_t{0}, size_t{1}, size_t{1000}}) {
        Textos textos(cantidad, QStringLiteral("x"));
        EXPECT_EQ(textos.size(), cantidad);
        textos.clear();
        textos.shrink_to_fit();
        EXPECT_TRUE(textos.empty());
    }
}

TEST(MemoriaGrande, AnImpossibleSizeRaisesInsteadOfOverflowing)
{
    rt::AsignadorGrande<QString> asignador;
    EXPECT_THROW((void)asignador.allocate(static_cast<size_t>(-1) / 8), std::bad_alloc);
}

}  // namespace
