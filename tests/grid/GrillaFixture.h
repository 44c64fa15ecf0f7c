/*
 * Shared setup for the paged grid's tests on a temporary embedded database. ConBase opens two
 * connections to it: a direct one for writing test rows and counting, and the session's global
 * one. For each test's life it replaces the URL launcher and the grid's command line, and its
 * teardown restores them. carga builds a grid with the history tab's properties, points it at the
 * database and loads a query such as Historial's, after which columna and encabezados read the
 * cells the grid shows. RegistroCompilado records every SQLite text compiled while it exists.
 */
#pragma once
// The paged grid on a temporary embedded database: scripted dialogs, the control given the
// database's connection values, and helpers that write audit rows and read what the grid shows.
#include "db/DB_Dll.h"
#include "grid/ModExportarExcel.h"
#include "grid/VxDbGridUDB.h"
#include "platform/Dialogs.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "platform/maker/Equipo.h"
#include "session/Dll_Display.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"

#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace gridtest {

// The account the grid tests read.
inline const QString A = QStringLiteral("C001");

// Rows of MV_APLICACION_CTROL for one account, oldest first, with FECHAHORA converted to NVARCHAR
// text.
inline QString Historial(const QString& cuenta)
{
    return QStringLiteral(
               "SELECT CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, "
               "CONVERT(NVARCHAR,FECHAHORA) AS FECHAHORA,TIPO_ACCION FROM MV_APLICACION_CTROL WHERE CUENTA = '") +
           cuenta + QStringLiteral("' ORDER BY FECHAHORA");
}

// Every SQLite text compiled while it lives, on any connection.
class RegistroCompilado {
public:
    RegistroCompilado()
    {
        // The observer may be called from any connection, so appends are guarded by the mutex. It
        // captures this, which is why copying is deleted.
        ado::sqlite::setCompileObserver([this](const QString& sql) {
            const std::lock_guard bloqueo(mutex_);
            textos_ << sql;
        });
    }
    // Clearing the observer on destruction stops later compiles from calling into a destroyed
    // object.
    ~RegistroCompilado() { ado::sqlite::setCompileObserver({}); }
    RegistroCompilado(const RegistroCompilado&) = delete;
    RegistroCompilado& operator=(const RegistroCompilado&) = delete;
    // Returns a copy taken under the lock, so the caller can read it while compiles go on.
    QStringList textos() const
    {
        const std::lock_guard bloqueo(mutex_);
        return textos_;
    }

private:
    mutable std::mutex mutex_;
    QStringList textos_;
};

class ConBase : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        // Opened URLs are recorded in abiertos instead of being opened, and any program run
        // reports success.
        zz::Equipo::FijaLanzador({[this](const QUrl& url) {
                                      abiertos << url.toLocalFile();
                                      return true;
                                  },
                                  [](const QString&, const QStringList&, const QString&) { return true; }});
        grid::VxDbGridUDB::FijaLineaComandos(
            QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA; @password=secreta;"));
        // A direct connection for writing test rows and counting, separate from the session's own.
        directa.Open(base.connectionString());
        // The session's own connection, open as the start-up leaves it.
        abre(db::gDB(), base);
    }
    void TearDown() override
    {
        // The grid is destroyed first, before the launcher, command line and base environment are
        // restored.
        grilla.reset();
        sesion::gDisplay().CartelCerrar();
        zz::Equipo::RestableceLanzador();
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        grid::FijaCarpetaExportacion(QString());
        EntornoPrueba::TearDown();
    }

    grid::ParametrosConexionGrilla parametros() const
    {
        return {base.server(), base.database(), base.database(), base.database(), {}};
    }
    // A control as the history tab places it: page size 5, key ID, fixed widths, no chooser.
    std::unique_ptr<grid::VxDbGridUDB> nuevaGrilla(bool columnas = false)
    {
        auto g = std::make_unique<grid::VxDbGridUDB>();
        g->LeePropiedades(propiedadesHistorial(columnas));
        g->FijaParametrosConexion(parametros());
        g->resize(700, 400);
        g->show();
        return g;
    }
    static grid::BolsaPropiedades propiedadesHistorial(bool columnas)
    {
        grid::BolsaPropiedades bolsa;
        bolsa.escribe(QStringLiteral("PrimaryKey"), QStringLiteral("ID"));
        bolsa.escribe(QStringLiteral("PageSize"), 5);
        bolsa.escribe(QStringLiteral("AnchoColFijo"), true);
        bolsa.escribe(QStringLiteral("Columnas"), columnas);
        bolsa.escribe(QStringLiteral("FormatDate"), 103);
        return bolsa;
    }
    // An unexpected box during loading becomes a test failure instead of an exception escaping the
    // test.
    void carga(const QString& sentencia, bool columnas = false)
    {
        grilla = nuevaGrilla(columnas);
        grilla->setSql(sentencia);
        try {
            grilla->LoadVxDBGrid();
        } catch (const ui::UnexpectedDialog& d) {
            ADD_FAILURE() << "unexpected box: " << d.box.title.toStdString() << " / " << d.box.prompt.toStdString();
        }
    }

    // Audit rows of one account, minutes apart, amounts 1..n.
    void auditoria(const QString& cuenta, int filas, const QString& accion = QStringLiteral("A"))
    {
        directa.BeginTrans();
        // Row i gets amount i, comprobantes '0001' plus i in eight digits with A or B, and a time
        // on day 1+(i-1)/50 at minute (i-1)%50. For example, i = 51 gives '000100000051A', day 02,
        // minute 00.
        for (int i = 1; i <= filas; ++i)
            directa.Execute(
                QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, "
                               "IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, FECHAHORA, TIPO_ACCION) VALUES ('%1', 'FC', "
                               "'0001%2A', 'RC', '0001%2B', %3, 'ANA|ana|PC1', '2024-03-%4T10:%5:00', '%6')")
                    .arg(cuenta)
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(1 + (i - 1) / 50, 2, 10, QLatin1Char('0'))
                    .arg((i - 1) % 50, 2, 10, QLatin1Char('0'))
                    .arg(accion));
        directa.CommitTrans();
    }

    QStringList columna(int c) const
    {
        QStringList valores;
        // Row 0 holds the headers, so values start at row 1.
        for (int r = 1; r < grilla->MSFlexGrid1->Rows(); ++r) valores << grilla->MSFlexGrid1->TextMatrix(r, c);
        return valores;
    }
    QStringList encabezados() const
    {
        QStringList valores;
        // Column 0 is skipped, so headers start at column 1.
        for (int c = 1; c < grilla->MSFlexGrid1->Cols(); ++c) valores << grilla->MSFlexGrid1->TextMatrix(0, c);
        return valores;
    }
    // Adds 1 to the list index to give the grid column, so a missing name gives 0.
    int columnaDe(const QString& nombre) const { return static_cast<int>(encabezados().indexOf(nombre)) + 1; }
    // Returns the first column of the first row of the result.
    long cuenta(const QString& sql) { return directa.Execute(sql)[0].toLong(); }

    testsupport::TempDatabase base;
    ado::Connection directa;
    std::unique_ptr<grid::VxDbGridUDB> grilla;
    QStringList abiertos;
};

}  // namespace gridtest
