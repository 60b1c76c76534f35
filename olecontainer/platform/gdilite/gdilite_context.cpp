// gdilite: the calls either device context answers, handed to the context
// of the handle.
#include "gdilite_context.h"

#include "gdilite_dc.h"

namespace {

std::shared_ptr<GdiDc> contextOf(HDC dc) { return w32lite::findHandleOf<GdiDc>(static_cast<HANDLE>(dc)); }

}  // namespace

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    // Held here, so that the object outlives any lock the context takes.
    auto o = w32lite::findHandleOf<GdiDrawObject>(static_cast<HANDLE>(object));
    auto c = contextOf(dc);
    if (!o || !c) return nullptr;
    return c->select(object, o);
}

int SetBkMode(HDC dc, int mode) {
    auto c = contextOf(dc);
    return c ? c->setBackgroundMode(mode) : 0;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    auto c = contextOf(dc);
    if (!c || text == nullptr || length < 0) return FALSE;
    return c->textOut(x, y, text, length);
}
