/*
 * Stores the single link listener that the link messages notify, or null.
 */
#include "net/LinkListener.h"

static LinkListener* s_pLinkListener = nullptr;

void SetLinkListener(LinkListener* listener) { s_pLinkListener = listener; }
LinkListener* GetLinkListener() { return s_pLinkListener; }
