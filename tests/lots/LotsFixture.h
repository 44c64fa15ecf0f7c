/*
 * Extends the database fixture. After its SetUp, the session user is ANA with administrator rights
 * in both the session and the database object, and lots::EnlazaClsCmnCptes is called, so every
 * lots test starts from that state. The static helpers each format one statement with QString::arg
 * and run it on db::gDB().gCnn through ejecuta.
 */
#pragma once
// The lots tests' fixture: a signed-in session on a temporary database, with helpers that write
// articles, equivalences and balances as the stock postings leave them.
#include "db/DbFixture.h"
#include "lots/EnlaceComprobantes.h"
#include "session/SessionState.h"

namespace lotstest {

class ConBase : public dbtest::ConBase {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so these settings are made on top of its database.
        dbtest::ConBase::SetUp();
        sesion::session().gUsuarioActual = QStringLiteral("ANA");
        sesion::session().gUsuarioAdministrador = true;
        db::gDB().gEsAdmin = true;
        lots::EnlazaClsCmnCptes();
    }

    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    static void cfg(const QString& clave, const QString& valor)
    {
        // Deleting before inserting leaves a single row per key, so calling cfg twice with one key
        // replaces the value.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '%1', '%2')")
                    .arg(clave, valor));
    }
    static void articulo(const QString& codigo, const QString& unidad, bool serie = false, bool lote = false)
    {
        // A null unidad (QString()) writes NULL instead of a quoted value. The series and lot
        // flags are written as 1 or 0.
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, USASERIE, USALOTE) "
                               "VALUES ('%1', 'Articulo %1', %2, %3, %4)")
                    .arg(codigo, unidad.isNull() ? QStringLiteral("NULL") : u'\'' + unidad + u'\'')
                    .arg(serie ? 1 : 0)
                    .arg(lote ? 1 : 0));
    }
    static void equivalencia(const QString& art, const QString& unidad, const QString& equiv, const QString& coef)
    {
        ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) "
                               "VALUES ('%1', '%2', '%3', %4)")
                    .arg(art, unidad, equiv, coef));
    }
    // A balance row of the lot table; a null text (QString()) writes NULL.
    static void saldoLote(const QString& art, const QString& dep, const QString& lote, const QString& serie,
                          const QString& cantidad, const QString& posicion = QString())
    {
        // This follows the same null-to-NULL rule as articulo. cantidad goes in unquoted, so it
        // must be a numeric literal such as "2.5".
        const auto lit = [](const QString& t) { return t.isNull() ? QStringLiteral("NULL") : u'\'' + t + u'\''; };
        ejecuta(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION, "
                               "CANTIDAD) VALUES ('%1', '%2', %3, %4, %5, %6)")
                    .arg(art, dep, lit(lote), lit(serie), lit(posicion), cantidad));
    }
    static void saldoUnidad(const QString& art, const QString& unidad, const QString& dep, const QString& stock)
    {
        // The unit is written into the EQUIVALENCIA column, and stock goes in unquoted.
        ejecuta(QStringLiteral("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) "
                               "VALUES ('%1', '%2', '%3', %4)")
                    .arg(art, unidad, dep, stock));
    }
};

}  // namespace lotstest
