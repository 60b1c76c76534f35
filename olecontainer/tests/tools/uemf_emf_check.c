/* uemf_emf_check FILE: reads an enhanced metafile with libUEMF and prints
 * what it finds, one line per record: its type and size, then for the
 * header its byte and record counts, handle count and description, for
 * 16-bit polylines and polygons their points, for lines and moves their
 * point, for pens their style, width and colour, for selections the index,
 * for wide text its reference point and characters.  Exit 1 when a record
 * is not safe to read (U_emf_record_safe), the sizes do not add up or the
 * header's counts differ from the file; 2 when the file does not read. */
#include <uemf.h>
#include <uemf_endian.h>
#include <uemf_safe.h>
#include <uemf_utf.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Each string of the 16-bit characters through libUEMF's conversion, a
// 0 character printed as '|'.
static void printWide(const uint16_t *text, size_t count) {
    printf("[");
    for (size_t k = 0; k < count;) {
        size_t length = 0;
        char *utf8 = U_Utf16leToUtf8(text + k, count - k, &length);
        if (utf8 != NULL) printf("%s", utf8);
        free(utf8);
        while (k < count && text[k] != 0) ++k;
        if (k < count) printf("|"), ++k;
    }
    printf("]");
}

int main(int argc, char **argv) {
    char *contents = NULL;
    size_t length = 0;
    if (argc != 2 || emf_readdata(argv[1], &contents, &length) != 0) return 2;
    char *end = contents + length;
    size_t offset = 0;
    unsigned records = 0, declaredRecords = 0, declaredBytes = 0;
    int bad = 0;
    while (offset < length) {
        const char *record = contents + offset;
        uint32_t size = 0, type = 0;
        const int sizeOk = U_emf_record_sizeok(record, end, &size, &type, 1);
        if (!sizeOk || !U_emf_record_safe(record)) {
            printf("unsafe record at %zu: type %u size %u, size %s\n", offset, type, size, sizeOk ? "ok" : "bad");
            bad = 1;
            break;
        }
        ++records;
        printf("%u %u", type, size);
        if (type == U_EMR_HEADER) {
            const U_EMRHEADER *h = (const U_EMRHEADER *)record;
            declaredRecords = h->nRecords, declaredBytes = h->nBytes;
            printf(" bytes %u records %u handles %u bounds %d %d %d %d description ", h->nBytes, h->nRecords,
                   h->nHandles, h->rclBounds.left, h->rclBounds.top, h->rclBounds.right, h->rclBounds.bottom);
            if (h->nDescription != 0) printWide((const uint16_t *)(record + h->offDescription), h->nDescription);
        } else if (type == U_EMR_POLYLINE16 || type == U_EMR_POLYGON16) {
            const U_EMRPOLYLINE16 *p = (const U_EMRPOLYLINE16 *)record;
            for (uint32_t k = 0; k < p->cpts; ++k) printf(" %d,%d", p->apts[k].x, p->apts[k].y);
        } else if (type == U_EMR_LINETO || type == U_EMR_MOVETOEX) {
            const U_EMRLINETO *l = (const U_EMRLINETO *)record;
            printf(" %d,%d", l->ptl.x, l->ptl.y);
        } else if (type == U_EMR_CREATEPEN) {
            const U_EMRCREATEPEN *p = (const U_EMRCREATEPEN *)record;
            printf(" index %u style %u width %d colour %02x%02x%02x", p->ihPen, p->lopn.lopnStyle, p->lopn.lopnWidth.x,
                   p->lopn.lopnColor.Blue, p->lopn.lopnColor.Green, p->lopn.lopnColor.Red);
        } else if (type == U_EMR_SELECTOBJECT || type == U_EMR_DELETEOBJECT) {
            printf(" %#x", ((const U_EMRSELECTOBJECT *)record)->ihObject);
        } else if (type == U_EMR_EXTTEXTOUTW) {
            const U_EMREXTTEXTOUTW *t = (const U_EMREXTTEXTOUTW *)record;
            printf(" %d,%d ", t->emrtext.ptlReference.x, t->emrtext.ptlReference.y);
            printWide((const uint16_t *)(record + t->emrtext.offString), t->emrtext.nChars);
        }
        printf("\n");
        offset += size;
    }
    if (!bad && (records != declaredRecords || offset != declaredBytes || offset != length)) {
        printf("counts differ: %u records, %zu bytes\n", records, offset);
        bad = 1;
    }
    free(contents);
    return bad;
}
