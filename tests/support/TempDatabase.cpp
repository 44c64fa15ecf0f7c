#include "TempDatabase.h"

#include "SchemaLoader.h"

#include <QFile>

#include <map>
#include <mutex>
#include <stdexcept>

namespace testsupport {

namespace {

void copyFile(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        throw std::runtime_error(QStringLiteral("No se pudo copiar \"%1\" en \"%2\"").arg(from, to).toStdString());
}

// Building a database from the schema, and above all writing the demo data (whose users' passwords
// are hashed slowly on purpose), costs far more than most tests do. Each kind is built once per test
// program, in a folder of its own, and every test gets a copy of the file that it alone then uses.
// The file does not depend on the database's name.
class Originals {
public:
    static Originals& instance()
    {
        static Originals originals;
        return originals;
    }

    void copyInto(const QString& folder, const QString& database, bool withDemoData)
    {
        const std::lock_guard lock(mutex_);
        const QString& original = originalOf(withDemoData);
        const QString copy = schema::databasePath(folder, database);
        // As a database built again in its place, the copy replaces the file and the log of one of that name.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(copy + suffix);
        copyFile(original, copy);
        // A closed database keeps no log beside it; should one be there, it belongs to the file.
        if (QFile::exists(original + QStringLiteral("-wal")))
            copyFile(original + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    }

private:
    const QString& originalOf(bool withDemoData)
    {
        if (const auto made = made_.find(withDemoData); made != made_.end()) return made->second;
        const QString name = withDemoData ? QStringLiteral("DEMO") : QStringLiteral("VACIA");
        schema::createDatabase(dir_.path(), name);
        if (withDemoData) schema::fillDemoData(dir_.path(), name, schema::DemoOptions{.vouchers = 400, .seed = 7});
        return made_.emplace(withDemoData, schema::databasePath(dir_.path(), name)).first->second;
    }

    std::mutex mutex_;
    QTemporaryDir dir_;
    std::map<bool, QString> made_;
};

}  // namespace

TempDatabase::TempDatabase(bool withDemoData, const QString& database) : database_(database)
{
    Originals::instance().copyInto(dir_.path(), database_, withDemoData);
}

QString TempDatabase::connectionString() const
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%2;Pwd=%2;Connect Timeout=5;")
        .arg(server(), database_);
}

void TempDatabase::addDatabase(const QString& database) const
{
    Originals::instance().copyInto(dir_.path(), database, false);
}

}  // namespace testsupport
