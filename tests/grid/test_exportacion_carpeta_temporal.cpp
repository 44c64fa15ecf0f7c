// Where the grid's "X" puts the workbook when nobody set a folder for it: the temporary folder that
// TMPDIR names when it exists, else the system's, and the user who has no program for workbooks is
// told a whole path, whatever TMPDIR says.
#include "GrillaFixture.h"
#include "LectorXlsx.h"
#include "platform/App.h"
#include "support/AbridorDePrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace gridtest {
namespace {

// TMPDIR as a case sets it, put back as it was at the end of the case.
class TmpdirDelCasoExportado {
public:
    explicit TmpdirDelCasoExportado(const std::optional<QByteArray>& valor)
            : tenia_(qEnvironmentVariableIsSet("TMPDIR")), antes_(qgetenv("TMPDIR"))
    {
        if (valor)
            qputenv("TMPDIR", *valor);
        else
            qunsetenv("TMPDIR");
    }
    ~TmpdirDelCasoExportado()
    {
        if (tenia_)
            qputenv("TMPDIR", antes_);
        else
            qunsetenv("TMPDIR");
    }
    TmpdirDelCasoExportado(const TmpdirDelCasoExportado&) = delete;
    TmpdirDelCasoExportado& operator=(const TmpdirDelCasoExportado&) = delete;

private:
    bool tenia_;
    QByteArray antes_;
};

class ExportacionATemporal : public ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        ASSERT_TRUE(propia.isValid());
        grid::FijaCarpetaExportacion(QString());  // the temporary folder, as the program has it
        zz::Equipo::RestableceLanzador();         // the desktop's own opener, as the test's PATH offers it
        auditoria(A, 2);
        carga(Historial(A));
    }
    void TearDown() override
    {
        for (const QString& archivo : escritos) QFile::remove(archivo);
        ConBase::TearDown();
    }

    static QStringList libros(const QDir& carpeta)
    {
        return carpeta.entryList({QStringLiteral("Exportacion_*.xlsx")}, QDir::Files);
    }

    QTemporaryDir propia;  // made while TMPDIR is still the test run's own
    QStringList escritos;  // the workbooks the cases wrote, removed at the end
};

TEST_F(ExportacionATemporal, TheWorkbookLiesInAnExistingFolderNamedByItsWholePath)
{
    const QString faltante = propia.filePath(QStringLiteral("no_existe"));
    struct Caso {
        const char* nombre;
        std::optional<QByteArray> tmpdir;
        QString carpeta;  // where the workbook must lie
    };
    const std::vector<Caso> casos = {
        {"TMPDIR names an existing folder", propia.path().toUtf8(), propia.path()},
        {"TMPDIR names a missing folder", QFile::encodeName(faltante), QStringLiteral("/tmp")},
        {"TMPDIR names a missing folder by a relative name", QByteArray("no_existe_tampoco"), QStringLiteral("/tmp")},
        {"TMPDIR empty", QByteArray(), QStringLiteral("/tmp")},
        {"TMPDIR unset", std::nullopt, QStringLiteral("/tmp")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos->answer(ui::vbOK);
        const std::size_t avisos = dialogos->shown().size();
        const QStringList enCarpeta = libros(QDir(c.carpeta));
        const QStringList enLaDeTrabajo = libros(QDir::current());
        QStringList recibidos;
        {
            // Made under the run's own TMPDIR; PATH comes back at its end, for the reader's unzip.
            const testsupport::AbridorDePrueba abridor;
            abridor.pon(QStringLiteral("xdg-open"), "echo 'xdg-open: no method available for opening' >&2; exit 3");
            const TmpdirDelCasoExportado tmpdir(c.tmpdir);
            grilla->Toolbar1_ButtonClick(QStringLiteral("Excel"));
            recibidos = abridor.recibidos();
        }
        QStringList nuevos = libros(QDir(c.carpeta));
        for (const QString& a : enCarpeta) nuevos.removeOne(a);
        for (const QString& a : nuevos) escritos << QDir(c.carpeta).absoluteFilePath(a);
        QStringList perdidos = libros(QDir::current());  // what would be left in the working folder
        for (const QString& a : enLaDeTrabajo) perdidos.removeOne(a);
        for (const QString& a : perdidos) escritos << QDir::current().absoluteFilePath(a);
        EXPECT_TRUE(perdidos.isEmpty()) << perdidos.join(u' ').toStdString();
        ASSERT_EQ(nuevos.size(), 1);
        const QString escrito = QDir(c.carpeta).absoluteFilePath(nuevos.front());
        EXPECT_FALSE(QFileInfo::exists(faltante));
        EXPECT_EQ(LectorXlsx(escrito).celda(QStringLiteral("B1")).valor, QStringLiteral("CUENTA"));
        EXPECT_EQ(recibidos, QStringList{escrito});

        ASSERT_EQ(dialogos->shown().size(), avisos + 1);
        const QString aviso = dialogos->shown().back().prompt;
        const QString ruta = aviso.section(QStringLiteral("\r\n"), -1);
        EXPECT_TRUE(ruta.startsWith(u'/')) << aviso.toStdString();
        EXPECT_EQ(ruta, escrito);
    }
}

}  // namespace
}  // namespace gridtest
