#pragma once
// The run time's value type: Empty, Null, Boolean, whole and floating numbers, Currency, text, date.
// QVariant does not keep Null and Empty apart, so it stays at the Qt boundary.
#include "Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <variant>

namespace rt {

struct NullValue {
    friend constexpr bool operator==(NullValue, NullValue) { return true; }
};
inline constexpr NullValue Null{};

// Dates are wall-clock values without a zone: a QDateTime kept in Qt::UTC, used as "naive".
QDateTime makeDate(const QDate& date, const QTime& time = QTime(0, 0));

// A text that names a calendar day (with or without a time), read as CDate reads it; nothing for
// other texts, plain numbers and a time alone.
std::optional<QDateTime> FechaDeTexto(QStringView texto);

class Variant {
public:
    // Kind::Null is scoped and cannot be confused with rt::Null; GCC's -Wshadow flags it anyway.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Kind { Empty, Null, Boolean, Long, Double, Currency, String, Date };
#pragma GCC diagnostic pop

    Variant() = default;  // Empty
    Variant(NullValue) : v_(NullValue{}) {}
    Variant(bool b) : v_(b) {}
    Variant(int i) : v_(static_cast<std::int64_t>(i)) {}
    Variant(long i) : v_(static_cast<std::int64_t>(i)) {}
    Variant(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Variant(double d) : v_(d) {}
    Variant(Currency c) : v_(c) {}
    Variant(const QString& s) : v_(s) {}
    Variant(QString&& s) : v_(std::move(s)) {}
    Variant(const char* s) : v_(QString::fromUtf8(s)) {}
    Variant(const char16_t* s) : v_(QString::fromUtf16(s)) {}
    Variant(const QDateTime& d);  // normalised to the naive form
    Variant(const QDate& d) : Variant(makeDate(d)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumeric() const;  // the run time's IsNumeric: numbers, Booleans, Empty, and texts that read as numbers
    bool isDate() const { return kind() == Kind::Date; }

    // Conversions with the run time's rules (CStr, CLng, CDbl, CCur, CBool, CDate).
    // Null raises 94 (invalid use of Null); text that is not a number raises 13 (type mismatch);
    // out of range raises 6 (overflow). Text is read in the user's regional format.
    QString toString() const;     // CStr; dates as the short date (and long time when not midnight)
    std::int64_t toLong() const;  // CLng: rounds half to even
    int toInt() const;            // CInt
    double toDouble() const;      // CDbl
    Currency toCurrency() const;  // CCur
    bool toBool() const;          // CBool
    QDateTime toDate() const;     // CDate; texts in the regional date order or ISO

    // The text the value takes when joined with "&": Null and Empty give "".
    QString text() const;
    // Whether text() is "", without writing the text: only Null, Empty and an empty string are.
    bool textIsEmpty() const;

    // Direct access when the kind is known.
    const QString* stringIf() const { return std::get_if<QString>(&v_); }

    // The run time's comparison of two values (Null compares as not equal to anything; text with
    // text compares binary; numbers by value across kinds).
    friend bool operator==(const Variant& a, const Variant& b);

    QVariant toQVariant() const;                   // Empty and Null both become an invalid/null QVariant
    static Variant fromQVariant(const QVariant&);  // null QVariant becomes Null

private:
    std::variant<std::monostate, NullValue, bool, std::int64_t, double, Currency, QString, QDateTime> v_;
};

}  // namespace rt
