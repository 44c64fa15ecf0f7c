#pragma once
// Replication of master-data rows from the main database to the active points of sale and to the
// company-group database: one row per call, inserted where it is missing, rewritten where it
// differs, or deleted. The key columns of a table come from a fixed catalogue; the columns of a
// target table from its own schema.
#include "db/DB_Dll.h"

#include <QString>
#include <array>
#include <memory>

namespace artsvc {

// The key columns of a table, in key order, in eight slots (empty after the last one).
using ClavesTabla = std::array<QString, 8>;
ClavesTabla CamposClaveTabla(const QString& Tabla);
// The one key column built from a table's name as written: "ID", the name without its family prefix
// (V_TA_, P_TA_, P_MA_, V_MA_, TA_, MA_), without a final "S" (P_TA_Areas and P_TA_Funciones keep it);
// V_TA_/TA_ CPRA_VTA, TipoArticulo and V_TA_Cajas have fixed names.
QString ClaveDerivada(const QString& tabla);

// The columns of `Tabla` in `Base`'s database, in the catalogue's order, joined by "," (each in
// brackets with `ConCorchetes`), leaving out the named ones (letter case ignored). `TiposDatos` gets
// their type codes the same way. Failures go to the common error reporter under "VerificaCampos".
QString VerificaCampos(const QString& Tabla, db::DB_Dll& Base, const QString& Excluir1, const QString& Excluir2,
                       const QString& Excluir3, const QString& Excluir4, bool ConCorchetes, QString& TiposDatos,
                       const QString& Excluir5 = {});

// Whether a table's rows go to the company-group database (GRP_Deshabilitado, GRP_Tablas, GRP_CHECKS).
bool TablaReplicaEnGrupo(const QString& Tabla);

// The login of one target. Logins are stored encrypted in KV512rz.INI, section "Replicacion":
// "Usuario_<code>"/"Clave_<code>" for a point of sale, "UsuarioGrupo"/"ClaveGrupo" for the group
// database, each password in the library's stored form. Only with "LoginNombreBase" = "SI" does a
// target without a stored login fall back to its database name as user and password.
struct Credenciales {
    QString Usuario;
    QString Clave;
    bool valido() const { return !Usuario.isEmpty(); }
};
inline const QString SeccionReplicacion = QStringLiteral("Replicacion");
Credenciales CredencialesPuntoVenta(const QString& codigo, const QString& baseDatos);
Credenciales CredencialesGrupo(const QString& baseDatos);
// Stores a login in its encrypted form (the set-up of a target).
void GuardaCredenciales(const QString& sufijo, const QString& usuario, const QString& clave);

// The unit's database object for the targets, made on first use; the session reset drops it.
db::DB_Dll& gDBGrupo();
// Puts a prepared instance in its place (tests that watch the statements).
void fijaGDBGrupo(std::unique_ptr<db::DB_Dll> instancia);

// Connects gDBGrupo to one target: empty arguments are filled from GRP_Server, GRP_Base and GRP_User
// (and written back); a port after ":" is dropped. `login` gives the user and password.
void ConectarBaseGrupo(QString& Servidor, QString& BaseDatos, QString& Usuario, const Credenciales& login);

// Copies one row of `Tabla` (operation 1 or 2: insert or update; 3: delete; other: connect only) to
// every reachable point of sale whose groups take the table and then to the group database. The key
// values are SQL text as they stand after " = " (a text already quoted by the literal formatter).
// A write with neither key value nor condition is refused, and so is a call while another runs.
void ActualizaGEmpresas(const QString& Tabla, long Operacion, const QString& Valor1, const QString& Valor2 = {},
                        const QString& Valor3 = {}, const QString& Valor4 = {}, const QString& Valor5 = {},
                        const QString& Valor6 = {}, const QString& Condicion = {}, const QString& Reserva = {},
                        bool Indicador = false);

}  // namespace artsvc
