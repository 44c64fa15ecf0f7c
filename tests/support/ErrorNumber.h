#pragma once
// The run-time error an action raises: its number (0 when it raises none), or the error itself when
// the test expects one.
#include "platform/RuntimeError.h"

#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

inline long errorNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const rt::RuntimeError& e) {
        return e.Number;
    }
    return 0;
}

// Runs `action`, expecting a run-time error; returns it (a failure of the test when none came).
template <class F>
rt::RuntimeError expectError(F&& action)
{
    try {
        action();
    } catch (const rt::RuntimeError& e) {
        return e;
    }
    ADD_FAILURE() << "no run-time error was raised";
    return rt::RuntimeError(0, QString());
}

}  // namespace testsupport
