// The lot dialogs' column widths: a column is as wide as the room it was given, as its longest text in
// letters X of the window's font, and as each of its texts (blanks included) in the grid's own font
// with the cell's padding, whichever is widest; however many rows it has and however few of them are
// measured. A text's width in the grid is the wider of its advance and the width the style lays it
// out in to draw it (its last letter may reach past its advance), which the style shortens with "…"
// when the cell leaves less.
#include "DialogoFixture.h"
#include "FuenteSeparada.h"
#include "lots/FrmLoteyPosicion.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int TwipsPorPixel = 15;
constexpr int PaddingCelda = 8;  // pixels, both sides of a cell together

// The width the style lays a text out in to draw it in a cell, in whole pixels.
int anchoDibujado(const QString& texto, const QFont& fuente)
{
    QTextLayout capa(texto, fuente);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::ManualWrap);
    capa.setTextOption(opcion);
    capa.beginLayout();
    QTextLine linea = capa.createLine();
    linea.setLineWidth(100000);
    capa.endLayout();
    return static_cast<int>(std::ceil(linea.naturalTextWidth()));
}

class AnchosColumnas : public lotstest::ConDialogo {
protected:
    // The rule measured on every text, as a grid of a few rows is fitted.
    static int anchoEsperado(const lots::DialogoGrilla& d, int dado, const std::vector<QString>& textos)
    {
        qsizetype letrasX = 0;
        int texto = 0;
        const QFontMetrics grilla(d.MSFlexGrid1->font());
        for (const QString& t : textos) {
            if (t.isEmpty()) continue;
            letrasX = std::max(letrasX, t.size());
            texto = std::max({texto, grilla.horizontalAdvance(t), anchoDibujado(t, d.MSFlexGrid1->font())});
        }
        if (letrasX == 0) return dado;
        const int letras =
            static_cast<int>(std::lround(d.fontMetrics().horizontalAdvance(QString(letrasX, u'X')))) * TwipsPorPixel;
        const int base = dado <= 0 ? letras : std::max(dado, letras);
        return std::max(base, (texto + PaddingCelda) * TwipsPorPixel);
    }
};

std::vector<QString> codigos(int cuantos, const QString& formato)
{
    std::vector<QString> r;
    for (int i = 1; i <= cuantos; ++i) r.push_back(formato.arg(i, 6, 10, QLatin1Char('0')));
    return r;
}

struct CasoAncho {
    const char* nombre;
    int dado;  // twips; -1 the grid's default
    QString encabezado;
    std::vector<QString> textos;
    qreal espacioLetras = 0;  // extra pixels between the grid font's letters
    int veces = 1;            // the grid font's size, in times the window's
};

std::vector<QString> mas(std::vector<QString> textos, std::initializer_list<QString> otros)
{
    textos.insert(textos.begin() + static_cast<std::ptrdiff_t>(textos.size() / 2), otros);
    return textos;
}

TEST_F(AnchosColumnas, CadaTextoEnteroSinImportarCuantasFilasTengaLaColumna)
{
    const std::vector<CasoAncho> casos = {
        {"a short text of wide letters beside longer narrow ones", -1, QStringLiteral("LOTE"),
         mas(std::vector<QString>(300, QStringLiteral("iiiiiiiiiiii")), {QStringLiteral("WWWWWWWWWW")})},
        {"thousands of serials in a narrow column, one of wide letters", 300, QStringLiteral("SERIE"),
         mas(codigos(3000, QStringLiteral("S%1")), {QStringLiteral("MWMWMWM")})},
        {"thousands of serials in room wider than any", 3000, QStringLiteral("SERIE"),
         codigos(3000, QStringLiteral("S%1"))},
        {"blanks around a text measured with it",
         300,
         QStringLiteral("LOTE"),
         {QStringLiteral("  L1  "), QStringLiteral("L2501B"), QStringLiteral("   W   ")}},
        {"an article code right-aligned in 25 characters, in a grid font twice the window's",
         -1,
         QStringLiteral("LOTE"),
         {QStringLiteral("                     1049"), QStringLiteral("L2501B")},
         0,
         2},
        {"a serial after blanks, in a grid font twice the window's",
         -1,
         QStringLiteral("SERIE"),
         {QStringLiteral("   S000123"), QStringLiteral("S000124")},
         0,
         2},
        {"letters the font may not draw",
         300,
         QStringLiteral("LOTE"),
         {QStringLiteral("L1"), QString::fromUtf8("漢字漢字"), QStringLiteral("L2")}},
        {"tabs inside a text", 1500, QStringLiteral("LOTE"), {QStringLiteral("L1"), QStringLiteral("i\t\ti")}},
        {"letters spaced apart in the grid's font", 900, QString(), {QStringLiteral("L"), QStringLiteral("ii")}, 30},
        {"a column without text keeps its width", 0, QString(), {QString(), QString(), QString()}},
    };
    for (const CasoAncho& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        lots::FrmLoteyPosicion d;
        QFont fuente = d.MSFlexGrid1->font();
        if (caso.espacioLetras != 0) fuente.setLetterSpacing(QFont::AbsoluteSpacing, caso.espacioLetras);
        if (caso.veces != 1) fuente.setPointSizeF(d.font().pointSizeF() * caso.veces);
        d.MSFlexGrid1->setFont(fuente);
        std::vector<QString> celdas{QStringLiteral("POSICION"), caso.encabezado};
        for (const QString& t : caso.textos) {
            celdas.emplace_back(QStringLiteral("A1"));
            celdas.push_back(t);
        }
        std::vector<QString> columna{caso.encabezado};
        columna.insert(columna.end(), caso.textos.begin(), caso.textos.end());
        const int filas = static_cast<int>(caso.textos.size()) + 1;
        d.MSFlexGrid1->setContents(filas, 2, std::move(celdas));
        d.MSFlexGrid1->setColWidth(1, caso.dado);

        d.AjustaAnchoColumnas();

        EXPECT_EQ(d.MSFlexGrid1->ColWidth(1), anchoEsperado(d, caso.dado, columna));
    }
}

// A font of the program's own while a test runs.
class FuentePropia {
public:
    explicit FuentePropia(const QByteArray& datos) : id_(QFontDatabase::addApplicationFontFromData(datos)) {}
    ~FuentePropia() { QFontDatabase::removeApplicationFont(id_); }
    FuentePropia(const FuentePropia&) = delete;
    FuentePropia& operator=(const FuentePropia&) = delete;
    bool cargada() const { return id_ >= 0; }

private:
    int id_;
};

// Texts that escape a bound made from the grid font's own advances when the font lacks a letter (a
// fallback font draws it), letters kerned apart, ligatures, and the usual codes; each given a column a
// pixel narrower than it needs, in every font of the machine and in one that has only the letters
// "A" and "V" and kerns them apart.
TEST_F(AnchosColumnas, CadaTextoEnteroEnCualquierFuenteDeLaGrilla)
{
    const FuentePropia separada(lotstest::fuenteSeparada());
    ASSERT_TRUE(separada.cargada());
    const std::vector<QString> textos = {
        QString::fromUtf8("═══⟹⟹⟹"), QStringLiteral("@@@@@@@@"),  QString::fromUtf8("漢字漢字"),
        QString::fromUtf8("ΩΩΩΩΩΩ"), QString::fromUtf8("ЖЖЖЖЖЖ"), QString::fromUtf8("😀😀😀"),
        QStringLiteral("WWWWWWWW"),  QStringLiteral("MWMWMWMW"),  QString::fromUtf8("ÆŒÆŒÆŒ"),
        QStringLiteral("kgkgkgkg"),  QString::fromUtf8("ŵtŵtŵt"), QStringLiteral("-J-J-J-J"),
        QStringLiteral("\\d\\d\\d"), QStringLiteral("ffiffiffl"), QString::fromUtf8("Ñandú Ü"),
        QStringLiteral("S000123"),   QStringLiteral("AVAVAVAV"),
    };
    const QString prestado = QString::fromUtf8("═⟹");
    bool algunaPrestada = false;
    lots::FrmLoteyPosicion d;
    const int puntos = d.MSFlexGrid1->font().pointSize();
    for (const QString& familia : QFontDatabase::families()) {
        const QFont fuente(familia, puntos);
        d.MSFlexGrid1->setFont(fuente);
        const QFontMetrics medidas(fuente);
        const QRawFont propia = QRawFont::fromFont(fuente);
        for (const QChar c : prestado)
            algunaPrestada = algunaPrestada || (medidas.inFont(c) && !propia.supportsCharacter(c));
        for (const QString& texto : textos) {
            SCOPED_TRACE(familia.toStdString() + ": " + texto.toStdString());
            std::vector<QString> columna = codigos(200, QStringLiteral("S%1"));
            columna.push_back(texto);
            std::vector<QString> celdas;
            for (const QString& t : columna) {
                celdas.emplace_back(QStringLiteral("A1"));
                celdas.push_back(t);
            }
            d.MSFlexGrid1->setContents(static_cast<int>(columna.size()), 2, std::move(celdas));
            const int dado = (medidas.horizontalAdvance(texto) + PaddingCelda - 1) * TwipsPorPixel;
            d.MSFlexGrid1->setColWidth(1, dado);

            d.AjustaAnchoColumnas();

            EXPECT_EQ(d.MSFlexGrid1->ColWidth(1), anchoEsperado(d, dado, columna));
        }
    }
    // The case that matters: a letter the grid's font takes from another font.
    EXPECT_TRUE(algunaPrestada) << "no font of this machine draws \"═\" or \"⟹\" through another font";
}

}  // namespace
