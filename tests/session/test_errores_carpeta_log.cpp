// The error log's folder: the first of TEMP, TMP and TMPDIR that names an existing folder. A
// variable naming a missing one is passed over, so the line is not lost.
#include "SesionFixture.h"
#include "session/ModErrores.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

using sesiontest::ConBase;

// The three variables as a case sets them, put back as they were at the end of the case.
class VariablesDelLogDeErrores {
public:
    VariablesDelLogDeErrores(const std::optional<QString>& temp, const std::optional<QString>& tmp,
                             const std::optional<QString>& tmpdir)
    {
        pon("TEMP", temp);
        pon("TMP", tmp);
        pon("TMPDIR", tmpdir);
    }
    ~VariablesDelLogDeErrores()
    {
        for (const Guardada& g : guardadas_) {
            if (g.valor)
                qputenv(g.nombre, *g.valor);
            else
                qunsetenv(g.nombre);
        }
    }
    VariablesDelLogDeErrores(const VariablesDelLogDeErrores&) = delete;
    VariablesDelLogDeErrores& operator=(const VariablesDelLogDeErrores&) = delete;

private:
    struct Guardada {
        const char* nombre;
        std::optional<QByteArray> valor;
    };
    void pon(const char* nombre, const std::optional<QString>& valor)
    {
        guardadas_.push_back(
            {nombre, qEnvironmentVariableIsSet(nombre) ? std::optional(qgetenv(nombre)) : std::nullopt});
        if (valor)
            qputenv(nombre, valor->toUtf8());
        else
            qunsetenv(nombre);
    }
    std::vector<Guardada> guardadas_;
};

class CarpetaDelLog : public ConBase {};

TEST_F(CarpetaDelLog, TheLineGoesToTheFirstVariableNamingAnExistingFolder)
{
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    const QString faltante = carpetaLog.filePath(QStringLiteral("no_existe"));
    struct Caso {
        const char* nombre;
        std::optional<QString> temp, tmp, tmpdir;
        QString carpeta;  // where the line must land
    };
    const std::vector<Caso> casos = {
        {"TEMP exists", carpetaLog.path(), otra.path(), otra.path(), carpetaLog.path()},
        {"TEMP missing, TMP exists", faltante, otra.path(), std::nullopt, otra.path()},
        {"TEMP and TMP missing, TMPDIR exists", faltante, faltante, otra.path(), otra.path()},
        {"TEMP blank, TMP missing, TMPDIR exists", QStringLiteral("  "), faltante, carpetaLog.path(),
         carpetaLog.path()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const QString& carpeta : {carpetaLog.path(), otra.path()})
            QFile::remove(QDir(carpeta).filePath(QStringLiteral("VXERR.LOG")));
        dialogos->answer(ui::vbIgnore);
        {
            const VariablesDelLogDeErrores variables(c.temp, c.tmp, c.tmpdir);
            sesion::MuestraError(rt::RuntimeError(5, QStringLiteral("Llamada no valida")));
        }
        QFile log(QDir(c.carpeta).filePath(QStringLiteral("VXERR.LOG")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().endsWith("Respondio : Ignorar\r\n"));
        EXPECT_FALSE(QFile::exists(faltante));
    }
}

}  // namespace
