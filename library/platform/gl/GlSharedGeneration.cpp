#include "platform/gl/GlContextBackends.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<uint64_t> g_generation{0};

}  // namespace

void CountNewSharedGlContext() { g_generation.fetch_add(1, std::memory_order_relaxed); }

uint64_t SharedGlContextGeneration() { return g_generation.load(std::memory_order_relaxed); }

}  // namespace platform
