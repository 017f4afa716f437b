#pragma once

// Registers the compiled-in resources (":images/...") of the core library.
// The library is static, so the program and the tests call this once before
// any resource is read.
void initVeluminaResources();
