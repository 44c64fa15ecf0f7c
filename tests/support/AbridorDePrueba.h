#pragma once
// The desktop's document opener as a test sets it up: a PATH that holds only the test's own folder,
// with stand-in openers (xdg-open, gio) that write their arguments to a file and end with the exit
// code the test asks for. The old PATH comes back at the end.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class AbridorDePrueba {
public:
    AbridorDePrueba() : antes_(qgetenv("PATH")) { qputenv("PATH", carpeta_.path().toUtf8()); }
    ~AbridorDePrueba() { qputenv("PATH", antes_); }
    AbridorDePrueba(const AbridorDePrueba&) = delete;
    AbridorDePrueba& operator=(const AbridorDePrueba&) = delete;

    // The opener `nombre`: it writes its arguments, one a line, then runs `resto` (shell text).
    void pon(const QString& nombre, const QByteArray& resto) const
    {
        QFile f(carpeta_.filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(argumentos()) + "'\n" + resto + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What the last opener run was given; empty when none ran.
    QStringList recibidos() const
    {
        QFile f(argumentos());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString argumentos() const { return carpeta_.filePath(QStringLiteral("argumentos.txt")); }

private:
    QTemporaryDir carpeta_;
    QByteArray antes_;
};

}  // namespace testsupport
