#include "FieldPositions.h"

namespace ado {

const rt::Variant& FieldPositions::value(const Recordset& rs, const char* name)
{
    const ResultSetPtr& data = rs.data();
    if (data != result_) {
        // Another result of the same description (the next row of one statement) keeps the places.
        const FieldInfo* firstField = data && !data->fields.empty() ? &data->fields[0] : nullptr;
        if (firstField != firstField_ || !firstField) {
            columns_.fill({});
            used_ = 0;
        }
        firstField_ = firstField;
        result_ = data;
    }
    std::size_t i = slot(name);
    for (; columns_[i].name; i = (i + 1) & (kEntries - 1))
        if (columns_[i].name == name) return rs[columns_[i].column];
    const QString text = QString::fromLatin1(name);
    // An absent field is not kept, nor a name past half the table (a search always ends on a free entry).
    const int column = data ? data->fieldIndex(text) : -1;
    if (column < 0 || used_ >= kEntries / 2) return rs[text];
    columns_[i] = {name, column};
    ++used_;
    return rs[column];
}

}  // namespace ado
