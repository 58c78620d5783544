// What the OpenGL back end tells beyond the Backend interface: the renderer it runs on.
#pragma once
#include "platform/d3d8/Backend.h"

#include <string>

namespace d3d8 {

// GL_RENDERER and GL_VERSION of the newest OpenGL device opened in this process; empty before.
std::string LastGlRendererName();

}  // namespace d3d8
