// Opening the connection, statements, recordsets and the restricted-view substitution.
#include "DB_Dll.h"

#include "EnlacesSesion.h"
#include "LoginBaseDatos.h"
#include "TextoSQL.h"
#include "frmAcceso.h"
#include "platform/Pasos.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/data/ConnectionString.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringMatcher>
#include <algorithm>
#include <array>

namespace db {

using detalle::TextoSQL;
using rt::pasos::ejecuta;
using rt::pasos::Paso;
using rt::pasos::Seguir;
using rt::pasos::segunRespuesta;

namespace {

const QString kMarcaAdmin = QStringLiteral("@Admin_");
constexpr std::chrono::milliseconds kCesionTrasAbrir{10};
const QString kProveedorOracle = QStringLiteral("OraOLEDB.Oracle.1");

// Programs of the family for which the deposit and the family tables stay unrestricted.
const QStringList kProgramasDepositoLibre = {};
const QStringList kProgramasFamiliasLibre = {};

bool esProgramaDe(const QStringList& programas) { return programas.contains(rt::App().EXEName, Qt::CaseInsensitive); }

// The five forms in which a table is recognised in a statement: after a blank or "(" and before a
// blank or ".", or after "," before ".".
void sustituyeTabla(TextoSQL& s, const QString& tabla, const QString& vista)
{
    s.reemplaza(u' ' + tabla + u' ', u' ' + vista + u' ');
    s.reemplaza(u'(' + tabla + u' ', u'(' + vista + u' ');
    s.reemplaza(u' ' + tabla + u'.', u' ' + vista + u'.');
    s.reemplaza(u'(' + tabla + u'.', u'(' + vista + u'.');
    s.reemplaza(u',' + tabla + u'.', u',' + vista + u'.');
}

bool contieneSinCaso(const QString& texto, const QString& buscado)
{
    return texto.contains(buscado, Qt::CaseInsensitive);
}

// Whether the text names anywhere a table that the restricted views replace (every one of them holds
// one of these names). Asked for every statement, so the searches are prepared once.
bool nombraTablaRestringida(const QString& texto)
{
    // Every name holds "V_" or "_C", which no character but those letters matches without case: a text
    // without either pair names none of them (most statements), and is read twice quickly instead of
    // searched six times.
    if (!detalle::LlevaParSinCaso(texto, u'v', detalle::kGuionSinCaso) &&
        !detalle::LlevaParSinCaso(texto, detalle::kGuionSinCaso, u'c'))
        return false;
    static const std::array<QStringMatcher, 6> nombres = {
        QStringMatcher(QStringLiteral("MA_CUENTAS"), Qt::CaseInsensitive),
        QStringMatcher(QStringLiteral("V_TA_DEPOSITO"), Qt::CaseInsensitive),
        QStringMatcher(QStringLiteral("MV_ASIENTOS"), Qt::CaseInsensitive),
        QStringMatcher(QStringLiteral("V_TA_FAMILIAS"), Qt::CaseInsensitive),
        QStringMatcher(QStringLiteral("V_TA_CAJAS"), Qt::CaseInsensitive),
        QStringMatcher(QStringLiteral("AC_CUENTASDIARIO"), Qt::CaseInsensitive)};
    return std::any_of(nombres.begin(), nombres.end(), [&](const QStringMatcher& m) { return m.indexIn(texto) >= 0; });
}

bool llevaMarcaAdmin(const QString& texto)
{
    // Its first character is matched by itself only, in any case: a text without it is not searched.
    static const QStringMatcher marca(kMarcaAdmin, Qt::CaseInsensitive);
    return detalle::LlevaCaracter(texto, u'@') && marca.indexIn(texto) >= 0;
}

}  // namespace

// ---- The object and its shared instance ------------------------------------------------------

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

zz::DialogoArchivo& DB_Dll::CmdDlg()
{
    if (!cmdDlg_) cmdDlg_ = std::make_unique<zz::DialogoArchivo>();
    return *cmdDlg_;
}

namespace {

std::unique_ptr<DB_Dll>& instanciaCompartida()
{
    static std::unique_ptr<DB_Dll> instancia;
    return instancia;
}

void registraLiberacionConLaSesion()
{
    static const bool registrada = [] {
        rt::onSessionReset([] { releaseGDB(); });
        return true;
    }();
    (void)registrada;
}

}  // namespace

DB_Dll& gDB()
{
    auto& instancia = instanciaCompartida();
    if (!instancia) {
        registraLiberacionConLaSesion();
        instancia = std::make_unique<DB_Dll>();
    }
    return *instancia;
}

void releaseGDB() { instanciaCompartida().reset(); }

void fijaGDB(std::unique_ptr<DB_Dll> instancia)
{
    registraLiberacionConLaSesion();
    instanciaCompartida() = std::move(instancia);
}

// ---- Opening ---------------------------------------------------------------------------------

QString DB_Dll::ArmaCadenaConexion() const
{
    // Typed values are quoted so that a ';' in them cannot add keywords of its own.
    const auto valor = [](const QString& v) { return ado::ConnectionString::quoteValue(v); };
    if (gServidor.contains(u'#')) {
        return QStringLiteral("Provider=") + kProveedorOracle + QStringLiteral(";Data Source=") + valor(gDBName) +
               QStringLiteral(";User Id=") + valor(gUsuario) + QStringLiteral(";Password=") + valor(gUserPassWord) +
               u';';
    }
    QString cadena = QStringLiteral("PROVIDER=") + pSQLOLEDB() + u';' + QStringLiteral("Server=") + valor(gServidor) +
                     u';' + QStringLiteral("Database =") + valor(gDBName) + u';' + QStringLiteral("UId=") +
                     valor(gUsuario) + u';' + QStringLiteral("Pwd=") + valor(gUserPassWord) + u';';
    if (!ado::ConnectionString::parse(cadena).has(QStringLiteral("Connect Timeout")))
        cadena += QStringLiteral("Connect Timeout=5;");
    return cadena + gExtended;
}

bool DB_Dll::PideDatosConexion()
{
    frmAcceso dialogo;
    dialogo.TxtDbName->setText(gDBName);
    dialogo.TxtServidor->setText(gServidor);
    dialogo.TxtUserId->setText(enlacesSesion().UsuarioActual());
    dialogo.TxtUserPassword->setText(enlacesSesion().ClaveUsuario());
    dialogo.CboPlataformaDB->setCurrentIndex(0);
    ui::ShowModal(dialogo);
    if (!dialogo.Aceptar) {
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = dialogo.TxtDbName->text();
    gServidor = dialogo.TxtServidor->text();
    // The database login and its password: the database's name unless the settings name another.
    const LoginBaseDatos login = LoginDeBase(dialogo.TxtDbName->text());
    gUsuario = login.Usuario;
    gUserPassWord = login.Clave;
    if (dialogo.CboPlataformaDB->currentIndex() > 0) {
        gProveedor = kProveedorOracle;
        if (!gServidor.contains(u'#')) gServidor += u'#';
    } else {
        gProveedor = pSQLOLEDB();
    }
    return true;
}

void DB_Dll::DecideAdministrador(bool ValidaAdmin, bool MuestraError)
{
    if (!ValidaAdmin) {
        gEsAdmin = true;
        return;
    }
    if (rt::Trim(gDBName).isEmpty()) return;
    gCnn.setDefaultDatabase(gDBName);
    // The shared object is asked, as the opening's administrator check does for every object.
    if (!gDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) return;
    if (!MuestraError) {
        gEsAdmin = true;
        return;
    }
    const rt::Variant valor =
        DatosTabla(QStringLiteral("ta_usuarios"), enlacesSesion().UsuarioActual(), QStringLiteral("Administrador"),
                   QStringLiteral("nombre"), rt::Variant(8), QString(), true, false);
    const QString texto = valor.text();
    // A flag kept in a bit column comes back as the Boolean's text, which reads as no number.
    gEsAdmin = rt::Val(texto) == 1.0 || texto == rt::Variant(true).toString();
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    bool cerradaYReintentada = false;
    bool terminado = false;
    const std::vector<Paso> pasos = {
        [&] {
            gOpenFlag = true;
            if (gProveedor.isEmpty()) gProveedor = pSQLOLEDB();
        },
        [&] { gConnString = rt::Trim(ConnString).isEmpty() ? ArmaCadenaConexion() : ConnString; },
        [&] {
            if (!PideParametrosSQL) return;
            if (!PideDatosConexion()) {
                terminado = true;
                return;
            }
            gConnString = ArmaCadenaConexion();
        },
        [&] {
            gCnn.setConnectionTimeout(3);
            gCnn.setCursorLocation(lCursor);
            gCnn.Open(gConnString);
        },
        [&] { DecideAdministrador(ValidaAdmin, MuestraError); },
    };
    const auto alFallar = [&](const rt::RuntimeError& error) -> Seguir {
        // Already open: close and try once more.
        if (error.Number == rt::err::AdoObjectOpen && !cerradaYReintentada) {
            cerradaYReintentada = true;
            try {
                gCnn.Close();
            } catch (const rt::RuntimeError&) {}
            return Seguir::Reintentar;
        }
        if (!MuestraError) {
            gOpenFlag = false;
            return Seguir::Salir;
        }
        if (gCnn.Errors().Count() >= 1) {
            const ado::Error& primero = gCnn.Errors().Item(0);
            const QString CR = QStringLiteral("\r");
            const QString CRLF = rt::CRLF();
            // The advice names the shared object's server and login, as the message always has.
            const QString texto =
                QStringLiteral(" Estado de Sql: ") + primero.SQLState + CR + QStringLiteral("Numero de Error: ") +
                QString::number(primero.Number) + CR + QStringLiteral("Descripcion: ") + primero.Description + CR +
                QStringLiteral("Codigo Nativo: ") + QString::number(primero.NativeError) + CR + CRLF +
                QStringLiteral("Nombre de Proceso: ") + rt::App().EXEName + CR + CRLF + CRLF +
                QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + CRLF +
                QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                               "instancia, por ejemplo : ") +
                gDB().gServidor + QStringLiteral("\\ZUZOZUR") + CRLF +
                QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + gDB().gUsuario +
                QStringLiteral(" existe") + CRLF + CRLF + CRLF + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
            if (Preguntas().Mensaje(texto, ui::vbYesNo + ui::vbCritical,
                                    QStringLiteral(" Error de Conexion a Base de Datos")) == ui::vbYes) {
                gCnn.Errors().Clear();
                if (!PideDatosConexion()) return Seguir::Salir;
                gConnString = ArmaCadenaConexion();
                return Seguir::Reintentar;
            }
            gOpenFlag = false;
            return Seguir::Salir;
        }
        Preguntas().Mensaje(error.Description, ui::vbOKOnly, rt::App().Title);
        gOpenFlag = false;
        return Seguir::Salir;
    };
    ejecuta(pasos, alFallar, terminado);
}

QString DB_Dll::CadenaLocal(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) const
{
    if (!ConnString.isEmpty()) return ConnString + propiedadClaveJet_;
    return QStringLiteral("PROVIDER=") + gProveedor + u';' + QStringLiteral("Data Source =") + gDBName + u';' +
           CadenaID + u'=' + gUsuario + u';' + CadenaPWD + u'=' + gUserPassWord + u';' + gExtended + propiedadClaveJet_;
}

bool DB_Dll::EligeArchivoLocal()
{
    zz::DialogoArchivo& dialogo = CmdDlg();
    dialogo.TituloDialogo = QStringLiteral("Buscar Base de Datos");
    dialogo.Filtro = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
    dialogo.MuestraAbrir();
    if (dialogo.Cancelado || dialogo.NombreArchivo.isEmpty()) return false;
    gDBName = dialogo.NombreArchivo;
    return true;
}

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD)
{
    for (;;) {
        try {
            if (rt::Trim(gDBName).isEmpty() && !EligeArchivoLocal()) return;
            const QString cadena = CadenaLocal(ConnString, CadenaID, CadenaPWD);
            gCnn.Open(cadena);
            gConnString = cadena;
            return;
        } catch (const rt::RuntimeError& error) {
            const QString estado = gCnn.Errors().empty() ? QString() : gCnn.Errors().Item(0).SQLState;
            if (estado == u"3024" || estado == u"3051" || estado == u"3044") {
                if (!EligeArchivoLocal()) return;
                continue;
            }
            if (estado == u"3031") {
                if (!gIgnoraPassWord.isNull() && gIgnoraPassWord.toBool()) {
                    propiedadClaveJet_ = QStringLiteral("Jet OLEDB:Database Password=") +
                                         ado::ConnectionString::quoteValue(gUserPassWord) + u';';
                } else {
                    const QString tecleada =
                        Preguntas().Entrada(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"));
                    propiedadClaveJet_ = QStringLiteral(" Jet OLEDB:Database Password=") +
                                         ado::ConnectionString::quoteValue(tecleada) + u';';
                }
                continue;
            }
            Preguntas().Mensaje(QString::number(error.Number) + QStringLiteral("  ") + error.Description,
                                ui::vbCritical, QString());
            return;
        }
    }
}

// ---- Text preparation ------------------------------------------------------------------------

QString DB_Dll::SS_TSinonimos(const QString& s) const
{
    // An administrator reads every table unrestricted: only the marker goes, in one reading of the text,
    // and a text without the marker's first character (most of them) is not searched for the marker.
    if (gEsAdmin) return detalle::LlevaCaracter(s, u'@') ? detalle::QuitaFueraDeLiterales(s, kMarcaAdmin) : s;
    // Most statements carry no marker and name none of the restricted tables: they pass unchanged.
    const bool conMarca = llevaMarcaAdmin(s);
    if (!conMarca && !nombraTablaRestringida(s)) return s;
    const auto soloSinMarca = [&] { return conMarca ? detalle::QuitaFueraDeLiterales(s, kMarcaAdmin) : s; };
    if (detalle::ContieneFueraDeLiterales(s, QStringLiteral("MV_ASIENTOS")) && !enlacesSesion().Confidencialidad())
        return soloSinMarca();
    TextoSQL texto(s);
    const auto sinMarca = [&] {
        texto.reemplaza(kMarcaAdmin, QString());
        return texto.texto();
    };

    sustituyeTabla(texto, QStringLiteral("MA_CUENTAS"), QStringLiteral("SS_MA_CUENTAS"));
    texto.reemplaza(QStringLiteral("{MA_CUENTAS."), QStringLiteral("{SS_MA_CUENTAS."));
    if (texto.contiene(kMarcaAdmin)) {
        // A statement that carries any marker reads the accounts table unrestricted everywhere.
        texto.reemplaza(QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
        texto.reemplaza(QStringLiteral("SS_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
    }
    if (!esProgramaDe(kProgramasDepositoLibre))
        sustituyeTabla(texto, QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("SS_V_TA_DEPOSITO"));
    sustituyeTabla(texto, QStringLiteral("MV_ASIENTOS"), QStringLiteral("SS_MV_ASIENTOS"));
    if (!esProgramaDe(kProgramasFamiliasLibre))
        sustituyeTabla(texto, QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("SS_V_TA_FAMILIAS"));
    sustituyeTabla(texto, QStringLiteral("V_TA_CAJAS"), QStringLiteral("SS_V_TA_CAJAS"));
    sustituyeTabla(texto, QStringLiteral("AC_CUENTASDIARIO"), QStringLiteral("SS_AC_CUENTASDIARIO"));
    sustituyeTabla(texto, QStringLiteral("AC_CUENTASDIARIO_CCOSTO"), QStringLiteral("SS_AC_CUENTAS_DIARIO_CCOSTO"));
    return sinMarca();
}

QString DB_Dll::PreparaSentencia(const QString& s) const
{
    // Most statements hold neither word anywhere: they go as they are, without being taken apart. A
    // text without the pair "EA" cannot hold "CREATE", and that pair is looked for far more quickly.
    static const QStringMatcher crea(QStringLiteral("CREATE"), Qt::CaseInsensitive);
    if (!detalle::LlevaParSinCaso(s, u'e', u'a') || crea.indexIn(s) < 0)
        return detalle::QuitaFueraDeLiterales(s, kMarcaAdmin);
    // Keywords in quoted values are data: only the statement's own words choose the preparation.
    TextoSQL texto(s);
    const bool creaYBorra = texto.contiene(QStringLiteral("CREATE")) && texto.contiene(QStringLiteral("DROP"));
    if (creaYBorra && !texto.contiene(QStringLiteral("DELETE")) && !texto.contiene(kMarcaAdmin))
        return SS_TSinonimos(s);
    texto.reemplaza(kMarcaAdmin, QString());
    return texto.texto();
}

bool DB_Dll::ConexionOracle(bool desdeSegundoCaracter) const
{
    // Asked before every statement: the search is made again only when the connection string changed.
    thread_local QString buscada;
    thread_local qsizetype posicion = -1;
    const QString cadena = gCnn.ConnectionString();
    if (!cadena.isSharedWith(buscada)) {
        posicion = cadena.indexOf(QStringLiteral("ORACLE"), 0, Qt::CaseInsensitive);
        buscada = cadena;
    }
    return desdeSegundoCaracter ? posicion > 0 : posicion >= 0;
}

// ---- Statements ------------------------------------------------------------------------------

ado::Recordset DB_Dll::EjecutaEnConexion(const QString& texto, long& filasAfectadas)
{
    return gCnn.Execute(texto, &filasAfectadas);
}

std::vector<std::function<void()>> DB_Dll::PasosSentencia(QString& SentenciaSQL, long& RecordsAffected,
                                                          ado::Recordset* Lrcs, bool& oracle,
                                                          std::function<void()> comprobacion)
{
    QString* const sentencia = &SentenciaSQL;
    long* const filas = &RecordsAffected;
    bool* const esOracle = &oracle;
    std::vector<Paso> pasos = {
        [this, sentencia] { *sentencia = PreparaSentencia(*sentencia); },
        [this, sentencia, filas, esOracle] {
            *esOracle = ConexionOracle(false);
            if (*esOracle) EjecutaScriptOracle(*sentencia, *filas);
        },
    };
    if (comprobacion) pasos.push_back(std::move(comprobacion));
    pasos.emplace_back([this, sentencia, filas, esOracle, Lrcs] {
        if (*esOracle) return;
        ado::Recordset resultado = EjecutaEnConexion(*sentencia, *filas);
        if (Lrcs) *Lrcs = std::move(resultado);
    });
    return pasos;
}

void DB_Dll::EjecutaConsulta(QString& SentenciaSQL, long& RecordsAffected, ado::Recordset* Lrcs)
{
    int intentosRed = 0;
    // A transaction dies with its connection: a statement of one is never run again outside it.
    const bool enTransaccion = gCnn.TransactionLevel() > 0;
    bool oracle = false;
    const std::vector<Paso> pasos = PasosSentencia(SentenciaSQL, RecordsAffected, Lrcs, oracle, {});
    const auto alFallar = [&](const rt::RuntimeError&) -> Seguir {
        // This object's own error list: the statistics object's failures are not the main connection's.
        ado::ErrorList& errores = gCnn.Errors();
        if (errores.empty() || contieneSinCaso(SentenciaSQL, QStringLiteral("TRANS"))) return Seguir::Salir;
        const long nativo = errores.Item(0).NativeError;
        if (nativo == 11) {
            // Inside a transaction the link is not reopened: the server rolled the transaction back
            // with it, and what follows of it must not run on a new link outside it. Its owner gives
            // it up; the next transaction or statement outside one reconnects.
            if (enTransaccion) return Seguir::Salir;
            // A reconnection clears the list; a statement given up on must still read as failed.
            const ado::ErrorList fallo = errores;
            if (ReintentoPorRed(intentosRed)) return Seguir::Reintentar;
            gCnn.Errors() = fallo;
            return Seguir::Salir;
        }
        // A value too long for its column (8152) stays reported: nothing was written, so clearing it
        // would make the caller take a lost write for a saved one.
        return Seguir::Salir;
    };
    ejecuta(pasos, alFallar);
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL)
{
    long filas = 0;
    EjecutaConsultaRSQL(SentenciaSQL, filas, nullptr);
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected, ado::Recordset* Lrcs)
{
    bool oracle = false;
    bool sinConexion = false;
    const std::vector<Paso> pasos = PasosSentencia(SentenciaSQL, RecordsAffected, Lrcs, oracle, [&] {
        if (oracle || AsegurarConexion()) return;
        Preguntas().Mensaje(QStringLiteral("No hay conexión con el servidor. Intentá de nuevo en unos segundos."),
                            ui::vbExclamation | ui::vbOKOnly, QString());
        sinConexion = true;
    });
    const auto alFallar = [&](const rt::RuntimeError& e) -> Seguir {
        const bool esperado = e.Number == rt::err::Unspecified || e.Number == rt::err::CommandError ||
                              e.Number == rt::err::NoSuchTable || e.Number == rt::err::IntegrityViolation;
        const bool transaccion = contieneSinCaso(SentenciaSQL, QStringLiteral("TRANS"));
        if (!esperado && !transaccion)
            Preguntas().Mensaje(e.Description, ui::vbCritical, QStringLiteral("Aviso al operador!!!"));
        return Seguir::Salir;
    };
    ejecuta(pasos, alFallar, sinConexion);
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL)
{
    long filas = 0;
    EjecutaConsulta(SentenciaSQL, filas, nullptr);
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected)
{
    EjecutaConsulta(SentenciaSQL, RecordsAffected, nullptr);
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, ado::Recordset& Lrcs)
{
    EjecutaConsulta(SentenciaSQL, RecordsAffected, &Lrcs);
}

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL)
{
    QString copia = SentenciaSQL;
    EjecutaConsultaSQL(copia);
}

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, long& RecordsAffected)
{
    QString copia = SentenciaSQL;
    EjecutaConsultaSQL(copia, RecordsAffected);
}

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, long& RecordsAffected, ado::Recordset& Lrcs)
{
    QString copia = SentenciaSQL;
    EjecutaConsultaSQL(copia, RecordsAffected, Lrcs);
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, ado::Recordset& Lrcs, ado::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    ado::Connection& conexion = Conexionactiva ? *Conexionactiva : gCnn;
    // The steps by number, so that a reading builds no list of functions.
    const auto paso = [&](int numero) {
        switch (numero) {
        case 0: CierraRecordset(Lrcs); break;
        case 1: SentenciaSQL = SS_TSinonimos(SentenciaSQL); break;
        case 2:
            if (!AsegurarConexion())
                throw rt::RuntimeError(rt::err::ApplicationBase1,
                                       QStringLiteral("No hay conexión con la base de datos."),
                                       QStringLiteral("DB_Dll"));
            break;
        case 3: {
            const QString texto = ConexionOracle(true) && ConvOracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL;
            Lrcs.Open(texto, conexion, static_cast<ado::CursorTypeEnum>(CursorType),
                      static_cast<ado::LockTypeEnum>(LockType), Options);
            break;
        }
        default:
            // The event loop runs after an opening once it has waited a while: input queued during a long
            // query is handled before the caller goes on, and a run of quick readings does not pay a pass
            // through the loop after each one.
            rt::DoEventsIfDue(kCesionTrasAbrir);
            break;
        }
    };
    const auto alFallar = [&](const rt::RuntimeError& error) -> Seguir {
        switch (ClasificaErrorConexion(error.Number, contadorAbrir_, QStringLiteral("AbrirRecordset"))) {
        case 1: return Seguir::Reintentar;
        case 2: Preguntas().CierraPrograma(); return Seguir::Salir;
        case 3: PasaSiTransaccionPerdida(error); return Seguir::Salir;
        default: return segunRespuesta(Preguntas().InformaError(error, QStringLiteral("AbrirRecordset")));
        }
    };
    // Each step trapped on its own, as a list would be: retried, passed over or the end of the reading.
    for (int numero = 0; numero < 5; ++numero)
        if (!rt::pasos::ejecutaPaso([&] { paso(numero); }, alFallar)) return;
}

long DB_Dll::IniciaTransaccion()
{
    if (gCnn.State() != ado::adStateOpen) AsegurarConexion();
    try {
        return gCnn.BeginTrans();
    } catch (const rt::RuntimeError&) {
        // A link lost inside an earlier transaction is reopened here, now that it was given up.
        if (gCnn.TransactionLevel() > 0 || !ErrorDeRed() || !ReintentaConectar()) throw;
    }
    return gCnn.BeginTrans();
}

void DB_Dll::AbrirRecordset(const QString& SentenciaSQL, ado::Recordset& Lrcs, ado::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    QString copia = SentenciaSQL;
    AbrirRecordset(copia, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::CierraRecordset(ado::Recordset& Lrcs)
{
    // One step, trapped without building a list of steps: a recordset is closed around every reading.
    const auto cierra = [&] {
        if (Lrcs.State() != ado::adStateClosed) Lrcs.Close();
    };
    const auto alFallar = [&](const rt::RuntimeError& error) -> Seguir {
        if (error.Number == rt::err::AdoNotAllowed) {
            try {
                if (Lrcs.isOpen()) Lrcs.Close();
            } catch (const rt::RuntimeError&) {}
            return Seguir::Salir;
        }
        return segunRespuesta(TratamientoErrores(error, std::nullopt, QStringLiteral("CierraRecordset")));
    };
    rt::pasos::ejecutaPaso(cierra, alFallar);
}

void DB_Dll::QConsulta(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&)
{}

void DB_Dll::QGridConsulta(const QString&, const QString&, const QString&, const QString&, const QString&) {}

}  // namespace db
