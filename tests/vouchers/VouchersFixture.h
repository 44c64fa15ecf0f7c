#pragma once
// The database tests' fixture with a signed-in user; helpers to write configuration keys and voucher rows.
#include "db/DbFixture.h"
#include "platform/maker/SharedObjects.h"

#include <QStringList>

namespace vtest {

class ConBase : public dbtest::ConBase {
protected:
    void SetUp() override
    {
        dbtest::ConBase::SetUp();
        sesion::session().gUsuarioActual = QStringLiteral("ANA");
        sesion::session().gCantidadDecimales = QStringLiteral("2");
    }

    // Runs statements of the test's own on the connection (set-up rows).
    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    static void cfg(const QString& clave, const QString& valor)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '%1', '%2')")
                    .arg(clave, valor));
    }
    // A sales voucher; `extra` names further columns and values ("Nombre, APROBADO", "'X', 1").
    static void venta(const QString& tc, const QString& numero, const QString& cuenta, const QString& fecha,
                      const QString& importe, const QString& columnas = {}, const QString& valores = {})
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe%1) "
                               "VALUES ('%2', '0001', '%3', 'A', '%4', '%5', %6%7)")
                    .arg(columnas.isEmpty() ? QString() : QStringLiteral(", ") + columnas, tc, numero, cuenta, fecha,
                         importe, valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }
};

}  // namespace vtest
