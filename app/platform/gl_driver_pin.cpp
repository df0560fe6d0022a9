#include "platform/gl_driver_pin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace varnholt::platform {

void pinGLDriverForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    // A machine without the driver simply draws without it; nothing to keep then.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
#endif
}

}  // namespace varnholt::platform
