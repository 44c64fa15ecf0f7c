// The article window in a small host window, offscreen: barcodes found and not found, the field
// checks' messages, the keys and the command bar, the switches kept per user, the picture commands
// and the links it opens.
#include "ArticulosFixture.h"
#include "article_services/ModGruposEmp.h"
#include "articles/FrmArtAlta.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/App.h"
#include "platform/NumberText.h"
#include "platform/controls/ListView.h"
#include "platform/maker/DialogoArchivo.h"
#include "platform/maker/Equipo.h"
#include "platform/maker/SharedObjects.h"
#include "session/ServidorHttpPrueba.h"
#include "ui/UtilKor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <sys/stat.h>

using namespace arttest;
using articulos::FrmArtAlta;

namespace {

// Positions in the window's txtFields list, read through campo(). Positions 5 and 6 get no name
// because no test here touches them.
enum Campo {
    IdArticulo = 0,
    Descripcion = 1,
    Precio = 2,
    IdUnidad = 3,
    IdRubro = 4,
    Costo = 7,
    Barras = 8,
    Tasa = 9,
    Utilidad = 10,
    CodProveedor = 11,
    Proveedor = 12,
    Ruta = 13
};

// The host of the family: opens the window, sets what it may and reads the results once it hides.
class Anfitrion : public QWidget {
public:
    // Making a new window destroys any earlier one through the unique_ptr. DesdeConsulta is set
    // before show(). Events are processed so the window has settled before a test types into it.
    // The returned pointer is owned by `ventana` and dangles after a reset or the next Abre, which
    // is why each test reassigns frm after reopening.
    FrmArtAlta* Abre(bool desdeConsulta)
    {
        ventana = std::make_unique<FrmArtAlta>(this);
        ventana->DesdeConsulta = desdeConsulta;
        ventana->show();
        ventana->activateWindow();
        QApplication::processEvents();
        return ventana.get();
    }
    // Sole owner of the open window; reset() destroys it.
    std::unique_ptr<FrmArtAlta> ventana;
};

// Seeds one article, code 10 QUESO with barcode 7790001 and cost 80, in weighable category 10
// FIAMBRES. It also seeds list 1 MINORISTA with price 121 for that article and a launcher that
// records URLs instead of opening them.
class Ventana : public ConArticulos {
protected:
    void SetUp() override
    {
        // The base setup runs first so the database exists before any configuration or row is
        // written.
        ConArticulos::SetUp();
        configura(QStringLiteral("RutaImagenes"), QStringLiteral("imagenes"));
        // Sale list 1 is the configured list, so a loaded article shows its list-1 price.
        configura(QStringLiteral("Fest_ListaPR"), QStringLiteral("1"));
        ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'MINORISTA')"));
        ejecuta(
            QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion, PESABLE) VALUES ('  10', 'FIAMBRES', 1)"));
        articulo(QStringLiteral("10"), QStringLiteral("QUESO"), QStringLiteral("7790001"),
                 QStringLiteral(", COSTO, IDRUBRO"), QStringLiteral(", 80, '  10'"));
        // The article key is padded to 25 characters, e.g. "10" becomes 23 blanks then "10", so
        // the price row matches the article row's key exactly.
        ejecuta(
            QStringLiteral(
                "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO1) VALUES ('   1', 'V', '%1', 121)")
                .arg(QStringLiteral("10").rightJustified(25)));
        // The first function records each URL, fully encoded, in `abiertos` and reports success.
        // The second accepts any program launch and only returns true, so no test opens anything
        // outside the process.
        zz::Equipo::FijaLanzador({[this](const QUrl& url) {
                                      abiertos << url.toString(QUrl::FullyEncoded);
                                      return true;
                                  },
                                  [](const QString&, const QStringList&, const QString&) { return true; }});
        // The window is opened last, over the seeded configuration and rows.
        frm = anfitrion.Abre(false);
    }
    void TearDown() override
    {
        // The window is destroyed first, before the file-dialog answer and the launcher it may
        // call are reset and before the base fixture tears down.
        anfitrion.ventana.reset();
        zz::DialogoArchivo::FijaRespuestaPrueba({});
        zz::Equipo::RestableceLanzador();
        ConArticulos::TearDown();
    }
    // The index is cast to size_t for the txtFields container. No bounds check is made here.
    QLineEdit* campo(int i) const { return frm->txtFields[static_cast<std::size_t>(i)]; }
    // Types a text into a field and confirms it with Enter.
    void confirma(int i, const QString& texto)
    {
        // setText changes the text without typing it key by key. The Enter that follows is what
        // makes the window handle the value.
        campo(i)->setText(texto);
        QTest::keyClick(campo(i), Qt::Key_Return);
    }

    Anfitrion anfitrion;
    FrmArtAlta* frm = nullptr;
    // URLs the window asked the launcher to open, in order.
    QStringList abiertos;
};

TEST_F(Ventana, CodigoDeBarrasEncontradoCargaElArticulo)
{
    confirma(Barras, QStringLiteral("7790001"));
    EXPECT_TRUE(frm->ArticuloCargado());
    // NuevoArticulo is an optional: false means the barcode found an existing article, as opposed
    // to true or no answer.
    EXPECT_EQ(frm->NuevoArticulo(), std::optional<bool>(false));
    EXPECT_EQ(campo(Descripcion)->text(), QStringLiteral("QUESO"));
    EXPECT_EQ(campo(Precio)->text(), QStringLiteral("121"));
    EXPECT_EQ(frm->TxtDesc[0]->text(), QStringLiteral("FIAMBRES"));
    // The price held at load time, 121 from list 1.
    EXPECT_EQ(frm->PrecioAnterior(), rt::Currency::fromInt(121));
    // No message box may appear for a found barcode.
    EXPECT_TRUE(dialogos->shown().empty());
}

// A barcode is found whether its row keeps it in the key form or as it was typed, whatever blanks
// surround the typed one.
TEST_F(Ventana, CodigoDeBarrasSeEncuentraEnCualquieraDeSusFormas)
{
    // Inserted directly with its barcode stored unpadded, unlike the seeded row.
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA) VALUES ('%1', 'LECHE', "
                           "'7790002')")
                .arg(QStringLiteral("11").rightJustified(25)));
    // Each barcode is tried bare and with blanks on both sides.
    const std::pair<const char*, const char*> casos[] = {
        {"7790001", "QUESO"}, {" 7790001  ", "QUESO"}, {"7790002", "LECHE"}, {"  7790002 ", "LECHE"}};
    for (const auto& [tecleado, descripcion] : casos) {
        SCOPED_TRACE(tecleado);
        // The description is cleared before each case so one left by the previous case cannot pass
        // for the newly loaded one.
        campo(Descripcion)->clear();
        confirma(Barras, QLatin1String(tecleado));
        EXPECT_TRUE(frm->ArticuloCargado());
        EXPECT_EQ(campo(Descripcion)->text(), QLatin1String(descripcion));
    }
}

// The price shown for a loaded article: the configured list's price; with no row of that list, the
// article row's own price column; with no list configured, the row's column of the price class.
TEST_F(Ventana, PrecioDelArticuloCargadoSegunLaLista)
{
    // PAN has no list-1 price row, only its own PRECIO 55 and PRECIO1 66 columns.
    articulo(QStringLiteral("12"), QStringLiteral("PAN"), QStringLiteral("7790003"),
             QStringLiteral(", PRECIO, PRECIO1"), QStringLiteral(", 55, 66"));
    confirma(Barras, QStringLiteral("7790001"));
    EXPECT_EQ(campo(Precio)->text(), QStringLiteral("121"));
    confirma(Barras, QStringLiteral("7790003"));
    // With no list row, the row's PRECIO column is shown.
    EXPECT_EQ(campo(Precio)->text(), QStringLiteral("55"));
    // Clearing the list setting only takes effect once Inicializa runs again. After that, PRECIO1
    // (66) is shown and kept as the price at load.
    configura(QStringLiteral("Fest_ListaPR"), QString());
    frm->Inicializa();
    confirma(Barras, QStringLiteral("7790003"));
    EXPECT_EQ(campo(Precio)->text(), QStringLiteral("66"));
    EXPECT_EQ(frm->PrecioAnterior(), rt::Currency::fromInt(66));
}

// The configuration is read again at every barcode: a price list, a price class or a general VAT
// rate changed while the window stays open is what the next barcode shows (the article's own rate
// is 0, so the general rate stands in for it).
TEST_F(Ventana, ConfiguracionCambiadaConLaVentanaAbiertaValeEnElProximoCodigo)
{
    // Padded key of the seeded article, as in SetUp.
    const QString codigo = QStringLiteral("10").rightJustified(25);
    // List 1 gets a second price of 130, so the price class chooses between 121 and 130.
    ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO2 = 130 WHERE IDARTICULO = '%1'").arg(codigo));
    // List 2 holds 200 and 250 for the same article.
    ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO1, PRECIO2) VALUES "
                           "('   2', 'V', '%1', 200, 250)")
                .arg(codigo));
    struct Paso {
        const char* clave;
        const char* valor;
        const char* precio;
        double tasa;
    };
    // Traced: at start, list 1 class 1 gives 121. List 2 gives 200. Class 2 on list 2 gives 250.
    // List " 1 " with blanks still finds list 1, class 2, giving 130. PIVA 10,5 leaves 130 and
    // turns the rate shown into 10,5, because the article's own rate is 0.
    const Paso pasos[] = {{nullptr, nullptr, "121", 21},
                          {"Fest_ListaPR", "2", "200", 21},
                          {"ClasePrecioVenta", "2", "250", 21},
                          {"Fest_ListaPR", " 1 ", "130", 21},
                          {"PIVA", "10,5", "130", 10.5}};
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.clave ? p.clave : "inicio");
        // Each step changes one setting and keeps the earlier ones, so the cases build on each
        // other.
        if (p.clave) configura(QLatin1String(p.clave), QLatin1String(p.valor));
        confirma(Barras, QStringLiteral("7790001"));
        EXPECT_EQ(campo(Precio)->text(), QLatin1String(p.precio));
        // The expected rate is formatted the way the window formats a currency, so 10.5 compares
        // as its regional text.
        EXPECT_EQ(campo(Tasa)->text(), rt::Currency::fromDouble(p.tasa).toRegionalString());
    }
}

// The purchases program shows no sale list once initialised; an article loaded afterwards still takes
// the configured sale list and its price.
TEST_F(Ventana, ProgramaDeComprasTomaLaListaAlCargarUnArticulo)
{
    // The program name is what tells the window it runs inside the purchases program.
    rt::App().EXEName = QStringLiteral("VXCompras");
    frm->Inicializa();
    EXPECT_EQ(frm->LblLista->text(), QStringLiteral("Lista: COMPRA"));
    // After Inicializa no sale list id is held.
    EXPECT_EQ(frm->pIdLista, QString());
    confirma(Barras, QStringLiteral("7790001"));
    // Loading the barcode fills the list id from the configured sale list, "1".
    EXPECT_EQ(frm->pIdLista, QStringLiteral("1"));
    EXPECT_EQ(campo(Precio)->text(), QStringLiteral("121"));
}

// Each description label beside a coded field shows what its table says of the loaded article's code,
// "..." for a field left empty and nothing for a code its table lacks; the supplier's comes from the
// accounts.
TEST_F(Ventana, EtiquetasDeCodigosDelArticuloCargado)
{
    // PRO1 is an account of type PR, which is what the labels read for the supplier.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('PRO1', 'PROVEEDOR SA', "
                           "'PR')"));
    // Every article row, here only QUESO, gets supplier PRO1 and unit ZZ. ZZ has no unit row, so
    // its label stays empty.
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET CUENTAPROVEEDOR = 'PRO1', IDUNIDAD = 'ZZ'"));
    confirma(Barras, QStringLiteral("7790001"));
    // Expected in lblDesc order. Category shows FIAMBRES, fields 1 and 3 are empty so they show
    // "...", unit ZZ shows nothing, and the supplier shows PROVEEDOR SA.
    const QString esperadas[] = {QStringLiteral("FIAMBRES"), QStringLiteral("..."), QString(), QStringLiteral("..."),
                                 QStringLiteral("PROVEEDOR SA")};
    for (std::size_t i = 0; i < frm->lblDesc.size(); ++i)
        EXPECT_EQ(frm->lblDesc[i]->text(), esperadas[i]) << "etiqueta " << i;
    EXPECT_EQ(frm->lblDesc[4]->toolTip(), QStringLiteral("PROVEEDOR SA"));
    EXPECT_EQ(frm->TxtDesc[0]->text(), QStringLiteral("FIAMBRES"));
    // TxtDesc[2] is the unit text, empty because ZZ is not in its table.
    EXPECT_EQ(frm->TxtDesc[2]->text(), QString());
}

// With the product service switched off (no key) loading an article asks it nothing, and the status
// line keeps saying that the article exists.
TEST_F(Ventana, ArticuloCargadoSinServicioDeProductosConservaElAviso)
{
    // A stale consulted code and a stale offer row are planted so the test can see that loading
    // replaces both.
    frm->FijaCodigoConsultado(QStringLiteral("anterior"));
    frm->AgregaFilaPrecio({QStringLiteral("OFERTA VIEJA")});
    confirma(Barras, QStringLiteral("7790001"));
    EXPECT_EQ(frm->LblProceso->text(), QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
    // The offer list ends empty, because the product service is not asked.
    EXPECT_EQ(frm->ListView1->topLevelItemCount(), 0);
    // Label9's Tag holds the barcode of the article now loaded.
    EXPECT_EQ(frm->Label9->property("Tag").toString(), QStringLiteral("7790001"));
}

// ChkLimpiar decides what a barcode not found does with the fields already typed.
TEST_F(Ventana, CodigoDeBarrasNuevoSegunMantenerValores)
{
    campo(Descripcion)->setText(QStringLiteral("ANTERIOR"));
    // Unchecked: a new barcode clears the description and shows no message.
    confirma(Barras, QStringLiteral("123"));
    EXPECT_TRUE(frm->NuevoArticulo().value_or(false));
    EXPECT_EQ(campo(Descripcion)->text(), QString());
    EXPECT_TRUE(dialogos->shown().empty());

    // Checked: a message is shown and answered OK. The typed description is kept but the article
    // code is cleared.
    frm->ChkLimpiar->setChecked(true);
    campo(Descripcion)->setText(QStringLiteral("ANTERIOR"));
    campo(IdArticulo)->setText(QStringLiteral("55"));
    // The answer is queued before the message appears, so the modal box does not wait for a user.
    dialogos->answer(ui::vbOK);
    confirma(Barras, QStringLiteral("124"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("El producto no existe, complete la descripcion para darlo de alta!"));
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Atenciòn"));
    EXPECT_EQ(campo(Descripcion)->text(), QStringLiteral("ANTERIOR"));
    EXPECT_EQ(campo(IdArticulo)->text(), QString());
}

// One row of the field-rule table. An empty `mensaje` means no message box is expected. `rechaza`
// is the expected HuboError after Enter.
struct CasoCampo {
    const char* nombre;
    int campo;
    const char* texto;
    const char* mensaje;  // "" none
    bool rechaza;
};

// Runs the Ventana fixture once per CasoCampo row.
class MensajesCampo : public Ventana, public ::testing::WithParamInterface<CasoCampo> {};

TEST_P(MensajesCampo, DaElMensajeDeLaRegla)
{
    const CasoCampo& c = GetParam();
    // PRO1 is a supplier account (PR) and BAN1 a bank account (BA), so the supplier field has one
    // of each to accept and refuse.
    ejecuta(
        QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('PRO1', 'PROVEEDOR SA', 'PR'), "
                       "('BAN1', 'BANCO', 'BA')"));
    // The article already carries supplier code X9 under PRO1, so typing X9 again for PRO1 is a
    // duplicate.
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET CUENTAPROVEEDOR = 'PRO1', CODIGOARTPROVEEDOR = 'X9'"));
    // The supplier is set without confirming, so the supplier-code check has a supplier to look
    // under.
    campo(Proveedor)->setText(QStringLiteral("PRO1"));
    // Tests only the first character: an empty `mensaje` queues no answer.
    if (*c.mensaje) dialogos->answer(ui::vbOK);
    confirma(c.campo, QLatin1String(c.texto));
    EXPECT_EQ(frm->HuboError(), c.rechaza);
    if (*c.mensaje) {
        ASSERT_EQ(dialogos->shown().size(), 1u);
        EXPECT_EQ(dialogos->shown()[0].prompt, QString::fromUtf8(c.mensaje));
    } else {
        EXPECT_TRUE(dialogos->shown().empty());
    }
}

// Worked lengths: "1234567,89" is 10 characters and passes, while "12345678,90" is 11 and is
// refused. "1,234.56" and "100.50" use the dot as decimal separator and are refused. Rates 101 and
// -1 are out of range, and 7 is not enabled while 21 and 0 pass. A quote inside the supplier code
// must not break the lookup. The lambda names each instance after `nombre`.
INSTANTIATE_TEST_SUITE_P(
    Tabla, MensajesCampo,
    ::testing::Values(
        CasoCampo{"CostoDeDiezPasa", Costo, "1234567,89", "", false},
        CasoCampo{"CostoDeOnceNo", Costo, "12345678,90", "Verifique el campo COSTO, limite 10 caracteres", true},
        CasoCampo{"PrecioDeOnceNo", Precio, "12345678901", "Verifique el campo precio, limite 10 caracteres", true},
        CasoCampo{"CostoEnOtraEscrituraNo", Costo, "1,234.56",
                  "El número \"1,234.56\" no es válido: los decimales se separan con \",\" y \".\" sólo separa "
                  "grupos de tres cifras (por ejemplo 1.234,56).",
                  true},
        CasoCampo{"CostoAgrupadoPasa", Costo, "1.234,56", "", false},
        CasoCampo{"PrecioConPuntoDecimalNo", Precio, "100.50",
                  "El número \"100.50\" no es válido: los decimales se separan con \",\" y \".\" sólo separa "
                  "grupos de tres cifras (por ejemplo 1.234,56).",
                  true},
        CasoCampo{"TasaFueraDeRango", Tasa, "101", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100",
                  true},
        CasoCampo{"TasaNegativa", Tasa, "-1", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100", true},
        CasoCampo{"TasaNoConfigurada", Tasa, "7", "Alicuota de IVA no habilitada en configuración", true},
        CasoCampo{"TasaConfigurada", Tasa, "21", "", false}, CasoCampo{"TasaCeroPasa", Tasa, "0", "", false},
        CasoCampo{"CuentaInexistente", Proveedor, "NOHAY", "El Codigo Ingresado es inexistente!!!", true},
        CasoCampo{"CuentaQueNoEsProveedor", Proveedor, "BAN1", "El Codigo Ingresado no Corresponde a un Proveedor ",
                  true},
        CasoCampo{"CuentaProveedor", Proveedor, "PRO1", "", false},
        CasoCampo{"CodigoDeProveedorRepetidoAvisa", CodProveedor, "X9",
                  "El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar", false},
        CasoCampo{"CodigoConComillasNoRompe", CodProveedor, "X'9", "", false},
        CasoCampo{"RubroPesableMarcaBalanza", IdRubro, "10", "", false}),
    [](const auto& caso) { return std::string(caso.param.nombre); });

TEST_F(Ventana, RubroPesableMarcaProductoParaBalanza)
{
    // Category 10 is weighable, so confirming it ticks the scale switch ChkFields[1].
    confirma(IdRubro, QStringLiteral("10"));
    EXPECT_TRUE(frm->ChkFields[1]->isChecked());
    EXPECT_EQ(frm->lblDesc[0]->text(), QStringLiteral("FIAMBRES"));
}

TEST_F(Ventana, F2SinDescripcionLaPideYQuedaAbierta)
{
    // The consulted code has blanks around 779. The check on CodArtNuevo shows it is not taken as
    // the new article's code when the save is refused.
    frm->FijaCodigoConsultado(QStringLiteral(" 779 "));
    campo(Costo)->setText(QStringLiteral("10"));
    // A description of blanks only counts as missing.
    campo(Descripcion)->setText(QStringLiteral("   "));
    dialogos->answer(ui::vbOK);
    // F2 works from the barcode field, not only from the description.
    QTest::keyClick(campo(Barras), Qt::Key_F2);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown().front().prompt.contains(QStringLiteral("descripción")));
    EXPECT_FALSE(frm->pAceptar);
    EXPECT_NE(frm->CodArtNuevo, QStringLiteral("779"));
    EXPECT_TRUE(frm->isVisible());
    // Grabando is false once the refused save returns.
    EXPECT_FALSE(frm->Grabando());
    EXPECT_EQ(campo(Costo)->text(), QStringLiteral("10"));
    // Only the seeded article remains, so nothing was written.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), 1);
}

TEST_F(Ventana, F2DesdeConsultaGrabaYQuedaAbierta)
{
    // Reopened from a lookup, so a save keeps the window open for the next article.
    anfitrion.ventana.reset();
    frm = anfitrion.Abre(true);
    // Label1 is hidden in this mode.
    EXPECT_FALSE(frm->Label1->isVisible());
    campo(Descripcion)->setText(QStringLiteral("LECHE"));
    campo(Costo)->setText(QStringLiteral("10"));
    // Emits the command bar's "grabar" signal directly, the same save F2 starts.
    emit frm->UtilKor1->click(QStringLiteral("grabar"));
    EXPECT_FALSE(frm->HuboError());
    EXPECT_TRUE(frm->pAceptar);
    EXPECT_TRUE(frm->isVisible());
    // The next code after the only row, 10, is 11, shown padded to 25 characters.
    EXPECT_EQ(frm->LblProceso->text(),
              QStringLiteral("Se ha grabado correctamente el articulo ") + QStringLiteral("11").rightJustified(25));
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '11'")),
              QStringLiteral("LECHE"));
    // After a save from a lookup the description is emptied for the next article.
    EXPECT_EQ(campo(Descripcion)->text(), QString());
}

// A cost typed in another writing ("100.50" where the comma is the decimal separator) is refused and
// saves nothing, where it used to be stored as 10050; written as the user's format asks it is stored.
TEST_F(Ventana, CostoMalAgrupadoNoGrabaElArticulo)
{
    anfitrion.ventana.reset();
    frm = anfitrion.Abre(true);
    campo(Descripcion)->setText(QStringLiteral("LECHE"));
    campo(Costo)->setText(QStringLiteral("100.50"));
    // One OK is queued for the refusal message.
    dialogos->answer(ui::vbOK);
    emit frm->UtilKor1->click(QStringLiteral("grabar"));
    EXPECT_TRUE(frm->HuboError());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    // The message is built by rt::groupingRefusal from the exact text typed, so the test stays in
    // step with the window's wording.
    EXPECT_EQ(dialogos->shown()[0].prompt, rt::groupingRefusal(u"100.50"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), 1);
    // A refused cost stays in its box so the user can correct it.
    EXPECT_EQ(campo(Costo)->text(), QStringLiteral("100.50"));

    campo(Costo)->setText(QStringLiteral("100,50"));
    emit frm->UtilKor1->click(QStringLiteral("grabar"));
    EXPECT_FALSE(frm->HuboError());
    // The stored cost 100,50 reads back as "100,5".
    EXPECT_EQ(uno(QStringLiteral("SELECT COSTO FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '11'")),
              QStringLiteral("100,5"));
}

// Every number box of the window (price, cost, rate, margin) takes one rule: the whole text, blanks
// around it allowed, is one number, or it is refused with the window's message both when the box is
// confirmed and on F2, and nothing is written. A blank inside used to be dropped by the save: "150 50"
// was stored as 15050, "1 5" as 15 and "1.234 5" as 0. A good text is stored exactly.
TEST_F(Ventana, NumeroConBlancoDentroSeRechazaYNoSeGraba)
{
    anfitrion.ventana.reset();
    frm = anfitrion.Abre(true);
    // Joins cost, PRECIO1 and rate from the article query, then cost, PRECIO1 and margin from the
    // price query. Only the first row of each result is read; the fixture holds one of each. A
    // NULL becomes 'nulo' so it differs from an empty value.
    const auto guardados = [] {
        ado::Recordset a = db::gDB().gCnn.Execute(QStringLiteral(
            "SELECT IFNULL(COSTO, 'nulo'), IFNULL(PRECIO1, 'nulo'), IFNULL(TASAIVA, 'nulo') FROM V_MA_ARTICULOS"));
        ado::Recordset p = db::gDB().gCnn.Execute(QStringLiteral(
            "SELECT IFNULL(COSTO, 'nulo'), IFNULL(PRECIO1, 'nulo'), IFNULL(UTILIDAD, 'nulo') FROM V_MA_PRECIOS"));
        QStringList r;
        for (ado::Recordset* rs : {&a, &p})
            for (int i = 0; i < rs->FieldCount(); ++i) r << (*rs)[i].toString();
        return r.join(u'|');
    };
    const QString antes = guardados();
    // The bad texts contain an inner blank, a no-break space, a tab, letters, or the dot-decimal
    // writing.
    const char16_t* const malos[] = {u"150 50", u"1 5", u"1.234 5", u"150\u00A050", u"150\t50", u"abc", u"1,234.56"};
    for (const int numero : {Precio, Costo, Tasa, Utilidad}) {
        for (const char16_t* malo : malos) {
            const QString texto = QString::fromUtf16(malo);
            SCOPED_TRACE(std::to_string(numero) + " " + texto.toStdString());
            // All four boxes are emptied and the article reloaded, so a bad text left in one box
            // cannot be what refuses another.
            for (const int otro : {Precio, Costo, Tasa, Utilidad}) campo(otro)->clear();
            confirma(Barras, QStringLiteral("7790001"));
            // Counts messages so far, so each step checks exactly one new message.
            const std::size_t vistos = dialogos->shown().size();
            dialogos->answer(ui::vbOK);
            confirma(numero, texto);
            EXPECT_TRUE(frm->HuboError());
            // Enter in the box refuses the text with one message, titled "Aviso al operador...".
            ASSERT_EQ(dialogos->shown().size(), vistos + 1);
            EXPECT_EQ(dialogos->shown().back().prompt, rt::groupingRefusal(texto));
            EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Aviso al operador..."));

            // The write count is taken before the save so the save can be shown to add no write.
            const std::size_t escritas = vigilada->escrituras.size();
            dialogos->answer(ui::vbOK);
            emit frm->UtilKor1->click(QStringLiteral("grabar"));
            EXPECT_TRUE(frm->HuboError());
            // F2 (here the "grabar" command) refuses the same text with a second message.
            ASSERT_EQ(dialogos->shown().size(), vistos + 2);
            EXPECT_EQ(dialogos->shown().back().prompt, rt::groupingRefusal(texto));
            EXPECT_EQ(vigilada->escrituras.size(), escritas);
            // The refused text stays in its box unchanged.
            EXPECT_EQ(campo(numero)->text(), texto);
        }
    }
    // After every case the stored numbers match those read before the loop.
    EXPECT_EQ(guardados(), antes);

    // A price is not worked out from a cost that is not one number (it was taken as 15050).
    for (const int otro : {Precio, Costo, Tasa, Utilidad}) campo(otro)->clear();
    confirma(Barras, QStringLiteral("7790001"));
    // The cost is set without Enter, so only the margin's confirmation sees it.
    campo(Costo)->setText(QStringLiteral("150 50"));
    confirma(Utilidad, QStringLiteral("10"));
    EXPECT_FALSE(frm->HuboError());
    // Confirming the margin leaves the loaded price 121, not a price worked from the unreadable
    // cost.
    EXPECT_EQ(campo(Precio)->text(), QStringLiteral("121"));

    struct Bueno {
        const char16_t* texto;
        const char* guardado;
    };
    const Bueno buenos[] = {{u" 150,50 ", "150,5"}, {u"1.234,50", "1234,5"}, {u"\u00A0\t4,5\u00A0", "4,5"}};
    for (const Bueno& b : buenos) {
        const QString texto = QString::fromUtf16(b.texto);
        SCOPED_TRACE(texto.toStdString());
        confirma(Barras, QStringLiteral("7790001"));
        // The same text goes into all four boxes, so all six stored values should read the same.
        for (const int numero : {Precio, Costo, Tasa, Utilidad}) campo(numero)->setText(texto);
        emit frm->UtilKor1->click(QStringLiteral("grabar"));
        ASSERT_FALSE(frm->HuboError());
        // Six values joined by '|', matching the order `guardados` reads them.
        EXPECT_EQ(guardados(), QStringList(6, QLatin1String(b.guardado)).join(u'|'));
    }
}

TEST_F(Ventana, GrabacionFallidaConservaLoTecleadoSinMensajeDeExito)
{
    // Both modes are tried: from a lookup and not.
    for (const bool desdeConsulta : {true, false}) {
        SCOPED_TRACE(desdeConsulta);
        anfitrion.ventana.reset();
        frm = anfitrion.Abre(desdeConsulta);
        frm->FijaCodigoConsultado(QStringLiteral("779"));
        campo(Descripcion)->setText(QStringLiteral("LECHE"));
        // The write log is emptied and fallaEn set to 1 before F2. The test then expects the save
        // to report an error.
        vigilada->escrituras.clear();
        vigilada->fallaEn = 1;
        dialogos->answer(ui::vbOK);
        QTest::keyClick(campo(Descripcion), Qt::Key_F2);
        EXPECT_TRUE(frm->HuboError());
        EXPECT_FALSE(frm->pAceptar);
        EXPECT_TRUE(frm->isVisible());
        // The consulted code is not kept as the new article's code after the failed save.
        EXPECT_NE(frm->CodArtNuevo, QStringLiteral("779"));
        EXPECT_FALSE(frm->Grabando());
        // No success text may appear when the save failed.
        EXPECT_FALSE(frm->LblProceso->text().startsWith(QStringLiteral("Se ha grabado")));
        EXPECT_EQ(campo(Descripcion)->text(), QStringLiteral("LECHE"));
        // The database still holds only the seeded article.
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), 1);
    }
}

// Two stations type the same new barcode and both start a new article; the first saves it. The
// second's save finds the barcode taken and refuses: nothing of the first's article changes, and the
// second window keeps what was typed. Loaded into a window, the article is saved as an edit.
TEST_F(Ventana, SegundaVentanaConElMismoCodigoNuevoNoPisaElArticulo)
{
    // A unit equivalence for another article is included so FilasDeArticulos can show it untouched
    // by either save.
    ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, PARATODOS) "
                           "VALUES ('OTRO', 'UD', 'CJ', 12, 1)"));
    anfitrion.ventana.reset();
    // Two hosts, each with its own window over the same database, stand for two stations.
    Anfitrion primera, segunda;
    // Confirms the new barcode 7790555, requires it to be new, then fills description, cost and
    // price without confirming them.
    const auto empieza = [](FrmArtAlta* v, const QString& descripcion, const QString& costo, const QString& precio) {
        QLineEdit* barras = v->txtFields[Barras];
        barras->setFocus();
        barras->setText(QStringLiteral("7790555"));
        QTest::keyClick(barras, Qt::Key_Return);
        ASSERT_TRUE(v->NuevoArticulo().value_or(false));
        v->txtFields[Descripcion]->setText(descripcion);
        v->txtFields[Costo]->setText(costo);
        v->txtFields[Precio]->setText(precio);
    };
    FrmArtAlta* a = primera.Abre(true);
    FrmArtAlta* b = segunda.Abre(true);
    // Both windows have started the same new article before either saves.
    empieza(a, QStringLiteral("AZUCAR 1KG"), QStringLiteral("80"), QStringLiteral("120"));
    empieza(b, QStringLiteral("AZUCAR BLANCA"), QStringLiteral("90"), QStringLiteral("140"));

    QTest::keyClick(a->txtFields[Descripcion], Qt::Key_F2);
    ASSERT_FALSE(a->HuboError());
    // Snapshot after the first save; the second window's refused save must leave it exactly so.
    const QStringList registrado = FilasDeArticulos();
    ASSERT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE trim(CODIGOBARRA) = '7790555'")),
              QStringLiteral("AZUCAR 1KG"));

    // OK is queued for the refusal of the second save.
    dialogos->answer(ui::vbOK);
    QTest::keyClick(b->txtFields[Descripcion], Qt::Key_F2);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    // The refusal uses the same text the status line shows for a barcode that exists.
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
    EXPECT_TRUE(b->HuboError());
    EXPECT_FALSE(b->pAceptar);
    EXPECT_EQ(FilasDeArticulos(), registrado);
    // Everything typed in the second window is kept.
    EXPECT_EQ(b->txtFields[Barras]->text(), QStringLiteral("7790555"));
    EXPECT_EQ(b->txtFields[Descripcion]->text(), QStringLiteral("AZUCAR BLANCA"));
    EXPECT_EQ(b->txtFields[Costo]->text(), QStringLiteral("90"));
    EXPECT_EQ(b->txtFields[Precio]->text(), QStringLiteral("140"));

    // The barcode confirmed again loads the first's article; changed and saved, it is edited.
    b->txtFields[Barras]->setFocus();
    b->txtFields[Barras]->setText(QStringLiteral("7790555"));
    // Confirming the barcode again now finds the first window's article and loads it.
    QTest::keyClick(b->txtFields[Barras], Qt::Key_Return);
    ASSERT_TRUE(b->ArticuloCargado());
    b->txtFields[Descripcion]->setText(QStringLiteral("AZUCAR BLANCA"));
    QTest::keyClick(b->txtFields[Descripcion], Qt::Key_F2);
    EXPECT_FALSE(b->HuboError());
    // The save is an edit: the barcode still has exactly one row, now with the new description.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE trim(CODIGOBARRA) = '7790555'")), 1);
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE trim(CODIGOBARRA) = '7790555'")),
              QStringLiteral("AZUCAR BLANCA"));
}

// Another station deletes the article the window has open after a new price was typed. F2 says the
// article is gone and writes nothing: no price row for it, no article under a new code. The window
// keeps what was typed and stays open.
TEST_F(Ventana, ArticuloBorradoPorOtraEstacionNoSeGraba)
{
    confirma(Barras, QStringLiteral("7790001"));
    ASSERT_TRUE(frm->ArticuloCargado());
    // The new price is typed before the other station deletes the article.
    campo(Precio)->setText(QStringLiteral("150"));
    // The price rows go first, then the article row, both matched by the trimmed key.
    ejecuta(QStringLiteral("DELETE FROM V_MA_PRECIOS WHERE trim(IDARTICULO) = '10'"));
    ejecuta(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '10'"));
    // Snapshot taken after the deletions; F2 must not change it.
    const QStringList antes = FilasDeArticulos();

    dialogos->answer(ui::vbOK);
    QTest::keyClick(campo(Precio), Qt::Key_F2);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    // The message names code 10 trimmed and says nothing was saved.
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("EL ARTICULO 10 YA NO EXISTE EN LA BASE DE DATOS\r\nOtra "
                                                          "estación lo borró mientras estaba abierto; no se grabó "
                                                          "nada."));
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Aviso al Operador!"));
    EXPECT_TRUE(frm->HuboError());
    EXPECT_FALSE(frm->pAceptar);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(FilasDeArticulos(), antes);
    // The window keeps barcode, description and typed price after the refusal.
    EXPECT_EQ(campo(Barras)->text(), QStringLiteral("7790001"));
    EXPECT_EQ(campo(Descripcion)->text(), QStringLiteral("QUESO"));
    EXPECT_EQ(campo(Precio)->text(), QStringLiteral("150"));
}

// The VAT rate typed when an article is registered is the article's: stored as typed, shown when the
// article is opened again, and kept by a save without a change.
TEST_F(Ventana, TasaDeIvaTecleadaAlRegistrarQuedaEnElArticulo)
{
    // PIVADIF enables 10,5 as a second accepted rate; rate 7 is refused in the table above because
    // it is not enabled.
    configura(QStringLiteral("PIVADIF"), QStringLiteral("10,5"));
    anfitrion.ventana.reset();
    frm = anfitrion.Abre(true);
    confirma(Barras, QStringLiteral("7790999"));
    ASSERT_TRUE(frm->NuevoArticulo().value_or(false));
    // A new article starts with the general rate 21.
    EXPECT_EQ(campo(Tasa)->text(), QStringLiteral("21"));
    campo(Descripcion)->setText(QStringLiteral("ARROZ"));
    confirma(Tasa, QStringLiteral("10,5"));
    ASSERT_FALSE(frm->HuboError());
    confirma(Costo, QStringLiteral("50"));
    QTest::keyClick(campo(Costo), Qt::Key_F2);
    ASSERT_FALSE(frm->HuboError());
    // SQLite's quote() returns the stored value's SQL text, so 10.5 shows with a dot whatever the
    // regional format.
    const QString tasa =
        QStringLiteral("SELECT quote(TASAIVA) FROM V_MA_ARTICULOS WHERE trim(CODIGOBARRA) = '7790999'");
    EXPECT_EQ(uno(tasa), QStringLiteral("10.5"));

    campo(Barras)->setFocus();
    confirma(Barras, QStringLiteral("7790999"));
    ASSERT_TRUE(frm->ArticuloCargado());
    // Reopened, the stored rate shows in the regional form 10,5.
    EXPECT_EQ(campo(Tasa)->text(), QStringLiteral("10,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_FALSE(frm->HuboError());
    // A save with no change keeps the stored rate.
    EXPECT_EQ(uno(tasa), QStringLiteral("10.5"));
    EXPECT_TRUE(dialogos->shown().empty());
}

// A new article saved without a unit takes the code of the unit row described UNIDAD and adds no
// second row with that description. Opened again and saved without a change, an article keeps its
// unit, also one whose unit row shares its description with another row.
TEST_F(Ventana, GrabarSinCambiosNoCambiaLaUnidad)
{
    // The only unit row, UN described UNIDAD.
    ejecuta(QStringLiteral("INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES ('UN', 'UNIDAD')"));
    anfitrion.ventana.reset();
    frm = anfitrion.Abre(true);
    confirma(Barras, QStringLiteral("7790777"));
    campo(Descripcion)->setText(QStringLiteral("FIDEOS"));
    campo(Costo)->setText(QStringLiteral("10"));
    // No unit was typed for the new article.
    QTest::keyClick(campo(Descripcion), Qt::Key_F2);
    ASSERT_FALSE(frm->HuboError());
    // The save found UN by its description and added no second UNIDAD row.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_Unidad")), 1);
    const QString unidad = QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE trim(CODIGOBARRA) = '%1'");
    EXPECT_EQ(uno(unidad.arg(u"7790777")), QStringLiteral("UN"));

    // A second row described UNIDAD, under code UD, for the second article.
    ejecuta(QStringLiteral("INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES ('UD', 'UNIDAD')"));
    articulo(QStringLiteral("20"), QStringLiteral("GALLETITAS"), QStringLiteral("7790888"),
             QStringLiteral(", IDUNIDAD"), QStringLiteral(", 'UD'"));
    // Keeps only the category, article type and unit table lines from FilasDeArticulos.
    const auto tablas = [] {
        return FilasDeArticulos().filter(QRegularExpression(QStringLiteral("^V_TA_(RUBROS|TipoArticulo|Unidad):")));
    };
    const QStringList antes = tablas();
    // Each article is loaded and saved with no change. Both show UNIDAD in the unit text though
    // their codes differ.
    for (const QString& barras : {QStringLiteral("7790777"), QStringLiteral("7790888")}) {
        SCOPED_TRACE(barras.toStdString());
        campo(Barras)->setFocus();
        confirma(Barras, barras);
        ASSERT_TRUE(frm->ArticuloCargado());
        EXPECT_EQ(frm->TxtDesc[2]->text(), QStringLiteral("UNIDAD"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_FALSE(frm->HuboError());
    }
    EXPECT_EQ(tablas(), antes);
    // Each article keeps its own code, UN or UD, not the other row sharing the description.
    EXPECT_EQ(uno(unidad.arg(u"7790777")), QStringLiteral("UN"));
    EXPECT_EQ(uno(unidad.arg(u"7790888")), QStringLiteral("UD"));
}

TEST_F(Ventana, EscCancelaYF7VuelveABuscarElCodigo)
{
    campo(Descripcion)->setText(QStringLiteral("X"));
    // The barcode is set without Enter. F7 pressed in the description looks it up again and
    // replaces the typed "X" with QUESO.
    campo(Barras)->setText(QStringLiteral("7790001"));
    QTest::keyClick(campo(Descripcion), Qt::Key_F7);
    EXPECT_EQ(campo(Descripcion)->text(), QStringLiteral("QUESO"));
    EXPECT_EQ(campo(Barras)->text(), QStringLiteral("7790001"));
    // Esc closes the window without accepting it.
    QTest::keyClick(campo(Descripcion), Qt::Key_Escape);
    EXPECT_FALSE(frm->pAceptar);
    EXPECT_FALSE(frm->isVisible());
}

TEST_F(Ventana, F5EnCampoSinTablaNoHaceNadaYElComandoDeLaBarraTambien)
{
    // Focus is moved and settled before Consultar, because F5's lookup depends on the focused
    // field.
    campo(Descripcion)->setFocus();
    QApplication::processEvents();
    frm->Consultar();  // the description has no table
    // An unknown command name does nothing.
    emit frm->UtilKor1->click(QStringLiteral("OTRO"));
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Ventana, F5EnElCodigoDeBarrasEligeDeLaListaYCargaElArticulo)
{
    // A second article, so the lookup list has two lines to choose from.
    articulo(QStringLiteral("20"), QStringLiteral("YERBA"), QStringLiteral("7790002"));
    QStringList filas;
    // Runs when the lookup dialog opens modally and answers it instead of a user.
    dialogos->handleModal([&](QDialog& d) {
        auto& lista = dynamic_cast<lookup::Lib_FrmCons3&>(d);
        // Each line starts with the article's code.
        for (int i = 1; i <= lista.ListView1->Count(); ++i) filas << lista.ListView1->Text(i).trimmed();
        // indexOf gives 0-based or -1; adding 1 gives the 1-based line, and 0 when code 10 is
        // missing, which EXPECT_GT catches.
        const int queso = static_cast<int>(filas.indexOf(QStringLiteral("10"))) + 1;
        EXPECT_GT(queso, 0) << filas.join(QStringLiteral("|")).toStdString();
        lista.ListView1->SelectItem(queso);
        // Accepting the lookup fills the barcode and loads the article as a confirmed barcode
        // does.
        lista.CmdAceptar_Click();
        return 0;
    });
    campo(Barras)->setFocus();
    QApplication::processEvents();
    QTest::keyClick(campo(Barras), Qt::Key_F5);
    // Both articles were listed.
    EXPECT_EQ(filas.size(), 2);
    EXPECT_EQ(campo(Barras)->text(), QStringLiteral("7790001"));
    EXPECT_EQ(campo(Descripcion)->text(), QStringLiteral("QUESO"));
    EXPECT_EQ(campo(Precio)->text(), QStringLiteral("121"));
    EXPECT_EQ(frm->TxtDesc[0]->text(), QStringLiteral("FIAMBRES"));
    EXPECT_EQ(frm->lblDesc[0]->text(), QStringLiteral("FIAMBRES"));
    EXPECT_TRUE(frm->ArticuloCargado());
    EXPECT_EQ(frm->NuevoArticulo(), std::optional<bool>(false));
}

TEST_F(Ventana, F5SinElegirNadaNoCambiaLaVentana)
{
    // The lookup is cancelled without choosing.
    dialogos->handleModal([](QDialog& d) {
        dynamic_cast<lookup::Lib_FrmCons3&>(d).cmdCancelar_Click();
        return 0;
    });
    campo(Barras)->setFocus();
    QApplication::processEvents();
    // The typed barcode is not confirmed, so after the cancel nothing must load.
    campo(Barras)->setText(QStringLiteral("999"));
    QTest::keyClick(campo(Barras), Qt::Key_F5);
    EXPECT_EQ(campo(Barras)->text(), QStringLiteral("999"));
    EXPECT_FALSE(frm->ArticuloCargado());
    EXPECT_EQ(campo(Descripcion)->text(), QString());
}

// The product lookup button asks the product service for the barcode in the field and fills the window.
TEST_F(Ventana, BotonDeProductoConsultaElServicioYLlenaLaVentana)
{
    // A local HTTP server stands for the product service; its base URL and a key are configured.
    sesiontest::ServidorHttpPrueba servidor;
    configura(QStringLiteral("WS_PRODUCTINFO_URL"), servidor.base());
    configura(QStringLiteral("WS_PRODUCTINFO_API_KEY"), QStringLiteral("clave"));
    // Net timeouts are set on the window's product service.
    frm->Servicio.Tiempos = net::TiemposHttp{2000, 2000, 2000, 2000, 4000};
    // One queued answer. Its lowercase description, brand and unit come back upper-cased in the
    // window, and its single offer becomes one row.
    servidor.responde(sesiontest::RespuestaPrueba::con(
        200, QByteArrayLiteral(R"({"data":{"description":"azucar","descriptionBrand":"ledesma",)"
                               R"("descriptionUnitOfMeasurement":"kg","imageName":null,"prices":[{"commerce":"A",)"
                               R"("priceDate":"2001-01-01","isAvailable":true,"availableQuantity":3,"currentPrice":50,)"
                               R"("url":"https://tienda.example/a"}]}})")));
    // A description typed before the query is replaced by the service's.
    campo(Descripcion)->setText(QStringLiteral("ANTERIOR"));
    campo(Barras)->setText(QStringLiteral("7791234"));
    frm->Command1->click();
    ASSERT_EQ(servidor.pedidos().size(), 1u);
    // The barcode goes in the path and the configured key as the ApiKey query value.
    EXPECT_TRUE(servidor.pedidos()[0].ruta.startsWith("/ProductInfo/7791234?ApiKey=clave"));
    EXPECT_EQ(campo(Barras)->text(), QStringLiteral("7791234"));
    EXPECT_EQ(campo(Descripcion)->text(), QStringLiteral("AZUCAR"));
    EXPECT_EQ(frm->TxtDesc[1]->text(), QStringLiteral("LEDESMA"));
    EXPECT_EQ(frm->TxtDesc[2]->text(), QStringLiteral("KG"));
    // The service keeps the last description it gave.
    EXPECT_EQ(frm->Servicio.pDescription, QStringLiteral("AZUCAR"));
    EXPECT_EQ(frm->Label9->property("Tag").toString(), QStringLiteral("7791234"));
    ASSERT_EQ(frm->ListView1->topLevelItemCount(), 1);
    // Column 0 holds the commerce and column 5 the offer URL.
    EXPECT_EQ(frm->ListView1->topLevelItem(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(frm->ListView1->topLevelItem(0)->text(5), QStringLiteral("https://tienda.example/a"));
}

TEST_F(Ventana, BotonDeProductoSinClaveDiceQueElServicioEstaApagado)
{
    // No key is configured in this fixture, so the query cannot be made.
    campo(Barras)->setText(QStringLiteral("7791234"));
    frm->Command1->click();
    EXPECT_TRUE(frm->LblProceso->text().startsWith(QStringLiteral("No se ha podido consultar el EAN")));
    // The status line names the missing setting.
    EXPECT_TRUE(frm->LblProceso->text().contains(QStringLiteral("WS_PRODUCTINFO_API_KEY")));
    EXPECT_EQ(campo(Barras)->text(), QStringLiteral("7791234"));
    EXPECT_EQ(frm->ListView1->topLevelItemCount(), 0);
}

TEST_F(Ventana, InterruptoresSeGuardanPorUsuario)
{
    // Ticking each switch stores it at once, with no save needed.
    frm->ChkOrdenDP->setChecked(true);
    frm->ChkLimpiar->setChecked(true);
    // ChkOrdenDP is kept in TA_CONFIG_FORM, under a name starting with its own.
    EXPECT_GE(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE NOMBRE LIKE 'ChkOrdenDP%'")), 1);
    // ChkLimpiar is kept in KV512rz.INI, under the session's section prefix joined to
    // LimpiarPantallaDeArticulos.
    EXPECT_EQ(zz::gIni().LeeValorIni(QStringLiteral("KV512rz.INI"),
                                     sesion::session().gSeccionIni + QStringLiteral("LimpiarPantallaDeArticulos"),
                                     QStringLiteral("Valor")),
              QStringLiteral("1"));
    // A fresh window is made, then activated and given its events before the switches are read.
    anfitrion.ventana.reset();
    frm = anfitrion.Abre(false);
    QApplication::setActiveWindow(frm);
    QApplication::processEvents();
    EXPECT_TRUE(frm->ChkOrdenDP->isChecked());
    EXPECT_TRUE(frm->ChkLimpiar->isChecked());
}

TEST_F(Ventana, DejarUnCampoLoValidaMenosLaDescripcion)
{
    // The window must be active for focus changes to reach it offscreen.
    frm->raise();
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    // The barcode is confirmed empty first, so focus leaving it later starts no barcode check.
    confirma(Barras, QString());  // the barcode confirmed: leaving it checks nothing more
    // Mouse focus reason stands for the user clicking another field.
    campo(Tasa)->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), campo(Tasa)) << QApplication::focusWidget()->objectName().toStdString();
    // 101 is out of the 0 to 100 range for a rate.
    campo(Tasa)->setText(QStringLiteral("101"));
    dialogos->answer(ui::vbOK);
    // Leaving the rate field runs its check and shows exactly one message.
    campo(Descripcion)->setFocus(Qt::MouseFocusReason);  // leaving the VAT rate checks it
    QApplication::processEvents();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Aviso al operador..."));
    campo(Descripcion)->setText(QStringLiteral("X"));
    // Leaving the description shows no second message.
    campo(Costo)->setFocus(Qt::MouseFocusReason);  // leaving the description checks nothing
    QApplication::processEvents();
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

TEST_F(Ventana, NumerosSeVenIgualQueEnUnCampoComun)
{
    // The number fields lay their text out without shaping; what they show must not change for it.
    for (const int i : {Precio, Costo, Tasa, Utilidad}) {
        // Each number is tried with a grouped decimal, a negative decimal and a bare integer.
        for (const QString& numero : {QStringLiteral("1.234,56"), QStringLiteral("-0,75"), QStringLiteral("1047")}) {
            campo(i)->setText(numero);
            campo(i)->setCursorPosition(0);
            // A plain line edit in the same window, given the field's font with default style
            // strategy, palette, enabled state, size, text and cursor.
            QLineEdit comun(frm);  // in the same window, drawn as active as the field
            QFont letra = campo(i)->font();
            letra.setStyleStrategy(QFont::PreferDefault);
            comun.setFont(letra);
            comun.setPalette(campo(i)->palette());
            comun.setEnabled(campo(i)->isEnabled());
            comun.resize(campo(i)->size());
            comun.setText(numero);
            comun.setCursorPosition(0);
            // The two renderings must match pixel for pixel.
            EXPECT_EQ(campo(i)->grab().toImage(), comun.grab().toImage()) << i << ' ' << numero.toStdString();
        }
    }
}

TEST_F(Ventana, BusquedaWebCodificaLaDescripcionYOfertasSoloWeb)
{
    // Blanks, an ampersand and a hash around and inside the description.
    campo(Descripcion)->setText(QStringLiteral(" CAFE & TE #1 "));
    frm->CmdGoogle_Click();
    ASSERT_EQ(abiertos.size(), 1);
    // Trimmed and URL-encoded: spaces become '+', '&' becomes %26 and '#' becomes %23.
    EXPECT_EQ(abiertos[0], FrmArtAlta::DireccionBusqueda() + QStringLiteral("?q=CAFE+%26+TE+%231"));
    // Only the offer whose URL is a web address reaches the launcher; the file URL row is not
    // opened.
    frm->AgregaFilaPrecio({QStringLiteral("A"), {}, {}, {}, {}, QStringLiteral("file:///etc/passwd")});
    frm->AgregaFilaPrecio({QStringLiteral("B"), {}, {}, {}, {}, QStringLiteral("https://tienda.example/oferta")});
    frm->AbreOferta(0);
    frm->AbreOferta(1);
    // One search plus one offer: two URLs in all.
    ASSERT_EQ(abiertos.size(), 2);
    EXPECT_EQ(abiertos[1], QStringLiteral("https://tienda.example/oferta"));
    // An OK is queued before opening offer -1.
    dialogos->answer(ui::vbOK);
    frm->AbreOferta(-1);
}

// ---- Pictures, with the pictures folder relative to the program and absolute -------------------------

class Imagenes : public Ventana, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter picks the pictures folder. True sets a temporary directory's absolute path;
    // false keeps the "imagenes" folder under the program.
    void SetUp() override
    {
        Ventana::SetUp();
        if (GetParam()) {
            configura(QStringLiteral("RutaImagenes"), otra.path());
            carpeta = otra.path();
        } else {
            carpeta = enPrograma(QStringLiteral("imagenes"));
        }
        // Reopened so the window reads the pictures folder just set.
        anfitrion.ventana.reset();
        frm = anfitrion.Abre(false);
    }
    QTemporaryDir otra;
    QString carpeta;
};

TEST_P(Imagenes, PegarGuardaUnJpegEnLaCarpeta)
{
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(Qt::red);
    QApplication::clipboard()->setImage(foto);
    // The code's dot must not reach the file name.
    campo(IdArticulo)->setText(QStringLiteral("A.B"));
    frm->CmdPegar_Click();
    // "A.B" gives TMP_A_B.jpg in the pictures folder.
    const QString esperado = QDir(carpeta).filePath(QStringLiteral("TMP_A_B.jpg"));
    // Both paths are cleaned so separators and dot segments do not affect the comparison.
    EXPECT_EQ(QDir::cleanPath(campo(Ruta)->text()), QDir::cleanPath(esperado));
    QFile archivo(esperado);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The file must start as a JPEG does, whatever the clipboard image's format.
    EXPECT_TRUE(archivo.read(3).startsWith("\xFF\xD8\xFF"));
    EXPECT_FALSE(frm->imglogo().isNull());
}

TEST_P(Imagenes, CodigoQueSaleDeLaCarpetaNoHaceArchivo)
{
    QImage foto(4, 4, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    QApplication::clipboard()->setImage(foto);
    // A code that climbs out of the pictures folder.
    campo(IdArticulo)->setText(QStringLiteral("../fuera"));
    // Abort is queued for the message that refusal brings.
    dialogos->answer(ui::vbAbort);
    frm->CmdPegar_Click();
    // No file is written beside the folder, and the picture path stays empty.
    EXPECT_FALSE(QFile::exists(QDir(carpeta).filePath(QStringLiteral("../TMP_fuera.jpg"))));
    EXPECT_EQ(campo(Ruta)->text(), QString());
}

TEST_P(Imagenes, PortapapelesVacioDaElError)
{
    QApplication::clipboard()->clear();
    // An empty clipboard brings exactly one message, answered Abort.
    dialogos->answer(ui::vbAbort);
    frm->CmdPegar_Click();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(frm->imglogo().isNull());
}

TEST_P(Imagenes, BuscarYQuitar)
{
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("elegida.png"));
    QImage foto(10, 10, QImage::Format_RGB32);
    foto.fill(Qt::green);
    ASSERT_TRUE(foto.save(ruta));
    zz::DialogoArchivo::FijaRespuestaPrueba([&](const zz::DialogoArchivo::Pedido& p) -> std::optional<QString> {
        EXPECT_EQ(p.titulo, QStringLiteral("Buscar Archivos"));
        // The dialog answer has blanks around the path; the field receives it trimmed.
        return QStringLiteral(" ") + ruta + QStringLiteral(" ");
    });
    frm->CmdBuscar1_Click();
    EXPECT_EQ(campo(Ruta)->text(), ruta);
    // Quitar clears the picture and its path but leaves the file on disk.
    frm->CmdQuitar1_Click();
    EXPECT_TRUE(frm->imglogo().isNull());
    EXPECT_EQ(campo(Ruta)->text(), QString());
    EXPECT_TRUE(QFile::exists(ruta));
    // A cancelled dialog leaves the path field as it was.
    zz::DialogoArchivo::FijaRespuestaPrueba([](const zz::DialogoArchivo::Pedido&) { return std::nullopt; });
    campo(Ruta)->setText(QStringLiteral("queda"));
    frm->CmdBuscar1_Click();
    EXPECT_EQ(campo(Ruta)->text(), QStringLiteral("queda"));
}

// A pipe nobody writes chosen as the picture: said at once, and nothing shown.
TEST_P(Imagenes, UnaTuberiaElegidaComoImagenSeRechazaEnElActo)
{
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("tuberia.png"));
    // A named pipe with owner read and write. Opening it for reading would wait for a writer, so
    // the time limit shows the window does not wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
    zz::DialogoArchivo::FijaRespuestaPrueba(
        [&](const zz::DialogoArchivo::Pedido&) -> std::optional<QString> { return ruta; });
    dialogos->answer(ui::vbOK);
    QElapsedTimer reloj;
    reloj.start();
    frm->CmdBuscar1_Click();
    // The refusal must come within three seconds.
    EXPECT_LT(reloj.elapsed(), 3000);
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_TRUE(dialogos->shown().back().prompt.contains(QStringLiteral("es una tubería")))
        << dialogos->shown().back().prompt.toStdString();
    EXPECT_TRUE(frm->imglogo().isNull());
}

TEST_P(Imagenes, AltaConImagenLaCopiaConMiniaturas)
{
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("foto.png"));
    QImage foto(60, 40, QImage::Format_RGB32);
    foto.fill(Qt::yellow);
    ASSERT_TRUE(foto.save(ruta));
    // Every file dialog answers the saved picture.
    zz::DialogoArchivo::FijaRespuestaPrueba(
        [&](const zz::DialogoArchivo::Pedido&) -> std::optional<QString> { return ruta; });
    frm->CmdBuscar1_Click();
    campo(Descripcion)->setText(QStringLiteral("CON FOTO"));
    QTest::keyClick(campo(Descripcion), Qt::Key_F2);
    ASSERT_FALSE(frm->HuboError());
    // New article 11's picture is copied into the folder as 11.jpg with a thumbnail
    // thumbs4/11.bmp, and its row keeps the copied path.
    EXPECT_TRUE(QFile::exists(QDir(carpeta).filePath(QStringLiteral("11.jpg"))));
    EXPECT_TRUE(QFile::exists(QDir(carpeta).filePath(QStringLiteral("thumbs4/11.bmp"))));
    EXPECT_TRUE(uno(QStringLiteral("SELECT RutaImagen FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '11'"))
                    .endsWith(QStringLiteral("11.jpg")));
}

// Names instances Relativa and Absoluta after the parameter.
INSTANTIATE_TEST_SUITE_P(Carpeta, Imagenes, ::testing::Values(false, true), [](const auto& caso) {
    return caso.param ? std::string("Absoluta") : std::string("Relativa");
});

// ---- Replication of a saved article to a point of sale and the group database ------------------------

// One reachable point of sale and the group database, each a database of its own beside the company's,
// with stored logins, and every table of the group going to both.
class Replicacion : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        // POS1 and GRUPO are added as databases on the fixture's server.
        for (const char* nombre : {"POS1", "GRUPO"}) base.addDatabase(QString::fromLatin1(nombre));
        // Point of sale 1 points at POS1 on that server.
        ejecuta(QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, USUARIO) VALUES ('1', "
                               "'Centro', '%1', 'POS1', 'u1')")
                    .arg(base.server()));
        // Logins are stored under "_1" and "Grupo" for the two targets.
        artsvc::GuardaCredenciales(QStringLiteral("_1"), QStringLiteral("repl"), QStringLiteral("secreta"));
        artsvc::GuardaCredenciales(QStringLiteral("Grupo"), QStringLiteral("grupo"), QStringLiteral("otra"));
        configura(QStringLiteral("GRP_Deshabilitado"), QStringLiteral("0"));
        // GRP_Tablas is created empty, then its VALORAUX column gets the two table names.
        configura(QStringLiteral("GRP_Tablas"), QString());
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALORAUX = 'V_MA_ARTICULOS|V_MA_PRECIOS' WHERE CLAVE = "
                               "'GRP_Tablas'"));
        configura(QStringLiteral("GRP_Tipos"), QStringLiteral("111"));
        configura(QStringLiteral("GRP_Server"), base.server());
        configura(QStringLiteral("GRP_Base"), QStringLiteral("GRUPO"));
        configura(QStringLiteral("GRP_User"), QStringLiteral("usuario"));
    }
    // The article's description and picture path in a target database, or "<ninguna>".
    QString enDestino(const QString& destino, const QString& codigo) const
    {
        // Each call opens its own connection to the named target.
        db::DB_Dll objeto;
        abre(objeto, base, destino);
        ado::Recordset rs = objeto.gCnn.Execute(
            QStringLiteral("SELECT DESCRIPCION, RutaImagen FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'")
                .arg(codigo.rightJustified(25)));
        // Only the picture's file name is kept, so the folder path does not affect comparisons.
        return rs.Eof() ? QStringLiteral("<ninguna>")
                        : rs[0].toString() + u'|' + QFileInfo(rs[1].toString()).fileName();
    }
    // A picture chosen for the article through the window's command.
    void eligeImagen()
    {
        // The picture is written in the program folder and the file dialog set to return it.
        const QString ruta = enPrograma(QStringLiteral("foto.png"));
        QImage foto(60, 40, QImage::Format_RGB32);
        foto.fill(Qt::yellow);
        ASSERT_TRUE(foto.save(ruta));
        zz::DialogoArchivo::FijaRespuestaPrueba(
            [ruta](const zz::DialogoArchivo::Pedido&) -> std::optional<QString> { return ruta; });
        frm->CmdBuscar1_Click();
        // Requires the picture shown, since replication depends on it.
        ASSERT_FALSE(frm->imglogo().isNull());
    }
};

// A save with a picture shown hands the saved row on: a new article reaches both targets, and a later
// edit of it rewrites their copies.
TEST_F(Replicacion, ArticuloGrabadoConImagenLlegaALosDestinos)
{
    confirma(Barras, QStringLiteral("7790999"));
    // 7790999 is not on file, so the save is a new article, code 11.
    ASSERT_TRUE(frm->NuevoArticulo().value_or(false));
    campo(Descripcion)->setText(QStringLiteral("ARROZ"));
    campo(Costo)->setText(QStringLiteral("50"));
    eligeImagen();
    QTest::keyClick(campo(Descripcion), Qt::Key_F2);
    ASSERT_FALSE(frm->HuboError());
    // Both targets get the row with the copied picture's name.
    for (const char* destino : {"POS1", "GRUPO"})
        EXPECT_EQ(enDestino(QString::fromLatin1(destino), QStringLiteral("11")), QStringLiteral("ARROZ|11.jpg"))
            << destino;

    campo(Barras)->setFocus();
    confirma(Barras, QStringLiteral("7790999"));
    ASSERT_TRUE(frm->ArticuloCargado());
    campo(Descripcion)->setText(QStringLiteral("ARROZ LARGO"));
    // A picture is chosen again, so the edit's save also has a picture shown.
    eligeImagen();
    QTest::keyClick(campo(Descripcion), Qt::Key_F2);
    ASSERT_FALSE(frm->HuboError());
    // The targets' copies now carry the new description.
    for (const char* destino : {"POS1", "GRUPO"})
        EXPECT_EQ(enDestino(QString::fromLatin1(destino), QStringLiteral("11")), QStringLiteral("ARROZ LARGO|11.jpg"))
            << destino;
    EXPECT_TRUE(dialogos->shown().empty());
}

// Without a picture shown, a save of an article on file requests no replication.
TEST_F(Replicacion, ArticuloGrabadoSinImagenNoSeReplica)
{
    confirma(Barras, QStringLiteral("7790001"));
    ASSERT_TRUE(frm->ArticuloCargado());
    // The loaded article shows no picture.
    ASSERT_TRUE(frm->imglogo().isNull());
    campo(Descripcion)->setText(QStringLiteral("QUESO DURO"));
    QTest::keyClick(campo(Descripcion), Qt::Key_F2);
    ASSERT_FALSE(frm->HuboError());
    EXPECT_EQ(uno(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '10'")),
              QStringLiteral("QUESO DURO"));
    // Neither target has a row for code 10 after the save.
    for (const char* destino : {"POS1", "GRUPO"})
        EXPECT_EQ(enDestino(QString::fromLatin1(destino), QStringLiteral("10")), QStringLiteral("<ninguna>"))
            << destino;
}

}  // namespace
