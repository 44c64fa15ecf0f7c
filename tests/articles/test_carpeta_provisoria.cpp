// The clean-up of picture staging folders left by saves that never finished: it removes only the
// save's own stale folders, with what they hold, and never a user's folder or anything a link reaches.
#include "articles/CarpetaProvisoria.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum class Forma {
    Propia,          // made by the save: its name pattern and its mark
    Carpeta,         // a plain folder with content
    EnlaceACarpeta,  // a link to a folder with content (and a mark) outside the pictures folder
};

struct Caso {
    const char* nombre;  // for Propia: nothing, the save names it
    Forma forma;
    bool vieja;
    bool borrada;
};

void Escribe(const QString& ruta, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Two hours back, on the entry itself (a link's own time, not its target's).
void Envejece(const QString& ruta)
{
    const timespec hace{::time(nullptr) - 7200, 0};
    const timespec tiempos[2] = {hace, hace};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), tiempos, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(CarpetaProvisoria, SoloSeBorranLasPropiasViejasYNuncaLoQueUnEnlaceAlcanza)
{
    QTemporaryDir fotos, afuera;
    ASSERT_TRUE(fotos.isValid() && afuera.isValid());
    const QString carpeta = fotos.path() + u'/';
    // Outside the pictures folder: what links point at, which must stay whole.
    Escribe(afuera.filePath(QStringLiteral("ajena/foto.jpg")), "ajena");
    Escribe(afuera.filePath(QStringLiteral("ajena/") + articulos::MarcaProvisoria), "marca");

    const Caso casos[] = {
        {nullptr, Forma::Propia, true, true},
        {nullptr, Forma::Propia, false, false},
        {".grabando-fotos del usuario", Forma::Carpeta, true, false},
        {".grabando-", Forma::Carpeta, true, false},
        {".grabando-viejas", Forma::Carpeta, true, false},
        {".grabando-Ab12Cd", Forma::Carpeta, true, false},  // the save's pattern, without its mark
        {".grabando-Xy34Zw", Forma::EnlaceACarpeta, true, false},
    };
    std::vector<QString> rutas;
    std::vector<std::unique_ptr<QTemporaryDir>> propias;
    for (const Caso& c : casos) {
        QString ruta;
        switch (c.forma) {
        case Forma::Propia: {
            auto propia = articulos::CreaCarpetaProvisoria(carpeta);
            ASSERT_TRUE(propia);
            propia->setAutoRemove(false);
            ruta = propia->path();
            Escribe(ruta + QStringLiteral("/A1.jpg"), "foto");
            Escribe(ruta + QStringLiteral("/chicas/A1.bmp"), "miniatura");
            // A link inside to a folder with content: removed where it stands, never followed.
            ASSERT_EQ(::symlink(QFile::encodeName(afuera.filePath(QStringLiteral("ajena"))).constData(),
                                QFile::encodeName(ruta + QStringLiteral("/enlace")).constData()),
                      0);
            propias.push_back(std::move(propia));
            break;
        }
        case Forma::Carpeta:
            ruta = carpeta + QString::fromUtf8(c.nombre);
            Escribe(ruta + QStringLiteral("/mia.jpg"), "del usuario");
            break;
        case Forma::EnlaceACarpeta:
            ruta = carpeta + QString::fromUtf8(c.nombre);
            ASSERT_EQ(::symlink(QFile::encodeName(afuera.filePath(QStringLiteral("ajena"))).constData(),
                                QFile::encodeName(ruta).constData()),
                      0);
            Envejece(afuera.filePath(QStringLiteral("ajena")));
            break;
        }
        if (c.vieja) Envejece(ruta);
        rutas.push_back(ruta);
    }

    articulos::BorraProvisoriasViejas(carpeta);

    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(rutas[i].toStdString());
        const QFileInfo info(rutas[i]);
        if (c.borrada) {
            EXPECT_FALSE(info.exists() || info.isSymLink());
            continue;
        }
        ASSERT_TRUE(info.exists());
        switch (c.forma) {
        case Forma::Propia: EXPECT_TRUE(QFileInfo::exists(rutas[i] + QStringLiteral("/chicas/A1.bmp"))); break;
        case Forma::Carpeta: EXPECT_TRUE(QFileInfo::exists(rutas[i] + QStringLiteral("/mia.jpg"))); break;
        case Forma::EnlaceACarpeta: EXPECT_TRUE(info.isSymLink()); break;
        }
    }
    EXPECT_TRUE(QFileInfo::exists(afuera.filePath(QStringLiteral("ajena/foto.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(afuera.filePath(QStringLiteral("ajena/") + articulos::MarcaProvisoria)));
    for (auto& propia : propias) propia->setAutoRemove(true);
}

}  // namespace
