// The OSMesa oracle (see gl_oracle.h).
#include "gl_oracle.h"

#include <GL/osmesa.h>

#include <cstdlib>
#include <vector>

namespace renderertest {

namespace {

struct OracleContext {
    OSMesaContext context = nullptr;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(64 * 64 * 4);
    OracleContext() {
        // llvmpipe on the calling thread: a test that forks a child to run
        // OSMesa of its own then finds no rasterizer threads missing there.
        setenv("LP_NUM_THREADS", "0", 0);
        context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
        if (context != nullptr && !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, 64, 64)) {
            OSMesaDestroyContext(context);
            context = nullptr;
        }
    }
    ~OracleContext() {
        if (context != nullptr) OSMesaDestroyContext(context);
    }
};

}  // namespace

bool glOracle_ready() {
    static OracleContext oracle;
    return oracle.context != nullptr &&
           OSMesaMakeCurrent(oracle.context, oracle.buffer.data(), GL_UNSIGNED_BYTE, 64, 64);
}

std::array<float, 16> glOracle_matrix(GLenum which) {
    float columns[16];
    glGetFloatv(which, columns);
    std::array<float, 16> rows{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) rows[i * 4 + j] = columns[j * 4 + i];
    }
    return rows;
}

void glOracle_multiplyRows(const float* rows) {
    float columns[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) columns[j * 4 + i] = rows[i * 4 + j];
    }
    glMultMatrixf(columns);
}

}  // namespace renderertest

// OSMesa keeps a few blocks of its own after its last context is gone;
// LeakSanitizer is told to leave those alone (the hook is unused without it).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\n";
}
