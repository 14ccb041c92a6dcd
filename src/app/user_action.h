#pragma once

#include "siops_application.h"

#include <exception>
#include <utility>

// Runs the handler of a user action (a click, a window being shown). An error
// it throws goes to the application-wide handler here, in the slot where the
// action started, rather than unwinding through Qt's event code.
template <typename Action>
void userAction(Action &&action)
{
    try {
        std::forward<Action>(action)();
    } catch (const std::exception &error) {
        SiopsApplication::handleUnhandledError(error);
    }
}
