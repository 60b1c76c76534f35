// The single instance of the host stand-in's state.
#include "host_state.h"

namespace vennadok {

HostState& hostState() {
    static HostState* const state = new HostState;
    return *state;
}

}  // namespace vennadok
