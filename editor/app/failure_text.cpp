#include "editor/app/failure_text.h"

#include <new>

namespace quillet::app {

std::string FailureText(const std::exception &error) {
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr) return "out of memory";
    std::string message = error.what();
    // One line, whatever the names in it hold.
    for (char &c : message)
        if (c == '\n' || c == '\r') c = ' ';
    return message;
}

}  // namespace quillet::app
