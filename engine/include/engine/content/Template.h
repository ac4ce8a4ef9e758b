#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ObjectDescription.h"
#include "engine/core/Object.h"

namespace engine {

// The parsed description of an object tree (content/templates/<Name>.json), copied with
// Instantiate. Its identity hash is the key pools file its copies under. Made by the resources
// store, parsed and checked once, kept for the life of the process.
class Template final : public Object {
public:
    // Throws ContentError naming `file` when the text is not a well-formed template.
    static std::unique_ptr<Template> Parse(std::string name, std::string file, const std::string& text,
                                           const ComponentRegistry& registry);
    ~Template() override;

    // The file's stem.
    const std::string& name() const { return _name; }
    // The file, as error messages name it.
    const std::string& file() const { return _file; }
    const ObjectDescription& root() const { return _root; }
    const ComponentRegistry& registry() const { return *_registry; }

    bool active() const { return _root.active; }
    Vector3 position() const { return _root.position; }

private:
    Template() = default;

    std::string _name;
    std::string _file;
    std::unique_ptr<nlohmann::json> _document;
    ObjectDescription _root;
    const ComponentRegistry* _registry = nullptr;
};

} // namespace engine
