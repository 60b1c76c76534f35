// dlmARTPutLight_func: a distant light attenuated for the atmosphere (air
// mass after Kasten and Young) with its sky record, when the render mode,
// the sun's height, the host's mode byte and the render information block
// ask for it; then the light goes to ARTput_light_source.
#include "art_glue.h"
#include "glistova.h"
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "vennadok.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kDistantLight = 1;
constexpr uint32_t kAttenuationFlag = 0x200000;

// Byte offsets in the render information block.
enum RenderInfoField {
    INFO_FLAGS = 144,
    INFO_EXTINCTION = 192,
    INFO_SKY_SIGN = 208,
    INFO_FIRST_FLOAT = 216,
    INFO_MODE_WORDS = 216,  // + 4 x render mode
    INFO_SKY = 256,         // six doubles
};

// Byte offsets in the light record.
enum LightField {
    LIGHT_FIRST = 0,
    LIGHT_AIR_MASS = 4,
    LIGHT_EXTINCTION = 8,
    LIGHT_DIRECTION_Z = 20,
    LIGHT_COLOUR = 24,
    LIGHT_ATTENUATION = 36,
    LIGHT_GAIN = 40,
    LIGHT_SAMPLES = 48,
};

template <class T>
T read(const unsigned char* block, int offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

template <class T>
void write(float* light, int offset, T value) {
    std::memcpy(reinterpret_cast<unsigned char*>(light) + offset, &value, sizeof value);
}

// The render mode of the current render context's view: bits 7-9 and, above
// them, bits 27-29; contexts without a view have none.
int renderMode() {
    if (artState.current >= ZEL_MAX_VIEWS) return 0;
    const uint32_t word = tcbP->views[artState.current].modeWord;
    return static_cast<int>(((word >> 7) & 7) | (((word >> 27) & 7) << 3));
}

const unsigned char* renderInfoBlock() {
    unsigned char value[32] = {};
    if (zelCExpression_getValue(value, 0, "&gorvex_renderInfo", 32) != 0) return nullptr;
    uint64_t address = 0;
    std::memcpy(&address, value + 8, sizeof address);
    return reinterpret_cast<const unsigned char*>(static_cast<uintptr_t>(address));
}

void attenuate(float* light, const unsigned char* info, int mode) {
    // A direction longer than 1 is out of asin's domain.
    const double z = std::fmin(static_cast<double>(read<float>(reinterpret_cast<unsigned char*>(light), LIGHT_DIRECTION_Z)), 1.0);
    const double k = read<double>(info, INFO_EXTINCTION);
    const double heightDegrees = std::asin(z) * *fc_180overpiP + 6.07995;
    const double airMass = 1.0 / (0.50572 * std::pow(heightDegrees, -1.6364) + z);
    const double e = 0.1 / (0.0045 * airMass + 1.0);
    const double f = std::exp(-(e * k * airMass));
    for (int i = 0; i < 3; ++i) {
        const int offset = LIGHT_COLOUR + 4 * i;
        write(light, offset, static_cast<float>(read<float>(reinterpret_cast<unsigned char*>(light), offset) * f));
    }
    write(light, LIGHT_SAMPLES, read<int32_t>(info, INFO_MODE_WORDS + 4 * mode));
    write(light, LIGHT_FIRST, static_cast<float>(read<double>(info, INFO_FIRST_FLOAT)));
    write(light, LIGHT_AIR_MASS, static_cast<float>(airMass));
    write(light, LIGHT_EXTINCTION, static_cast<float>(k));
    write(light, LIGHT_ATTENUATION, static_cast<float>(e));
    write(light, LIGHT_GAIN, static_cast<float>(1.0 / f));

    float sky[6];
    for (int i = 0; i < 6; ++i) sky[i] = static_cast<float>(read<double>(info, INFO_SKY + 8 * i));
    const int32_t flags = read<int32_t>(info, INFO_SKY_SIGN) < 0 ? 2 : 0;
    artCall<202>(sky[0], sky[1], sky[2], sky[3], sky[4], sky[5], flags);
}

}  // namespace

extern "C" DLM_EXPORT int32_t dlmARTPutLight_func(int32_t kind, int32_t index, float* light) {
    if (kind == kDistantLight) {
        write(light, LIGHT_SAMPLES, int32_t{0});
        const int mode = renderMode();
        const float z = read<float>(reinterpret_cast<unsigned char*>(light), LIGHT_DIRECTION_Z);
        if (mode >= 5 && mode <= 7 && z > 0.0f && pelk_modesP != nullptr && pelk_modesP[0] != 0) {
            const unsigned char* info = renderInfoBlock();
            if (info != nullptr && (read<uint32_t>(info, INFO_FLAGS) & kAttenuationFlag) != 0) {
                attenuate(light, info, mode);
            }
        }
    }
    return artCall<41>(kind, index, light);
}
