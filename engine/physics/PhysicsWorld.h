#pragma once

namespace engine {

// Placeholder until the physics world lands: the scene only needs Step.
class PhysicsWorld {
public:
    void Step(float /*dt*/) {}
};

} // namespace engine
