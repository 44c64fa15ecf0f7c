#pragma once
// The shared progress display. Long loops call CartelMostrar once per step: it shows up to three
// lines, tells the loop whether the user pressed the cancel button and lets pending events run.
// The window is made on first use and dropped by CartelCerrar; the next call makes a fresh one.
#include "platform/Variant.h"

#include <QString>
#include <concepts>
#include <memory>
#include <utility>

namespace sesion {

class Lbf_CtrlDisplay;

// One optional line of CartelMostrar: not passed (keeps the line), Null (empties it) or any value
// (shown as text). A text is held by value, which for Qt's shared text is a reference taken and
// dropped, not a copy of its characters. Other values become text here, so a value that cannot is
// the caller's error.
class LineaCartel {
public:
    LineaCartel() = default;
    LineaCartel(QString texto) : texto_(std::move(texto)), pasada_(true) {}
    LineaCartel(const char* texto) : LineaCartel(QString::fromUtf8(texto)) {}
    LineaCartel(const rt::Variant& valor) : LineaCartel(valor.isNull() ? QString() : valor.toString()) {}
    template <typename T>
    requires(std::constructible_from<rt::Variant, T> && !std::convertible_to<T, QString>) LineaCartel(const T& valor)
            : LineaCartel(rt::Variant(valor))
    {}

    bool Pasada() const { return pasada_; }
    const QString& Texto() const { return texto_; }

private:
    QString texto_;
    bool pasada_ = false;
};

class Dll_Display {
public:
    // Repaints and event processing are spaced at least this far apart, so a tight loop does not
    // spend its time painting; the cancel check itself runs on every call.
    static constexpr int IntervaloRefrescoMs = 30;

    Dll_Display();
    ~Dll_Display();
    Dll_Display(const Dll_Display&) = delete;
    Dll_Display& operator=(const Dll_Display&) = delete;

    // Shows the window modeless with the title; the cancel button only when the caller allows it.
    // A cancel request already standing on an open window is kept.
    void CartelInicio(const QString& Titulo, bool PermiteCancelar);
    // A line that is not passed keeps its text; Null empties it; any other value shows as text.
    // Cancelado is true exactly when the cancel button has been pressed on this window.
    void CartelMostrar(bool& Cancelado, const LineaCartel& L1 = {}, const LineaCartel& l2 = {},
                       const LineaCartel& l3 = {});
    void CartelCerrar();
    // Keeps the window above all others, or stops doing so; position and size stay.
    void setSiempre_Visible(bool siempre);

    // The current window, nullptr while closed.
    Lbf_CtrlDisplay* Ventana() const { return ventana_.get(); }

private:
    Lbf_CtrlDisplay& ventana();  // the open window, made (and loaded) when there is none

    struct BorraVentana {
        void operator()(Lbf_CtrlDisplay* v) const;
    };
    std::unique_ptr<Lbf_CtrlDisplay, BorraVentana> ventana_;
};

// The session's shared display, made on first use. LiberaDisplay drops it (shutdown, session reset).
Dll_Display& gDisplay();
void LiberaDisplay();

}  // namespace sesion
