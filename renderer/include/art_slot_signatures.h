// art_slot_signatures.h - the C prototype of every slot of the rendering
// command table ART_functions (203 slots) and of the dlmART* entry points,
// shared by the module, its tests and artscene.  ArtSlot<N>::type is slot
// N's function type; slots without an operation are void().
//
// Words: 32-bit integers are int32_t, floats single precision; records,
// matrices, vertices, pixels, sources, file names and outputs are addresses.
#pragma once

#include <cstdint>

namespace art {

// Valid slot numbers run from 0 to 202. GLISTOVA_SLOTS in glistova.h states the same size for the
// C side and sizes ART_functions there, so the two constants have to change together.
constexpr int kSlotCount = 203;

// The primary template answers for a slot number without a specialisation below, such as 23 or 53,
// and it does not check the range: ArtSlot<203>::type is also void(). Table entries have the type
// void (*)(void), so a caller casts entry N to a pointer to ArtSlot<N>::type first; calling a
// function through a type that differs from its own is undefined behaviour.
template <int Slot>
struct ArtSlot {
    using type = void();
};

// Turns one line of the list into an explicit specialisation; the semicolon after each use ends
// the struct. Listing a number twice is a compile error, while leaving one out is silent, because
// the primary template then supplies void().
#define ART_SLOT(n, ...) \
    template <>          \
    struct ArtSlot<n> {  \
        using type = __VA_ARGS__; \
    }

// Board and accumulation.
ART_SLOT(0, void());
// Parameter names document the call and are not part of the function type. Slots 144 and 151, for
// instance, are both void(float), so the compiler cannot notice when two such slots are swapped.
ART_SLOT(1, int32_t(int32_t table));
ART_SLOT(2, int32_t());
// The type carries no element count for weights, so caller and callee have to agree on it outside
// this prototype.
ART_SLOT(3, int32_t(int32_t columns, int32_t rows, float jitterX, float jitterY, const float* weights, int32_t mode));
ART_SLOT(4, void());
ART_SLOT(5, void());
ART_SLOT(6, void());
ART_SLOT(7, void());
// Meshes, strips, environment map.
ART_SLOT(8, void(int32_t kind));
ART_SLOT(9, void(int32_t count, int32_t format, const float* vertices, int32_t opcode));
ART_SLOT(10, void(int32_t count, int32_t format, const float* vertices));
ART_SLOT(11, void(const float* vertices));
ART_SLOT(12, void(int32_t value));
ART_SLOT(13, void(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f));
ART_SLOT(14, void(float x, float y, float z, float dx, float dy, float dz));
// Shadow maps.
ART_SLOT(15, void(int32_t a, int32_t b));
ART_SLOT(16, void(const float* record));
ART_SLOT(17, void(int32_t a, int32_t b, const float* transform));
// Has the same type as DlmCreateShadow at the end of this header, as slot 20 has that of
// DlmCloseShadow.
ART_SLOT(18, int32_t(int32_t a, int32_t b));
ART_SLOT(19, void(int32_t a));
ART_SLOT(20, void());
ART_SLOT(21, int32_t(int32_t a, int32_t b, const void* source));
// The double pointer lets the callee hand back the address of 32-bit words instead of filling a
// buffer of the caller.
ART_SLOT(22, int32_t(int32_t index, uint32_t** out));
// The list jumps from 22 to 27 here; slots 23 to 26 fall back to the primary template.
ART_SLOT(27, void());
ART_SLOT(28, void(float* out));
// Vertex arrays.
ART_SLOT(29, void(int32_t count, const float* vertices));
ART_SLOT(30, void(int32_t count, const float* vertices));
ART_SLOT(31, void(int32_t count, const float* vertices));
ART_SLOT(32, void(int32_t count, const float* vertices));
ART_SLOT(33, void(int32_t count, const float* vertices));
ART_SLOT(34, void(float x, float y, float z));
ART_SLOT(35, void());
// Render state, shading, lights.
ART_SLOT(36, void());
ART_SLOT(37, void(int32_t mode));
ART_SLOT(38, int32_t());
ART_SLOT(39, void(const float* surface));
ART_SLOT(40, void(float r, float g, float b));
// The light record is not const: glistova.h notes for dlmARTPutLight_func, which has this same
// type, that a distant light's words may be rewritten. The caller passes writable memory and keeps
// its own copy if it needs the old values.
ART_SLOT(41, int32_t(int32_t kind, int32_t index, float* light));
ART_SLOT(42, void(int32_t kind, int32_t index, int32_t state));
ART_SLOT(43, void(const float* vertex));
ART_SLOT(44, void(const float* vertex));
ART_SLOT(45, void(const float* vertex));
ART_SLOT(46, void(const float* vertex));
ART_SLOT(47, void());
// Textures.
ART_SLOT(48, void(int32_t binding));
ART_SLOT(49, void(float a, float b));
ART_SLOT(50, int32_t(const void* idSource, int32_t limitX, int32_t limitY, int32_t originX, int32_t originY));
ART_SLOT(51, void());
ART_SLOT(52, void(float a, float b, float c, float d, float e, float f, float g));
ART_SLOT(54, void(const uint8_t* colourMap));
ART_SLOT(55, void(int32_t count, const float* vertices));
// Surface iterators.
ART_SLOT(56, void(int32_t kind));
ART_SLOT(57, void(float ua, float ub, float va, float vb));
ART_SLOT(58, int32_t(int32_t a, int32_t b));
ART_SLOT(63, void());
ART_SLOT(67, int32_t(int32_t a, int32_t b));
ART_SLOT(68, int32_t(const float* matrix, int32_t slot));
ART_SLOT(69, int32_t(int32_t u, int32_t v));
ART_SLOT(70, void(const float* x, const float* y, const float* z));
ART_SLOT(71, void(int32_t a, int32_t b));
ART_SLOT(72, void(int32_t a, int32_t b));
ART_SLOT(73, void(float x, float y, float z));
ART_SLOT(74, void(float x, float y, float z));
// Width and height are addresses here, so they come back as results. Slot 109 takes them as plain
// values and puts the format before the path.
ART_SLOT(76, int32_t(const char* path, int32_t x, int32_t y, int32_t* width, int32_t* height));
// Window operations.
ART_SLOT(77, void());
ART_SLOT(78, void());
ART_SLOT(79, void());
ART_SLOT(80, void());
ART_SLOT(81, void(float r1, float g1, float b1, float r2, float g2, float b2, float r3, float g3, float b3,
                  float s));
ART_SLOT(82, void(float r, float g, float b, float a, float fr, float fg, float fb, float fa));
ART_SLOT(83, void(float r, float g, float b, float a, float fr, float fg, float fb, float fa));
ART_SLOT(84, void(float r, float g, float b, float a, float fr, float fg, float fb, float fa));
ART_SLOT(85, void(float r, float g, float b, float a, float fr, float fg, float fb, float fa));
ART_SLOT(86, void(int32_t a, int32_t b));
ART_SLOT(87, void(float x, float y, float z));
// Projection.
ART_SLOT(88, void(float a, float b, float nearValue, float farValue));
ART_SLOT(89, void(float x0, float x1, float y0, float y1, float nearValue, float farValue));
ART_SLOT(90, void(float x0, float x1, float y0, float y1, float nearValue, float farValue));
ART_SLOT(91, void(float x0, float x1, float y0, float y1));
ART_SLOT(92, void());
ART_SLOT(93, void());
// Slots 94 and 95 share this type with DlmPostMultProject, so the slot number alone tells them
// apart.
ART_SLOT(94, void(const float* matrix));
ART_SLOT(95, void(const float* matrix));
// Buffers and pixel transfers.
ART_SLOT(96, void(int32_t on));
ART_SLOT(97, void());
ART_SLOT(98, int32_t());
ART_SLOT(99, void());
ART_SLOT(100, void());
ART_SLOT(101, void(int32_t a, int32_t x, int32_t y));
ART_SLOT(102, void(int32_t a, int32_t x, int32_t y));
ART_SLOT(103, void(int32_t a, int32_t x, int32_t y));
ART_SLOT(104, void(int32_t a, int32_t x, int32_t y));
ART_SLOT(105, void(int32_t type, int32_t c));
ART_SLOT(106, void(int32_t x, int32_t y, const void* pixels, int32_t count, int32_t format));
ART_SLOT(107, int32_t(const char* path, int32_t initialX, int32_t initialY, int32_t pixels, int32_t lines,
                      int32_t formatFlags, int32_t targetX, int32_t targetY));
// Nothing in the type ties the size of out to count and format; the caller has to provide matching
// room.
ART_SLOT(108, int32_t(int32_t x, int32_t y, void* out, int32_t count, int32_t format));
ART_SLOT(109, int32_t(int32_t format, const char* path, int32_t x, int32_t y, int32_t width, int32_t height));
// Mode words, colours.
ART_SLOT(110, void(int32_t word));
ART_SLOT(111, void(int32_t word));
ART_SLOT(112, void(int32_t word));
ART_SLOT(113, void(int32_t word));
ART_SLOT(114, void(int32_t word));
ART_SLOT(115, void(float r, float g, float b));
ART_SLOT(116, void(int32_t a));
// Model-view matrices and views.
ART_SLOT(117, void(float px, float py, float pz, float ax, float ay, float az, float angle));
ART_SLOT(118, void(const float* record));
ART_SLOT(119, void());
ART_SLOT(120, void(const float* record));
ART_SLOT(121, void(const float* record));
// Slots 122 to 126 write through a bare address without a length. Of these, 123 and 126 also
// return an int32_t; the others report nothing.
ART_SLOT(122, void(float* out));
ART_SLOT(123, int32_t(float* out));
ART_SLOT(124, void(float* out));
ART_SLOT(125, void(float* out));
ART_SLOT(126, int32_t(float* out));
ART_SLOT(127, void(float a, float b, float c, float d, float e, float f, float g));
ART_SLOT(128, void(float a, float b, float c, float d, float e, float f, float g));
ART_SLOT(129, void(float a, float b, float c, float d, float e, float f));
ART_SLOT(130, void(float a, float b, float c, float d));
// Screen, render contexts, viewports.
ART_SLOT(131, int32_t(int32_t width, int32_t height));
ART_SLOT(132, void(int32_t* width, int32_t* height));
ART_SLOT(133, void(int32_t context));
// Both x values come before both y values, here as in slots 135 and 140. The arguments are plain
// int32_t, so passing x0, y0, x1, y1 would compile without a warning and mix up the axes.
ART_SLOT(134, void(int32_t x0, int32_t x1, int32_t y0, int32_t y1));
ART_SLOT(135, void(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t virtualScreen));
ART_SLOT(136, void());
ART_SLOT(137, void(float nearValue, float farValue));
ART_SLOT(138, int32_t());
ART_SLOT(139, int32_t());
ART_SLOT(140, void(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1));
ART_SLOT(141, void(float* nearValue, float* farValue));
ART_SLOT(142, void());
ART_SLOT(143, void());
// From here to slot 172 a slot takes a single float, except 147 and 154, which take three.
ART_SLOT(144, void(float x));
ART_SLOT(145, void(float y));
ART_SLOT(146, void(float z));
ART_SLOT(147, void(float x, float y, float z));
ART_SLOT(148, void(float degrees));
ART_SLOT(149, void(float degrees));
ART_SLOT(150, void(float degrees));
ART_SLOT(151, void(float x));
ART_SLOT(152, void(float y));
ART_SLOT(153, void(float z));
ART_SLOT(154, void(float x, float y, float z));
ART_SLOT(155, void(float x));
ART_SLOT(156, void(float y));
ART_SLOT(157, void(float z));
ART_SLOT(158, void(float x));
ART_SLOT(159, void(float y));
ART_SLOT(160, void(float z));
ART_SLOT(161, void(float x));
ART_SLOT(162, void(float y));
ART_SLOT(163, void(float z));
ART_SLOT(164, void(float x));
ART_SLOT(165, void(float y));
ART_SLOT(166, void(float z));
ART_SLOT(167, void(float x));
ART_SLOT(168, void(float y));
ART_SLOT(169, void(float z));
ART_SLOT(170, void(float x));
ART_SLOT(171, void(float y));
ART_SLOT(172, void(float z));
// Beyond this point the numbering is sparse: 173 to 187, 189 to 194, 200 and 201 have no
// specialisation.
ART_SLOT(188, void(int32_t on));
// Host glue.
ART_SLOT(195, void*(void* target));
ART_SLOT(196, void(int32_t on));
ART_SLOT(197, int32_t());
ART_SLOT(198, void(float scale, float offset));
ART_SLOT(199, void(void* entry));
// This is the last table entry, kSlotCount - 1. A specialisation with a higher number would
// compile but have no place in the table.
ART_SLOT(202, void(float a, float b, float c, float d, float e, float f, int32_t flags));

#undef ART_SLOT

// The dlmART* entry points.
using DlmCreateShadow = int32_t(int32_t a, int32_t b);
using DlmCloseShadow = void();
using DlmShade = void(int32_t mode);
using DlmPerspProject = void(float a, float b, float nearValue, float farValue);
using DlmPostMultProject = void(const float* matrix);
using DlmTextureOrigin = void(const double* origin);
using DlmSurface = void(const float* surface);
using DlmLightSwitch = void(int32_t kind, int32_t index, int32_t state);
using DlmRenderAreaLights = int32_t(int32_t view);
using DlmPutLight = int32_t(int32_t kind, int32_t index, float* light);

}  // namespace art
