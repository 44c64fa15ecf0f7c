/*
 * Copies one row change of a table from the local database to each active point-of-sale database,
 * then to the group database. ActualizaGEmpresas refuses writes with neither key nor condition,
 * and any call made while a replication runs. Otherwise it hands the table, operation and key
 * values to a Replicacion. That object walks V_TA_TPV, reaching each point of sale with its stored
 * credentials, and finally the group server from the GRP_ settings. Every target goes through the
 * one shared gDBGrupo connection, which CopiaA reopens before reading, inserting, updating or
 * deleting. Each step runs through Paso: after an error the operator's answer decides whether to
 * go on, and a stop sets salir_ so every later step and target is skipped.
 */
#include "article_services/ModGruposEmp.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/ArchivoIni.h"
#include "platform/maker/SharedObjects.h"
#include "platform/maker/Utilidades.h"
#include "session/Configuracion.h"
#include "session/Dll_Display.h"
#include "session/Estadisticas.h"
#include "session/Formatos.h"
#include "session/ModErrores.h"
#include "session/ModInicio.h"
#include "session/SessionState.h"

#include <QStringList>
#include <memory>

namespace artsvc {
namespace {

using rt::pasos::Seguir;

// The routine name shown with every error of the replication steps.
const QString Rutina = QStringLiteral("ActualizaGEmpresas");
// Passed by position as VerificaCampos' five exclusions (Excluir1 to Excluir4, then Excluir5), so
// the list must keep exactly five entries in this order.
const QStringList ExcluidasAlInsertar = {QStringLiteral("ID"), QStringLiteral("IMAGEN"), QStringLiteral("TRANSMISION"),
                                         QStringLiteral("RECEPCION"), QStringLiteral("OBSERVACIONES")};
// Target fields that Actualiza never compares or rewrites, matched without letter case.
const QStringList ExcluidasAlActualizar = {QStringLiteral("ID"), QStringLiteral("IMAGE"),
                                           QStringLiteral("OBSERVACIONES"), QStringLiteral("DescripcionAdicional")};

// Holds the group connection. The first call registers a session-reset hook that drops it, so the
// next gDBGrupo call builds a new one.
std::unique_ptr<db::DB_Dll>& lugarGrupo()
{
    static std::unique_ptr<db::DB_Dll> lugar;
    static const bool enganchado = [] {
        sesion::onResetSession([] { lugar.reset(); });
        return true;
    }();
    (void)enganchado;
    return lugar;
}

// Membership without letter case, used for every table and field name check in this file.
bool EnLista(const QString& nombre, const QStringList& lista) { return lista.contains(nombre, Qt::CaseInsensitive); }

// Table groups of the points of sale and the flag that keeps one out of each.
struct Grupo {
    const char* bandera;
    QStringList tablas;
};
// When a table appears in a list, the first group containing it decides, through
// PuntoDeVentaRecibe.
const std::vector<Grupo>& Grupos()
{
    static const std::vector<Grupo> g = {
        {"OL_ExceptoArticulos", {"V_MA_ARTICULOS", "V_MA_INSUMOS", "S_TA_EQUIV", "V_MA_ARTCATREL"}},
        {"OL_ExceptoPrecios", {"V_MA_PRECIOS", "V_MA_PRECIOSCAB", "V_MA_Precios_Borrador"}},
        {"OL_ExceptoCuentas", {"MA_CUENTAS", "VT_CLIENTES", "VT_PROVEEDORES", "MA_CUENTASADIC", "MA_CLAVEPIN"}},
        {"OL_ExceptoTablas",
         {"TA_CCOSTO",          "TA_CONDIVA",     "TA_CUENTASIVA",    "TA_ESTADOS",         "TA_MONEDAS",
          "TA_PAISES",          "TA_TAREAS",      "TA_TIPODOCUMENTO", "TA_TIPOVEHICULO",    "TA_USUARIOS",
          "V_TA_BANCOS",        "V_TA_CAJAS",     "V_TA_CATEGORIA",   "V_TA_COLORES",       "V_TA_CPRA_VTA",
          "V_TA_CPRA_VTADIAS",  "V_TA_DEPOSITO",  "V_TA_FAMILIAS",    "V_TA_INPUT_COMPRAS", "V_TA_INPUT_VENTAS",
          "V_TA_MOTIVOCPRA",    "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK", "V_TA_PERCEPCION",    "V_TA_ORIGEN",
          "V_TA_RUBROS",        "V_TA_STATUS",    "V_TA_TAREAS",      "V_TA_TECNICOS",      "V_TA_UNIDAD",
          "V_TA_UNIDADNEGOCIO", "V_TA_VENDEDORES"}},
    };
    return g;
}

// A point of sale whose flags keep it out of the table's group, or a table of no group that is not the
// configuration, is not contacted.
bool PuntoDeVentaRecibe(const QString& tabla, const ado::Recordset& tpv)
{
    // The configuration table goes to every point of sale, whatever its flags.
    if (tabla.compare(QLatin1String("TA_CONFIGURACION"), Qt::CaseInsensitive) == 0) return true;
    for (const Grupo& g : Grupos()) {
        if (!EnLista(tabla, g.tablas)) continue;
        const QString bandera = QString::fromLatin1(g.bandera);
        // A missing flag field counts as not excluded. For example, V_MA_PRECIOS is skipped only
        // by a point of sale whose OL_ExceptoPrecios reads true.
        return !(tpv.hasField(bandera) && zz::gUtil().ObtieneBooleanoCampo(tpv[bandera]));
    }
    // Tables outside the four groups are not sent to points of sale; whether they reach the group
    // database is decided separately.
    return false;
}

// The colon of an embedded server is part of its name, so ConectarBaseGrupo keeps such a name
// whole.
bool Embebido(const QString& servidor) { return servidor.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive); }

QString LeeClaveGuardada(const QString& clave)
{
    const QString guardada = zz::gIni().LeeValorIni(sesion::ArchivoIni, SeccionReplicacion, clave, QString());
    // Only the stored form counts: a password written in the clear is not taken.
    return zz::gUtil().Desencripta(guardada);
}

Credenciales LeeCredenciales(const QString& sufijo, const QString& baseDatos)
{
    Credenciales c;
    c.Usuario = rt::Trim(
        zz::gIni().LeeValorIni(sesion::ArchivoIni, SeccionReplicacion, QStringLiteral("Usuario") + sufijo, QString()));
    c.Clave = LeeClaveGuardada(QStringLiteral("Clave") + sufijo);
    // Both parts must be stored; a user without a password falls through to the fallback below.
    if (!c.Usuario.isEmpty() && !c.Clave.isEmpty()) return c;
    const QString respaldo = zz::gIni().LeeValorIni(sesion::ArchivoIni, SeccionReplicacion,
                                                    QStringLiteral("LoginNombreBase"), QStringLiteral("NO"));
    // With LoginNombreBase set to SI, the trimmed database name serves as both user and password;
    // otherwise empty credentials come back.
    if (rt::Trim(respaldo).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0 && !rt::Trim(baseDatos).isEmpty())
        return {rt::Trim(baseDatos), rt::Trim(baseDatos)};
    return {};
}

// The literal of one source value as the target must read it back: numbers in the invariant form,
// Booleans as 0 or 1, dates as ISO literals, texts quoted with their quotes doubled, Null as NULL.
QString Literal(const ado::Field& campo)
{
    const rt::Variant& v = campo.Value();
    // Null is tested before the field type, so a Null of any type is written as NULL.
    if (v.isNull()) return QStringLiteral("NULL");
    switch (campo.Type()) {
    case ado::adBoolean: {
        if (v.kind() == rt::Variant::Kind::Boolean) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        const QString texto = v.text();
        // An empty text in a Boolean field is written as 0 rather than NULL.
        if (texto.isEmpty()) return QStringLiteral("0");
        return sesion::ValorBooleano(texto, true) ? QStringLiteral("1") : QStringLiteral("0");
    }
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTimeStamp:
        // An Empty date field is written as NULL.
        if (v.isEmpty()) return QStringLiteral("NULL");
        return QStringLiteral("'") + v.toDate().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'\'';
    default: break;
    }
    switch (v.kind()) {
    // Outside date fields, Empty becomes an empty text literal.
    case rt::Variant::Kind::Empty: return QStringLiteral("''");
    case rt::Variant::Kind::Boolean: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case rt::Variant::Kind::Long: return QString::number(v.toLong());
    // 17 significant digits keep a double's value through the text.
    case rt::Variant::Kind::Double: return QString::number(v.toDouble(), 'g', 17);
    // A currency value is written with '.' as its separator.
    case rt::Variant::Kind::Currency: return v.toCurrency().toString(u'.');
    case rt::Variant::Kind::Date:
        return QStringLiteral("'") + v.toDate().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'\'';
    // Other kinds are quoted with any inner quotes doubled, so it's becomes 'it''s'.
    default: return QStringLiteral("'") + v.text().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

// Whether a target value differs from the source's: Null only equals Null; the rest as text, letter
// case ignored (a text that differs only in case is not rewritten).
bool Difiere(const rt::Variant& destino, const rt::Variant& origen)
{
    // Null equals only Null; a Null against any value counts as a difference.
    if (destino.isNull() || origen.isNull()) return destino.isNull() != origen.isNull();
    const zz::Utilidades& util = zz::gUtil();
    return util.ObtieneValorCampo(destino).text().compare(util.ObtieneValorCampo(origen).text(), Qt::CaseInsensitive) !=
           0;
}

void MuestraAviso(const QString& texto, int icono, const QString& titulo)
{
    sesion::gDisplay().CartelCerrar();
    ui::MsgBox(texto, icono, titulo);
}

std::optional<ado::Error> PrimerError(db::DB_Dll& base)
{
    const ado::ErrorList& errores = base.gCnn.Errors();
    // Only the first recorded error is read. Ejecuta clears the list before each statement, so
    // this error belongs to that statement.
    if (errores.Count() == 0) return std::nullopt;
    return errores.Item(0);
}

// One call of the replication: its steps run under the routine's trap; leaving ends every target.
class Replicacion {
public:
    Replicacion(QString tabla, long operacion, std::array<QString, 6> valores, QString condicion)
            : tabla_(std::move(tabla)), operacion_(operacion), valores_(std::move(valores)),
              condicion_(std::move(condicion))
    {}

    void Ejecuta()
    {
        // Points of sale come first, and a stop there also skips the group database.
        PuntosDeVenta();
        if (salir_) return;
        bool alGrupo = false;
        // For a table not replicated to the group, the call ends after the points of sale.
        if (!Paso([&] { alGrupo = TablaReplicaEnGrupo(tabla_); }) || !alGrupo) return;
        QString mascara, servidor, base, usuario;
        if (!Paso([&] {
                mascara = sesion::Cfg(QStringLiteral("GRP_Tipos"));
                servidor = sesion::Cfg(QStringLiteral("GRP_Server"));
                base = sesion::Cfg(QStringLiteral("GRP_Base"));
                usuario = sesion::Cfg(QStringLiteral("GRP_User"));
            }))
            return;
        // The password comes from the settings file under the Grupo suffix; GRP_User is only
        // passed along to CopiaA.
        const Credenciales login = CredencialesGrupo(base);
        if (!login.valido()) {
            ui::MsgBox(QStringLiteral("No hay un usuario guardado para la base del grupo ") + base, ui::vbInformation,
                       QStringLiteral("Aviso al operador"));
            return;
        }
        // The GRP_Tipos mask decides which of insert, update and delete the group accepts, one
        // character each.
        CopiaA(mascara, servidor, base, usuario, login);
    }

private:
    template <class F>
    bool Paso(F&& paso)
    {
        // Once salir_ is set no step runs, and every later Paso returns false.
        if (salir_) return false;
        const bool sigue = rt::pasos::ejecutaPaso(std::forward<F>(paso), [](const rt::RuntimeError& e) {
            return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, Rutina));
        });
        // salir_ is never cleared, so a stop ends this whole replication.
        if (!sigue) salir_ = true;
        return sigue;
    }

    void PuntosDeVenta()
    {
        ado::Recordset tpv;
        if (!Paso([&] {
                // Only points of sale with INTERNET = 0 and BAJA = 0 are visited, in CODIGO order.
                db::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_TPV  with(nolock)  WHERE INTERNET = 0 AND "
                                                        "BAJA = 0 ORDER BY CODIGO "),
                                         tpv);
            }))
            return;
        const zz::Utilidades& util = zz::gUtil();
        while (tpv.State() == ado::adStateOpen && !tpv.Eof() && !salir_) {
            if (PuntoDeVentaRecibe(tabla_, tpv)) {
                QString servidor = util.ObtieneTextoCampo(tpv[QStringLiteral("Server")]);
                QString base = util.ObtieneTextoCampo(tpv[QStringLiteral("Dbname")]);
                QString codigo = util.ObtieneTextoCampo(tpv[QStringLiteral("codigo")]);
                const QString descripcion = util.ObtieneTextoCampo(tpv[QStringLiteral("Descripcion")]);
                const QString usuario = util.ObtieneTextoCampo(tpv[QStringLiteral("Usuario")]);
                // The credentials are looked up with the suffix _ plus the trimmed code, for
                // example Usuario_12 and Clave_12.
                const Credenciales login = CredencialesPuntoVenta(codigo, base);
                if (!login.valido()) {
                    ui::MsgBox(QStringLiteral("No hay un usuario guardado para el Punto de ventas ") + descripcion,
                               ui::vbInformation, QStringLiteral("Aviso al operador"));
                } else {
                    bool alcanzado = false;
                    Paso([&] {
                        // Local copies are passed, so login stays as read for the copy below,
                        // whatever the call does with its arguments.
                        QString u = login.Usuario;
                        QString c = login.Clave;
                        QString puerto;
                        alcanzado = sesion::ConexionBaseRemota(servidor, base, u, c, codigo, puerto);
                    });
                    // An error answered with a stop ends the walk here. One answered with go on
                    // leaves alcanzado false, so the point of sale is reported as unreachable.
                    if (salir_) return;
                    if (!alcanzado) {
                        ui::MsgBox(QStringLiteral("No se pudo conectar al Punto de ventas ") + descripcion,
                                   ui::vbInformation, QStringLiteral("Aviso al operador"));
                    } else {
                        // This connection only tests that the point of sale answers. It is closed,
                        // and the copy then goes through the group connection to the server's
                        // address.
                        Paso([] {
                            db::DB_Dll& remota = sesion::gDBRemota();
                            remota.gCnn.Close();
                            remota.gOpenFlag = false;
                        });
                        QString ip = sesion::ObtieneIP(rt::Trim(servidor));
                        // Points of sale accept insert, update and delete alike, which is the mask
                        // 111.
                        CopiaA(QStringLiteral("111"), ip, base, usuario, login);
                    }
                }
            }
            // Skipped after a stop, so the loop test ends the walk.
            if (!salir_) Paso([&] { tpv.MoveNext(); });
        }
    }

    void CopiaA(const QString& mascara, QString servidor, QString base, QString usuario, const Credenciales& login)
    {
        // Reopens the shared group connection on this target. servidor, base and usuario are
        // copies, so the defaults ConectarBaseGrupo fills in do not reach the caller.
        if (!Paso([&] { ConectarBaseGrupo(servidor, base, usuario, login); })) return;
        // claves pairs by index with valores_ in Clausula.
        const ClavesTabla claves = CamposClaveTabla(tabla_);
        QString columnas;
        if (!Paso([&] {
                QString tipos;
                columnas = VerificaCampos(tabla_, gDBGrupo(), ExcluidasAlInsertar[0], ExcluidasAlInsertar[1],
                                          ExcluidasAlInsertar[2], ExcluidasAlInsertar[3], false, tipos,
                                          ExcluidasAlInsertar[4]);
            }))
            return;
        const QString clausula = Clausula(claves);
        // Operations 1 and 2 both write: insert when the row is missing, update when it exists.
        // Operation 3 deletes only when the mask's third character is 1.
        if (operacion_ == 1 || operacion_ == 2) Escribe(mascara, columnas, clausula);
        if (operacion_ == 3 && mascara.mid(2, 1) == u"1") Borra(clausula);
    }

    QString Clausula(const ClavesTabla& claves) const
    {
        QString clausula;
        // A condition that already holds WHERE is used as it is, and the key values are joined to
        // it with AND.
        if (!condicion_.isEmpty())
            clausula = condicion_.contains(QLatin1String("WHERE "), Qt::CaseInsensitive)
                           ? condicion_
                           : QStringLiteral(" WHERE ") + condicion_;
        for (std::size_t i = 0; i < valores_.size(); ++i) {
            if (valores_[i].isEmpty()) continue;
            clausula += clausula.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
            // Values go in verbatim, so the caller must give them as SQL literals. For example, an
            // empty condition, Valor1 of 15 and key CODIGO give " WHERE CODIGO = 15".
            clausula += claves[i] + QStringLiteral(" = ") + valores_[i];
        }
        return clausula;
    }

    QString TablaDeLectura() const
    {
        static const QStringList restringidas = {QStringLiteral("MA_CUENTAS"), QStringLiteral("V_TA_DEPOSITO"),
                                                 QStringLiteral("MV_ASIENTOS"), QStringLiteral("V_TA_FAMILIAS"),
                                                 QStringLiteral("V_TA_CAJAS")};
        // Only the existence read in Escribe uses the @admin_ name; inserts, updates and deletes
        // use the plain table name.
        return EnLista(tabla_, restringidas) ? QStringLiteral("@admin_") + tabla_ : tabla_;
    }

    void Escribe(const QString& mascara, const QString& columnas, const QString& clausula)
    {
        ado::Recordset destino;
        if (!Paso([&] {
                gDBGrupo().AbrirRecordset(QStringLiteral("SELECT * FROM ") + TablaDeLectura() + clausula, destino);
            }))
            return;
        // The row exists when at least one target row matches the clause.
        const bool existe = destino.State() == ado::adStateOpen && !destino.Bof() && !destino.Eof();
        if (!existe && mascara.left(1) == u"1") Inserta(columnas, clausula);
        if (existe && mascara.mid(1, 1) == u"1") Actualiza(destino, clausula);
        // The recordset is closed whether or not a write ran, unless a stop was answered before
        // this point.
        Paso([&] { gDBGrupo().CierraRecordset(destino); });
    }

    void Inserta(const QString& columnas, const QString& clausula)
    {
        QString valores;
        ado::Recordset origen;
        if (!Paso([&] {
                // The source is read from the local database by its full name, with the same
                // clause used on the target.
                db::gDB().AbrirRecordset(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM [") +
                                             db::gDB().gDBName + QStringLiteral("].DBO.") + tabla_ + clausula,
                                         origen);
            }))
            return;
        const QStringList nombres = columnas.split(u',', Qt::SkipEmptyParts);
        if (!Paso([&] {
                while (origen.State() == ado::adStateOpen && !origen.Eof()) {
                    rt::DoEvents();
                    QStringList lista;
                    // The literals follow the order of the column list, so VALUES lines up with
                    // the column names.
                    for (const QString& nombre : nombres) lista << Literal(origen.Fields(nombre));
                    valores = lista.join(u',');
                    origen.MoveNext();
                }
            }))
            return;
        Paso([&] { db::gDB().CierraRecordset(origen); });
        const QString sentencia = QStringLiteral("INSERT INTO ") + tabla_ + u'(' + columnas + QStringLiteral(") ") +
                                  QStringLiteral(" VALUES (") + valores + u')';
        // Errors raised while the statement runs go through Paso; errors the connection only
        // records are read afterwards from its list.
        if (!Paso([&] { Ejecuta(sentencia); })) return;
        if (const auto error = PrimerError(gDBGrupo()))
            MuestraAviso(QStringLiteral("Error en base de datos ") + error->Description, ui::vbInformation,
                         QStringLiteral("Atencion"));
    }

    void Actualiza(const ado::Recordset& destino, const QString& clausula)
    {
        ado::Recordset origen;
        QString asignaciones;
        if (!Paso([&] { db::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM  ") + tabla_ + clausula, origen); }))
            return;
        if (!Paso([&] {
                // With no matching source row there is nothing to compare, so no UPDATE follows.
                if (origen.State() != ado::adStateOpen || origen.Bof() || origen.Eof()) return;
                for (int i = 0; i < destino.FieldCount(); ++i) {
                    const ado::Field campo = destino.Fields(i);
                    if (EnLista(campo.Name(), ExcluidasAlActualizar)) continue;
                    // Each compared target field is looked up in the source row by the same name.
                    const ado::Field fuente = origen.Fields(campo.Name());
                    if (Difiere(campo.Value(), fuente.Value()))
                        asignaciones += campo.Name() + u'=' + Literal(fuente) + QStringLiteral("  , ");
                }
            }))
            return;
        Paso([&] { db::gDB().CierraRecordset(origen); });
        if (asignaciones.isEmpty()) return;
        asignaciones = asignaciones.trimmed();
        // Removes the trailing separator. "PRECIO=10  , STOCK=3  , " trims to "PRECIO=10  ,
        // STOCK=3  ,", and chop drops the final comma.
        asignaciones.chop(1);
        EscribeYReporta(QStringLiteral("UPDATE ") + tabla_ + QStringLiteral(" SET ") + asignaciones + clausula);
    }

    // The statement has no FROM: it reads "DELETE table WHERE ...", and the clause decides which
    // rows go.
    void Borra(const QString& clausula) { EscribeYReporta(QStringLiteral("DELETE ") + tabla_ + clausula); }

    static void Ejecuta(const QString& sentencia)
    {
        db::DB_Dll& grupo = gDBGrupo();
        // Clearing first makes PrimerError report only this statement's errors.
        grupo.gCnn.Errors().Clear();
        grupo.EjecutaConsultaSQL(sentencia);
    }

    void EscribeYReporta(const QString& sentencia)
    {
        if (!Paso([&] { Ejecuta(sentencia); })) return;
        const auto error = PrimerError(gDBGrupo());
        if (!error) return;
        db::DB_Dll& grupo = gDBGrupo();
        // The error is logged with the statement, the program and server, and the native code
        // before the operator sees it.
        sesion::RegistraErrorAux(sentencia, rt::App().EXEName + u'/' + grupo.gServidor, error->NativeError,
                                 error->Description);
        MuestraAviso(error->Description + QStringLiteral("\r\nNo se pudo actualizar la base de datos ") +
                         grupo.gDBName + QStringLiteral(" Server: ") + grupo.gServidor,
                     ui::vbCritical, QStringLiteral("Atención"));
    }

    QString tabla_;
    long operacion_;
    std::array<QString, 6> valores_;
    QString condicion_;
    bool salir_ = false;
};

bool& replicando()
{
    // A process-wide flag, which ActualizaGEmpresas holds for one replication at a time.
    static bool enCurso = false;
    return enCurso;
}

}  // namespace

db::DB_Dll& gDBGrupo()
{
    auto& lugar = lugarGrupo();
    // Built on first use, and again after a session reset has dropped it.
    if (!lugar) lugar = std::make_unique<db::DB_Dll>();
    return *lugar;
}

// Replaces the shared connection for every later gDBGrupo call; a session reset still drops it.
void fijaGDBGrupo(std::unique_ptr<db::DB_Dll> instancia) { lugarGrupo() = std::move(instancia); }

Credenciales CredencialesPuntoVenta(const QString& codigo, const QString& baseDatos)
{
    // The suffix is _ plus the trimmed code.
    return LeeCredenciales(u'_' + rt::Trim(codigo), baseDatos);
}

Credenciales CredencialesGrupo(const QString& baseDatos) { return LeeCredenciales(QStringLiteral("Grupo"), baseDatos); }

void GuardaCredenciales(const QString& sufijo, const QString& usuario, const QString& clave)
{
    zz::gIni().GrabaValorIni(sesion::ArchivoIni, SeccionReplicacion, QStringLiteral("Usuario") + sufijo, usuario);
    // Only the encrypted password is written, the form that LeeClaveGuardada reads back.
    zz::gIni().GrabaValorIni(sesion::ArchivoIni, SeccionReplicacion, QStringLiteral("Clave") + sufijo,
                             zz::gUtil().Encripta(clave));
}

QString VerificaCampos(const QString& Tabla, db::DB_Dll& Base, const QString& Excluir1, const QString& Excluir2,
                       const QString& Excluir3, const QString& Excluir4, bool ConCorchetes, QString& TiposDatos,
                       const QString& Excluir5)
{
    QString columnas;
    // Cleared first, so a failed schema read leaves no types from an earlier call.
    TiposDatos.clear();
    QStringList excluir;
    // Empty exclusions are dropped, so unused slots never match a column.
    for (const QString& e : {Excluir1, Excluir2, Excluir3, Excluir4, Excluir5})
        if (!e.isEmpty()) excluir << e;
    ado::Recordset esquema;
    const auto alFallar = [](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, QStringLiteral("VerificaCampos")));
    };
    if (!rt::pasos::ejecutaPaso(
            [&] {
                // The restrictions of the column schema are, in order, the catalog (this
                // database), the schema (left open) and the table name.
                esquema = Base.gCnn.OpenSchema(ado::adSchemaColumns,
                                               {rt::Variant(Base.gDBName), rt::Variant(), rt::Variant(Tabla)});
            },
            alFallar))
        return {};
    while (esquema.State() == ado::adStateOpen && !esquema.Eof()) {
        bool sigue = rt::pasos::ejecutaPaso(
            [&] {
                const QString nombre = esquema[QStringLiteral("COLUMN_NAME")].text();
                if (EnLista(nombre, excluir)) return;
                const QString escrito = ConCorchetes ? u'[' + nombre + u']' : nombre;
                // With columns ID, CODIGO and DESCRIPCION and ID excluded, the result is
                // CODIGO,DESCRIPCION, and TiposDatos gets their two types in the same order.
                columnas = rt::Trim(columnas).isEmpty() ? escrito : columnas + u',' + escrito;
                const QString tipo = esquema[QStringLiteral("DATA_TYPE")].text();
                TiposDatos = TiposDatos.isEmpty() ? tipo : TiposDatos + u',' + tipo;
            },
            alFallar);
        // A stop answered on any row returns an empty list, dropping the columns gathered so far.
        if (!sigue) return {};
        sigue = rt::pasos::ejecutaPaso([&] { esquema.MoveNext(); }, alFallar);
        if (!sigue) return {};
    }
    return columnas;
}

bool TablaReplicaEnGrupo(const QString& Tabla)
{
    // The @ADMIN_ prefix is removed without letter case, so both forms of a name match the same
    // settings.
    const QString tabla = QString(Tabla).remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
    QString lista;
    const QString deshabilitado = sesion::Cfg(QStringLiteral("GRP_Deshabilitado"));
    sesion::Cfg(QStringLiteral("GRP_Tablas"), lista, QStringLiteral("DATOS"));
    // Group replication is on only when GRP_Deshabilitado is exactly 0 after trimming; an empty or
    // any other value turns it off.
    if (rt::Trim(deshabilitado).isEmpty() || rt::Trim(deshabilitado) != u"0") return false;
    bool resultado = false;
    QString tablas = rt::Trim(lista);
    if (!tablas.isEmpty()) {
        if (!tablas.startsWith(u'|')) tablas.prepend(u'|');
        // A name matches only as |NAME|, so each name in GRP_Tablas needs a bar after it:
        // |MA_ARTICULOS|V_MA_PRECIOS| matches both tables. The V_MV_STATUS and V_MV_CPTE matches
        // also count only when the list is not empty.
        resultado = tablas.contains(u'|' + tabla + u'|', Qt::CaseInsensitive) ||
                    tabla.contains(QLatin1String("V_MV_STATUS"), Qt::CaseInsensitive) ||
                    tabla.contains(QLatin1String("V_MV_CPTE"), Qt::CaseInsensitive);
    }
    // These two tables replicate whenever the group is enabled, listed or not.
    if (tabla.compare(QLatin1String("ma_contactos_cuentas"), Qt::CaseInsensitive) == 0 ||
        tabla.compare(QLatin1String("ma_cuentas_servicios"), Qt::CaseInsensitive) == 0)
        resultado = true;
    if (tabla.compare(QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive) == 0 ||
        tabla.compare(QLatin1String("MA_CUENTASADIC"), Qt::CaseInsensitive) == 0) {
        const QString checks = rt::Trim(sesion::Cfg(QStringLiteral("GRP_CHECKS")));
        if (!checks.isEmpty()) {
            // The character at position 0 or 2 of GRP_CHECKS is chosen by gParametroAdicional, and
            // a 0 there keeps both account tables out of the group.
            const qsizetype posicion = sesion::session().gParametroAdicional == u"1" ? 0 : 2;
            if (checks.mid(posicion, 1) == u"0") resultado = false;
        }
    }
    return resultado;
}

void ConectarBaseGrupo(QString& Servidor, QString& BaseDatos, QString& Usuario, const Credenciales& login)
{
    // Empty arguments are filled from the GRP_ settings, and since they are references the caller
    // sees the filled values.
    if (Servidor.isEmpty()) Servidor = sesion::Cfg(QStringLiteral("GRP_Server"));
    if (BaseDatos.isEmpty()) BaseDatos = sesion::Cfg(QStringLiteral("GRP_Base"));
    if (Usuario.isEmpty()) Usuario = sesion::Cfg(QStringLiteral("GRP_User"));
    if (!login.valido()) return;  // nothing to connect with
    db::DB_Dll& grupo = gDBGrupo();
    // An earlier target's connection is closed first, because one object serves all targets.
    if (grupo.gOpenFlag) grupo.gCnn.Close();
    grupo.gOpenFlag = false;
    const QString servidor = rt::Trim(Servidor);
    const qsizetype dosPuntos = servidor.indexOf(u':');
    grupo.gProveedor = db::DB_Dll::pSQLOLEDB();
    // For servers not marked sqlite:, the text from the first colon on is dropped, so srv:1433
    // becomes srv.
    grupo.gServidor = Embebido(servidor) || dosPuntos < 0 ? servidor : servidor.left(dosPuntos);
    grupo.gDBName = rt::Trim(BaseDatos);
    grupo.gUsuario = login.Usuario;
    grupo.gUserPassWord = login.Clave;
    grupo.OpenServerADODB(false, 3, QString(), true, true);
}

void ActualizaGEmpresas(const QString& Tabla, long Operacion, const QString& Valor1, const QString& Valor2,
                        const QString& Valor3, const QString& Valor4, const QString& Valor5, const QString& Valor6,
                        const QString& Condicion, const QString& Reserva, bool Indicador)
{
    (void)Reserva;
    (void)Indicador;
    // Stripped the same way as in TablaReplicaEnGrupo, so messages and statements use the plain
    // table name.
    const QString tabla = QString(Tabla).remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
    const std::array<QString, 6> valores{Valor1, Valor2, Valor3, Valor4, Valor5, Valor6};
    // Operations 1 to 3 are writes, 3 being a delete. Other values pass this guard and reach
    // Replicacion, where CopiaA writes nothing for them.
    const bool escribe = Operacion >= 1 && Operacion <= 3;
    const bool sinClave = Condicion.isEmpty() &&
                          std::all_of(valores.begin(), valores.end(), [](const QString& v) { return v.isEmpty(); });
    // A write without key or condition would reach every row of every target.
    if (escribe && sinClave) {
        ui::MsgBox(QStringLiteral("No se replica ") + tabla +
                       QStringLiteral(": falta la clave o la condicion de la fila, no se escribio nada."),
                   ui::vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    // A call made while another replication runs, including one started from within it, is refused
    // rather than nested.
    if (replicando()) {
        ui::MsgBox(QStringLiteral("Ya hay una replicacion en curso; la fila de ") + tabla +
                       QStringLiteral(" no se copio a las otras bases."),
                   ui::vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    replicando() = true;
    // Clears the flag on every exit, exceptions included.
    struct Libera {
        ~Libera() { replicando() = false; }
    } libera;
    Replicacion(tabla, Operacion, valores, Condicion).Ejecuta();
}

}  // namespace artsvc
