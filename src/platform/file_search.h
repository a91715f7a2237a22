#pragma once
// The file search of the original platform: FindFirst with a mask such as
// "C:\WORK12\*.*" and an attribute mask, FindNext, FindClose.
//
// Masks follow the Windows rule, whatever the case of the names: "*" stands
// for any run of characters, "?" for one, "*.*" for every name, and a mask
// ending in ".*" also matches the name without an extension. Plain files and
// symbolic links are always found (a link is reported as what it is, never
// followed); folders only when the attribute mask has kFaDirectory, names
// beginning with "." (hidden) only with kFaHidden. "." and ".." are never
// reported. Entries come in the order of their names, case-blind.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kavlen {

inline constexpr int kFaReadOnly = 0x01;
inline constexpr int kFaHidden = 0x02;
inline constexpr int kFaSysFile = 0x04;
inline constexpr int kFaVolumeID = 0x08;
inline constexpr int kFaDirectory = 0x10;
inline constexpr int kFaArchive = 0x20;
inline constexpr int kFaAnyFile = 0x3F;

struct SearchRec {
    std::uint32_t time = 0;  // DOS date-time stamp
    std::int64_t size = 0;
    int attr = 0;
    std::string name;  // the entry's own name, without the folder
    std::shared_ptr<struct SearchState> state;
};

// 0 and the first entry; 2 when nothing matches, 3 when the folder is missing.
int FindFirst(std::string_view programMask, int attr, SearchRec& rec);
// 0 and the next entry, 18 when there are no more.
int FindNext(SearchRec& rec);
void FindClose(SearchRec& rec);

// Whether FindFirst would find an entry. A name without wildcards is looked
// at in its own spelling first; the folder is read only when that misses.
bool EntryFound(std::string_view programMask, int attr);

// The Windows mask rule above, for one name.
bool MatchFileMask(std::string_view mask, std::string_view name);

}  // namespace kavlen
