// The database file itself failing: a file that holds no database is refused at the opening and left
// exactly as it was; the failures SQLite reports of the file (read-only, full, locked, damaged,
// input/output) are told in Spanish, naming the file, with the numbers the server would give.
#include "test_data_fixture.h"

#include "platform/data/Recordset.h"
#include "support/ComoUsuarioComun.h"
#include "support/LimiteDeArchivo.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

// Joins folder, name and the .sqlite suffix: for folder /tmp/x and base AJENA it returns
// /tmp/x/AJENA.sqlite. The tests expect every Spanish error text to name exactly this path.
QString rutaDe(const QTemporaryDir& carpeta, const QString& base)
{
    return carpeta.path() + u'/' + base + QStringLiteral(".sqlite");
}

// Replaces the whole file with the given bytes, truncating anything there before. An ASSERT inside
// a void helper returns only from the helper, so the calling test goes on after a failed write.
void escribeArchivo(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(contenido), contenido.size());
}

// The marker text stands for an unreadable file so a comparison fails visibly; an empty array
// would wrongly match the Vacio case, which expects an empty file.
QByteArray contenidoDe(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

// Nothing beside the file: SQLite makes its -wal and -shm files when it opens a database.
void esperaNadaAlLado(const QString& ruta)
{
    // Each suffix is checked on its own and printed on failure, so the message names the side file
    // that appeared.
    for (const char* sufijo : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(ruta + QLatin1String(sufijo))) << sufijo;
}

// --- a file that holds no database ---------------------------------------------------------------------

struct ArchivoAjeno {
    const char* nombre;
    // The exact bytes written before the opening; they are compared again afterwards to prove the
    // file was not touched.
    QByteArray contenido;
    // Reason text that the expected description places right after the path.
    const char* motivo;
};

class ArchivoQueNoEsBase : public datatest::DataFixture, public ::testing::WithParamInterface<ArchivoAjeno> {};

TEST_P(ArchivoQueNoEsBase, SeRechazaAlAbrirYQuedaComoEstaba)
{
    // Named AJENA so that connectionString("AJENA") reaches this file.
    const QString ruta = rutaDe(dir, QStringLiteral("AJENA"));
    escribeArchivo(ruta, GetParam().contenido);

    ado::Connection cn;
    // The opening must throw. The thrown error carries only the generic number, while the single
    // provider error carries the native one.
    const rt::RuntimeError e = expectError([&] { cn.Open(connectionString(QStringLiteral("AJENA"))); });
    EXPECT_EQ(e.Number, rt::err::Unspecified);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors()[0].NativeError, 4060) << "refused as the server refuses a database it cannot open";
    // For the Vacio case the expected text is "El archivo <ruta> está vacío: no es una base de
    // datos. No se abrió ni se modificó."
    EXPECT_EQ(
        e.Description,
        QStringLiteral("El archivo %1 %2 No se abrió ni se modificó.").arg(ruta, QString::fromUtf8(GetParam().motivo)));
    EXPECT_EQ(cn.State(), ado::adStateClosed);
    // A byte-for-byte match shows the refused opening neither truncated nor rewrote the file.
    EXPECT_EQ(contenidoDe(ruta), GetParam().contenido);
    esperaNadaAlLado(ruta);
}

// The same file met by a connection already open on another database: as its default database, and
// named in a statement.
TEST_P(ArchivoQueNoEsBase, NoSeTomaComoOtraBaseDelServidor)
{
    const QString ruta = rutaDe(dir, QStringLiteral("AJENA"));
    escribeArchivo(ruta, GetParam().contenido);
    ado::Connection cn;
    cn.Open(connectionString());

    // The three-part name reaches the foreign file from a connection open on EMPRESA. Only the
    // start of the description is checked, so each path may word the rest its own way.
    const rt::RuntimeError nombrada =
        expectError([&] { cn.Execute(QStringLiteral("INSERT INTO AJENA.dbo.CUENTAS (CUENTA) VALUES ('1')")); });
    EXPECT_TRUE(nombrada.Description.startsWith(QStringLiteral("El archivo ") + ruta))
        << nombrada.Description.toStdString();
    const rt::RuntimeError predeterminada = expectError([&] { cn.setDefaultDatabase(QStringLiteral("AJENA")); });
    EXPECT_TRUE(predeterminada.Description.startsWith(QStringLiteral("El archivo ") + ruta))
        << predeterminada.Description.toStdString();
    // The failed switch keeps EMPRESA as the default, and the count that follows shows the
    // connection still answers.
    EXPECT_EQ(cn.DefaultDatabase(), QStringLiteral("EMPRESA"));
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS"))[0].toLong(), 0) << "the connection goes on";

    EXPECT_EQ(contenidoDe(ruta), GetParam().contenido);
    esperaNadaAlLado(ruta);
}

// Corto holds only the 15 header characters. CabeceraSinCero puts 'x' where the header's closing
// zero byte goes, then adds 200 zero bytes. The name generator turns nombre into the test name
// suffix, such as .../Vacio.
INSTANTIATE_TEST_SUITE_P(
    Archivo, ArchivoQueNoEsBase,
    ::testing::Values(ArchivoAjeno{"Vacio", QByteArray(), "está vacío: no es una base de datos."},
                      ArchivoAjeno{"Corto", QByteArray("SQLite format 3"), "no es una base de datos."},
                      ArchivoAjeno{"Texto", QByteArray(300, 'x'), "no es una base de datos."},
                      ArchivoAjeno{"CabeceraSinCero", QByteArray("SQLite format 3x") + QByteArray(200, '\0'),
                                   "no es una base de datos."}),
    [](const ::testing::TestParamInfo<ArchivoAjeno>& caso) { return std::string(caso.param.nombre); });

// The databases the program and its tests make stay openable: a new one with no table yet, and one
// whose newest writes are still in its -wal file while another connection holds it.
class BaseQueSeAbre : public datatest::DataFixture {};

TEST_F(BaseQueSeAbre, UnaBaseNuevaOConSuRegistroAbiertoSeAbre)
{
    // An empty schema gives a database with no table yet. It must open, and not be taken for one
    // of the foreign files above.
    makeDatabase(QStringLiteral("NUEVA"), QString());
    ado::Connection nueva;
    nueva.Open(connectionString(QStringLiteral("NUEVA")));
    EXPECT_EQ(nueva.State(), ado::adStateOpen);

    ado::Connection primera;
    primera.Open(connectionString());
    primera.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('1')"));
    // Confirms the precondition: the row just inserted sits in EMPRESA.sqlite-wal while primera
    // stays open.
    ASSERT_TRUE(QFileInfo::exists(rutaDe(dir, QStringLiteral("EMPRESA")) + QStringLiteral("-wal")));
    ado::Connection segunda;
    segunda.Open(connectionString());
    // A count of 1 shows the second connection reads through the -wal file held by the first.
    EXPECT_EQ(segunda.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS"))[0].toLong(), 1);
}

// --- failures of an open database file -----------------------------------------------------------------

struct Averia {
    const char* nombre;
    // Breaks what it must (the file, the connection, another connection) before `cn` runs `sentencia`.
    std::function<std::shared_ptr<void>(ado::Connection& cn, const QString& ruta, const QString& conexion)> rompe;
    // If this starts with INSERT, the test also checks afterwards that the row did not go in and
    // that a retry succeeds.
    const char* sentencia;
    long numero;
    // Expected NativeError of the first provider error, alongside the RuntimeError number in
    // numero.
    long nativo;
    const char* texto;               // %1: the file
    const char* ingles;              // SQLite's own phrase, which the clerk no longer sees
    bool discoQueNoEscribe = false;  // the statement runs while no write of this process reaches a file
};

// A row larger than a page: it needs pages the file does not have yet.
const char* const InsertaGrande = "INSERT INTO CUENTAS (CUENTA, NOTAS) VALUES ('NUEVA', REPLICATE('x', 8000))";
// A single-row insert with key NUEVA. It is also the retry once the fault is gone.
const char* const Inserta = "INSERT INTO CUENTAS (CUENTA) VALUES ('NUEVA')";

class AveriaDelArchivo : public datatest::DataFixture, public ::testing::WithParamInterface<Averia> {};

TEST_P(AveriaDelArchivo, SeDiceEnCastellanoYConElArchivo)
{
    const Averia& caso = GetParam();
    const QString ruta = rutaDe(dir, QStringLiteral("EMPRESA"));
    ado::Connection cn;
    // rompe may open cn itself when the fault is a setting on cn's own connection. The returned
    // pointer keeps whatever it built alive until averia.reset().
    std::shared_ptr<void> averia = caso.rompe(cn, ruta, connectionString());
    if (cn.State() != ado::adStateOpen) cn.Open(connectionString());

    std::optional<rt::RuntimeError> error;
    {
        // The limit object lives only in this inner block, so it covers the Execute and not the
        // checks below.
        std::optional<testsupport::LimiteDeArchivo> limite;
        if (caso.discoQueNoEscribe) limite.emplace();
        // The error is caught into an optional, rather than thrown on, so it survives the end of
        // the limit's block.
        try {
            cn.Execute(QString::fromUtf8(caso.sentencia));
        } catch (const rt::RuntimeError& e) {
            error = e;
        }
    }
    ASSERT_TRUE(error) << "the statement did not fail";
    EXPECT_EQ(error->Number, caso.numero);
    ASSERT_GE(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors()[0].NativeError, caso.nativo);
    // Compared as std::string so gtest prints both texts readably. SoloLectura, for example,
    // expects "No se puede grabar en el archivo de la base de datos <ruta>: está abierto solo para
    // lectura ...".
    EXPECT_EQ(error->Description.toStdString(), QString::fromUtf8(caso.texto).arg(ruta).toStdString());
    EXPECT_EQ(cn.Errors()[0].Description, error->Description);
    // SQLite's wording must not show through, for example "readonly" or "Lock request".
    EXPECT_FALSE(error->Description.contains(QLatin1String(caso.ingles))) << caso.ingles;
    // For OcupadaPorOtraEstacion this runs the deleter, which rolls back the other connection's
    // transaction and frees the file.
    averia.reset();

    // Nothing of the failed write went in, and the connection goes on once the trouble is gone.
    if (QString::fromUtf8(caso.sentencia).startsWith(QLatin1String("INSERT"))) {
        cn.Execute(QStringLiteral("PRAGMA query_only = 0"));
        cn.Execute(QStringLiteral("PRAGMA max_page_count = 1000000"));
        // A count of 0 proves the failed write left no row; the retry after it must then add
        // exactly one.
        EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS WHERE CUENTA = 'NUEVA'"))[0].toLong(), 0);
        cn.Execute(QString::fromUtf8(Inserta));
        EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS WHERE CUENTA = 'NUEVA'"))[0].toLong(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archivo, AveriaDelArchivo,
    ::testing::Values(
        Averia{"SoloLectura",
               [](ado::Connection& cn, const QString&, const QString& conexion) {
                   cn.Open(conexion);
                   // The setting belongs to cn's own connection, so cn is opened here and the test
                   // body skips its own Open.
                   cn.Execute(QStringLiteral("PRAGMA query_only = 1"));
                   return std::shared_ptr<void>();
               },
               Inserta, rt::err::CommandError, 0,
               "No se puede grabar en el archivo de la base de datos %1: está abierto solo para lectura (el archivo "
               "o su carpeta no admiten escritura).",
               "readonly"},
        Averia{"DiscoLleno",
               [](ado::Connection& cn, const QString&, const QString& conexion) {
                   cn.Open(conexion);
                   // InsertaGrande's 8000-character row needs new pages, so the insert fails for
                   // want of room even though the disk has space.
                   cn.Execute(QStringLiteral("PRAGMA max_page_count = 1"));  // no larger than it is now
                   return std::shared_ptr<void>();
               },
               InsertaGrande, rt::err::CommandError, 0,
               "No se puede grabar en el archivo de la base de datos %1: el disco está lleno o la base llegó a su "
               "tamaño máximo.",
               "full"},
        Averia{"OcupadaPorOtraEstacion",
               [](ado::Connection& cn, const QString&, const QString& conexion) -> std::shared_ptr<void> {
                   auto otra = std::make_shared<ado::Connection>();
                   otra->Open(conexion);
                   // The test expects a Timeout, so the DELETE must leave otra holding a write in
                   // its open transaction, even though it matches no row; cn's insert then has to
                   // wait.
                   otra->BeginTrans();
                   otra->Execute(QStringLiteral("DELETE FROM CUENTAS WHERE CUENTA = 'NADIE'"));
                   cn.Open(conexion);
                   // A one-second command timeout keeps the wait short before the Timeout error.
                   cn.setCommandTimeout(1);
                   // The pointer aliases otra's object, and its deleter captures otra. This keeps
                   // the connection alive until reset, then rolls back its transaction.
                   return std::shared_ptr<void>(otra.get(), [otra](void*) { otra->RollbackTrans(); });
               },
               Inserta, rt::err::Timeout, 1222,
               "El archivo de la base de datos %1 está ocupado por otra estación o programa y no se liberó dentro "
               "del tiempo de espera.",
               "Lock request"},
        Averia{"Danada",
               [](ado::Connection&, const QString& ruta, const QString&) {
                   // The table's first page overwritten, the database's own first page left whole.
                   int raiz = 0;
                   int pagina = 0;
                   {
                       // The direct handle is closed when this block ends, before the file is
                       // overwritten below.
                       ado::sqlite::Database base(ruta, false);
                       sqlite3_stmt* s = nullptr;
                       sqlite3_prepare_v2(base.handle(),
                                          "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                          "FROM sqlite_master WHERE name = 'CUENTAS'",
                                          -1, &s, nullptr);
                       if (sqlite3_step(s) == SQLITE_ROW) {
                           raiz = sqlite3_column_int(s, 0);
                           pagina = sqlite3_column_int(s, 1);
                       }
                       sqlite3_finalize(s);
                   }
                   // The root page must be above 1, so the overwrite never touches page 1, which
                   // holds the database header.
                   EXPECT_GT(raiz, 1);
                   QFile f(ruta);
                   EXPECT_TRUE(f.open(QIODevice::ReadWrite));
                   // Pages are numbered from 1, so page raiz starts at byte (raiz-1)*pagina: root
                   // 2 with 4096-byte pages gives offset 4096.
                   f.seek(static_cast<qint64>(raiz - 1) * pagina);
                   f.write(QByteArray(pagina, '\xFF'));
                   return std::shared_ptr<void>();
               },
               "SELECT * FROM CUENTAS", rt::err::CommandError, 0,
               "El archivo de la base de datos %1 está dañado: no se puede leer su contenido.", "malformed"},
        Averia{"EntradaSalida",
               [](ado::Connection& cn, const QString&, const QString& conexion) {
                   cn.Open(conexion);
                   // This write runs before the limit is in place, so only the test's INSERT, run
                   // under LimiteDeArchivo because the case's last field is true, meets the
                   // failure.
                   cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('ANTES')"));  // the -wal is open
                   return std::shared_ptr<void>();
               },
               Inserta, rt::err::CommandError, 0,
               "No se pudo leer o escribir el archivo de la base de datos %1: el disco informó un error de entrada "
               "o salida.",
               "I/O", true}),
    [](const ::testing::TestParamInfo<Averia>& caso) { return std::string(caso.param.nombre); });

// --- files and folders the user may not write ----------------------------------------------------------

// Looked at as an ordinary user, since root reads and writes any file.
struct Permiso {
    const char* nombre;
    // Permissions set on the database file while acting as the ordinary user.
    QFileDevice::Permissions archivo;
    // Permissions set on the file's folder at the same moment.
    QFileDevice::Permissions carpeta;
    bool abre;          // the opening succeeds (and the write is refused); else the opening is refused
    const char* dicho;  // %1: the file
};

// Not a DataFixture: each case builds its own folder so that its permissions can be changed.
class PermisoDelArchivo : public ::testing::TestWithParam<Permiso> {};

constexpr QFileDevice::Permissions kLectura = QFileDevice::ReadOwner;
constexpr QFileDevice::Permissions kLecturaEscritura = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Full owner access. It is restored to the folder after each case so the folder and its file can
// be removed.
constexpr QFileDevice::Permissions kCarpetaAbierta =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

TEST_P(PermisoDelArchivo, SeDiceEnCastellanoYConElArchivo)
{
    const Permiso& caso = GetParam();
    const QTemporaryDir carpeta(testsupport::PlantillaAlcanzable(QStringLiteral("servidor")));
    const QString ruta = rutaDe(carpeta, QStringLiteral("EMPRESA"));
    {
        // The database is created with its schema and closed before any permission changes.
        ado::sqlite::Database base(ruta, true);
        base.execScript(QString::fromUtf8(datatest::kSchema));
    }
    const QString conexion =
        QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =EMPRESA;UId=EMPRESA;Pwd=EMPRESA;")
            .arg(carpeta.path());
    std::optional<rt::RuntimeError> error;
    // Stays -1 when no provider error was recorded, so the final check fails distinctly.
    long nativo = -1;
    {
        // Acts as an ordinary user for this block's length. Permissions are changed and restored
        // entirely inside it.
        const testsupport::ComoUsuarioComun usuario({carpeta.path(), ruta});
        ASSERT_TRUE(usuario.Activo()) << "the test cannot act as an ordinary user";
        QFile::setPermissions(ruta, caso.archivo);
        QFile::setPermissions(carpeta.path(), caso.carpeta);
        ado::Connection cn;
        try {
            cn.Open(conexion);
            // Getting here means the opening succeeded, which only cases with abre expect.
            EXPECT_TRUE(caso.abre) << "opened";
            cn.Execute(QString::fromUtf8(Inserta));
        } catch (const rt::RuntimeError& e) {
            error = e;
            if (cn.Errors().Count() > 0) nativo = cn.Errors()[0].NativeError;
            // Cases that refuse the opening must leave cn closed. ArchivoDeSoloLectura leaves it
            // open after the refused insert.
            EXPECT_EQ(cn.State() == ado::adStateOpen, caso.abre);
        }
        // Restored before leaving the block, folder first, so the temporary folder can be cleaned
        // up.
        QFile::setPermissions(carpeta.path(), kCarpetaAbierta);
        QFile::setPermissions(ruta, kLecturaEscritura);
    }
    ASSERT_TRUE(error) << "nothing failed";
    EXPECT_EQ(error->Description.toStdString(), QString::fromUtf8(caso.dicho).arg(ruta).toStdString());
    // CarpetaDeSoloLectura has abre false, so it expects Unspecified and native 4060.
    // ArchivoDeSoloLectura expects CommandError and 0.
    EXPECT_EQ(error->Number, caso.abre ? rt::err::CommandError : rt::err::Unspecified);
    EXPECT_EQ(nativo, caso.abre ? 0 : 4060);
}

INSTANTIATE_TEST_SUITE_P(
    Archivo, PermisoDelArchivo,
    ::testing::Values(
        Permiso{"ArchivoDeSoloLectura", kLectura, kCarpetaAbierta, true,
                "No se puede grabar en el archivo de la base de datos %1: está abierto solo para lectura (el archivo "
                "o su carpeta no admiten escritura)."},
        Permiso{"CarpetaDeSoloLectura", kLecturaEscritura, QFileDevice::ReadOwner | QFileDevice::ExeOwner, false,
                "No se puede grabar en el archivo de la base de datos %1 ni a su lado: su carpeta es de solo "
                "lectura."},
        Permiso{"ArchivoIlegible",
                {},
                kCarpetaAbierta,
                false,
                "No se puede abrir el archivo de la base de datos %1: falta, o el sistema no deja abrirlo o crear sus "
                "archivos de trabajo en su carpeta."}),
    [](const ::testing::TestParamInfo<Permiso>& caso) { return std::string(caso.param.nombre); });

}  // namespace
