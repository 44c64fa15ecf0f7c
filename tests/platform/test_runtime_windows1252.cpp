// Windows-1252 text: the 0x80..0x9F table, round trips and the UTF-8-or-ANSI reading of files.
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

TEST(RuntimeWindows1252, EncodesAndDecodesTheSpecialCodes)
{
    const QString text = QStringLiteral("€ ñÑáü “x” – ‰ Ÿ");
    const QByteArray bytes = rt::toWindows1252(text);
    EXPECT_EQ(bytes.size(), text.size());  // one byte per character, so record widths hold
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x80);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xF1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0xD1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0x93);
    EXPECT_EQ(static_cast<unsigned char>(bytes[11]), 0x96);
    EXPECT_EQ(rt::fromWindows1252(bytes), text);
}

TEST(RuntimeWindows1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    // Every byte from 0 to 255 must decode to some character that encodes back to the same byte,
    // including any byte the table leaves unassigned.
    EXPECT_EQ(rt::toWindows1252(rt::fromWindows1252(all)), all);
}

TEST(RuntimeWindows1252, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(rt::toWindows1252(QStringLiteral("aΩb")), QByteArray("a?b"));
    // The emoji is outside the BMP, so the QString holds it as two UTF-16 units, yet it must come
    // out as a single '?'.
    EXPECT_EQ(rt::toWindows1252(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                  "b")),
              QByteArray("a?b"));
}

TEST(RuntimeWindows1252, ReadsUtf8WhenValidElseAnsi)
{
    EXPECT_TRUE(rt::isValidUtf8("plain"));
    EXPECT_TRUE(rt::isValidUtf8("a\xC3\xB1"));
    EXPECT_FALSE(rt::isValidUtf8("a\xF1"));         // ñ in Windows-1252
    EXPECT_FALSE(rt::isValidUtf8("\xC3"));          // cut short
    EXPECT_FALSE(rt::isValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(rt::isValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_EQ(rt::decodeUtf8OrWindows1252("a\xC3\xB1"), QStringLiteral("añ"));
    EXPECT_EQ(rt::decodeUtf8OrWindows1252("\xEF\xBB\xBF"
                                          "x"),
              QStringLiteral("x"));
    // "\xF1\x80" is a four-byte UTF-8 lead cut short, so the whole buffer is read as Windows-1252
    // instead: 0xF1 gives 'ñ' and 0x80 gives '€'.
    EXPECT_EQ(rt::decodeUtf8OrWindows1252("a\xF1\x80"), QStringLiteral("añ€"));
}
