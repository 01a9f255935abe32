#pragma once
// The two context back-ends behind CreateGlContext (private to gl/).
#include "platform/gl/GlContext.h"

namespace platform {

std::unique_ptr<GlContext> CreateEglOffscreenContext(const GlTarget& target, std::string& error);
bool HasSharedEglContext();
void ReleaseSharedEglContext();

std::unique_ptr<GlContext> CreateGlxWindowContext(const GlTarget& target, std::string& error);
bool HasSharedGlxContext();
void ReleaseSharedGlxContext();

}  // namespace platform
