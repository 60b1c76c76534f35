// The host's completion bar (dialog -400): open, update, close.  Used from
// the host's thread only.
#include "bramhold.h"

namespace {

constexpr int kCompletionBarDialog = -400;

void* g_bar = nullptr;

}  // namespace

extern "C" {

int bramholdUtil_openCompletionBar(const char* text) {
    if (text != nullptr) zelOutput_printf(1, "%s", text);
    g_bar = zelDialog_find(kCompletionBarDialog, 0);
    if (g_bar == nullptr) return 1;
    int32_t words[2] = {0, 0};
    zelDialog_hookDialogSendUserMsg(g_bar, -10603, words);
    zelDialog_hookDialogSendUserMsg(g_bar, -10601, nullptr);
    return 0;
}

int bramholdUtil_updateCompletionBar(const char* text, int percent) {
    if (g_bar == nullptr) return 0;
    return zelDialog_updateCompletionBar(g_bar, text, percent);
}

int bramholdUtil_closeCompletionBar(void) {
    if (g_bar == nullptr) return 0;
    zelDialog_closeCompletionBar(g_bar);
    if (void* dialog = zelDialog_find(kCompletionBarDialog, 0)) {
        zelDialog_hookDialogSendUserMsg(dialog, 10601, nullptr);
    }
    zelOutput_error("");
    g_bar = nullptr;
    return 0;
}

}  // extern "C"
