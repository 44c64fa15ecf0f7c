#pragma once
// The "on error: retry / go on / leave" shape of the program's trapping procedures: a procedure is a
// list of steps; when one raises a run-time error, its handler decides whether that step runs again,
// the next one follows, or the procedure is left.
#include "RuntimeError.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace rt::pasos {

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

// One trapped step: runs it again while the handler says retry; true when it ended or the handler
// chose to go on, false when it chose to leave. A template, so a loop that traps every row's steps
// builds no std::function per step.
template <class UnPaso, class Manejador>
bool ejecutaPaso(UnPaso&& paso, Manejador&& alFallar)
{
    for (;;) {
        try {
            paso();
            return true;
        } catch (const rt::RuntimeError& error) {
            switch (alFallar(error)) {
            case Seguir::Reintentar: continue;
            case Seguir::Siguiente: return true;
            case Seguir::Salir: return false;
            }
        }
    }
}

// The steps in order, each trapped on its own, until the last one ends or `terminado` becomes true;
// false when the handler chose to leave. The steps stay the lambdas they are, so a procedure run for
// every row or every loaded record builds no list of std::function.
template <class Manejador, class... Pasos>
bool ejecutaEnOrdenHasta(Manejador&& alFallar, const bool& terminado, Pasos&&... pasos)
{
    bool sigue = true;
    ((sigue = sigue && (terminado || ejecutaPaso(pasos, alFallar))), ...);
    return sigue;
}

template <class Manejador, class... Pasos>
bool ejecutaEnOrden(Manejador&& alFallar, Pasos&&... pasos)
{
    const bool nunca = false;
    return ejecutaEnOrdenHasta(alFallar, nunca, std::forward<Pasos>(pasos)...);
}

// Runs the steps in order until the last one ends or `terminado` becomes true (a step that ends the
// procedure early sets it); false when the handler chose to leave.
inline bool ejecuta(const std::vector<Paso>& lista, const AlFallar& alFallar, const bool& terminado)
{
    std::size_t i = 0;
    while (i < lista.size() && !terminado) {
        try {
            lista[i]();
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

inline bool ejecuta(const std::vector<Paso>& lista, const AlFallar& alFallar)
{
    const bool nunca = false;
    return ejecuta(lista, alFallar, nunca);
}

// Every failing step is passed over.
inline void ejecutaIgnorando(const std::vector<Paso>& lista)
{
    ejecuta(lista, [](const rt::RuntimeError&) { return Seguir::Siguiente; });
}

}  // namespace rt::pasos
