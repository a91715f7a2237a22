/*
 * Loads a tab-indented text file into a tree widget, lets the user edit the nodes, and turns the
 * chosen node into a search in the opener's window. OpenIndexWindow has the factory build and fill
 * the window, then sets its opener, shows it and places it. Edits change just the widget until
 * done() writes the file, and the Find and Konec buttons both close through done(). SetNodeText
 * stores a node's text twice, as code page bytes and as the string shown; sorting, searching and
 * saving work on the bytes. FormCreate relies on the level limit that ParseIndexTree applies.
 */
#include "ui/dialogs/item_index_tree.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

QPointer<QWidget> IndexOpener;
ItemIndexCallTable ItemIndexCalls{
    .windowFactory =
        [](QWidget* opener) {
            auto* window = new TIndexPol(opener);
            // FormCreate calls the virtual NazevSouboru and UserInit. From the constructor those
            // calls would not reach a derived class, so a factory has to make this a separate
            // step.
            window->FormCreate();
            return window;
        },
};

namespace {

// The node's text as the file has it, beside the text shown.
constexpr int kBytesRole = Qt::UserRole + 1;

bool Below(const std::string& a, const std::string& b) {
    return CompareCz(a, b, ScreenCodePage) < 0;
}

// The text without blanks and control characters at either end.
std::string TrimBlanks(std::string_view text) {
    // Without the cast, code page letters from 0x80 up would be negative where char is signed, and
    // would be trimmed like blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

// --- the tree file

std::vector<IndexTreeLine> ParseIndexTree(std::string_view bytes) {
    std::vector<IndexTreeLine> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // A last line without a line end still counts. start then becomes size + 1, which ends the
        // loop.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t') ++tabs;
        // A line of nothing but tabs is dropped as empty and does not affect the level allowed for
        // the next line.
        if (tabs == line.size()) continue;
        // The limit comes from the last line kept, and the first line is always level 0. After
        // "Index" at level 0, a line with three tabs gets min(3, 1) = 1.
        const int deepest = lines.empty() ? 0 : lines.back().level + 1;
        lines.push_back(
            {std::min(static_cast<int>(tabs), deepest), std::string(line.substr(tabs))});
    }
    return lines;
}

std::string FormatIndexTree(const std::vector<IndexTreeLine>& lines) {
    std::string bytes;
    for (const IndexTreeLine& line : lines) {
        // A negative level cast to size_t would ask for a huge run of tabs, so it is raised to 0
        // first.
        bytes.append(static_cast<std::size_t>(std::max(line.level, 0)), '\t');
        bytes += line.text;
        bytes += "\r\n";
    }
    return bytes;
}

// The result points into the given text, so it must not outlive it. "015 Mléko" gives "015";
// "Index" and a text that begins with a blank give nothing.
std::string_view NodeCode(std::string_view text) {
    const std::size_t blank = text.find(' ');
    return blank == std::string_view::npos ? std::string_view() : text.substr(0, blank);
}

// --- the window

TIndexPol::TIndexPol(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("IndexPol"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ScreenToQString("Index položek"_win));
    resize(400, 368);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setGeometry(16, 16, 289, 313);
    TreeView1->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Context menu events of the tree arrive at its viewport and key presses at the tree itself,
    // so eventFilter has to be installed on both.
    TreeView1->viewport()->installEventFilter(this);
    TreeView1->installEventFilter(this);

    auto button = [this](const char* name, std::string_view caption, int top) {
        auto* b = new QPushButton(ScreenToQString(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(312, top, 75, 25);
        // Push buttons in a QDialog are auto-default, so without this Enter pressed in the tree
        // could click one of them.
        b->setAutoDefault(false);
        return b;
    };
    Find = button("Find", "&Najdi"_win, 240);
    Help = button("Help", "&Pomoc"_win, 272);
    OKButton = button("OKButton", "&Konec"_win, 305);
    connect(Find, &QPushButton::clicked, this, [this] { FindClick(); });
    connect(Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { FindClick(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnConCat = PopupMenu1->addAction(ScreenToQString("Vlož další"_win));
    mnDel = PopupMenu1->addAction(ScreenToQString("Zrušit"_win));
    mnRen = PopupMenu1->addAction(ScreenToQString("Přejmenovat"_win));
    connect(mnConCat, &QAction::triggered, this, [this] { AddNode(); });
    connect(mnDel, &QAction::triggered, this, [this] { DeleteNode(); });
    connect(mnRen, &QAction::triggered, this, [this] { RenameNode(); });

    // The designed tree: one top node.
    auto* index = new QTreeWidgetItem(TreeView1);
    SetNodeText(index, "Index");
}

// Sets both copies of the text together. Calling setText alone would leave the old bytes for
// sorting, searching and saving.
void TIndexPol::SetNodeText(QTreeWidgetItem* node, const std::string& screenText) {
    node->setData(0, kBytesRole,
                  QByteArray(screenText.data(), static_cast<qsizetype>(screenText.size())));
    node->setText(0, ScreenToQString(screenText));
}

std::string TIndexPol::NodeText(const QTreeWidgetItem* node) {
    if (!node) return {};
    const QByteArray bytes = node->data(0, kBytesRole).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Takes the children out, sorts them and puts the same items back, so pointers to them stay valid.
// Equal texts keep their order. A child that was current loses that state while it is out of the
// tree.
void TIndexPol::SortChildren(QTreeWidgetItem* parent) {
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    std::stable_sort(children.begin(), children.end(),
                     [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return Below(NodeText(a), NodeText(b));
                     });
    parent->addChildren(children);
}

// Appends the node and then sorts the whole group, so a text equal to an existing one lands after
// it.
QTreeWidgetItem* TIndexPol::AddChild(QTreeWidgetItem* parent, const std::string& screenText) {
    auto* node = new QTreeWidgetItem();
    SetNodeText(node, screenText);
    parent->addChild(node);
    SortChildren(parent);
    return node;
}

void TIndexPol::FormCreate() {
    std::string name;
    NazevSouboru(name);
    std::ifstream file(HostPath(name), std::ios::binary);
    if (file) {
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        const std::vector<IndexTreeLine> lines = ParseIndexTree(bytes);
        // A file that opens but holds no usable line leaves the constructor's "Index" node in
        // place; UserInit runs only when the file cannot be opened.
        if (!lines.empty()) {
            TreeView1->clear();
            std::vector<QTreeWidgetItem*> path;  // the last node of every level
            for (const IndexTreeLine& line : lines) {
                // Cuts the path to the ancestors of this line, so path.back() is its parent. For
                // levels 0, 1, 2, 2, 1 the last line cuts the path to one entry and hangs under
                // the top node. ParseIndexTree lets a level rise by one at most, so resize never
                // adds a null entry.
                path.resize(static_cast<std::size_t>(line.level));
                QTreeWidgetItem* node = nullptr;
                if (path.empty()) {
                    node = new QTreeWidgetItem(TreeView1);
                    SetNodeText(node, line.text);
                } else {
                    node = new QTreeWidgetItem(path.back());
                    SetNodeText(node, line.text);
                }
                path.push_back(node);
            }
            // Every node's children in text order.
            std::vector<QTreeWidgetItem*> walk;
            for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
                walk.push_back(TreeView1->topLevelItem(i));
            // Sorts below every node with a stack instead of recursion. The top-level nodes
            // themselves stay in file order.
            while (!walk.empty()) {
                QTreeWidgetItem* node = walk.back();
                walk.pop_back();
                SortChildren(node);
                for (int i = 0; i < node->childCount(); ++i) walk.push_back(node->child(i));
            }
        }
    } else {
        UserInit();
    }
    // Set only now, because clear() above deletes the node made by the constructor. With several
    // unindented lines in the file, the first one becomes TopNode.
    TopNode = TreeView1->topLevelItem(0);
    if (TopNode) {
        TopNode->setExpanded(true);
        TreeView1->setCurrentItem(TopNode);
    }
}

std::vector<IndexTreeLine> TIndexPol::TreeLines() const {
    std::vector<IndexTreeLine> lines;
    // Lists a node before its children, one level deeper each time, which is the order
    // ParseIndexTree needs to rebuild the same tree. It is a std::function so that the lambda can
    // call itself.
    std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* node,
                                                               int level) {
        lines.push_back({level, NodeText(node)});
        for (int i = 0; i < node->childCount(); ++i) add(node->child(i), level + 1);
    };
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) add(TreeView1->topLevelItem(i), 0);
    return lines;
}

void TIndexPol::SaveTree() {
    std::string name;
    NazevSouboru(name);
    // A failed write is reported and nothing more, so done() still goes on to close the window.
    if (const int error = ReplaceFileContents(name, FormatIndexTree(TreeLines())); error != 0) {
        ShowIOError(name, error);
    }
}

std::string TIndexPol::SearchTextOf(const QTreeWidgetItem* node) const {
    std::string text;
    // Walks upwards and puts each code in front: "015 ..." under "01 ..." under "Index" gives
    // "015", then "01015", and "Index" adds nothing. The temporary from NodeText lives until
    // insert has copied the code.
    for (; node; node = node->parent()) text.insert(0, NodeCode(NodeText(node)));
    return text;
}

void TIndexPol::FindClick() {
    LastPicked = TreeView1->currentItem();
    const std::string text = ScreenToFile(SearchTextOf(LastPicked));
    // Another index window may have been opened for another window since.
    QWidget* opener = Opener ? Opener.data() : IndexOpener.data();
    // qobject_cast gives null for a null opener, so when neither window is left the search is
    // skipped and the index just closes.
    if (auto* list = qobject_cast<TListBoxDialog*>(opener)) {
        list->SearchAndRemember(text);
    } else if (auto* lookup = qobject_cast<TLookupWin*>(opener)) {
        lookup->Search(text);
    }
    done(1);
}

void TIndexPol::AddNode() {
    QTreeWidgetItem* parent = TreeView1->currentItem();
    if (!parent) return;
    std::string value;
    // A cancelled box is treated like an empty answer, which the check below turns into no change.
    if (InputTextBox("Přidání položky"_kam, "Označení:"_kam, value, 255, 0) != kResultOk)
        value.clear();
    const std::string text = TrimBlanks(value);
    if (text.empty()) return;
    AddChild(parent, text);
    parent->setExpanded(true);
}

void TIndexPol::DeleteNode() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    // TopNode is kept as a plain pointer and must stay valid, so its node is refused here as well
    // as being disabled in the popup menu.
    if (!node || node == TopNode) return;
    if (node == LastPicked) LastPicked = nullptr;
    // Deleting the item takes it out of the widget together with its whole subtree.
    delete node;
}

void TIndexPol::RenameNode() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || node == TopNode) return;
    const std::string old = NodeText(node);
    std::string value = old;
    if (InputTextBox("Změna položky"_kam, "Označení:"_kam, value, 255, 0) != kResultOk) value = old;
    if (value.empty() || value == old) return;
    SetNodeText(node, value);
    // Further top-level nodes have no parent and are not sorted.
    if (node->parent()) SortChildren(node->parent());
    // Sorting took the node out of the tree for a moment, so it has to be made current again.
    TreeView1->setCurrentItem(node);
}

void TIndexPol::ShowHelp() {
    if (HelpCalls.showHelp) HelpCalls.showHelp(HelpContext);
}

bool TIndexPol::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && watched == TreeView1->viewport()) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // The position is in viewport coordinates, as itemAt expects. A right click beside the
        // nodes keeps the current one, and the menu then acts on that.
        if (QTreeWidgetItem* node = TreeView1->itemAt(menu->pos())) TreeView1->setCurrentItem(node);
        const bool top = TreeView1->currentItem() == TopNode;
        mnDel->setEnabled(!top);
        mnRen->setEnabled(!top);
        PopupMenu1->popup(menu->globalPos());
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == TreeView1 &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        ShowHelp();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every close saves the tree, once.
void TIndexPol::done(int result) {
    if (!saved_) {
        // Set before the write, so that another done() entered while SaveTree is still running
        // does not write again.
        saved_ = true;
        SaveTree();
    }
    QDialog::done(result);
    // The window frees itself once control is back in the event loop. Code that called done() can
    // still read it, but must not keep the pointer.
    deleteLater();
}

TIndexPol* OpenIndexWindow(QWidget* opener) {
    // Set before the factory runs. The default factory has already called FormCreate when Opener
    // is assigned below, so NazevSouboru and UserInit can use IndexOpener but not Opener.
    IndexOpener = opener;
    if (!ItemIndexCalls.windowFactory || !opener) return nullptr;
    TIndexPol* window = ItemIndexCalls.windowFactory(opener);
    if (!window) return nullptr;
    window->Opener = opener;
    // Shown first, so that its frame is known when it is placed.
    window->show();
    const QRect frame = opener->frameGeometry();
    window->resize(window->width(), opener->height());
    // right() is the last column inside the frame, hence the + 1. An opener frame covering columns
    // 100 to 699 and an index frame 400 wide give 700 - 400 = 300, so both end at column 699.
    window->move(frame.right() + 1 - window->frameGeometry().width(), frame.top());
    return window;
}

}  // namespace kavlen
