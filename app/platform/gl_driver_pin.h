#pragma once
// In a build with AddressSanitizer: Mesa's software GL driver, loaded by the program
// itself before Qt asks for it and never unloaded. Mesa unloads the driver at exit, before
// the leak check runs, and the memory the driver keeps in its own globals would then be
// reported as leaked from a module without a name. Kept loaded, that memory is still
// referenced and the check sees only what the program itself lost. Nothing in other builds.

namespace varnholt::platform {

void pinGLDriverForLeakCheck();

}  // namespace varnholt::platform
