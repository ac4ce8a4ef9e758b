/*
 * Routes links to one process-wide opener: the installed one if there is any, otherwise a
 * SystemUrlOpener built on first use.
 */
#include "engine/os/UrlOpener.h"

#include <string>
#include <utility>

#include "engine/log/Log.h"
#include "os/SystemUrlOpener.h"

namespace engine {
namespace {

std::unique_ptr<IUrlOpener>& Installed() {
    static std::unique_ptr<IUrlOpener> opener;
    return opener;
}

} // namespace

// The previous opener goes back to the caller, who can reinstall it later; installing null brings
// the system opener back.
std::unique_ptr<IUrlOpener> UrlOpener::Install(std::unique_ptr<IUrlOpener> opener) {
    return std::exchange(Installed(), std::move(opener));
}

bool UrlOpener::IsInstalled() { return Installed() != nullptr; }

IUrlOpener& UrlOpener::Get() {
    if (auto& opener = Installed()) return *opener;
    static SystemUrlOpener system;
    return system;
}

bool UrlOpener::Open(std::string_view url) {
    if (Get().Open(url)) return true;
    Log::Warning("could not open the link " + std::string(url));
    return false;
}

} // namespace engine
