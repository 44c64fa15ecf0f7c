// The article window as its user meets it: the captions as written, the command bar with room to be
// seen, the offer list's headers whole, the banner that speaks of the barcode held, the description
// boxes left empty for typing, and the order in which Enter and Tab walk the fields.
#include "ArticulosFixture.h"
#include "articles/FrmArtAlta.h"
#include "ui/UtilKor.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace arttest;
using articulos::FrmArtAlta;

namespace {

// The entry fields by index.
namespace indice {
constexpr int Descripcion = 1, Precio = 2, Costo = 7, Barras = 8, Tasa = 9, Utilidad = 10;
}  // namespace indice

class Aspecto : public ConArticulos {
protected:
    void SetUp() override
    {
        ConArticulos::SetUp();
        configura(QStringLiteral("RutaImagenes"), QStringLiteral("imagenes"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion) VALUES ('  10', 'LACTEOS')"));
        // An article with a category and neither brand nor unit.
        articulo(QStringLiteral("10"), QStringLiteral("QUESO"), QStringLiteral("7790001"), QStringLiteral(", IDRUBRO"),
                 QStringLiteral(", '  10'"));
        abre(false);
    }
    void TearDown() override
    {
        ventana.reset();
        ConArticulos::TearDown();
    }
    void abre(bool desdeConsulta)
    {
        ventana.reset();
        ventana = std::make_unique<FrmArtAlta>(&anfitrion);
        ventana->DesdeConsulta = desdeConsulta;
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    }
    QLineEdit* campo(int i) const { return ventana->txtFields[static_cast<std::size_t>(i)]; }
    // The field that has the focus, by its index (-1: another control).
    int enfocado() const
    {
        for (std::size_t i = 0; i < ventana->txtFields.size(); ++i)
            if (ventana->txtFields[i] == QApplication::focusWidget()) return static_cast<int>(i);
        return -1;
    }
    void tecleaBarras(const QString& codigo, Qt::Key tecla = Qt::Key_Return)
    {
        campo(indice::Barras)->setFocus(Qt::OtherFocusReason);
        campo(indice::Barras)->setText(codigo);
        QTest::keyClick(campo(indice::Barras), tecla);
    }

    QWidget anfitrion;
    std::unique_ptr<FrmArtAlta> ventana;
};

TEST_F(Aspecto, RotulosConSusAcentos)
{
    const std::pair<const char*, const char*> rotulos[] = {
        {"Label10", "Descripción"},        {"lbRubro_6", "Artículo Proveedor"},   {"lbRubro_5", "Codigo Proveedor"},
        {"lblLabels_8", "Unidad Medida:"}, {"Label4_1", "Alicuota de IVA......"}, {"Label5", "PRECIOS DE REFERENCIA"}};
    for (const auto& [nombre, texto] : rotulos) {
        const auto* rotulo = ventana->findChild<QLabel*>(QLatin1String(nombre));
        ASSERT_NE(rotulo, nullptr) << nombre;
        EXPECT_EQ(rotulo->text(), QString::fromUtf8(texto));
    }
    // No caption shows text read in another encoding.
    for (const QLabel* rotulo : ventana->findChildren<QLabel*>())
        EXPECT_FALSE(rotulo->text().contains(u'\u00C3')) << rotulo->objectName().toStdString();
}

// The description, up to 150 letters, gets the width of the code columns beside it; the family field,
// which the window keeps hidden, shows no caption either.
TEST_F(Aspecto, DescripcionAnchaYCampoOcultoSinRotulo)
{
    EXPECT_GT(campo(indice::Descripcion)->width(), 2 * campo(indice::Barras)->width());
    const auto* familia = ventana->findChild<QLabel*>(QStringLiteral("lbRubro_2"));
    ASSERT_NE(familia, nullptr);
    EXPECT_FALSE(familia->isVisible());
    EXPECT_TRUE(ventana->findChild<QLabel*>(QStringLiteral("lbRubro_1"))->isVisible());
}

TEST_F(Aspecto, BarraDeComandosSeVeConSusTresItems)
{
    ui::UtilKor& barra = *ventana->UtilKor1;
    ASSERT_TRUE(barra.isVisible());
    QStringList vistos;
    for (int slot = 0; slot <= barra.LoadedUpTo(); ++slot) {
        const ui::VistaItem& v = barra.Vista(slot);
        if (!v.cajaVisible) continue;
        vistos << v.tituloTexto;
        // Each item lies within the bar's height, caption included.
        EXPECT_GT(barra.TwipsToPx(v.caja.bottom()), 0) << slot;
        EXPECT_LE(barra.TwipsToPx(v.caja.bottom()), barra.height()) << slot;
        if (v.tituloVisible) {
            EXPECT_LE(barra.TwipsToPx(v.titulo.bottom()), barra.height()) << slot;
        }
    }
    EXPECT_EQ(vistos.size(), 3);
    EXPECT_GT(barra.height(), 0);
}

TEST_F(Aspecto, CabecerasDeLaListaDeOfertasEnteras)
{
    QHeaderView& cabecera = *ventana->ListView1->header();
    ASSERT_EQ(cabecera.count(), 6);
    for (int c = 0; c < cabecera.count(); ++c)
        EXPECT_GE(cabecera.sectionSize(c), cabecera.sectionSizeHint(c))
            << ventana->ListView1->headerItem()->text(c).toStdString();
}

// The banner says the barcode held is not on file: it goes when one on file is loaded and comes back
// for one that is not; a window opened from a lookup never shows it.
TEST_F(Aspecto, AvisoDeInexistenteSigueAlCodigoCargado)
{
    EXPECT_TRUE(ventana->Label1->isVisible());
    tecleaBarras(QStringLiteral("7790001"));
    ASSERT_TRUE(ventana->ArticuloCargado());
    EXPECT_FALSE(ventana->Label1->isVisible());
    tecleaBarras(QStringLiteral("7790999"));
    EXPECT_TRUE(ventana->Label1->isVisible());
    abre(true);
    tecleaBarras(QStringLiteral("7790999"));
    EXPECT_FALSE(ventana->Label1->isVisible());
}

// A loaded article without brand or unit leaves their description boxes empty: what the user types
// there is the whole description.
TEST_F(Aspecto, DescripcionesSinCodigoQuedanVaciasParaTeclear)
{
    tecleaBarras(QStringLiteral("7790001"));
    ASSERT_TRUE(ventana->ArticuloCargado());
    EXPECT_EQ(ventana->lblDesc[1]->text(), QStringLiteral("..."));
    EXPECT_EQ(ventana->TxtDesc[0]->text(), QStringLiteral("LACTEOS"));
    EXPECT_EQ(ventana->TxtDesc[1]->text(), QString());
    EXPECT_EQ(ventana->TxtDesc[2]->text(), QString());
    ventana->TxtDesc[1]->setFocus(Qt::MouseFocusReason);
    ventana->TxtDesc[1]->end(false);
    QTest::keyClicks(ventana->TxtDesc[1], QStringLiteral("LA SERENISIMA"));
    EXPECT_EQ(ventana->TxtDesc[1]->text(), QStringLiteral("LA SERENISIMA"));
}

// Enter or Tab on the barcode, found or not, goes on to the description, then Enter walks VAT, cost,
// margin and price in that order; with "Descripcion y precio" ticked the description goes straight
// to the price.
TEST_F(Aspecto, EnterYTabRecorrenLosCamposEnSuOrden)
{
    struct Caso {
        const char* codigo;
        Qt::Key tecla;
        bool descripcionYPrecio;
        std::vector<int> recorrido;  // the focused field after the barcode and after each Enter
    };
    const Caso casos[] = {
        {"7790001",
         Qt::Key_Return,
         false,
         {indice::Descripcion, indice::Tasa, indice::Costo, indice::Utilidad, indice::Precio}},
        {"7790001", Qt::Key_Tab, false, {indice::Descripcion, indice::Tasa, indice::Costo}},
        {"7790999",
         Qt::Key_Return,
         false,
         {indice::Descripcion, indice::Tasa, indice::Costo, indice::Utilidad, indice::Precio}},
        {"7790999", Qt::Key_Tab, false, {indice::Descripcion, indice::Tasa}},
        {"7790001", Qt::Key_Enter, true, {indice::Descripcion, indice::Precio}},
        {"", Qt::Key_Return, true, {indice::Descripcion, indice::Precio}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + (c.tecla == Qt::Key_Tab ? " Tab" : " Enter") +
                     (c.descripcionYPrecio ? " DP" : ""));
        ventana->ChkOrdenDP->setChecked(c.descripcionYPrecio);
        tecleaBarras(QString::fromLatin1(c.codigo), c.tecla);
        ASSERT_EQ(enfocado(), c.recorrido.front());
        if (c.recorrido.front() == indice::Descripcion) campo(indice::Descripcion)->setText(QStringLiteral("LECHE"));
        for (std::size_t paso = 1; paso < c.recorrido.size(); ++paso) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(enfocado(), c.recorrido[paso]) << "paso " << paso;
        }
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Aspecto, F7LlevaDelCodigoALaDescripcion)
{
    tecleaBarras(QStringLiteral("7790001"));
    campo(indice::Costo)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(campo(indice::Costo), Qt::Key_F7);
    EXPECT_TRUE(ventana->ArticuloCargado());
    EXPECT_EQ(campo(indice::Barras)->text(), QStringLiteral("7790001"));
    EXPECT_EQ(enfocado(), indice::Descripcion);
}

}  // namespace
