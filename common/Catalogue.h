// The message catalogues "Data\Message.cat" and "Data\Message2.cat": one zlib stream each of
// CR LF separated lines, addressed by line number from 1.
#pragma once
#include "platform/win32/Types.h"

#define CATALOGUE_BYTES 2097152
#define CATALOGUE_LINES 2048
#define CATALOGUE_NO_LINE 0xFFFFFFFFu

extern char* g_pMessageText;
extern char* g_pMessage2Text;
extern DWORD g_aMessageOffset[CATALOGUE_LINES];
extern DWORD g_aMessage2Offset[CATALOGUE_LINES];

// Loads one catalogue file into a newly allocated text block (its text, at most 2 MB, and a NUL)
// and fills its offset table.
// Returns 1, or 0 (nothing is left allocated) when the file is missing, empty or damaged.
int LoadCatalogue(const char* path, char** text, DWORD* offsets);
// Splits inflated text in place (backslash-n becomes CR LF, CR LF ends a line) and fills the
// offset table; lines beyond the table's 2,047 are left without an entry.
void SplitCatalogueText(char* text, DWORD length, DWORD* offsets);
// Both catalogues, as the start-up loads them from g_szCurrentDir. Returns 1 or 0.
int LoadCatalogues();
void FreeCatalogues();

// Line n of "Data\Message.cat" / "Data\Message2.cat"; the empty text for a line the catalogue
// does not hold, for n outside 1 to 2,047 and once the catalogues are freed.
const char* CatalogueLine(int n);
const char* Catalogue2Line(int n);
// Line n used as a printf format: the line when each of its conversions takes the argument
// passed at its place ('i' an int, 's' a text, in order), else the built-in format. A data file
// never drives printf beyond the arguments given.
const char* CatalogueFormat(int catalogueLine, const char* arguments, const char* builtIn);
