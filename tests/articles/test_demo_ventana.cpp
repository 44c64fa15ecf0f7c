// The article window on the demo company, opened by a host as a program of the family opens it: a
// demo barcode typed and confirmed loads its article with the configured list's price, and every
// demo article opened and saved without a change stays as it was.
#include "ArticulosFixture.h"
#include "articles/FrmArtAlta.h"
#include "lookup/Lib_ClsCons3.h"
#include "support/SesionDemo.h"
#include "support/TextoLegible.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class ArticuloDemo : public testsupport::SesionDemo {
protected:
    void enlazaCapas() override { lookup::EnlazaConSesion(); }
};

TEST_F(ArticuloDemo, CodigoDeBarrasDeLaDemoMuestraSuPrecioDeLista)
{
    const QString barras = uno(QStringLiteral("SELECT trim(CODIGOBARRA) FROM V_MA_ARTICULOS WHERE USALOTE = 0 AND "
                                              "USASERIE = 0 AND TasaIVA = 10.5 ORDER BY IDARTICULO LIMIT 1 OFFSET 20"));
    ASSERT_FALSE(barras.isEmpty());
    const QString codigo =
        uno(QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE trim(CODIGOBARRA) = '%1'").arg(barras));
    const rt::Currency precio =
        db::gDB()
            .gCnn
            .Execute(QStringLiteral("SELECT PRECIO1 FROM V_MA_PRECIOS WHERE IDLISTA = '   1' AND TIPOLISTA = 'V' AND "
                                    "IDARTICULO = '%1'")
                         .arg(codigo))[0]
            .toCurrency();

    // The host: its window, the article window shown over it, the barcode typed and confirmed.
    QWidget anfitrion;
    articulos::FrmArtAlta ventana(&anfitrion);
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    QLineEdit& campoBarras = *ventana.txtFields[8];
    campoBarras.setFocus();
    QTest::keyClicks(&campoBarras, barras);
    QTest::keyClick(&campoBarras, Qt::Key_Return);

    EXPECT_TRUE(ventana.ArticuloCargado());
    EXPECT_EQ(ventana.txtFields[1]->text(), uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE "
                                                               "IDARTICULO = '%1'")
                                                    .arg(codigo)));
    EXPECT_EQ(rt::Currency::parseRegional(ventana.txtFields[2]->text()), precio)
        << ventana.txtFields[2]->text().toStdString();
    EXPECT_EQ(ventana.LblLista->text(), QStringLiteral("Lista: 1 MINORISTA"));
    EXPECT_EQ(ventana.LblProceso->text(), QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
    EXPECT_FALSE(ventana.TxtDesc[0]->text().isEmpty()) << "the category's description";
    EXPECT_FALSE(ventana.Label1->isVisible());

    // Enter walks on from the description through the rate (a reduced one), the cost and the margin to
    // the price, every field accepted as the demo holds it.
    ASSERT_EQ(QApplication::focusWidget(), ventana.txtFields[1]);
    for (const int siguiente : {9, 7, 10, 2}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), ventana.txtFields[static_cast<std::size_t>(siguiente)]) << siguiente;
    }
    EXPECT_EQ(rt::Currency::parseRegional(ventana.txtFields[2]->text()), precio);
    EXPECT_TRUE(dialogos->shown().empty());
}

// The supplier field takes the demo's suppliers (by code or optional code) and, as the field allows, its
// customers; a staff or cash account is refused. The label beside it names the account taken.
TEST_F(ArticuloDemo, ElCampoProveedorTomaLosProveedoresDeLaDemo)
{
    struct Cuenta {
        const char* tecleado;
        const char* queda;
        const char* mensaje;  // nullptr: accepted
    };
    const char* const noEsProveedor = "El Codigo Ingresado no Corresponde a un Proveedor ";
    const Cuenta casos[] = {
        {"PRO0001", "PRO0001", nullptr},       {"1100", "PRO0001", nullptr},    {"CLI0003", "CLI0003", nullptr},
        {"PER0001", "PER0001", noEsProveedor}, {"1110", "1110", noEsProveedor},
    };
    QWidget anfitrion;
    articulos::FrmArtAlta ventana(&anfitrion);
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    QLineEdit& proveedor = *ventana.txtFields[12];
    ASSERT_EQ(proveedor.property("DataField").toString().compare(u"CuentaProveedor", Qt::CaseInsensitive), 0);
    for (const Cuenta& c : casos) {
        SCOPED_TRACE(c.tecleado);
        const std::size_t vistos = dialogos->shown().size();
        if (c.mensaje) dialogos->answer(ui::vbOK);
        proveedor.setFocus();
        proveedor.setText(QString::fromLatin1(c.tecleado));
        QTest::keyClick(&proveedor, Qt::Key_Return);
        EXPECT_EQ(ventana.HuboError(), c.mensaje != nullptr);
        EXPECT_EQ(proveedor.text(), QString::fromLatin1(c.queda));
        if (c.mensaje) {
            ASSERT_EQ(dialogos->shown().size(), vistos + 1);
            EXPECT_EQ(dialogos->shown().back().prompt, QString::fromLatin1(c.mensaje));
        } else {
            EXPECT_EQ(dialogos->shown().size(), vistos);
            EXPECT_EQ(ventana.lblDesc[4]->text(),
                      uno(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '%1'").arg(c.queda)));
        }
    }
}

// Opening an article and saving it with F2 as it was loaded changes nothing: not its row, not its
// price rows, not its unit equivalences, not the code tables its descriptions name.
TEST_F(ArticuloDemo, CadaArticuloAbiertoYGrabadoSinCambiosQuedaIgual)
{
    QStringList codigos;
    for (ado::Recordset rs =
             db::gDB().gCnn.Execute(QStringLiteral("SELECT trim(CODIGOBARRA) FROM V_MA_ARTICULOS ORDER BY IDARTICULO"));
         !rs.Eof(); rs.MoveNext())
        codigos << rs[0].toString();
    ASSERT_GE(codigos.size(), 100);
    const QStringList antes = arttest::FilasDeArticulos();

    QWidget anfitrion;
    articulos::FrmArtAlta ventana(&anfitrion);
    ventana.DesdeConsulta = true;  // the window stays open from one article to the next
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    QLineEdit& campoBarras = *ventana.txtFields[8];
    for (const QString& barras : codigos) {
        SCOPED_TRACE(barras.toStdString());
        campoBarras.setFocus();
        campoBarras.setText(barras);
        QTest::keyClick(&campoBarras, Qt::Key_Return);
        ASSERT_TRUE(ventana.ArticuloCargado());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_FALSE(ventana.HuboError());
        ASSERT_TRUE(ventana.LblProceso->text().startsWith(QStringLiteral("Se ha grabado correctamente")));
    }
    EXPECT_TRUE(dialogos->shown().empty());
    const QStringList despues = arttest::FilasDeArticulos();
    ASSERT_EQ(antes.size(), despues.size());
    int distintas = 0;
    for (qsizetype i = 0; i < antes.size(); ++i) {
        if (antes[i] == despues[i]) continue;
        if (++distintas <= 10) ADD_FAILURE() << antes[i].toStdString() << "\n  became\n" << despues[i].toStdString();
    }
    EXPECT_EQ(distintas, 0);
}

}  // namespace
