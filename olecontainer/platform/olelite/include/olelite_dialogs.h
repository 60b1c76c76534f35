// olelite: the OLE user-interface dialogs "Insert Object" and "Paste
// Special".  There is no screen: each dialog is answered by the next of a
// queue of scripted answers (OK with result flags, cancel, or a failure
// code); with none queued it is cancelled.  An accepted insert makes the
// object as the dialog would (OleCreate, a link to the file, or an object
// of the file's class) and reports the creation's result in sc.
#pragma once

#include "olelite_create.h"

#include <string>

inline constexpr UINT OLEUI_FALSE = 0, OLEUI_OK = 1, OLEUI_CANCEL = 2;
inline constexpr UINT OLEUI_ERR_STANDARDMIN = 100, OLEUI_ERR_STRUCTURENULL = 101,
                      OLEUI_ERR_STRUCTUREINVALID = 102, OLEUI_ERR_CBSTRUCTINCORRECT = 103;

inline constexpr DWORD IOF_SHOWHELP = 0x1, IOF_SELECTCREATENEW = 0x2, IOF_SELECTCREATEFROMFILE = 0x4,
                       IOF_CHECKLINK = 0x8, IOF_CHECKDISPLAYASICON = 0x10, IOF_CREATENEWOBJECT = 0x20,
                       IOF_CREATEFILEOBJECT = 0x40, IOF_CREATELINKOBJECT = 0x80, IOF_DISABLELINK = 0x100,
                       IOF_VERIFYSERVERSEXIST = 0x200, IOF_DISABLEDISPLAYASICON = 0x400, IOF_HIDECHANGEICON = 0x800;

struct OLEUIINSERTOBJECTA {
    DWORD cbStruct;
    DWORD dwFlags;  // in: options; out: the choices (IOF_SELECT*, IOF_CHECK*)
    HWND hWndOwner;
    LPCSTR lpszCaption;
    CLSID clsid;     // out: the class chosen
    LPSTR lpszFile;  // out: the file chosen (cut to cchFile - 1)
    UINT cchFile;
    IID iid;
    DWORD oleRender;
    FORMATETC* lpFormatEtc;
    IOleClientSite* lpIOleClientSite;
    IStorage* lpIStorage;
    void** ppvObj;
    HRESULT sc;         // out: the creation's result
    HGLOBAL hMetaPict;  // out: the icon picture (display as icon), the caller frees it
};
UINT OleUIInsertObjectA(OLEUIINSERTOBJECTA* dialog);
inline UINT OleUIInsertObject(OLEUIINSERTOBJECTA* dialog) { return OleUIInsertObjectA(dialog); }

inline constexpr DWORD OLEUIPASTE_PASTEONLY = 0x0, OLEUIPASTE_ENABLEICON = 0x10, OLEUIPASTE_PASTE = 0x200,
                       OLEUIPASTE_LINKANYTYPE = 0x400;
inline constexpr DWORD PSF_SHOWHELP = 0x1, PSF_SELECTPASTE = 0x2, PSF_SELECTPASTELINK = 0x4,
                       PSF_CHECKDISPLAYASICON = 0x8, PSF_DISABLEDISPLAYASICON = 0x10;

struct OLEUIPASTEENTRYA {
    FORMATETC fmtetc;
    LPCSTR lpstrFormatName;
    LPCSTR lpstrResultText;
    DWORD dwFlags;
    DWORD dwScratchSpace;
};
struct OLEUIPASTESPECIALA {
    DWORD cbStruct;
    DWORD dwFlags;  // in: options; out: PSF_SELECTPASTE or PSF_SELECTPASTELINK, PSF_CHECKDISPLAYASICON
    HWND hWndOwner;
    LPCSTR lpszCaption;
    IDataObject* lpSrcDataObj;
    OLEUIPASTEENTRYA* arrPasteEntries;
    int cPasteEntries;
    UINT* arrLinkTypes;
    int cLinkTypes;
    int nSelectedIndex;  // out
    BOOL fLink;          // out
    HGLOBAL hMetaPict;   // out, the caller frees it
    SIZEL sizel;
};
UINT OleUIPasteSpecialA(OLEUIPASTESPECIALA* dialog);
inline UINT OleUIPasteSpecial(OLEUIPASTESPECIALA* dialog) { return OleUIPasteSpecialA(dialog); }

namespace olelite {

// The next insert dialog's answer: result (OLEUI_OK, OLEUI_CANCEL or a
// failure), the choices, the class and the file.
struct InsertAnswer {
    UINT result = OLEUI_OK;
    DWORD flags = IOF_SELECTCREATENEW;
    CLSID clsid{};
    std::string file;
};
// The next paste-special dialog's answer: the entry chosen, paste link,
// display as icon.
struct PasteAnswer {
    UINT result = OLEUI_OK;
    int index = 0;
    bool link = false;
    bool asIcon = false;
};
void queueInsertAnswer(const InsertAnswer& answer);
void queuePasteAnswer(const PasteAnswer& answer);
// What the dialogs were shown with last (dwFlags, owner) and how often.
struct DialogSeen {
    size_t shown = 0;
    DWORD flags = 0;
    HWND owner = nullptr;
    int entries = 0;
};
DialogSeen insertDialogSeen();
DialogSeen pasteDialogSeen();
void resetDialogs();
// The icon picture of display-as-icon answers (a metafile picture).
HGLOBAL newIconPicture();

}  // namespace olelite
