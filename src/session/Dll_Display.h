#pragma once
// The shared progress display. Long loops call CartelMostrar once per step: it shows up to three
// lines, tells the loop whether the user pressed the cancel button and lets pending events run.
// The window is made on first use and dropped by CartelCerrar; the next call makes a fresh one.
#include "platform/Variant.h"

#include <QString>
#include <concepts>
#include <memory>

namespace sesion {

class Lbf_CtrlDisplay;

// One optional line of CartelMostrar: not passed (keeps the line), Null (empties it) or any value
// (shown as text). A text, the usual case in tight loops, is read where the caller keeps it, which
// outlives the call: a line costs no copy of the text nor a reference taken and dropped. Other
// values become text here, so a value that cannot is the caller's error.
class LineaCartel {
public:
    LineaCartel() = default;
    LineaCartel(const QString& texto) : texto_(&texto) {}
    LineaCartel(const char* texto) : propio_(QString::fromUtf8(texto)), texto_(&propio_) {}
    LineaCartel(const rt::Variant& valor) : propio_(valor.isNull() ? QString() : valor.toString()), texto_(&propio_) {}
    template <typename T>
    requires(std::constructible_from<rt::Variant, T> && !std::convertible_to<T, QString>) LineaCartel(const T& valor)
            : LineaCartel(rt::Variant(valor))
    {}
    // A line may point into itself: it lives only as the argument it was made for.
    LineaCartel(const LineaCartel&) = delete;
    LineaCartel& operator=(const LineaCartel&) = delete;

    bool Pasada() const { return texto_ != nullptr; }
    const QString& Texto() const { return texto_ ? *texto_ : propio_; }

private:
    QString propio_;  // the text of a value that is not a text
    const QString* texto_ = nullptr;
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
