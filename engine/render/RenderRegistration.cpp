/*
 * Tells the component registry how render components are filled from named fields. Shape names are
 * mapped to enum values, then each component type gets a name and a callback that copies fields
 * from the reader into the component. The callbacks capture nothing, so they work only on the
 * component and reader handed to them.
 */
#include "engine/render/RenderRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    // These strings are the spellings content uses, independent of the enumerator names. A new
    // shape needs an entry here and a case in PrimitiveMesh::Build, which otherwise leaves its
    // vertex list empty.
    registry.RegisterEnum<PrimitiveShape>({{"Cube", PrimitiveShape::Cube},
                                           {"Sphere", PrimitiveShape::Sphere},
                                           {"Cylinder", PrimitiveShape::Cylinder},
                                           {"Capsule", PrimitiveShape::Capsule},
                                           {"Cone", PrimitiveShape::Cone},
                                           {"Plane", PrimitiveShape::Plane},
                                           {"Coin", PrimitiveShape::Coin},
                                           {"Torus", PrimitiveShape::Torus}});

    registry.RegisterComponent<MeshRenderer>("MeshRenderer", [](MeshRenderer& c, FieldReader& r) {
        r.Read("shape", c.shape);
        r.Read("offset", c.offset);
        r.Read("rotation", c.rotation);
        r.Read("scale", c.scale);
        r.Read("castShadows", c.castShadows);
        // The material's fields are read through mr, the nested reader, not through r.
        r.ReadStruct("material", c.material, [](Material& m, FieldReader& mr) {
            mr.Read("baseColor", m.baseColor);
            mr.Read("emissive", m.emissive);
            mr.Read("texture", m.texture);
        });
    });

    registry.RegisterComponent<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& c, FieldReader& r) {
        r.Read("sprite", c.sprite);
        r.Read("color", c.color);
        r.Read("size", c.size);
        r.Read("offset", c.offset);
        r.Read("billboard", c.billboard);
        r.Read("flipX", c.flipX);
        r.Read("sortingOrder", c.sortingOrder);
    });

    // The range test comes after the reads so that it judges the value just loaded. It is written
    // as a negated "inside the range" because comparisons with NaN are false: NaN is thus refused
    // along with 0 or 180, while both limits themselves pass.
    registry.RegisterComponent<Camera>("Camera", [](Camera& c, FieldReader& r) {
        r.Read("fieldOfView", c.fieldOfView);
        r.Read("nearClipPlane", c.nearClipPlane);
        r.Read("farClipPlane", c.farClipPlane);
        r.Read("skyTopColor", c.skyTopColor);
        r.Read("skyBottomColor", c.skyBottomColor);
        r.Read("fogStart", c.fogStart);
        r.Read("fogEnd", c.fogEnd);
        r.Read("depth", c.depth);
        // The view's width grows with tan(fieldOfView / 2): at 0 it shows nothing, at 180 everything
        // at once, each object an infinitely small point.
        if (!(c.fieldOfView >= Camera::MinFieldOfView && c.fieldOfView <= Camera::MaxFieldOfView))
            r.Fail("fieldOfView", "a field of view lies within 1 to 179 degrees");
    });

    registry.RegisterComponent<Light>("Light", [](Light& c, FieldReader& r) {
        r.Read("color", c.color);
        r.Read("intensity", c.intensity);
        r.Read("skyColor", c.skyColor);
        r.Read("groundColor", c.groundColor);
        r.Read("ambientIntensity", c.ambientIntensity);
        r.Read("shadows", c.shadows);
        r.Read("shadowStrength", c.shadowStrength);
    });
}

} // namespace engine
