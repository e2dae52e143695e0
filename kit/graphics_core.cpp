/*
 * Holds the root object's construction and checks at compile time that device and kit error codes
 * match, since display_open returns device failures untranslated.
 */
#include "kit/graphics.h"
#include "platform/display_device.h"

namespace kit {

static_assert(plat::DEVICE_DRIVER_MISSING == DISPLAY_DRIVER_MISSING,
              "the display device reports the kit's own codes");
static_assert(plat::DEVICE_NOT_16BIT == NEEDS_16BIT_DISPLAY,
              "the display device reports the kit's own codes");

GraphicsCore::GraphicsCore() : valid_(true) {}

GraphicsCore::~GraphicsCore() = default;

}  // namespace kit
