// Data definitions: the 'dDef' resource describing a resource class's type
// for the tool library's conversion, or its C text with -zs.
#pragma once
#include <cstdint>

struct Declaration;

// Writes (or prints) the data definition of a class's type and enters it in
// the index; only for platform files.
void dataDef_generate(Declaration* classDeclaration);
// "'%c%c%c%c'", most significant byte first, into buffer (at least 7 bytes).
void dataDef_formatTypeId(char* buffer, uint32_t typeId);
