// Article picture files: the folder rules, names and deletion, the fitting arithmetic, the
// thumbnails as tables of sizes, and the preview download that never touches a pasted picture.
#include "ServiciosFixture.h"
#include "article_services/Rt_ImgThumbs.h"
#include "article_services/Stuff10.h"
#include "session/ServidorHttpPrueba.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <functional>
#include <sys/stat.h>

using namespace artsvc;
using sesiontest::RespuestaPrueba;
using sesiontest::ServidorHttpPrueba;

namespace {

// Tests the article picture services inside a temporary program folder supplied by the
// ConServicios fixture. They cover path resolution, proportional fitting, thumbnail generation,
// refusal of unreadable or hostile sources, deletion of an article's files, base names, centring a
// picture on a surface and the barcode preview download against a local HTTP test server. The
// helpers build paths under the program folder, write bytes after creating parent folders, encode
// a solid red picture in a chosen format and read a file back as bytes. Several tests generate
// good thumbnails first so that later failing calls can be compared against those bytes.
class Imagenes : public artsvctest::ConServicios {
protected:
    // Always joins with '/', so prog() with no argument is the program folder with a trailing
    // slash.
    QString prog(const QString& resto = {}) const { return programa.path() + u'/' + resto; }
    static void escribe(const QString& ruta, const QByteArray& bytes)
    {
        // Parent folders are created first because tests write straight into nested folders such
        // as Fotos/thumbs0 that do not exist yet.
        QDir().mkpath(QFileInfo(ruta).path());
        QFile f(ruta);
        // A fatal assertion in this void helper only returns from the helper; the calling test
        // goes on, already marked failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray imagen(int ancho, int alto, const char* formato)
    {
        QImage i(ancho, alto, QImage::Format_RGB32);
        i.fill(Qt::red);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        i.save(&b, formato);
        return bytes;
    }
    static QByteArray lee(const QString& ruta)
    {
        QFile f(ruta);
        // A file that cannot be opened reads as empty bytes, so comparisons against a missing file
        // fail instead of crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Imagenes, RutaAbsolutaResolvesFoldersAndFiles)
{
    // An existing folder with a dot in its name, to contrast with Nuevas.2025, which does not
    // exist.
    QDir().mkpath(prog(QStringLiteral("Fotos.2024")));
    struct Caso {
        QString ruta;
        QString esperado;
    };
    // Backslashes become slashes and relative names resolve under the program folder. Folders gain
    // a trailing slash, and "ab" resolves to an empty string. A dotted name that does not exist,
    // like Nuevas.2025, is taken as a file and gets no slash.
    const Caso casos[] = {
        {QStringLiteral("Imagenes"), prog(QStringLiteral("Imagenes/"))},
        {QStringLiteral("Imagenes\\1.jpg"), prog(QStringLiteral("Imagenes/1.jpg"))},
        {QStringLiteral("D:\\Fotos"), QStringLiteral("D:/Fotos/")},
        {QStringLiteral("D:\\Fotos\\x.jpg"), QStringLiteral("D:/Fotos/x.jpg")},
        {QStringLiteral("\\\\srv\\fotos"), QStringLiteral("//srv/fotos/")},
        {QStringLiteral("/srv/fotos"), QStringLiteral("/srv/fotos/")},
        {QStringLiteral("/srv/fotos/"), QStringLiteral("/srv/fotos/")},
        {QStringLiteral("ab"), QString()},
        {QStringLiteral("\\Fotos"), prog(QStringLiteral("/Fotos/"))},
        {QStringLiteral("Nuevas.2025"), prog(QStringLiteral("Nuevas.2025"))},
        // A folder whose name holds a dot and exists is a folder, so what callers append stays inside.
        {QStringLiteral("Fotos.2024"), prog(QStringLiteral("Fotos.2024/"))},
        {QStringLiteral("/home/ana.perez/Imagenes"), QStringLiteral("/home/ana.perez/Imagenes/")},
    };
    for (const Caso& c : casos) EXPECT_EQ(RutaAbsoluta(c.ruta), c.esperado) << c.ruta.toStdString();
}

TEST_F(Imagenes, FittingKeepsProportionsAndNeverEnlarges)
{
    struct Caso {
        // Source width and height, box width and height, then the expected fitted width and
        // height.
        float w, h, mw, mh, ew, eh;
    };
    // Worked example: 600x800 into 20x24 compares 20/600 ≈ 0.033 with 24/800 = 0.03 and takes the
    // smaller, giving 18x24. Likewise 40x41 gives 20x20.5. A picture already inside the box, like
    // 10x12 or 100x90, keeps its size.
    const Caso casos[] = {
        {1000, 750, 20, 24, 20, 15},  {600, 800, 20, 24, 18, 24}, {500, 500, 20, 24, 20, 20},
        {40, 41, 20, 24, 20, 20.5f},  {10, 12, 20, 24, 10, 12},   {600, 800, 300, 360, 270, 360},
        {100, 90, 300, 360, 100, 90},
    };
    for (const Caso& c : casos) {
        float w = 0, h = 0;
        AjustarTamano(c.w, c.h, c.mw, c.mh, w, h);
        EXPECT_NEAR(w, c.ew, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(h, c.eh, 1e-3) << c.w << "x" << c.h;
    }
    // A zero first dimension; the expectation is that the second value is reset from 7 to 0.
    float a = 0, b = 7;
    ReducirProporcional(a, b, 3);
    EXPECT_EQ(b, 0.0f);
}

TEST_F(Imagenes, ThumbnailSizesFollowTheBoxes)
{
    struct Caso {
        QSize foto;
        // i runs over CajasMiniaturas, so that list must have no more than five boxes for
        // esperados[i] to stay in range.
        std::array<QSize, 5> esperados;
    };
    // A 1x1000 photo scales its width to 0.024 but keeps 1 pixel. In the first box, 40x41 gives
    // 20.5 in height, which becomes 20. Larger boxes never enlarge it past 40x41.
    const Caso casos[] = {
        {{1000, 750}, {QSize(20, 15), QSize(60, 45), QSize(100, 75), QSize(200, 150), QSize(300, 225)}},
        {{600, 800}, {QSize(18, 24), QSize(60, 80), QSize(90, 120), QSize(180, 240), QSize(270, 360)}},
        {{40, 41}, {QSize(20, 20), QSize(40, 41), QSize(40, 41), QSize(40, 41), QSize(40, 41)}},
        {{1, 1000}, {QSize(1, 24), QSize(1, 80), QSize(1, 120), QSize(1, 240), QSize(1, 360)}},
    };
    for (const Caso& c : casos)
        for (std::size_t i = 0; i < CajasMiniaturas.size(); ++i)
            EXPECT_EQ(TamanoMiniatura(c.foto, CajasMiniaturas[i].caja), c.esperados[i])
                << c.foto.width() << "x" << c.foto.height() << " " << CajasMiniaturas[i].carpeta;
}

TEST_F(Imagenes, GenerarMiniaturasCopiesThePictureAndWritesFiveBitmaps)
{
    const QString origen = enTemporal(QStringLiteral("elegida.gif"));
    escribe(origen, imagen(600, 800, "PNG"));  // a PNG named .gif: read by its content
    QString carpeta = QStringLiteral("Fotos");
    QString destino;
    // The folder is passed relative and comes back with a trailing slash. destino is the folder
    // plus the code and .jpg.
    ASSERT_TRUE(GenerarMiniaturas(carpeta, origen, QStringLiteral("A1"), 0, destino, true));
    EXPECT_EQ(carpeta, QStringLiteral("Fotos/"));
    EXPECT_EQ(destino, QStringLiteral("Fotos/A1.jpg"));
    // The copy is byte for byte, so the PNG content now sits under a .jpg name.
    EXPECT_EQ(lee(prog(QStringLiteral("Fotos/A1.jpg"))), lee(origen)) << "copied byte for byte";
    const QSize tamanos[] = {{18, 24}, {60, 80}, {90, 120}, {180, 240}, {270, 360}};
    for (int i = 0; i < 5; ++i) {
        // Thumbnail i lives in thumbs<i> as a BMP named by the code. Its size matches the 600x800
        // row of the size table.
        QImageReader lector(prog(QStringLiteral("Fotos/thumbs%1/A1.bmp").arg(i)));
        EXPECT_EQ(lector.format(), QByteArray("bmp"));
        EXPECT_EQ(lector.size(), tamanos[i]) << i;
    }

    // The article's own picture chosen again: nothing copied, thumbnails rebuilt from it.
    QFile::remove(prog(QStringLiteral("Fotos/thumbs0/A1.bmp")));
    // With index 3, destino gets the _3 suffix even though the source is the article's own main
    // picture.
    ASSERT_TRUE(
        GenerarMiniaturas(carpeta, prog(QStringLiteral("Fotos/A1.jpg")), QStringLiteral("A1"), 3, destino, true));
    EXPECT_EQ(destino, QStringLiteral("Fotos/A1_3.jpg"));
    QString otro;
    // Index 0 again from the article's own file. The thumbnail must come back, and the _3 copy
    // made just before must survive.
    ASSERT_TRUE(GenerarMiniaturas(carpeta, prog(QStringLiteral("Fotos/A1.jpg")), QStringLiteral("A1"), 0, otro, true));
    EXPECT_TRUE(QFile::exists(prog(QStringLiteral("Fotos/thumbs0/A1.bmp"))));
    EXPECT_TRUE(QFile::exists(prog(QStringLiteral("Fotos/A1_3.jpg"))));
}

TEST_F(Imagenes, ALargePhotoGivesTheSameSizesAndAveragedColours)
{
    // Left half red, right half blue: a large JPEG is decoded at a reduced size first.
    QImage grande(2400, 3200, QImage::Format_RGB32);
    // The picture is filled blue and then its left half painted red, so each side of every
    // thumbnail has a known colour.
    grande.fill(Qt::blue);
    for (int y = 0; y < grande.height(); ++y)
        for (int x = 0; x < grande.width() / 2; ++x) grande.setPixel(x, y, qRgb(255, 0, 0));
    const QString origen = enTemporal(QStringLiteral("grande.jpg"));
    ASSERT_TRUE(grande.save(origen, "JPG", 95));
    QString carpeta = QStringLiteral("Grandes");
    QString destino;
    ASSERT_TRUE(GenerarMiniaturas(carpeta, origen, QStringLiteral("B2"), 0, destino, true));
    const QSize tamanos[] = {{18, 24}, {60, 80}, {90, 120}, {180, 240}, {270, 360}};
    for (int i = 0; i < 5; ++i) {
        const QImage t(prog(QStringLiteral("Grandes/thumbs%1/B2.bmp").arg(i)));
        ASSERT_EQ(t.size(), tamanos[i]) << i;
        // Pixels one column in from each edge at mid-height must keep the side's colour after the
        // reduction.
        const QColor izquierda = t.pixelColor(1, t.height() / 2);
        const QColor derecha = t.pixelColor(t.width() - 2, t.height() / 2);
        EXPECT_GT(izquierda.red(), 200) << i;
        EXPECT_GT(derecha.blue(), 200) << i;
        const QColor medio = t.pixelColor(t.width() / 2, t.height() / 2);
        EXPECT_GT(medio.red() + medio.blue(), 150) << "the seam is a blend, not a dropped pixel";
    }
}

TEST_F(Imagenes, UnreadableOrMissingPicturesKeepTheOldThumbnails)
{
    QString carpeta = prog(QStringLiteral("F"));
    QString destino;
    const QString buena = enTemporal(QStringLiteral("b.png"));
    escribe(buena, imagen(100, 100, "PNG"));
    ASSERT_TRUE(GenerarMiniaturas(carpeta, buena, QStringLiteral("X"), 0, destino, true));
    // These bytes are the reference the failing calls below must leave unchanged.
    const QByteArray antes = lee(prog(QStringLiteral("F/thumbs4/X.bmp")));

    const QString basura = enTemporal(QStringLiteral("b.jpg"));
    escribe(basura, "no es una imagen");
    // Garbage named .jpg fails after being copied, as the next line shows, while the thumbnails
    // keep the earlier bytes.
    EXPECT_FALSE(GenerarMiniaturas(carpeta, basura, QStringLiteral("X"), 0, destino, true));
    EXPECT_EQ(lee(prog(QStringLiteral("F/X.jpg"))), QByteArray("no es una imagen")) << "the copy stays";
    EXPECT_EQ(lee(prog(QStringLiteral("F/thumbs4/X.bmp"))), antes);

    // Queues the OK answer for the message box that a missing source raises.
    dialogos->answer(ui::vbOK);
    EXPECT_FALSE(
        GenerarMiniaturas(carpeta, enTemporal(QStringLiteral("falta.jpg")), QStringLiteral("X"), 0, destino, true));
    // Only the prefix is checked because the prompt continues with the path.
    EXPECT_TRUE(dialogos->shown().back().prompt.startsWith(QStringLiteral("No se pudo cargar la imagen ")));
    EXPECT_EQ(lee(prog(QStringLiteral("F/X.jpg"))), QByteArray("no es una imagen"));

    // A code that would leave the folder writes nothing.
    EXPECT_FALSE(GenerarMiniaturas(carpeta, buena, QStringLiteral("../X"), 0, destino, true));
    // The copy must not appear one level up, at the program folder's root.
    EXPECT_FALSE(QFile::exists(prog(QStringLiteral("X.jpg"))));
}

// A pipe nobody writes, a folder or a file far larger than any picture under a picture's name: the
// picture is refused at once with why, and the article's copy and thumbnails stay as they were.
TEST_F(Imagenes, APipeAFolderOrAHugeFileNamedAsAPictureIsRefusedAtOnce)
{
    QString carpeta = prog(QStringLiteral("F"));
    QString destino;
    const QString buena = enTemporal(QStringLiteral("b.png"));
    escribe(buena, imagen(100, 100, "PNG"));
    ASSERT_TRUE(GenerarMiniaturas(carpeta, buena, QStringLiteral("X"), 0, destino, true));
    const QByteArray copia = lee(prog(QStringLiteral("F/X.jpg")));
    const QByteArray miniatura = lee(prog(QStringLiteral("F/thumbs4/X.bmp")));

    // Each case names a temporary path, a creator that makes the hostile object there, and the
    // phrase the refusal reason must contain.
    const struct {
        const char* nombre;
        std::function<void(const QString&)> crea;
        const char* motivo;
    } casos[] = {
        {"tuberia.jpg", [](const QString& r) { ASSERT_EQ(::mkfifo(QFile::encodeName(r).constData(), 0600), 0); },
         "es una tubería"},
        {"carpeta.jpg", [](const QString& r) { ASSERT_TRUE(QDir().mkpath(r)); }, "es una carpeta"},
        {"enorme.jpg",
         [](const QString& r) {
             QFile f(r);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // One byte over kMaximoImagen, so the size limit alone refuses it.
             ASSERT_TRUE(f.resize(kMaximoImagen + 1));
         },
         "supera los"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = enTemporal(QString::fromLatin1(c.nombre));
        c.crea(ruta);
        // The timer spans both calls. The 3000 ms bound shows that a pipe nobody writes to does
        // not block reading.
        QElapsedTimer reloj;
        reloj.start();
        QString motivo;
        // LeeImagen returns no value on refusal and puts the reason in motivo.
        EXPECT_FALSE(LeeImagen(ruta, motivo).has_value());
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        // Queues the OK answer for the message box GenerarMiniaturas shows with the same reason.
        dialogos->answer(ui::vbOK);
        EXPECT_FALSE(GenerarMiniaturas(carpeta, ruta, QStringLiteral("X"), 0, destino, true));
        EXPECT_TRUE(dialogos->shown().back().prompt.contains(QString::fromUtf8(c.motivo)))
            << dialogos->shown().back().prompt.toStdString();
        EXPECT_LT(reloj.elapsed(), 3000);
        EXPECT_EQ(lee(prog(QStringLiteral("F/X.jpg"))), copia);
        EXPECT_EQ(lee(prog(QStringLiteral("F/thumbs4/X.bmp"))), miniatura);
    }
    QString motivo;
    // A readable picture gives a value and leaves motivo empty.
    EXPECT_TRUE(LeeImagen(buena, motivo).has_value());
    EXPECT_TRUE(motivo.isEmpty());
}

TEST_F(Imagenes, BorrarImagenesArticuloDeletesEveryVariant)
{
    // propias are every picture extension and thumbnail named exactly A1. ajenas share the prefix
    // but belong to another index, code or name.
    const QStringList propias = {"A1.jpg", "A1.jpeg", "A1.bmp", "A1.gif", "A1.png", "thumbs0/A1.bmp", "thumbs4/A1.bmp"};
    const QStringList ajenas = {"A1_2.jpg", "A10.jpg", "TMP_A1.jpg"};
    for (const QString& n : propias + ajenas) escribe(prog(QStringLiteral("Fotos/") + n), "x");
    // The padded code still matches A1. Index 0 deletes no _N copy.
    BorrarImagenesArticulo(QStringLiteral("Fotos"), QStringLiteral("  A1 "), 0);
    for (const QString& n : propias) EXPECT_FALSE(QFile::exists(prog(QStringLiteral("Fotos/") + n))) << n.toStdString();
    for (const QString& n : ajenas) EXPECT_TRUE(QFile::exists(prog(QStringLiteral("Fotos/") + n))) << n.toStdString();
    // A nonzero index removes the copy with that suffix.
    BorrarImagenesArticulo(QStringLiteral("Fotos"), QStringLiteral("A1"), 2);
    EXPECT_FALSE(QFile::exists(prog(QStringLiteral("Fotos/A1_2.jpg"))));
    BorrarImagenesArticulo(QStringLiteral("Fotos"), QStringLiteral(".."), 0);
}

TEST(NombresDeImagen, BaseNamesAsATable)
{
    // Dots become underscores except before a lowercase .jpg or .gif, which is kept. A lowercase
    // .jpeg is dropped, and uppercase extensions are treated like any other text.
    const std::pair<const char*, const char*> casos[] = {
        {"ART.01", "ART_01"},   {"ART.01.jpg", "ART_01.jpg"}, {"ART.jpeg", "ART"}, {"A.JPG", "A_JPG"},
        {"X.Y.gif", "X_Y.gif"}, {"X.PNG", "X_PNG"},           {"jpeg", "jpeg"},    {"", ""},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(NombreBaseImagen(QString::fromLatin1(texto)), QString::fromLatin1(esperado)) << texto;
}

TEST_F(Imagenes, EscalarImagenCentresAFittedPicture)
{
    // A non-transparent green surface, so both a leftover and a cleared pixel can be told apart.
    QImage superficie(30, 36, QImage::Format_ARGB32);
    superficie.fill(Qt::green);
    Escalar_Imagen(QImage(), superficie);
    EXPECT_EQ(superficie.pixelColor(0, 0), QColor(Qt::green)) << "an empty picture leaves the box";
    // Worked example: 60x36 into 30x36 scales by 0.5 to 30x18, centred with a 9-row margin above.
    // That puts the corner in the margin, now transparent, and the centre on blue.
    QImage foto(60, 36, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    Escalar_Imagen(foto, superficie);
    EXPECT_EQ(superficie.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(superficie.pixelColor(15, 18), QColor(Qt::blue));
}

TEST_F(Imagenes, ThePreviewNeverOverwritesAPastedPicture)
{
    // The local server answers with queued replies and records each request's path.
    ServidorHttpPrueba host;
    // A TMP_ file stands for a pasted picture that the download must not alter.
    const QString pegada = prog(QStringLiteral("Fotos/TMP_A1.jpg"));
    escribe(pegada, "pegada");
    form.campos[QStringLiteral("idarticulo")] = QStringLiteral("A1");
    // Surrounding spaces are trimmed both in the request path and in the field written back.
    form.campos[QStringLiteral("codigo")] = QStringLiteral("  779  ");
    host.responde(RespuestaPrueba::con(200, imagen(12, 10, "PNG")));
    DescargarImagen(form, QStringLiteral("Fotos"), host.base());
    EXPECT_EQ(host.pedidos().back().ruta, QByteArray("/UPC/779.png"));
    EXPECT_EQ(form.campos.value(QStringLiteral("codigo")), QStringLiteral("779"));
    EXPECT_EQ(form.mensajes.back(), QStringLiteral("Imagen descargada con exito..."));
    // The form records the downloaded picture's natural size.
    EXPECT_EQ(form.natural.size(), QSize(12, 10));
    EXPECT_EQ(lee(pegada), QByteArray("pegada"));
    // No PREV_ file is left behind after the preview.
    EXPECT_FALSE(QFile::exists(prog(QStringLiteral("Fotos/PREV_A1.jpg"))));
    EXPECT_FALSE(form.espera);

    // A reply that is not a picture gives the not-found message naming the code.
    host.responde(RespuestaPrueba::con(200, "<html>no</html>"));
    DescargarImagen(form, QStringLiteral("Fotos"), host.base());
    EXPECT_EQ(form.mensajes.back(), QStringLiteral("No se encontro la imagen para el Codigo 779"));

    form.campos[QStringLiteral("codigo")].clear();
    // With the code empty, the input prompt is cancelled. That gives the request message and sends
    // nothing, so the request count stays at 2.
    dialogos->answerInput(std::nullopt);
    DescargarImagen(form, QStringLiteral("Fotos"), host.base());
    EXPECT_EQ(form.mensajes.back(), QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
    EXPECT_EQ(host.pedidos().size(), 2u);
}

}  // namespace
