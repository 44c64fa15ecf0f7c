#pragma once
// Regional settings, as the original took them from the Windows regional settings. They follow
// QLocale::system() when the user chose a locale; a machine left at C/POSIX (a server, a fresh
// install, the demo) takes the users' home conventions, es_AR: decimal comma, point grouping,
// day-first dates. Tests pin them.
#include <QChar>
#include <QLocale>
#include <QString>

namespace rt {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

struct Regional {
    QChar decimalSeparator = QLatin1Char(',');
    QChar groupSeparator = QLatin1Char('.');
    DateOrder dateOrder = DateOrder::DayMonthYear;
    QChar dateSeparator = QLatin1Char('/');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");  // Qt format, always 2-digit day/month, 4-digit year
    QString longTimeFormat = QStringLiteral("HH:mm:ss");     // Qt format
    QLocale locale = QLocale(QLocale::Spanish, QLocale::Argentina);

    static Regional fromLocale(const QLocale& locale);
    // The settings for the system's locale: es_AR when it is C or POSIX (no regional choice made).
    static Regional fromSystem(const QLocale& system);
};

// True for a system locale that is C or POSIX: the machine's user made no regional choice.
bool SinEleccionRegional(const QLocale& system);

// The one two-digit-year rule of the program, the run time's window: 00-29 are 2000-2029, 30-99 are
// 1930-1999. A year written with more than two digits is taken as written. Every reader of dates
// (values, the maker library, the embedded database's date texts) uses it.
constexpr int FullYear(int year, qsizetype digits)
{
    if (digits > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

const Regional& regional();  // current settings (fromSystem(QLocale::system()) on first use)
void setRegional(const Regional& settings);
void pinRegional(const QLocale& locale);  // setRegional(Regional::fromLocale(locale))
// Qt's own widgets (calendars, file dialogs) write months and dates as the program does.
void adoptRegionalInQt();

}  // namespace rt
