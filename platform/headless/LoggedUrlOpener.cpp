/*
 * Logs the link and reports success, so a caller carries on as if it had opened.
 */
#include "platform/headless/LoggedUrlOpener.h"

#include <string>

#include "engine/log/Log.h"

namespace platform {

bool LoggedUrlOpener::Open(std::string_view url) {
    engine::Log::Info("headless: the store link " + std::string(url) + " is not opened");
    return true;
}

} // namespace platform
