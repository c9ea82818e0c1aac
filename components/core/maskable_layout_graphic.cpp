/*
 * Registers the class with the engine's type system as an abstract maskable graphic that also
 * counts as a layout element.
 */
#include "components/core/maskable_layout_graphic.h"

ENGINE_DEFINE_TYPE(MaskableLayoutGraphic, {.fullName = "MaskableLayoutGraphic",
                                           .base = &engine::MaskableGraphic::staticType,
                                           .interfaces = {&engine::ILayoutElement::staticType},
                                           .flags = engine::TypeFlags::Abstract})
