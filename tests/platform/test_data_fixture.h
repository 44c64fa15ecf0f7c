#pragma once
// A temporary "sqlite:" server folder with one small database made from raw SQLite text, and the
// connection string that opens it.
#include "platform/RuntimeError.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "support/ErrorNumber.h"
#include "support/TextoLegible.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// The fixtures' tests expect errors with the shared helper.
using testsupport::expectError;

namespace datatest {

inline const char* const kSchema = R"(
CREATE TABLE CUENTAS (
  CUENTA varchar(15) COLLATE CI_AS NOT NULL CHECK (length(CUENTA) <= 15),
  NOMBRE varchar(40) COLLATE CI_AS CHECK (length(NOMBRE) <= 40),
  SALDO money, ALTA datetime, ACTIVA bit, ORDEN int, TASA decimal(9,6), NOTAS text,
  CONSTRAINT PK_CUENTAS PRIMARY KEY (CUENTA));
CREATE TABLE MOVIMIENTOS (
  ID integer PRIMARY KEY,
  CUENTA varchar(15) COLLATE CI_AS NOT NULL REFERENCES CUENTAS (CUENTA),
  IMPORTE money CHECK (IMPORTE <> 0));
CREATE VIEW V_CUENTAS AS SELECT CUENTA, NOMBRE, SALDO FROM CUENTAS;
)";

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override { makeDatabase(QStringLiteral("EMPRESA"), QString::fromUtf8(kSchema)); }

    void makeDatabase(const QString& name, const QString& script) const
    {
        ado::sqlite::Database db(dir.path() + u'/' + name + QStringLiteral(".sqlite"), true);
        db.execScript(script);
    }

    QString connectionString(const QString& database = QStringLiteral("EMPRESA")) const
    {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;Connect Timeout=5;")
            .arg(dir.path(), database);
    }

    QTemporaryDir dir;
};

}  // namespace datatest
