#pragma once
// The direct add of the code-lookup control: which code tables allow it and for which task, the
// next free code, the description as stored, and the add itself, run as one write transaction.
#include <QDate>
#include <QString>

namespace ado {
class Connection;
}
namespace db {
class DB_Dll;
}

namespace lookup {

struct TablaAltaDirecta {
    enum class Forma { Simple, CondicionCpraVta, Mantenimiento };
    const char* nombre;
    const char* tarea;  // the task a named user must hold in TA_TAREAS
    int ancho;          // characters of the codes the add creates
    Forma forma;
};

// The entry of the direct-add list for `Tabla` (any letter case); nullptr for other tables.
const TablaAltaDirecta* TablaDeAlta(const QString& Tabla);

// The user whose rights decide: `Usuario` trimmed, else the signed-in user; empty when none is known.
QString UsuarioDeAlta(const QString& Usuario);

// AltaDisponible: the table allows the add and the user holds its task. `ancho` receives the code
// width (4; 25 for maintenance codes). Without a known user the add is refused. Failures of the
// rights query pass to the caller.
bool AltaDisponible(ado::Connection& conexion, const db::DB_Dll& literales, const QString& Tabla,
                    const QString& Usuario, int& ancho);

// The typed text as stored: trimmed, cut to 50 characters, without commas and apostrophes.
QString DescripcionDeAlta(const QString& texto);
// The number after the largest code of the numbering family (Null or no row: 1). Raises 6 when the
// number leaves the 32-bit range.
long SiguienteNumero(const QString& mayor, bool hayMayor);
// The number right-aligned in `ancho` characters; a longer number is kept whole.
QString CodigoDeAlta(long numero, int ancho);

struct PedidoAlta {
    QString Tabla;
    QString CampoCodigo;
    QString CampoDescripcion;
    QString texto;   // the text box's text
    QString Cuenta;  // maintenance rows
    int ancho = 4;
    QDate hoy;
};

struct ResultadoAlta {
    enum class Estado { SinDatos, Duplicado, SinFilas, Fallo, Hecha } estado = Estado::SinDatos;
    QString codigo;     // as inserted, with its blanks
    QString sentencia;  // the insert, once built
    QString error;      // the failure's text
    bool conexionPerdida = false;
};

// True when the connection's last failure was a lost link (as the network error of SQL Server).
bool EsConexionPerdida(const ado::Connection& conexion);

// The add: duplicate check, largest code, insert and, for motives, the eight VAT rows, all in one
// write transaction on `conexion`. A key violation (another workstation took the code) rolls back
// and runs once more with the next code; any other failure rolls back and writes nothing.
ResultadoAlta EjecutaAlta(ado::Connection& conexion, const db::DB_Dll& literales, const PedidoAlta& pedido);

}  // namespace lookup
