// The text renderer on the recording device: a screen of 60 cached texts (the painters' steady
// state) and the cost of a text not yet cached, with its texture reused or made anew.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"

namespace {

const COLORREF kLightGrey = RGB(230, 230, 230);
const COLORREF kDarkGrey = RGB(50, 50, 50);

// A window, a recording device of 1024 x 768, the 12-pixel font and an initialised renderer.
struct TextBench {
    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    CTextRenderer* text = nullptr;

    TextBench() {
        setenv("BRIGHTMEADOW_DEVICE", "record", 1);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "TextRendererBench";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "TextRendererBench", "bench", WS_CAPTION, 0, 0, 1024, 768, nullptr, nullptr,
                                 nullptr, nullptr);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth = 1024;
        pp.BackBufferHeight = 768;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.hDeviceWindow = window;
        pp.Windowed = TRUE;
        if (d3d)
            d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                              &device);
        g_iScreenWidth = 1024;
        g_iScreenHeight = 768;
        g_hFont12 = CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, "");
        text = new CTextRenderer(device);
        text->Init();
    }
};

TextBench& Bench() {
    static TextBench* bench = new TextBench();
    return *bench;
}

void BM_ScreenOf60CachedTexts(benchmark::State& state) {
    TextBench& b = Bench();
    if (b.device == nullptr) {
        state.SkipWithError("no recording device");
        return;
    }
    b.text->FlushCache();
    auto drawScreen = [&] {
        b.text->AgeCache();
        for (int i = 0; i < 60; ++i)
            b.text->DrawText(1, 20 + (i % 3) * 300, 20 + (i / 3) * 30, 255, kLightGrey, kDarkGrey, "Label %d : %s", i,
                             "some value");
    };
    drawScreen();
    for (auto _ : state) drawScreen();
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_ScreenOf60CachedTexts)->Unit(benchmark::kMicrosecond);

// Each iteration draws a text never drawn before into the least used entry. Two frames of ageing
// per text keep one entry below the "drawn in the last frame" mark. With one length the entry's
// texture fits the new picture and is reused; with three lengths in turn (128 entries cycle
// through them) every miss makes a texture of another size.
void BM_CacheMiss(benchmark::State& state) {
    TextBench& b = Bench();
    if (b.device == nullptr) {
        state.SkipWithError("no recording device");
        return;
    }
    static const char* const kTails[] = {"", "-and-some-more", "-and-quite-a-lot-more-than-that-again"};
    const int lengths = (int)state.range(0);
    b.text->FlushCache();
    unsigned serial = 0;
    int drawn = 0;
    for (auto _ : state) {
        b.text->AgeCache();
        b.text->AgeCache();
        ++serial;
        drawn += b.text->DrawText(1, 20, 20, 255, kLightGrey, kDarkGrey, "Miss %08u%s", serial,
                                  kTails[serial % (unsigned)lengths]) >= 0;
    }
    if (drawn != (int)state.iterations()) state.SkipWithError("a text was not drawn");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheMiss)->Arg(1)->ArgName("sizes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheMiss)->Arg(3)->ArgName("sizes")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
