/*
 * Points ResourcesStore at a private temporary folder and fills that folder with JSON files for a
 * test. Opening comes before writing, since paths are built on root. Each open needs its close
 * before the next one, or previousRoot would end up holding the fixture's own folder.
 */
#include "tests/support/ContentFolder.h"

#include <unistd.h>

#include <fstream>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ResourcesStore.h"

namespace testsupport {

void ContentFolder::OpenContentFolder(engine::ComponentRegistry& registry, std::string_view stem) {
    // One counter for every fixture: two fixtures in one process never share a folder.
    static int counter = 0;
    // With stem "demo" in process 4242, the first open gives demo-4242-1.
    root = std::filesystem::temp_directory_path() /
           (std::string(stem) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // Process ids get reused, so an earlier run may have left a folder of this name.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "templates");
    std::filesystem::create_directories(root / "records");
    // Read before SetContentRoot below replaces it.
    previousRoot = engine::ResourcesStore::ContentRoot();
    engine::ResourcesStore::SetRegistry(registry);
    engine::ResourcesStore::SetContentRoot(root);
    engine::ResourcesStore::Clear();
}

void ContentFolder::CloseContentFolder() {
    engine::ResourcesStore::Clear();
    engine::ResourcesStore::SetRegistry(engine::ComponentRegistry::Instance());
    engine::ResourcesStore::SetContentRoot(previousRoot);
    // With an error code, a failed removal does not throw during teardown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void ContentFolder::Write(const std::filesystem::path& relative, const std::string& text) const {
    // An absolute path would discard root in this join.
    std::filesystem::create_directories((root / relative).parent_path());
    // The temporary stream closes with this statement, so the text is flushed before returning.
    std::ofstream(root / relative, std::ios::binary) << text;
}

void ContentFolder::WriteTemplate(const std::string& name, const std::string& text) const {
    Write("templates/" + name + ".json", text);
}

void ContentFolder::WriteRecord(const std::string& name, const std::string& text) const {
    Write("records/" + name + ".json", text);
}

std::filesystem::path ContentFolder::WriteScene(const std::string& text) const {
    Write("scene.json", text);
    return root / "scene.json";
}

std::string ContentFolder::TemplateFile(const std::string& name) const {
    return (root / "templates" / (name + ".json")).string();
}

std::string ContentFolder::RecordFile(const std::string& name) const {
    return (root / "records" / (name + ".json")).string();
}

} // namespace testsupport
