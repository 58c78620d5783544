// COM start-up for the thread. Nothing of COM needs setting up here; the calls are kept so the
// start-up and teardown keep their order.
#pragma once
#include "platform/win32/Types.h"

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
