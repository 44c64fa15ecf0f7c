#pragma once
// The run-time error number an action raises; 0 when it raises none.
#include "platform/RuntimeError.h"

#include <functional>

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

}  // namespace testsupport
