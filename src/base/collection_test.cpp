/*
 * Exercises the list classes through their public operations: positions, growth, ownership, sorted
 * search and the byte form on a stream. The fixtures lean on a test item that keeps a static count
 * of live instances and a log of the order they are freed in; both are reset before a fixture test
 * and the count must be back at zero after it. Stream tests write a collection to a temporary file
 * and compare the bytes with a fixed form, or put bytes into the file and load them. Many cases
 * run from small tables, where the failure message names the entry.
 */
#include "base/collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/abstract_operation.h"
#include "base/files/dos_stream.h"
#include "base/messages/message_box_script.h"
#include "base/sorted_collection.h"
#include "base/string_collection.h"
#include "base/text/code_page_literal.h"
#include "base/text/short_string.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// An object item that counts its live instances and records the order in
// which they are freed.
class TNumber : public TBaseObject {
public:
    explicit TNumber(std::int16_t value = 0) {
        ObjectWord = value;
        ++live;
    }
    // FreeItem deletes through a TBaseObject pointer, so the count and the log depend on this
    // destructor being virtual. The log is written here, while ObjectWord still holds its value.
    ~TNumber() override {
        --live;
        freed.push_back(ObjectWord);
    }
    static inline int live = 0;
    // Shared by all instances and never cleared by the items themselves, so a test that reads it
    // relies on SetUp for an empty start.
    static inline std::vector<int> freed;
};

class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        TNumber::live = 0;
        TNumber::freed.clear();
    }
    // Runs after the test body has returned, when its local collections have already freed what
    // they held. A positive count means an item nobody freed, a negative one an item freed more
    // than once.
    void TearDown() override { EXPECT_EQ(TNumber::live, 0) << "items leaked or freed twice"; }
};

// Sorted by ObjectWord.
class TNumbers : public TSortedCollection {
public:
    using TSortedCollection::TSortedCollection;
    // Both keys must point at 16-bit values, which is why the tests search with the address of a
    // std::int16_t.
    int Compare(Key key1, Key key2) override {
        auto a = *static_cast<const std::int16_t*>(key1);
        auto b = *static_cast<const std::int16_t*>(key2);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // The key is the address of a field inside the item, so it is valid only while that item
    // lives.
    Key KeyOf(Item item) override { return &static_cast<TNumber*>(item)->ObjectWord; }
};

// Reads through each item without a null check, so it suits only lists with no empty positions.
std::vector<int> Words(const TCollection& c) {
    std::vector<int> words;
    for (std::int32_t i = 0; i < c.Count(); ++i) words.push_back(c.ItemAt<TNumber>(i)->ObjectWord);
    return words;
}

// Accepts a position without a string: ItemText gives an empty text for it.
std::vector<std::string> Texts(const TCollection& c) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < c.Count(); ++i) texts.emplace_back(ItemText(c.At(i)));
    return texts;
}

TEST_F(CollectionTest, PositionsOutsideTheListRaiseTheIndexErrorAndChangeNothing) {
    TCollection c(4, 4);
    for (int i = 1; i <= 3; ++i) c.Insert(new TNumber(i));
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    // Lives on the stack, so a collection must never free it. DeleteAndFree looks the item up
    // first and raises with -1, the result of IndexOf, before reaching FreeItem.
    TNumber outsider(9);
    const Case cases[] = {
        {"At(-1)", [&] { c.At(-1); }, "List index out of bounds (-1)"},
        {"At(Count)", [&] { c.At(3); }, "List index out of bounds (3)"},
        {"AtDelete(Count)", [&] { c.AtDelete(3); }, "List index out of bounds (3)"},
        {"AtFree(-2)", [&] { c.AtFree(-2); }, "List index out of bounds (-2)"},
        {"AtInsert(Count+1)", [&] { c.AtInsert(4, &outsider); }, "List index out of bounds (4)"},
        {"DeleteAndFree(absent)", [&] { c.DeleteAndFree(&outsider); },
         "List index out of bounds (-1)"},
    };
    for (const Case& k : cases) {
        try {
            k.call();
            ADD_FAILURE() << k.name << " raised nothing";
        } catch (const EListError& e) {
            EXPECT_STREQ(e.what(), k.message) << k.name;
        }
        // The bounds checks come before any change to the list, so the same three items must stand
        // after each refused call.
        EXPECT_EQ(Words(c), (std::vector<int>{1, 2, 3})) << k.name;
    }
    // Three items in the list plus the outsider.
    EXPECT_EQ(TNumber::live, 4) << "the outsider was freed";
    EXPECT_EQ(c.IndexOf(&outsider), -1);
}

TEST_F(CollectionTest, GrowthFollowsDeltaOrTheListsOwnRule) {
    struct Case {
        std::int32_t limit, delta, grown;
    };
    // The expected limits follow Grow: 5 + 10 = 15 by Delta. With a Delta of 0 the first step
    // leaves the list full, so its own rule adds 4 at 8, 16 at 64, and 100 / 4 = 25 at 100.
    for (const Case& k :
         {Case{5, 10, 15}, Case{8, 0, 12}, Case{64, 0, 80}, Case{100, 0, 125}, Case{0, 0, 4}}) {
        TCollection c(k.limit, k.delta);
        // Fills the list exactly to its limit. Grow returns early while there is room, so the
        // limit must not move until the next insert.
        for (int i = 0; i < k.limit; ++i) c.AtInsert(0, nullptr);
        EXPECT_EQ(c.Limit(), k.limit);
        c.AtInsert(c.Count(), nullptr);
        EXPECT_EQ(c.Limit(), k.grown) << "limit " << k.limit << " delta " << k.delta;
    }

    // Empty positions added at once grow the list by the same steps as
    // single inserts, from an empty list and from one holding items.
    for (const Case& k : {Case{5, 10, 0}, Case{8, 0, 0}, Case{70, 10, 0}, Case{0, 0, 0}}) {
        for (const std::int32_t held : {0, 3}) {
            for (const std::int32_t added : {0, 1, 7, 65, 1000}) {
                // Twin lists, one grown by single inserts and one by AppendEmpty. With limit 5,
                // Delta 10 and 7 positions added to an empty list, AppendEmpty adds a run of 5,
                // grows to 15, then adds a run of 2; the single inserts reach 15 as well.
                TCollection one(k.limit, k.delta), all(k.limit, k.delta);
                for (int i = 0; i < held; ++i) {
                    one.AtInsert(0, nullptr);
                    all.AtInsert(0, nullptr);
                }
                for (int i = 0; i < added; ++i) one.AtInsert(one.Count(), nullptr);
                all.AppendEmpty(added);
                EXPECT_EQ(all.Count(), held + added);
                EXPECT_EQ(all.Limit(), one.Limit())
                    << "limit " << k.limit << " delta " << k.delta << " adding " << added;
            }
        }
    }
    // The first position fits in the limit of 1. For the second, Grow computes 1 - 1 = 0, which is
    // below Count, and raises the capacity error.
    TCollection capped(1, -1);
    EXPECT_THROW(capped.AppendEmpty(2), EListError);
    EXPECT_EQ(capped.Count(), 1) << "the positions before the refused one stay";

    TCollection shrinking(2, -1);
    shrinking.Insert(new TNumber(1));
    shrinking.Insert(new TNumber(2));
    auto* third = new TNumber(3);
    // A plain Insert that raises does not free the item, so the pointer is still valid for the
    // InsertOrFree below, which frees it and passes the exception on. It must not be used after
    // that.
    EXPECT_THROW(shrinking.Insert(third), EListError);
    EXPECT_EQ(shrinking.Count(), 2);
    EXPECT_THROW(shrinking.InsertOrFree(third), EListError);
    EXPECT_EQ(TNumber::live, 2) << "an item the list refused is freed, not lost";
    try {
        shrinking.SetLimit(1);
        ADD_FAILURE();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List capacity out of bounds (1)");
    }
}

TEST_F(CollectionTest, ItemsAreFreedOnlyByTheFreeingOperations) {
    auto c = std::make_unique<TCollection>(10, 10);
    std::vector<TNumber*> n;
    for (int i = 1; i <= 6; ++i) {
        n.push_back(new TNumber(i));
        c->Insert(n.back());
    }
    c->AtDelete(0);  // handed back
    EXPECT_EQ(TNumber::live, 6);
    // AtDelete gave item 1 back, so deleting it is the caller's job; it becomes the first entry in
    // the log.
    delete n[0];
    c->AtFree(0);  // item 2
    c->DeleteAndFree(n[3]);
    EXPECT_EQ(TNumber::freed, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Words(*c), (std::vector<int>{3, 5, 6}));

    c->FreeAll();
    EXPECT_EQ(TNumber::freed, (std::vector<int>{1, 2, 4, 3, 5, 6})) << "in position order";
    EXPECT_EQ(c->Count(), 0);
    // FreeAll empties the list but keeps its capacity.
    EXPECT_EQ(c->Limit(), 10);

    auto* seven = new TNumber(7);
    auto* eight = new TNumber(8);
    c->Insert(seven);
    c->Insert(eight);
    c->DeleteAll();
    EXPECT_EQ(TNumber::live, 2) << "DeleteAll hands the items back";
    // Only this item goes back into the list, so the destructor frees 7 while 8 remains for the
    // test to delete.
    c->Insert(seven);
    c.reset();  // the destructor frees what is left
    EXPECT_EQ(TNumber::live, 1);
    delete eight;
}

TEST_F(CollectionTest, SearchLandsOnTheFirstOfEqualKeys) {
    TNumbers c(10, 10);
    std::int32_t index = -7;
    std::int16_t key = 5;
    EXPECT_FALSE(c.Search(&key, index));
    // Even when nothing is found the index is set: it is the position where the key would be
    // inserted, 0 in an empty list.
    EXPECT_EQ(index, 0);

    c.Duplicates = true;
    std::vector<TNumber*> twenties;
    // The list becomes 10, 20, 30 after three inserts. Each further 20 goes in at position 1, in
    // front of the equal ones already there.
    for (int v : {30, 20, 10, 20, 20}) {
        auto* item = new TNumber(static_cast<std::int16_t>(v));
        if (v == 20) twenties.push_back(item);
        c.Insert(item);
    }
    EXPECT_EQ(Words(c), (std::vector<int>{10, 20, 20, 20, 30}));
    // The later an equal item came, the further in front it stands.
    EXPECT_EQ(c.At(1), twenties[2]);
    EXPECT_EQ(c.At(3), twenties[0]);

    struct Case {
        std::int16_t key;
        bool found;
        std::int32_t index;
    };
    // With 10, 20, 20, 20, 30 in the list, 20 gives the first of its run at 1, the absent 25 gives
    // 4, where 30 stands, and 40 gives 5, which is Count.
    for (const Case& k : {Case{20, true, 1}, Case{10, true, 0}, Case{5, false, 0},
                          Case{25, false, 4}, Case{30, true, 4}, Case{40, false, 5}}) {
        EXPECT_EQ(c.Search(&k.key, index), k.found) << k.key;
        EXPECT_EQ(index, k.index) << k.key;
    }

    EXPECT_EQ(c.IndexOf(twenties[0]), 3);
    // Has the same key as three items but a different address: IndexOf must match the reference,
    // not just the key.
    TNumber stranger(20);
    EXPECT_EQ(c.IndexOf(&stranger), -1);

    // Changes only how later inserts behave; the three equal items already present stay.
    c.Duplicates = false;
    auto* another = new TNumber(10);
    c.Insert(another);
    EXPECT_EQ(c.Count(), 5) << "an equal key is not inserted without duplicates";
    EXPECT_EQ(c.IndexOf(another), -1);
    // Five items in the list, the stranger and the refused item.
    EXPECT_EQ(TNumber::live, 7) << "and not freed: it stays the caller's";
    EXPECT_FALSE(c.InsertOrFree(another));
    EXPECT_EQ(TNumber::live, 6);
    EXPECT_TRUE(c.InsertOrFree(new TNumber(15)));
    EXPECT_EQ(c.IndexOf(c.At(1)), 1);
}

TEST_F(CollectionTest, CompareOfASortedCollectionMustBeSupplied) {
    MessageBoxScript boxes;
    TSortedCollection c(4, 4);
    // AtInsert places the item without comparing. It is needed so that the Insert below has
    // something to compare with.
    c.AtInsert(0, new TNumber(1));
    auto* item = new TNumber(2);
    try {
        c.Insert(item);
        ADD_FAILURE() << "Insert went on without a Compare";
    } catch (const EAbstractError& e) {
        EXPECT_EQ(e.Operation(), "Compare");
        EXPECT_EQ(e.ErrorNumber(), 210);
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Nutno přepsat metodu \"Compare\""_win);
    EXPECT_EQ(c.Count(), 1);
    // Insert raised before taking the item, so the test still owns it.
    delete item;
}

TEST(StringCollection, OrdinalOrderByUnsignedBytes) {
    struct Case {
        std::string a, b;
        int order;
    };
    // A prefix sorts before the longer text, and bytes compare as unsigned: 0xA0 is 160 and
    // follows "b" at 98, whereas a signed char would put it first.
    for (const Case& k :
         {Case{"", "", 0}, Case{"", "A", -1}, Case{"AB", "ABA", -1}, Case{"b", "Ab", 1},
          Case{"\xA0", "b", 1}, Case{"abc", "abc", 0}, Case{"abd", "abc", 1}}) {
        EXPECT_EQ(CompareOrdinal(k.a, k.b), k.order) << k.a << " / " << k.b;
    }
    TStringCollection c(4, 4);
    EXPECT_EQ(c.Compare(nullptr, nullptr), 0);
}

TEST(StringCollection, SearchGivesThePositionAndAnswerOfTheSortedSearch) {
    // Equal texts, no string (as an empty text), a prefix and bytes above 7F.
    TStringCollection c(4, 4);
    c.Duplicates = true;
    for (const char* s : {"b", "Ab", "b", "\xA0", "A", "", "Ab", "b"}) c.Insert(new std::string(s));
    c.Insert(nullptr);
    for (const std::string key :
         {"", "0", "A", "AA", "Ab", "Ac", "a", "b", "ba", "\x9F", "\xA0", "\xA0\xA0", "\xFF"}) {
        std::int32_t fast = -1, sorted = -1;
        const bool found = c.Search(&key, fast);
        // The qualified call bypasses the override and runs the base search on the same list.
        // Position as well as answer must agree, also for absent keys, since the position decides
        // where an insert goes.
        EXPECT_EQ(found, c.TSortedCollection::Search(&key, sorted)) << key;
        EXPECT_EQ(fast, sorted) << key;
    }
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"", "", "A", "Ab", "Ab", "b", "b", "b", "\xA0"}));
    std::int32_t index = -1;
    EXPECT_TRUE(c.Search(nullptr, index)) << "no string searches as the empty text";
    EXPECT_EQ(index, 0);
    const std::string b = "b";
    EXPECT_TRUE(c.Search(&b, index));
    EXPECT_EQ(index, 5) << "the first of the equal texts";
}

// --- streams

std::string Bytes(std::initializer_list<int> bytes) {
    // Built byte by byte because the data contains zeros, at which a string made from a plain
    // literal would end.
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// A string collection as it lies in a file: Status 0, Count 4, Limit 10,
// Delta 5, the strings "", "Ab", "b", "\xA0" in order, Duplicates 0.
const std::string kStringsFile = Bytes({0x00, 0x00, 0x04, 0x00, 0x0A, 0x00, 0x05, 0x00,  //
                                        0x00,                                            //
                                        0x02, 'A', 'b',                                  //
                                        0x01, 'b',                                       //
                                        0x01, 0xA0,                                      //
                                        0x00});

class StreamTest : public CollectionTest {
protected:
    // The inner block destroys the stream before the file is read back.
    std::string Stored(const TCollection& c) {
        {
            TDOSStream out(path_, kStreamCreate);
            c.Store(out);
            EXPECT_EQ(out.Status, 0);
        }
        return ReadFileBytes(path_);
    }
    // Loads the bytes into the collection; returns the stream's Status.
    std::int32_t LoadFrom(const std::string& bytes, TCollection& c) {
        WriteFileBytes(path_, bytes);
        TDOSStream in(path_, kStreamOpenRead);
        c.Load(in);
        return in.Status;
    }
    TempDir tmp_;
    // Uses tmp_, which must therefore be declared before it.
    std::string path_ = tmp_.File("LIST.DAT");
};

TEST_F(StreamTest, StringCollectionStoresAndLoadsTheFixedForm) {
    TStringCollection c(10, 5);
    for (const char* s : {"b", "\xA0", "Ab"}) c.Insert(new std::string(s));
    c.Insert(nullptr);  // no string: stored as an empty one
    EXPECT_EQ(Stored(c), kStringsFile);

    TStringCollection loaded(1, 1);
    // Set to the opposite of the stored byte, so that the check below proves the byte was read.
    loaded.Duplicates = true;
    EXPECT_EQ(LoadFrom(kStringsFile, loaded), 0);
    EXPECT_EQ(Texts(loaded), (std::vector<std::string>{"", "Ab", "b", "\xA0"}));
    EXPECT_NE(loaded.At(0), nullptr) << "an empty string loads as a string";
    EXPECT_EQ(loaded.Limit(), 10);
    EXPECT_EQ(loaded.Delta, 5);
    EXPECT_FALSE(loaded.Duplicates);
}

TEST_F(StreamTest, LoadingResortsAndDropsEqualKeysWithoutDuplicates) {
    // Count 3: "b", "a", "b", then Duplicates 1.
    const std::string file = Bytes({0x00, 0x00, 0x03, 0x00, 0x03, 0x00, 0x01, 0x00,  //
                                    0x01, 'b', 0x01, 'a', 0x01, 'b', 0x01});
    // The Duplicates byte follows the items, so while they load the collection's own value, false
    // here, decides whether the second "b" is taken.
    TStringCollection c(3, 1);
    EXPECT_EQ(LoadFrom(file, c), 0);
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"a", "b"}));  // the second "b" is freed
    EXPECT_TRUE(c.Duplicates) << "the byte after the items";
}

TEST_F(StreamTest, LongStringsAreCutAndTheHeaderFitsSixteenBits) {
    TStringCollection c(40000, 0x12345);
    c.Status = -2;
    c.Insert(new std::string(300, 'x'));
    std::string bytes = Stored(c);
    // Status -2 is FE FF and Count is 1. The limit 40000 is written as 32767, FF 7F, and of Delta
    // 0x12345 only 0x2345 is kept, as 45 23.
    EXPECT_EQ(bytes.substr(0, 8), Bytes({0xFE, 0xFF, 0x01, 0x00, 0xFF, 0x7F, 0x45, 0x23}));
    EXPECT_EQ(bytes.substr(8), "\xFF" + std::string(255, 'x') + '\0');

    TStringCollection reloaded(1, 0x70000);
    EXPECT_EQ(LoadFrom(bytes, reloaded), 0);
    EXPECT_EQ(reloaded.Status, -2);
    EXPECT_EQ(reloaded.Limit(), 32767);
    // The upper half, 0x70000, stays from the constructor and 0x2345 comes from the stream.
    EXPECT_EQ(reloaded.Delta, 0x72345) << "only the low half of Delta is read";

    // One item more than the 16-bit count allows. Store checks the count before it writes the
    // header, so the file stays empty.
    TCollection tooMany(kMaxStoredItems + 1, 0);
    for (int i = 0; i <= kMaxStoredItems; ++i) tooMany.Insert(nullptr);
    TDOSStream out(tmp_.File("BIG.DAT"), kStreamCreate);
    EXPECT_THROW(tooMany.Store(out), EListError);
    EXPECT_EQ(out.Size(), 0) << "nothing half-written";
}

// An object item with fields of its own: the word, a 32-bit value, a String[5].
class TLine : public TNumber {
public:
    // Fields are written in the order Load reads them: 2 bytes for the word, 4 for the value and 6
    // for the raw string, its length byte and all five characters. Changing either method means
    // changing the other and kLineBytes.
    void Store(TDOSStream& s) const override {
        TBaseObject::Store(s);
        s.WriteInt32(Value);
        s.Write(&Code, sizeof Code);
    }
    void Load(TDOSStream& s) override {
        TBaseObject::Load(s);
        Value = s.ReadInt32();
        s.Read(&Code, sizeof Code);
    }
    std::int32_t Value = 0;
    ShortString<5> Code;
};

class TLines : public TCollection {
public:
    using TCollection::TCollection;
    // Gives Load an empty item to fill; the base version returns none, and Load then expects a
    // string collection.
    std::unique_ptr<TBaseObject> GetItem() override { return std::make_unique<TLine>(); }
};

// Status 7, Count 2, Limit 4, Delta 3; items (2000, 0x01020304, "AB") and
// (-1, -2, "").
const std::string kLinesFile =
    Bytes({0x07, 0x00, 0x02, 0x00, 0x04, 0x00, 0x03, 0x00,  //
           0xD0, 0x07, 0x04, 0x03, 0x02, 0x01, 0x02, 'A',  'B', 0, 0, 0,
           0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0,    0,   0, 0, 0});
constexpr std::size_t kLineBytes = 12;

TEST_F(StreamTest, ObjectItemsStoreAndLoadTheirOwnFields) {
    TLines c(4, 3);
    c.Status = 7;
    auto* a = new TLine;
    a->ObjectWord = 2000;
    a->Value = 0x01020304;
    a->Code.Assign("AB", true);
    auto* b = new TLine;
    b->ObjectWord = -1;
    b->Value = -2;
    c.Insert(a);
    c.Insert(b);
    EXPECT_EQ(Stored(c), kLinesFile);

    TLines loaded(0, 0);
    EXPECT_EQ(LoadFrom(kLinesFile, loaded), 0);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Status, 7);
    auto* first = loaded.ItemAt<TLine>(0);
    EXPECT_EQ(first->ObjectWord, 2000);
    EXPECT_EQ(first->Value, 0x01020304);
    EXPECT_EQ(first->Code.Str(), "AB");
    EXPECT_EQ(loaded.ItemAt<TLine>(1)->Value, -2);

    // Without a GetItem that makes items, the object items cannot be read.
    TCollection plain(0, 0);
    // Load raises at the first item, after the header has been applied but before an item is
    // created.
    EXPECT_THROW(LoadFrom(kLinesFile, plain), EListError);
    EXPECT_EQ(plain.Count(), 0);
}

TEST_F(StreamTest, TruncatedStreamLoadsTheWholeItemsAndReportsStatus) {
    for (std::size_t length = 0; length < kLinesFile.size(); ++length) {
        TLines c(0, 0);
        EXPECT_EQ(LoadFrom(kLinesFile.substr(0, length), c), -1) << length;
        // Counts the items that lie completely within the cut file: at 25 bytes, (25 - 8) / 12 =
        // 1. The partly read item is freed by its unique_ptr in Load and does not enter the list.
        std::size_t whole = length < 8 ? 0 : (length - 8) / kLineBytes;
        EXPECT_EQ(c.Count(), static_cast<std::int32_t>(whole)) << length;
    }
    // Stops before the length at which only the Duplicates byte is absent, so at least one byte of
    // the items is cut off in each round.
    for (std::size_t length = 0; length < kStringsFile.size() - 1; ++length) {
        TStringCollection c(0, 0);
        EXPECT_EQ(LoadFrom(kStringsFile.substr(0, length), c), -1) << length;
    }
}

TEST_F(StreamTest, GarbledHeadersAndLengthsStopSafely) {
    // A count far beyond the items present: the items there, then Status -1.
    std::string manyItems = kStringsFile;
    // Bytes 2 and 3 hold Count, low byte first, so it becomes 32767 and only the stream's Status
    // ends the loop.
    manyItems[2] = '\xFF';
    manyItems[3] = '\x7F';
    TStringCollection c(0, 0);
    EXPECT_EQ(LoadFrom(manyItems, c), -1);
    EXPECT_EQ(c.Count(),
              4);  // "" "Ab" "b" "\xA0"; the last byte read as a fifth empty string is a duplicate
    EXPECT_FALSE(c.Duplicates);

    // A length byte beyond the end of the file.
    TStringCollection d(0, 0);
    EXPECT_EQ(LoadFrom(Bytes({0, 0, 1, 0, 1, 0, 1, 0, 200, 'x', 'y'}), d), -1);
    EXPECT_EQ(d.Count(), 0);

    // A negative count reads no items.
    TStringCollection e(0, 0);
    // FF FF is read as the signed count -1, so the item loop does not start and the stream's
    // Status stays 0.
    EXPECT_EQ(LoadFrom(Bytes({0, 0, 0xFF, 0xFF, 1, 0, 1, 0, 0}), e), 0);
    EXPECT_EQ(e.Count(), 0);

    // A capacity below the items present is the list's capacity error.
    TStringCollection f(0, 0);
    f.Insert(new std::string("kept"));
    try {
        // Load calls SetLimit before it changes Status, Delta or the items, so a refused limit
        // leaves the collection as it was.
        LoadFrom(Bytes({0, 0, 1, 0, 0xFF, 0xFF, 1, 0, 1, 'x', 0}), f);
        ADD_FAILURE();
    } catch (const EListError& err) {
        EXPECT_STREQ(err.what(), "List capacity out of bounds (-1)");
    }
    EXPECT_EQ(Texts(f), (std::vector<std::string>{"kept"}));
}

TEST_F(StreamTest, MissingFileLoadsNothing) {
    TDOSStream in(tmp_.File("NONE.DAT"), kStreamOpenRead);
    TStringCollection c(0, 0);
    // The header read comes short, so Load returns before touching the collection.
    c.Load(in);
    EXPECT_EQ(in.Status, -1);
    EXPECT_EQ(c.Count(), 0);
}

}  // namespace
}  // namespace kavlen
