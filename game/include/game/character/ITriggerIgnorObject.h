#pragma once

namespace Quorvane::GameCore {

// Marks the objects that coins, chests and stairs let pass: cannon balls and enemies.
class ITriggerIgnorObject {
public:
    virtual ~ITriggerIgnorObject() = default;
};

} // namespace Quorvane::GameCore
