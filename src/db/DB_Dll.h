#pragma once
// The database access object: one connection to one database together with the settings it was
// built from, and every operation the program uses to talk to a database: opening, statements and
// recordsets, the restricted per-user views, one-value lookups, SQL literals, schema queries, the
// error dialog and log, and the reconnection after a lost connection. Every question it asks goes
// through its PreguntasBaseDatos.
#include "PreguntasBaseDatos.h"
#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/maker/DialogoArchivo.h"
#include "platform/maker/Utilidades.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class DB_Dll {
public:
    DB_Dll();
    virtual ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- Public variables --------------------------------------------------------------------
    zz::DialogoArchivo& CmdDlg();  // made on first use
    bool gOpenFlag = false;
    rt::Variant gIgnoraPassWord;  // read as Boolean
    ado::Connection gCnn;
    ado::Recordset glrcs;
    rt::Variant gCursorLocation;
    QString gProveedor;
    QString gDsn;
    QString gServidor;
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString;
    QString gExtended;
    QString gLogErr;
    bool ParametrosSQL = false;

    // ---- Lookups by value --------------------------------------------------------------------
    rt::Variant BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                            const std::optional<rt::Variant>& Tipo = std::nullopt, QString* Condicion = nullptr);
    rt::Variant BuscaMinimo(const QString& QueTabla, const QString& QueCampo,
                            const std::optional<rt::Variant>& Tipo = std::nullopt,
                            const std::optional<QString>& Condicion = std::nullopt);
    rt::Variant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const rt::Variant& Tipo,
                                  const QString& Condicion);
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, ado::Recordset* Lrcs,
                         const rt::Variant& Tipodato, const QString& Condicion, bool SoloLectura);
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, ado::Recordset* Lrcs,
                       const rt::Variant& Tipodato, const QString& Condicion, bool SoloLectura);
    // The field's value as text; "" when no row matches; Empty when the connection is not open.
    // `Tipodato` "'" is taken as 8 and written back.
    rt::Variant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, rt::Variant& Tipodato, const QString& Condicion, bool UsaTrim,
                           bool IgnoraError);
    rt::Variant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, const rt::Variant& Tipodato, const QString& Condicion, bool UsaTrim,
                           bool IgnoraError);

    // The literal of a searched value by its type code (8 text, 7 date, 3/4/5 numbers, else any):
    // text quoted as it stands with inner quotes doubled, a date in the ISO form (a text that is no
    // date raises 13), a number with a point, anything else a plain number or a quoted text. A value
    // typed outside never stands bare in a statement.
    QString LiteralBuscado(const rt::Variant& Tipodato, const QString& ValorBuscado) const;

    // ---- Opening -----------------------------------------------------------------------------
    // Success or failure is read from gOpenFlag (and gCnn.State()).
    void OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                         bool MuestraError);
    void OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD);
    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }

    // ---- Field-type tests and SQL literals ---------------------------------------------------
    bool adodate(const rt::Variant& Qtype) const;
    QString ADOComilla(const rt::Variant& Qtype) const;
    bool ADOText(const rt::Variant& Qtype) const;
    bool ADONumeric(const rt::Variant& Qtype) const;
    bool ADOCurrency(const rt::Variant& Qtype) const;
    bool ADOBoolean(const rt::Variant& Qtype) const;
    // "@" number with a point, "'" quoted text (inner quotes doubled), anything else verbatim.
    QString SQLValue(const rt::Variant& valor, const QString& Tipo) const;
    QString SQLValue2(const rt::Variant& valor, const QString& Tipo) const;

    // ---- Statements and recordsets -----------------------------------------------------------
    void CierraRecordset(ado::Recordset& Lrcs);
    void QConsulta(const QString& TB, const QString& Rsp, const QString& Cl1, const QString& Cl2,
                   const QString& CmpDisplay, const QString& SQLWHERE);
    void QGridConsulta(const QString& Sentencia, const QString& CampoDevuelto1, const QString& gCnnString,
                       const QString& CampoDevuelto2, const QString& CampoDevuelto3);

    // Failures are not shown: the caller reads gCnn.Errors() afterwards. The prepared text (marker
    // removed) is written back into the caller's variable.
    void EjecutaConsultaSQL(QString& SentenciaSQL);
    void EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected);
    void EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, ado::Recordset& Lrcs);
    // The same for a text built in place (nothing to write back).
    void EjecutaConsultaSQL(const QString& SentenciaSQL);
    void EjecutaConsultaSQL(const QString& SentenciaSQL, long& RecordsAffected);
    void EjecutaConsultaSQL(const QString& SentenciaSQL, long& RecordsAffected, ado::Recordset& Lrcs);

    // Like EjecutaConsultaSQL for the remote statistics server: the connection is checked first,
    // lost connections are not retried, and unexpected failures are shown to the user.
    void EjecutaConsultaRSQL(QString& SentenciaSQL);
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected, ado::Recordset* Lrcs = nullptr);

    // Opens Lrcs (closing it first); the prepared text is written back into SentenciaSQL.
    void AbrirRecordset(QString& SentenciaSQL, ado::Recordset& Lrcs, ado::Connection* Conexionactiva = nullptr,
                        long CursorType = ado::adOpenForwardOnly, long LockType = ado::adLockReadOnly,
                        long Options = -1, bool ConvOracle = true);
    void AbrirRecordset(const QString& SentenciaSQL, ado::Recordset& Lrcs, ado::Connection* Conexionactiva = nullptr,
                        long CursorType = ado::adOpenForwardOnly, long LockType = ado::adLockReadOnly,
                        long Options = -1, bool ConvOracle = true);

    // The Oracle form of a statement when gConnString names ORACLE, else the text unchanged. Fails
    // with error 5 on a "top " that no row count follows.
    QString ORACLE_Dicc(const QString& v) const;
    // A SQL Server script cut into single statements at its twelve statement keywords, after GO,
    // carriage returns and SET NOCOUNT are taken out and the transaction statements are named the
    // Oracle way. The script is consumed: it ends empty when it held a keyword.
    static std::vector<QString> CortaGuionOracle(QString& script);

    // Marker "@Admin_" removed and restricted views substituted (outside string literals).
    QString SS_TSinonimos(const QString& s) const;

    // ---- Object names and paths --------------------------------------------------------------
    QString stSTF(QString& rsName, short& rnPart) const;
    QString AddBrackets(const QString& rObjName) const;
    QString StripConnect(const QString& rsTblName) const;
    QString StripBrackets(const QString& rsObjName) const;
    QString StripOwner(QString& rsTblName) const;
    QString StripFileName(const QString& rsFileName) const;

    // ---- Schema ------------------------------------------------------------------------------
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const std::optional<rt::Variant>& ValorDefault = std::nullopt);
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo, bool PermiteNulos,
                    const std::optional<rt::Variant>& ValorDefault = std::nullopt);

    // ---- Questions -------------------------------------------------------------------------------
    // The questions of this object: its own when it was given them, else the session's.
    PreguntasBaseDatos& Preguntas() const;
    // Gives this object questions of its own (a worker with no window); nothing: the session's again.
    void FijaPreguntas(std::shared_ptr<PreguntasBaseDatos> preguntas) { preguntas_ = std::move(preguntas); }

    // ---- Errors and reconnection -------------------------------------------------------------
    rt::Variant ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const rt::Variant& ruta) { gLogErr = ruta.toString(); }
    // Shows the error, appends a line to the error log and returns the answer (0 for error 0).
    int TratamientoErrores(const rt::RuntimeError& CodErr, std::optional<int> Botones = std::nullopt,
                           const std::optional<QString>& Rutina = std::nullopt);
    bool AsegurarConexion();
    bool ReintentaConectar();
    // Begins a transaction on the main connection. A link lost inside an earlier transaction (which
    // is never reopened while that transaction lasts) is reopened here first. Raises what BeginTrans
    // raises otherwise.
    long IniciaTransaccion();
    // The connection's first error is a broken link (native error 11).
    bool ErrorDeRed() const;

protected:
    // Runs one text on the connection; the single place where statement text reaches it.
    virtual ado::Recordset EjecutaEnConexion(const QString& texto, long& filasAfectadas);

private:
    // Connection opening.
    QString ArmaCadenaConexion() const;
    bool PideDatosConexion();
    void DecideAdministrador(bool ValidaAdmin, bool MuestraError);
    QString CadenaLocal(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) const;
    bool EligeArchivoLocal();

    // Statements.
    void EjecutaConsulta(QString& SentenciaSQL, long& RecordsAffected, ado::Recordset* Lrcs);
    // The steps both statement roads share: the text prepared, then run as an Oracle script or on the
    // connection; `comprobacion`, when given, runs between the two (the statistics road checks the
    // connection there).
    std::vector<std::function<void()>> PasosSentencia(QString& SentenciaSQL, long& RecordsAffected,
                                                      ado::Recordset* Lrcs, bool& oracle,
                                                      std::function<void()> comprobacion);
    QString PreparaSentencia(const QString& s) const;
    bool ConexionOracle(bool desdeSegundoCaracter) const;
    void EjecutaScriptOracle(QString& script, long& filas);
    static QString FiltraSentenciaOracle(QString& v);

    // Lookups.
    // The one value of an aggregate statement on this object's connection; nothing when no row came.
    std::optional<rt::Variant> ValorAgregado(const QString& sentencia, const QString& alias);
    bool ExisteEnTablaComun(const QString& sentencia, ado::Connection& conexion, ado::Recordset* Lrcs, bool SoloLectura,
                            bool aplicaOracle);
    // The search of ExisteEnTabla and ExisteEnTablaST: the statement, with the restricted views and the
    // Oracle form when asked, run with their failure handling.
    bool ExisteFila(const std::function<QString()>& armaSentencia, bool conVistasRestringidas, ado::Recordset* Lrcs,
                    bool SoloLectura);

    // Lost connections. The classification: 0 not a connection failure, 1 reconnected (run the step
    // again), 2 the user chose to close the program (told to the questions; the step fails when the
    // program goes on), 3 the link took the open transaction.
    int ClasificaErrorConexion(long numero, int& contador, const QString& rutina);
    // A lookup's failure on a link that took the open transaction passes to the caller: neither a
    // retry nor an empty answer can mend it.
    void PasaSiTransaccionPerdida(const rt::RuntimeError& error) const;
    // Network-error retry (never inside a transaction): true when the failed step is to run again, false for the ordinary path.
    bool ReintentoPorRed(int& intentos);
    bool ReintentoPorRedPreguntando(int& intentos);
    // "Se perdio la conexion ...": true on Yes; on No the program's close is told to the questions
    // and, when it goes on, false (the statement gives up).
    bool PreguntaConexionPerdida();

    std::unique_ptr<zz::DialogoArchivo> cmdDlg_;
    std::shared_ptr<PreguntasBaseDatos> preguntas_;
    zz::Utilidades util_;
    int contadorAbrir_ = 0;
    int contadorAsegurar_ = 0;
    bool preguntando_ = false;
    QString propiedadClaveJet_;  // the Jet password property that takes part in the next local opening
};

// The shared instance for the main database, made on first use. The session reset and the shutdown
// release it; a released instance is made again on next use.
DB_Dll& gDB();
void releaseGDB();
// Puts a prepared instance in the shared place (tests, or a start-up that builds its own).
void fijaGDB(std::unique_ptr<DB_Dll> instancia);

// The pause between two attempts of the reconnection window (500 ms); tests hand in one that does
// not sleep. An empty function restores the real pause.
void FijaEsperaReconexion(std::function<void(int milisegundos)> espera);

}  // namespace db
