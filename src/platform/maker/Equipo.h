#pragma once
// The maker library's machine object: computer and user names, a writable work folder, and opening
// a file, program or web address the way the desktop does.
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

class QUrl;

namespace zz {

class Equipo {
public:
    // $COMPUTERNAME when set, else the host name.
    QString ObtieneNombreEquipo() const;
    // $USERNAME when set, else $USER, else the account name of the process.
    QString ObtieneUsuarioWindows() const;
    // A folder the user can write to: the temporary folder, else the home folder.
    QString ObtieneCarpetaTrabajo() const;

    // Opens `archivo`: a web address or a document with the desktop's application for it, an
    // executable file (a binary, or a script with its "#!" line) by starting it with `parametros` split
    // into arguments (never through a shell) in `carpeta`. `ventana`, `verbo` and `mostrar` have no
    // counterpart here: every verb opens.
    // Returns a value over 32 on success, else 2 (file not found) or 31 (nothing could open it).
    long EjecutaArchivo(long ventana, const QString& verbo, const QString& archivo, const QString& parametros = {},
                        const QString& carpeta = {}, int mostrar = 1) const;

    // How files are opened and programs started; tests put recorders in their place. By default a
    // document is handed to the desktop's opener on PATH (xdg-open, else gio), whose exit code says
    // whether a program took it; a web address goes to the desktop's browser.
    struct Lanzador {
        std::function<bool(const QUrl&)> abreUrl;
        std::function<bool(const QString& programa, const QStringList& argumentos, const QString& carpeta)>
            iniciaPrograma;
    };
    static void FijaLanzador(Lanzador lanzador);  // an empty member keeps the desktop's way
    static void RestableceLanzador();
    // How long the desktop's opener is waited for. One still running then has started the program it
    // found (outside a desktop environment xdg-open stays until that program ends), so it counts as
    // opened. 0 restores the usual wait.
    static void FijaEsperaAbridor(std::chrono::milliseconds espera);
    // The two ways, through whatever launcher is set.
    static bool AbreConEscritorio(const QUrl& url);
    static bool IniciaPrograma(const QString& programa, const QStringList& argumentos, const QString& carpeta = {});
};

}  // namespace zz
