// The chunked string builder: growth by whole chunks, insertion and removal bounds, searching only
// the content, giving back spare room, and the refused arguments.
#include "article_services/cStringBuilder.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

using artsvc::cStringBuilder;

namespace {

// Returns the Number of an rt::RuntimeError the action throws, or 0 when it throws nothing. Any
// other exception propagates.
long numeroDeError(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const rt::RuntimeError& e) {
        return e.Number;
    }
    return 0;
}

TEST(StringBuilder, NewObjectIsEmptyWithTheDefaultChunk)
{
    const cStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    // No room is reserved until the first append.
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    EXPECT_EQ(sb.toString(), QString());
}

TEST(StringBuilder, GrowsByWholeChunks)
{
    struct Caso {
        int chunk;
        std::vector<int> piezas;
        int capacidad;
    };
    // Capacity is the number of chunks needed, times the chunk size. 10000 with 8192 needs 2
    // chunks, giving 16384. Eleven single characters with chunk 10 give 20. An exact fill of 8192
    // stays at one chunk, and 7 with chunk 3 needs 3 chunks, giving 9.
    const Caso casos[] = {
        {8192, {1}, 8192},
        {8192, {10000}, 16384},             // two chunks in one step
        {10, std::vector<int>(11, 1), 20},  // the eleventh character opens the second chunk
        {8192, {8192}, 8192},
        {8192, {8192, 1}, 16384},
        {3, {7}, 9},
    };
    for (const Caso& c : casos) {
        cStringBuilder sb;
        sb.setChunkSize(c.chunk);
        QString esperado;
        for (const int n : c.piezas) {
            // Each piece uses a letter taken from its starting position, so a piece put in the
            // wrong place shows in toString.
            const QString pieza(n, QChar(u'a' + static_cast<int>(esperado.size() % 26)));
            sb.Append(pieza);
            esperado += pieza;
        }
        EXPECT_EQ(sb.Capacity(), c.capacidad) << c.chunk;
        EXPECT_EQ(sb.Length(), esperado.size());
        EXPECT_EQ(sb.toString(), esperado);
    }
}

TEST(StringBuilder, AppendNlAndTheStringAndClear)
{
    cStringBuilder sb;
    // The line end added is CR LF, and both characters count in Length.
    sb.AppendNL(u"ab");
    EXPECT_EQ(sb.toString(), QStringLiteral("ab\r\n"));
    EXPECT_EQ(sb.Length(), 4);

    // 20000 characters need three chunks of 8192, which is 24576.
    sb.setTheString(QString(20000, u'x'));
    EXPECT_EQ(sb.Capacity(), 24576);
    sb.setTheString(u"corto");
    EXPECT_EQ(sb.toString(), QStringLiteral("corto"));
    EXPECT_EQ(sb.Capacity(), 24576) << "TheString never shrinks";
    // Setting an empty string frees all the room, so capacity falls to 0.
    sb.setTheString(u"");
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
}

TEST(StringBuilder, InsertAndRemoveKeepTheirBounds)
{
    cStringBuilder sb;
    sb.Append(u"abcd");
    // Positions run from 0 to Length inclusive; 0 puts the text in front.
    sb.Insert(0, u"X");
    sb.Insert(sb.Length(), u"Y");
    EXPECT_EQ(sb.toString(), QStringLiteral("XabcdY"));
    EXPECT_EQ(numeroDeError([&] { sb.Insert(sb.Length() + 1, u"Z"); }), rt::err::SubscriptOutOfRange);
    EXPECT_EQ(numeroDeError([&] { sb.Insert(-1, u"Z"); }), rt::err::SubscriptOutOfRange);
    // The refused inserts left the content as it was.
    EXPECT_EQ(sb.toString(), QStringLiteral("XabcdY"));

    sb.setTheString(u"abcd");
    // Remove takes a zero-based start and a count: (1, 2) on "abcd" takes out "bc".
    sb.Remove(1, 2);
    EXPECT_EQ(sb.toString(), QStringLiteral("ad"));
    sb.setTheString(u"abcd");
    // Each pair is refused: (3, 2) runs past the end of four characters, 5 starts beyond it, and a
    // negative start or count is out of range.
    for (const auto& [indice, largo] : {std::pair{3, 2}, {5, 0}, {-1, 1}, {1, -1}})
        EXPECT_EQ(numeroDeError([&] { sb.Remove(indice, largo); }), rt::err::SubscriptOutOfRange)
            << indice << "," << largo;
    EXPECT_EQ(sb.toString(), QStringLiteral("abcd"));
}

TEST(StringBuilder, InsertLongerThanTheSpareRoomGrowsByChunks)
{
    cStringBuilder sb;
    sb.setChunkSize(4);
    sb.Append(u"ab");
    // 2 + 9 gives 11 characters; with chunk 4 that needs three chunks, which is 12.
    sb.Insert(1, QString(9, u'-'));
    EXPECT_EQ(sb.toString(), QStringLiteral("a---------b"));
    EXPECT_EQ(sb.Capacity(), 12);
}

TEST(StringBuilder, FindSearchesTheContentOnly)
{
    cStringBuilder sb;
    sb.Append(u"abcd");
    // The start is 1-based, the result is the 1-based position, and 0 means not found. A start of
    // 0 still finds the "a" at 1, while a start of 2 misses it. A third argument of 1 ignores
    // case, so "B" is found at 2 only then.
    EXPECT_EQ(sb.Find(u"d", 1), 4);
    EXPECT_EQ(sb.Find(u"a", 0), 1);
    EXPECT_EQ(sb.Find(u"a", 2), 0);
    EXPECT_EQ(sb.Find(u"B", 1, 0), 0);
    EXPECT_EQ(sb.Find(u"B", 1, 1), 2);
    EXPECT_EQ(sb.Find(u"zz", 1), 0);
    // The spare room after a removal still holds the old characters; they are never found.
    sb.setTheString(u"abcdef");
    // This leaves "ab" while "ef" still sits in the spare room.
    sb.Remove(2, 4);
    EXPECT_EQ(sb.Find(u"ef", 1), 0);
}

TEST(StringBuilder, HeapMinimizeLeavesOneChunkAtMost)
{
    cStringBuilder sb;
    sb.Append(QString(20000, u'x'));
    EXPECT_EQ(sb.Capacity(), 24576);
    // Ten characters remain, and HeapMinimize cuts the room down to the one chunk they need.
    sb.Remove(10, 19990);
    sb.HeapMinimize();
    EXPECT_EQ(sb.Capacity(), 8192);
    EXPECT_EQ(sb.toString(), QString(10, u'x'));
}

TEST(StringBuilder, RefusesChunksThatCannotGrow)
{
    cStringBuilder sb;
    // A zero or negative chunk is an invalid call and 1 << 30 overflows. The refused values leave
    // the default of 8192 in place.
    EXPECT_EQ(numeroDeError([&] { sb.setChunkSize(0); }), rt::err::InvalidProcedureCall);
    EXPECT_EQ(numeroDeError([&] { sb.setChunkSize(-5); }), rt::err::InvalidProcedureCall);
    EXPECT_EQ(numeroDeError([&] { sb.setChunkSize(1 << 30); }), rt::err::Overflow);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    sb.setChunkSize(1);
    sb.Append(u"abc");
    // With chunk 1 the capacity equals the length.
    EXPECT_EQ(sb.Capacity(), 3);
}

}  // namespace
