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
//   Baseline a QListWidget that copies the 65,000 lines into its items, shown,
//            painted and scrolled to the end the same way: what a window that
//            copies the data into widgets would cost.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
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

void BM_ListWindow_CopyingBaseline_OpenAndScrollToEnd(benchmark::State& state) {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back(KeyText(i));
    for (auto _ : state) {
        auto list = std::make_unique<QListWidget>();
        list->setUniformItemSizes(true);
        list->resize(235, 388);
        for (const std::string& key : keys) list->addItem(QString::fromLatin1(key));
        list->setCurrentRow(0);
        ShowAndScrollToEnd(list.get(), list.get());
        CheckAtEnd(state, list.get());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListWindow_CopyingBaseline_OpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_ListWindow_File_OpenAndScrollToEnd",
                                          "BM_ListWindow_CopyingBaseline_OpenAndScrollToEnd"},
                                         {"BM_ListWindow_Window_OpenAndScrollToEnd",
                                          "BM_ListWindow_CopyingBaseline_OpenAndScrollToEnd"}});
}
