// The content loader and checker on a damaged content folder. An input is one file of it:
//   first line  where it goes, relative to the content root ("records/Level/PatternSpike.json",
//               "templates/Level/TrapBomb.json", "scene.json"); a path the shipped content does not
//               have becomes a new file, records/Fuzz.json or templates/Fuzz.json
//   the rest    its text
// The file replaces its shipped twin in a private copy of the content folder, then the checker runs
// over the whole folder (every template built, every record loaded), or the scene loader checks the
// scene file. Whatever the text, the answer is a list of problems or a ContentError, never a crash,
// a leak or undefined behaviour.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/GameApp.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/core/EventBus.h"
#include "game/level/LevelContentChecker.h"

namespace {
namespace fs = std::filesystem;

struct Folder {
    fs::path root;
    std::map<std::string, std::string> shipped;  // relative path → text
    std::string written;                         // the file the last input replaced or added
};

Folder& Content() {
    static Folder folder;
    return folder;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

fs::path SourceContent() {
    if (const char* dir = std::getenv("QUORVANE_FUZZ_CONTENT"); dir && *dir) return dir;
    return engine::ResourcesStore::DefaultContentRoot();
}

bool Verbose() {
    static const bool verbose = std::getenv("QUORVANE_FUZZ_VERBOSE") != nullptr;
    return verbose;
}

// Puts back what the previous input changed.
void Restore(Folder& folder) {
    if (folder.written.empty()) return;
    const fs::path path = folder.root / folder.written;
    if (auto it = folder.shipped.find(folder.written); it != folder.shipped.end()) WriteAll(path, it->second);
    else fs::remove(path);
    folder.written.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Folder& folder = Content();
    const fs::path source = SourceContent();
    folder.root = fs::temp_directory_path() / ("quorvane-fuzz-content-" + std::to_string(::getpid()));
    fs::remove_all(folder.root);
    fs::copy(source, folder.root, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(folder.root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        folder.shipped[entry.path().lexically_relative(folder.root).generic_string()] = ReadAll(entry.path());
    }
    std::atexit([] { fs::remove_all(Content().root); });

    engine::Log::SetQuiet(true);
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryKeyValueStore>());
    auto& registry = engine::ComponentRegistry::Instance();
    Quorvane::App::RegisterAllTypes(registry);
    engine::ResourcesStore::SetRegistry(registry);
    engine::ResourcesStore::SetContentRoot(folder.root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Folder& folder = Content();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    std::string path(input.substr(0, newline));
    const std::string_view text = input.substr(newline + 1);
    if (!folder.shipped.count(path)) path = path.rfind("templates/", 0) == 0 ? "templates/Fuzz.json" : "records/Fuzz.json";

    Restore(folder);
    WriteAll(folder.root / path, text);
    folder.written = path;

    engine::Time::Reset();
    engine::Random::InitState(1);
    Quorvane::EventBusSystem::EventBus::ResetForTests();
    engine::ResourcesStore::Clear();
    if (path == "scene.json" || path == "showcase.json") {
        engine::Scene scene;
        try {
            engine::SceneLoader::Check(scene, folder.root / path);
        } catch (const engine::ContentError& e) {
            if (Verbose()) std::fprintf(stderr, "%s\n", e.what());
        }
    } else {
        // Problems are the expected answer; a ContentError out of the checker itself is not.
        const auto problems = Quorvane::GameCore::LevelContentChecker::Check();
        if (Verbose()) std::fprintf(stderr, "%s\n", Quorvane::GameCore::LevelContentChecker::Describe(problems).c_str());
    }
    engine::ResourcesStore::Clear();
    return 0;
}
