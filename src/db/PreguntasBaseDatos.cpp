/*
 * Answers the database object's questions in two ways. On screen, it uses the dialog service, the
 * maker library's error dialog and a reconnection window. With no window, it uses a caller's
 * answer function or fixed answers that give up. On screen, the pause between reconnection
 * attempts goes through one shared function that FijaEsperaReconexion replaces.
 */
#include "PreguntasBaseDatos.h"

#include "DB_Dll.h"
#include "frmReconectar.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/Utilidades.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>
#include <memory>

namespace db {

namespace {
// Created on first use with the run time's Sleep and shared by every on-screen reconnection.
std::function<void(int)>& esperaReconexion()
{
    static std::function<void(int)> espera = rt::Sleep;
    return espera;
}
}  // namespace

void FijaEsperaReconexion(std::function<void(int milisegundos)> espera)
{
    // An empty function puts Sleep back.
    esperaReconexion() = espera ? std::move(espera) : std::function<void(int)>(rt::Sleep);
}

// ---- On screen ------------------------------------------------------------------------------------

int PreguntasEnPantalla::Mensaje(const QString& texto, int botones, const QString& titulo)
{
    return ui::MsgBox(texto, botones, titulo);
}

QString PreguntasEnPantalla::Entrada(const QString& texto, const QString& titulo)
{
    return ui::InputBox(texto, titulo);
}

int PreguntasEnPantalla::InformaError(const rt::RuntimeError& error, const QString& rutina)
{
    return zz::Utilidades().InformaError(error, rutina);
}

bool PreguntasEnPantalla::Reconecta(int intentos, const QString& rutina, const std::function<bool()>& intento)
{
    // Each outer pass is one series: the flags are reset, the progress starts at zero and the
    // window is painted before the first attempt.
    const auto ventana = std::make_unique<frmReconectar>();
    bool reconecto = false;
    for (;;) {
        ventana->Cancelar = false;
        ventana->Reintentar = false;
        ventana->lblMensaje->setText(QStringLiteral("Intentando reconectar con el servidor...") + rt::CRLF() + rutina);
        ventana->prgIntentos->setValue(0);
        ventana->update();
        ventana->show();
        ventana->repaint();
        rt::DoEvents();
        // With 8 attempts, the first shows 12.5 rounded to 12 and the third 37.5 rounded to 38.
        for (int i = 1; i <= intentos; ++i) {
            if (ventana->Cancelar || ventana->Reintentar) break;
            // Halves go to the even neighbour, as the run time rounds.
            ventana->prgIntentos->setValue(static_cast<int>(std::nearbyint(i * 100.0 / intentos)));
            ventana->HabilitaReintentar(i == intentos);
            rt::DoEvents();
            if (intento()) {
                reconecto = true;
                break;
            }
            esperaReconexion()(500);
            rt::DoEvents();
        }
        if (ventana->Cancelar || reconecto) return reconecto;
        // Retry or an exhausted series starts a new series of ten attempts; only Cancel or a link
        // back leaves.
        intentos = 10;
    }
}

void PreguntasEnPantalla::CierraPrograma() { rt::End(rt::exitcode::ConnectionLost); }

// ---- With no window ---------------------------------------------------------------------------------

PreguntasSinVentana::PreguntasSinVentana(Respuesta respuesta) : respuesta_(std::move(respuesta)) {}

int PreguntasSinVentana::RespuestaQueDesiste(int botones)
{
    // The low three bits pick the button set, so icon flags are ignored: a Yes/No question answers
    // No.
    switch (botones & 7) {
    case ui::vbOKCancel:
    case ui::vbYesNoCancel:
    case ui::vbRetryCancel: return ui::vbCancel;
    case ui::vbAbortRetryIgnore: return ui::vbAbort;
    case ui::vbYesNo: return ui::vbNo;
    default: return ui::vbOK;
    }
}

int PreguntasSinVentana::Mensaje(const QString& texto, int botones, const QString& titulo)
{
    return respuesta_ ? respuesta_(texto, botones, titulo) : RespuestaQueDesiste(botones);
}

QString PreguntasSinVentana::Entrada(const QString&, const QString&) { return {}; }

int PreguntasSinVentana::InformaError(const rt::RuntimeError& error, const QString& rutina)
{
    // By default this answers Abort, which is neither 4 nor 5, so the procedure leaves; the title
    // falls back to the error's source when no routine is given.
    return Mensaje(QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Number) +
                       QStringLiteral(") ") + error.Description,
                   ui::vbAbortRetryIgnore + ui::vbCritical, rutina.isEmpty() ? error.Source : rutina);
}

bool PreguntasSinVentana::Reconecta(int intentos, const QString&, const std::function<bool()>& intento)
{
    // Zero or fewer attempts give false without trying.
    for (int i = 0; i < intentos; ++i)
        if (intento()) return true;
    return false;
}

void PreguntasSinVentana::CierraPrograma() {}

}  // namespace db
