/*
 * Carries SIGTERM, SIGHUP and SIGINT into the Qt event loop. The handler writes one byte into a
 * socket pair, and a notifier on its other end calls Lee, which runs the callback given to the
 * constructor. The pair is global, so only one instance may exist at a time.
 */
#include "workbench/SalidaPorSenales.h"

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace workbench {

namespace {

constexpr std::array kSenales = {SIGTERM, SIGHUP, SIGINT};
int gTuberia[2] = {-1, -1};  // [0] written by the handler, [1] read by the event loop

extern "C" void AlRecibirSenal(int senal)
{
    // Only async-signal-safe work here: one byte into the pipe.
    const char byte = static_cast<char>(senal);
    const ssize_t escrito = ::write(gTuberia[0], &byte, 1);
    static_cast<void>(escrito);
}

}  // namespace

SalidaPorSenales::SalidaPorSenales(std::function<void()> salida, QObject* parent)
        : QObject(parent), salida_(std::move(salida))
{
    // A descriptor of zero or more means an instance is live; the destructor sets both back to -1,
    // so a later instance can be made.
    if (gTuberia[0] >= 0) throw std::logic_error("SalidaPorSenales: una sola instancia por proceso");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gTuberia) != 0)
        throw std::runtime_error("SalidaPorSenales: socketpair");
    aviso_ = new QSocketNotifier(gTuberia[1], QSocketNotifier::Read, this);
    connect(aviso_, &QSocketNotifier::activated, this, &SalidaPorSenales::Lee);
    struct sigaction accion {};
    accion.sa_handler = AlRecibirSenal;
    sigemptyset(&accion.sa_mask);
    // Calls interrupted by these signals resume instead of failing with EINTR.
    accion.sa_flags = SA_RESTART;
    for (const int senal : kSenales) ::sigaction(senal, &accion, nullptr);
}

SalidaPorSenales::~SalidaPorSenales()
{
    // Default handlers come back before the pair closes, so a late signal cannot write to a closed
    // descriptor.
    struct sigaction predeterminada {};
    predeterminada.sa_handler = SIG_DFL;
    sigemptyset(&predeterminada.sa_mask);
    for (const int senal : kSenales) ::sigaction(senal, &predeterminada, nullptr);
    delete aviso_;
    aviso_ = nullptr;
    ::close(gTuberia[0]);
    ::close(gTuberia[1]);
    gTuberia[0] = gTuberia[1] = -1;
}

void SalidaPorSenales::Lee()
{
    char byte = 0;
    // Each byte read runs the callback once; further pending bytes fire the notifier again.
    if (::read(gTuberia[1], &byte, 1) == 1 && salida_) salida_();
}

}  // namespace workbench
