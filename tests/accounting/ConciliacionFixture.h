#pragma once
// The reconciliation tests' company: a fiscal year, an operative range, accounts of every kind, a
// voucher type with a booklet the user may renumber, a user with a business unit.
#include "vouchers/NumeracionFixture.h"

#include "SchemaLoader.h"
#include "accounting/FrmConciliacion.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <QDate>
#include <memory>
#include <optional>

namespace conciliaciontest {

// The link breaks at the n-th statement sent from now: that statement fails as a broken link does,
// or, with `despues`, it still runs and the link breaks right after it (before the commit).
inline void CortaEnlaceEn(ado::Connection& conexion, long n, bool despues = false)
{
    auto quedan = std::make_shared<long>(n);
    conexion.setFaultHook([&conexion, quedan, despues](const QString&) -> std::optional<ado::Error> {
        if (*quedan <= 0 || --*quedan > 0) return std::nullopt;
        conexion.simulateConnectionLoss(0);
        if (despues) return std::nullopt;
        return ado::Error{rt::err::Unspecified, QStringLiteral("Communication link failure"), QStringLiteral("ODBC"),
                          QStringLiteral("08S01"), 11};
    });
}

// The first statement holding `texto` fails once (as a busy database does).
inline void FallaUnaVezEn(ado::Connection& conexion, const QString& texto)
{
    auto hecha = std::make_shared<bool>(false);
    conexion.setFaultHook([texto, hecha](const QString& sentencia) -> std::optional<ado::Error> {
        if (*hecha || !sentencia.contains(texto, Qt::CaseInsensitive)) return std::nullopt;
        *hecha = true;
        return ado::Error{rt::err::Timeout, QStringLiteral("Lock request time out period exceeded."),
                          QStringLiteral("SQLite"), QStringLiteral("HYT00"), 1222};
    });
}

// Faults written into the embedded database file itself, as a write or a commit that goes wrong.
inline void CreaEnArchivo(const testsupport::TempDatabase& base, const QString& script)
{
    ado::sqlite::Database archivo(schema::databasePath(base.folder(), base.database()), false);
    archivo.execScript(script);
}
// Every later entry line of the given sequence is stored with half its amount.
inline void DesbalanceaLineas(const testsupport::TempDatabase& base, int secuencia)
{
    CreaEnArchivo(base, QStringLiteral("CREATE TRIGGER DESBALANCEA AFTER INSERT ON MV_ASIENTOS WHEN NEW.Secuencia = %1 "
                                       "BEGIN UPDATE MV_ASIENTOS SET Importe = Importe / 2 WHERE ID = NEW.ID; END;")
                            .arg(secuencia));
}
// Every later transaction that writes an entry line fails at its COMMIT (a deferred key left broken).
inline void FallaAlConfirmar(const testsupport::TempDatabase& base)
{
    CreaEnArchivo(
        base, QStringLiteral("CREATE TABLE FALLA_PADRE (ID INTEGER PRIMARY KEY); "
                             "CREATE TABLE FALLA_HIJA (ID INTEGER PRIMARY KEY, PADRE INT REFERENCES FALLA_PADRE(ID) "
                             "DEFERRABLE INITIALLY DEFERRED); "
                             "CREATE TRIGGER FALLA_AL_CONFIRMAR AFTER INSERT ON MV_ASIENTOS BEGIN "
                             "INSERT INTO FALLA_HIJA (PADRE) VALUES (1); END;"));
}
inline void QuitaFallaAlConfirmar(const testsupport::TempDatabase& base)
{
    CreaEnArchivo(base,
                  QStringLiteral("DROP TRIGGER FALLA_AL_CONFIRMAR; DROP TABLE FALLA_HIJA; DROP TABLE FALLA_PADRE;"));
}

class ConEmpresa : public numeraciontest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        sesion::session().gUsuarioActual = QStringLiteral("ANA");
        sesion::session().gCaja = QStringLiteral("3");
        config(QStringLiteral("PERIODO"), QStringLiteral("2024"));
        config(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/01/2024"));
        config(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/12/2099"));
        const int anio = QDate::currentDate().year();
        ejecuta(
            QStringLiteral(
                "INSERT INTO MV_EJERCICIOS (PERIODO, [FECHA DESDE], [FECHA HASTA]) VALUES (%1, '%1-01-01', '%1-12-31')")
                .arg(anio));
        ejecuta(QStringLiteral(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, Titulo, MedioDePago, TipoVista) VALUES "
            "('C001', 'Cliente uno', NULL, 0, NULL, 'CLIENTE'), ('5101', 'Diferencias', 'DIF', 0, '', NULL), "
            "('1101', 'Caja', NULL, 0, 'EF', NULL), ('51', 'Resultados', NULL, 1, NULL, NULL)"));
        ejecuta(QStringLiteral(
            "INSERT INTO V_TA_UnidadNegocio (codigo, Descripcion) VALUES ('   1', 'Central'), ('A2', 'Anexo')"));
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Unegocio) VALUES ('ANA', '   1')"));
        talonario(QStringLiteral("AJ"), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 99999, 2627}, {},
                  QStringLiteral("SI"), {}, QStringLiteral("Contable"));
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET DESCRIPCION = 'Ajuste contable' WHERE CODIGO = 'AJ'"));
    }
    // A dialog as the workbench opens it.
    std::unique_ptr<accounting::FrmConciliacion> abreDialogo(const QString& importe = QStringLiteral("-200,00"),
                                                             const QString& cuenta = QStringLiteral("C001"))
    {
        auto d = std::make_unique<accounting::FrmConciliacion>();
        d->TC_DEFAULT = QStringLiteral("AJ");
        d->CUENTA_DEFAULT = cuenta;
        d->importe = importe;
        d->FijaCampo(QStringLiteral("Fecha"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        d->FijaCampo(QStringLiteral("CuentaContra"), QStringLiteral("5101"));
        return d;
    }
    static QString hoy() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    long lineas() { return cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")); }
    long controles() { return cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")); }
    long posicion() { return cuenta(QStringLiteral("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'AJ'")); }
    // Nothing of a posting stored: no line, no control row, the booklet where it started.
    void esperaNadaGrabado()
    {
        EXPECT_EQ(lineas(), 0);
        EXPECT_EQ(controles(), 0);
        EXPECT_EQ(posicion(), 2627);
    }
    // Removes what postings stored and puts the booklet back where it started.
    static void borraAsientos()
    {
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        ejecuta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 2627"));
    }
    // The statements one accepted posting sends from GRABAR on; what it stored is removed again.
    long sentenciasDeUnaGrabacion()
    {
        ado::Connection& conexion = db::gDB().gCnn;
        auto d = abreDialogo();
        const long inicio = numeraciontest::Enviadas(conexion);
        d->EjecutarAccion(QStringLiteral("GRABAR"));
        const long total = numeraciontest::Enviadas(conexion) - inicio;
        EXPECT_TRUE(d->Aceptar);
        borraAsientos();
        return total;
    }
    // Another workstation posts the number first.
    void otraEstacionPosta(const QString& numero)
    {
        ejecuta(QStringLiteral(
                    "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, [DEBE-HABER], "
                    "Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg) VALUES ('%1', %2, 900, '5101', 1, 'D', "
                    "1, %3, "
                    "'AJ', '0001', '%4', 'A', '')")
                    .arg(hoy())
                    .arg(QDate::currentDate().month())
                    .arg(QDate::currentDate().year())
                    .arg(numero));
        ejecuta(
            QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('AJ', '0001', '%1', 'A')")
                .arg(numero));
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = %1 + 1 WHERE CODIGO = 'AJ'").arg(numero.toInt()));
    }
};

}  // namespace conciliaciontest
