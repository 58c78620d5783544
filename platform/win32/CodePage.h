// The one double-byte code page of all text: catalogues, the wire, typed text and the clipboard.
// The default is the Korean double-byte code page "CP949"; the environment variable
// BRIGHTMEADOW_CODEPAGE names another one that iconv knows (it must be double-byte with lead
// bytes of 0x81 and above). Unicode is used only to find glyphs and to talk to SDL.
#pragma once
#include <string>

#include "platform/win32/Types.h"

// The code page's name as iconv knows it.
const char* CodePageName();
// Whether a byte is the lead byte of a double-byte character.
BOOL IsDBCSLeadByte(BYTE byte);
// The character after the one at p (a lead byte followed by a NUL counts as one byte).
unsigned char* _mbsinc(const unsigned char* p);
// How many bytes the first count characters of text take (stopping at its NUL).
size_t _mbsnbcnt(const unsigned char* text, size_t count);
// Conversions between the code page and UTF-8; characters that do not convert become '?'.
std::string CodePageToUtf8(const char* text, size_t length);
std::string Utf8ToCodePage(const char* text, size_t length);
