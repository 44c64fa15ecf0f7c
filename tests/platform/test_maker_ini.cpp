// INI files with Windows' semantics: case-insensitive sections and keys, first match wins,
// trimmed values, defaults for whatever is missing, and writes that keep the rest of the file.
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"
#include "platform/maker/ArchivoIni.h"
#include "platform/maker/AuxiliarInicio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using zz::ArchivoIni;

// The program folder is set to the temporary folder, so bare file names such as "kv512rz.ini"
// resolve inside it; TearDown forgets that folder again.
class Ini : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        zz::AuxiliarInicio().FijaCarpetaPrograma(carpeta.path());
    }
    void TearDown() override { zz::AuxiliarInicio::OlvidaCarpetaPrograma(); }

    QString ruta(const char* nombre) const { return carpeta.filePath(QString::fromUtf8(nombre)); }
    // Writes raw bytes; the ASSERT inside this void helper only returns from the helper itself.
    void escribe(const char* nombre, const QByteArray& bytes) const
    {
        QFile f(ruta(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray lee(const char* nombre) const
    {
        QFile f(ruta(nombre));
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir carpeta;
    ArchivoIni ini;
};

// The sample holds a comment line, spaces around a key and its value, a quoted value, an empty
// value, a commented-out key, a repeated key, and a second "[general]" section that differs only
// in case.
const QByteArray kMuestra = "; comentario\r\n"
                            "[General]\r\n"
                            "Clave1 = valor uno \r\n"
                            "clave2=\"  con comillas  \"\r\n"
                            "Vacia=\r\n"
                            ";Clave3=comentada\r\n"
                            "Clave1=repetida\r\n"
                            "\r\n"
                            "[Otra]\r\n"
                            "Clave1=otra\r\n"
                            "[general]\r\n"
                            "SoloEnSegunda=x\r\n";

// The file is written in lower case and read through "KV512rz.INI", so the file name is matched
// ignoring case. Traced: Clave1 gives the trimmed first value, not "repetida"; quotes are removed
// but the inner spaces kept; an empty value gives "", not the default; SoloEnSegunda gives "def"
// because only the first [General] is read.
TEST_F(Ini, ReadsWithWindowsRules)
{
    escribe("kv512rz.ini", kMuestra);
    const struct {
        const char* seccion;
        const char* clave;
        const char* esperado;
    } casos[] = {{"General", "Clave1", "valor uno"},
                 {"GENERAL", "CLAVE1", "valor uno"},
                 {" general ", " clave1 ", "valor uno"},
                 {"General", "clave2", "  con comillas  "},
                 {"General", "Vacia", ""},
                 {"General", "Clave3", "def"},
                 {"General", "Falta", "def"},
                 {"otra", "clave1", "otra"},
                 {"Nada", "Clave1", "def"},
                 {"General", "SoloEnSegunda", "def"}};
    for (const auto& c : casos)
        EXPECT_EQ(ini.LeeValorIni(QStringLiteral("KV512rz.INI"), QString::fromUtf8(c.seccion),
                                  QString::fromUtf8(c.clave), QStringLiteral("def")),
                  QString::fromUtf8(c.esperado))
            << c.seccion << "/" << c.clave;
}

TEST_F(Ini, MissingFileGivesTheDefault)
{
    EXPECT_EQ(
        ini.LeeValorIni(QStringLiteral("noexiste.ini"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("0")),
        QStringLiteral("0"));
    // When no default is passed, the default is an empty string.
    EXPECT_EQ(ini.LeeValorIni(ruta("tampoco.ini"), QStringLiteral("A"), QStringLiteral("B")), QString());
}

// Something else under the settings file's name: a folder, a pipe nobody writes (which would hold the
// program for ever), a file far larger than settings are. Each gives the defaults at once, is said once
// with why, and is never replaced by a write.
TEST_F(Ini, WhatIsNoSettingsFileGivesTheDefaultAtOnceAndIsNeverOverwritten)
{
    // Scripted dialogs stand in for the screen so each notice can be counted and answered; the
    // screen service is restored at the end.
    const auto dialogos = std::make_shared<ui::ScriptedDialogs>();
    ui::setDialogService(dialogos);
    struct Caso {
        const char* nombre;
        std::function<void(const QString&)> crea;
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {"carpeta.ini", [](const QString& r) { ASSERT_TRUE(QDir().mkdir(r)); }, "es una carpeta"},
        {"kv512rz.ini", [](const QString& r) { ASSERT_EQ(::mkfifo(QFile::encodeName(r).constData(), 0600), 0); },
         "es una tubería"},
        {"enorme.ini",
         [](const QString& r) {
             QFile f(r);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // resize makes a 64 MiB file without writing its data.
             ASSERT_TRUE(f.resize(64LL * 1024 * 1024));
         },
         "supera los"},
    };
    std::size_t avisos = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString r = ruta(c.nombre);
        c.crea(r);
        // One OK is queued per case, and the shown count rises by exactly one, so two reads and a
        // write of the same bad name give one notice between them.
        dialogos->answer(ui::vbOK);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(ini.LeeValorIni(r, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("7")),
                  QStringLiteral("7"));
        EXPECT_EQ(ini.LeeValorIni(r, QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("8")),
                  QStringLiteral("8"));
        EXPECT_FALSE(ini.GrabaValorIni(r, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1")));
        // Two seconds is the limit: a pipe that nobody writes would block a read.
        EXPECT_LT(reloj.elapsed(), 2000);
        ASSERT_EQ(dialogos->shown().size(), ++avisos);
        EXPECT_TRUE(dialogos->shown().back().prompt.contains(QString::fromUtf8(c.motivo)))
            << dialogos->shown().back().prompt.toStdString();
        EXPECT_TRUE(dialogos->allAnswersUsed());
        const QFileInfo info(r);
        // The large file keeps its exact size, and the folder and the pipe are not files at all,
        // so the write replaced nothing.
        EXPECT_TRUE(!info.isFile() || info.size() == 64LL * 1024 * 1024);
    }
    ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
}

// Writing through differently cased names changes only the first Clave1 line, to "Clave1=nuevo"
// with its CRLF; the repeated key, the comments and the second [general] stay as they were.
TEST_F(Ini, WritingChangesOnlyTheKeyAndKeepsCommentsAndLineBreaks)
{
    escribe("kv512rz.ini", kMuestra);
    ASSERT_TRUE(ini.GrabaValorIni(QStringLiteral("KV512RZ.INI"), QStringLiteral("GENERAL"), QStringLiteral("CLAVE1"),
                                  QStringLiteral("nuevo")));
    QByteArray esperado = kMuestra;
    esperado.replace("Clave1 = valor uno \r\n", "Clave1=nuevo\r\n");
    EXPECT_EQ(lee("kv512rz.ini"), esperado);  // same file, not a second one in other letter case
}

// A new key goes after the last key of its section, before the blank line; a new section is added
// at the end after a blank line; a line break inside a value is written as a space.
TEST_F(Ini, WritingAddsAMissingKeyInItsSectionAndAMissingSectionAtTheEnd)
{
    escribe("a.ini", "[Uno]\nx=1\n\n[Dos]\ny=2\n");
    ASSERT_TRUE(
        ini.GrabaValorIni(QStringLiteral("a.ini"), QStringLiteral("uno"), QStringLiteral("z"), QStringLiteral("3")));
    ASSERT_TRUE(ini.GrabaValorIni(QStringLiteral("a.ini"), QStringLiteral("Tres"), QStringLiteral("w"),
                                  QStringLiteral("línea1\nlínea2")));
    EXPECT_EQ(QString::fromUtf8(lee("a.ini")),
              QStringLiteral("[Uno]\nx=1\nz=3\n\n[Dos]\ny=2\n\n[Tres]\nw=línea1 línea2\n"));
    EXPECT_EQ(ini.LeeValorIni(QStringLiteral("a.ini"), QStringLiteral("UNO"), QStringLiteral("Z")),
              QStringLiteral("3"));
}

// A file that does not exist yet is written as UTF-8 with LF line endings, and reading it back
// matches names ignoring case, including the accented letter.
TEST_F(Ini, NewFileIsCreatedAsUtf8)
{
    ASSERT_TRUE(
        ini.GrabaValorIni(ruta("nuevo.ini"), QStringLiteral("Sección"), QStringLiteral("Año"), QStringLiteral("Peña")));
    EXPECT_EQ(lee("nuevo.ini"), QStringLiteral("[Sección]\nAño=Peña\n").toUtf8());
    EXPECT_EQ(ini.LeeValorIni(ruta("nuevo.ini"), QStringLiteral("SECCIÓN"), QStringLiteral("año")),
              QStringLiteral("Peña"));
}

// Bytes that are not valid UTF-8 are read as Windows-1252, and the rewrite keeps that encoding and
// the CRLF line endings.
TEST_F(Ini, Windows1252FileIsReadAndStaysWindows1252)
{
    const QByteArray ansi = rt::toWindows1252(QStringLiteral("; configuración\r\n[Sección]\r\nNombre=Peña\r\n"));
    ASSERT_FALSE(rt::isValidUtf8(ansi));
    escribe("ansi.ini", ansi);
    EXPECT_EQ(ini.LeeValorIni(QStringLiteral("ansi.ini"), QStringLiteral("Sección"), QStringLiteral("nombre")),
              QStringLiteral("Peña"));

    ASSERT_TRUE(ini.GrabaValorIni(QStringLiteral("ansi.ini"), QStringLiteral("Sección"), QStringLiteral("Ciudad"),
                                  QStringLiteral("Córdoba")));
    EXPECT_EQ(lee("ansi.ini"),
              rt::toWindows1252(QStringLiteral("; configuración\r\n[Sección]\r\nNombre=Peña\r\nCiudad=Córdoba\r\n")));
}

// The UTF-8 byte order mark is kept when the value is rewritten.
TEST_F(Ini, Utf8FileWithByteOrderMarkKeepsIt)
{
    escribe("bom.ini", QByteArray("\xEF\xBB\xBF[A]\nb=ñ\n"));
    EXPECT_EQ(ini.LeeValorIni(QStringLiteral("bom.ini"), QStringLiteral("A"), QStringLiteral("B")),
              QStringLiteral("ñ"));
    ASSERT_TRUE(
        ini.GrabaValorIni(QStringLiteral("bom.ini"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("ü")));
    EXPECT_EQ(lee("bom.ini"), QByteArray("\xEF\xBB\xBF[A]\nb=\xC3\xBC\n"));
}

// Missing folders are not created, and the write reports failure.
TEST_F(Ini, UnwritablePlaceReportsFailure)
{
    EXPECT_FALSE(
        ini.GrabaValorIni(ruta("no/existe/x.ini"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("1")));
}

}  // namespace
