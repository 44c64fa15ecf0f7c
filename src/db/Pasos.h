#pragma once
// The "on error: retry / go on / leave" shape of the database object's trapping procedures: a
// procedure is a list of steps; when one raises a run-time error, the procedure's own handler says
// whether to run that step again, go on with the next one, or leave.
#include "platform/RuntimeError.h"

#include <functional>
#include <vector>

namespace db::detalle {

enum class Seguir { Reintentar, Siguiente, Salir };

// A reporter's answer: 4 retry, 5 go on, anything else leave.
inline Seguir segunRespuesta(int respuesta)
{
    if (respuesta == 4) return Seguir::Reintentar;
    if (respuesta == 5) return Seguir::Siguiente;
    return Seguir::Salir;
}

using Paso = std::function<void()>;
using AlFallar = std::function<Seguir(const rt::RuntimeError&)>;

// Runs the steps in order until the last one ends or `terminado` becomes true (a step that has the
// procedure's answer sets it). Returns false when the handler chose to leave.
inline bool ejecutaPasos(const std::vector<Paso>& pasos, const AlFallar& alFallar, const bool& terminado)
{
    std::size_t i = 0;
    while (i < pasos.size() && !terminado) {
        try {
            pasos[i]();
            ++i;
        } catch (const rt::RuntimeError& error) {
            switch (alFallar(error)) {
            case Seguir::Reintentar: break;
            case Seguir::Siguiente: ++i; break;
            case Seguir::Salir: return false;
            }
        }
    }
    return true;
}

inline bool ejecutaPasos(const std::vector<Paso>& pasos, const AlFallar& alFallar)
{
    const bool nunca = false;
    return ejecutaPasos(pasos, alFallar, nunca);
}

}  // namespace db::detalle
