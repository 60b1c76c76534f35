// artscene_probe.so: a stand-in renderer for the artscene tests.  A few
// entry-point slots and exports answer from their arguments, so the tests
// see how artscene passes integers, floats, addresses, texts, outputs and
// stored addresses; slot 7 leaves a "Drux" block behind.
#include "art_slot_signatures.h"
#include "vennadok.h"

#include <cstdlib>
#include <cstring>

namespace {

// Filled through slot 81 and read back through slot 28, so the floats survive between two separate
// calls.
float tenFloats[10];
int32_t shadeMode = 0;
uint32_t shadowWords[3] = {7, 8, 9};
void* initBlock = nullptr;

// The block stays held until art_exit frees it. Adding 100 shows the caller both that its argument
// arrived and that the result came back.
int32_t art_init(int32_t table) {
    initBlock = memutilFuncsP->alloc(64, "Drux");
    return table + 100;
}
void art_exit() {
    memutilFuncsP->free(initBlock);
    initBlock = nullptr;
}
int32_t art_status() { return 42; }
int32_t art_accumulate(int32_t columns, int32_t rows, float jx, float jy, const float* weights, int32_t mode) {
    // Each argument gets its own decimal digit: 1, 2, 3, 4, weights[1] = 5 and mode 6 give 123456,
    // so swapped arguments show at once.
    return static_cast<int32_t>(columns * 100000 + rows * 10000 + jx * 1000 + jy * 100 + weights[1] * 10 + mode);
}
void art_leak() { memutilFuncsP->alloc(16, "Drux"); }
// A negative index comes back as the result with a null address. Any other index yields the
// module's own three words, which the caller must not free.
int32_t art_shadowBuffer(int32_t index, uint32_t** out) {
    *out = index < 0 ? nullptr : shadowWords;
    return index < 0 ? index : 3;
}
void art_copyTen(float* out) { std::memcpy(out, tenFloats, sizeof tenFloats); }
int32_t art_shadeMode() { return shadeMode; }
int32_t art_texture(const char* path, int32_t x, int32_t y, int32_t* width, int32_t* height) {
    *width = x;
    *height = y;
    return static_cast<int32_t>(std::strlen(path));
}
// Ten floats are more than the eight that x86-64 Linux passes in registers, so the last two travel
// on the stack.
void art_gradient(float a, float b, float c, float d, float e, float f, float g, float h, float i, float j) {
    const float values[10] = {a, b, c, d, e, f, g, h, i, j};
    std::memcpy(tenFloats, values, sizeof values);
}
// x0 is read before it is written, so the caller's input value must arrive; the other three are
// outputs only.
void art_viewport(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1) {
    *x0 += 1;
    *x1 = -2;
    *y0 = 3;
    *y1 = 0x7fffffff;
}
void art_depthRange(float* nearValue, float* farValue) {
    *nearValue = -1.0f;
    *farValue = 0.1f;
}
void* art_target(void* target) { return target; }

}  // namespace

extern "C" {

DLM_EXPORT int32_t dlmARTgorvexInfo = 0;
// The 1 is just a non-null mark and is never followed here.
DLM_EXPORT void* dlmARTrender_gwP = reinterpret_cast<void*>(1);

DLM_EXPORT void (*DRUXexit[art::kSlotCount])() = {};

// Reports both exported variables as this module sees them: mode 2 with dlmARTgorvexInfo 3 and a
// null dlmARTrender_gwP stores 3009.
DLM_EXPORT void dlmARTShade_func(int32_t mode) { shadeMode = mode + dlmARTgorvexInfo * 1000 + (dlmARTrender_gwP == nullptr ? 7 : 0); }

// The table loses the real signatures, so a caller must cast each slot back to its own type. Slots
// not set here stay null.
DLM_EXPORT int initialize(intptr_t, intptr_t, void*, int32_t) {
    using Entry = void (*)();
    DRUXexit[0] = reinterpret_cast<Entry>(&art_exit);
    DRUXexit[1] = reinterpret_cast<Entry>(&art_init);
    DRUXexit[2] = reinterpret_cast<Entry>(&art_status);
    DRUXexit[3] = reinterpret_cast<Entry>(&art_accumulate);
    DRUXexit[7] = reinterpret_cast<Entry>(&art_leak);
    DRUXexit[22] = reinterpret_cast<Entry>(&art_shadowBuffer);
    DRUXexit[28] = reinterpret_cast<Entry>(&art_copyTen);
    DRUXexit[38] = reinterpret_cast<Entry>(&art_shadeMode);
    DRUXexit[76] = reinterpret_cast<Entry>(&art_texture);
    DRUXexit[81] = reinterpret_cast<Entry>(&art_gradient);
    DRUXexit[140] = reinterpret_cast<Entry>(&art_viewport);
    DRUXexit[141] = reinterpret_cast<Entry>(&art_depthRange);
    DRUXexit[195] = reinterpret_cast<Entry>(&art_target);
    // The variable only has to exist, even if empty, for the refusal with 5. The table is already
    // filled by then.
    return std::getenv("ARTSCENE_PROBE_REFUSE") != nullptr ? 5 : 0;
}

}  // extern "C"
