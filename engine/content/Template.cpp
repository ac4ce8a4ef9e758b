#include "engine/content/Template.h"

#include <nlohmann/json.hpp>

#include "engine/content/JsonDocument.h"

namespace engine {

Template::~Template() = default;

std::unique_ptr<Template> Template::Parse(std::string name, std::string file, const std::string& text,
                                          const ComponentRegistry& registry) {
    std::unique_ptr<Template> t(new Template());
    // The description points into the document, so the document is kept in place first.
    t->_document = std::make_unique<nlohmann::json>(ParseContentJson(text, file));
    t->_root = ObjectDescription::Parse(*t->_document, file, "", registry, name);
    t->_name = std::move(name);
    t->_file = std::move(file);
    t->_registry = &registry;
    return t;
}

} // namespace engine
