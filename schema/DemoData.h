#pragma once
// The demo company written into an embedded database made from the schema.
namespace ado::sqlite {
class Database;
}

namespace schema {

struct DemoOptions;

// Writes the whole demo company in one transaction (rolled back on failure).
void writeDemoCompany(ado::sqlite::Database& db, const DemoOptions& options);

}  // namespace schema
