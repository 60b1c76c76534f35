// The message-list printer of -v for 'str#' resources: each entry's number
// and text.
#pragma once
#include <cstdint>
#include <cstdio>

void dumpMessageList(FILE* out, const void* data, int32_t size);
