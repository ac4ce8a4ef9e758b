#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/content/AssetRecord.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"

namespace engine {

// Authored content loaded by name and kept for the process:
//   records    content/records/<Name>.json    {"type":"GameLevelInfoData","fields":{...}}
//   templates  content/templates/<Name>.json  one object tree (see ObjectDescription)
// The content root is QUORVANE_CONTENT when set, else the installed content beside the running
// executable (<prefix>/share/quorvane/content for <prefix>/bin/quorvane), else the source tree's
// content/ folder (a build that was never installed).
// Everything loaded stays at the same address with the same identity hash until Clear.
class ResourcesStore {
public:
    // The record named `name`, which must be a T. Throws ContentError when it is missing, malformed
    // or of another type.
    template <class T>
    static T* Load(std::string_view name) {
        static_assert(std::is_base_of_v<AssetRecord, T>);
        AssetRecord* record = LoadRecord(name);
        if (auto* t = dynamic_cast<T*>(record)) return t;
        FailRecordType(*record, typeid(T));
    }
    static AssetRecord* LoadRecord(std::string_view name);
    // A record read from `text` as if it were the file `file`, owned by the caller and kept out of
    // the cache (what it names is loaded as usual). For the content fuzzer and tools.
    static std::unique_ptr<AssetRecord> ReadRecordText(std::string_view name, const std::string& file, const std::string& text);
    static Template* LoadTemplate(std::string_view name);
    // The same for a name authored in another file: a record or template that does not exist is
    // reported at the referring file and field; one that exists but is broken, at its own file.
    static AssetRecord* LoadRecordFor(std::string_view name, const std::string& file, const std::string& field);
    static Template* LoadTemplateFor(std::string_view name, const std::string& file, const std::string& field);

    // Changing the root or the registry drops everything loaded: set them before loading anything.
    static void SetContentRoot(std::filesystem::path root);
    static const std::filesystem::path& ContentRoot();
    static std::filesystem::path DefaultContentRoot();
    // Where an installed executable at `executable` finds its content; empty when it is not there.
    static std::filesystem::path InstalledContentRoot(const std::filesystem::path& executable);
    static void SetRegistry(const ComponentRegistry& registry);
    static const ComponentRegistry& Registry();
    // Drops every record and template; pointers handed out before are no longer valid. For tests and tools.
    static void Clear();

    static bool IsRecordLoaded(std::string_view name);
    static std::filesystem::path RecordPath(std::string_view name);
    static std::filesystem::path TemplatePath(std::string_view name);
    static std::filesystem::path ScenePath();

private:
    [[noreturn]] static void FailRecordType(const AssetRecord& record, std::type_index wanted);
};

} // namespace engine
