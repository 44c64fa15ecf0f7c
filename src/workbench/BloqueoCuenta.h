#pragma once
// The account edit lock: a row of V_MV_CTROL_CPTE with TC 'APLI' that claims one account for one
// workstation and user. These are its statements, on the database object given; the window decides
// when to take, replace or release the lock.
#include <QString>
#include <optional>

namespace db {
class DB_Dll;
}

namespace workbench {

// The lock this window holds: the lock row's key pieces and its owner text.
struct BloqueoCuenta {
    QString Sucursal;  // characters 1 to 4 of the trimmed account
    QString Numero;    // characters 5 to 12
    QString Usuario;   // computer name | signed-in user

    // The lock row's key of an account: characters 1 to 4 and 5 to 12 of its trimmed code.
    static BloqueoCuenta DeCuenta(const QString& cuenta, const QString& usuario = {});
    bool MismaCuenta(const BloqueoCuenta& otro) const;
};

// The owner text of the lock rows: computer name, "|", signed-in user.
QString UsuarioBloqueo(const QString& equipo, const QString& usuario);

// The owner of the account's lock row; nothing when there is none. A failing read raises its error.
std::optional<QString> LeeDuenioBloqueo(db::DB_Dll& base, const BloqueoCuenta& clave);

// A lock row's owner lets `yo` work on the account: it is `yo` (letter case ignored) or empty.
bool DuenioPermite(const QString& duenio, const QString& yo);

// Checked before every write of a save: nothing when the account's lock row still lets this window
// work (its own or an empty owner; a row that is gone is taken again), otherwise the owner who took
// the account over meanwhile. A failing read or write raises its error.
std::optional<QString> DuenioAjeno(db::DB_Dll& base, const BloqueoCuenta& bloqueo);

// Writes the lock row with one conditional insert (of two workstations taking it at once, one wins).
// True when the row now is the caller's; false when another row was there first. With `reemplaza`
// (an administrator's take-over) another owner's row is removed first. A write that fails (lost
// connection, busy or read-only database) raises its error: an account is never held without its row.
bool TomaBloqueo(db::DB_Dll& base, const BloqueoCuenta& bloqueo, bool reemplaza);

// Replaces the lock row of `anterior` (and no other owner's) with this window's. True when the row now
// is the caller's. A failing write raises its error.
bool RetomaBloqueo(db::DB_Dll& base, const BloqueoCuenta& bloqueo, const QString& anterior);

// Whether the session record says that the lock owner's session ended: the latest session row of its
// computer and user ("COMPUTER|USER") in CONTROL_ACCESO has its egress time. A program that was killed
// never writes it; a later session of that user on that computer that ended does. No row: unknown,
// false. A failing read raises its error.
bool SesionTerminada(db::DB_Dll& base, const QString& duenio);
// The user part of a lock owner text.
QString UsuarioDelDuenio(const QString& duenio);

// Removes the account's lock row only while it still names `usuario`: a lock that an administrator
// took over meanwhile stays with its new owner. A failing write raises its error.
void BorraBloqueo(db::DB_Dll& base, const BloqueoCuenta& bloqueo);

}  // namespace workbench
