#pragma once
// Starting another program on its own: by path, with an argument list (never through a shell), and
// optionally with a text handed to it on its standard input through a pipe, so that a secret never
// stands in its arguments (which every user of the machine can read in the process list).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace rt {

struct ProgramaAIniciar {
    QString programa;  // full path
    QStringList argumentos;
    QString carpeta;                                   // working folder; empty: the program's own
    std::optional<QByteArray> entrada;                 // written to the program's standard input, which then ends
    std::vector<std::pair<QString, QString>> entorno;  // variables added to this process's environment
    QStringList sinVariables;                          // variables of this process it does not get
};

// The program a command line names ("NAME arg arg", double quotes group words), looked up by its
// file name in `carpeta`: a path in the command never leads anywhere else, and "NAME.exe" names the
// program NAME. Nothing when no executable file of that name is there.
std::optional<ProgramaAIniciar> ProgramaDeLaCarpeta(const QString& comando, const QString& carpeta);

// Starts the program and returns its process id without waiting for it; raises a run-time error
// (53 file not found, 75 path/file access error) when it cannot be started.
qint64 IniciaDesprendido(const ProgramaAIniciar& p);

}  // namespace rt
