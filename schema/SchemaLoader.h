#pragma once
// Builds the embedded database: every table and view the program uses, and the demo data set.
#include <QString>
#include <QStringList>

namespace schema {

// Creates FOLDER/<database>.sqlite with all tables and views (an existing file is replaced).
// A statistics database is made the same way; it uses only the configuration table.
void createDatabase(const QString& folder, const QString& database);

// The schema scripts in the order they run (resource paths), and the text of one of them.
QStringList schemaScripts();
QString scriptText(const QString& resourcePath);

struct DemoOptions {
    int vouchers = 3000;       // about this many vouchers
    unsigned seed = 20261212;  // same seed, same data
};

// Users of the demo company. Passwords are stored as libsodium hashes of the lower-cased text.
inline constexpr const char* kDemoAdminUser = "DEMO";  // password "demo", administrator
inline constexpr const char* kDemoAdminPassword = "demo";
inline constexpr const char* kDemoOperatorUser = "OPERADOR";  // password "operador", ordinary user
inline constexpr const char* kDemoOperatorPassword = "operador";

// Fills a database made by createDatabase with the demo company: business units, cash registers,
// voucher types, configuration, the two users, customers, suppliers and staff, about
// `options.vouchers` vouchers with applications and lines, and a catalogue of articles with two price
// lists, units, lots, positions and stock, in one transaction. Everything but the password
// hashes (salted) follows from the seed.
void fillDemoData(const QString& folder, const QString& database, const DemoOptions& options = {});

// FOLDER/<database>.sqlite
QString databasePath(const QString& folder, const QString& database);

// The demo company's pictures folder, beside its database: FOLDER/<database>_imagenes (absolute).
// fillDemoData creates it and configures it as the article window's pictures folder.
QString picturesFolder(const QString& folder, const QString& database);

}  // namespace schema
