// Opening a list window over 65,000 keys and scrolling to the last line,
// offscreen. The window draws rows from the bound collection as they come
// into view (the model holds only the row count), so the cost should not grow
// with the list. Three runs in the same program:
//
//   File     the whole agenda path: the indexed file opened, its 65,000 keys
//            loaded into a TAccessCollectionF, the list window created, shown
//            and painted, End to the last line and painted again.
//   Window   the same window over a collection already in memory: the cost of
//            the window alone.
//   Peers    a QListView over a QAbstractListModel, the form a Qt program
//            would choose, shown, painted and scrolled to the end the same
//            way: for File, its model reads the 65,000 keys from SQLite (a
//            table keyed by the key, read in key order); for Window, its
//            model holds the same keys in memory.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/access_collection.h"
#include "base/storage/access_collection_file.h"
#include "base/storage/indexed_file.h"
#include "bench_ratio.h"
#include "sqlite_statement.h"
#include "ui/dialogs/list_box_dialog.h"

namespace {

using namespace kavlen;

constexpr int kKeys = 65000;

#pragma pack(push, 1)
struct Order {
    std::uint8_t keyLength = 0;
    char key[13] = {};
    std::uint8_t flags = 1;  // live
    char data[17] = {};
};
#pragma pack(pop)
static_assert(sizeof(Order) == 32);
constexpr std::int32_t kOrderLen = sizeof(Order);

class OrderFile : public TIndexedFile {
public:
    bool IsActive(const void* record) override {
        return (static_cast<const Order*>(record)->flags & 1) != 0;
    }
    bool IsLocked(const void* record) override {
        return (static_cast<const Order*>(record)->flags & 2) != 0;
    }
    void SetLocked(void* record, bool locked) override {
        auto& flags = static_cast<Order*>(record)->flags;
        flags = static_cast<std::uint8_t>(locked ? flags | 2 : flags & ~2);
    }
};

std::string KeyText(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "OBJ%010d", n * 7);
    return text;
}

// The orders file of 65,000 records, made once.
struct OrdersFile {
    OrdersFile() {
        char name[] = "/tmp/kavlen-list-bench-XXXXXX";
        folder = mkdtemp(name);
        path = folder + "/OBJ.DAT";
        OrderFile file;
        std::uint8_t header[kOrderLen] = {};
        file.InitRewrite(path, kOrderLen, 50, header);
        for (int i = 0; i < kKeys; ++i) {
            Order order;
            SetRecordKey(&order, kOrderLen, KeyText(i));
            std::memset(order.data, 'x', sizeof order.data);
            file.WriteSE(&order);
        }
        file.CloseIS();
    }
    ~OrdersFile() { std::filesystem::remove_all(folder); }
    std::string folder, path;
};

const OrdersFile& Orders() {
    static const OrdersFile orders;
    return orders;
}

// The keys in memory, the lines of the window.
class KeyList : public TAccessCollection {
public:
    KeyList() : TAccessCollection(kKeys, 1000) {
        HoldStrings();
        for (int i = 0; i < kKeys; ++i) AtInsert(Count(), new std::string(KeyText(i)));
    }
    void FreeItem(Item item) override { FreeString(item); }
    void GetText(std::int32_t index, std::string& line) override {
        line = *ItemAt<std::string>(index);
    }
};

// Shows the window, paints it, goes to the last line and paints again.
void ShowAndScrollToEnd(QWidget* window, QAbstractItemView* list) {
    window->show();
    QApplication::processEvents();
    window->repaint();
    list->setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(list, &end);
    QApplication::processEvents();
    window->repaint();
}

void CheckAtEnd(benchmark::State& state, const QAbstractItemView* list) {
    if (list->currentIndex().row() != kKeys - 1) state.SkipWithError("not at the last line");
}

void BM_ListWindow_File_OpenAndScrollToEnd(benchmark::State& state) {
    const std::string& path = Orders().path;
    for (auto _ : state) {
        OrderFile file;
        std::uint8_t header[kOrderLen] = {};
        file.InitResetIS(path, header);
        auto* orders = new TAccessCollectionF(&file, 0);
        std::unique_ptr<TListBoxDialog> window(
            CreateListBoxDialog(nullptr, "Objednavky", orders, "Cislo"));
        ShowAndScrollToEnd(window.get(), window->ListBox);
        CheckAtEnd(state, window->ListBox);
        window.reset();
        file.CloseIS();
    }
}
BENCHMARK(BM_ListWindow_File_OpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_ListWindow_Window_OpenAndScrollToEnd(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* keys = new KeyList;
        state.ResumeTiming();
        std::unique_ptr<TListBoxDialog> window(
            CreateListBoxDialog(nullptr, "Objednavky", keys, "Cislo"));
        ShowAndScrollToEnd(window.get(), window->ListBox);
        CheckAtEnd(state, window->ListBox);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListWindow_Window_OpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

// The keys as a Qt model: each row's text made when the view asks for it.
class KeyModel : public QAbstractListModel {
public:
    explicit KeyModel(std::vector<std::string> keys) : keys_(std::move(keys)) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(keys_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return QString::fromLatin1(keys_[static_cast<std::size_t>(index.row())]);
    }

private:
    std::vector<std::string> keys_;
};

// The view over the model, sized as our window's list, at its first row.
void ShowModelAndScrollToEnd(benchmark::State& state, std::vector<std::string> keys) {
    KeyModel model(std::move(keys));
    auto list = std::make_unique<QListView>();
    list->setUniformItemSizes(true);
    list->resize(235, 388);
    list->setModel(&model);
    list->setCurrentIndex(model.index(0));
    ShowAndScrollToEnd(list.get(), list.get());
    CheckAtEnd(state, list.get());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
}

// The same keys in a SQLite table keyed by the key, made once.
const std::string& KeysDatabase() {
    static const std::string path = [] {
        const std::string name = Orders().folder + "/orders.db";
        sqlite3* db = nullptr;
        sqlite3_open(name.c_str(), &db);
        bench::Exec(db, "CREATE TABLE orders(key TEXT PRIMARY KEY, data TEXT) WITHOUT ROWID");
        bench::Exec(db, "BEGIN");
        {
            bench::Statement insert(db, "INSERT INTO orders VALUES(?, ?)");
            const std::string data(17, 'x');
            for (int i = 0; i < kKeys; ++i) insert.Text(1, KeyText(i)).Text(2, data).Run();
        }
        bench::Exec(db, "COMMIT");
        sqlite3_close(db);
        return name;
    }();
    return path;
}

void BM_ListWindow_SqliteModelView_OpenAndScrollToEnd(benchmark::State& state) {
    const std::string& path = KeysDatabase();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::vector<std::string> keys;
        keys.reserve(kKeys);
        {
            bench::Statement read(db, "SELECT key FROM orders ORDER BY key");
            while (read.Row())
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(read.s, 0)));
        }
        ShowModelAndScrollToEnd(state, std::move(keys));
        sqlite3_close(db);
    }
}
BENCHMARK(BM_ListWindow_SqliteModelView_OpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_ListWindow_ModelView_OpenAndScrollToEnd(benchmark::State& state) {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back(KeyText(i));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> copy = keys;
        state.ResumeTiming();
        ShowModelAndScrollToEnd(state, std::move(copy));
    }
}
BENCHMARK(BM_ListWindow_ModelView_OpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_ListWindow_File_OpenAndScrollToEnd",
          "BM_ListWindow_SqliteModelView_OpenAndScrollToEnd", "Qt model view over SQLite"},
         {"BM_ListWindow_Window_OpenAndScrollToEnd", "BM_ListWindow_ModelView_OpenAndScrollToEnd",
          "Qt model view"}});
}
