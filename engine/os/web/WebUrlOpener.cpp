// engine::SystemUrlOpener for the browser build: the page opens the link in a new tab itself;
// there is no opener program to start or wait for.
#include "os/SystemUrlOpener.h"

#include <emscripten.h>

#include <string>

namespace {
EM_JS(int, quorvane_web_open_link, (const char* url), {
    try {
        // noopener: the store's page gets no handle on the game's.
        var opened = window.open(UTF8ToString(url), '_blank', 'noopener');
        return 1;
    } catch (e) {
        return 0;
    }
});
} // namespace

namespace engine {

SystemUrlOpener::~SystemUrlOpener() = default;

bool SystemUrlOpener::Open(std::string_view url) {
    if (url.empty()) return false;
    const std::string link(url);
    return quorvane_web_open_link(link.c_str()) != 0;
}

int SystemUrlOpener::WaitForAll() { return 0; }

void SystemUrlOpener::ReapFinished() {}

} // namespace engine
