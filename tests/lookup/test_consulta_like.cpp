// The free-text search: the statement of every kind as a golden table, each run on the embedded
// database, and whole searches through the list window.
#include "ConsultaFixture.h"
#include "lookup/ConsultasPredeterminadas.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/SubConsultaLike.h"
#include "platform/controls/ListView.h"
#include "support/ComoUsuarioComun.h"
#include "support/NombresSinArchivo.h"

#include <QFile>

namespace {

using lookup::EntradaConsultaLike;

// One free-text search case: the inputs to ArmaConsultaLike, then the golden statement and the
// column whose value the search returns.
struct Caso {
    const char* nombre;
    const char* tabla;
    const char* texto;
    // Non-zero searches by code; the articles case with 1 searches IdArticulo instead of the
    // description.
    short porCodigo;
    // Extra condition from the caller; where it appears in the statement depends on the table.
    const char* filtro;
    // For articles, true gives '%mesa%roja%' (words anywhere) and false gives 'mesa roja%' (starts
    // with the text).
    bool usaLike;
    const char* sentencia;
    const char* devuelto;
};

// Different tables build differently shaped statements. Clients also search NUMERO_DOCUMENTO.
// Suppliers with a filter use it instead of Dada_De_Baja. Articles with a list filter get a left
// join on V_MA_Precios. Destinatarios have no row limit and return a three-part Id.
// V_TA_VENDEDORES returns NOMBRE.
const Caso kCasos[] = {
    {"clientes", "VT_CLIENTES", "ana", 0, "", false,
     "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)  WHERE (RAZON_SOCIAL LIKE '%ana%' OR "
     "NUMERO_DOCUMENTO LIKE '%ana%')  AND Dada_De_Baja = 0",
     "CODIGO"},
    {"clientes_sin_texto_con_filtro", "VT_CLIENTES", "", 0, "CONTACTO <> ''", false,
     "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)   WHERE CONTACTO <> '' and "
     "Dada_De_Baja = 0",
     "CODIGO"},
    {"proveedores_comilla", "VT_PROVEEDORES", "o'b", 0, "", false,
     "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE RAZON_SOCIAL LIKE '%o''b%' AND "
     "Dada_De_Baja = 0",
     "CODIGO"},
    {"proveedores_con_filtro", "VT_PROVEEDORES", "", 0, "CODIGO > '2'", false,
     "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE CODIGO > '2'", "CODIGO"},
    {"articulos_texto_like", "V_MA_ARTICULOS", "mesa roja", 0, "", true,
     "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock)   WHERE "
     "V_MA_ARTICULOS.DESCRIPCION LIKE '%mesa%roja%' ",
     "IDARTICULO"},
    {"articulos_texto_inicio", "V_MA_ARTICULOS", "mesa roja", 0, "", false,
     "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS  with(nolock)  WHERE "
     "V_MA_ARTICULOS.DESCRIPCION LIKE 'mesa roja%' ",
     "IDARTICULO"},
    {"articulos_codigo", "V_MA_ARTICULOS", "12_%", 1, "IDLISTA = '   1'", true,
     "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock)   LEFT "
     "OUTER JOIN V_MA_Precios ON V_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo  WHERE V_MA_ARTICULOS.IdArticulo "
     "LIKE '%12_%%'  AND SUSPENDIDO = 0",
     "IDARTICULO"},
    {"articulos_lista", "V_MA_ARTICULOS", "", 0, "", true,
     "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS  with(nolock) ",
     "IDARTICULO"},
    {"contactos", "MA_CONTACTOS", "x", 0, "", false,
     "SELECT top 1000 Nombre_y_Apellido,Domicilio,Localidad,Telefono FROM MA_CONTACTOS  with(nolock) WHERE "
     "Nombre_y_Apellido LIKE '%x%'",
     "idContacto"},
    {"cuentas", "MA_CUENTAS", "caja", 0, "Titulo = 0", false,
     "SELECT top 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)   WHERE DESCRIPCION LIKE '%caja%' AND Titulo = "
     "0",
     "CODIGO"},
    {"calles", "VT_MAPINFO_CALLES", "x", 0, "", false,
     "SELECT top 1000  STREET  FROM VT_MAPINFO_CALLES  with(nolock)   WHERE  STREET  LIKE '%x%'", "STREET"},
    {"localidades", "MAPINFO_LOCALIDADES", "", 0, "", false,
     "SELECT top 1000  LOCALIDAD,PARTIDO,Cod_postal FROM MAPINFO_LOCALIDADES  with(nolock) ", "LOCALIDAD"},
    {"destinatarios", "MA_DESTINATARIOS", "x", 0, "", false,
     "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Nombre LIKE '%x%'  ",
     "ID"},
    {"email", "V_MA_EMAIL", "x", 0, "", false,
     "SELECT top 1000 Evento FROM V_MA_EMAIL  with(nolock) WHERE Evento LIKE '%x%'", "EVENTO"},
    {"tropa", "V_MV_TROPA", "x", 0, "", false,
     "SELECT top 1000 FechaDte,Dte,IdTropa,Patente,Chofer,NroGuia,CuitVendedor, id FROM V_MV_TROPA  with(nolock) WHERE "
     "DTe LIKE '%x%'",
     "DTE"},
    {"tecnicos", "V_TA_TECNICOS", "x", 0, "", false,
     "SELECT top 1000 NOMBRE,IDTECNICO FROM V_TA_TECNICOS with(nolock)    WHERE NOMBRE LIKE '%x%'", "IDTECNICO"},
    {"otra_tabla", "V_TA_VENDEDORES", "", 0, "", false,
     "SELECT top 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES with(nolock)  ", "NOMBRE"},
};

class ConsultaLike : public consultatest::ConBase {
protected:
    // Each test starts with a definitions file in the program folder, set up by the initialisation
    // call, with V_MV_TROPA also registered so the tropa case has its definition.
    void SetUp() override
    {
        ConBase::SetUp();
        lookup::gCons().gRutaMascaraConsultas = rutaPrograma(QStringLiteral("consultas.qrx"));
        lookup::InicializaConsultasPredeterminadas();
        lookup::RegistraConsultaPredeterminada(QStringLiteral("V_MV_TROPA"));
    }
    // Builds an entry from a case, with the received table the same as the searched one. The
    // callback asks ArmaCamposArticulos for the articles column list.
    static lookup::ConsultaLike arma(const Caso& c)
    {
        EntradaConsultaLike e;
        e.tabla = e.recibida = QString::fromLatin1(c.tabla);
        e.texto = QString::fromLatin1(c.texto);
        e.BuscaPorCodigo = c.porCodigo;
        e.filtro = QString::fromLatin1(c.filtro);
        e.usaLike = c.usaLike;
        return lookup::ArmaConsultaLike(e, [](const QString& t, QString& campos, QString& primera) {
            lookup::ArmaCamposArticulos(t, campos, primera);
        });
    }
};

TEST_F(ConsultaLike, SentenciaDeCadaTipoYCorreEnLaBase)
{
    // Each statement must match its golden text and must also execute on the embedded database. A
    // rejected statement is reported as the case's failure instead of ending the loop.
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        const auto r = arma(c);
        EXPECT_EQ(r.sentencia.toStdString(), std::string(c.sentencia));
        EXPECT_EQ(r.CampoDevuelto.toStdString(), std::string(c.devuelto));
        try {
            db::gDB().gCnn.Execute(r.sentencia);
        } catch (const rt::RuntimeError& e) {
            ADD_FAILURE() << e.Description.toStdString();
        }
    }
}

// Without the definitions file, clients still get a statement, SELECT * with a warning and no code
// written back. Suppliers get a warning and no statement at all.
TEST_F(ConsultaLike, DefinicionSinCamposAvisa)
{
    QFile::remove(rutaPrograma(QStringLiteral("consultas.qrx")));
    const auto clientes = arma(kCasos[0]);
    EXPECT_EQ(clientes.aviso,
              QStringLiteral("No hay seleccionados campos personalizados para la consulta de Clientes"));
    EXPECT_EQ(clientes.sentencia.toStdString(), "SELECT top 1000 * FROM VT_CLIENTES  with(nolock) ");
    EXPECT_FALSE(clientes.escribeCodigo);
    const auto proveedores = arma(kCasos[2]);
    EXPECT_TRUE(proveedores.sentencia.isEmpty());
    EXPECT_FALSE(proveedores.aviso.isEmpty());
}

// The search starts from STK_MA_ARTICULOS with "mesa". The window lists the one matching article,
// the handler picks it and accepts, and the code comes back as A1 while the table name passed in
// is the same afterwards.
TEST_F(ConsultaLike, BusquedaDeArticulosEligeUnaFilaYRestauraLaTabla)
{
    ejecuta(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A1', 'MESA ROJA'), ('A2', 'SILLA')"));
    ejecuta(
        QStringLiteral("INSERT INTO STK_STOCK (IDARTICULO, Deposito, Stock) VALUES ('A1', '1', 4), ('A2', '1', 0)"));
    dialogos->handleModal([](QDialog& d) {
        auto& w = dynamic_cast<lookup::Lib_FrmCons3&>(d);
        EXPECT_EQ(w.ListView1->Count(), 1);
        w.ListView1->SelectItem(1);
        w.CmdAceptar_Click();
        return 0;
    });
    QString tabla = QStringLiteral("STK_MA_ARTICULOS"), texto = QStringLiteral("mesa"), codigo, a1, a2, a3;
    lookup::SubConsultaLike(tabla, texto, codigo, 0, 0, QString(), a1, a2, a3);
    EXPECT_EQ(codigo, QStringLiteral("A1"));
    EXPECT_EQ(tabla, QStringLiteral("STK_MA_ARTICULOS"));
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

// The returned Id is Cliente + Codigo + Sucursal, here "C001" + "0000000000000042" + "000007". The
// split puts the middle part in codigo, Sucursal in a1 and Cliente in a3, and a2 is cleared from
// "?".
TEST_F(ConsultaLike, DestinatariosSePartenEnTres)
{
    ejecuta(QStringLiteral("INSERT INTO MA_DESTINATARIOS (Cliente, Codigo, Sucursal, Nombre, Domicilio) VALUES "
                           "('C001', '0000000000000042', '000007', 'ANA', 'CALLE 1')"));
    dialogos->handleModal([](QDialog& d) {
        auto& w = dynamic_cast<lookup::Lib_FrmCons3&>(d);
        w.ListView1->SelectItem(1);
        w.CmdAceptar_Click();
        return 0;
    });
    QString tabla = QStringLiteral("MA_DESTINATARIOS"), texto, codigo, a1 = QStringLiteral("?"),
            a2 = QStringLiteral("?"), a3;
    lookup::SubConsultaLike(tabla, texto, codigo, 0, 0, QString(), a1, a2, a3);
    EXPECT_EQ(codigo, QStringLiteral("0000000000000042"));
    EXPECT_EQ(a1, QStringLiteral("000007"));
    EXPECT_EQ(a2, QString());
    EXPECT_EQ(a3, QStringLiteral("C001"));
}

// With the password requirement on, an article search with no text only shows the warning
// (answered OK) and leaves codigo as it was.
TEST_F(ConsultaLike, ArticulosSinTextoCuandoSeExigeClave)
{
    sesion::session().gExigeClaveConsultaLikeArticulos = true;
    dialogos->answer(ui::vbOK);
    QString tabla = QStringLiteral("V_MA_Articulos"), texto, codigo = QStringLiteral("antes"), a1, a2, a3;
    lookup::SubConsultaLike(tabla, texto, codigo, 0, 0, QString(), a1, a2, a3);
    EXPECT_EQ(codigo, QStringLiteral("antes"));
    EXPECT_TRUE(dialogos->shown().back().prompt.startsWith(QStringLiteral("Atencion, por la gran cantidad")));
}

// A definitions file its user may not read: the search says so under its own name and ends when told
// to. Run as an ordinary user, since root reads any file, in a program folder that user reaches.
TEST_F(ConsultaLike, ArchivoDeDefinicionesIlegibleSeInforma)
{
    // The program folder and temp folder both move into a directory the ordinary user can reach,
    // and the definitions file is copied there.
    const QTemporaryDir propia(testsupport::PlantillaAlcanzable(QStringLiteral("programa")));
    usaCarpetaPrograma(propia.path());
    usaTemp(propia.path());
    const QString mascaras = QDir(propia.path()).filePath(QStringLiteral("consultas.qrx"));
    ASSERT_TRUE(QFile::copy(rutaPrograma(QStringLiteral("consultas.qrx")), mascaras));
    lookup::gCons().gRutaMascaraConsultas = mascaras;
    dialogos->answer(ui::vbAbort);
    QString tabla = QStringLiteral("VT_CLIENTES"), texto, codigo = QStringLiteral("antes"), a1, a2, a3;
    {
        const testsupport::ComoUsuarioComun usuario({propia.path(), mascaras});
        ASSERT_TRUE(usuario.Activo()) << "the test cannot act as an ordinary user";
        // Write-only for its owner, so the following open must fail, which proves the user switch
        // took effect.
        QFile::setPermissions(mascaras, QFileDevice::WriteOwner);
        ASSERT_FALSE(QFile(mascaras).open(QIODevice::ReadOnly));
        // Abort is the only prepared answer, so the search must stop at the single unreadable-file
        // dialog without changing codigo.
        lookup::SubConsultaLike(tabla, texto, codigo, 0, 0, QString(), a1, a2, a3);
    }
    EXPECT_EQ(codigo, QStringLiteral("antes"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown().back().title.contains(QStringLiteral("SubConsultaLike")));
    EXPECT_TRUE(dialogos->shown().back().prompt.contains(mascaras)) << dialogos->shown().back().prompt.toStdString();
}

// A pipe or a device under the definitions file's name: the search reports the refusal once, goes on
// when told to, and searches without the file.
TEST_F(ConsultaLike, DefinicionesQueNoSonArchivoSeInformanUnaVez)
{
    const QString mascaras = rutaPrograma(QStringLiteral("consultas.qrx"));
    // For each kind of special entry, the definitions file is replaced. The error is answered
    // Ignore, and the list window that opens is cancelled.
    for (const auto& especial : testsupport::NombresSinArchivo()) {
        SCOPED_TRACE(especial.nombre);
        QFile::remove(mascaras);
        ASSERT_TRUE(testsupport::CreaEspecial(especial.tipo, mascaras));
        const std::size_t antes = dialogos->shown().size();
        dialogos->answer(ui::vbIgnore);
        dialogos->handleModal([](QDialog& d) {
            dynamic_cast<lookup::Lib_FrmCons3&>(d).cmdCancelar_Click();
            return 0;
        });
        QString tabla = QStringLiteral("V_MA_ARTICULOS"), texto, codigo, a1, a2, a3;
        {
            const testsupport::Vigia vigia("SubConsultaLike");
            lookup::SubConsultaLike(tabla, texto, codigo, 0, 0, QString(), a1, a2, a3);
        }
        // Only dialogs shown during this iteration that name the definitions file are counted.
        // There must be exactly one, and it must state the reason for this kind of entry.
        qsizetype avisos = 0;
        for (std::size_t i = antes; i < dialogos->shown().size(); ++i)
            if (dialogos->shown()[i].prompt.contains(QStringLiteral("consultas.qrx"))) {
                ++avisos;
                EXPECT_TRUE(dialogos->shown()[i].prompt.contains(QString::fromUtf8(especial.motivo)));
            }
        EXPECT_EQ(avisos, 1);
        EXPECT_EQ(tabla, QStringLiteral("V_MA_ARTICULOS"));
    }
}

}  // namespace
