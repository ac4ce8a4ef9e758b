/*
 * Keeps handed-over objects in one process-wide list, created on first use, which Keep, Count, At
 * and ReleaseForTests all share.
 */
#include "core/ProcessLifetime.h"

#include <stdexcept>
#include <vector>

namespace Quorvane::GameCore {
namespace {
std::vector<std::unique_ptr<engine::Object>>& Kept() {
    // Never destroyed: these objects are meant to outlive everything, including static tear-down.
    static auto* kept = new std::vector<std::unique_ptr<engine::Object>>();
    return *kept;
}
} // namespace

engine::Object& ProcessLifetime::KeepObject(std::unique_ptr<engine::Object> object) {
    if (!object) throw std::invalid_argument("ProcessLifetime::Keep: no object given");
    Kept().push_back(std::move(object));
    // Refers to the object itself, not its slot, so it stays valid when the list grows.
    return *Kept().back();
}

int ProcessLifetime::Count() { return static_cast<int>(Kept().size()); }

engine::Object* ProcessLifetime::At(int index) {
    auto& kept = Kept();
    if (index < 0 || static_cast<std::size_t>(index) >= kept.size()) return nullptr;
    return kept[static_cast<std::size_t>(index)].get();
}

// Pops one at a time because clear() promises no newest-first order. The list itself remains, so
// Keep works again afterwards.
void ProcessLifetime::ReleaseForTests() {
    auto& kept = Kept();
    while (!kept.empty()) kept.pop_back();
}

} // namespace Quorvane::GameCore
