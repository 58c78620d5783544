// COM start-up for the thread: nothing to set up, the calls keep the start-up's order.
#include "platform/win32/Com.h"

HRESULT CoInitialize(LPVOID) { return S_OK; }

void CoUninitialize() {}
