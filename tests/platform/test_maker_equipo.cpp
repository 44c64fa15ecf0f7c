// The maker library's machine object and file dialog: names from the environment, opening files,
// programs and web addresses without a shell, and the file dialog's filter and answers.
#include "platform/maker/DialogoArchivo.h"
#include "platform/maker/Equipo.h"
#include "support/AbridorDePrueba.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using zz::DialogoArchivo;
using zz::Equipo;

// Sets an environment variable for one test and puts the old value back.
class VariableDeEntorno {
public:
    // The old value is saved only when the variable is set, so the destructor can tell an unset
    // variable from an empty one and restore exactly the earlier state.
    VariableDeEntorno(const char* nombre, std::optional<QByteArray> valor) : nombre_(nombre)
    {
        if (qEnvironmentVariableIsSet(nombre)) antes_ = qgetenv(nombre);
        if (valor)
            qputenv(nombre, *valor);
        else
            qunsetenv(nombre);
    }
    ~VariableDeEntorno()
    {
        if (antes_)
            qputenv(nombre_, *antes_);
        else
            qunsetenv(nombre_);
    }
    // Copying is deleted because two copies would each restore the variable.
    VariableDeEntorno(const VariableDeEntorno&) = delete;
    VariableDeEntorno& operator=(const VariableDeEntorno&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* nombre_;
    std::optional<QByteArray> antes_;
};

// The machine name comes from COMPUTERNAME when it is set. The user name comes from USERNAME, then
// USER, and with neither set it falls back to some non-empty account name.
TEST(Equipo, NamesComeFromTheEnvironmentFirst)
{
    const Equipo equipo;
    {
        const VariableDeEntorno pc("COMPUTERNAME", QByteArray("CAJA01"));
        EXPECT_EQ(equipo.ObtieneNombreEquipo(), QStringLiteral("CAJA01"));
    }
    {
        const VariableDeEntorno pc("COMPUTERNAME", std::nullopt);
        EXPECT_FALSE(equipo.ObtieneNombreEquipo().isEmpty());
    }
    {
        const VariableDeEntorno usuario("USERNAME", QByteArray("operador"));
        EXPECT_EQ(equipo.ObtieneUsuarioWindows(), QStringLiteral("operador"));
    }
    {
        const VariableDeEntorno usuario("USERNAME", std::nullopt);
        const VariableDeEntorno user("USER", QByteArray("pepe"));
        EXPECT_EQ(equipo.ObtieneUsuarioWindows(), QStringLiteral("pepe"));
    }
    {
        const VariableDeEntorno usuario("USERNAME", std::nullopt);
        const VariableDeEntorno user("USER", std::nullopt);
        EXPECT_FALSE(equipo.ObtieneUsuarioWindows().isEmpty());  // the process's account
    }
    // ObtieneCarpetaTrabajo must name an existing, writable directory.
    const QFileInfo trabajo(equipo.ObtieneCarpetaTrabajo());
    EXPECT_TRUE(trabajo.isDir() && trabajo.isWritable());
}

// The launcher is replaced by two recorders, one for URLs and one for programs, and both report
// success, so nothing is really opened. TearDown puts the normal launcher back.
class Lanzamiento : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        Equipo::FijaLanzador({[this](const QUrl& url) {
                                  urls.push_back(url);
                                  return true;
                              },
                              [this](const QString& programa, const QStringList& argumentos, const QString& dir) {
                                  programas.push_back({programa, argumentos, dir});
                                  return true;
                              }});
    }
    void TearDown() override { Equipo::RestableceLanzador(); }

    // Writes the given content, a shell header by default, and adds the owner's execute bit when
    // asked; it returns the full path.
    QString creaArchivo(const char* nombre, bool ejecutable, const QByteArray& contenido = "#!/bin/sh\n") const
    {
        const QString ruta = carpeta.filePath(QString::fromUtf8(nombre));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        f.close();
        // The execute bit is ORed in so the existing read and write bits are kept.
        if (ejecutable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return ruta;
    }

    struct Programa {
        QString programa;
        QStringList argumentos;
        QString carpeta;
    };
    QTemporaryDir carpeta;
    std::vector<QUrl> urls;
    std::vector<Programa> programas;
    Equipo equipo;
};

// A result above 32 means success. The failure values used below are 2 for a missing file and 31
// when no program took the document.
TEST_F(Lanzamiento, WebAddressesAndDocumentsOpenWithTheDesktop)
{
    EXPECT_GT(equipo.EjecutaArchivo(0, QStringLiteral("open"), QStringLiteral("https://example.com/search?q=a+b")), 32);
    EXPECT_GT(equipo.EjecutaArchivo(0, QString(), QStringLiteral("www.example.com")), 32);
    const QString planilla = creaArchivo("historial.xls", false);
    // The sixth argument, 6, does not change where the file goes.
    EXPECT_GT(equipo.EjecutaArchivo(0, QStringLiteral("open"), planilla, QString(), QString(), 6), 32);
    // A document with the execute bit (as on FAT mounts) is still a document.
    const QString marcado = creaArchivo("marcado.xls", true, "<table></table>");
    EXPECT_GT(equipo.EjecutaArchivo(0, QStringLiteral("open"), marcado), 32);
    // Four URLs are recorded, in call order; the document with the execute bit still goes out as a
    // file URL rather than as a program.
    ASSERT_EQ(urls.size(), 4u);
    EXPECT_EQ(urls[3], QUrl::fromLocalFile(marcado));
    EXPECT_EQ(urls[0].toString(), QStringLiteral("https://example.com/search?q=a+b"));
    EXPECT_EQ(urls[1].toString(), QStringLiteral("http://www.example.com"));
    EXPECT_EQ(urls[2], QUrl::fromLocalFile(planilla));
    EXPECT_TRUE(programas.empty());
}

TEST_F(Lanzamiento, ProgramsStartWithTheirArgumentsAsAListNeverThroughAShell)
{
    const QString programa = creaArchivo("otro", true);
    // The parameters are split like a command line: double quotes group words, and ";", "rm",
    // "-rf" and "/" stay plain arguments. The bare name "otro" resolves to the file in the given
    // working folder.
    EXPECT_GT(equipo.EjecutaArchivo(0, QString(), QStringLiteral("otro"),
                                    QStringLiteral("@Server=x;@DbName=y \"dos palabras\" ; rm -rf /"), carpeta.path()),
              32);
    ASSERT_EQ(programas.size(), 1u);
    EXPECT_EQ(programas[0].programa, programa);
    EXPECT_EQ(programas[0].argumentos,
              (QStringList{QStringLiteral("@Server=x;@DbName=y"), QStringLiteral("dos palabras"), QStringLiteral(";"),
                           QStringLiteral("rm"), QStringLiteral("-rf"), QStringLiteral("/")}));
    EXPECT_EQ(programas[0].carpeta, carpeta.path());
}

TEST_F(Lanzamiento, MissingFileIsReportedAndNothingRuns)
{
    // A file that does not exist, or a name that is only blanks, returns 2 and records nothing.
    EXPECT_EQ(equipo.EjecutaArchivo(0, QStringLiteral("open"), carpeta.filePath(QStringLiteral("falta.xls"))), 2);
    EXPECT_EQ(equipo.EjecutaArchivo(0, QStringLiteral("open"), QStringLiteral("  ")), 2);
    EXPECT_TRUE(urls.empty());
    EXPECT_TRUE(programas.empty());
}

// A document goes to the desktop's opener on PATH, and only the opener's exit code says it was
// opened: one that finds no program for it (xdg-open ends with 3 or 4, gio with 2) or no opener at all
// is a failure the caller can tell the user about.
TEST(AbridorDelEscritorio, TheOpenersExitCodeSaysWhetherAProgramTookTheDocument)
{
    struct Caso {
        const char* nombre;
        // Each opener is a script body; an empty one means that opener is not installed for the
        // case.
        QByteArray xdgOpen, gio;  // the opener's shell text after it wrote its arguments; empty: absent
        bool abre;
        bool conOpen;  // gio was the one called: "open" before the path
    };
    const std::vector<Caso> casos = {
        {"xdg-open finds a program", "exit 0", "exit 2", true, false},
        {"xdg-open finds none", "echo 'xdg-open: no method available' >&2; exit 3", "exit 0", false, false},
        {"xdg-open's program fails", "exit 4", "", false, false},
        {"only gio, finds a program", "", "exit 0", true, true},
        {"only gio, finds none", "", "exit 2", false, true},
        {"no opener at all", "", "", false, false},
    };
    QTemporaryDir carpeta;
    const QString planilla = carpeta.filePath(QStringLiteral("historial con blancos.xlsx"));
    // An empty document whose name contains spaces, so the path must reach the opener as one
    // argument.
    QFile(planilla).open(QIODevice::WriteOnly);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const testsupport::AbridorDePrueba abridor;
        if (!c.xdgOpen.isEmpty()) abridor.pon(QStringLiteral("xdg-open"), c.xdgOpen);
        if (!c.gio.isEmpty()) abridor.pon(QStringLiteral("gio"), c.gio);
        // A fresh Equipo, outside the Lanzamiento fixture, so the real path through the openers on
        // PATH runs.
        const long resultado = Equipo().EjecutaArchivo(0, QStringLiteral("open"), planilla);
        if (c.abre) {
            EXPECT_GT(resultado, 32);
        } else {
            // A refusal by the opener, or the absence of any opener, gives 31.
            EXPECT_EQ(resultado, 31);
        }
        // xdg-open gets only the path, and gio is called only when xdg-open is missing, with
        // "open" before the path. In the second case xdg-open fails with 3 and gio is still not
        // called.
        const QStringList esperados = c.xdgOpen.isEmpty() && c.gio.isEmpty() ? QStringList{}
                                      : c.conOpen ? QStringList{QStringLiteral("open"), planilla}
                                                  : QStringList{planilla};
        EXPECT_EQ(abridor.recibidos(), esperados);
    }
}

// Outside a desktop environment xdg-open stays until the program it started ends: once the short
// wait is over the document counts as opened, and the opener goes on by itself.
TEST(AbridorDelEscritorio, AnOpenerStillRunningAfterTheWaitHasOpenedTheDocument)
{
    // The wait is cut to 100 ms for this test and set back to 0 at its end.
    Equipo::FijaEsperaAbridor(std::chrono::milliseconds(100));
    QTemporaryDir carpeta;
    const QString planilla = carpeta.filePath(QStringLiteral("h.xlsx"));
    QFile(planilla).open(QIODevice::WriteOnly);
    const testsupport::AbridorDePrueba abridor;
    // Its late failure would say "not opened" had it been waited for to its end.
    abridor.pon(QStringLiteral("xdg-open"), "/bin/sleep 2; exit 3");
    // The two-second sleep outlasts the wait, so the result is success despite the opener's later
    // exit 3.
    EXPECT_GT(Equipo().EjecutaArchivo(0, QStringLiteral("open"), planilla), 32);
    Equipo::FijaEsperaAbridor(std::chrono::milliseconds(0));
}

// Each "description|pattern" pair becomes "description (pattern)", with semicolons between
// patterns turned into spaces; an empty filter string gives an empty list.
TEST(DialogoArchivo, FiltersTurnIntoQtsForm)
{
    EXPECT_EQ(DialogoArchivo::FiltrosQt(QStringLiteral("Ingrese un nombre|*.xls")),
              QStringList{QStringLiteral("Ingrese un nombre (*.xls)")});
    EXPECT_EQ(DialogoArchivo::FiltrosQt(QStringLiteral("Imágenes|*.jpg;*.png|Todos|*.*")),
              (QStringList{QStringLiteral("Imágenes (*.jpg *.png)"), QStringLiteral("Todos (*.*)")}));
    EXPECT_TRUE(DialogoArchivo::FiltrosQt(QString()).isEmpty());
}

TEST(DialogoArchivo, ShowsTheRequestAndGivesTheChosenNameOrCancel)
{
    std::vector<DialogoArchivo::Pedido> pedidos;
    std::optional<QString> respuesta = QStringLiteral("/tmp/hist.xls");
    // The test answer replaces the real dialog: it records each request and returns the chosen
    // name, or nothing to mean cancel.
    DialogoArchivo::FijaRespuestaPrueba([&](const DialogoArchivo::Pedido& p) {
        pedidos.push_back(p);
        return respuesta;
    });

    DialogoArchivo dialogo;
    dialogo.Filtro = QStringLiteral("Texto|*.txt|Ingrese un nombre|*.xls");
    dialogo.TituloDialogo = QStringLiteral("Buscar Archivos");
    // IndiceFiltro counts from 1: the value 2 selects "Ingrese un nombre (*.xls)", the second
    // pair, as checked below.
    dialogo.IndiceFiltro = 2;
    dialogo.OpcionDialogo = true;
    dialogo.MuestraGuardar();
    EXPECT_EQ(dialogo.NombreArchivo, QStringLiteral("/tmp/hist.xls"));
    EXPECT_FALSE(dialogo.Cancelado);

    // With no answer the dialog counts as cancelled, and NombreArchivo is emptied.
    respuesta.reset();
    dialogo.MuestraAbrir();
    EXPECT_EQ(dialogo.NombreArchivo, QString());
    EXPECT_TRUE(dialogo.Cancelado);
    // An empty function puts the real dialog back.
    DialogoArchivo::FijaRespuestaPrueba({});

    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_TRUE(pedidos[0].guardar);
    EXPECT_FALSE(pedidos[1].guardar);
    EXPECT_EQ(pedidos[0].titulo, QStringLiteral("Buscar Archivos"));
    EXPECT_EQ(pedidos[0].filtroQt, QStringLiteral("Texto (*.txt);;Ingrese un nombre (*.xls)"));
    EXPECT_EQ(pedidos[0].filtroElegido, QStringLiteral("Ingrese un nombre (*.xls)"));
    // The open request proposes the name left by the previous save, "/tmp/hist.xls".
    EXPECT_EQ(pedidos[1].nombrePropuesto, QStringLiteral("/tmp/hist.xls"));
}

}  // namespace
