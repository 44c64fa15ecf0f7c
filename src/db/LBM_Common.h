#pragma once
// The registered-connections file BASES.TXT of the program folder: one connection per line, five
// fields joined by "," with no quoting, in the ANSI code page (Windows-1252), each line ended by a
// carriage return and line feed:
//   key ("DATABASE / SERVER", upper case, the server cut before its ":"), database, user,
//   stored password (the library's Encripta form), server as typed (":port" kept, "#" marks Oracle).
// Nothing ever rewrites or shortens the file: the writer appends, the readers only read.
#include <QString>

namespace db {

inline const QString NombreArchivoBases = QStringLiteral("BASES.TXT");

// The program folder followed by "BASES.TXT".
QString RutaArchivoBases();

// The key of a connection: the database, upper-cased and trimmed, " / ", and the server,
// upper-cased and trimmed and cut before its first ":".
QString ClaveConexion(const QString& dbName, const QString& servidor);

// A field the file cannot give back as it was written: a "," or a line break would split the
// record, a leading double quote would be read as quoting, and a character outside the ANSI code
// page would come back as "?".
bool TextoRegistrable(const QString& texto);
inline const QString MensajeNombreNoRegistrable =
    QStringLiteral("El nombre del servidor o de la base de datos no puede contener comas ni saltos de linea, "
                   "ni comenzar con comillas, ni usar caracteres fuera del juego ANSI: la conexion no se registra.");

// One record as read: the password is still the stored form.
struct RegistroBase {
    QString Clave;
    QString DbName;
    QString Usuario;
    QString Password;
    QString Servidor;
};

// Appends one record; the password is given in clear and stored in its Encripta form, and "#" is
// added to the server when `oracle` is set. A record that would not read back (TextoRegistrable)
// raises error 5 and nothing is written; a file that cannot be read or appended to raises 75.
void RegistrarBase(const QString& clave, const QString& dbName, const QString& usuario, const QString& password,
                   const QString& servidor, bool oracle);

// Reads the file as a stream of fields: a field ends at ",", at a carriage return, a line feed or
// both; blanks around it are not part of it; a field opening with a double quote runs to the next
// one. Blank lines between records are passed over.
class LectorBases {
public:
    // Takes the whole file; raises 53 when it does not exist and 75 when it cannot be read.
    explicit LectorBases(const QString& ruta);
    // Nothing but blanks and line breaks left.
    bool Eof() const;
    // The next field; raises 62 when the file ends before it.
    QString LeeCampo();
    // The next five fields in file order. A record with fewer fields on its line takes the rest from
    // the next line; the fields read before a failure stay in `registro`.
    void LeeRegistro(RegistroBase& registro);

private:
    void SaltaBlancos();
    void SaltaFinDeCampo();
    QString texto_;
    qsizetype pos_ = 0;
};

}  // namespace db
