#include "models/core/model_controller.h"

ENGINE_DEFINE_TYPE(IModelController, {.fullName = "IModelController", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IModelSeeker, {.fullName = "IModelSeeker", .flags = engine::TypeFlags::Interface})
