#pragma once
// Shared set-up of the article window's tests: a clean session with scripted dialogs, the shared
// database object on a temporary embedded database, a program folder of its own with a pictures
// folder, two decimals for amounts, and a database object that can be told to refuse one write.
#include "db/DB_Dll.h"
#include "platform/maker/SharedObjects.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"
#include "support/TextoLegible.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace arttest {

// Records the writes it runs and refuses the write numbered `fallaEn` (from 1), as a database that
// rejects it would. A write that begins with `muereAl` ends the process at once, as a kill would.
// Before the write numbered `otraEstacionAntesDe` it runs `otraEstacion`, another station's statement,
// on its own connection: while a save's transaction is open the embedded database lets no second writer
// in, so this is what that save sees of a change committed just before that write.
class BaseVigilada : public db::DB_Dll {
public:
    int fallaEn = 0;
    QString muereAl;
    int otraEstacionAntesDe = 0;
    QString otraEstacion;
    std::vector<QString> escrituras;

protected:
    ado::Recordset EjecutaEnConexion(const QString& texto, long& filas) override
    {
        const QString inicio = texto.trimmed().left(6).toUpper();
        if (inicio == u"INSERT" || inicio == u"UPDATE" || inicio == u"DELETE") {
            if (!muereAl.isEmpty() && texto.trimmed().startsWith(muereAl, Qt::CaseInsensitive)) std::_Exit(9);
            escrituras.push_back(texto);
            if (static_cast<int>(escrituras.size()) == otraEstacionAntesDe) {
                long otras = 0;
                DB_Dll::EjecutaEnConexion(otraEstacion, otras);
            }
            if (static_cast<int>(escrituras.size()) == fallaEn)
                return DB_Dll::EjecutaEnConexion(QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE VALUES (1)"), filas);
        }
        return DB_Dll::EjecutaEnConexion(texto, filas);
    }
};

// Every row of the article tables (articles, price rows, unit equivalences and the three code
// tables), each value as SQLite quotes it, so its kind and bytes show, in a fixed order.
inline QStringList FilasDeArticulos()
{
    QStringList todas;
    for (const char* tabla :
         {"V_MA_ARTICULOS", "V_MA_PRECIOS", "S_TA_EQUIV", "V_TA_RUBROS", "V_TA_TipoArticulo", "V_TA_Unidad"}) {
        QStringList columnas;
        for (ado::Recordset rs = db::gDB().gCnn.Execute(
                 QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(QLatin1String(tabla)));
             !rs.Eof(); rs.MoveNext())
            columnas << QStringLiteral("quote(%1)").arg(rs[0].toString());
        const QString lista = columnas.join(u',');
        for (ado::Recordset rs = db::gDB().gCnn.Execute(
                 QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(lista, QLatin1String(tabla)));
             !rs.Eof(); rs.MoveNext()) {
            QStringList fila;
            for (int i = 0; i < rs.FieldCount(); ++i) fila << rs[i].toString();
            todas << QLatin1String(tabla) + u':' + fila.join(u'|');
        }
    }
    return todas;
}

class ConArticulos : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        EntornoPrueba::SetUp();
        usaCarpetaPrograma(programa.path());
        QDir(programa.path()).mkpath(QStringLiteral("imagenes"));
        auto propia = std::make_unique<BaseVigilada>();
        vigilada = propia.get();
        db::fijaGDB(std::move(propia));
        abre(db::gDB(), base);
        sesion::session().gCantidadDecimales = QStringLiteral("2");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    }
    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    static QString uno(const QString& sql)
    {
        ado::Recordset rs = db::gDB().gCnn.Execute(sql);
        return rs.Eof() ? QStringLiteral("<ninguna>") : rs[0].toString();
    }
    static int cuenta(const QString& sql) { return uno(sql).toInt(); }
    static void configura(const QString& clave, const QString& valor)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO,CLAVE,VALOR) VALUES ('DATOS','%1','%2')")
                    .arg(clave, QString(valor).replace(u'\'', QStringLiteral("''"))));
    }
    // An article row with its barcode, both in their key forms.
    static void articulo(const QString& codigo, const QString& descripcion, const QString& barras = {},
                         const QString& extra = {}, const QString& valores = {})
    {
        ejecuta(QStringLiteral(
                    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA%1) VALUES ('%2', '%3', '%4'%5)")
                    .arg(extra, zz::gUtil().FormateaCodigo(codigo, 25), descripcion,
                         barras.isEmpty() ? QString() : zz::gUtil().FormateaCodigo(barras, 25), valores));
    }
    QString enPrograma(const QString& nombre) const { return QDir(programa.path()).filePath(nombre); }

    testsupport::TempDatabase base;
    QTemporaryDir programa;
    BaseVigilada* vigilada = nullptr;
};

}  // namespace arttest
