// The pairing rule of the automatic matching on amounts alone: left items in order, each with the
// first unchecked right item of exactly the same amount; right items used once, checked ones never.
#include "workbench/AplicacionAutomatica.h"

#include <gtest/gtest.h>

namespace {

using workbench::EmparejadorImportes;
using Derecho = EmparejadorImportes::ItemDerecho;

// Dereferences the parse result directly, so every literal passed here has to be one that parses.
rt::Currency M(const char* texto) { return *rt::Currency::parse(QString::fromLatin1(texto), u'.', u','); }

// Turns each pairing from Empareja into a plain (left index, right index) pair, so a whole case
// compares with one EXPECT_EQ.
std::vector<std::pair<int, int>> Pares(const std::vector<rt::Currency>& izquierda, const std::vector<Derecho>& derecha)
{
    std::vector<std::pair<int, int>> pares;
    for (const workbench::Pareja& p : workbench::Empareja(izquierda, derecha))
        pares.emplace_back(p.izquierda, p.derecha);
    return pares;
}

TEST(Emparejamiento, PairsInTheOrderOfTheLists)
{
    struct Caso {
        const char* nombre;
        std::vector<rt::Currency> izquierda;
        std::vector<Derecho> derecha;
        std::vector<std::pair<int, int>> pares;
    };
    // First case traced: left 100 takes right 0; 200 finds no right item; the second 100 skips the
    // used right 0 and takes right 1; right 50 stays unpaired, giving {0,0},{2,1}.
    const Caso casos[] = {
        {"equal amounts, left in order, right used once",
         {M("100"), M("200"), M("100")},
         {{M("100")}, {M("100")}, {M("50")}},
         {{0, 0}, {2, 1}}},
        {"differ in the fourth decimal: no pair", {M("10.0001")}, {{M("10.0002")}, {M("10")}}, {}},
        {"exact to the fourth decimal", {M("10.0001")}, {{M("10.0002")}, {M("10.0001")}}, {{0, 1}}},
        {"a right item checked beforehand is never used", {M("75"), M("75")}, {{M("75"), true}, {M("75")}}, {{0, 1}}},
        {"the first unchecked right item of the amount, not a later one",
         {M("5"), M("7"), M("5")},
         {{M("7")}, {M("5")}, {M("5")}, {M("7")}},
         {{0, 1}, {1, 0}, {2, 2}}},
        {"empty left list", {}, {{M("1")}}, {}},
        {"empty right list", {M("1")}, {}, {}},
        {"negative and zero amounts pair like any other",
         {M("-3.5"), M("0")},
         {{M("0")}, {M("-3.5")}},
         {{0, 1}, {1, 0}}},
    };
    for (const Caso& c : casos) {
        // Labels any failure with the case's name, since all cases share one test.
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Pares(c.izquierda, c.derecha), c.pares);
    }
}

TEST(Emparejamiento, QueueRunsOutPerAmount)
{
    // Each amount keeps its own queue of right indices in list order: two Toma calls for 1 give 0
    // then 2, a third gives nullopt, and those calls leave right 1 free for amount 2.
    EmparejadorImportes emparejador({{M("1")}, {M("2")}, {M("1")}});
    EXPECT_EQ(emparejador.Toma(M("1")), 0);
    EXPECT_EQ(emparejador.Toma(M("1")), 2);
    EXPECT_EQ(emparejador.Toma(M("1")), std::nullopt);
    EXPECT_EQ(emparejador.Toma(M("3")), std::nullopt);
    EXPECT_EQ(emparejador.Toma(M("2")), 1);
}

}  // namespace
