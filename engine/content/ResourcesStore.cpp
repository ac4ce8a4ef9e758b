/*
 * Finds, loads and caches content records and templates by name, each from a JSON file under one
 * content root. All the loaders share one StoreState: they look in the cache first, then check the
 * name, read the file and build the object with the current component registry. Callers get plain
 * pointers into the cache, which hold until Clear, or until a failed record load removes the
 * entry. Changing the root or the registry empties the cache, so do either before handing out
 * pointers. Records may refer to each other in a circle, so a record is cached before it is filled
 * and taken out again on failure.
 */
#include "engine/content/ResourcesStore.h"
#include "engine/content/StringTable.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>
#include <fmt/format.h>

#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "engine/content/JsonDocument.h"

namespace engine {
namespace {

struct StoreState {
    StoreState() {
        // Records and templates are Objects: make sure the identity table outlives this state, so
        // the cache can be torn down at exit after it.
        (void)Object::FindByInstanceID(0);
        // DefaultContentRoot must not call State(): this constructor runs while the static is
        // being initialised, and re-entering that is undefined.
        root = ResourcesStore::DefaultContentRoot();
    }
    std::filesystem::path root;
    // Null stands for ComponentRegistry::Instance(). Not owned, so a registry set here must
    // outlive its use by the store.
    const ComponentRegistry* registry = nullptr;
    // The unique_ptr keeps each record at one address while the map changes, and std::less<> lets
    // a string_view be looked up without building a string.
    std::map<std::string, std::unique_ptr<AssetRecord>, std::less<>> records;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
    // Names of the records whose loading is under way or finished inside the outermost load, in order.
    std::vector<std::string> loading;
};

StoreState& State() {
    static StoreState state;
    return state;
}

const ComponentRegistry& CurrentRegistry() {
    StoreState& s = State();
    return s.registry ? *s.registry : ComponentRegistry::Instance();
}

// Names come from content; keep them inside their folder.
bool IsValidName(std::string_view name) {
    // A leading slash would make the path absolute, and joining an absolute path to the root
    // discards the root.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        std::string_view seg = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Each segment between slashes is tested: "ui/../x" fails on "..", and "a//b" on the empty
        // piece between its slashes. "a..b" passes, being an ordinary segment.
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

// A direct load blames the missing path itself. A load on behalf of a reference blames the file
// and field that hold the name, since that is where an author has to look. `file` and `field` are
// given together or both null.
[[noreturn]] void FailMissing(std::string_view kind, std::string_view name, const std::string& path,
                              const std::string* file, const std::string* field) {
    if (!file) throw ContentError(path, "", "file not found");
    throw ContentError(*file, *field, "no " + std::string(kind) + " named \"" + std::string(name) + "\" (" + path +
                                          " not found)");
}

void CheckName(std::string_view kind, std::string_view name, const std::string* file, const std::string* field) {
    if (IsValidName(name)) return;
    const std::string message = fmt::format("\"{}\" is not a valid {} name", name, kind);
    if (file) throw ContentError(*file, *field, message);
    throw ContentError(State().root.string(), "", message);
}

// The record type a record file names, and its fields; checked for shape.
const ComponentRegistry::RecordType& RecordTypeOf(const nlohmann::json& doc, const std::string& file,
                                                   const nlohmann::json*& fields) {
    if (!doc.is_object()) throw ContentError(file, "", "expected {\"type\": ..., \"fields\": {...}}");
    RejectUnknownKeys(doc, {"type", "fields"}, file, "");
    auto type = doc.find("type");
    if (type == doc.end() || !type->is_string()) throw ContentError(file, "type", "expected a record type name");
    const ComponentRegistry& registry = CurrentRegistry();
    const ComponentRegistry::RecordType* rt = registry.FindRecord(type->get_ref<const std::string&>());
    if (!rt) throw ContentError(file, "type", "unknown record type \"" + type->get<std::string>() + "\"");
    // Static because `fields` is used after this function returns. A record without "fields" is
    // read as if it had an empty object.
    static const nlohmann::json empty = nlohmann::json::object();
    fields = &empty;
    if (auto f = doc.find("fields"); f != doc.end()) {
        if (!f->is_object()) throw ContentError(file, "fields", "expected an object");
        // Points into `doc`, so the caller must keep the document alive until the fields have been
        // read.
        fields = &*f;
    }
    return *rt;
}

// Returns the cached record or loads it, along with whatever its fields refer to. In a circle,
// where A names B and B names A, the inner request for A gets the cached but still unfilled A,
// which ends the recursion.
AssetRecord* LoadRecordImpl(std::string_view name, const std::string* referrer, const std::string* field) {
    StoreState& s = State();
    if (auto it = s.records.find(name); it != s.records.end()) return it->second.get();
    CheckName("record", name, referrer, field);
    std::filesystem::path path = ResourcesStore::RecordPath(name);
    std::string file = path.string();
    std::error_code ec;
    // With an error code the test returns false instead of throwing, so an unreadable path is
    // reported as missing too.
    if (!std::filesystem::is_regular_file(path, ec)) FailMissing("record", name, file, referrer, field);

    nlohmann::json doc = ReadContentJson(path, file);
    const nlohmann::json* fields = nullptr;
    const ComponentRegistry::RecordType* rt = &RecordTypeOf(doc, file, fields);
    const ComponentRegistry& registry = CurrentRegistry();

    std::unique_ptr<AssetRecord> owned = rt->create();
    owned->SetName(std::string(name));
    AssetRecord* record = owned.get();
    // In the cache before its fields are read, so records that refer to each other find it.
    s.records.emplace(std::string(name), std::move(owned));
    // The position of this record in the loading list; every name from here on was added by this
    // load or by loads nested in it.
    std::size_t mark = s.loading.size();
    s.loading.emplace_back(name);
    try {
        FieldReader reader(*fields, file, "fields", registry);
        rt->read(*record, reader);
        reader.RejectUnreadFields();
    } catch (...) {
        // This record and whatever it loaded after it may point at one another: none of them stays.
        for (std::size_t i = s.loading.size(); i-- > mark;) s.records.erase(s.loading[i]);
        // Suppose A loads B, B finishes, and then A fails: A's mark is 0, so both go. If B fails,
        // its mark of 1 removes B alone, and the rethrown error then removes A at the outer level.
        s.loading.resize(mark);
        throw;
    }
    // Only the outermost load clears the list. A nested one leaves its names behind, because an
    // enclosing load may still fail and must then remove them.
    if (mark == 0) s.loading.clear();
    return record;
}

// Unlike a record, a template enters the cache only after parsing succeeds, so a failure here
// needs no cleanup.
Template* LoadTemplateImpl(std::string_view name, const std::string* referrer, const std::string* field) {
    StoreState& s = State();
    if (auto it = s.templates.find(name); it != s.templates.end()) return it->second.get();
    CheckName("template", name, referrer, field);
    std::filesystem::path path = ResourcesStore::TemplatePath(name);
    std::string file = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) FailMissing("template", name, file, referrer, field);
    // The stem, for a name with folders.
    std::string stem = std::filesystem::path(std::string(name)).filename().string();
    // "ui/button" is parsed under the name "button" but cached under "ui/button", so equal file
    // names in different folders stay apart.
    auto parsed = Template::Parse(stem, file, ReadContentText(path, file), CurrentRegistry());
    Template* t = parsed.get();
    s.templates.emplace(std::string(name), std::move(parsed));
    return t;
}

} // namespace

AssetRecord* ResourcesStore::LoadRecord(std::string_view name) { return LoadRecordImpl(name, nullptr, nullptr); }

// Builds a record from text already in memory. The caller owns the result and it never enters the
// cache, even when a record of the same name is loaded.
std::unique_ptr<AssetRecord> ResourcesStore::ReadRecordText(std::string_view name, const std::string& file,
                                                            const std::string& text) {
    const nlohmann::json doc = ParseContentJson(text, file);
    const nlohmann::json* fields = nullptr;
    const ComponentRegistry::RecordType& rt = RecordTypeOf(doc, file, fields);
    std::unique_ptr<AssetRecord> record = rt.create();
    record->SetName(std::string(name));
    FieldReader reader(*fields, file, "fields", CurrentRegistry());
    rt.read(*record, reader);
    reader.RejectUnreadFields();
    return record;
}

Template* ResourcesStore::LoadTemplate(std::string_view name) { return LoadTemplateImpl(name, nullptr, nullptr); }

AssetRecord* ResourcesStore::LoadRecordFor(std::string_view name, const std::string& file, const std::string& field) {
    return LoadRecordImpl(name, &file, &field);
}

Template* ResourcesStore::LoadTemplateFor(std::string_view name, const std::string& file, const std::string& field) {
    return LoadTemplateImpl(name, &file, &field);
}

// The path is rebuilt from the record's name, which works because LoadRecordImpl stores the full
// name, folders included.
void ResourcesStore::FailRecordType(const AssetRecord& record, std::type_index wanted) {
    const ComponentRegistry& registry = CurrentRegistry();
    throw ContentError(RecordPath(record.name()).string(), "type",
                       "is a " + registry.DisplayName(typeid(record)) + ", expected " + registry.DisplayName(wanted));
}

std::filesystem::path ResourcesStore::InstalledContentRoot(const std::filesystem::path& executable) {
    // The install rules put the binary in <prefix>/bin and the content in <prefix>/share/quorvane,
    // so an installed game finds its content wherever the prefix was put (and a package moved by
    // dpkg --instdir keeps working).
    std::error_code ec;
    const std::filesystem::path content = executable.parent_path().parent_path() / "share" / "quorvane" / "content";
    // Asking for scene.json rather than the folder keeps an unrelated or empty directory from
    // being taken as content. An empty result means nothing is installed there.
    if (std::filesystem::is_regular_file(content / "scene.json", ec)) return content;
    return {};
}

// The first match wins: the environment variable, the installed content beside the running binary
// (Linux), then the source tree. An empty variable counts as unset.
std::filesystem::path ResourcesStore::DefaultContentRoot() {
    if (const char* env = std::getenv("QUORVANE_CONTENT"); env && *env) return env;
#ifdef __linux__
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        if (std::filesystem::path installed = InstalledContentRoot(self); !installed.empty()) return installed;
#endif
#ifdef QUORVANE_SOURCE_DIR
    return std::filesystem::path(QUORVANE_SOURCE_DIR) / "content";
#else
    // This file is <source>/engine/content/ResourcesStore.cpp.
    std::filesystem::path here(__FILE__);
    // Three steps up from the file: engine/content, engine, then the source folder. A relative
    // __FILE__ cannot be relied on, so the fallback is "content" under the working directory.
    if (here.is_absolute()) return here.parent_path().parent_path().parent_path() / "content";
    return "content";
#endif
}

void ResourcesStore::SetContentRoot(std::filesystem::path root) {
    StoreState& s = State();
    // An equal root keeps the cache and every pointer into it. The comparison is by spelling, so
    // another way of writing the same folder still clears.
    if (root == s.root) return;
    Clear();
    // The words on screen come from the same folder.
    StringTable::Clear();
    s.root = std::move(root);
}

const std::filesystem::path& ResourcesStore::ContentRoot() { return State().root; }

void ResourcesStore::SetRegistry(const ComponentRegistry& registry) {
    StoreState& s = State();
    // Compared with the registry in effect, so passing the default instance while none is set
    // changes nothing.
    if (&registry == &CurrentRegistry()) return;
    // Cached templates hold a pointer to the registry they were parsed with, so they must not
    // outlast the switch.
    Clear();
    s.registry = &registry;
}

const ComponentRegistry& ResourcesStore::Registry() { return CurrentRegistry(); }

// Destroys every cached record and template, leaving pointers to them dangling. The root and
// registry stay.
void ResourcesStore::Clear() {
    StoreState& s = State();
    s.records.clear();
    s.templates.clear();
    s.loading.clear();
}

// Also true for a record whose fields are still being read.
bool ResourcesStore::IsRecordLoaded(std::string_view name) { return State().records.count(name) != 0; }

// The suffix is appended, not swapped in, so a dot in a name survives: "v1.2" becomes "v1.2.json".
std::filesystem::path ResourcesStore::RecordPath(std::string_view name) {
    return State().root / "records" / (std::string(name) + ".json");
}

std::filesystem::path ResourcesStore::TemplatePath(std::string_view name) {
    return State().root / "templates" / (std::string(name) + ".json");
}

std::filesystem::path ResourcesStore::ScenePath() { return State().root / "scene.json"; }

} // namespace engine
