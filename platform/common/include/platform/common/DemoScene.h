#pragma once

namespace engine {
class Scene;
}

namespace platform {

// A scene that shows what the renderer draws, for looking at the front end on its own: a camera
// and the sun, four storeys of a little tower (floors, walls, a stair, a picture and a door each,
// alternately mirrored), a figure made of primitives, spinning coins, a crate with a looping burst,
// a cannon, a bomb over its shadow, a wind portal, clouds drifting behind, and a looping tune.
void BuildRenderDemoScene(engine::Scene& scene);

} // namespace platform
