/*
 * Parses "key=value;" text into an ordered list of keyword and value pairs, and writes the list
 * back out. parse walks the text one piece at a time and hands each value to readValue, which also
 * moves the shared position past that value's ';'. has, value and set look a key up trimmed and
 * without case, and the first match wins. toString passes each value through quoteValue so that a
 * written value cannot split into more keywords.
 */
#include "ConnectionString.h"

namespace ado {

namespace {

// Reads a value starting at `pos` (after '='): a quoted value runs to its closing quote (a doubled
// quote stands for one), an unquoted one runs to the next ';'. Leaves `pos` after the terminating ';'.
QString readValue(const QString& text, qsizetype& pos)
{
    const qsizetype n = text.size();
    while (pos < n && text[pos].isSpace()) ++pos;
    // A leading " or ' opens a quoted value. For example 'a;b' reads as a;b, and "say ""hi"""
    // reads as say "hi".
    if (pos < n && (text[pos] == u'"' || text[pos] == u'\'')) {
        const QChar quote = text[pos++];
        QString value;
        while (pos < n) {
            if (text[pos] == quote) {
                if (pos + 1 < n && text[pos + 1] == quote) {
                    value += quote;
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            value += text[pos++];
        }
        while (pos < n && text[pos] != u';') ++pos;  // anything after the closing quote is ignored
        if (pos < n) ++pos;
        return value;
    }
    // An unquoted value with no ';' after it takes the rest of the text. Its blanks at both ends
    // are dropped, which a quoted value's blanks are not.
    const qsizetype end = text.indexOf(u';', pos);
    const qsizetype stop = end < 0 ? n : end;
    QString value = text.mid(pos, stop - pos).trimmed();
    pos = end < 0 ? n : end + 1;
    return value;
}

}  // namespace

ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString result;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        const qsizetype eq = text.indexOf(u'=', pos);
        const qsizetype semi = text.indexOf(u';', pos);
        // A ';' before the next '=', or no '=' at all, means the current piece carries no keyword.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A piece without '=' carries no keyword; skip it.
            if (semi < 0) break;
            pos = semi + 1;
            continue;
        }
        const QString key = text.mid(pos, eq - pos).trimmed();
        pos = eq + 1;
        QString value = readValue(text, pos);
        // An empty key, as in "=x;", is dropped, but its value is still consumed. Repeated keys
        // are all kept in order, and lookups return the first.
        if (!key.isEmpty()) result.items_.emplace_back(key, std::move(value));
    }
    return result;
}

bool ConnectionString::has(const QString& key) const
{
    const QString wanted = key.trimmed();
    for (const auto& [k, v] : items_)
        if (k.compare(wanted, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString ConnectionString::value(const QString& key, const QString& fallback) const
{
    const QString wanted = key.trimmed();
    for (const auto& [k, v] : items_)
        if (k.compare(wanted, Qt::CaseInsensitive) == 0) return v;
    return fallback;
}

void ConnectionString::set(const QString& key, const QString& value)
{
    const QString wanted = key.trimmed();
    for (auto& [k, v] : items_)
        if (k.compare(wanted, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    // A key not yet present is added at the end, stored trimmed.
    items_.emplace_back(wanted, value);
}

QString ConnectionString::quoteValue(const QString& value)
{
    const bool needsQuotes = value.contains(u';') || value.contains(u'=') || value.contains(u'"') ||
                             value.contains(u'\'') ||
                             (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needsQuotes) return value;
    const bool hasDouble = value.contains(u'"');
    const bool hasSingle = value.contains(u'\'');
    if (hasDouble && hasSingle) return QString();  // refused: no quoting keeps it one value
    // The quote kind the value lacks is chosen: a;b becomes "a;b" and say "hi" becomes 'say "hi"'.
    // readValue reads either back unchanged because the other quote kind is plain text inside.
    const QChar quote = hasDouble ? u'\'' : u'"';
    return quote + value + quote;
}

QString ConnectionString::toString() const
{
    QString out;
    for (const auto& [k, v] : items_) {
        // A refused value is written as nothing, giving "key=;".
        out += k + u'=' + quoteValue(v) + u';';
    }
    return out;
}

}  // namespace ado
