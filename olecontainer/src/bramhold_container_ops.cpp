// The container operations in force and their do-nothing defaults.
#include "bramhold_container_ops.h"

#include <atomic>

namespace bramhold {

namespace {
ContainerOps g_defaultOps;
std::atomic<ContainerOps*> g_ops{&g_defaultOps};
}  // namespace

ContainerOps& containerOps() { return *g_ops.load(std::memory_order_acquire); }

void setContainerOps(ContainerOps* ops) { g_ops.store(ops != nullptr ? ops : &g_defaultOps, std::memory_order_release); }

}  // namespace bramhold
