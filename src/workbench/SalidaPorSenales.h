#pragma once
// The program's normal shutdown when it is asked to end by a signal (SIGTERM at logout or shutdown,
// SIGHUP when its terminal goes, SIGINT on Ctrl+C): the handler only writes the signal's number to a
// pipe; the event loop reads it and runs the shutdown there, where the database may be used.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace workbench {

class SalidaPorSenales final : public QObject {
public:
    // One instance per process; `salida` runs on the event loop once per signal received.
    explicit SalidaPorSenales(std::function<void()> salida, QObject* parent = nullptr);
    ~SalidaPorSenales() override;
    SalidaPorSenales(const SalidaPorSenales&) = delete;
    SalidaPorSenales& operator=(const SalidaPorSenales&) = delete;

private:
    void Lee();

    std::function<void()> salida_;
    QSocketNotifier* aviso_ = nullptr;
};

}  // namespace workbench
