#include "AdoTypes.h"

#include "../RuntimeError.h"

namespace ado {

const Error& ErrorList::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw rt::RuntimeError(rt::err::AdoItemNotFound,
                               QStringLiteral("Item cannot be found in the collection corresponding to the "
                                              "requested name or ordinal."),
                               QStringLiteral("ADODB.Errors"));
    return items_[static_cast<std::size_t>(index)];
}

int ResultSet::fieldIndex(const QString& name) const
{
    if (index_.isEmpty() && !fields.empty()) {
        // Not indexed yet (a result built by hand): a linear search keeps it correct.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        return -1;
    }
    const auto it = index_.constFind(name.toUpper());
    return it == index_.constEnd() ? -1 : it.value();
}

void ResultSet::buildIndex()
{
    index_.clear();
    index_.reserve(static_cast<qsizetype>(fields.size()));
    // The first column of a name wins, as ADO's Fields("X") finds the first of duplicated names.
    for (std::size_t i = fields.size(); i-- > 0;)
        index_.insert(fields[i].Name.toUpper(), static_cast<int>(i));
}

}  // namespace ado
