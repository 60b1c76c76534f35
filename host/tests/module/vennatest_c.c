/* vennatest_c.c - the part of the test module written in C: the host
 * headers must serve C modules too. */
#include "dlmconfig.h"
#include "vennadok.h"

/* 1 when configuration variable name is set and not empty. */
DLM_EXPORT int vennatest_configIsSet(const char* name) {
    char value[64];
    return dlmConfig_read(value, name, (int)sizeof value);
}
