#pragma once
// A statement's literal values taken out as bound values, so that statements that differ only in
// their values share one prepared statement, as a hand-written program binds its values instead of
// preparing each statement anew.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ado::sqlite {

struct Literal {
    enum class Kind { Integer, Real, Text };
    Kind kind = Kind::Text;
    std::int64_t integer = 0;  // an Integer's value
    // A Text's value (quotes taken off, doubled quotes made single); a Real's digits as written, which
    // SQLite itself turns into the number, as it does a literal.
    std::string text;
    // Where the literal stands in the statement, quotes included: [begin, end) in bytes.
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct LiteralShape {
    std::string text;  // the statement with each literal taken out written "?"
    std::vector<Literal> literals;
};

// More values than this leave a statement as written: a shape that long rarely comes back.
inline constexpr std::size_t kMaxBoundLiterals = 250;

// The shape of one SQLite statement that reads or changes rows (SELECT, INSERT, UPDATE, DELETE, REPLACE,
// WITH). Strings (quotes doubled inside), whole numbers that fit 64 bits and decimal numbers are taken
// out; NULL, blobs, hexadecimal numbers, names (quoted or not) and comments stay as written, as does
// every literal of an ORDER BY, GROUP BY or PARTITION BY clause (a number there names a column) and of
// a type's length ("AS VARCHAR(10)"). nullopt when the statement has no literal to take out, holds
// parameters of its own, holds more than one statement, is no data statement, or is not plainly
// formed: it then runs as written.
std::optional<LiteralShape> literalShapeOf(std::string_view sqliteText);

// A number written as `digits` read as literalShapeOf reads one standing alone: a whole number that fits
// 64 bits (Integer, with its value) or a decimal (Real, its digits kept for SQLite to read). nullopt for
// any other text, which a statement keeps as written.
std::optional<Literal> plainNumber(std::string_view digits);

}  // namespace ado::sqlite
