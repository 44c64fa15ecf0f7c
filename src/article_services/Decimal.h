#pragma once
// An exact base-10 number of up to 28 significant digits: a 96-bit whole number, a sign and a scale
// of 0 to 28 decimal places, as the run time's Decimal. JSON numbers are read into it, so a price
// or a long decimal reaches the money type without passing through binary floating point.
#include "platform/Currency.h"

#include <QString>
#include <QStringView>
#include <cstdint>

namespace artsvc {

class Decimal {
public:
    Decimal() = default;
    // The run time's text-to-decimal conversion with "." as the decimal point and "e"/"E" before an
    // exponent: "-1.5e3" is -1500. Text that is no number (empty, a lone sign, two points, "1e")
    // raises 13; a value beyond 28 digits' range raises 6. Digits beyond the 28th round half-even.
    static Decimal Parse(QStringView texto);
    static Decimal FromInt(std::int64_t valor);

    bool negativo() const { return negativo_; }
    int escala() const { return escala_; }
    bool esCero() const { return mantisa_ == 0; }

    // Plain digits with "." (never an exponent, trailing zeros of the scale kept off).
    QString toString() const;
    // Rounded to four decimals, halves to the even neighbour; 6 when out of the money range.
    rt::Currency toCurrency() const;
    // Rounded to a whole number, halves to the even neighbour; 6 beyond 32 bits.
    std::int32_t toLong() const;
    double toDouble() const;

    friend bool operator==(const Decimal& a, const Decimal& b);

private:
    __extension__ typedef unsigned __int128 U128;  // GCC's 128-bit integer: room for 96 bits times 10^4
    // The whole number of units of 10^-escala, rounded half-even.
    U128 redondeaA(int escala) const;

    U128 mantisa_ = 0;  // below 2^96
    int escala_ = 0;
    bool negativo_ = false;
};

}  // namespace artsvc
