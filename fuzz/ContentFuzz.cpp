// One content file, parsed and checked in memory. An input is
//   first line  the file it stands for, relative to the content root: "templates/…" (a template,
//               parsed and built once in a scratch scene, every component's fields read and every
//               rule of its readers applied), "records/…" (a record, read and checked), "scene.json"
//               or "showcase.json" (the scene built in a scratch scene and removed); anything else
//               is parsed as content JSON
//   the rest    its text
// Whatever the text names (other records, templates) comes from the shipped content and stays
// loaded between inputs, so an input costs its own parse and check, not a folder's. Whatever the
// text, the answer is a ContentError or nothing, never a crash, a leak, undefined behaviour or
// another exception.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/GameApp.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/Instantiate.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/core/EventBus.h"
#include "tests/support/TestServices.h"

namespace {
namespace fs = std::filesystem;

fs::path SourceContent() {
    if (const char* dir = std::getenv("QUORVANE_FUZZ_CONTENT"); dir && *dir) return dir;
    return engine::ResourcesStore::DefaultContentRoot();
}

bool Verbose() {
    static const bool verbose = std::getenv("QUORVANE_FUZZ_VERBOSE") != nullptr;
    return verbose;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "templates/Level/Coin.json" → "Level/Coin"
std::string LoadName(std::string_view path, std::string_view folder) {
    std::string name(path.substr(folder.size()));
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    return name.empty() ? std::string("Fuzz") : name;
}

void CheckOne(const std::string& path, const std::string& text, engine::Scene& scratch) {
    const engine::ComponentRegistry& registry = engine::ResourcesStore::Registry();
    if (StartsWith(path, "templates/")) {
        const std::string name = LoadName(path, "templates/");
        auto t = engine::Template::Parse(fs::path(name).filename().string(), path, text, registry);
        engine::CheckTemplate(*t, scratch);
    } else if (StartsWith(path, "records/")) {
        engine::ResourcesStore::ReadRecordText(LoadName(path, "records/"), path, text);
    } else if (path == "scene.json" || path == "showcase.json") {
        engine::SceneLoader::CheckText(scratch, path, text);
    } else {
        engine::ParseContentJson(text, path);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryKeyValueStore>());
    auto& registry = engine::ComponentRegistry::Instance();
    Quorvane::Session::RegisterAllTypes(registry);
    engine::ResourcesStore::SetRegistry(registry);
    engine::ResourcesStore::SetContentRoot(SourceContent());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    const std::string path(input.substr(0, newline));
    const std::string text(input.substr(newline + 1));

    testsupport::TestServices fresh(1);
    engine::Scene scratch;
    try {
        CheckOne(path, text, scratch);
    } catch (const engine::ContentError& e) {
        if (Verbose()) std::fprintf(stderr, "%s\n", e.what());
    }
    return 0;
}
