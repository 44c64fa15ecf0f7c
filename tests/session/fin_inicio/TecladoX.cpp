#include "TecladoX.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace fintest {
namespace {

// Replies of the X client library are the caller's to free.
template <typename T>
using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Respuesta<T> respuesta(T* r)
{
    return Respuesta<T>(r, &std::free);
}

}  // namespace

TecladoX::TecladoX()
{
    int pantalla = 0;
    conexion_ = xcb_connect(nullptr, &pantalla);
    if (xcb_connection_has_error(conexion_)) {
        xcb_disconnect(conexion_);
        conexion_ = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conexion_));
    for (int i = 0; i < pantalla; ++i) xcb_screen_next(&it);
    raiz_ = it.data->root;
    nombreVentana_ = Atomo("_NET_WM_NAME");
    textoUtf8_ = Atomo("UTF8_STRING");
}

TecladoX::~TecladoX()
{
    if (conexion_) xcb_disconnect(conexion_);
}

std::uint32_t TecladoX::Atomo(const char* nombre) const
{
    const auto r = respuesta(xcb_intern_atom_reply(
        conexion_, xcb_intern_atom(conexion_, 0, static_cast<std::uint16_t>(std::strlen(nombre)), nombre), nullptr));
    if (!r) return XCB_ATOM_NONE;
    return r->atom;
}

QByteArray TecladoX::Titulo(std::uint32_t ventana) const
{
    for (const auto& [propiedad, tipo] : {std::pair{nombreVentana_, textoUtf8_},
                                          std::pair<std::uint32_t, std::uint32_t>{XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
        const auto r = respuesta(xcb_get_property_reply(
            conexion_, xcb_get_property(conexion_, 0, ventana, propiedad, tipo, 0, 256), nullptr));
        if (r && xcb_get_property_value_length(r.get()) > 0)
            return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                              xcb_get_property_value_length(r.get()));
    }
    return {};
}

std::optional<std::uint32_t> TecladoX::Busca(std::uint32_t desde, const QByteArray& titulo) const
{
    const auto arbol = respuesta(xcb_query_tree_reply(conexion_, xcb_query_tree(conexion_, desde), nullptr));
    if (!arbol) return std::nullopt;
    const xcb_window_t* hijas = xcb_query_tree_children(arbol.get());
    for (int i = 0; i < xcb_query_tree_children_length(arbol.get()); ++i) {
        const auto atributos = respuesta(
            xcb_get_window_attributes_reply(conexion_, xcb_get_window_attributes(conexion_, hijas[i]), nullptr));
        if (!atributos || atributos->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (Titulo(hijas[i]) == titulo) return hijas[i];
        // The window manager puts each program's window inside a frame of its own.
        if (const auto hallada = Busca(hijas[i], titulo)) return hallada;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> TecladoX::Ventana(const QByteArray& titulo, std::chrono::milliseconds espera) const
{
    const QDeadlineTimer limite(espera);
    do {
        if (const auto hallada = Busca(raiz_, titulo)) return hallada;
        QThread::msleep(50);
    } while (!limite.hasExpired());
    return std::nullopt;
}

bool TecladoX::Visible(std::uint32_t ventana) const
{
    const auto atributos =
        respuesta(xcb_get_window_attributes_reply(conexion_, xcb_get_window_attributes(conexion_, ventana), nullptr));
    return atributos && atributos->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<std::uint8_t> TecladoX::Codigo(std::uint32_t simbolo) const
{
    const xcb_setup_t* datos = xcb_get_setup(conexion_);
    const auto cantidad = static_cast<std::uint8_t>(datos->max_keycode - datos->min_keycode + 1);
    const auto mapa = respuesta(xcb_get_keyboard_mapping_reply(
        conexion_, xcb_get_keyboard_mapping(conexion_, datos->min_keycode, cantidad), nullptr));
    if (!mapa) return std::nullopt;
    const xcb_keysym_t* simbolos = xcb_get_keyboard_mapping_keysyms(mapa.get());
    const int largo = xcb_get_keyboard_mapping_keysyms_length(mapa.get());
    for (int i = 0; i < largo; ++i)
        if (simbolos[i] == simbolo)
            return static_cast<std::uint8_t>(datos->min_keycode + i / mapa->keysyms_per_keycode);
    return std::nullopt;
}

bool TecladoX::Pulsa(std::uint32_t ventana, std::uint32_t simbolo) const
{
    const auto codigo = Codigo(simbolo);
    if (!codigo) return false;
    xcb_set_input_focus(conexion_, XCB_INPUT_FOCUS_POINTER_ROOT, ventana, XCB_CURRENT_TIME);
    xcb_flush(conexion_);
    // The program takes the focus before the key comes, as it would from a user's click.
    QThread::msleep(200);
    for (const std::uint8_t tipo : {std::uint8_t{XCB_KEY_PRESS}, std::uint8_t{XCB_KEY_RELEASE}}) {
        xcb_key_press_event_t evento{};
        evento.response_type = tipo;
        evento.detail = *codigo;
        evento.time = XCB_CURRENT_TIME;
        evento.root = raiz_;
        evento.event = ventana;
        evento.child = XCB_NONE;
        evento.same_screen = 1;
        const std::uint32_t mascara = tipo == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
        xcb_send_event(conexion_, 0, ventana, mascara, reinterpret_cast<const char*>(&evento));
    }
    xcb_flush(conexion_);
    return true;
}

}  // namespace fintest
