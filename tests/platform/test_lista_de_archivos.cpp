// How a file dialog's list shares its width between the name and type columns once the size and
// date columns have what their titles and texts need.
#include "platform/ListaDeArchivos.h"

#include <gtest/gtest.h>

namespace {

struct Reparto {
    const char* caso;
    int resto;
    rt::ColumnaQueCede nombre;
    rt::ColumnaQueCede tipo;
    int anchoNombre;
    int anchoTipo;
};

class RepartoDeColumnas : public testing::TestWithParam<Reparto> {};

TEST_P(RepartoDeColumnas, ElTipoCedeAntesQueElNombre)
{
    const Reparto& r = GetParam();
    const rt::AnchosNombreYTipo anchos = rt::RepartoNombreYTipo(r.resto, r.nombre, r.tipo);
    EXPECT_EQ(anchos.nombre, r.anchoNombre) << r.caso;
    EXPECT_EQ(anchos.tipo, r.anchoTipo) << r.caso;
}

INSTANTIATE_TEST_SUITE_P(Lista, RepartoDeColumnas,
                         testing::Values(
                             // Room for both: the type whole, the name takes the rest.
                             Reparto{"both fit", 400, {80, 110}, {50, 155}, 245, 155},
                             Reparto{"exactly", 265, {80, 110}, {50, 155}, 110, 155},
                             // A title wider than the column's texts is what the column needs.
                             Reparto{"short texts", 200, {80, 40}, {50, 30}, 150, 50},
                             // Short of room: the type gives way first, keeping at least its title.
                             Reparto{"type gives way", 285, {80, 200}, {50, 155}, 200, 85},
                             Reparto{"type down to its title", 250, {80, 200}, {50, 155}, 200, 50},
                             // Then the name gives way, down to its own title.
                             Reparto{"name gives way", 285, {80, 330}, {50, 155}, 235, 50},
                             // Narrower than both titles: both keep them and the list scrolls.
                             Reparto{"too narrow", 100, {80, 330}, {50, 155}, 80, 50},
                             // A hidden type column wants nothing: the name takes the whole room.
                             Reparto{"type hidden", 300, {80, 110}, {0, 0}, 300, 0}));

}  // namespace
