#pragma once

#include "core/catalog.h"
#include "store/catalogue.h"
#include "store/recent.h"
#include "ui/layout.h"

#include <QMainWindow>

class QAction;
class QIcon;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class WebPreview;
namespace kurvel::views {
class ListFilter;
class TitleList;
} // namespace kurvel::views

// The main window. Controls carry the names the rest of the program and the
// tests know them by; handlers are public slots named control_event.
class frmMain : public QMainWindow
{
    Q_OBJECT
    // First, so the names below can refer to what it holds.
    kurvel::Catalogue m_catalogue;

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Controls.
    QToolBar *tlbSystem = nullptr;
    QTabWidget *sstView = nullptr;
    QTreeWidget *tvwDorsel = nullptr;
    QListWidget *lstDorsel = nullptr;
    QListWidget *lstDorselFav = nullptr;
    QRadioButton *optSeek[2] = {nullptr, nullptr};
    QPlainTextEdit *txtSeek = nullptr;
    QPushButton *cmdSeek = nullptr;
    QPushButton *cmdSeekEx = nullptr;
    kurvel::views::TitleList *lstSeek = nullptr;
    QTabWidget *sstPreview = nullptr;
    QPlainTextEdit *txtPreview = nullptr;
    WebPreview *wbrPreview = nullptr;
    QStatusBar *stbStatus = nullptr;
    QLabel *stbStatusPanel = nullptr; // the panel keyed "STATUS"
    QLabel *stbCountPanel = nullptr; // "COUNT": hits, pictures under a category
    QLabel *stbSizePanel = nullptr; // "SIZE": the preview's picture as a board counts it

    // Finding a picture again: filter boxes over the title lists, the views
    // that show what they found, and the recently used pictures.
    QLineEdit *txtFilter = nullptr;
    QLineEdit *txtFilterFav = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblFilterFav = nullptr;
    QListView *lstDorselFound = nullptr;
    QListView *lstDorselFavFound = nullptr;
    QListWidget *lstRecent = nullptr;
    QWidget *splView = nullptr; // the bar that widens the browsing pane
    QMenu *mnuEntry = nullptr; // the right-click menu of list and tree entries

    QMenu *mnuF = nullptr;
    QMenu *mnuE = nullptr;
    QMenu *mnuS = nullptr;
    QMenu *mnuh = nullptr;

    // The catalogue the window shows, and the names its data goes by.
    kurvel::Catalogue &catalogue() { return m_catalogue; }
    const QString &MojieData;
    const QString &FavData;
    const QString &TitleIndexText;
    const QList<kurvel::catalog::TreeItem> &TreeItems;
    QString CurrentTitle; // the last title looked up

    // Multi-line text boxes hold CR LF text; these read and set it that way.
    static QString textOf(const QPlainTextEdit *box);
    static void setTextOf(QPlainTextEdit *box, const QString &text);
    QString previewText() const;
    void setPreviewText(const QString &text);

    QAction *action(const QString &name) const;
    // The preview's right-click menu as it would show now; the caller owns it.
    QMenu *previewMenu();

    // What a tree node carries besides its text.
    static constexpr int KeyRole = Qt::UserRole; // category key; empty for a picture
    static constexpr int ImageRole = Qt::UserRole + 1; // "MONA", "FOL" or "FOLMONA"
    // What an entry of lstRecent carries besides its text.
    static constexpr int TitleRole = Qt::UserRole;
    static constexpr int FavouriteRole = Qt::UserRole + 1;
    static constexpr int RecentTab = 4;
    const kurvel::recent::RecentList &recentList() const { return m_recent; }
    bool isUnloaded() const { return m_unloaded; }
    bool isBusy() const;

public slots:
    // Start-up and shutdown.
    void Form_Load();
    void Form_Unload();
    void Form_Resize();

    // Catalogue.
    void mnuReload_Click();
    void AddItem(const QString &key, const QString &text);
    void AddChild(const QString &key, const QString &text);
    void SetStatus(const QString &text);
    void tvwDorsel_Expand(QTreeWidgetItem *node);
    void tvwDorsel_Collapse(QTreeWidgetItem *node);

    // Records.
    QString GetMojie(const QString &title);
    QString GetFav(const QString &title);
    void LoadMojie(const QString &title);
    void LoadFav(const QString &title);
    void DelMojie(const QString &title);
    void DelFav(const QString &title);
    void mnuDelete_Click();
    void mnuNewSave_Click();
    void mnuAppend_Click();
    void mnuAppendFolder_Click();
    void mnuExport_Click();
    void mnuTitleIndex_Click();

    // Search panel.
    void cmdSeek_Click();
    void cmdSeekEx_Click();
    void mnuSeek_Click();
    void sstView_Click();
    void txtSeek_GotFocus();
    void optSeek_Click(int index);
    void lstSeek_Click();
    void lstSeek_DblClick();

    // Preview and clipboard.
    bool BrowserView(const QString &text, const QString &title);
    void sstPreview_Click();
    void mnuAllCopy_Click();
    void mnuCopy_Click();
    void mnuCut_Click();
    void mnuPaste_Click();

    // Browsing panes.
    void tvwDorsel_Click();
    void tvwDorsel_DblClick();
    void lstDorsel_Click();
    void lstDorsel_DblClick();
    void lstDorselFav_Click();
    void lstDorselFav_DblClick();
    void lstRecent_Click();
    void lstRecent_DblClick();

    // Finding and reusing a picture.
    void mnuFilter_Click();
    void mnuEntryCopy_Click();
    void mnuAddFavourite_Click();
    void mnuPreviewAddFavourite_Click();
    void mnuShowInTree_Click();
    void mnuEntryExport_Click();
    void ShowSize();
    // The text and browser tabs' lines spaced as LineSpacing says.
    void SetLineSpacing();

    // Shell.
    void tlbSystem_ButtonClick(const QString &key);
    void mnuQuit_Click();
    void mnuOption_Click();
    void mnuWeb_Click();
    void mnuMail_Click();
    void mnuAbout_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ToolButton {
        const char *key;
        QString tip;
        void (frmMain::*handler)();
    };
    static const QList<ToolButton> &toolButtons();
    // Shows the title in the caption, then its picture.
    void chooseTitle(const QString &title, bool favourite);

    void buildControls();
    void buildMenus();
    void buildToolbar();
    void connectClicksOnCurrent(); // a click on the entry already current shows it again
    void setBusy(bool busy);
    void placeControls();
    void paintNow();
    double dpiX() const;
    double dpiY() const;
    int px(double twips) const;
    int py(double twips) const;
    void reportError(const QString &message);
    void showPicture(const QString &body, const QString &title, bool favourite);
    // Reports the error of a step, if any; true when there was none.
    bool succeeded(const QString &error);
    void disableForMissingData(const QString &firstLine);
    void removeSelectedEntry(QAbstractItemView *list, QString *title);
    // Imports with a progress window; the lists show the result.
    void importTemplates(const QList<kurvel::Catalogue::TemplateFile> &files);
    QTreeWidgetItem *findNode(const QString &key) const;
    // A tree node with its key and image.
    static QTreeWidgetItem *newNode(const QString &text, const QString &key, const QString &imageKey);
    // Puts titles, already sorted as the list shows them, in its place.
    void fillTitleList(QListWidget *list, const QStringList &titles);

    // The entry chosen in the view in front: a picture, or a category node.
    struct Picked {
        QString title;
        bool favourite = false;
        QTreeWidgetItem *category = nullptr;
        bool isPicture() const { return category == nullptr && !title.isEmpty(); }
    };
    Picked picked() const;
    void buildEntryCommands();
    void showEntryMenu(QAbstractItemView *view, const QPoint &at);
    void addToFavourites(const QString &title, bool favourite);
    void exportPictures(const QStringList &titles, bool favourites);
    void recordCopy();
    void fillRecent();
    // Drops the recently used pictures that are gone from their file.
    void pruneRecent();
    void loadRecent();
    void chooseFound(kurvel::views::ListFilter *filter, QListWidget *list, const QModelIndex &index);

    kurvel::layout::Panes m_panes;
    kurvel::recent::RecentList m_recent;
    kurvel::views::ListFilter *m_filter = nullptr;
    kurvel::views::ListFilter *m_filterFav = nullptr;
    QList<QAction *> m_entryActions;
    // The picture the preview shows, as last put there.
    QString m_shownTitle;
    bool m_shownFavourite = false;
    QHash<QString, QTreeWidgetItem *> m_nodes; // structure nodes by key
    QString m_previewText; // the text last put into txtPreview, exactly
    bool m_previewEdited = false;
    bool m_settingPreview = false;
    bool m_unloaded = false;
};
