// The collation, LIKE and SQL Server functions registered on every embedded database handle.
#include "SqliteDatabase.h"
#include "SqliteValues.h"

#include "../../Currency.h"
#include "../../RuntimeError.h"
#include "../../Variant.h"

#include <QByteArray>
#include <QString>
#ifdef IMPUTACIONES_SQLITE_EXTENSION
// Built into the loadable extension (schema/sqlite_extension): the calls go through the routines of
// the program that loads it.
#include <sqlite3ext.h>
// Declares the shared pointer to the loading program's table of SQLite routines, so that every
// sqlite3_* call below goes through that table rather than a linked SQLite library.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ado::sqlite {

namespace {

// --- small value helpers -------------------------------------------------------------------------

QString argText(sqlite3_value* v)
{
    // sqlite3_value_text hands back UTF-8 and a null pointer for NULL; the byte count is read
    // after it, so it measures that UTF-8 text, and any zero bytes inside are kept because the
    // length is given.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(v)) : QString();
}

// Hands a QString to SQLite as UTF-8 text.
void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, since the QByteArray is destroyed when
    // this function returns.
    sqlite3_result_text(ctx, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// Fails the statement with `message`; SQLite copies the text, so the local bytes may go.
void resultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray bytes = message.toUtf8();
    sqlite3_result_error(ctx, bytes.constData(), static_cast<int>(bytes.size()));
}

// True at the first NULL argument; callers then return NULL, as SQL Server does when any operand
// is NULL.
bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// `raw` counts ten-thousandths: 12345 becomes 1.2345, the nearest double to the exact money value.
void resultExactMoney(sqlite3_context* ctx, std::int64_t raw)
{
    sqlite3_result_double(ctx, static_cast<double>(raw) / 10000.0);
}

// The whole text is a number as SQL Server reads it when converting ("  12", "-3.5", "1e3").
bool readsAsNumber(const QString& text, double& value, bool& integral)
{
    // Blanks around the number are ignored; empty or blank text is no number.
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    // Whole text is tried first so that "12" comes back with integral set, which lets callers keep
    // integer arithmetic.
    const qlonglong whole = t.toLongLong(&ok);
    if (ok) {
        value = static_cast<double>(whole);
        integral = true;
        return true;
    }
    // "-3.5" or "1e3" fall through to here; infinities and NaN are refused by the finiteness test.
    value = t.toDouble(&ok);
    integral = false;
    return ok && std::isfinite(value);
}

QString conversionFailed(const QString& text, const QString& type)
{
    // Wording follows SQL Server's own message, quoting the text as given and naming the target
    // type.
    return QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.").arg(text, type);
}

// Shared by every date function whose text cannot be read as a date.
const QString kDateConversionFailed =
    QStringLiteral("Conversion failed when converting date and/or time from character string.");

// Numbers are read as SQL Server's day counts, text and blobs as date text; NULL gives nullopt,
// the same as unreadable text, so callers test for NULL before calling.
std::optional<QDateTime> argDate(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return dateFromSqlServerNumber(sqlite3_value_double(v));
    case SQLITE_NULL: return std::nullopt;
    default: return parseDateText(argText(v));
    }
}

// --- CI_AS collation -----------------------------------------------------------------------------

struct Weight {
    // The base letter, lowercased and shifted one bit left; the free low bit lets a letter such as
    // ñ sit between its base and the next letter.
    char32_t primary;
    // The second unit of the canonical decomposition (the combining mark), 0 when the character
    // has none; compared only when all primaries are equal.
    char32_t accent;
};

Weight weightOf(QChar c)
{
    // Case is folded first, so 'A' and 'a' share a weight.
    const QChar lower = c.toLower();
    // ñ is taken before the decomposition test, which would otherwise give it n's primary. With n
    // = 0x6E its primary is 0xDD, between n (0xDC) and o (0xDE).
    if (lower == QChar(0x00F1)) return {(char32_t{u'n'} << 1) | 1u, 0};  // ñ: a letter after n
    // Only canonical decompositions split off an accent; compatibility forms such as ligatures
    // keep their own unit as primary.
    if (lower.decompositionTag() == QChar::Canonical) {
        const QString parts = lower.decomposition();
        if (!parts.isEmpty())
            return {char32_t{parts[0].toLower().unicode()} << 1, parts.size() > 1 ? parts[1].unicode() : 0u};
    }
    // Characters with no decomposition weigh by their own lowercase unit, accent 0.
    return {char32_t{lower.unicode()} << 1, 0};
}

// The weight of every UTF-16 unit, worked out once: a comparison then allocates nothing, so it cannot
// fail halfway (a collation has no way to report an error to SQLite).
struct WeightTable {
    // One entry per UTF-16 unit, 65,536 in all, surrogates included; kept on the heap.
    std::array<Weight, 0x10000> weights;
};
const WeightTable& weightTable()
{
    // Built once on first use; the static is initialised thread-safely, and if building throws,
    // the next call tries again.
    static const std::unique_ptr<const WeightTable> table = [] {
        auto t = std::make_unique<WeightTable>();
        // Every unit from 0 to 0xFFFF gets its weight in advance, so comparisons only index the
        // array.
        for (std::size_t u = 0; u < t->weights.size(); ++u) t->weights[u] = weightOf(QChar(static_cast<char16_t>(u)));
        return t;
    }();
    return *table;
}

// UTF-16 units read straight out of UTF-8 text, as QString::fromUtf8 would give them, without
// allocating; a byte that starts no valid sequence reads as U+FFFD.
class Utf16Units {
public:
    // Reads exactly `n` bytes; the text needs no terminating zero.
    Utf16Units(const char* s, int n) : p_(reinterpret_cast<const unsigned char*>(s)), end_(p_ + n) {}
    bool next(char16_t& unit)
    {
        // The low surrogate left over from the previous code point is returned before reading more
        // bytes.
        if (low_) {
            unit = low_;
            low_ = 0;
            return true;
        }
        // False only once every byte is read and no surrogate is pending.
        if (p_ >= end_) return false;
        const char32_t cp = codePoint();
        // A code point above the BMP becomes two units: U+1F600 gives 0xF600 after subtracting
        // 0x10000, so 0xD83D now and 0xDE00 on the next call.
        if (cp > 0xFFFF) {
            unit = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            low_ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit = static_cast<char16_t>(cp);
        }
        return true;
    }

private:
    char32_t codePoint()
    {
        const unsigned char b = *p_;
        int more = 0;
        char32_t cp = 0;
        char32_t least = 0;
        // ASCII is one byte and its own code point.
        if (b < 0x80) {
            ++p_;
            return b;
        }
        // 110xxxxx, 1110xxxx and 11110xxx lead two-, three- and four-byte forms; `least` is the
        // smallest code point each may encode, so overlong forms are caught below.
        if ((b & 0xE0) == 0xC0) {
            more = 1;
            cp = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            cp = b & 0x0F;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            cp = b & 0x07;
            least = 0x10000;
        } else {
            // A stray continuation byte or a byte 0xF8 and up starts nothing.
            ++p_;
            return 0xFFFD;
        }
        // The lead byte plus `more` continuation bytes must fit before end_; a cut-off sequence
        // reads as one U+FFFD.
        if (end_ - p_ <= more) {
            ++p_;
            return 0xFFFD;
        }
        for (int i = 1; i <= more; ++i) {
            // Every following byte must be 10xxxxxx; on failure only the lead byte is consumed, so
            // the next byte is read afresh.
            if ((p_[i] & 0xC0) != 0x80) {
                ++p_;
                return 0xFFFD;
            }
            cp = (cp << 6) | (p_[i] & 0x3F);
        }
        // Overlong forms, values past U+10FFFF and encoded surrogates read as U+FFFD.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++p_;
            return 0xFFFD;
        }
        // Moves past the lead byte and all its continuation bytes.
        p_ += more + 1;
        return cp;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    char16_t low_ = 0;
};

// Only the space character is dropped, not tabs or line ends: 'abc  ' measures as 'abc'.
int trimmedLength(const char* s, int n)
{
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

// Primary weights decide at the first difference; the first accent difference is kept and decides
// only when every primary matches and both texts end together.
int compareSlow(const char* a, int na, const char* b, int nb)
{
    // The table is already built by registerFunctions, so this allocates nothing.
    const WeightTable& table = weightTable();
    Utf16Units ra(a, na);
    Utf16Units rb(b, nb);
    int accentOrder = 0;
    for (;;) {
        char16_t ua = 0;
        char16_t ub = 0;
        const bool hasA = ra.next(ua);
        const bool hasB = rb.next(ub);
        // When one text ends first, the longer is greater whatever the accents: "a" sorts before
        // "áb". When both end, the remembered accent order decides: "resume" before "résumé" (0
        // before 0x301 at the second letter).
        if (!hasA || !hasB) return hasA == hasB ? accentOrder : (hasA ? 1 : -1);
        const Weight& wa = table.weights[ua];
        const Weight& wb = table.weights[ub];
        if (wa.primary != wb.primary) return wa.primary < wb.primary ? -1 : 1;
        // Only the first accent difference counts; later ones cannot override it.
        if (accentOrder == 0 && wa.accent != wb.accent) accentOrder = wa.accent < wb.accent ? -1 : 1;
    }
}

// Allocates nothing (the weights are worked out at registration), so nothing can fail here: a
// collation has no way to report an error.
int ciAsCompare(void*, int na, const void* pa, int nb, const void* pb) noexcept
{
    // The fast path compares bytes directly while both texts stay ASCII.
    const auto* a = static_cast<const char*>(pa);
    const auto* b = static_cast<const char*>(pb);
    // Trailing blanks are cut from both sides first, so 'a' equals 'a   '.
    na = trimmedLength(a, na);
    nb = trimmedLength(b, nb);
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // At the first byte with its high bit set the comparison restarts in full; the bytes
        // before were equal, so the slow path reaches the same point.
        if ((ca | cb) & 0x80) return compareSlow(a, na, b, nb);
        // ASCII letters fold to lowercase, so 'B' against 'a' compares 98 with 97 and gives 1, the
        // order the weight table gives too.
        const int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const int lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (la != lb) return la < lb ? -1 : 1;
    }
    // One text is a prefix of the other: the shorter sorts first.
    if (na == nb) return 0;
    return na < nb ? -1 : 1;
}

// --- LIKE with SQL Server's classes --------------------------------------------------------------

struct LikeToken {
    // Any is '%', One is '_', Literal is one exact character, Class is a bracketed set whose
    // ranges are tested and whose sense `negate` flips for '[^'.
    enum class Kind { Any, One, Literal, Class } kind;
    char32_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

std::u32string foldedText(const char* s, int n)
{
    // Lowercased code points of the UTF-8 text; reserving `n` is enough, since no byte gives more
    // than one code point.
    std::u32string out;
    out.reserve(static_cast<std::size_t>(n));
    bool ascii = true;
    // The scan stops at the first byte outside ASCII.
    for (int i = 0; i < n && ascii; ++i) ascii = (static_cast<unsigned char>(s[i]) & 0x80) == 0;
    if (ascii) {
        for (int i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            // Pure ASCII folds byte by byte without building a QString.
            out.push_back((c >= 'A' && c <= 'Z') ? c + 32u : c);
        }
        return out;
    }
    // Anything else goes through Unicode lowercasing and comes out as full code points, so a
    // character above the BMP is one element.
    for (const uint u : QString::fromUtf8(s, n).toLower().toUcs4()) out.push_back(u);
    return out;
}

std::u32string foldedArg(sqlite3_value* v)
{
    // Callers have already ruled out NULL.
    return foldedText(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// Pattern and text are both folded before this runs, so the match ignores case; the escape is
// folded the same way, so it still matches the pattern's characters.
std::vector<LikeToken> compileLike(const std::u32string& p, char32_t escape)
{
    std::vector<LikeToken> tokens;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        // An escape as the last character escapes nothing and is read by the rules below.
        if (escape && c == escape && i + 1 < p.size()) {
            tokens.push_back({LikeToken::Kind::Literal, p[++i], false, {}});
        } else if (c == U'%') {
            // Consecutive '%' collapse into one Any token: "a%%b" gives the same tokens as "a%b".
            if (tokens.empty() || tokens.back().kind != LikeToken::Kind::Any)
                tokens.push_back({LikeToken::Kind::Any, 0, false, {}});
        } else if (c == U'_') {
            tokens.push_back({LikeToken::Kind::One, 0, false, {}});
        } else if (c == U'[' && p.find(U']', i + 1) != std::u32string::npos) {
            LikeToken t{LikeToken::Kind::Class, 0, false, {}};
            std::size_t j = i + 1;
            if (p[j] == U'^') {
                t.negate = true;
                ++j;
            }
            // Without '^' the search for the closing bracket starts one past the first member, so
            // a ']' there is a member: "[]x]" holds ']' and 'x', and "[]" alone has no close,
            // leaving '[' literal.
            const std::size_t close = p.find(U']', j == i + 1 ? j + 1 : j);
            if (close == std::u32string::npos) {  // "[^]" and the like: take '[' literally
                tokens.push_back({LikeToken::Kind::Literal, c, false, {}});
                continue;
            }
            for (; j < close; ++j) {
                // "a-c" is a range; a '-' with no character after it before the close is a member:
                // "[a-]" holds 'a' and '-'.
                if (j + 2 < close && p[j + 1] == U'-') {
                    t.ranges.emplace_back(p[j], p[j + 2]);
                    j += 2;
                } else {
                    t.ranges.emplace_back(p[j], p[j]);
                }
            }
            tokens.push_back(std::move(t));
            // The loop's increment then steps past the closing bracket.
            i = close;
        } else {
            tokens.push_back({LikeToken::Kind::Literal, c, false, {}});
        }
    }
    return tokens;
}

// A code point above the BMP has no table entry and weighs as itself, shifted like the table's
// primaries, with no accent.
std::pair<char32_t, char32_t> collationKey(char32_t c)
{
    // Shifting by one keeps such keys in the same order as the table's primaries.
    if (c > 0xFFFF) return {c << 1, 0};
    const Weight& w = weightTable().weights[c];
    return {w.primary, w.accent};
}

bool tokenMatches(const LikeToken& t, char32_t c)
{
    switch (t.kind) {
    case LikeToken::Kind::One: return true;
    case LikeToken::Kind::Literal: return t.ch == c;
    case LikeToken::Kind::Class: {
        // Ranges follow the collation's order, as the server's do: [a-c] takes 'á', [m-o] takes 'ñ'.
        const auto key = collationKey(c);
        // Keys compare by primary, then accent: with [m-o], 'ñ' has primary 0xDD, between 'm'
        // (0xDA) and 'o' (0xDE), so it falls inside.
        const bool inside = std::any_of(t.ranges.begin(), t.ranges.end(), [&key](const auto& r) {
            return collationKey(r.first) <= key && key <= collationKey(r.second);
        });
        // Inside a plain set, or outside a negated one.
        return inside != t.negate;
    }
    // likeMatch handles Any itself and never passes it here.
    case LikeToken::Kind::Any: break;
    }
    return false;
}

// Matches greedily with one resume point: the latest '%' remembers where it started, and on a
// mismatch it swallows one more character and the tokens after it are tried again.
bool likeMatch(const std::vector<LikeToken>& tokens, const std::u32string& s)
{
    // Marks that no '%' has been passed yet.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t ti = 0, si = 0, starT = none, starS = 0;
    while (si < s.size()) {
        if (ti < tokens.size() && tokens[ti].kind == LikeToken::Kind::Any) {
            // For tokens [Any, 'b'] on "ab": the '%' is noted at text position 0; 'a' fails 'b',
            // so the '%' takes 'a' and 'b' then matches at position 1.
            starT = ti++;
            starS = si;
        } else if (ti < tokens.size() && tokenMatches(tokens[ti], s[si])) {
            ++ti;
            ++si;
        } else if (starT != none) {
            ti = starT + 1;
            // Backtracking only to the latest '%' suffices, since an earlier '%' could not place
            // the later tokens anywhere this one cannot.
            si = ++starS;
        } else {
            // A mismatch with no '%' behind it fails at once.
            return false;
        }
    }
    while (ti < tokens.size() && tokens[ti].kind == LikeToken::Kind::Any) ++ti;
    return ti == tokens.size();
}

struct CompiledLike {
    // Wraps the tokens so that SQLite can keep one pointer per statement and free it with a plain
    // deleter.
    std::vector<LikeToken> tokens;
};

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // NULL pattern, text or escape gives NULL.
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc == 3) {
        // The escape must fold to exactly one code point.
        const std::u32string e = foldedArg(argv[2]);
        if (e.size() != 1) return resultError(ctx, QStringLiteral("ESCAPE expression must be a single character"));
        escape = e[0];
    }
    // As SQLite's own LIKE: a pattern longer than the connection's limit is refused before it is compiled.
    if (sqlite3_value_bytes(argv[0]) >
        sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))
        return sqlite3_result_error_toobig(ctx);
    // SQLite keeps auxiliary data for argument 0 only while the pattern stays the same from row to
    // row; when it is there, compiling is skipped.
    if (const auto* cached = static_cast<const CompiledLike*>(sqlite3_get_auxdata(ctx, 0)))
        return sqlite3_result_int(ctx, likeMatch(cached->tokens, foldedArg(argv[1])) ? 1 : 0);
    // The pattern is compiled once per statement: SQLite keeps it for the next rows (or frees it at once,
    // which is why the match is made before handing it over).
    auto fresh = std::make_unique<CompiledLike>(CompiledLike{compileLike(foldedArg(argv[0]), escape)});
    const bool matches = likeMatch(fresh->tokens, foldedArg(argv[1]));
    // Ownership passes to SQLite, which runs the deleter when it drops the data.
    sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<CompiledLike*>(p); });
    sqlite3_result_int(ctx, matches ? 1 : 0);
}

// --- T-SQL "+" ------------------------------------------------------------------------------------

// Two floating numbers that are both exact at four decimals add exactly, as money does.
void addReals(sqlite3_context* ctx, double a, double b)
{
    // When both values convert to whole ten-thousandths, the sum is made on those counts: raws
    // 1000 and 2000 give 3000, returned as 0.3 rather than the double sum 0.30000000000000004.
    std::int64_t ra = 0, rb = 0, sum = 0;
    // The overflow builtin returns true when the sum does not fit 64 bits; the double sum is then
    // used.
    if (exactAtFourDecimals(a, ra) && exactAtFourDecimals(b, rb) && !__builtin_add_overflow(ra, rb, &sum))
        return resultExactMoney(ctx, sum);
    sqlite3_result_double(ctx, a + b);
}

void addNumbers(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b)
{
    // Reached only with two non-text operands, so these are plain integer and real values.
    if (sqlite3_value_numeric_type(a) == SQLITE_INTEGER && sqlite3_value_numeric_type(b) == SQLITE_INTEGER) {
        std::int64_t sum = 0;
        // Two integers add exactly in 64 bits; past that range the statement fails with SQL
        // Server's bigint message.
        if (__builtin_add_overflow(sqlite3_value_int64(a), sqlite3_value_int64(b), &sum))
            return resultError(ctx,
                               QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
        return sqlite3_result_int64(ctx, sum);
    }
    // At least one operand is real.
    addReals(ctx, sqlite3_value_double(a), sqlite3_value_double(b));
}

void addDays(sqlite3_context* ctx, const QDateTime& date, double days)
{
    // Days become milliseconds, rounded: 1.5 days moves the date-time by 129,600,000 ms, that is
    // 36 hours.
    resultText(ctx, formatStoredDateTime(date.addMSecs(std::llround(days * 86400000.0))));
}

// Text + number: a stored date-time moves by days, a number in text is added, anything else fails.
void addTextAndNumber(sqlite3_context* ctx, sqlite3_value* text, sqlite3_value* number)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(text));
    // Text holding a stored date-time is tried first, so a date plus a number moves it by that
    // many days instead of failing as a number.
    if (const auto date = parseStoredDateTime(bytes, sqlite3_value_bytes(text)))
        return addDays(ctx, *date, sqlite3_value_double(number));
    const QString t = argText(text);
    double value = 0;
    bool integral = false;
    if (!readsAsNumber(t, value, integral)) {
        // The error names int when the other operand is an integer and float otherwise.
        const bool intOther = sqlite3_value_type(number) == SQLITE_INTEGER;
        return resultError(ctx, conversionFailed(t, intOther ? QStringLiteral("int") : QStringLiteral("float")));
    }
    // Whole text plus an integer stays an integer: '12' + 5 gives 17.
    if (integral && sqlite3_value_type(number) == SQLITE_INTEGER) {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(static_cast<std::int64_t>(value), sqlite3_value_int64(number), &sum))
            return resultError(ctx,
                               QStringLiteral("Arithmetic overflow error converting expression to data type int."));
        return sqlite3_result_int64(ctx, sum);
    }
    // Any other mix, such as '1.5' + 2, adds as reals, exactly at four decimals when both allow
    // it.
    addReals(ctx, value, sqlite3_value_double(number));
}

// Blobs count as text for '+', so they concatenate as text does.
bool isTextual(int type) { return type == SQLITE_TEXT || type == SQLITE_BLOB; }

// T-SQL '+' depends on its operand types: text joins text, text with a number converts the text,
// numbers add.
void tsqlAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    const int ta = sqlite3_value_type(a);
    const int tb = sqlite3_value_type(b);
    // NULL on either side gives NULL.
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (isTextual(ta) && isTextual(tb)) {
        // Two texts join byte by byte ('ab' + 'cd' gives 'abcd'); lengths come from the byte
        // counts.
        std::string joined(reinterpret_cast<const char*>(sqlite3_value_text(a)),
                           static_cast<std::size_t>(sqlite3_value_bytes(a)));
        joined.append(reinterpret_cast<const char*>(sqlite3_value_text(b)),
                      static_cast<std::size_t>(sqlite3_value_bytes(b)));
        return sqlite3_result_text(ctx, joined.data(), static_cast<int>(joined.size()), SQLITE_TRANSIENT);
    }
    // The text operand always goes first; addition does not depend on the order.
    if (isTextual(ta)) return addTextAndNumber(ctx, a, b);
    if (isTextual(tb)) return addTextAndNumber(ctx, b, a);
    addNumbers(ctx, a, b);
}

// --- SUM, exact at four decimals ------------------------------------------------------------------

struct SumState {
    // Signed counters, because the inverse step subtracts a row that leaves a window frame.
    std::int64_t count = 0;       // non-NULL values in the frame
    std::int64_t nonInteger = 0;  // values that are not whole numbers
    // While this is nonzero, rawSum is not exact and the result falls back to doubleSum.
    std::int64_t inexact = 0;     // values not exact at four decimals
    std::int64_t intSum = 0;
    std::int64_t rawSum = 0;  // ten-thousandths
    double doubleSum = 0;
    // Set when intSum has overflowed; the result is then an error whenever every value is an
    // integer.
    bool intOverflow = false;
};

void sumAccumulate(sqlite3_context* ctx, sqlite3_value* v, int sign)
{
    // NULLs are skipped entirely, as SQL's SUM does.
    if (sqlite3_value_type(v) == SQLITE_NULL) return;
    // The first call of a group allocates a zeroed block and later calls return the same one; zero
    // bytes match every default of SumState. Null here means out of memory.
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s) return sqlite3_result_error_nomem(ctx);
    // `sign` is +1 for a row entering and -1 for one leaving a window frame.
    s->count += sign;
    // An integer is tracked three ways at once (exact integer, ten-thousandths and double), so any
    // later mix of values still has its exact sum at hand.
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER) {
        const std::int64_t i = sqlite3_value_int64(v);
        if (__builtin_add_overflow(s->intSum, sign * i, &s->intSum)) s->intOverflow = true;
        std::int64_t raw = 0;
        // i times 10,000 overflows above about 9.22e14, after which the money sum is no longer
        // exact.
        if (__builtin_mul_overflow(i, std::int64_t{10000}, &raw) ||
            __builtin_add_overflow(s->rawSum, sign * raw, &s->rawSum))
            s->inexact += sign;
        // The double sum is the fallback when neither exact sum can be used.
        s->doubleSum += sign * static_cast<double>(i);
        return;
    }
    // Any real value means the result can no longer be an integer.
    s->nonInteger += sign;
    const double d = sqlite3_value_double(v);
    std::int64_t raw = 0;
    if (!exactAtFourDecimals(d, raw) || __builtin_add_overflow(s->rawSum, sign * raw, &s->rawSum)) s->inexact += sign;
    s->doubleSum += sign * d;
}

// Called once for each row added to the group or frame.
void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAccumulate(ctx, argv[0], 1); }
// Called when a row leaves a sliding window frame, undoing that row's step.
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAccumulate(ctx, argv[0], -1); }

void sumResult(sqlite3_context* ctx)
{
    // A size of 0 allocates nothing: when no row was ever stepped the pointer is null and the
    // result is NULL, as for a SUM over no rows.
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0) return sqlite3_result_null(ctx);
    // Only integers: an exact integer result, or an error on overflow.
    if (s->nonInteger == 0) {
        if (s->intOverflow) return sqlite3_result_error(ctx, "integer overflow", -1);
        return sqlite3_result_int64(ctx, s->intSum);
    }
    // Reals all exact at four decimals: 0.1, 0.2 and 0.3 give raw 6000 and return 0.6.
    if (s->inexact == 0) return resultExactMoney(ctx, s->rawSum);
    // Otherwise the plain double sum.
    sqlite3_result_double(ctx, s->doubleSum);
}

// --- CONVERT / CAST --------------------------------------------------------------------------------

struct TypeSpec {
    QString name;
    // The length inside the parentheses, or the precision of decimal types.
    int length = -1;  // -1: not given; 0: max
    // Digits after the point for decimal and numeric.
    int scale = 0;
};

TypeSpec parseType(const QString& text)
{
    // Lowercased and stripped of spaces: "VARCHAR (10)" reads as name "varchar" with length 10,
    // and "double precision" as "doubleprecision", the name tsqlConvert tests.
    QString t = text.toLower();
    t.remove(u' ');
    TypeSpec parsed;
    const qsizetype open = t.indexOf(u'(');
    parsed.name = open < 0 ? t : t.left(open);
    if (open >= 0) {
        // The text between the first '(' and the next ')': "decimal(18, 2)" gives "18,2".
        const QString inside = t.mid(open + 1, t.indexOf(u')', open) - open - 1);
        const auto parts = inside.split(u',');
        // "max" is stored as length 0; a second number is the scale.
        parsed.length = parts[0] == QLatin1String("max") ? 0 : parts[0].toInt();
        if (parts.size() > 1) parsed.scale = parts[1].toInt();
    }
    return parsed;
}

// SQL Server's CONVERT style codes for dates: 103 day/month/four-digit year, 101 month first, 112
// digits only, 108 the time alone, and so on.
QString formatDateStyle(const QDateTime& dt, int style)
{
    switch (style) {
    case 103: return dt.toString(QStringLiteral("dd/MM/yyyy"));
    case 3: return dt.toString(QStringLiteral("dd/MM/yy"));
    case 101: return dt.toString(QStringLiteral("MM/dd/yyyy"));
    case 1: return dt.toString(QStringLiteral("MM/dd/yy"));
    case 102: return dt.toString(QStringLiteral("yyyy.MM.dd"));
    case 104: return dt.toString(QStringLiteral("dd.MM.yyyy"));
    case 105: return dt.toString(QStringLiteral("dd-MM-yyyy"));
    case 111: return dt.toString(QStringLiteral("yyyy/MM/dd"));
    case 112: return dt.toString(QStringLiteral("yyyyMMdd"));
    case 12: return dt.toString(QStringLiteral("yyMMdd"));
    case 8:
    case 108: return dt.toString(QStringLiteral("HH:mm:ss"));
    case 23: return dt.toString(QStringLiteral("yyyy-MM-dd"));
    case 21:
    case 121: return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Style 120, no style and any unlisted code all give the stored date-time form.
    default: return formatStoredDateTime(dt);  // 120 and no style
    }
}

// Text of a non-text value as CONVERT to a character type writes it.
QString numberText(sqlite3_value* v)
{
    // Integers print exactly.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return QString::number(sqlite3_value_int64(v));
    const double d = sqlite3_value_double(v);
    std::int64_t raw = 0;
    // A real exact at four decimals prints through Currency's text with '.' as its point.
    if (exactAtFourDecimals(d, raw)) return rt::Currency::fromRaw(raw).toString(QLatin1Char('.'));
    // Others print with 15 significant digits: 1.0/3 gives "0.333333333333333".
    return QString::number(d, 'g', 15);
}

void convertToText(sqlite3_context* ctx, const TypeSpec& type, sqlite3_value* v, int style)
{
    QString text;
    if (isTextual(sqlite3_value_type(v))) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
        // Text is read as a date-time only when a style was given; without one it passes through
        // unchanged.
        const auto date = style >= 0 ? parseStoredDateTime(bytes, sqlite3_value_bytes(v)) : std::nullopt;
        // Text that is not a stored date-time is copied as written, even when a style was given.
        text = date ? formatDateStyle(*date, style) : argText(v);
    } else {
        text = numberText(v);
    }
    // With no length given the text stops at 30 characters; length 0 (max) means no limit.
    const int length = type.length < 0 ? 30 : type.length;
    // Longer text is cut: varchar(3) of 'abcdef' gives 'abc'.
    if (length > 0 && text.size() > length) text.truncate(length);
    // Fixed-width types are padded with blanks: char(5) of 'ab' gives 'ab' and three blanks.
    if (length > 0 && (type.name == QLatin1String("char") || type.name == QLatin1String("nchar")))
        text = text.leftJustified(length, u' ');
    resultText(ctx, text);
}

// Bounds of int, smallint and tinyint; bigint and other names accept any 64-bit value.
bool integerRange(const QString& name, std::int64_t v)
{
    if (name == QLatin1String("int") || name == QLatin1String("integer")) return v >= INT32_MIN && v <= INT32_MAX;
    if (name == QLatin1String("smallint")) return v >= INT16_MIN && v <= INT16_MAX;
    if (name == QLatin1String("tinyint")) return v >= 0 && v <= 255;
    return true;
}

void convertToInteger(sqlite3_context* ctx, const TypeSpec& type, sqlite3_value* v)
{
    std::int64_t result = 0;
    if (isTextual(sqlite3_value_type(v))) {
        const QString t = argText(v).trimmed();
        // Blank text converts to 0, as SQL Server does for an empty string.
        bool ok = t.isEmpty();
        if (!ok) result = t.toLongLong(&ok);
        // The error quotes the text as given, blanks included.
        if (!ok) return resultError(ctx, conversionFailed(argText(v), type.name));
    } else if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        result = sqlite3_value_int64(v);
    } else {
        // Reals are truncated toward zero: 2.9 becomes 2 and -2.9 becomes -2.
        const double d = std::trunc(sqlite3_value_double(v));
        // 9.2e18 lies just under the 64-bit limit, so the cast below cannot overflow; NaN fails
        // the test too.
        if (!(std::fabs(d) < 9.2e18))
            return resultError(
                ctx, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(type.name));
        result = static_cast<std::int64_t>(d);
    }
    // For instance CONVERT(tinyint, 300) fails here.
    if (!integerRange(type.name, result))
        return resultError(
            ctx, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(type.name));
    sqlite3_result_int64(ctx, result);
}

void convertToMoney(sqlite3_context* ctx, sqlite3_value* v)
{
    // An integer is already an exact money value and is returned unchanged.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(v));
    std::optional<rt::Currency> money;
    try {
        if (isTextual(sqlite3_value_type(v)))
            money = rt::Currency::parse(argText(v), QLatin1Char('.'), QLatin1Char(','));
        else
            money = rt::Currency::fromDouble(sqlite3_value_double(v));
    } catch (const rt::RuntimeError&) {
        return resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type money."));
    }
    if (!money)
        return resultError(
            ctx, QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
    // Money comes back as a real number of ten-thousandths.
    resultExactMoney(ctx, money->raw());
}

// Numbers are taken as doubles; text must read wholly as a number.
bool numericValue(sqlite3_value* v, double& out)
{
    if (!isTextual(sqlite3_value_type(v))) {
        out = sqlite3_value_double(v);
        return true;
    }
    bool integral = false;
    return readsAsNumber(argText(v), out, integral);
}

void convertToDecimal(sqlite3_context* ctx, const TypeSpec& type, sqlite3_value* v)
{
    // An integer is returned unchanged whatever the scale.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(v));
    double d = 0;
    if (!numericValue(v, d)) return resultError(ctx, QStringLiteral("Error converting data type varchar to numeric."));
    // The scale applies only when parentheses were given, and is held between 0 and 15.
    const int scale = std::clamp(type.length < 0 ? 0 : type.scale, 0, 15);
    const double factor = std::pow(10.0, scale);
    // decimal(10,1) of 1.25: 12.5 rounds to 13 and gives 1.3.
    const double rounded = std::round(d * factor);  // halves away from zero, as SQL Server
    // With scale 0 the result is an integer: 2.5 becomes 3.
    if (scale == 0) {
        if (!(std::fabs(rounded) < 9.2e18))
            return resultError(ctx, QStringLiteral("Arithmetic overflow error converting float to data type numeric."));
        return sqlite3_result_int64(ctx, static_cast<std::int64_t>(rounded));
    }
    sqlite3_result_double(ctx, rounded / factor);
}

void convertToDate(sqlite3_context* ctx, const TypeSpec& type, sqlite3_value* v, int style)
{
    std::optional<QDateTime> date;
    // Styles 101 and 1 read text month first.
    if (isTextual(sqlite3_value_type(v)) && (style == 101 || style == 1)) {
        // Month-first text: swap day and month into the day-first form.
        const QString t = argText(v).trimmed();
        const auto parts = t.split(u'/');
        // Anything but three '/'-separated parts leaves no date, which ends in the conversion
        // error.
        if (parts.size() == 3) date = parseDateText(QString(parts[1] + u'/' + parts[0] + u'/' + parts[2]));
    } else {
        date = argDate(v);
    }
    if (!date) return resultError(ctx, kDateConversionFailed);
    QDateTime dt = *date;
    // date: the value is rebuilt from its date alone, dropping the time.
    if (type.name == QLatin1String("date")) {
        dt = rt::makeDate(dt.date());
    } else if (type.name == QLatin1String("smalldatetime")) {
        // smalldatetime rounds to the minute: 10:15:30.400 moves up 30 s to 10:16:00.400 and then
        // loses its milliseconds; 10:15:29.500 becomes 10:15:00.
        const qint64 secs = dt.time().second();
        dt = dt.addSecs(secs >= 30 ? 60 - secs : -secs).addMSecs(-dt.time().msec());
    }
    resultText(ctx, formatStoredDateTime(dt));
}

void convertToBit(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isTextual(sqlite3_value_type(v))) {
        const QString t = argText(v).trimmed();
        // 'true' and 'false' are accepted in any case.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, 1);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, 0);
        double d = 0;
        bool integral = false;
        if (!readsAsNumber(t, d, integral))
            return resultError(ctx, conversionFailed(argText(v), QStringLiteral("bit")));
        // Any other number in text is 1 unless zero.
        return sqlite3_result_int(ctx, d != 0 ? 1 : 0);
    }
    // Non-text values: nonzero is 1.
    sqlite3_result_int(ctx, sqlite3_value_double(v) != 0 ? 1 : 0);
}

// argv[0] is the type's text, argv[1] the value and argv[2] the optional style.
void tsqlConvert(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    sqlite3_value* v = argv[1];
    // A NULL value gives NULL before the type is even read.
    if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const TypeSpec type = parseType(argText(argv[0]));
    // A NULL style counts as no style (-1).
    const int style = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int(argv[2]) : -1;
    const QString& n = type.name;
    if (n == QLatin1String("varchar") || n == QLatin1String("char") || n == QLatin1String("nvarchar") ||
        n == QLatin1String("nchar") || n == QLatin1String("text") || n == QLatin1String("ntext") ||
        n == QLatin1String("sysname"))
        return convertToText(ctx, type, v, style);
    if (n == QLatin1String("int") || n == QLatin1String("integer") || n == QLatin1String("bigint") ||
        n == QLatin1String("smallint") || n == QLatin1String("tinyint"))
        return convertToInteger(ctx, type, v);
    if (n == QLatin1String("money") || n == QLatin1String("smallmoney")) return convertToMoney(ctx, v);
    if (n == QLatin1String("decimal") || n == QLatin1String("numeric") || n == QLatin1String("dec"))
        return convertToDecimal(ctx, type, v);
    if (n == QLatin1String("float") || n == QLatin1String("real") || n == QLatin1String("doubleprecision")) {
        double d = 0;
        if (!numericValue(v, d))
            return resultError(ctx, QStringLiteral("Error converting data type varchar to float."));
        return sqlite3_result_double(ctx, d);
    }
    if (n == QLatin1String("datetime") || n == QLatin1String("smalldatetime") || n == QLatin1String("date") ||
        n == QLatin1String("datetime2"))
        return convertToDate(ctx, type, v, style);
    if (n == QLatin1String("bit")) return convertToBit(ctx, v);
    // Unknown type names hand the value back unchanged.
    sqlite3_result_value(ctx, v);
}

// --- text functions ---------------------------------------------------------------------------------

void lenFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // LEN ignores trailing blanks and counts characters, not bytes.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* s = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
    int n = trimmedLength(reinterpret_cast<const char*>(s), sqlite3_value_bytes(argv[0]));
    std::int64_t chars = 0;
    // Each byte that is not a UTF-8 continuation starts a character: 'año  ' trims to 4 bytes, 3
    // of them leads, giving 3.
    for (int i = 0; i < n; ++i)
        if ((s[i] & 0xC0) != 0x80) ++chars;
    sqlite3_result_int64(ctx, chars);
}

void charindexFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // CHARINDEX(find, text[, start]); any NULL gives NULL.
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString find = argText(argv[0]);
    const QString text = argText(argv[1]);
    // A start below 1 counts as 1.
    const qsizetype start = argc > 2 ? std::max<qsizetype>(1, sqlite3_value_int64(argv[2])) : 1;
    // An empty search string gives 0.
    if (find.isEmpty()) return sqlite3_result_int(ctx, 0);
    // The search ignores case and the result is 1-based: CHARINDEX('b', 'abcb', 3) searches from
    // index 2, finds 3 and returns 4; not found, -1 + 1 gives 0.
    sqlite3_result_int64(ctx, text.indexOf(find, start - 1, Qt::CaseInsensitive) + 1);
}

void leftRight(sqlite3_context* ctx, sqlite3_value** argv, bool left)
{
    if (anyNull(2, argv)) return sqlite3_result_null(ctx);
    // A negative length is an error, as on the server.
    const std::int64_t n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return resultError(ctx, QStringLiteral("Invalid length parameter passed to the %1 function.")
                                    .arg(left ? QStringLiteral("left") : QStringLiteral("right")));
    const QString text = argText(argv[0]);
    // Counts UTF-16 units; a count past the end gives the whole text.
    resultText(ctx, left ? text.left(n) : text.right(n));
}

// Registered both as "left" and as "tsql_left".
void leftFunction(sqlite3_context* ctx, int, sqlite3_value** argv) { leftRight(ctx, argv, true); }
// Registered both as "right" and as "tsql_right".
void rightFunction(sqlite3_context* ctx, int, sqlite3_value** argv) { leftRight(ctx, argv, false); }

// The server's character results stop at 8,000 characters (REPLICATE cuts there, SPACE and STR give
// no more); a count as large as an int is never multiplied out.
constexpr std::int64_t kLargoMaximoTexto = 8000;

void repeatText(sqlite3_context* ctx, const QString& unit, std::int64_t times)
{
    // A negative count gives NULL, as REPLICATE and SPACE do on the server.
    if (times < 0) return sqlite3_result_null(ctx);
    // An empty unit or zero count gives empty text, not NULL.
    if (unit.isEmpty() || times == 0) return resultText(ctx, QString());
    // At most one repetition past the limit is built: unit 'ab' with a count of 1e9 builds 4,001
    // copies (8,002 characters), then cuts to 8,000.
    const std::int64_t needed = std::min<std::int64_t>(times, kLargoMaximoTexto / unit.size() + 1);
    resultText(ctx, unit.repeated(static_cast<qsizetype>(needed)).left(kLargoMaximoTexto));
}

void replicateFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(2, argv)) return sqlite3_result_null(ctx);
    // REPLICATE(text, count).
    repeatText(ctx, argText(argv[0]), sqlite3_value_int64(argv[1]));
}

void spaceFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // SPACE(n) is n blanks, at most 8,000.
    repeatText(ctx, QStringLiteral(" "), sqlite3_value_int64(argv[0]));
}

void strFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    double d = 0;
    // Text must read wholly as a number; other values are taken as doubles.
    if (!numericValue(argv[0], d))
        return resultError(ctx, QStringLiteral("Error converting data type varchar to float."));
    // STR(number[, length[, decimals]]): length 10 and no decimals by default.
    const std::int64_t largo = argc > 1 ? sqlite3_value_int64(argv[1]) : 10;
    // Decimals are held between 0 and 16.
    const int decimals = static_cast<int>(std::clamp<std::int64_t>(argc > 2 ? sqlite3_value_int64(argv[2]) : 0, 0, 16));
    // A length below 1 or past 8,000 gives NULL.
    if (largo <= 0 || largo > kLargoMaximoTexto) return sqlite3_result_null(ctx);
    const int length = static_cast<int>(largo);
    QString text = QString::number(d, 'f', decimals);
    // STR(123.456, 5, 2) gives "123.46", 6 long; the 3-digit whole part fits, so 5 - 3 - 1 = 1
    // decimal gives "123.5".
    if (text.size() > length) {
        // Fewer decimals when only they do not fit; stars when the whole part does not.
        const qsizetype point = text.indexOf(u'.');
        // The whole part includes any minus sign: "-12.5" counts 3.
        const qsizetype wholeLength = point < 0 ? text.size() : point;
        // STR(123456, 3): the whole part needs 6 places, so the result is "***".
        if (wholeLength > length) return resultText(ctx, QString(length, u'*'));
        const int fitting = std::max(0, length - static_cast<int>(wholeLength) - 1);
        text = QString::number(d, 'f', fitting);
        // Rounding can lengthen the whole part: 999.96 with length 5 gives "1000.0" at one
        // decimal, then "1000" with none.
        if (text.size() > length) text = QString::number(d, 'f', 0);
    }
    // Right-aligned in `length` places: STR(42) is eight blanks then "42".
    resultText(ctx, text.rightJustified(length, u' '));
}

void isnumericFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    // NULL is not numeric: 0, never NULL.
    if (type == SQLITE_NULL) return sqlite3_result_int(ctx, 0);
    // Any number is numeric.
    if (!isTextual(type)) return sqlite3_result_int(ctx, 1);
    QString t = argText(argv[0]).trimmed();
    // A leading '$', one sign and thousands commas are allowed before the number is read: '
    // $1,234.5 ' gives 1.
    if (t.startsWith(u'$')) t = t.mid(1).trimmed();
    if (t.startsWith(u'+') || t.startsWith(u'-')) t = t.mid(1);
    t.remove(u',');
    bool ok = false;
    t.toDouble(&ok);
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

// --- date functions ---------------------------------------------------------------------------------

enum class DatePart { Year, Quarter, Month, DayOfYear, Day, Week, Hour, Minute, Second, Millisecond, Unknown };

DatePart datePartOf(sqlite3_value* v)
{
    // Part names and abbreviations as SQL Server spells them, read without regard to case or
    // surrounding blanks.
    const QString p = argText(v).trimmed().toLower();
    if (p == u"year" || p == u"yy" || p == u"yyyy") return DatePart::Year;
    if (p == u"quarter" || p == u"qq" || p == u"q") return DatePart::Quarter;
    if (p == u"month" || p == u"mm" || p == u"m") return DatePart::Month;
    if (p == u"dayofyear" || p == u"dy" || p == u"y") return DatePart::DayOfYear;
    // Weekday parts map to Day, so DATEADD adds days for them.
    if (p == u"day" || p == u"dd" || p == u"d" || p == u"weekday" || p == u"dw" || p == u"w") return DatePart::Day;
    if (p == u"week" || p == u"wk" || p == u"ww") return DatePart::Week;
    if (p == u"hour" || p == u"hh") return DatePart::Hour;
    if (p == u"minute" || p == u"mi" || p == u"n") return DatePart::Minute;
    if (p == u"second" || p == u"ss" || p == u"s") return DatePart::Second;
    if (p == u"millisecond" || p == u"ms") return DatePart::Millisecond;
    return DatePart::Unknown;
}

// `part` picks the QDate getter (year, month or day); any time of day is ignored.
void datePartFunction(sqlite3_context* ctx, sqlite3_value* v, int (QDate::*part)() const)
{
    if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto date = argDate(v);
    if (!date) return resultError(ctx, kDateConversionFailed);
    // For YEAR, MONTH and DAY of a readable date.
    sqlite3_result_int(ctx, (date->date().*part)());
}

void yearFunction(sqlite3_context* ctx, int, sqlite3_value** argv) { datePartFunction(ctx, argv[0], &QDate::year); }
void monthFunction(sqlite3_context* ctx, int, sqlite3_value** argv) { datePartFunction(ctx, argv[0], &QDate::month); }
void dayFunction(sqlite3_context* ctx, int, sqlite3_value** argv) { datePartFunction(ctx, argv[0], &QDate::day); }

void dateaddFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // DATEADD(part, number, date); any NULL gives NULL.
    if (anyNull(3, argv)) return sqlite3_result_null(ctx);
    const auto date = argDate(argv[2]);
    if (!date) return resultError(ctx, kDateConversionFailed);
    // The number is an int on the server; the result must stay within the date-time range (years
    // 1753 to 9999). Counts beyond that range are refused before any arithmetic can overflow.
    const std::int64_t n = sqlite3_value_int64(argv[1]);
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
    const QString overflow = QStringLiteral("Adding a value to a 'datetime' column caused an overflow.");
    // 120,000 months is 10,000 years; quarters are allowed a third of that.
    constexpr std::int64_t maximoMeses = 12LL * 10000;
    const DatePart part = datePartOf(argv[0]);
    // These bounds keep the int arguments of addYears and addMonths, including 3 * n for quarters,
    // in range; days and smaller parts use 64-bit arithmetic and are caught by the year test
    // below.
    if ((part == DatePart::Year && std::abs(n) > 10000) ||
        (part == DatePart::Quarter && std::abs(n) > maximoMeses / 3) ||
        (part == DatePart::Month && std::abs(n) > maximoMeses))
        return resultError(ctx, overflow);
    QDateTime r;
    switch (part) {
    case DatePart::Year: r = date->addYears(static_cast<int>(n)); break;
    case DatePart::Quarter: r = date->addMonths(static_cast<int>(3 * n)); break;
    case DatePart::Month: r = date->addMonths(static_cast<int>(n)); break;
    case DatePart::DayOfYear:
    // Day of year adds days, as on the server.
    case DatePart::Day: r = date->addDays(n); break;
    case DatePart::Week: r = date->addDays(7LL * n); break;
    case DatePart::Hour: r = date->addSecs(3600LL * n); break;
    case DatePart::Minute: r = date->addSecs(60LL * n); break;
    case DatePart::Second: r = date->addSecs(n); break;
    case DatePart::Millisecond: r = date->addMSecs(n); break;
    case DatePart::Unknown:
        return resultError(ctx, QStringLiteral("'%1' is not a recognized dateadd option.").arg(argText(argv[0])));
    }
    // A result that is invalid or outside years 1753 to 9999 is an overflow.
    if (!r.isValid() || r.date().year() < 1753 || r.date().year() > 9999) return resultError(ctx, overflow);
    resultText(ctx, formatStoredDateTime(r));
}

// Division rounded toward minus infinity: floorDiv(-1, 7) is -1 where C++ gives 0, so boundaries
// count the same on both sides of the epoch.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void datediffFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(3, argv)) return sqlite3_result_null(ctx);
    const auto a = argDate(argv[1]);
    const auto b = argDate(argv[2]);
    if (!a || !b) return resultError(ctx, kDateConversionFailed);
    // SQL Server counts the boundaries of the part crossed between the two values.
    const QDate epoch(1900, 1, 1);  // a Monday; SQL Server's weeks start on Sunday
    // Day numbers from the epoch, negative before it.
    const std::int64_t daysA = epoch.daysTo(a->date());
    const std::int64_t daysB = epoch.daysTo(b->date());
    // Milliseconds from the epoch; any date from year 1 to 9999 fits 64 bits.
    const std::int64_t msA = daysA * 86400000 + a->time().msecsSinceStartOfDay();
    const std::int64_t msB = daysB * 86400000 + b->time().msecsSinceStartOfDay();
    std::int64_t r = 0;
    switch (datePartOf(argv[0])) {
    // Only the year numbers count: from the last day of one year to the first of the next is 1.
    case DatePart::Year: r = b->date().year() - a->date().year(); break;
    case DatePart::Quarter:
        // Quarter index is (month - 1) / 3: March gives 0, April 1.
        r = (b->date().year() - a->date().year()) * 4 + (b->date().month() - 1) / 3 - (a->date().month() - 1) / 3;
        break;
    case DatePart::Month: r = (b->date().year() - a->date().year()) * 12 + b->date().month() - a->date().month(); break;
    case DatePart::DayOfYear:
    case DatePart::Day: r = daysB - daysA; break;
    // Adding 1 moves each week's boundary to Sunday: day 6 (a Sunday) becomes 7, week 1, while day
    // 5 (Saturday) stays in week 0, so Saturday to Sunday counts 1.
    case DatePart::Week: r = floorDiv(daysB + 1, 7) - floorDiv(daysA + 1, 7); break;
    // Hour boundaries crossed: 10:59 to 11:01 counts 1 though only two minutes pass.
    case DatePart::Hour: r = floorDiv(msB, 3600000) - floorDiv(msA, 3600000); break;
    case DatePart::Minute: r = floorDiv(msB, 60000) - floorDiv(msA, 60000); break;
    case DatePart::Second: r = floorDiv(msB, 1000) - floorDiv(msA, 1000); break;
    case DatePart::Millisecond: r = msB - msA; break;
    case DatePart::Unknown:
        return resultError(ctx, QStringLiteral("'%1' is not a recognized datediff option.").arg(argText(argv[0])));
    }
    sqlite3_result_int64(ctx, r);
}

void getdateFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Local time, rebuilt through rt::makeDate and written in the stored form.
    const QDateTime now = QDateTime::currentDateTime();
    resultText(ctx, formatStoredDateTime(rt::makeDate(now.date(), now.time())));
}

// --- registration -------------------------------------------------------------------------------------

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);
using FinalFn = void (*)(sqlite3_context*);

// No C++ exception may leave a callback SQLite calls (it would end the process): each one ends as
// the statement's error instead.
template <typename Body>
void guarded(sqlite3_context* ctx, const Body& body) noexcept
{
    // Runs the function body; whatever it throws is turned into a result below.
    try {
        body();
    } catch (const std::bad_alloc&) {
        // Out of memory reaches SQLite as SQLITE_NOMEM.
        sqlite3_result_error_nomem(ctx);
    } catch (const std::length_error&) {
        // A length error, such as a string grown past its limit, reaches SQLite as SQLITE_TOOBIG.
        sqlite3_result_error_toobig(ctx);
    } catch (const rt::RuntimeError& e) {
        // Building the message allocates too, so a failure there is reported as out of memory.
        try {
            resultError(ctx, e.Description);
        } catch (...) {
            sqlite3_result_error_nomem(ctx);
        }
    } catch (...) {
        // -1 has SQLite read the message up to its terminating zero.
        sqlite3_result_error(ctx, "unexpected failure in a function", -1);
    }
}

// The function is a template argument, so each registration gets its own plain function pointer
// and needs no user data.
template <ScalarFn fn>
void guardedScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept
{
    guarded(ctx, [&] { fn(ctx, argc, argv); });
}

// The same guard for an aggregate's final and value steps.
template <FinalFn fn>
void guardedFinal(sqlite3_context* ctx) noexcept
{
    guarded(ctx, [&] { fn(ctx); });
}

template <ScalarFn fn>
void addScalar(sqlite3* db, const char* name, int args, bool deterministic = true)
{
    // Deterministic functions may be used in indexes and computed once for constant arguments;
    // getdate opts out.
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    // No user data and no aggregate steps: SQLite registers a scalar function.
    if (sqlite3_create_function_v2(db, name, args, flags, nullptr, guardedScalar<fn>, nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        throw rt::RuntimeError(rt::err::Unspecified,
                               QStringLiteral("Cannot register the function %1").arg(QLatin1String(name)),
                               QStringLiteral("SQLite"));
}

}  // namespace

void registerFunctions(sqlite3* db)
{
    // The weight table is built before anything is registered, so ciAsCompare never builds it,
    // where a failure could not be reported; out of memory here comes back as a RuntimeError.
    try {
        (void)weightTable();
    } catch (const std::exception&) {
        throw rt::RuntimeError(rt::err::Unspecified, QStringLiteral("Out of memory building the collation CI_AS"),
                               QStringLiteral("SQLite"));
    }
    // CI_AS compares UTF-8 text and needs no user data or destructor.
    if (sqlite3_create_collation_v2(db, "CI_AS", SQLITE_UTF8, nullptr, ciAsCompare, nullptr) != SQLITE_OK)
        throw rt::RuntimeError(rt::err::Unspecified, QStringLiteral("Cannot register the collation CI_AS"),
                               QStringLiteral("SQLite"));
    // SQLite's LIKE operator calls the function "like", so this replaces it with the SQL Server
    // version, with and without ESCAPE.
    addScalar<likeFunction>(db, "like", 2);
    addScalar<likeFunction>(db, "like", 3);
    addScalar<tsqlAdd>(db, "tsql_add", 2);
    // tsql_convert takes the type and value, plus an optional style.
    addScalar<tsqlConvert>(db, "tsql_convert", 2);
    addScalar<tsqlConvert>(db, "tsql_convert", 3);
    // Not deterministic: each call reads the clock anew.
    addScalar<getdateFunction>(db, "getdate", 0, false);
    addScalar<lenFunction>(db, "len", 1);
    // charindex without and with a start position.
    addScalar<charindexFunction>(db, "charindex", 2);
    addScalar<charindexFunction>(db, "charindex", 3);
    addScalar<leftFunction>(db, "left", 2);
    addScalar<rightFunction>(db, "right", 2);
    // LEFT and RIGHT are keywords in SQLite: callable as "left"(...) or under these names.
    addScalar<leftFunction>(db, "tsql_left", 2);
    addScalar<rightFunction>(db, "tsql_right", 2);
    addScalar<yearFunction>(db, "year", 1);
    addScalar<monthFunction>(db, "month", 1);
    addScalar<dayFunction>(db, "day", 1);
    addScalar<dateaddFunction>(db, "dateadd", 3);
    addScalar<datediffFunction>(db, "datediff", 3);
    addScalar<replicateFunction>(db, "replicate", 2);
    addScalar<spaceFunction>(db, "space", 1);
    // str with a number only, with a length, and with decimals.
    addScalar<strFunction>(db, "str", 1);
    addScalar<strFunction>(db, "str", 2);
    addScalar<strFunction>(db, "str", 3);
    addScalar<isnumericFunction>(db, "isnumeric", 1);
    // Registered as a window function named "sum" with one argument: it replaces the built-in SUM
    // both as a plain aggregate and over window frames, sumResult serving as both the final and
    // the current value and sumInverse removing rows that leave the frame.
    if (sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       guardedScalar<sumStep>, guardedFinal<sumResult>, guardedFinal<sumResult>,
                                       guardedScalar<sumInverse>, nullptr) != SQLITE_OK)
        throw rt::RuntimeError(rt::err::Unspecified, QStringLiteral("Cannot register sum"), QStringLiteral("SQLite"));
}

}  // namespace ado::sqlite
