#pragma once
// The one reading of a number written as text. Every amount or quantity a user types, and every text
// the run time's conversions (CDbl, CCur, IsNumeric, the maker library's ConvierteAMoneda) read in the
// user's regional format, goes through readRegionalNumber, so one text never means two numbers in two
// boxes.
#include "Currency.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace rt {

struct NumberText {
    enum class Fault {
        None,
        Blank,       // nothing but blanks
        NotANumber,  // letters, a second decimal separator, a bare sign...
        Grouping,    // a group separator that does not stand between groups of three digits
    };
    Fault fault = Fault::Blank;
    bool negative = false;
    std::string digits;      // significant digits, without leading zeros; empty for zero
    long long pointPos = 0;  // value = 0.d1d2d3... * 10^pointPos
    bool exponent = false;   // written with an exponent ("1E3")

    bool ok() const { return fault == Fault::None; }
    // Rounded to four decimals, halves to the even neighbour; throws Overflow. Only when ok().
    Currency amount() const;
    // The nearest double (infinite beyond its range). Only when ok().
    double value() const;
};

// How the separators between digits are taken.
enum class Grouping {
    Strict,   // only between groups of three digits of the whole part: what a person writes
    Skipped,  // anywhere between two digits of the whole part: machine and server texts
};

// Reads [blanks][sign]digits[groupSep digits...][decimalSep digits][E[sign]digits][blanks]. Under
// Grouping::Strict the first group has one to three digits and does not begin with 0, every later
// group exactly three, and no separator follows the decimal separator; anything else is refused as
// Fault::Grouping. A null groupSep takes no grouping at all.
NumberText readNumber(QStringView text, QChar decimalSep, QChar groupSep, Grouping grouping = Grouping::Strict);
// The user's regional separators (rt::regional()), strict grouping.
NumberText readRegionalNumber(QStringView text);
// The ASCII a number converter writes ("-1.5e3"): "." as decimal point, no grouping.
NumberText readPlainNumber(std::string_view text);

// The message with which an amount or quantity box refuses a text whose grouping is wrong; it names
// the user's separators and shows an example in them.
QString groupingRefusal(QStringView text);

// The one check of a number a user types (an entry box, a grid cell, an input box) before anything
// converts it: the whole text, blanks around it allowed, must read as one number in the user's
// writing. The conversions that store a value drop every blank inside a text ("150 50" becomes
// 15050), so a blank, tab or non-breaking space inside a typed number is refused here, as is
// anything else that is not one number. A blank text passes: each window takes an empty box as it
// always did. A number beyond what an amount holds is refused too. Empty when the text passes;
// otherwise the message that refuses it (groupingRefusal's for a text that is not one number).
QString typedNumberRefusal(QStringView text);

}  // namespace rt
