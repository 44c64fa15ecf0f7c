// Small start-up helpers: the host part of a server text and the settings-file section of the machine.
#include "session/ModInicio.h"

#include <gtest/gtest.h>

namespace {

TEST(ObtieneIP, PartedelHostDeCadaFormaDeServidor)
{
    struct Caso {
        const char* servidor;
        const char* host;
    };
    const Caso casos[] = {
        {"tcp/SRV01:1433", "SRV01"},
        {"SRV01:1433", "SRV01"},
        {"SRV01\\SQL2019", "SRV01\\SQL2019"},
        {"", ""},
        {"a/b/c:1", "b/c"},
        {" srv ", " srv "},
        {"192.168.0.10", "192.168.0.10"},
        // The embedded server names a folder: it stays whole, "/" and ":" included.
        {"sqlite:/tmp/demo", "sqlite:/tmp/demo"},
        {"SQLite:/datos/a:b", "SQLite:/datos/a:b"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(sesion::ObtieneIP(QString::fromUtf8(c.servidor)), QString::fromUtf8(c.host)) << c.servidor;
}

TEST(SeccionIniEquipo, MayusculasYCorteACincuentaCaracteres)
{
    EXPECT_EQ(sesion::SeccionIniEquipo(QStringLiteral("pc-caja"), QStringLiteral("ana")),
              QStringLiteral("PC-CAJA|ANA"));

    const QString equipo(30, QLatin1Char('e'));
    const QString usuario(29, QLatin1Char('u'));
    const QString cortada = sesion::SeccionIniEquipo(equipo, usuario);
    EXPECT_EQ(cortada.size(), 50);
    EXPECT_EQ(cortada, (equipo + QStringLiteral("|") + usuario).toUpper().left(50));

    const QString justa = sesion::SeccionIniEquipo(QString(40, QLatin1Char('E')), QString(9, QLatin1Char('U')));
    EXPECT_EQ(justa.size(), 50);
    // Trailing blanks do not count toward the limit: a trimmed length of exactly 50 is kept whole.
    const QString conBlancos =
        sesion::SeccionIniEquipo(QString(40, QLatin1Char('E')), QString(9, QLatin1Char('U')) + QStringLiteral("   "));
    EXPECT_EQ(conBlancos.size(), 53);
}

}  // namespace
