#pragma once
// Builds the embedded database: every table and view the program uses, and the demo data set.
#include <QString>

namespace schema {

// Creates FOLDER/<database>.sqlite with all tables and views (an existing file is replaced).
void createDatabase(const QString& folder, const QString& database);

struct DemoOptions {
    int vouchers = 3000;      // about this many vouchers
    unsigned seed = 20261212; // same seed, same data
};
// Fills a database made by createDatabase with the demo company.
void fillDemoData(const QString& folder, const QString& database, const DemoOptions& options = {});

}  // namespace schema
