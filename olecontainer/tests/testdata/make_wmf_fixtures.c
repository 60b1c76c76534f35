/* Writes the standard-metafile fixtures of the translator tests with
 * libUEMF (Debian's libuemf-dev), an independent writer of the format:
 *   gcc make_wmf_fixtures.c -o /tmp/make_wmf_fixtures -luemf && /tmp/make_wmf_fixtures
 * run in this folder.  walk.wmf: a placeable header and one record of most
 * kinds the walk handles; long.wmf: over 1024 words (the completion bar);
 * polygons.wmf: filled polygons without outlines (a square with a square
 * hole, a bow-tie, two disjoint triangles, a long star, an opaque
 * rectangle) for comparing filled areas with other renderers;
 * stroked-s.wmf, stroked-e.wmf: one large glyph of Helvetica each, for
 * comparing stroked text with other renderers' text. */
#include <uwmf.h>

#include <stdio.h>

static void add(WMFTRACK *wt, char *rec) { wmf_append((U_METARECORD *)rec, wt, 1); }

static void walk(void) {
    WMFTRACK *wt;
    U_PAIRF size = {2.0, 2.0};
    wmf_start("walk.wmf", 100000, 10000, &wt);
    wmf_header_append((U_METARECORD *)U_WMRHEADER_set(&size, 1000), wt, 1);
    add(wt, U_WMRSETMAPMODE_set(8));
    U_POINT16 origin = {100, 50}, extent = {2000, -2000};
    add(wt, U_WMRSETWINDOWORG_set(origin));
    add(wt, U_WMRSETWINDOWEXT_set(extent));
    add(wt, U_WMRSETBKMODE_set(1));
    add(wt, U_WMRSETTEXTCOLOR_set(U_RGB(10, 20, 30)));
    add(wt, U_WMRCREATEPENINDIRECT_set(U_PEN_set(0, 3, U_RGB(255, 0, 0))));
    add(wt, U_WMRSELECTOBJECT_set(0));
    add(wt, U_WMRCREATEBRUSHINDIRECT_set(U_WLOGBRUSH_set(0, U_RGB(0, 0, 255), 0)));
    add(wt, U_WMRSELECTOBJECT_set(1));
    U_FONT *font = U_FONT_set(-120, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    add(wt, U_WMRCREATEFONTINDIRECT_set(font));
    free(font);
    add(wt, U_WMRSELECTOBJECT_set(2));
    U_POINT16 a = {110, 60}, b = {900, 700};
    add(wt, U_WMRMOVETO_set(a));
    add(wt, U_WMRLINETO_set(b));
    add(wt, U_WMRSAVEDC_set());
    U_RECT16 r = {200, 200, 400, 300};
    add(wt, U_WMRINTERSECTCLIPRECT_set(r));
    add(wt, U_WMRRECTANGLE_set(r));
    add(wt, U_WMRELLIPSE_set(r));
    U_POINT16 poly[4] = {{100, 100}, {500, 100}, {300, 600}, {100, 100}};
    add(wt, U_WMRPOLYGON_set(4, poly));
    add(wt, U_WMRPOLYLINE_set(3, poly));
    add(wt, U_WMRRESTOREDC_set(-1));
    /* libUEMF rounds an odd data length down: give the flag two bytes. */
    unsigned char off[2] = {1, 0};
    add(wt, U_WMRESCAPE_set(38, 2, off));
    add(wt, U_WMRTEXTOUT_set(a, "hidden"));
    add(wt, U_WMRPOLYLINE_set(3, poly));
    off[0] = 0;
    add(wt, U_WMRESCAPE_set(38, 2, off));
    add(wt, U_WMRTEXTOUT_set(a, "shown"));
    add(wt, U_WMRDELETEOBJECT_set(0));
    add(wt, U_WMRSETTEXTALIGN_set(8));
    add(wt, U_WMREOF_set());
    wmf_finish(wt);
    wmf_free(&wt);
}

static void longFile(void) {
    WMFTRACK *wt;
    U_PAIRF size = {2.0, 2.0};
    wmf_start("long.wmf", 100000, 10000, &wt);
    wmf_header_append((U_METARECORD *)U_WMRHEADER_set(NULL, 0), wt, 1);
    for (int i = 0; i < 300; ++i) {
        U_POINT16 p = {(int16_t)i, (int16_t)(2 * i)};
        add(wt, U_WMRLINETO_set(p));
    }
    add(wt, U_WMREOF_set());
    wmf_finish(wt);
    wmf_free(&wt);
    (void)size;
}

static void polygons(void) {
    WMFTRACK *wt;
    wmf_start("polygons.wmf", 100000, 10000, &wt);
    wmf_header_append((U_METARECORD *)U_WMRHEADER_set(NULL, 0), wt, 1);
    U_POINT16 origin = {0, 0}, extent = {1000, 1000};
    add(wt, U_WMRSETWINDOWORG_set(origin));
    add(wt, U_WMRSETWINDOWEXT_set(extent));
    add(wt, U_WMRSETPOLYFILLMODE_set(1)); /* alternate: parity */
    add(wt, U_WMRSETBKMODE_set(2));       /* opaque: rectangles are filled */
    add(wt, U_WMRCREATEPENINDIRECT_set(U_PEN_set(5, 0, U_RGB(0, 0, 0))));
    add(wt, U_WMRSELECTOBJECT_set(0));
    add(wt, U_WMRCREATEBRUSHINDIRECT_set(U_WLOGBRUSH_set(0, U_RGB(0, 0, 255), 0)));
    add(wt, U_WMRSELECTOBJECT_set(1));
    const uint16_t counts[2] = {5, 5};
    const U_POINT16 holed[10] = {{50, 50},   {450, 50},  {450, 450}, {50, 450},  {50, 50},
                                 {150, 150}, {350, 150}, {350, 350}, {150, 350}, {150, 150}};
    add(wt, U_WMRPOLYPOLYGON_set(2, counts, holed));
    const U_POINT16 bowtie[4] = {{550, 50}, {950, 450}, {950, 50}, {550, 450}};
    add(wt, U_WMRPOLYGON_set(4, bowtie));
    const uint16_t triangles[2] = {3, 3};
    const U_POINT16 two[6] = {{50, 550}, {250, 550}, {150, 750}, {300, 800}, {450, 800}, {375, 950}};
    add(wt, U_WMRPOLYPOLYGON_set(2, triangles, two));
    U_POINT16 star[151];
    for (int i = 0; i < 150; ++i) {
        const double a = 6.283185307179586 * i / 150, r = (i % 2) ? 120 : 200;
        star[i].x = (int16_t)(750 + r * __builtin_cos(a));
        star[i].y = (int16_t)(700 + r * __builtin_sin(a));
    }
    star[150] = star[0];
    add(wt, U_WMRPOLYGON_set(151, star));
    U_RECT16 r = {500, 920, 980, 990};
    add(wt, U_WMRRECTANGLE_set(r));
    add(wt, U_WMREOF_set());
    wmf_highwater(2); /* the header's object count: the pen and the brush */
    wmf_finish(wt);
    wmf_free(&wt);
}

static void glyph(const char *name, char *letter) {
    WMFTRACK *wt;
    wmf_start(name, 100000, 10000, &wt);
    wmf_header_append((U_METARECORD *)U_WMRHEADER_set(NULL, 0), wt, 1);
    U_POINT16 origin = {0, 0}, extent = {3000, 3000};
    add(wt, U_WMRSETWINDOWORG_set(origin));
    add(wt, U_WMRSETWINDOWEXT_set(extent));
    add(wt, U_WMRSETBKMODE_set(1));
    add(wt, U_WMRSETTEXTCOLOR_set(U_RGB(0, 0, 0)));
    add(wt, U_WMRSETTEXTALIGN_set(24)); /* baseline, left */
    U_FONT *font = U_FONT_set(-2000, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Helvetica");
    add(wt, U_WMRCREATEFONTINDIRECT_set(font));
    free(font);
    add(wt, U_WMRSELECTOBJECT_set(0));
    U_POINT16 at = {500, 2500};
    add(wt, U_WMRTEXTOUT_set(at, letter));
    add(wt, U_WMREOF_set());
    wmf_highwater(1);
    wmf_finish(wt);
    wmf_free(&wt);
}

int main(void) {
    walk();
    longFile();
    polygons();
    glyph("stroked-s.wmf", "S");
    glyph("stroked-e.wmf", "E");
    return 0;
}
