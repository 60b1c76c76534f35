// Reading one environment variable through the host.
#include "board_environment.h"

#include "vennadok.h"

bool boardEnvironment_read(const char* name, std::string& value) {
    char buffer[4096];
    if (zelSystem_getenv(buffer, name, static_cast<int>(sizeof buffer)) != 0) return false;
    value = buffer;
    return true;
}
