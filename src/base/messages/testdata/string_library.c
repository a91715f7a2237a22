/* A string library for the tests of the interface language: "LangStr" stands
 * for the base library, "StrLang" for the program's. Built without its
 * routines (KAVLEN_NO_ROUTINES) it is a library that lacks them.
 *
 * Keys: group 99 has no texts (the buffer stays as it came); group 98 answers
 * with 300 characters, more than the capacity allows; every other key gets a
 * text that names the routine, the group and the number ("LangStr 2/24"),
 * except the few fixed texts below. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static void Put(unsigned char* buffer, int32_t capacity, const char* text) {
    size_t n = strlen(text);
    if (n > (size_t)capacity) n = (size_t)capacity;
    buffer[0] = (unsigned char)n;
    memcpy(buffer + 1, text, n);
}

static void Answer(const char* routine, int32_t group, int32_t number, unsigned char* buffer,
                   int32_t capacity, const char* fixed) {
    char text[400];
    if (group == 99) return;
    if (group == 98) {
        memset(text, 'x', 300);
        text[300] = 0;
    } else if (fixed) {
        snprintf(text, sizeof text, "%s", fixed);
    } else {
        snprintf(text, sizeof text, "%s %d/%d", routine, (int)group, (int)number);
    }
    Put(buffer, capacity, text);
}

#ifdef KAVLEN_NO_ROUTINES
EXPORT int SomethingElse(void) { return 1; }
#else
EXPORT void LangStr(int32_t group, int32_t number, unsigned char* buffer, int32_t capacity) {
    const char* fixed = 0;
    if (group == 1 && number == 0) fixed = "error number";
    if (group == 9 && number == 1) fixed = "First;;Third;Rest";
    Answer("LangStr", group, number, buffer, capacity, fixed);
}

EXPORT void StrLang(int32_t group, int32_t number, unsigned char* buffer, int32_t capacity) {
    const char* fixed = 0;
    if (group == 1001 && number == 1) fixed = "Invoice not found";
    if (group == 5 && number == 1) fixed = "Yes;No";
    if (group == 5 && number == 2) fixed = " One; ;Three";
    if (group == 7) fixed = "lower case";
    Answer("StrLang", group, number, buffer, capacity, fixed);
}
#endif
