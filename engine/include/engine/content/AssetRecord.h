#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

class ResourcesStore;

// Base of authored data records (settings, level patterns, skins). Made by the resources store from
// content/records/<Name>.json and kept for the life of the process; the name is the file's stem.
class AssetRecord : public Object {
public:
    AssetRecord() = default;
    ~AssetRecord() override = default;

    const std::string& name() const { return _name; }
    // For records made in code (tests, tools); the store names the ones it loads.
    void SetName(std::string name) { _name = std::move(name); }

private:
    std::string _name;
};

} // namespace engine
