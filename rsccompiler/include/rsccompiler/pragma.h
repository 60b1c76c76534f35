// The pragma entry the preprocessor hands the text after `#pragma` to.
#pragma once

void rscPragma_execute(const char* text);
