#pragma once
// The maker library's INI-file object, with Windows' INI semantics: section and key names without
// regard to letter case, the first matching section and key win, values trimmed (and a pair of
// enclosing quotes dropped), lines starting with ';' are comments. Writing changes only the one line
// (or adds the key or the section) and keeps every other line, comment and the file's encoding:
// UTF-8 when the file is valid UTF-8, else Windows-1252; new files are UTF-8.
#include <QString>
#include <QStringList>

namespace zz {

class ArchivoIni {
public:
    // The value, or `porDefecto` when the file, the section or the key is missing.
    QString LeeValorIni(const QString& archivo, const QString& seccion, const QString& clave,
                        const QString& porDefecto = {}) const;
    // The file's lines as read, without their line breaks; none when the file is missing or is
    // refused (the refusal is said as for a value).
    QStringList LeeLineas(const QString& archivo) const;
    // Writes the value, creating the file or the section when missing. Line breaks in the value
    // become blanks (a value is one line). False when the file cannot be written.
    bool GrabaValorIni(const QString& archivo, const QString& seccion, const QString& clave,
                       const QString& valor) const;

    // Where a file name leads: a bare name lies in the program folder (AuxiliarInicio); "\" counts
    // as a separator; when no file has the exact name, one whose name differs only in letter case
    // is taken ("KV512rz.INI" and "kv512rz.ini" are the same file, as on Windows).
    static QString RutaArchivo(const QString& archivo);
};

}  // namespace zz
