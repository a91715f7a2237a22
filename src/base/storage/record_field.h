#pragma once
// A field of the record that TIndexedFile hands its descendants untyped: the
// record hooks (IsActive, SetActive, IsLocked, SetLocked) take the record as
// void*. RecordField names the field by its member pointer, which names the
// record's type too, so the cast from the engine's buffer is written once,
// here, and a hook is one line:
//
//     using OrderFlags = RecordField<&OrderRecord::flags>;
//     bool OrderFile::IsActive(const void* r) { return OrderFlags::Has(r, kOrderActive); }
//     void OrderFile::SetActive(void* r, bool on) { OrderFlags::Put(r, kOrderActive, on); }
//     // a mark byte of its own: 1 live, 0 deleted
//     bool BlockingCardFile::IsActive(const void* r) {
//         return RecordField<&BlockingCardRecord::live>::Get(r) == 1;
//     }
//
// The records are packed, so a field may lie at any offset: its bytes are
// copied in and out, never read through a reference of the field's type.

#include <cstring>

namespace kavlen {

template <class Member>
struct RecordMemberTraits;
template <class Record_, class Field_>
struct RecordMemberTraits<Field_ Record_::*> {
    using Record = Record_;
    using Field = Field_;
};

template <auto Member>
struct RecordField {
    using Record = typename RecordMemberTraits<decltype(Member)>::Record;
    using Field = typename RecordMemberTraits<decltype(Member)>::Field;

    static Field Get(const void* record) {
        Field value;
        std::memcpy(&value, &(static_cast<const Record*>(record)->*Member), sizeof value);
        return value;
    }
    static void Set(void* record, Field value) {
        std::memcpy(&(static_cast<Record*>(record)->*Member), &value, sizeof value);
    }
    // A flag word: whether any bit of the mask is set.
    static bool Has(const void* record, Field mask) { return (Get(record) & mask) != 0; }
    // A flag word: the mask's bits set or cleared, the others kept.
    static void Put(void* record, Field mask, bool on) {
        const Field value = Get(record);
        Set(record, static_cast<Field>(on ? value | mask : value & ~mask));
    }
};

}  // namespace kavlen
