#pragma once
// A prepared SQLite statement with values bound by position: the demo writer never puts a value
// into statement text.
#include "platform/Currency.h"

#include <QString>

#include <cstdint>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace schema {

class DemoStatement {
public:
    DemoStatement(sqlite3* db, const char* sql);
    ~DemoStatement();
    DemoStatement(const DemoStatement&) = delete;
    DemoStatement& operator=(const DemoStatement&) = delete;

    // Binds the values to ?1, ?2, ... in order, runs the statement once and makes it ready again.
    template <typename... Values>
    void run(const Values&... values)
    {
        int index = 0;
        (bind(++index, values), ...);
        step();
    }

private:
    void bind(int index, const QString& value);
    void bind(int index, const char* value);  // nullptr: NULL
    void bind(int index, std::int64_t value);
    void bind(int index, int value) { bind(index, static_cast<std::int64_t>(value)); }
    void bind(int index, bool value) { bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    void bind(int index, rt::Currency value);  // exact decimal text; the MONEY column stores it
    void bind(int index, std::nullptr_t);
    void step();
    [[noreturn]] void fail(const char* what) const;

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace schema
