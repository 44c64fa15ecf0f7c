#pragma once
// A temporary folder holding an embedded database built from the schema (optionally with the demo
// data), and the connection string that opens it.
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempDatabase {
public:
    explicit TempDatabase(bool withDemoData = false, const QString& database = QStringLiteral("EMPRESA"));
    QString folder() const { return dir_.path(); }
    QString database() const { return database_; }
    QString server() const { return QStringLiteral("sqlite:") + dir_.path(); }
    // "PROVIDER=SQLOLEDB;Server=sqlite:FOLDER;Database =DB;UId=DB;Pwd=DB;Connect Timeout=5;"
    QString connectionString() const;
    // Adds a second database of the same server (e.g. statistics), schema included.
    void addDatabase(const QString& database) const;

private:
    QTemporaryDir dir_;
    QString database_;
};

}  // namespace testsupport
