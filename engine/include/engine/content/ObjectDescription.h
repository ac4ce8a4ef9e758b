#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/math/Vector3.h"

namespace engine {

// One authored object and its children, as templates and the scene file write them:
//   {"name":"Coin","active":true,"position":[0,0,0],"rotation":[0,90,0],"scale":[1,1,1],
//    "components":[{"type":"BoxCollider","fields":{"size":[1,1,1]}}],"children":[ ...same shape... ]}
// Checked when parsed: shape, value kinds and that every component type is registered. The
// component fields stay JSON until a copy is built; they point into the parsed document, which
// must outlive the description.
class ObjectDescription {
public:
    struct ComponentEntry {
        const ComponentRegistry::ComponentType* type = nullptr;
        const nlohmann::json* fields = nullptr;  // an object; never null after parsing
        std::string where;                       // "children[0].components[1] (CoinTrigger)"
    };

    // `where` is this object's place in the file ("" for a template's root, "objects[2]" in the scene);
    // `fallbackName` names an object written without one (a template's root takes the file's stem),
    // empty when a name is required.
    static ObjectDescription Parse(const nlohmann::json& value, const std::string& file, std::string where,
                                   const ComponentRegistry& registry, const std::string& fallbackName);

    // Each axis of an authored scale, in magnitude.
    static constexpr float MinScale = 0.001f;
    static constexpr float MaxScale = 1000.0f;

    std::string name;
    bool active = true;
    Vector3 position{};
    Vector3 rotation{};  // Euler angles, degrees
    Vector3 scale{1, 1, 1};
    std::vector<ComponentEntry> components;
    std::vector<ObjectDescription> children;
    std::string where;
};

} // namespace engine
