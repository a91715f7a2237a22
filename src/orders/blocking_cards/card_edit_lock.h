#pragma once
// The mark of a station that has a blocking card in its edit dialog. The
// card file carries none (byte 43 of a card stays zero): the station holds,
// on a handle of the card file of its own, an exclusive lock on one byte
// named by the card's key, beyond any record and below the share-mode bytes.
// Another station's take-out of the card finds the byte locked and refuses;
// a station that dies lets go with its handle.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_handle.h"

namespace kavlen {

class CardEditLock {
public:
    // False when another station holds the card (or the file cannot be opened).
    bool Take(const std::string& cardFileName, std::string_view key);
    void Release();
    bool Held() const { return handle_.IsOpen(); }

private:
    FileHandle handle_;
};

// The byte of the card file that the edit lock of `key` takes.
std::uint64_t CardEditLockByte(std::string_view key);

}  // namespace kavlen
