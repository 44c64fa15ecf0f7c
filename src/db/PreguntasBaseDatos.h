#pragma once
// Every question the database object asks its user: its message boxes, a typed line, the error
// dialog of a failed step, the reconnection after a lost link and the program's close the user may
// choose over a lost link. The session hands the on-screen answers in at start-up (EnlacesSesion);
// a caller with no screen (a worker thread, a test) hands in answers of its own, for all objects or
// for one. The database object never ends the process: when the user chooses to close, it tells
// CierraPrograma, and when that returns the statement fails to its caller.
#include "platform/RuntimeError.h"

#include <QString>
#include <functional>

namespace db {

class PreguntasBaseDatos {
public:
    virtual ~PreguntasBaseDatos() = default;
    // A message box: the text, the buttons and icon (vb constants) and the title; the button pressed.
    virtual int Mensaje(const QString& texto, int botones, const QString& titulo) = 0;
    // A line the user types; empty when cancelled.
    virtual QString Entrada(const QString& texto, const QString& titulo) = 0;
    // The error dialog of a failed step: 4 retry, 5 go on, anything else leave.
    virtual int InformaError(const rt::RuntimeError& error, const QString& rutina) = 0;
    // After the user agreed to reconnect: runs `intento` (one attempt, true when the link is back)
    // series of `intentos` times for as long as the user wants; true when the link came back.
    virtual bool Reconecta(int intentos, const QString& rutina, const std::function<bool()>& intento) = 0;
    // The user chose to close the program over a lost link.
    virtual void CierraPrograma() = 0;
};

// On screen: the dialog service's boxes, the maker library's error dialog, the reconnection window,
// and the program's end.
class PreguntasEnPantalla : public PreguntasBaseDatos {
public:
    int Mensaje(const QString& texto, int botones, const QString& titulo) override;
    QString Entrada(const QString& texto, const QString& titulo) override;
    int InformaError(const rt::RuntimeError& error, const QString& rutina) override;
    bool Reconecta(int intentos, const QString& rutina, const std::function<bool()>& intento) override;
    void CierraPrograma() override;
};

// With no window. Each message gets what `respuesta` answers; by default the answer that gives up
// (No, Cancel, Abort, OK for a plain notice). No line is typed, the error dialog answers as a message
// with Abort, Retry and Ignore would, one series of attempts reconnects without pauses, and closing
// the program is left to the caller: the statement fails.
class PreguntasSinVentana : public PreguntasBaseDatos {
public:
    using Respuesta = std::function<int(const QString& texto, int botones, const QString& titulo)>;
    explicit PreguntasSinVentana(Respuesta respuesta = {});

    int Mensaje(const QString& texto, int botones, const QString& titulo) override;
    QString Entrada(const QString& texto, const QString& titulo) override;
    int InformaError(const rt::RuntimeError& error, const QString& rutina) override;
    bool Reconecta(int intentos, const QString& rutina, const std::function<bool()>& intento) override;
    void CierraPrograma() override;

    // The answer that gives up for a set of buttons.
    static int RespuestaQueDesiste(int botones);

private:
    Respuesta respuesta_;
};

}  // namespace db
