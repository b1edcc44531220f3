#ifndef _KORVANE_PLATFORM_H_
#define _KORVANE_PLATFORM_H_

// The engine's standard-library layer: the `d` string, character, formatting
// and memory functions. Every engine file reaches libc through these.

#include <cstdarg>
#include <new>
#include "platform/types.h"

//------------------------------------------------------------------ strings
U32  dStrlen(const char* str);                 // null gives 0
U32  dStrlen(const UTF16* str);                // 16-bit length; null gives 0
char* dStrcpy(char* dst, const char* src);
char* dStrncpy(char* dst, const char* src, U32 len);
char* dStrcat(char* dst, const char* src);
char* dStrncat(char* dst, const char* src, U32 len);
S32  dStrcmp(const char* a, const char* b);
S32  dStrcmp(const UTF16* a, const UTF16* b);
S32  dStrncmp(const char* a, const char* b, U32 len);
S32  dStricmp(const char* a, const char* b);   // -1, 0 or 1
S32  dStrnicmp(const char* a, const char* b, U32 len);
const char* dStrchr(const char* str, S32 c);
char*       dStrchr(char* str, S32 c);
const char* dStrrchr(const char* str, S32 c);
char*       dStrrchr(char* str, S32 c);
const char* dStrstr(const char* str, const char* pattern);
char*       dStrstr(char* str, const char* pattern);
U32  dStrcspn(const char* str, const char* set);
char* dStrtok(char* str, const char* delim);
char* dStrupr(char* str);
char* dStrlwr(char* str);
void dStrrev(char* str);
void dItoa(S32 value, char* buffer);           // buffer of at least 12 bytes
/// Joins a null-terminated list of texts into dst, at most size - 1 characters.
char* dStrcpyl(char* dst, U32 size, ...);
char* dStrdup_r(const char* src, const char* fileName, U32 lineNumber);
#define dStrdup(s) dStrdup_r(s, __FILE__, __LINE__)

S32  dAtoi(const char* str);                   // null gives 0
F32  dAtof(const char* str);                   // null gives 0
bool dAtob(const char* str);

/// Bounded formatting: stores at most size - 1 characters and a zero, and
/// returns the number of characters stored (never more).
S32  dSprintf(char* buffer, U32 size, const char* format, ...) __attribute__((format(printf, 3, 4)));
S32  dVsprintf(char* buffer, U32 size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
S32  dSscanf(const char* buffer, const char* format, ...);
S32  dPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool dIsdigit(char c);
bool dIsalpha(char c);
bool dIsalnum(char c);
bool dIsspace(char c);
char dToupper(char c);
char dTolower(char c);

void dQsort(void* base, U32 count, U32 size, S32 (*compare)(const void*, const void*));

/// Name of a font character set (0..18).
const char* getCharSetName(S32 charSet);

//------------------------------------------------------------------ memory
void* dMalloc_r(dsize_t size, const char* fileName, U32 lineNumber);
void* dRealloc_r(void* block, dsize_t size, const char* fileName, U32 lineNumber);
void  dFree(void* block);
#define dMalloc(size)         dMalloc_r(size, __FILE__, __LINE__)
#define dRealloc(block, size) dRealloc_r(block, size, __FILE__, __LINE__)

void* dMemcpy(void* dst, const void* src, dsize_t size);
void* dMemmove(void* dst, const void* src, dsize_t size);
void* dMemset(void* dst, S32 c, dsize_t size);
S32   dMemcmp(const void* a, const void* b, dsize_t size);

/// Forces the C numeric locale so numbers in scripts and files never depend
/// on the user's locale. Called once at start-up (and by the test runner).
void dForceCNumericLocale();

#endif
