#include "LiteralShape.h"

#include <array>
#include <charconv>

namespace ado::sqlite {

namespace {

bool isWordStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWordChar(char c) { return isWordStart(c) || isDigit(c) || c == '$'; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool sameWord(std::string_view word, std::string_view upper)
{
    if (word.size() != upper.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

template <std::size_t N>
bool oneOf(std::string_view word, const std::array<std::string_view, N>& words)
{
    for (const std::string_view w : words)
        if (sameWord(word, w)) return true;
    return false;
}

constexpr std::array<std::string_view, 6> kDataVerbs{"SELECT", "INSERT", "UPDATE", "DELETE", "REPLACE", "WITH"};
// Words that end an ORDER BY, GROUP BY or PARTITION BY clause at their own depth.
constexpr std::array<std::string_view, 13> kClauseEnds{"LIMIT",     "OFFSET", "HAVING",   "UNION", "EXCEPT",
                                                       "INTERSECT", "WINDOW", "FROM",     "WHERE", "SELECT",
                                                       "VALUES",    "SET",    "RETURNING"};

bool isHexadecimal(std::string_view s, std::size_t i)
{
    return s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X');
}

// Where the number starting at `i` ends (digits, a point and digits, an exponent), and whether it is
// whole; npos for an exponent without digits.
std::size_t numberEnd(std::string_view s, std::size_t i, bool& whole)
{
    const auto at = [s](std::size_t k) { return k < s.size() ? s[k] : '\0'; };
    whole = true;
    while (isDigit(at(i))) ++i;
    if (at(i) == '.') {
        whole = false;
        ++i;
        while (isDigit(at(i))) ++i;
    }
    if (at(i) == 'e' || at(i) == 'E') {
        std::size_t e = i + 1;
        if (at(e) == '+' || at(e) == '-') ++e;
        if (!isDigit(at(e))) return std::string_view::npos;
        while (isDigit(at(e))) ++e;
        whole = false;
        i = e;
    }
    return i;
}

// A number's literal; nullopt for a whole number too large for 64 bits.
std::optional<Literal> numberOf(std::string_view digits, bool whole)
{
    if (!whole) return Literal{Literal::Kind::Real, 0, std::string(digits), 0, 0};
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return Literal{Literal::Kind::Integer, value, {}, 0, 0};
}

// One level of parentheses: whether its literals must stay as written.
struct Level {
    bool orderingClause = false;  // inside ORDER BY, GROUP BY or PARTITION BY
    bool typeLength = false;      // the length of a type: AS VARCHAR(10)
    bool keepsLiterals() const { return orderingClause || typeLength; }
};

// Reads the statement token by token, copying it to the shape and taking out its literals.
class Scanner {
public:
    explicit Scanner(std::string_view sql) : sql_(sql) { shape_.text.reserve(sql.size()); }

    std::optional<LiteralShape> run()
    {
        levels_.push_back(Level{});
        while (pos_ < sql_.size()) {
            if (!step()) return std::nullopt;
            if (finished_) break;
        }
        if (levels_.size() != 1 || !sawVerb_ || shape_.literals.empty()) return std::nullopt;
        return std::move(shape_);
    }

private:
    char at(std::size_t i) const { return i < sql_.size() ? sql_[i] : '\0'; }

    void copy(std::size_t from, std::size_t to) { shape_.text.append(sql_.substr(from, to - from)); }

    // The token just read was no word: "AS VARCHAR (" no longer follows.
    void otherToken()
    {
        beforeLast_ = {};
        last_ = {};
    }

    bool step()
    {
        const char c = sql_[pos_];
        if (isBlank(c)) {
            shape_.text.push_back(c);
            ++pos_;
            return true;
        }
        if (c == '-' && at(pos_ + 1) == '-') return comment("\n", 2);
        if (c == '/' && at(pos_ + 1) == '*') return comment("*/", 2);
        if (!sawVerb_ && !isWordStart(c)) return false;  // the statement must start with its verb
        if (c == '\'') return string();
        if (c == '"') return quotedName('"');
        if (c == '`') return quotedName('`');
        if (c == '[') return quotedName(']');
        if (isWordStart(c)) return word();
        if (isDigit(c) || (c == '.' && isDigit(at(pos_ + 1)))) return number();
        if (c == '?' || c == ':' || c == '@' || c == '$' || c == '#') return false;  // parameters of its own
        if (c == ';') return end();
        if (c == '(') {
            Level inner = levels_.back();
            inner.typeLength = inner.typeLength || (!last_.empty() && sameWord(beforeLast_, "AS"));
            levels_.push_back(inner);
        } else if (c == ')') {
            if (levels_.size() == 1) return false;
            levels_.pop_back();
        }
        shape_.text.push_back(c);
        ++pos_;
        otherToken();
        return true;
    }

    bool comment(std::string_view close, std::size_t openLength)
    {
        const std::size_t found = sql_.find(close, pos_ + openLength);
        const std::size_t stop = found == std::string_view::npos ? sql_.size() : found + close.size();
        copy(pos_, stop);
        pos_ = stop;
        return true;
    }

    // A name in quotes (doubled closing quotes inside) is a word of its own, never a literal.
    bool quotedName(char close)
    {
        std::size_t i = pos_ + 1;
        for (;;) {
            i = sql_.find(close, i);
            if (i == std::string_view::npos) return false;
            if (close != ']' && at(i + 1) == close) {
                i += 2;
                continue;
            }
            break;
        }
        copy(pos_, i + 1);
        pos_ = i + 1;
        beforeLast_ = last_;
        last_ = sql_.substr(pos_ - 1, 1);
        return true;
    }

    bool word()
    {
        std::size_t i = pos_;
        while (i < sql_.size() && isWordChar(sql_[i])) ++i;
        const std::string_view w = sql_.substr(pos_, i - pos_);
        if (!sawVerb_) {
            if (!oneOf(w, kDataVerbs)) return false;
            sawVerb_ = true;
        }
        // A literal glued to a word (X'00', N'a') is the word's, not a value.
        if (at(i) == '\'') return false;
        if (sameWord(w, "BY") && (sameWord(last_, "ORDER") || sameWord(last_, "GROUP") || sameWord(last_, "PARTITION")))
            levels_.back().orderingClause = true;
        else if (oneOf(w, kClauseEnds))
            levels_.back().orderingClause = false;
        copy(pos_, i);
        pos_ = i;
        beforeLast_ = last_;
        last_ = w;
        return true;
    }

    bool string()
    {
        std::string value;
        std::size_t i = pos_ + 1;
        for (;;) {
            const std::size_t quote = sql_.find('\'', i);
            if (quote == std::string_view::npos) return false;
            value.append(sql_.substr(i, quote - i));
            if (at(quote + 1) == '\'') {
                value.push_back('\'');
                i = quote + 2;
                continue;
            }
            i = quote + 1;
            break;
        }
        take(Literal{Literal::Kind::Text, 0, std::move(value), 0, 0}, i);
        return true;
    }

    bool number()
    {
        std::size_t i = pos_;
        // ".5" glued to a name or a closing bracket is no plain number.
        if (sql_[i] == '.' && i > 0) {
            const char before = sql_[i - 1];
            if (isWordChar(before) || before == '"' || before == ']' || before == '`' || before == ')') return false;
        }
        if (isHexadecimal(sql_, i)) return false;
        bool whole = true;
        i = numberEnd(sql_, i, whole);
        if (i == std::string_view::npos) return false;
        if (isWordChar(at(i)) || at(i) == '.' || at(i) == '\'') return false;  // not plainly a number
        std::optional<Literal> literal = numberOf(sql_.substr(pos_, i - pos_), whole);
        if (!literal) {
            // Too large for 64 bits: SQLite reads it itself (the smallest whole number has its minus sign).
            copy(pos_, i);
            pos_ = i;
            otherToken();
            return true;
        }
        take(std::move(*literal), i);
        return true;
    }

    // The literal from pos_ to `end`: taken out, or copied where it must stay as written.
    void take(Literal literal, std::size_t end)
    {
        if (levels_.back().keepsLiterals()) {
            copy(pos_, end);
        } else {
            literal.begin = pos_;
            literal.end = end;
            shape_.text.push_back('?');
            shape_.literals.push_back(std::move(literal));
        }
        pos_ = end;
        otherToken();
    }

    // A semicolon ends the statement; anything but blanks, semicolons and comments after it is another.
    bool end()
    {
        for (std::size_t i = pos_; i < sql_.size(); ++i) {
            const char c = sql_[i];
            if (isBlank(c) || c == ';') continue;
            if (c == '-' && at(i + 1) == '-') {
                i = sql_.find('\n', i);
                if (i == std::string_view::npos) break;
                continue;
            }
            if (c == '/' && at(i + 1) == '*') {
                i = sql_.find("*/", i + 2);
                if (i == std::string_view::npos) break;
                ++i;
                continue;
            }
            return false;
        }
        finished_ = true;
        return true;
    }

    std::string_view sql_;
    std::size_t pos_ = 0;
    LiteralShape shape_;
    std::vector<Level> levels_;
    std::string_view last_;        // the last word, empty after any other token
    std::string_view beforeLast_;  // the word before it
    bool sawVerb_ = false;
    bool finished_ = false;
};

}  // namespace

std::optional<Literal> plainNumber(std::string_view digits)
{
    if (digits.empty() || !(isDigit(digits[0]) || (digits[0] == '.' && digits.size() > 1 && isDigit(digits[1]))))
        return std::nullopt;
    if (isHexadecimal(digits, 0)) return std::nullopt;
    bool whole = true;
    if (numberEnd(digits, 0, whole) != digits.size()) return std::nullopt;
    return numberOf(digits, whole);
}

std::optional<LiteralShape> literalShapeOf(std::string_view sqliteText)
{
    std::optional<LiteralShape> shape = Scanner(sqliteText).run();
    if (shape && shape->literals.size() > kMaxBoundLiterals) return std::nullopt;
    return shape;
}

}  // namespace ado::sqlite
