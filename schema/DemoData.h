#pragma once
// The demo company written into an embedded database made from the schema.
#include <QString>

namespace ado::sqlite {
class Database;
}

namespace schema {

struct DemoOptions;

// Writes the whole demo company in one transaction (rolled back on failure); the article window's
// pictures folder is configured as `picturesFolder`.
void writeDemoCompany(ado::sqlite::Database& db, const DemoOptions& options, const QString& picturesFolder);

}  // namespace schema
