#pragma once
// TIndexPol ("Index položek"): a small modeless window over a user-edited
// tree of item groups. Each node's text starts with a code (the characters
// before its first blank); "&Najdi" joins the codes from the top node down
// to the chosen node and lets the list window or look-up window that opened
// the tree jump to the first line at or after that text.
//
// The tree lives in a text file ("Index.Dat" in the current directory), one
// node per line in tree order, one tab per level below the top node, CR LF
// line ends; it is read when the window opens and written whenever it closes.
// Node texts are kept as the file's bytes (screen code page).
//
//     OpenIndexWindow(listWindow);   // ItemIndexCalls.windowFactory makes the window

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kavlen {

// One line of a tree file: its depth below the top node and its text.
struct IndexTreeLine {
    int level = 0;
    std::string text;
    bool operator==(const IndexTreeLine&) const = default;
};

// The lines of a tree file: leading tabs give the level (a line can be at
// most one level below the line before it; a deeper one is taken as that),
// CR LF or LF ends a line, empty lines are skipped.
std::vector<IndexTreeLine> ParseIndexTree(std::string_view bytes);
// The file bytes of the lines.
std::string FormatIndexTree(const std::vector<IndexTreeLine>& lines);
// The code a node text adds to the search text: the part before its first
// blank, nothing when it has no blank.
std::string_view NodeCode(std::string_view text);

class TIndexPol : public QDialog {
    Q_OBJECT
public:
    explicit TIndexPol(QWidget* owner);

    // Reads the tree (or builds it with UserInit when its file is missing)
    // and opens the top node; the factory calls it right after construction.
    void FormCreate();

    // Builds the tree when there is no file; the base keeps the top node "Index".
    virtual void UserInit() {}
    // The name of the tree file.
    virtual void NazevSouboru(std::string& name) { name = "Index.Dat"; }

    // The codes of the node and its ancestors, from the top node down.
    std::string SearchTextOf(const QTreeWidgetItem* node) const;
    // Hands the search text of the selected node to the opener and closes.
    void FindClick();
    // The popup menu's commands on the selected node.
    void AddNode();
    void DeleteNode();
    void RenameNode();
    // Writes the tree to its file.
    void SaveTree();
    // The tree as file lines.
    std::vector<IndexTreeLine> TreeLines() const;
    // A new child of the parent, among its brothers in text order.
    QTreeWidgetItem* AddChild(QTreeWidgetItem* parent, const std::string& screenText);
    // The node's text (screen code page bytes).
    static std::string NodeText(const QTreeWidgetItem* node);

    QTreeWidget* TreeView1 = nullptr;
    QPushButton* Find = nullptr;
    QPushButton* Help = nullptr;
    QPushButton* OKButton = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mnConCat = nullptr;
    QAction* mnDel = nullptr;
    QAction* mnRen = nullptr;

    int HelpContext = 0;
    // The window this index was opened for; Find searches there. Null once
    // that window is gone.
    QPointer<QWidget> Opener;
    QTreeWidgetItem* TopNode = nullptr;
    QTreeWidgetItem* LastPicked = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetNodeText(QTreeWidgetItem* node, const std::string& screenText);
    void SortChildren(QTreeWidgetItem* parent);
    void ShowHelp();
    bool saved_ = false;
};

// The window that asked for the index last (null once it is gone), and the
// factory that makes the index window for an opener (a TIndexPol owned by it
// unless replaced).
using IndexWindowFactoryProc = std::function<TIndexPol*(QWidget* opener)>;
extern QPointer<QWidget> IndexOpener;
// Extension point: the index window; start-up makes it the material-group window (windows/).
struct ItemIndexCallTable {
    IndexWindowFactoryProc windowFactory;
};
extern ItemIndexCallTable ItemIndexCalls;

// Remembers the opener and shows the index window (modeless) against the
// opener's right edge, at its top and with its height.
TIndexPol* OpenIndexWindow(QWidget* opener);

}  // namespace kavlen
