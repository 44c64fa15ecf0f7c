/*
 * Builds the database file from the schema scripts compiled into Qt resources, then optionally
 * fills it with demo data. createDatabase makes the folder and deletes any old file together with
 * its -wal and -shm companions. It then opens a fresh database and runs every script, sorted by
 * name, inside one BEGIN IMMEDIATE transaction, rolling back and rethrowing on any failure.
 * fillDemoData reopens the same path and hands it, with the pictures folder, to writeDemoCompany.
 * Failures are reported as rt::RuntimeError.
 */
#include "SchemaLoader.h"

#include "DemoData.h"
#include "platform/RuntimeError.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <QDir>
#include <QFile>

namespace schema {

namespace {

const QString kScriptFolder = QStringLiteral(":/imputaciones/schema/sql");

void removeDatabaseFiles(const QString& path)
{
    // The write-ahead log and its index belong to the old file; a fresh file must not meet them.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile file(path + suffix);
        if (file.exists() && !file.remove())
            throw rt::RuntimeError(
                rt::err::PathNotFound,
                QStringLiteral("No se puede reemplazar \"%1\": %2").arg(file.fileName(), file.errorString()),
                QStringLiteral("createDatabase"));
    }
}

}  // namespace

QString databasePath(const QString& folder, const QString& database)
{
    return QDir(folder).filePath(database + QStringLiteral(".sqlite"));
}

QStringList schemaScripts()
{
    // Sorting by name sets the run order, so a script named 02_x.sql runs before 10_y.sql.
    QStringList names = QDir(kScriptFolder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        throw rt::RuntimeError(rt::err::FileNotFound, QStringLiteral("No se encuentran los guiones del esquema"),
                               QStringLiteral("schemaScripts"));
    // entryList gives bare file names, so each one is prefixed to form a resource path that QFile
    // can open.
    for (QString& name : names) name = kScriptFolder + QLatin1Char('/') + name;
    return names;
}

QString scriptText(const QString& resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw rt::RuntimeError(rt::err::FileNotFound, QStringLiteral("No se puede leer \"%1\"").arg(resourcePath),
                               QStringLiteral("scriptText"));
    return QString::fromUtf8(file.readAll());
}

void createDatabase(const QString& folder, const QString& database)
{
    if (!QDir().mkpath(folder))
        throw rt::RuntimeError(rt::err::PathNotFound, QStringLiteral("No se puede crear la carpeta \"%1\"").arg(folder),
                               QStringLiteral("createDatabase"));
    const QString path = databasePath(folder, database);
    removeDatabaseFiles(path);
    ado::sqlite::Database db(path, true);
    db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // A failing script or a missing script folder ends in the ROLLBACK below, so no partial
        // schema is committed. The new, empty file remains.
        for (const QString& script : schemaScripts()) db.execScript(scriptText(script));
        db.execScript(QStringLiteral("COMMIT"));
    } catch (...) {
        db.execScript(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void fillDemoData(const QString& folder, const QString& database, const DemoOptions& options)
{
    const QString pictures = picturesFolder(folder, database);
    // The folder is created before the database is opened, so a failure here stops before any demo
    // row is written.
    if (!QDir().mkpath(pictures))
        throw rt::RuntimeError(rt::err::PathNotFound,
                               QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(pictures),
                               QStringLiteral("fillDemoData"));
    ado::sqlite::Database db(databasePath(folder, database), false);
    writeDemoCompany(db, options, pictures);
}

QString picturesFolder(const QString& folder, const QString& database)
{
    // absoluteFilePath keeps the configured pictures folder valid whatever the program's working
    // directory is.
    return QDir(folder).absoluteFilePath(database + QStringLiteral("_imagenes"));
}

}  // namespace schema
