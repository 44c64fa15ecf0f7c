/*
 * Builds the program's regional settings from a QLocale and keeps one shared copy. fromLocale
 * takes the decimal and group separators, forcing them apart. It reduces the locale's short date
 * format to an order and a separator, then rebuilds a fixed-width format from them. fromSystem
 * substitutes es_AR for the C locale. The copy is made on the first regional() call and replaced
 * by setRegional or pinRegional, both under one mutex.
 */
#include "Regional.h"

#include <mutex>
#include <optional>

namespace rt {

namespace {

struct DateShape {
    DateOrder order = DateOrder::DayMonthYear;
    QChar separator = QLatin1Char('/');
};

// Reads the order of day, month and year and the separator between them from a Qt short date
// format such as "d/M/yy" or "yyyy-MM-dd"; falls back to day-first with "/".
DateShape dateShapeOf(const QString& format)
{
    DateShape shape;
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    if (day < 0 || month < 0 || year < 0) return shape;
    // For "yyyy-MM-dd" the year sits at index 0, ahead of both others, giving YearMonthDay. For
    // "M/d/yy" the month (0) precedes the day (2), giving MonthDayYear.
    if (year < month && year < day)
        shape.order = DateOrder::YearMonthDay;
    else if (month < day)
        shape.order = DateOrder::MonthDayYear;
    else
        shape.order = DateOrder::DayMonthYear;

    const qsizetype first = std::min({day, month, year});
    // The scan starts at the first field and takes the first character that is not a letter, blank
    // or quote. For "d/M/yy" it finds "/" at index 1; when no such character exists, "/" stays.
    for (qsizetype i = first; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            shape.separator = c;
            break;
        }
    }
    return shape;
}

QString normalisedShortDate(const DateShape& shape)
{
    const QString sep(shape.separator);
    switch (shape.order) {
    case DateOrder::MonthDayYear:
        return QStringLiteral("MM") + sep + QStringLiteral("dd") + sep + QStringLiteral("yyyy");
    case DateOrder::YearMonthDay:
        return QStringLiteral("yyyy") + sep + QStringLiteral("MM") + sep + QStringLiteral("dd");
    case DateOrder::DayMonthYear: break;
    }
    return QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy");
}

QChar firstCharOr(const QString& s, QChar fallback) { return s.isEmpty() ? fallback : s.at(0); }

std::mutex& regionalMutex()
{
    static std::mutex m;
    return m;
}

std::optional<Regional>& current()
{
    static std::optional<Regional> settings;
    return settings;
}

}  // namespace

Regional Regional::fromLocale(const QLocale& locale)
{
    Regional r;
    r.locale = locale;
    r.decimalSeparator = firstCharOr(locale.decimalPoint(), QLatin1Char('.'));
    r.groupSeparator = firstCharOr(locale.groupSeparator(), QLatin1Char(','));
    if (r.groupSeparator == r.decimalSeparator)  // never let the two readings collide
        r.groupSeparator = r.decimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const DateShape shape = dateShapeOf(locale.dateFormat(QLocale::ShortFormat));
    r.dateOrder = shape.order;
    r.dateSeparator = shape.separator;
    r.shortDateFormat = normalisedShortDate(shape);
    r.longTimeFormat = QStringLiteral("HH:mm:ss");
    return r;
}

bool SinEleccionRegional(const QLocale& system) { return system.language() == QLocale::C; }

Regional Regional::fromSystem(const QLocale& system)
{
    if (SinEleccionRegional(system)) return fromLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    return fromLocale(system);
}

const Regional& regional()
{
    const std::lock_guard lock(regionalMutex());
    auto& settings = current();
    // Built under the lock, so the system locale is read only on the first call, unless
    // setRegional ran before it.
    if (!settings) settings = Regional::fromSystem(QLocale::system());
    return *settings;
}

void setRegional(const Regional& settings)
{
    const std::lock_guard lock(regionalMutex());
    current() = settings;
}

void pinRegional(const QLocale& locale) { setRegional(Regional::fromLocale(locale)); }

// Copies the settings current at the time of the call; a later setRegional does not change Qt's
// default.
void adoptRegionalInQt() { QLocale::setDefault(regional().locale); }

}  // namespace rt
