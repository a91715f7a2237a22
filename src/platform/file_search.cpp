/*
 * Searches a folder by wildcard mask and attributes. FindFirst reads the whole folder once, keeps
 * the sorted matches in a state held by the caller's record and returns the first through
 * FindNext, which copies out one entry per call. Files created or removed later therefore don't
 * change a running search. EntryFound only answers whether something matches, and falls back on
 * the same listing when a direct look at the path doesn't settle it.
 */
#include "platform/file_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/run_folder.h"
#include "platform/windows_error.h"

namespace kavlen {

// The matches of one search; next is the index FindNext hands out, so it equals entries.size()
// once all are given.
struct SearchState {
    std::vector<SearchRec> entries;
    std::size_t next = 0;
};

namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool Match(std::string_view mask, std::string_view name) {
    // Iterative wildcard match with back-tracking to the last "*".
    std::size_t m = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || Upper(mask[m]) == Upper(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // Let the last star swallow one more character and retry the rest of the mask. With
            // "A*B" and "AXBB" the star first takes nothing, then "X"; the first B uses up the
            // mask with a character left over, so the star takes "XB" and the last B matches. Only
            // the latest star needs retrying, which keeps this free of recursion.
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

// The attributes FindFirst reports for an entry.
int EntryAttributes(std::string_view name, const struct stat& st) {
    int attr = S_ISDIR(st.st_mode) ? kFaDirectory : kFaArchive;
    if ((st.st_mode & S_IWUSR) == 0 && !S_ISLNK(st.st_mode)) attr |= kFaReadOnly;
    if (!name.empty() && name[0] == '.') attr |= kFaHidden;
    return attr;
}

// Only these four kinds can keep an entry out, and asking for one adds it to the plain files
// instead of selecting it alone. Read-only and archive entries pass whatever attr says.
int ExcludedAttributes(int attr) {
    return ~attr & (kFaHidden | kFaSysFile | kFaVolumeID | kFaDirectory);
}

bool LessCaseBlind(const SearchRec& a, const SearchRec& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return Upper(x) < Upper(y); });
}

}  // namespace

bool MatchFileMask(std::string_view mask, std::string_view name) {
    if (mask == "*.*" || mask == "*") return true;
    if (Match(mask, name)) return true;
    // A trailing ".*" also accepts a name without a dot: "README.*" finds "README".
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return Match(mask.substr(0, mask.size() - 2), name);
    return false;
}

int FindFirst(std::string_view programMask, int attr, SearchRec& rec) {
    FindClose(rec);
    std::size_t cut = programMask.find_last_of("\\/:");
    // The separator stays with the folder: "DATA\*.DAT" splits into "DATA\" and "*.DAT".
    std::string folder(cut == std::string_view::npos ? std::string_view{}
                                                     : programMask.substr(0, cut + 1));
    std::string_view mask =
        cut == std::string_view::npos ? programMask : programMask.substr(cut + 1);
    if (mask.empty()) return kErrorFileNotFound;
    std::string hostFolder = folder.empty() ? std::string(".") : HostPath(folder);

    DIR* dir = opendir(hostFolder.c_str());
    if (!dir)
        return errno == ENOENT || errno == ENOTDIR ? kErrorPathNotFound
                                                   : WindowsErrorFromErrno(errno);
    const int excluded = ExcludedAttributes(attr);
    auto state = std::make_shared<SearchState>();
    while (dirent* e = readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || name == kRunMarkerName) continue;
        if (!MatchFileMask(mask, name)) continue;
        struct stat st;
        // A link is described as itself, not its target, so it gets size 0 below. An entry deleted
        // since readdir returned it fails here and is skipped.
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        SearchRec found;
        found.name = std::string(name);
        found.size = S_ISREG(st.st_mode) ? st.st_size : 0;
        found.time = DosStampOf(st.st_mtime);
        found.attr = EntryAttributes(name, st);
        if ((found.attr & excluded) != 0) continue;
        state->entries.push_back(std::move(found));
    }
    closedir(dir);
    if (state->entries.empty()) return kErrorFileNotFound;
    // readdir promises no order, so sorting makes the results predictable.
    std::sort(state->entries.begin(), state->entries.end(), LessCaseBlind);
    rec.state = std::move(state);
    return FindNext(rec);
}

bool EntryFound(std::string_view programMask, int attr) {
    const std::size_t cut = programMask.find_last_of("\\/:");
    const std::string_view mask =
        cut == std::string_view::npos ? programMask : programMask.substr(cut + 1);
    if (!mask.empty() && mask.find_first_of("*?") == std::string_view::npos && mask != "." &&
        mask != ".." && mask != kRunMarkerName) {
        // A name without wildcards matches only itself, whatever the case:
        // the path layer's look (its own spelling, else one reading of the
        // folder) is the search. Only an entry the attributes leave out
        // sends the question on to the listing, where another spelling of
        // the name may pass.
        const std::optional<std::string> path = FoundHostPath(programMask);
        if (!path) return false;
        struct stat st;
        // lstat matches the listing's no-follow lookup, so both routes judge a link alike.
        if (lstat(path->c_str(), &st) == 0 &&
            (EntryAttributes(mask, st) & ExcludedAttributes(attr)) == 0)
            return true;
    }
    SearchRec rec;
    const bool found = FindFirst(programMask, attr, rec) == kNoError;
    FindClose(rec);
    return found;
}

int FindNext(SearchRec& rec) {
    // At the end, or without an open search, the record's fields keep their last values.
    if (!rec.state || rec.state->next >= rec.state->entries.size()) return kErrorNoMoreFiles;
    auto state = rec.state;
    const SearchRec& e = state->entries[state->next++];
    rec.time = e.time;
    rec.size = e.size;
    rec.attr = e.attr;
    rec.name = e.name;
    return kNoError;
}

void FindClose(SearchRec& rec) {
    // Harmless to repeat; a later FindNext reports no more files.
    rec.state.reset();
}

}  // namespace kavlen
