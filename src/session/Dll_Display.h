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
// (shown as text). A line lives only for the call it is passed to, so a text the caller keeps is read
// where it lies (no reference taken and dropped on every step of a loop); a temporary text is moved
// in. Other values become text here, so a value that cannot is the caller's error.
class LineaCartel {
public:
    LineaCartel() = default;
    LineaCartel(const QString& texto) : texto_(&texto), pasada_(true) {}
    LineaCartel(QString&& texto) : propio_(std::move(texto)), pasada_(true) {}
    LineaCartel(const char* texto) : LineaCartel(QString::fromUtf8(texto)) {}
    LineaCartel(const rt::Variant& valor) : LineaCartel(valor.isNull() ? QString() : valor.toString()) {}
    template <typename T>
    requires(std::constructible_from<rt::Variant, T> && !std::convertible_to<T, QString>) LineaCartel(const T& valor)
            : LineaCartel(rt::Variant(valor))
    {}
    // It may point at the caller's text: never kept, so never copied.
    LineaCartel(const LineaCartel&) = delete;
    LineaCartel& operator=(const LineaCartel&) = delete;

    bool Pasada() const { return pasada_; }
    const QString& Texto() const { return texto_ ? *texto_ : propio_; }

private:
    QString propio_;
    const QString* texto_ = nullptr;  // the caller's text, or nullptr for propio_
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
    // The open window, made (and loaded) when there is none; every call of a loop passes here.
    Lbf_CtrlDisplay& ventana()
    {
        if (!ventana_) AbreVentana();
        return *ventana_;
    }
    void AbreVentana();

    struct BorraVentana {
        void operator()(Lbf_CtrlDisplay* v) const;
    };
    std::unique_ptr<Lbf_CtrlDisplay, BorraVentana> ventana_;
};

// The session's shared display, made on first use. LiberaDisplay drops it (shutdown, session reset).
Dll_Display& gDisplay();
void LiberaDisplay();

}  // namespace sesion
