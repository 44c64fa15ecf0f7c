// The lot dialog and the position dialog on the demo company, opened as a voucher window opens them
// for one of its lines: each lists the demo article's lots or positions with their stock.
#include "lots/EnlaceComprobantes.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/FrmLoteyPosicion.h"
#include "lots/PideSerieLote.h"
#include "platform/controls/FlexGrid.h"
#include "support/SesionDemo.h"
#include "support/TextoLegible.h"

#include <QSet>

namespace {

// Runs on the demo company's session; the expected lists are read straight from its tables and
// compared with what the dialogs load.
class LotesDemo : public testsupport::SesionDemo {
protected:
    // Overrides the session's layer hook with the lot link alone.
    void enlazaCapas() override { lots::EnlazaClsCmnCptes(); }
    // The rows of a statement, each row's columns joined by "|".
    static QStringList filas(const QString& sql)
    {
        QStringList r;
        // Each field is turned into text with toString, so values compare as the database writes
        // them.
        for (ado::Recordset rs = db::gDB().gCnn.Execute(sql); !rs.Eof(); rs.MoveNext()) {
            QStringList columnas;
            for (int c = 0; c < rs.FieldCount(); ++c) columnas << rs[c].toString();
            r << columnas.join(u'|');
        }
        return r;
    }
    // The grid's data rows, columns `primera` and `segunda` joined by "|", the rows that have a first.
    static QStringList grilla(const ctl::FlexGrid& g, int primera, int segunda)
    {
        QStringList r;
        // Row 0 is the header; rows with an empty first column, such as a blank trailing row, are
        // left out.
        for (int f = 1; f < g.Rows(); ++f)
            if (!g.TextMatrix(f, primera).isEmpty()) r << g.TextMatrix(f, primera) + u'|' + g.TextMatrix(f, segunda);
        return r;
    }
};

TEST_F(LotesDemo, DialogoDeLotesMuestraLosLotesDelArticulo)
{
    // The first lot article with more than one lot row in deposit '   1', so the comparison covers
    // an ordered list rather than a single entry.
    const QString articulo = uno(QStringLiteral("SELECT a.IDARTICULO FROM V_MA_ARTICULOS a WHERE a.USALOTE = 1 AND "
                                                "(SELECT COUNT(*) FROM STK_SERIES_Y_LOTES l WHERE l.IDARTICULO = "
                                                "a.IDARTICULO AND l.IDDEPOSITO = '   1') > 1 ORDER BY a.IDARTICULO"));
    ASSERT_FALSE(articulo.isEmpty());
    const QString descripcion =
        uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(articulo));
    // Lots are trimmed and only those with positive quantity kept, in lot-number order: the dialog
    // must list exactly these, in that order.
    const QStringList lotes = filas(QStringLiteral("SELECT trim(NROLOTE) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = "
                                                   "'%1' AND IDDEPOSITO = '   1' AND CANTIDAD > 0 ORDER BY NROLOTE")
                                        .arg(articulo));
    QStringList vistos;
    QString titulo;
    // The handler runs when the launcher opens the dialog modally; it copies the grid's first
    // column and the label, then returns 0 as the dialog's result.
    dialogos->handleModal([&](QDialog& d) {
        auto& dialogo = dynamic_cast<lots::FrmCargaLotesySeries&>(d);
        for (int f = 1; f < dialogo.MSFlexGrid1->Rows(); ++f)
            if (!dialogo.MSFlexGrid1->TextMatrix(f, 0).isEmpty()) vistos << dialogo.MSFlexGrid1->TextMatrix(f, 0);
        titulo = dialogo.lblArticulo->text();
        return 0;
    });
    ctl::FlexGrid lineas;  // the voucher's article grid, no other line of the article in it
    double cantidad = 2;
    QString deposito = QStringLiteral("1");
    QString lotesNuevos, cantidadesNuevas;
    // The deposit is given unpadded as "1" while the tables store '   1'.
    lots::PideSerieLote_Salidas(lineas, articulo, descripcion, cantidad, QString(), QString(), lotesNuevos,
                                cantidadesNuevas, true, false, false, deposito, true);
    EXPECT_EQ(vistos, lotes);
    EXPECT_EQ(titulo, articulo + QStringLiteral(" - ") + descripcion);
}

TEST_F(LotesDemo, DialogoDePosicionesMuestraLasPosicionesConSusLotes)
{
    // An article with a lot-bearing balance in the layout of deposit '   1'.
    const QString articulo = uno(QStringLiteral("SELECT IDARTICULO FROM AC_SALDOSLAYOUT WHERE IDDEPOSITO = '   1' AND "
                                                "NROLOTE IS NOT NULL ORDER BY IDARTICULO"));
    ASSERT_FALSE(articulo.isEmpty());
    const QString unidad =
        uno(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(articulo));
    // Position and lot pairs with positive balance, in no set order, so they are compared as sets
    // with the counts checked apart to catch a repeated row.
    const QStringList capas = filas(QStringLiteral("SELECT trim(IDPOSICION), trim(NROLOTE) FROM AC_SALDOSLAYOUT WHERE "
                                                   "IDARTICULO = '%1' AND IDDEPOSITO = '   1' AND SALDO > 0")
                                        .arg(articulo));
    QStringList vistas;
    dialogos->handleModal([&](QDialog& d) {
        auto& dialogo = dynamic_cast<lots::FrmLoteyPosicion&>(d);
        vistas = grilla(*dialogo.MSFlexGrid1, 0, 1);
        return 0;
    });
    QString posiciones, lotes;
    lots::PidePosicionLote(articulo, unidad, 3, QStringLiteral("1"), QString(), QString(), posiciones, lotes, true,
                           true);
    // Without this an empty expected list would match a dialog showing nothing.
    ASSERT_FALSE(capas.isEmpty());
    EXPECT_EQ(QSet<QString>(vistas.begin(), vistas.end()), QSet<QString>(capas.begin(), capas.end()));
    EXPECT_EQ(vistas.size(), capas.size());
}

}  // namespace
