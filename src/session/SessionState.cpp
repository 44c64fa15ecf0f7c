#include "SessionState.h"

#include <vector>

namespace sesion {
namespace {
SessionState& state()
{
    static SessionState s;
    return s;
}
std::vector<std::function<void()>>& hooks()
{
    static std::vector<std::function<void()>> h;
    return h;
}
}  // namespace

SessionState& session() { return state(); }

void resetSession()
{
    for (const auto& hook : hooks())
        hook();
    state() = SessionState{};
}

void onResetSession(std::function<void()> hook) { hooks().push_back(std::move(hook)); }

}  // namespace sesion
