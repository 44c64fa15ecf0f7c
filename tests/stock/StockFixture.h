/*
 * Prepares the common ground of the stock tests. SetUp runs the database fixture's SetUp first,
 * then fills the session globals, calls lots::EnlazaClsCmnCptes and stock::EnlazaClsCmnCptes,
 * creates a 120-column grid whose row 0 is the header, registers the voucher types and opens PE's
 * numbering range. The static helpers write configuration and master rows straight through the
 * global connection; linea appends grid lines from row 1 on; ejecutaTexto and filas run and read
 * back what a posting produced. TearDown frees the grid before the database fixture tears down.
 */
#pragma once
// The stock posting tests' fixture: a signed-in session on a temporary database with the stock
// services installed, an in-memory article grid of the voucher layout and helpers that write master rows.
#include "db/DbFixture.h"
#include "lots/EnlaceComprobantes.h"
#include "platform/controls/GrillaMemoria.h"
#include "session/SessionState.h"
#include "stock/EnlaceComprobantes.h"

#include <QStringList>
#include <memory>

namespace stocktest {

// The voucher the posting tests write.
inline const QString kCpte = QStringLiteral("000100000123A");

class ConBase : public dbtest::ConBase {
protected:
    void SetUp() override
    {
        dbtest::ConBase::SetUp();
        sesion::SessionState& s = sesion::session();
        s.gUsuarioActual = QStringLiteral("ANA");
        s.gUsuarioAdministrador = true;
        s.gUnegocio = QStringLiteral("   1");
        s.gCaja = QStringLiteral("1");
        s.gPeriodo = 2024;
        db::gDB().gEsAdmin = true;
        lots::EnlazaClsCmnCptes();
        stock::EnlazaClsCmnCptes();
        grilla = std::make_unique<ctl::GrillaMemoria>();
        grilla->setCols(120);
        grilla->setRows(1);
        tipo("FC", "VENTAS", "S");
        tipo("RM", "VENTAS", "S");
        tipo("FCC", "COMPRAS", "E");
        tipo("RMC", "COMPRAS", "E");
        tipo("IR", "STOCK", "E");
        tipo("TR", "STOCK", "");
        tipo("OP", "STOCK", "");
        tipo("PE", "STOCK", "");
        // PE starts at 0 with X_SUC_DEFAULT 1 and letter X, so the first PE number drawn is
        // 000100000001X, as the discharge tests expect.
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 0, X_NRO_DESDE = 1, X_NRO_HASTA = 99999999, "
                               "X_SUC_DEFAULT = 1, Letras = 'X' WHERE CODIGO = 'PE'"));
    }
    void TearDown() override
    {
        // The grid goes first, while the database fixture is still up.
        grilla.reset();
        dbtest::ConBase::TearDown();
    }

    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    // Deleting before inserting keeps one row per key, so a test can call cfg again to change a
    // value, as the production-article test does.
    static void cfg(const QString& clave, const QString& valor)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '%1', '%2')")
                    .arg(clave, valor));
    }
    static void tipo(const QString& codigo, const QString& sistema, const QString& es)
    {
        // An empty ES is written as SQL NULL and anything else is quoted; the description repeats
        // the code.
        ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DESCRIPCION, ES) VALUES ('%1', '%2', '%1', %3)")
                    .arg(codigo, sistema, es.isEmpty() ? QStringLiteral("NULL") : u'\'' + es + u'\''));
    }
    static void articulo(const QString& codigo, const QString& costo = QStringLiteral("0"),
                         const QString& cuenta = QString(), const QString& procedencia = QString())
    {
        // The check is isNull, not isEmpty: the default QString() becomes NULL, while an empty
        // non-null text would be stored as ''. The cost goes in unquoted, and the description is
        // "Articulo " plus the code, which the discharge tests read back.
        const auto lit = [](const QString& t) { return t.isNull() ? QStringLiteral("NULL") : u'\'' + t + u'\''; };
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, Costo, cuentacontableC, "
                               "PROCEDENCIA) VALUES ('%1', 'Articulo %1', 'UN', %2, %3, %4)")
                    .arg(codigo, costo, lit(cuenta), lit(procedencia)));
    }
    // Adds a line to the grid: cells given as (column, text) pairs.
    int linea(std::initializer_list<std::pair<int, QString>> celdas)
    {
        // The new line's index is the old row count: after setRows(1), the first call fills and
        // returns row 1.
        const int fila = grilla->Rows();
        grilla->setRows(fila + 1);
        for (const auto& [columna, texto] : celdas) grilla->setTextMatrix(fila, columna, texto);
        return fila;
    }
    // Runs a statement-mode text as a caller would: in one transaction.
    static void ejecutaTexto(QString texto)
    {
        db::DB_Dll& bd = db::gDB();
        bd.gCnn.BeginTrans();
        long filasAfectadas = 0;
        bd.EjecutaConsultaSQL(texto, filasAfectadas);
        // ASSERT_EQ returns from the helper on failure, so CommitTrans runs only when the
        // connection holds no errors; the first error's description is printed.
        ASSERT_EQ(bd.gCnn.Errors().Count(), 0) << bd.gCnn.Errors().Item(0).Description.toStdString();
        bd.gCnn.CommitTrans();
    }
    long cuenta(const QString& sql)
    {
        const ado::Recordset rs = db::gDB().gCnn.Execute(sql);
        return static_cast<long>(rs[0].toLong());
    }
    // The rows of a query, each as its fields joined by "|" (Null as "NULL").
    QStringList filas(const QString& sql)
    {
        QStringList salida;
        ado::Recordset rs = db::gDB().gCnn.Execute(sql);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i)
                campos << (rs[i].isNull() ? QStringLiteral("NULL") : rs[i].text());
            salida << campos.join(u'|');
        }
        return salida;
    }

    std::unique_ptr<ctl::GrillaMemoria> grilla;
};

}  // namespace stocktest
