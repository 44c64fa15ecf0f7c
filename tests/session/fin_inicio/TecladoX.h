#pragma once
// Keys pressed in another program's window on the X server of DISPLAY, as a user presses them: the
// window is found by its title once it is on screen, given the focus and sent the key's press and
// release. Core protocol only, so it needs nothing beyond the X client library Qt itself uses.
#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace fintest {

class TecladoX {
public:
    TecladoX();
    ~TecladoX();
    TecladoX(const TecladoX&) = delete;
    TecladoX& operator=(const TecladoX&) = delete;

    bool Conectado() const { return conexion_ != nullptr; }
    // The window on screen whose title is `titulo`, waiting for it at most `espera`.
    std::optional<std::uint32_t> Ventana(const QByteArray& titulo, std::chrono::milliseconds espera) const;
    // Whether the window is still on screen.
    bool Visible(std::uint32_t ventana) const;
    // Presses and releases the key of the X key symbol (0xff1b Escape, 0xff0d Return) in the window.
    bool Pulsa(std::uint32_t ventana, std::uint32_t simbolo) const;

private:
    std::optional<std::uint32_t> Busca(std::uint32_t desde, const QByteArray& titulo) const;
    QByteArray Titulo(std::uint32_t ventana) const;
    std::optional<std::uint8_t> Codigo(std::uint32_t simbolo) const;
    std::uint32_t Atomo(const char* nombre) const;

    xcb_connection_t* conexion_ = nullptr;
    std::uint32_t raiz_ = 0;
    std::uint32_t nombreVentana_ = 0;
    std::uint32_t textoUtf8_ = 0;
};

inline constexpr std::uint32_t TeclaEscape = 0xff1b;
inline constexpr std::uint32_t TeclaEnter = 0xff0d;

}  // namespace fintest
