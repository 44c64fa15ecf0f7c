// Text functions with 1-based positions, Val, Format patterns in es_AR, Chr/Asc in Windows-1252.
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "support/ErrorNumber.h"

#include <gtest/gtest.h>

using rt::Currency;
using rt::Variant;
using testsupport::errorNumberOf;

// Counts past the end are clamped, so Left of 99 returns the whole text. Mid starts at 1. A start
// past the end gives an empty string, and Mid("Cuenta", 6, 10) gives "a".
TEST(RuntimeVbText, SlicesAreOneBased)
{
    const QString s = QStringLiteral("Cuenta");
    EXPECT_EQ(rt::Left(s, 3), QStringLiteral("Cue"));
    EXPECT_EQ(rt::Left(s, 99), s);
    EXPECT_EQ(rt::Right(s, 2), QStringLiteral("ta"));
    EXPECT_EQ(rt::Right(s, 0), QString());
    EXPECT_EQ(rt::Mid(s, 2), QStringLiteral("uenta"));
    EXPECT_EQ(rt::Mid(s, 2, 3), QStringLiteral("uen"));
    EXPECT_EQ(rt::Mid(s, 6, 10), QStringLiteral("a"));
    EXPECT_EQ(rt::Mid(s, 7), QString());
    EXPECT_EQ(rt::Mid(s, 99, 1), QString());
    EXPECT_EQ(rt::Len(s), 6);
}

// Each call has a start below 1, a negative count, a code above 255 or an empty text, and each
// raises error 5. A start past the end, as in Mid(s, 99, 1), is no error.
TEST(RuntimeVbText, InvalidArgumentsRaiseError5)
{
    const QString s = QStringLiteral("abc");
    const std::function<void()> calls[] = {
        [&] { rt::Mid(s, 0); },
        [&] { rt::Mid(s, 1, -1); },
        [&] { rt::Left(s, -1); },
        [&] { rt::Right(s, -1); },
        [&] { rt::InStr(0, s, QStringLiteral("a")); },
        [&] { rt::InStrRev(s, QStringLiteral("a"), 0); },
        [&] { rt::Space(-1); },
        [&] { rt::Chr(256); },
        [&] { rt::Asc(QString()); },
    };
    for (const auto& call : calls) EXPECT_EQ(errorNumberOf(call), rt::err::InvalidProcedureCall);
}

// Positions are 1-based, and 0 means not found. Compare mode 1 ignores case, so searching "c" from
// 4 finds the C at 6. An empty search returns the start while the start is at most the length + 1.
// InStrRev's start is the last position a match may end at. StrComp in binary mode puts "a" (97)
// after "B" (66).
TEST(RuntimeVbText, Searches)
{
    const QString s = QStringLiteral("abcABCabc");
    EXPECT_EQ(rt::InStr(s, QStringLiteral("c")), 3);
    EXPECT_EQ(rt::InStr(4, s, QStringLiteral("c")), 9);
    EXPECT_EQ(rt::InStr(4, s, QStringLiteral("c"), 1), 6);
    EXPECT_EQ(rt::InStr(s, QStringLiteral("x")), 0);
    EXPECT_EQ(rt::InStr(10, s, QStringLiteral("c")), 0);
    EXPECT_EQ(rt::InStr(3, s, QString()), 3);
    EXPECT_EQ(rt::InStr(10, s, QString()), 10);
    EXPECT_EQ(rt::InStr(11, s, QString()), 0);
    EXPECT_EQ(rt::InStrRev(s, QStringLiteral("bc")), 8);
    EXPECT_EQ(rt::InStrRev(s, QStringLiteral("bc"), 8), 2);  // must end by position 8
    EXPECT_EQ(rt::InStrRev(s, QStringLiteral("BC"), 8, 1), 5);
    EXPECT_EQ(rt::InStrRev(s, QStringLiteral("x")), 0);
    EXPECT_EQ(rt::StrComp(QStringLiteral("a"), QStringLiteral("B")), 1);
    EXPECT_EQ(rt::StrComp(QStringLiteral("a"), QStringLiteral("B"), 1), -1);
    EXPECT_EQ(rt::StrComp(QStringLiteral("a"), QStringLiteral("A"), 1), 0);
}

// Trim removes spaces only, and tabs and line breaks stay. Replace with an empty search returns
// the text unchanged, and mode 1 matches any case.
TEST(RuntimeVbText, TrimsBlanksOnlyAndBuildsText)
{
    EXPECT_EQ(rt::Trim(QStringLiteral("  a b \t\r\n ")), QStringLiteral("a b \t\r\n"));
    EXPECT_EQ(rt::LTrim(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(rt::RTrim(QStringLiteral("  a ")), QStringLiteral("  a"));
    EXPECT_EQ(rt::UCase(QStringLiteral("año")), QStringLiteral("AÑO"));
    EXPECT_EQ(rt::Space(3), QStringLiteral("   "));
    EXPECT_EQ(rt::String(4, QLatin1Char('0')), QStringLiteral("0000"));
    EXPECT_EQ(rt::Replace(QStringLiteral("O'Brien's"), QStringLiteral("'"), QStringLiteral("''")),
              QStringLiteral("O''Brien''s"));
    EXPECT_EQ(rt::Replace(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("x"), 1), QStringLiteral("xxx"));
    EXPECT_EQ(rt::Replace(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    EXPECT_EQ(rt::CRLF(), QStringLiteral("\r\n"));
}

// Code 0x80 is the euro sign. A character outside Windows-1252 gives '?' from Asc.
TEST(RuntimeVbText, ChrAndAscUseWindows1252)
{
    EXPECT_EQ(rt::Chr(0x80), QChar(0x20AC));
    EXPECT_EQ(rt::Chr(241), QChar(u'ñ'));
    EXPECT_EQ(rt::Chr(13), QLatin1Char('\r'));
    EXPECT_EQ(rt::Asc(QStringLiteral("€uro")), 0x80);
    EXPECT_EQ(rt::Asc(QStringLiteral("ñ")), 241);
    EXPECT_EQ(rt::Asc(QStringLiteral("A")), 65);
    EXPECT_EQ(rt::Asc(QStringLiteral("Ω")), '?');
}

// Val reads only a point as the decimal mark, whatever the regional settings are. It skips blanks
// inside the number, so "  1 2 3abc" gives 123. It stops at a comma or a second point. &H is read
// as 16 bits, so &HFFFF gives -1, and &O17 is octal 15.
TEST(RuntimeVbText, ValReadsTheLeadingNumber)
{
    const std::pair<const char*, double> cases[] = {
        {"12.5", 12.5},  {"  1 2 3abc", 123.0}, {"12,5", 12.0}, {"-3.25e2x", -325.0}, {"abc", 0.0},   {"", 0.0},
        {"&HFF", 255.0}, {"&HFFFF", -1.0},      {"&O17", 15.0}, {".5", 0.5},          {"1.2.3", 1.2},
    };
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(rt::Val(QString::fromUtf8(text)), expected) << text;
}

TEST(RuntimeVbText, FormatsNumbersWithRegionalSeparators)
{
    struct Case {
        Variant value;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {Variant(7), "0", "7"},
        {Variant(7), "00", "07"},
        {Variant(2.5), "0", "3"},  // Format rounds halves away from zero
        {Variant(-2.5), "0", "-3"},
        {Variant(123), "0000", "0123"},
        {Variant(1234.567), "0.00", "1234,57"},
        {Variant(1234567.891), "#,##0.00", "1.234.567,89"},
        {Variant(Currency::fromRaw(-12345678)), "#,##0.0000", "-1.234,5678"},
        {Variant(0.5), "#0.00", "0,50"},
        {Variant(0.5), "#####.00", ",50"},
        {Variant(90.0 / 60.0), "#####.00", "1,50"},
        {Variant(1), "#####00", "01"},
        {Variant(1234.5), "###,###,###,###0.", "1.235,"},
        {Variant(1234.5), "############0.00", "1234,50"},
        {Variant(0.125), "0.00", "0,13"},
        {Variant(-0.001), "0.00", "0,00"},
        {Variant(0.999), "0.00", "1,00"},
        {Variant(1.5), "0.##", "1,5"},
        {Variant(0.25), "0%", "25%"},
        {Variant(-5), "0;(0)", "(5)"},
        {Variant(0), "0;(0);\"cero\"", "cero"},
        {Variant("12,5"), "0.00", "12,50"},
        {Variant("abc"), "0.00", "abc"},
        {Variant(12345678), "00000000", "12345678"},
        // Zero-padded whole numbers of every kind, wider than the pattern and below zero.
        {Variant(123456789), "0000", "123456789"},
        {Variant(-5), "000", "-005"},
        {Variant(2.0), "0000", "0002"},
        {Variant(Currency::fromRaw(123450000)), "00000000", "00012345"},
        {Variant(Currency::fromRaw(125000)), "00", "13"},
        {Variant(-0.4), "00", "00"},
        {Variant("17"), "0000", "0017"},
        {Variant(1234.5), "", "1234,5"},
        {Variant(rt::Null), "0.00", ""},
        {Variant(), "0.00", "0,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value.text().toStdString();
}

// mm right after hh means minutes, as does nn, and elsewhere mm is the month. Named formats come
// from the regional settings, and mmmm gives the Spanish month name. yy is the year modulo 100, so
// 2100 gives 00. A named format is trimmed and read in any case. Text is first read as a regional
// date. An empty pattern writes what toString writes.
TEST(RuntimeVbText, FormatsDates)
{
    const Variant d(rt::makeDate(QDate(2024, 3, 5), QTime(9, 7, 4)));
    const std::pair<const char*, const char*> cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"dd/mm/yy hh:mm", "05/03/24 09:07"},
        {"dd/mm/yyyy hh:mm:ss", "05/03/2024 09:07:04"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"yyyymmdd", "20240305"},
        {"yyyy/mm/dd", "2024/03/05"},
        {"mm-dd-yyyy", "03-05-2024"},
        {"hh:mm", "09:07"},
        {"h:mm", "9:07"},
        {"hh:nn:ss", "09:07:04"},
        {"Short Date", "05/03/2024"},
        {"Long Time", "09:07:04"},
        {"General Date", "05/03/2024 09:07:04"},
        {"mmmm", "marzo"},
        {"hh:mm AM/PM", "09:07 AM"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(rt::Format(d, QString::fromUtf8(pattern)), QString::fromUtf8(expected)) << pattern;
    // Two-digit years and times at the edges of their ranges; a named format read in any case, padded.
    const std::pair<Variant, const char*> bordes[] = {
        {Variant(rt::makeDate(QDate(1999, 12, 31), QTime(23, 59, 58))), "31/12/99 23:59:58"},
        {Variant(rt::makeDate(QDate(2005, 1, 1), QTime(0, 0, 0))), "01/01/05 00:00:00"},
        {Variant(rt::makeDate(QDate(2100, 10, 9), QTime(10, 1, 0))), "09/10/00 10:01:00"},
    };
    for (const auto& [valor, esperado] : bordes)
        EXPECT_EQ(rt::Format(valor, QStringLiteral("dd/mm/yy hh:mm:ss")), QString::fromUtf8(esperado)) << esperado;
    EXPECT_EQ(rt::Format(d, QStringLiteral("  SHORT DATE ")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(rt::Format(Variant("31/12/2024"), QStringLiteral("yyyy-mm-dd")), QStringLiteral("2024-12-31"));
    EXPECT_EQ(rt::Format(Variant(QDate(2024, 12, 31)), QString()), QStringLiteral("31/12/2024"));
}
