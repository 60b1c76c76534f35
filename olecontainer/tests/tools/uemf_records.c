/* uemf_records FILE: prints libUEMF's own listing of a standard metafile's
 * records (U_wmf_onerec_print: one line per record with its type's low
 * byte and its size in bytes), the independent reader the translator
 * tests compare the translator log with. */
#include <uwmf.h>
#include <uwmf_print.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    char *contents = NULL;
    size_t length = 0;
    if (argc != 2 || wmf_readdata(argv[1], &contents, &length) != 0) return 2;
    size_t offset = (size_t)wmfheader_print(contents, contents + length);
    int record = 0;
    while (offset > 0 && offset < length) {
        int size = U_wmf_onerec_print(contents, contents + length, record++, offset);
        if (size <= 0) break;
        offset += (size_t)size;
    }
    free(contents);
    return 0;
}
