/*
 * Converts text between QString and the single-byte Windows-1252 code page. Codes below 0x80 and
 * from 0xA0 to 0xFF equal their code points; 0x80 to 0x9F go through a 32-entry table, which the
 * reverse lookup searches linearly. isValidUtf8 is a strict validator, and decodeUtf8OrWindows1252
 * uses it to choose how a whole buffer is read.
 */
#include "Windows1252.h"

#include <array>

namespace rt {

namespace {

// Codes 0x80..0x9F; the unassigned ones (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep the C1 control of
// the same value so that bytes survive a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QChar windows1252Char(unsigned char code)
{
    // The table is indexed by the code minus 0x80.
    if (code >= 0x80 && code <= 0x9F) return QChar(kHighControls[code - 0x80]);
    return QChar(static_cast<char16_t>(code));
}

std::optional<unsigned char> windows1252Code(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
    // Code points from 0x80 to 0x9F that the table does not hold find no code and return nothing.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the basic plane is one unmappable character, not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        const auto code = windows1252Code(c);
        out.append(code ? static_cast<char>(*code) : '?');
    }
    return out;
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    // Every byte maps to a character, so this never fails and keeps one character per byte.
    for (const char b : bytes) out.append(windows1252Char(static_cast<unsigned char>(b)));
    return out;
}

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // Lead bytes C2 to DF start two-byte forms, E0 to EF three-byte forms and F0 to F4
        // four-byte forms. C0, C1, stray continuation bytes and F5 and above fail.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07u;
        } else
            return false;
        // A sequence cut off by the end of the buffer fails.
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cont = p[i + k];
            if ((cont & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (cont & 0x3Fu);
        }
        // Reject overlong forms, surrogates and values beyond the Unicode range.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

QString decodeUtf8OrWindows1252(const QByteArray& bytes)
{
    // Invalid UTF-8 anywhere sends the whole buffer to Windows-1252; the two readings are never
    // mixed. Empty or pure ASCII input is valid and takes the UTF-8 path.
    if (!isValidUtf8(bytes)) return fromWindows1252(bytes);
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    return QString::fromUtf8(body);
}

}  // namespace rt
