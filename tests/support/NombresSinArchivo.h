#pragma once
// What may stand under a file's name besides a file: a pipe nobody writes (an open or a read of it
// waits for ever) and a device that never ends (/dev/zero, reached through a link of that name). A
// test of a reader puts each under the name and runs the reader under a watchdog: a reader that
// hangs ends the test program with a message, instead of holding the run.
#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport {

enum class Especial { Tuberia, Dispositivo };

struct NombreEspecial {
    Especial tipo;
    const char* nombre;  // for the test's trace
    const char* motivo;  // the part of the refusal that says what stands there
};

inline const std::vector<NombreEspecial>& NombresSinArchivo()
{
    static const std::vector<NombreEspecial> todos{
        {Especial::Tuberia, "tubería", "es una tubería"},
        {Especial::Dispositivo, "dispositivo", "es un dispositivo"},
    };
    return todos;
}

// Puts the special file under `ruta` (nothing else may stand there); false when it cannot.
inline bool CreaEspecial(Especial tipo, const QString& ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    if (tipo == Especial::Tuberia) return ::mkfifo(nombre.constData(), 0600) == 0;
    return ::symlink("/dev/zero", nombre.constData()) == 0;
}

// Ends the test program when the guarded scope has not ended within `plazo`.
class Vigia {
public:
    explicit Vigia(std::string que, std::chrono::seconds plazo = std::chrono::seconds(10))
            : que_(std::move(que)), hilo_([this, plazo] { Espera(plazo); })
    {}
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;
    ~Vigia()
    {
        {
            const std::lock_guard<std::mutex> cerrojo(mutex_);
            terminado_ = true;
        }
        aviso_.notify_one();
        hilo_.join();
    }

private:
    void Espera(std::chrono::seconds plazo)
    {
        std::unique_lock<std::mutex> cerrojo(mutex_);
        if (aviso_.wait_for(cerrojo, plazo, [this] { return terminado_; })) return;
        std::fprintf(stderr, "\nVIGIA: %s no terminó en %lld s: el programa de pruebas se corta\n", que_.c_str(),
                     static_cast<long long>(plazo.count()));
        std::fflush(stderr);
        std::_Exit(3);
    }

    std::string que_;
    std::mutex mutex_;
    std::condition_variable aviso_;
    bool terminado_ = false;
    std::thread hilo_;
};

}  // namespace testsupport
