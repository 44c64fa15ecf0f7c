// Lists of lots, serials and positions: splitting, counting, searching and rewriting, on the shapes
// the dialogs write and on lists that are not in the written form.
#include "lots/SeriesLotes.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace lots;

// Y holds kUnion as a QString so the expected texts below can append the union mark to an item
// with plain concatenation.
const QString Y = QString(kUnion);

// Wraps the output-parameter form of DescomponeSerieLote so a whole split can be checked against
// an expected vector in one EXPECT_EQ.
std::vector<QString> parte(const QString& lista)
{
    std::vector<QString> items;
    DescomponeSerieLote(lista, items);
    return items;
}

// Builds expected vectors from UTF-8 literals, the same decoding the tests apply to the list
// texts, so items carrying ÿ compare equal.
std::vector<QString> v(std::initializer_list<const char*> textos)
{
    std::vector<QString> r;
    for (const char* t : textos) r.push_back(QString::fromUtf8(t));
    return r;
}

// Runs all five readers on the same text so that they can be compared case by case. For example,
// "|A|B" splits into A, B and the empty tail and counts 2. Yet place 2 and StrSerieLote leave B
// out because no closing mark follows it.
TEST(Listas, CadaLectorSobreLasFormasDeUnaLista)
{
    struct Caso {
        const char* lista;
        std::vector<QString> partes;  // DescomponeSerieLote, with its trailing empty element
        long cantidad;                // Cantidad_Series_Lotes
        const char* extrae1;          // ExtraeSerieLote at place 1
        const char* extrae2;          // ExtraeSerieLote at place 2
        const char* str;              // StrSerieLote
    };
    // The cases cover the empty text, lists of marks only, blank-only text, missing leading or
    // trailing marks, blank padding, repeated items differing in case, an empty middle item, and
    // items carrying ÿ or *. Note that "|" counts 0 but "||" counts 1 empty item.
    const Caso casos[] = {
        {"", v({""}), 0, "", "", ""},
        {"|", v({""}), 0, "", "", ""},
        {"||", v({"", ""}), 1, "", "", ""},
        {"   ", v({""}), 0, "", "", ""},
        {"|A|B|", v({"A", "B", ""}), 2, "A", "B", " A B"},
        {"A|B|", v({"A", "B", ""}), 2, "A", "B", " A B"},
        {"|A|B", v({"A", "B", ""}), 2, "A", "", " A"},
        {"A", v({"A", ""}), 1, "A", "", ""},
        // A single unclosed item after the leading mark reads as the text without marks does.
        {"|a", v({"a", ""}), 1, "a", "", ""},
        {" |a ", v({"a", ""}), 1, "a", "", ""},
        {"  | a b |C|  ", v({"a b", "C", ""}), 2, " a b ", "C", " a b C"},
        {"|-|", v({"-", ""}), 1, "-", "", " -"},
        {"|L-2|L-1|l-2|", v({"L-2", "L-1", "l-2", ""}), 3, "L-2", "L-1", " L-2 L-1"},
        {"|A||B|", v({"A", "", "B", ""}), 3, "A", "", " A B"},
        {"|L1ÿS1|L1ÿ|", v({"L1ÿS1", "L1ÿ", ""}), 2, "L1ÿS1", "L1ÿ", " L1ÿS1 L1ÿ"},
        {"|A*5|*2|", v({"A*5", "*2", ""}), 2, "A*5", "*2", " A*5 *2"},
    };
    for (const Caso& c : casos) {
        const QString lista = QString::fromUtf8(c.lista);
        // Tags every failure with the list text, because all cases share one test body.
        SCOPED_TRACE(c.lista);
        EXPECT_EQ(parte(lista), c.partes);
        EXPECT_EQ(Cantidad_Series_Lotes(lista), c.cantidad);
        EXPECT_EQ(ExtraeSerieLote(lista, 1), QString::fromUtf8(c.extrae1));
        EXPECT_EQ(ExtraeSerieLote(lista, 2), QString::fromUtf8(c.extrae2));
        EXPECT_EQ(StrSerieLote(lista), QString::fromUtf8(c.str));
    }
}

// Only places 1 and 2 exist in "|A|B|". Zero, negative and past-the-end places give an empty
// string rather than an error.
TEST(Listas, ExtraeFueraDeLosItemsDaVacio)
{
    EXPECT_EQ(ExtraeSerieLote(QStringLiteral("|A|B|"), 0), QString());
    EXPECT_EQ(ExtraeSerieLote(QStringLiteral("|A|B|"), -3), QString());
    EXPECT_EQ(ExtraeSerieLote(QStringLiteral("|A|B|"), 3), QString());
}

TEST(Listas, ExtraeSigueAlTextoAunqueElLlamadorLoCambie)
{
    // The split is kept between calls; a list changed in place must be split again.
    QString lista = QStringLiteral("|A|B|");
    EXPECT_EQ(ExtraeSerieLote(lista, 2), QStringLiteral("B"));
    // Index 3 of "|A|B|" is the B. Overwriting it keeps the length, so the reader must notice
    // changed content, not only a changed size.
    lista[3] = u'X';
    EXPECT_EQ(ExtraeSerieLote(lista, 2), QStringLiteral("X"));
    // The new text has one item. Place 2 must come back empty even though the earlier split had
    // two items.
    lista = QStringLiteral("|C|");
    EXPECT_EQ(ExtraeSerieLote(lista, 1), QStringLiteral("C"));
    EXPECT_EQ(ExtraeSerieLote(lista, 2), QString());
}

// Busca_Lotes_Series gives the 1-based place of the first item equal to the trimmed search text,
// ignoring case, or 0 when none is found. In "|A|a|" a search for a finds place 1. "A" without
// marks gives 0, while "|a" gives 1. In "||X|" an empty search matches the empty first item.
TEST(Listas, BuscaIgnoraBlancosYMayusculas)
{
    struct Caso {
        const char* lista;
        const char* buscado;
        long lugar;
    };
    const Caso casos[] = {
        {"|l-1|L-2|", " L-1 ", 1},
        {"|L-1|L-2|", "L-3", 0},
        {"A", "A", 0},
        {"|A|B", "B", 2},
        {"|L1ÿ|L2ÿS|", "l2ÿs", 2},
        {"||X|", "", 1},
        {"", "", 0},
        {"|A|a|", "a", 1},
        {"|a", "A", 1},
        {" |a ", " a", 1},
        {"|a", "b", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Busca_Lotes_Series(QString::fromUtf8(c.lista), QString::fromUtf8(c.buscado)), c.lugar)
            << c.lista << " / " << c.buscado;
}

// When the serial list has items, only serials are counted: "|S1|S1|" with lots "|L1|L2|" gives 1.
// Consolidating merges repeats regardless of case and drops empty items, so "|S1||S2|" gives 2.
// Without consolidating, the same list gives 3.
TEST(Listas, CuentaPiezasConYSinConsolidar)
{
    struct Caso {
        const char* series;
        const char* lotes;
        bool sinConsolidar;
        long piezas;
    };
    const Caso casos[] = {
        {"|S1|S2|", "", false, 2},  {"", "|L1|L1|L2|", false, 2},
        {"", "|L1|L1|", true, 2},   {"|S1|S1|", "|L1|L2|", false, 1},
        {"|-|", "", false, 1},      {"", "", false, 0},
        {"", "", true, 0},          {"|s1|S1|", "", false, 1},
        {"|S1||S2|", "", false, 2}, {"|S1||S2|", "", true, 3},
        {"|a", "", false, 1},       {"", "|a", true, 1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Cuenta_Series_Lotes(QString::fromUtf8(c.series), QString::fromUtf8(c.lotes), c.sinConsolidar),
                  c.piezas)
            << c.series << " / " << c.lotes << " / " << c.sinConsolidar;
}

// Each position entry is split at "*" into position and quantity, and lots are split on their own.
// Every output keeps the trailing empty element, so "|A1*5|*2|" gives positions A1, "" and
// quantities 5, 2.
TEST(Listas, PosicionesConCantidadesYLotes)
{
    std::vector<QString> posiciones, cantidades, lotes;
    DescomponePosicionCantidadLote(QStringLiteral("|A1*5|*2|"), QStringLiteral("|L1||"), posiciones, cantidades, lotes);
    EXPECT_EQ(posiciones, v({"A1", "", ""}));
    EXPECT_EQ(cantidades, v({"5", "2", ""}));
    EXPECT_EQ(lotes, v({"L1", "", ""}));

    // The two parts are not trimmed again; an unclosed last entry is still read, and an entry
    // without "*" is a position without quantity.
    DescomponePosicionCantidadLote(QStringLiteral("|A1 * 5|B2|C3*4,5"), QString(), posiciones, cantidades, lotes);
    EXPECT_EQ(posiciones, v({"A1 ", "B2", "C3", ""}));
    EXPECT_EQ(cantidades, v({" 5", "", "4,5", ""}));
    EXPECT_EQ(lotes, v({""}));

    // Empty inputs still yield a one-element vector holding the empty string for each output.
    DescomponePosicionCantidadLote(QString(), QString(), posiciones, cantidades, lotes);
    EXPECT_EQ(posiciones, v({""}));
    EXPECT_EQ(cantidades, v({""}));
    EXPECT_EQ(lotes, v({""}));
}

// The union mark goes right after each item, before its closing mark. An empty list comes back as
// the single mark.
TEST(Listas, InsertaUnionDespuesDeCadaItem)
{
    EXPECT_EQ(InsertaCHR255(QStringLiteral("|L1|L2|")),
              QStringLiteral("|L1") + Y + QStringLiteral("|L2") + Y + QStringLiteral("|"));
    EXPECT_EQ(InsertaCHR255(QString()), QStringLiteral("|"));
}

// The lot returned is the one at the place of the first quantity above zero. Here "|0|3|" points
// at place 2, giving L2. The union marks are also stripped from the lots text in place.
TEST(Listas, PrimerLoteConCantidadLimpiaLasUniones)
{
    QString cantidades = QStringLiteral("|0|3|");
    QString lotes = QStringLiteral("|L1") + Y + QStringLiteral("|L2") + Y + QStringLiteral("|");
    EXPECT_EQ(ExtraeSerieLoteConValor(cantidades, lotes), QStringLiteral("L2"));
    EXPECT_EQ(lotes, QStringLiteral("|L1|L2|"));

    // Zero, negative and non-numeric quantities never select a lot.
    QString ceros = QStringLiteral("|0|-1|abc|");
    EXPECT_EQ(ExtraeSerieLoteConValor(ceros, lotes), QString());
    // A quantity beyond the lots gives no lot rather than a lot of another line.
    QString largas = QStringLiteral("|0|0|0|4|");
    // The first positive quantity sits at place 4, but the lots list holds only two items.
    EXPECT_EQ(ExtraeSerieLoteConValor(largas, lotes), QString());
}

TEST(Listas, ArmaListaEnLaFormaEscrita)
{
    // A new list is just the opening mark. Each added item, empty ones included, is closed by a
    // mark, giving "|L1||".
    ArmaLista lista;
    EXPECT_EQ(lista.texto(), QStringLiteral("|"));
    lista.agrega(u"L1");
    lista.agrega(u"");
    EXPECT_EQ(lista.texto(), QStringLiteral("|L1||"));
}

TEST(Listas, ListaLargaSinLimitesDeDieciseisBits)
{
    // 40,000 serials: places and counts past 32,767.
    QString lista = QStringLiteral("|");
    // Builds "|S1|S2|…|S40000|" with every item closed.
    for (int i = 1; i <= 40000; ++i) lista += QStringLiteral("S%1|").arg(i);
    EXPECT_EQ(Cantidad_Series_Lotes(lista), 40000);
    EXPECT_EQ(Cuenta_Series_Lotes(lista, QString(), false), 40000);
    EXPECT_EQ(ExtraeSerieLote(lista, 39999), QStringLiteral("S39999"));
    EXPECT_EQ(Busca_Lotes_Series(lista, QStringLiteral("s40000")), 40000);
    // An item longer than 32,766 characters is read whole.
    const QString largo(40000, u'x');
    EXPECT_EQ(ExtraeSerieLote(u'|' + largo + u'|', 1), largo);
}

}  // namespace
