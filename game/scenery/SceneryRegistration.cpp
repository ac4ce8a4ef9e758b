/*
 * Binds each content-file name to its C++ type and to the static ReadFields function that fills
 * it, one record and two components, so it has to run before content naming them is loaded.
 */
#include "game/scenery/SceneryRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "game/scenery/CameraRotate.h"
#include "game/scenery/CloudGenerator.h"
#include "game/scenery/CloudGeneratorData.h"

namespace Quorvane::GameCore {

void RegisterSceneryTypes(engine::ComponentRegistry& registry) {
    registry.RegisterRecord<Data::CloudGeneratorData>("CloudGeneratorData", &Data::CloudGeneratorData::ReadFields);
    registry.RegisterComponent<CloudGenerator>("CloudGenerator", &CloudGenerator::ReadFields);
    registry.RegisterComponent<CameraRotate>("CameraRotate", &CameraRotate::ReadFields);
}

} // namespace Quorvane::GameCore
