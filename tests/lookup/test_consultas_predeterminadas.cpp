// The default query definitions: a new file of eleven fixed records, appended after whole records
// only, and a clear error when the file cannot be written.
#include "lookup/ConsultasPredeterminadas.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/RuntimeError.h"
#include "session/SessionState.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using lookup::MascaraConsulta;

namespace {

class ConsultasPredeterminadas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session is reset before the path is assigned, so this path is the last value set
        // before the test body runs.
        sesion::resetSession();
        // Only the path is built here and no file is created, so each test starts without the
        // query file unless it writes one itself.
        ruta_ = carpeta_.filePath(QStringLiteral("consultas.qrx"));
        // Pointing the global query-file path into the temporary folder makes
        // InicializaConsultasPredeterminadas write there and not to a shared location.
        lookup::gCons().gRutaMascaraConsultas = ruta_;
    }
    void TearDown() override { sesion::resetSession(); }

    // This uses EXPECT and not ASSERT because ASSERT cannot return from a function with a value.
    // If the file cannot be opened, readAll yields an empty array and the size checks that follow
    // fail.
    QByteArray Contenido() const
    {
        QFile f(ruta_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // The temporary folder and the file inside it are removed when the fixture is destroyed after
    // each test.
    QTemporaryDir carpeta_;
    QString ruta_;
};

TEST_F(ConsultasPredeterminadas, CreaElArchivoConOnceRegistrosDeAnchoFijo)
{
    lookup::InicializaConsultasPredeterminadas();
    const QByteArray bytes = Contenido();
    // The 13222 bytes split into 11 records of 1202: 100 for the title, 100 for the table, 500 for
    // the fields, 500 for the condition, plus the two-byte CRLF.
    ASSERT_EQ(bytes.size(), 11 * MascaraConsulta::LargoRegistro);
    EXPECT_EQ(bytes.size(), 13222);

    struct Esperado {
        const char* titulo;
        const char* tabla;
        const char* campos;
    };
    const Esperado esperados[] = {
        {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
        {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
        {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
        {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
        {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
        {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
        {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
        {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
        {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
        {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
        {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
    };
    // Each record is cut at offset i * LargoRegistro. For example, the third record starts at 2 *
    // 1202 = 2404.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i + 1);
        const QByteArray registro = bytes.mid(i * MascaraConsulta::LargoRegistro, MascaraConsulta::LargoRegistro);
        // Every record, the last one included, ends in CRLF, so the file has no unterminated tail.
        EXPECT_EQ(registro.right(2), QByteArray("\r\n"));
        const MascaraConsulta m = MascaraConsulta::DesdeRegistro(registro);
        // Comparing against leftJustified text shows that DesdeRegistro keeps the trailing blanks
        // of each fixed-width field.
        EXPECT_EQ(m.Titulo, QString::fromLatin1(esperados[i].titulo).leftJustified(100));
        EXPECT_EQ(m.Tabla, QString::fromLatin1(esperados[i].tabla).leftJustified(100));
        EXPECT_EQ(m.Campos, QString::fromLatin1(esperados[i].campos).leftJustified(500));
        // None of the eleven default records carries a condition: all 500 characters are blanks.
        EXPECT_EQ(m.Condicion, QString(500, QLatin1Char(' ')));
    }
}

TEST_F(ConsultasPredeterminadas, AgregaDetrasDeLosRegistrosEnterosYPisaUnoIncompleto)
{
    // A complete record is followed by 17 loose bytes that do not make a whole record.
    const QByteArray previo = MascaraConsulta{QStringLiteral("PROPIA"), QStringLiteral("MI_TABLA"),
                                              QStringLiteral("|A|"), QStringLiteral("A > 1")}
                                  .Registro();
    {
        QFile f(ruta_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(previo);
        f.write("registro a medias");
    }
    lookup::InicializaConsultasPredeterminadas();
    const QByteArray bytes = Contenido();
    // Twelve whole records mean the 17-byte tail was overwritten. Keeping it would give 1202 + 17
    // + 13222 bytes, which is not a multiple of the record length.
    ASSERT_EQ(bytes.size(), 12 * MascaraConsulta::LargoRegistro);
    EXPECT_EQ(bytes.left(MascaraConsulta::LargoRegistro), previo);
    // The first default record starts right after the caller's record, at offset 1202.
    EXPECT_EQ(MascaraConsulta::DesdeRegistro(bytes.mid(MascaraConsulta::LargoRegistro)).Tabla.trimmed(),
              QStringLiteral("V_MA_ARTICULOS"));
}

TEST_F(ConsultasPredeterminadas, TextosLargosSeCortanYLosAcentosOcupanUnByte)
{
    // The 150-character title is cut to its 100-character width. The Ó is written as the single
    // Latin-1 byte 0xD3, so "DEPÓSITO" takes 8 bytes and the ninth byte is padding.
    const QByteArray r = MascaraConsulta{QString(150, QLatin1Char('T')), QStringLiteral("DEPÓSITO"), {}, {}}.Registro();
    ASSERT_EQ(r.size(), MascaraConsulta::LargoRegistro);
    EXPECT_EQ(r.left(100), QByteArray(100, 'T'));
    EXPECT_EQ(r.mid(100, 9), QByteArray("DEP\xd3SITO "));
}

TEST_F(ConsultasPredeterminadas, UnaCarpetaInexistenteEsUnErrorDeAcceso)
{
    // QFile does not create missing parent folders, so the open inside the call fails.
    lookup::gCons().gRutaMascaraConsultas = carpeta_.filePath(QStringLiteral("no/existe/consultas.qrx"));
    try {
        lookup::InicializaConsultasPredeterminadas();
        // This is reached only when the call returns without throwing.
        FAIL() << "sin error";
    } catch (const rt::RuntimeError& e) {
        // The failure must surface as RuntimeError number 75.
        EXPECT_EQ(e.Number, 75);
    }
}

}  // namespace
