/*
 * Builds the columns schema rowset. One function makes the empty rowset with its eight fields, and
 * the other appends one column's description as a row, writing the values in that field order and
 * then counting the row.
 */
#include "SchemaRowsets.h"

namespace ado {

std::shared_ptr<ResultSet> schemaColumnsRowset()
{
    auto rowset = std::make_shared<ResultSet>();
    rowset->fields = {{QStringLiteral("TABLE_CATALOG"), adVarWChar, 128},
                      {QStringLiteral("TABLE_SCHEMA"), adVarWChar, 128},
                      {QStringLiteral("TABLE_NAME"), adVarWChar, 128},
                      {QStringLiteral("COLUMN_NAME"), adVarWChar, 128},
                      {QStringLiteral("ORDINAL_POSITION"), adUnsignedInt, 4},
                      {QStringLiteral("DATA_TYPE"), adUnsignedSmallInt, 2},
                      {QStringLiteral("CHARACTER_MAXIMUM_LENGTH"), adUnsignedInt, 4},
                      {QStringLiteral("IS_NULLABLE"), adBoolean, 2}};
    return rowset;
}

void appendSchemaColumn(ResultSet& rowset, const SchemaColumn& c)
{
    // A column without a text size gets Null in CHARACTER_MAXIMUM_LENGTH. The data type is written
    // as its number.
    for (const rt::Variant& value :
         {c.catalog, c.schema, rt::Variant(c.table), rt::Variant(c.column), rt::Variant(c.ordinal),
          rt::Variant(static_cast<long long>(c.type)), c.textSize ? rt::Variant(*c.textSize) : rt::Variant(rt::Null),
          rt::Variant(c.nullable)})
        rowset.appendValue(value);
    ++rowset.rowCount;
}

}  // namespace ado
