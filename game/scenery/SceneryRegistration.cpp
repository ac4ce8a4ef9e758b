/*
 * Ties the names of the scenery types to the functions that fill their fields from a reader. The
 * cloud settings are registered as a record, the cloud generator and the camera rotation as
 * components.
 */
#include "game/scenery/SceneryRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "scenery/CameraRotate.h"
#include "scenery/CloudGenerator.h"
#include "scenery/CloudGeneratorData.h"

namespace Quorvane::GameCore {

void RegisterSceneryTypes(engine::ComponentRegistry& registry) {
    registry.RegisterRecord<Data::CloudGeneratorData>("CloudGeneratorData", &Data::CloudGeneratorData::ReadFields);
    registry.RegisterComponent<CloudGenerator>("CloudGenerator", &CloudGenerator::ReadFields);
    registry.RegisterComponent<CameraRotate>("CameraRotate", &CameraRotate::ReadFields);
}

} // namespace Quorvane::GameCore
