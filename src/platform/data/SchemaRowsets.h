#pragma once
// The columns schema rowset (adSchemaColumns) in the one layout both providers give: its fields, and
// one row per column of a table.
#include "AdoTypes.h"

#include <memory>
#include <optional>

namespace ado {

struct SchemaColumn {
    rt::Variant catalog;
    rt::Variant schema;  // Null when the provider names none
    QString table;
    QString column;
    long long ordinal = 0;  // from 1
    DataTypeEnum type = adEmpty;
    std::optional<long long> textSize;  // characters of a text column; none for other kinds
    bool nullable = true;
};

// An empty rowset with the fields TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME,
// ORDINAL_POSITION, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH and IS_NULLABLE.
std::shared_ptr<ResultSet> schemaColumnsRowset();
void appendSchemaColumn(ResultSet& rowset, const SchemaColumn& column);

}  // namespace ado
