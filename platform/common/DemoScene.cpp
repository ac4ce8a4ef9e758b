/*
 * Builds a complete scene in code from primitives, sprites, particle systems and one audio source.
 * BuildRenderDemoScene sets up the camera and light, stacks the storeys, then adds loose props in
 * world coordinates. The helpers Mesh and Sprite create an object, place it and return its
 * renderer, so callers can adjust it further. Movement comes later from two small components:
 * DemoSpinner turns the coins, and DemoDrifter moves the figure's body and the clouds. Props on
 * the upper floors take their height from storeyHeight, so they follow the floors.
 */
#include "platform/common/DemoScene.h"

#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace platform {
using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::PrimitiveShape;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Turns its object about the world's vertical axis: coins.
class DemoSpinner final : public engine::Component {
public:
    float degreesPerSecond = 120;
    void Update() override {
        // The new turn is multiplied on the left, so it acts about the parent's vertical axis even
        // if the object is tilted. Scaling by deltaTime makes the speed independent of frame rate:
        // 140 degrees per second over 0.02 s gives 2.8 degrees.
        transform().SetLocalRotation(Quaternion::AngleAxis(degreesPerSecond * engine::Time::deltaTime, Vector3::Up()) *
                                     transform().localRotation());
    }
};

// Bobs up and down and drifts sideways: the figure's idle breath, the clouds' drift.
class DemoDrifter final : public engine::Component {
public:
    Vector3 velocity{};
    float bobHeight = 0;
    float bobSpeed = 2;
    float wrapX = 0;  // > 0: x wraps around within [-wrapX, wrapX]
    // The resting position is taken once, here. Update then rewrites the position from _base, so
    // an object must be placed before Start runs, and later moves from outside are overwritten.
    void Start() override { _base = transform().localPosition(); }
    void Update() override {
        _base += velocity * engine::Time::deltaTime;
        // Subtracting the whole width keeps the overshoot: with wrapX 18, an x of 18.1 becomes
        // -17.9. Just the right edge is tested, which is enough for the clouds because their x
        // velocity is positive.
        if (wrapX > 0 && _base.x > wrapX) _base.x -= 2 * wrapX;
        _phase += bobSpeed * engine::Time::deltaTime;
        // The bob is added on top of _base and not stored in it, so it cannot build up into a
        // drift.
        transform().SetLocalPosition(_base + Vector3{0, bobHeight * std::sin(_phase), 0});
    }

private:
    Vector3 _base{};
    float _phase = 0;
};

constexpr Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// The size goes into the renderer's own scale and not into the transform, so anything parented
// below the object is not stretched by it. Position and angles are local to the parent.
MeshRenderer* Mesh(engine::Scene& scene, const char* name, engine::Transform* parent, PrimitiveShape shape,
                   Vector3 position, Vector3 scale, Color color, Vector3 euler = {}) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalEulerAngles(euler);
    auto* m = go->AddComponent<MeshRenderer>();
    m->shape = shape;
    m->scale = scale;
    m->material.baseColor = color;
    return m;
}

engine::SpriteRenderer* Sprite(engine::Scene& scene, const char* name, engine::Transform* parent, const char* sprite,
                               Vector3 position, engine::Vector2 size, float tiltDegrees = 0) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalEulerAngles({0, 0, tiltDegrees});
    auto* s = go->AddComponent<engine::SpriteRenderer>();
    s->sprite = sprite;
    s->size = size;
    return s;
}

// A little figure from primitives, standing on its origin and facing the camera (-z).
void BuildFigure(engine::Scene& scene, engine::Transform* parent, Vector3 at) {
    GameObject* root = scene.CreateGameObject("Figure", parent);
    root->transform().SetLocalPosition(at);
    // The face is on the body's +z side, where the eyes sit, so a half turn points it at the
    // camera. The extra 20 degrees shows it slightly from the side.
    root->transform().SetLocalEulerAngles({0, 200, 0});
    // The bob sits on Body and not on Figure, so all the parts rise and fall together while the
    // root keeps its place and facing.
    GameObject* body = scene.CreateGameObject("Body", &root->transform());
    auto* bob = body->AddComponent<DemoDrifter>();
    bob->bobHeight = 0.04f;
    bob->bobSpeed = 5;
    engine::Transform* b = &body->transform();
    const Color tunic = Rgb(76, 160, 96), skin = Rgb(250, 208, 170), boots = Rgb(110, 72, 48), hood = Rgb(52, 122, 70);
    Mesh(scene, "LegL", b, PrimitiveShape::Cylinder, {-0.14f, 0.22f, 0}, {0.18f, 0.44f, 0.18f}, boots);
    Mesh(scene, "LegR", b, PrimitiveShape::Cylinder, {0.14f, 0.22f, 0}, {0.18f, 0.44f, 0.18f}, boots);
    Mesh(scene, "Torso", b, PrimitiveShape::Capsule, {0, 0.72f, 0}, {0.52f, 0.36f, 0.42f}, tunic);
    Mesh(scene, "Belt", b, PrimitiveShape::Cylinder, {0, 0.56f, 0}, {0.5f, 0.07f, 0.4f}, Rgb(150, 100, 50));
    Mesh(scene, "ArmL", b, PrimitiveShape::Capsule, {-0.34f, 0.74f, 0}, {0.14f, 0.2f, 0.14f}, tunic, {0, 0, -18});
    Mesh(scene, "ArmR", b, PrimitiveShape::Capsule, {0.34f, 0.74f, 0}, {0.14f, 0.2f, 0.14f}, tunic, {0, 0, 18});
    Mesh(scene, "HandL", b, PrimitiveShape::Sphere, {-0.41f, 0.52f, 0}, {0.13f, 0.13f, 0.13f}, skin);
    Mesh(scene, "HandR", b, PrimitiveShape::Sphere, {0.41f, 0.52f, 0}, {0.13f, 0.13f, 0.13f}, skin);
    Mesh(scene, "Head", b, PrimitiveShape::Sphere, {0, 1.22f, 0}, {0.5f, 0.5f, 0.5f}, skin);
    Mesh(scene, "EyeL", b, PrimitiveShape::Sphere, {-0.1f, 1.25f, 0.21f}, {0.07f, 0.09f, 0.05f}, Rgb(40, 34, 40));
    Mesh(scene, "EyeR", b, PrimitiveShape::Sphere, {0.1f, 1.25f, 0.21f}, {0.07f, 0.09f, 0.05f}, Rgb(40, 34, 40));
    Mesh(scene, "Hood", b, PrimitiveShape::Cone, {0, 1.56f, -0.04f}, {0.56f, 0.5f, 0.56f}, hood, {-12, 0, 0});
    Mesh(scene, "HoodRim", b, PrimitiveShape::Torus, {0, 1.36f, 0}, {0.6f, 0.3f, 0.6f}, hood);
    Mesh(scene, "Bow", b, PrimitiveShape::Torus, {0, 0.8f, -0.26f}, {0.7f, 0.7f, 0.2f}, Rgb(140, 90, 50), {0, 90, 90});
}

void BuildStorey(engine::Scene& scene, int index, float height, const char* picture) {
    GameObject* storey = scene.CreateGameObject("Storey" + std::to_string(index));
    // The parts below use the storey's own space with floor level at y 0. At height 3, index 2
    // puts its floor at y 6.
    storey->transform().SetLocalPosition({0, height * static_cast<float>(index), 0});
    // Storeys alternate sides: the odd ones are mirrored, as the tower builds them.
    if (index % 2) storey->transform().SetLocalScale({-1, 1, 1});
    // What is parented to s is mirrored with it: the stair at x 2.5 appears at -2.5 on odd
    // storeys. Props added later in world coordinates are not mirrored and must keep clear of the
    // stair on the side where it ends up.
    engine::Transform* s = &storey->transform();
    const Color walls[] = {Rgb(140, 190, 230), Rgb(240, 172, 160), Rgb(160, 212, 170), Rgb(246, 214, 140)};
    Color wall = walls[index % 4];
    // Side walls take 86 percent of the back wall's colour, which sets the corners apart; a red of
    // 240 becomes about 206.
    Color side{wall.r * 0.86f, wall.g * 0.86f, wall.b * 0.86f, 1};
    // The slab is 0.3 thick and centred 0.15 below the origin, so its top face lies at y 0.
    Mesh(scene, "Floor", s, PrimitiveShape::Cube, {0, -0.15f, 0}, {6.4f, 0.3f, 3.2f}, Rgb(236, 214, 176));
    // The trim is a little larger than the slab, 6.44 against 6.4 wide and 0.34 against 0.3 high,
    // so their outer faces do not coincide and flicker.
    Mesh(scene, "FloorTrim", s, PrimitiveShape::Cube, {0, -0.15f, -1.62f}, {6.44f, 0.34f, 0.08f}, Rgb(196, 160, 120));
    // The front face is at z 1.75 - 0.15 = 1.6. The picture and the door sit at 1.58, just before
    // it, so moving this wall means moving them too.
    Mesh(scene, "BackWall", s, PrimitiveShape::Cube, {0, height * 0.5f, 1.75f}, {6.4f, height, 0.3f}, wall);
    Mesh(scene, "WallL", s, PrimitiveShape::Cube, {-3.05f, height * 0.5f, 0.1f}, {0.3f, height, 3.0f}, side);
    Mesh(scene, "WallR", s, PrimitiveShape::Cube, {3.05f, height * 0.5f, 0.1f}, {0.3f, height, 3.0f}, side);
    // The stair up to the next storey, against the right wall.
    for (int k = 0; k < 5; ++k) {
        // A step is a solid block standing on the floor, centred at half its height. Heights run
        // from 0.6 to 3.0, so the last step reaches the next floor as long as height is 3; another
        // height needs another rise here.
        float h = 0.6f * static_cast<float>(k + 1);
        Mesh(scene, "Step", s, PrimitiveShape::Cube, {2.5f, h * 0.5f, -1.1f + 0.55f * static_cast<float>(k)},
             {0.8f, h, 0.55f}, k % 2 ? Rgb(204, 150, 100) : Rgb(192, 138, 90));
    }
    // A picture and a door on the back wall.
    auto* pic = Sprite(scene, "Cartoon", s, picture, {-0.7f, 1.7f, 1.58f}, {1.5f, 1.125f}, index % 2 ? 2.5f : -2.5f);
    pic->sortingOrder = 1;
    Sprite(scene, "Door", s, "Door", {1.4f, 0.82f, 1.58f}, {1.05f, 1.6f});
}

} // namespace

void BuildRenderDemoScene(engine::Scene& scene) {
    const float storeyHeight = 3.0f;

    GameObject* camera = scene.CreateGameObject("Main Camera");
    // From 15 units away and tilted down 9 degrees, the view centre meets z 0 at about y 2.8, near
    // the floor of the storey with index 1.
    camera->transform().SetPosition({0, 5.2f, -15.0f});
    camera->transform().SetEulerAngles({9, 0, 0});
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->fieldOfView = 50;
    cam->skyTopColor = Rgb(86, 156, 236);
    cam->skyBottomColor = Rgb(214, 236, 252);
    // The tower is about 15 units from the camera and so stays in front of the fog, while the
    // clouds, from z 24 on, are beyond its start.
    cam->fogStart = 25;
    cam->fogEnd = 90;

    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform().SetEulerAngles({48, 28, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->color = Rgb(255, 246, 228);
    light->intensity = 1.05f;
    light->skyColor = Rgb(168, 192, 232);
    light->groundColor = Rgb(150, 128, 116);
    light->ambientIntensity = 0.85f;

    const char* pictures[] = {"Cartoon_Sunset", "Cartoon_Sea", "Cartoon_Hills", "Cartoon_Night"};
    // The loop count has to match the length of pictures, which is indexed directly.
    for (int i = 0; i < 4; ++i) BuildStorey(scene, i, storeyHeight, pictures[i]);

    // The ground the tower stands on.
    Mesh(scene, "Ground", nullptr, PrimitiveShape::Cylinder, {0, -0.8f, 0.5f}, {16, 1.0f, 16}, Rgb(140, 200, 110));
    // The block's back edge is at z -2.1 + 0.5 = -1.6, flush with the front of the ground floor's
    // slab.
    Mesh(scene, "Doorstep", nullptr, PrimitiveShape::Cube, {0, -0.22f, -2.1f}, {2.4f, 0.16f, 1.0f}, Rgb(214, 190, 150));
    // Trees and bushes round the tower's foot.
    const Vector3 trees[] = {{-4.1f, 0, -0.8f}, {4.2f, 0, 0.4f}, {-5.2f, 0, 3.5f}, {5.4f, 0, 4.2f}};
    for (int i = 0; i < 4; ++i) {
        // Odd trees are 12 percent smaller. The factor multiplies both sizes and heights, so trunk
        // and crowns stay joined: an odd trunk is centred at 0.44 instead of 0.5.
        float k = 1.0f - 0.12f * static_cast<float>(i % 2);
        Mesh(scene, "Trunk", nullptr, PrimitiveShape::Cylinder, trees[i] + Vector3{0, 0.5f * k, 0}, {0.3f * k, 1.0f * k, 0.3f * k},
             Rgb(130, 88, 56));
        Mesh(scene, "Crown", nullptr, PrimitiveShape::Cone, trees[i] + Vector3{0, 1.7f * k, 0}, {1.6f * k, 1.8f * k, 1.6f * k},
             i % 2 ? Rgb(70, 150, 80) : Rgb(90, 170, 84));
        Mesh(scene, "CrownTop", nullptr, PrimitiveShape::Cone, trees[i] + Vector3{0, 2.5f * k, 0}, {1.1f * k, 1.3f * k, 1.1f * k},
             i % 2 ? Rgb(80, 164, 88) : Rgb(104, 184, 92));
    }
    const Vector3 bushes[] = {{-3.3f, 0.15f, -2.0f}, {3.4f, 0.15f, -1.9f}, {-2.0f, 0.1f, -2.9f}, {2.3f, 0.1f, -3.0f}};
    for (int i = 0; i < 4; ++i)
        Mesh(scene, "Bush", nullptr, PrimitiveShape::Sphere, bushes[i], i < 2 ? Vector3{0.8f, 0.6f, 0.8f} : Vector3{0.5f, 0.4f, 0.5f},
             i % 2 ? Rgb(104, 180, 96) : Rgb(90, 166, 86));

    BuildFigure(scene, nullptr, {-1.1f, 0, -0.2f});

    // Coins along the ground floor and the next one.
    for (int i = 0; i < 3; ++i) {
        // The coins stand at x 0.3, 1.05 and 1.8.
        auto* coin = Mesh(scene, "Coin", nullptr, PrimitiveShape::Coin, {0.3f + 0.75f * static_cast<float>(i), 0.55f, -0.4f},
                          {0.5f, 0.5f, 0.5f}, Rgb(255, 200, 60));
        coin->material.emissive = Rgb(70, 44, 0);
        auto* spin = coin->gameObject().AddComponent<DemoSpinner>();
        spin->degreesPerSecond = 140;
        // Starting angles of 0, 40 and 80 degrees keep the coins out of step, and the equal speeds
        // preserve that offset.
        coin->transform().SetLocalEulerAngles({0, 40.0f * static_cast<float>(i), 0});
    }

    // A crate on the first storey, bursting now and then.
    {
        // Half the crate's 0.7 height is added to the floor level, so it rests on the floor. At x
        // -1.6 it clears this storey's mirrored stair, which ends at -2.1.
        auto* crate = Mesh(scene, "Box", nullptr, PrimitiveShape::Cube, {-1.6f, storeyHeight + 0.35f, -0.3f}, {0.7f, 0.7f, 0.7f},
                           Color::White(), {0, 12, 0});
        crate->material.texture = "Crate";
        GameObject* fx = scene.CreateGameObject("BoxFX");
        fx->transform().SetPosition({-1.6f, storeyHeight + 0.6f, -0.4f});
        auto* ps = fx->AddComponent<engine::ParticleSystem>();
        // With looping on, this duration is also the time between bursts.
        ps->SetDuration(1.4f);
        ps->SetLoop(true);
        ps->Play();
    }

    // A cannon on the second storey.
    {
        GameObject* cannon = scene.CreateGameObject("Cannon");
        cannon->transform().SetPosition({-1.9f, 2 * storeyHeight, 0.2f});
        // A yaw of 90 degrees turns the cannon's local +z, along which the barrel lies, to world
        // +x, so it fires to the right.
        cannon->transform().SetEulerAngles({0, 90, 0});
        engine::Transform* c = &cannon->transform();
        const Color iron = Rgb(70, 74, 90), wood = Rgb(150, 100, 60);
        Mesh(scene, "Carriage", c, PrimitiveShape::Cube, {0, 0.3f, 0}, {0.6f, 0.3f, 0.9f}, wood);
        // Turning the cylinder 80 degrees about x lays its long axis almost along +z; the missing
        // 10 degrees tilt the muzzle upwards.
        Mesh(scene, "Barrel", c, PrimitiveShape::Cylinder, {0, 0.62f, 0.2f}, {0.36f, 1.0f, 0.36f}, iron, {80, 0, 0});
        Mesh(scene, "Muzzle", c, PrimitiveShape::Torus, {0, 0.7f, 0.7f}, {0.44f, 0.5f, 0.44f}, iron, {80, 0, 0});
        // The two loops place four wheels, one at each corner, and the turn of 90 degrees about z
        // lays their axes across the carriage.
        for (float x : {-0.34f, 0.34f})
            for (float z : {-0.28f, 0.28f})
                Mesh(scene, "Wheel", c, PrimitiveShape::Cylinder, {x, 0.2f, z}, {0.4f, 0.08f, 0.4f}, Rgb(110, 70, 40), {0, 0, 90});
        // The ball has no parent, so its position is in world space: 1.4 units to the right of the
        // muzzle, which ends up at x -1.2.
        Mesh(scene, "Ball", nullptr, PrimitiveShape::Sphere, {0.2f, 2 * storeyHeight + 0.75f, 0.2f}, {0.3f, 0.3f, 0.3f},
             Rgb(50, 52, 64));
    }

    // A bomb shadow on the first storey's floor, and a bomb above it.
    {
        // The shadow lies 0.02 above the floor so that the two surfaces do not fight for the same
        // depth. The quarter turn about x lays the upright sprite flat.
        auto* shadow = Sprite(scene, "BombShadow", nullptr, "Shadow", {1.1f, storeyHeight + 0.02f, -0.5f}, {1.1f, 1.1f});
        shadow->transform().SetEulerAngles({90, 0, 0});
        shadow->color = {1, 1, 1, 0.9f};
        Mesh(scene, "Bomb", nullptr, PrimitiveShape::Sphere, {1.1f, storeyHeight + 1.9f, -0.5f}, {0.5f, 0.5f, 0.5f},
             Rgb(44, 44, 56));
        Mesh(scene, "Fuse", nullptr, PrimitiveShape::Cylinder, {1.1f, storeyHeight + 2.2f, -0.5f}, {0.08f, 0.16f, 0.08f},
             Rgb(200, 170, 120));
    }

    // A wind portal on the second storey, beside the cannon.
    {
        GameObject* portal = scene.CreateGameObject("Portal");
        portal->transform().SetPosition({0.45f, 2 * storeyHeight + 0.85f, 0.7f});
        auto* ring = portal->AddComponent<MeshRenderer>();
        ring->shape = PrimitiveShape::Torus;
        ring->scale = {1.2f, 1.2f, 1.2f};
        // The turn that makes the ring face the camera is set on the renderer and not on the
        // transform. The portal's axes stay upright, so the core below it needs its own 90
        // degrees.
        ring->rotation = {90, 0, 0};
        ring->material.baseColor = Rgb(130, 90, 220);
        ring->material.emissive = Rgb(60, 24, 120);
        auto* core = Mesh(scene, "Core", &portal->transform(), PrimitiveShape::Cylinder, {}, {0.75f, 0.04f, 0.75f},
                          Rgb(190, 160, 255), {90, 0, 0});
        core->material.emissive = Rgb(150, 110, 230);
        core->castShadows = false;
        auto* wind = portal->AddComponent<engine::ParticleSystem>();
        wind->SetDuration(1.0f);
        wind->SetLoop(true);
        wind->Play();
    }

    // Clouds drifting behind the tower.
    const Vector3 clouds[] = {{-9, 11, 24}, {7, 6, 30}, {-4, 2, 34}, {10, 14, 28}, {-12, 4, 40}};
    for (int i = 0; i < 5; ++i) {
        GameObject* cloud = scene.CreateGameObject("Cloud");
        // The position is set before DemoDrifter starts, which then takes it as the base of the
        // drift.
        cloud->transform().SetPosition(clouds[i]);
        auto* s = cloud->AddComponent<engine::SpriteRenderer>();
        s->sprite = "Cloud";
        s->billboard = true;
        // Sizes shrink from 9 by 4.5 for the first cloud to 4.68 by 2.34 for the last, keeping the
        // two to one shape.
        float k = 1.0f - 0.12f * static_cast<float>(i);
        s->size = {9 * k, 4.5f * k};
        s->color = {1, 1, 1, 0.92f};
        auto* drift = cloud->AddComponent<DemoDrifter>();
        drift->velocity = {0.4f + 0.1f * static_cast<float>(i), 0, 0};
        drift->bobHeight = 0.15f;
        drift->bobSpeed = 0.5f;
        // A full crossing is 36 units, so the slowest cloud, at 0.4 units per second, takes 90
        // seconds to come round.
        drift->wrapX = 18;
    }

    // Some music, through the engine's audio source like the game's own handlers.
    GameObject* music = scene.CreateGameObject("Music");
    auto* source = music->AddComponent<engine::AudioSource>();
    // The clip and its settings are in place before Play is called. SoundSynth has a sound of the
    // same name that is built to loop without a seam.
    source->SetClip("Music");
    source->SetLoop(true);
    source->SetVolume(0.6f);
    source->Play();
}

} // namespace platform
