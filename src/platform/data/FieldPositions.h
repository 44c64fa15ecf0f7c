#pragma once
// Fields read by name, found by their place in a result's column description. A caller that reads the
// same few fields of many rows, or of many results of one statement (which share one description),
// looks each name up once per description instead of once per reading.
#include "Recordset.h"

#include <array>
#include <cstddef>
#include <functional>

namespace ado {

class FieldPositions {
public:
    // The field `name` of the recordset's current row. `name` must be a literal of the calling code:
    // it is known by the address of its text. A closed recordset or an absent field raises as a
    // reading by name does.
    const rt::Variant& value(const Recordset& rs, const char* name);

private:
    // A small open table by the address of the name's text, so that a reading costs little more than
    // the value's own.
    struct Entry {
        const char* name = nullptr;
        int column = -1;
    };
    static constexpr std::size_t kEntries = 128;  // a power of two, well above one result's names
    static std::size_t slot(const char* name) { return (std::hash<const char*>{}(name) >> 3U) & (kEntries - 1); }

    // Holding the last result keeps its description from being freed and its address taken by
    // another while the places are kept.
    ResultSetPtr result_;
    const FieldInfo* firstField_ = nullptr;  // the description the places belong to
    std::array<Entry, kEntries> columns_{};
    std::size_t used_ = 0;
};

}  // namespace ado
