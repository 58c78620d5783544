// Message boxes: SDL's, with the buttons asked for; without a display one line "caption: text"
// on standard error, answered as if the first button was pressed.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/WindowInternal.h"

using namespace window_internal;

namespace {

std::string Utf8Of(const char* text) {
    size_t len = std::strlen(text);
    // Room for three bytes for each code page byte and one more; only the n bytes the conversion
    // reports become the text.
    std::vector<char> out(len * 3 + 1);
    int n = ConvertCodePageToUtf8(text, out.data(), static_cast<int>(out.size()));
    return std::string(out.data(), static_cast<size_t>(n));
}

bool BoxesUnavailable() {
    // A setting of exactly "1" forces the standard error line, as does video that fails to start
    // or runs headless.
    const char* off = std::getenv("BRIGHTMEADOW_NO_MESSAGEBOX");
    if (off && std::strcmp(off, "1") == 0) return true;
    return !EnsureVideo() || VideoIsHeadless();
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const char* body = text ? text : "";
    const char* title = caption ? caption : "Error";
    // The low four bits of type choose the buttons and the next four the icon; first is the answer
    // given when no box is shown, e.g. IDYES for MB_YESNO.
    UINT buttons = type & 0x0F;
    int first = buttons == MB_YESNO ? IDYES : IDOK;

    if (!BoxesUnavailable()) {
        std::string utf8Body = Utf8Of(body), utf8Title = Utf8Of(title);
        SDL_MessageBoxButtonData data[2];
        int count = 0;
        // Return and Escape are tied to the first and second buttons; with a single OK, both go to
        // it.
        int closed = IDOK;  // what closing the box without a button gives
        if (buttons == MB_YESNO) {
            data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
            data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
            count = 2;
            closed = IDNO;
        } else if (buttons == MB_OKCANCEL) {
            data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
            data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
            count = 2;
            closed = IDCANCEL;
        } else {
            data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
            count = 1;
        }
        UINT icon = type & 0xF0;
        Uint32 flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                       : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                : SDL_MESSAGEBOX_INFORMATION;
        SDL_MessageBoxData box{};
        box.flags = flags;
        box.window = GetSdlWindow(owner);
        box.title = utf8Title.c_str();
        box.message = utf8Body.c_str();
        box.numbuttons = count;
        box.buttons = data;
        int pressed = -1;
        // pressed stays -1 when the box is closed without a button, which maps to closed; if SDL
        // cannot show the box, the standard error line below is used instead.
        if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed < 0 ? closed : pressed;
    }

    std::string line = Utf8Of(title) + ": " + Utf8Of(body);
    // Line breaks in the caption or text become spaces, so each message stays on one line.
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return first;
}
