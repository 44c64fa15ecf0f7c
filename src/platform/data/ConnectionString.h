#pragma once
// "key=value;key=value" connection strings: keys compared without case and trimmed ("Database =" is
// "Database"), values trimmed, a value may be quoted with " or ' to hold ";".
#include <QString>
#include <utility>
#include <vector>

namespace ado {

class ConnectionString {
public:
    static ConnectionString parse(const QString& text);

    bool has(const QString& key) const;
    QString value(const QString& key, const QString& fallback = {}) const;  // first of that key
    void set(const QString& key, const QString& value);
    const std::vector<std::pair<QString, QString>>& items() const { return items_; }
    // Quotes a value when it holds ';', '=', a quote or leading/trailing blanks, so that typed text
    // cannot add keywords. Text with both quote kinds is refused (returns an empty optional-like null QString).
    static QString quoteValue(const QString& value);
    QString toString() const;

private:
    std::vector<std::pair<QString, QString>> items_;
};

}  // namespace ado
