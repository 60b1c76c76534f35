// The module's settings (filled by bramholdUtil_getConfiguration), the
// host texts loaded with them, and the printer bound by initialize.
#pragma once

#include <atomic>
#include <cstdint>

namespace bramhold {

struct BramholdSettings {
    // Debug
    int32_t debugLogLevel;  // trace classes of log_printf
    int32_t debugOleLevel;
    int32_t createWmfxlateLogFile;
    int32_t boxAuxShapes;
    int32_t debugBreak;
    int32_t showNativeWindow;
    int32_t createWmfDiskFiles;
    // Config
    int32_t startOleThread;
    int32_t changeMenus;
    int32_t objectsOnPasteSpecialMenu;
    int32_t windowsToStrokeText;
    int32_t allowFilledBackgroundText;
    int32_t doesBlackAndWhiteInvert;
    int32_t addWhiteBackground;
    int32_t allowFullImageFill;
    int32_t enableViewFillAttribute;
    int32_t enableViewGraphicGroupLock;
    int32_t enableElementLock;
    int32_t createObjectsAsCells;
    int32_t fillPatternedAreas;
    int32_t useILockBytes;
    int32_t useInterCharacterSpacing;
    int32_t useWindowsColorMatch;
    int32_t activateAfterPaste;
    int32_t crossHatchModifiers;
    double crossHatchSpace1;
    double crossHatchSpace2;
    double crossHatchAngle1;  // radians
    double crossHatchAngle2;
    int32_t ipcTimeout;  // milliseconds
    int32_t autoSaveMethod;
    int32_t autoSaveInterval;  // milliseconds
    int32_t saveOleFileInDgnFile;
    int32_t keepTempOleFile;
    char oleFileSuffix[100];
};

// Texts of the host's string list 2, loaded with the settings.
struct HostTexts {
    char pasteSpecialEmbedded[100];         // 5
    char pasteSpecialLinked[100];           // 4
    char pasteSpecialMetafilePicture[100];  // 6
    char substitutingFont[400];             // 7
    char messageFromLiveLinks[100];         // 9
    char object[100];                       // 10
};

// The one settings record of the module: zero until the first
// configuration call.  Written on the host's thread only.
extern BramholdSettings g_settings;
inline BramholdSettings& settings() { return g_settings; }
HostTexts& hostTexts();

// A setting read from any thread (settings are written on the host's
// thread while the OLE thread may read them).
inline int32_t setting(const int32_t& field) {
    return std::atomic_ref<const int32_t>(field).load(std::memory_order_relaxed);
}
inline double setting(const double& field) {
    return std::atomic_ref<const double>(field).load(std::memory_order_relaxed);
}
template <class T>
void storeSetting(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// The host's console printer, or null when initialize found none.
using HostPrinter = int (*)(const char* format, ...);
HostPrinter hostPrinter();
void bindHostPrinter(HostPrinter printer);

}  // namespace bramhold
