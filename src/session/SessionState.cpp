/*
 * Keeps one session object for the process in a function-local static; resetSession runs the
 * registered release hooks first, then replaces the object with defaults.
 */
#include "SessionState.h"

#include "platform/App.h"

#include <vector>

namespace sesion {
namespace {
SessionState& state()
{
    static SessionState s;
    return s;
}
}  // namespace

SessionState& session() { return state(); }

void resetSession()
{
    rt::runSessionResetHooks();
    state() = SessionState{};
}

void onResetSession(std::function<void()> hook) { rt::onSessionReset(std::move(hook)); }

}  // namespace sesion
