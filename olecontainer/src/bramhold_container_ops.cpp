// The container operations in force: the container objects' own unless a
// test replaced them.
#include "bramhold_container_ops.h"
#include "bramhold_container_object.h"

#include <atomic>

namespace bramhold {

namespace {
std::atomic<ContainerOps*> g_ops{nullptr};
}  // namespace

ContainerOps& containerOps() {
    ContainerOps* ops = g_ops.load(std::memory_order_acquire);
    return ops != nullptr ? *ops : objectOps();
}

void setContainerOps(ContainerOps* ops) { g_ops.store(ops, std::memory_order_release); }

}  // namespace bramhold
