// How the two lot dialogs show their article: in the dialog's own face, as the grid and the buttons.
#include "DialogoFixture.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/FrmLoteyPosicion.h"

#include <memory>

namespace {

class AspectoLotes : public lotstest::ConDialogo {};

TEST_F(AspectoLotes, ArticuloEnLaLetraDelDialogo)
{
    std::vector<std::unique_ptr<lots::DialogoGrilla>> ventanas;
    ventanas.push_back(std::make_unique<lots::FrmCargaLotesySeries>());
    ventanas.push_back(std::make_unique<lots::FrmLoteyPosicion>());
    for (const auto& d : ventanas) {
        SCOPED_TRACE(d->metaObject()->className());
        const QFont letra = d->lblArticulo->font();
        EXPECT_EQ(letra.family(), d->font().family());
        EXPECT_EQ(letra.pointSizeF(), d->font().pointSizeF());
        EXPECT_EQ(letra.family(), d->cmdCancelar->font().family());
    }
}

}  // namespace
