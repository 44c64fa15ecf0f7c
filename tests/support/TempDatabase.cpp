#include "TempDatabase.h"

#include "SchemaLoader.h"

namespace testsupport {

TempDatabase::TempDatabase(bool withDemoData, const QString& database) : database_(database)
{
    schema::createDatabase(dir_.path(), database_);
    if (withDemoData) schema::fillDemoData(dir_.path(), database_, schema::DemoOptions{.vouchers = 400, .seed = 7});
}

QString TempDatabase::connectionString() const
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%2;Pwd=%2;Connect Timeout=5;")
        .arg(server(), database_);
}

void TempDatabase::addDatabase(const QString& database) const { schema::createDatabase(dir_.path(), database); }

}  // namespace testsupport
