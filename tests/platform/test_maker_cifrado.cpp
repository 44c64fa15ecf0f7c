// Stored secrets of the maker library: the Encripta form (authenticated, one line without commas),
// the key file, and the password hash helpers.
#include "platform/maker/Utilidades.h"
#include "support/NombresSinArchivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using zz::Utilidades;

// Each test gets a fresh temporary folder and points the key file at "sub/clave.key" inside it.
// The "sub" folder does not exist yet, so the first Encripta has to create both the folder and the
// file.
class Cifrado : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        archivoClave = carpeta.filePath(QStringLiteral("sub/clave.key"));
        Utilidades::FijaArchivoClave(archivoClave);
    }
    // The key path is set on the class, not on an instance, so it is reset to empty here to keep
    // it from carrying into later tests.
    void TearDown() override { Utilidades::FijaArchivoClave(QString()); }

    QTemporaryDir carpeta;
    QString archivoClave;
    Utilidades util;
};

// The stored form starts with "v1:" and contains none of comma, CR, LF, double quote, space or
// pipe, so it fits on one line of any separated format. The inputs cover the empty string, accents
// and the euro sign, separators with quotes, and 500 characters.
TEST_F(Cifrado, RoundTripsAnyTextThroughOneSafeLine)
{
    const QString textos[] = {QString(), QStringLiteral("clave"), QStringLiteral("ñandú €"),
                              QStringLiteral("a,b\r\nc \"d\""), QString(500, QLatin1Char('x'))};
    for (const QString& texto : textos) {
        const QString almacenado = util.Encripta(texto);
        EXPECT_TRUE(almacenado.startsWith(QStringLiteral("v1:")));
        for (const QChar prohibido : {QLatin1Char(','), QLatin1Char('\n'), QLatin1Char('\r'), QLatin1Char('"'),
                                      QLatin1Char(' '), QLatin1Char('|')})
            EXPECT_FALSE(almacenado.contains(prohibido)) << almacenado.toStdString();
        EXPECT_EQ(util.Desencripta(almacenado), texto);
    }
}

// Two encryptions of the same text give different stored forms, and both read back to the same
// text.
TEST_F(Cifrado, EachStoredFormIsFreshButReadsBackTheSame)
{
    const QString a = util.Encripta(QStringLiteral("secreto"));
    const QString b = util.Encripta(QStringLiteral("secreto"));
    EXPECT_NE(a, b);
    EXPECT_EQ(util.Desencripta(a), util.Desencripta(b));
}

// Anything Desencripta cannot authenticate reads as an empty string instead of raising.
TEST_F(Cifrado, AnythingNotAGenuineStoredFormReadsAsEmpty)
{
    const QString almacenado = util.Encripta(QStringLiteral("secreto"));
    QString alterado = almacenado;
    const qsizetype medio = alterado.size() / 2;
    // The middle character becomes 'A', or 'B' if it was already 'A', so the text is sure to
    // change.
    alterado[medio] = alterado[medio] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // The cases are: one altered character, the last four characters cut off, plain text, a bare
    // prefix, characters that do not decode, and a genuine body behind an unknown "v2:" prefix.
    const QString casos[] = {alterado,
                             almacenado.left(almacenado.size() - 4),
                             QStringLiteral("secreto"),
                             QStringLiteral("v1:"),
                             QStringLiteral("v1:@@@@"),
                             QStringLiteral("v2:") + almacenado.mid(3)};
    for (const QString& caso : casos) EXPECT_EQ(util.Desencripta(caso), QString()) << caso.toStdString();
}

// The first Encripta creates the key file with owner-only permissions and exactly 32 bytes.
TEST_F(Cifrado, KeyFileIsCreatedPrivateAndAnotherKeyCannotRead)
{
    const QString almacenado = util.Encripta(QStringLiteral("secreto"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(archivoClave).constData(), &info), 0);
    // Masking with 0777 compares only the permission bits, leaving out the file-type bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    // A second path gets a key of its own, so the first stored form fails to authenticate and
    // reads empty; switching back makes it readable again.
    Utilidades::FijaArchivoClave(carpeta.filePath(QStringLiteral("otra.key")));
    EXPECT_EQ(util.Desencripta(almacenado), QString());
    Utilidades::FijaArchivoClave(archivoClave);
    EXPECT_EQ(util.Desencripta(almacenado), QStringLiteral("secreto"));
}

// The five-byte key file has owner-only permissions, so its wrong size is the only reason left to
// refuse it; Encripta raises rather than using the file or replacing it.
TEST_F(Cifrado, DamagedKeyFileRaisesInsteadOfEncryptingWithAnUnknownKey)
{
    const QString roto = carpeta.filePath(QStringLiteral("rota.key"));
    QFile archivo(roto);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("corta");
    archivo.close();
    ASSERT_TRUE(QFile::setPermissions(roto, QFile::ReadOwner | QFile::WriteOwner));
    Utilidades::FijaArchivoClave(roto);
    EXPECT_THROW(util.Encripta(QStringLiteral("x")), rt::RuntimeError);
}

// A key file that group or others can read is refused with a message naming the fix, as ssh does;
// one only its owner can read is used.
TEST_F(Cifrado, KeyFileReadableByOthersIsRefused)
{
    const struct {
        mode_t modo;
        bool aceptado;
    } casos[] = {{0644, false}, {0640, false}, {0604, false}, {0660, false}, {0600, true}, {0400, true}};
    const QString almacenado = util.Encripta(QStringLiteral("secreto"));
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        // A path of its own each time: the key is read once per path.
        const QString copia = carpeta.filePath(QStringLiteral("copia%1.key").arg(n++));
        // The copy is the real key, so the modes that are accepted can decrypt the form stored
        // earlier.
        ASSERT_TRUE(QFile::copy(archivoClave, copia));
        ASSERT_EQ(::chmod(QFile::encodeName(copia).constData(), c.modo), 0);
        Utilidades::FijaArchivoClave(copia);
        if (c.aceptado) {
            EXPECT_EQ(util.Desencripta(almacenado), QStringLiteral("secreto"));
            continue;
        }
        try {
            util.Encripta(QStringLiteral("x"));
            ADD_FAILURE() << "a key readable by others was used";
        } catch (const rt::RuntimeError& e) {
            EXPECT_TRUE(e.Description.contains(QStringLiteral("chmod 600"))) << e.Description.toStdString();
            EXPECT_TRUE(e.Description.contains(copia));
        }
        // With a refused key, Desencripta raises too, instead of reading as empty the way a bad
        // stored form does.
        EXPECT_THROW(util.Desencripta(almacenado), rt::RuntimeError) << "nothing is decrypted with it either";
    }
}

// A pipe or a device under the key file's name is refused at once, with the reason.
TEST_F(Cifrado, KeyFileThatIsNoFileIsRefusedAtOnce)
{
    // NombresSinArchivo yields special file kinds, each with a name, a type to create and the
    // reason text the error must contain.
    for (const auto& especial : testsupport::NombresSinArchivo()) {
        SCOPED_TRACE(especial.nombre);
        const QString ruta = carpeta.filePath(QString::fromUtf8(especial.nombre) + QStringLiteral(".key"));
        ASSERT_TRUE(testsupport::CreaEspecial(especial.tipo, ruta));
        Utilidades::FijaArchivoClave(ruta);
        const testsupport::Vigia vigia("Encripta");
        try {
            util.Encripta(QStringLiteral("x"));
            ADD_FAILURE() << "a key was read from what is no file";
        } catch (const rt::RuntimeError& e) {
            EXPECT_TRUE(e.Description.contains(QString::fromUtf8(especial.motivo))) << e.Description.toStdString();
        }
    }
}

// HashClave gives an "$argon2" string that does not contain the password. VerificaClave accepts
// either that form or an Encripta form, matching the typed password without regard to case; plain
// text and empty input never match.
TEST_F(Cifrado, PasswordsMatchWithoutRegardToCaseInBothStoredForms)
{
    const QString hash = util.HashClave(QStringLiteral("Secreta1"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2")));
    EXPECT_FALSE(hash.contains(QStringLiteral("Secreta1"), Qt::CaseInsensitive));

    const QString cifrada = util.Encripta(QStringLiteral("Clave9"));
    const struct {
        QString almacenada;
        const char* tecleada;
        bool esperado;
    } casos[] = {{hash, "secreta1", true},
                 {hash, "SECRETA1", true},
                 {hash, "secreta2", false},
                 {hash, "", false},
                 {cifrada, "CLAVE9", true},
                 {cifrada, "clave", false},
                 {QStringLiteral("Clave9"), "Clave9", false},  // plain text is never a stored password
                 {QString(), "", false}};
    for (const auto& c : casos)
        EXPECT_EQ(util.VerificaClave(c.almacenada, QString::fromUtf8(c.tecleada)), c.esperado)
            << c.almacenada.left(12).toStdString() << " / " << c.tecleada;
}

}  // namespace
