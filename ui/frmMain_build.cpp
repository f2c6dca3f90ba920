// Building the main window: its controls, menus and toolbar, as designed.
#include "ui/WebPreview.h"
#include "ui/forms.h"
#include "ui/frmMain.h"
#include "ui/pictures.h"
#include "ui/platform.h"
#include "ui/titlelist.h"
#include "ui/views.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace kurvel;

namespace {

// Tabs whose captions sit closer to their ends than the style would have them.
class CloseTabs : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 3 : value;
    }
};

} // namespace

const QList<frmMain::ToolButton> &frmMain::toolButtons()
{
    // A button without a handler is a separator.
    static const QList<ToolButton> buttons = {
        {"", {}, nullptr},
        {"SAVE", QStringLiteral("新規保存"), &frmMain::mnuNewSave_Click},
        {"RELOAD", QStringLiteral("文字絵データのリロード"), &frmMain::mnuReload_Click},
        {"TITLEINDEX", QStringLiteral("タイトルインデックスの再構築"), &frmMain::mnuTitleIndex_Click},
        {"DEL", QStringLiteral("選択データの削除"), &frmMain::mnuDelete_Click},
        {"", {}, nullptr},
        {"COPY", QStringLiteral("コピー"), &frmMain::mnuCopy_Click},
        {"CUT", QStringLiteral("切り取り"), &frmMain::mnuCut_Click},
        {"PASTE", QStringLiteral("張り付け"), &frmMain::mnuPaste_Click},
        {"ALLCOPY", QStringLiteral("すべてコピー"), &frmMain::mnuAllCopy_Click},
        {"", {}, nullptr},
        {"SETTING", QStringLiteral("設定"), &frmMain::mnuOption_Click},
    };
    return buttons;
}

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
    , MojieData(m_catalogue.mojieData())
    , FavData(m_catalogue.favData())
    , TitleIndexText(m_catalogue.titleIndexText())
    , TreeItems(m_catalogue.treeItems())
{
    Q_INIT_RESOURCE(kurvel);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kurvel"));
    setWindowIcon(forms::image(QStringLiteral("kurvel")));
    buildControls();
    buildMenus();
    buildEntryCommands();
    buildToolbar();
}

frmMain::~frmMain()
{
    // A list tells of its entries going as it is destroyed; its filter must
    // not be there to read them by then.
    delete m_filter;
    delete m_filterFav;
}

double frmMain::dpiX() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96.0;
}
double frmMain::dpiY() const
{
    return logicalDpiY() > 0 ? logicalDpiY() : 96.0;
}
int frmMain::px(double twips) const
{
    return qRound(layout::twipsToPixels(twips, dpiX()));
}
int frmMain::py(double twips) const
{
    return qRound(layout::twipsToPixels(twips, dpiY()));
}

void frmMain::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    sstView = new QTabWidget(central);
    sstView->setObjectName(QStringLiteral("sstView"));
    sstView->setTabPosition(QTabWidget::East);
    // All the tabs stay in one row along the edge, as designed.
    sstView->setUsesScrollButtons(false);
    sstView->setElideMode(Qt::ElideNone);
    {
        // The rotated captions must fit beside the designed 4605-twip pane,
        // and beside the lower one of a window that a small screen cuts short:
        // a smaller font, and less room at each end of a caption.
        QFont small = sstView->tabBar()->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        sstView->tabBar()->setFont(small);
        auto *close = new CloseTabs;
        close->setParent(sstView->tabBar());
        sstView->tabBar()->setStyle(close);
    }

    auto page = [](QTabWidget *tabs, const QString &caption) {
        auto *w = new QWidget;
        tabs->addTab(w, caption);
        return w;
    };
    QWidget *treePage = page(sstView, QStringLiteral("ツリービュー(&T)"));
    QWidget *listPage = page(sstView, QStringLiteral("一覧(&L)"));
    QWidget *favPage = page(sstView, QStringLiteral("お気に入り(&F)"));
    QWidget *seekPage = page(sstView, QStringLiteral("検索(&S)"));
    QWidget *recentPage = page(sstView, QStringLiteral("履歴(&R)"));

    tvwDorsel = new QTreeWidget(treePage);
    tvwDorsel->setObjectName(QStringLiteral("tvwDorsel"));
    tvwDorsel->setHeaderHidden(true);
    tvwDorsel->setColumnCount(1);
    tvwDorsel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwDorsel->setUniformRowHeights(true);
    tvwDorsel->setIconSize(QSize(16, 16));

    auto makeList = [](QWidget *parent, const char *name) {
        auto *l = new QListWidget(parent);
        l->setObjectName(QLatin1String(name));
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setUniformItemSizes(true);
        return l;
    };
    lstDorsel = makeList(listPage, "lstDorsel");
    lstDorselFav = makeList(favPage, "lstDorselFav");
    lstRecent = makeList(recentPage, "lstRecent");

    auto makeFilter = [](QWidget *parent, const char *box, const char *label, const char *found) {
        auto *b = new QLineEdit(parent);
        b->setObjectName(QLatin1String(box));
        b->setPlaceholderText(QStringLiteral("絞り込み (Ctrl+F)"));
        b->setClearButtonEnabled(true);
        auto *l = new QLabel(parent);
        l->setObjectName(QLatin1String(label));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *v = new QListView(parent);
        v->setObjectName(QLatin1String(found));
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setUniformItemSizes(true);
        // Laid out a batch at a time between keystrokes: the first rows show
        // at once, however many were found.
        v->setLayoutMode(QListView::Batched);
        v->setBatchSize(4096);
        return std::tuple {b, l, v};
    };
    std::tie(txtFilter, lblFilter, lstDorselFound) = makeFilter(listPage, "txtFilter", "lblFilter", "lstDorselFound");
    std::tie(txtFilterFav, lblFilterFav, lstDorselFavFound)
        = makeFilter(favPage, "txtFilterFav", "lblFilterFav", "lstDorselFavFound");
    m_filter = new views::ListFilter(lstDorsel, txtFilter, lstDorselFound, lblFilter);
    m_filterFav = new views::ListFilter(lstDorselFav, txtFilterFav, lstDorselFavFound, lblFilterFav);

    optSeek[0] = new QRadioButton(QStringLiteral("文字絵データ(&M)"), seekPage);
    optSeek[0]->setObjectName(QStringLiteral("optSeek(0)"));
    optSeek[0]->setChecked(true);
    optSeek[1] = new QRadioButton(QStringLiteral("お気に入り(&F)"), seekPage);
    optSeek[1]->setObjectName(QStringLiteral("optSeek(1)"));
    txtSeek = new QPlainTextEdit(seekPage);
    txtSeek->setObjectName(QStringLiteral("txtSeek"));
    txtSeek->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSeek->setTabChangesFocus(true);
    cmdSeek = new QPushButton(QStringLiteral("タイトル検索(&T)"), seekPage);
    cmdSeek->setObjectName(QStringLiteral("cmdSeek"));
    cmdSeekEx = new QPushButton(QStringLiteral("データ検索(&T)"), seekPage);
    cmdSeekEx->setObjectName(QStringLiteral("cmdSeekEx"));
    lstSeek = new views::TitleList(seekPage);
    lstSeek->setObjectName(QStringLiteral("lstSeek"));
    lstSeek->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSeek->setUniformItemSizes(true);
    // Laid out a batch at a time, as the filter's list: the first results
    // show at once, however many were found.
    lstSeek->setLayoutMode(QListView::Batched);
    lstSeek->setBatchSize(4096);

    splView = new views::PaneHandle(
        central,
        [this](int left) {
            m_panes.sstViewWidth = layout::pixelsToTwips(left, dpiX());
            Form_Resize();
        },
        [this] {
            m_panes.sstViewWidth = layout::DesignedViewWidth;
            Form_Resize();
        });
    splView->setObjectName(QStringLiteral("splView"));

    sstPreview = new QTabWidget(central);
    sstPreview->setObjectName(QStringLiteral("sstPreview"));
    QWidget *textPage = page(sstPreview, QStringLiteral("テキスト"));
    QWidget *browserPage = page(sstPreview, QStringLiteral("ブラウザ"));
    txtPreview = new QPlainTextEdit(textPage);
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    txtPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtPreview->setFont(forms::pictureFont());
    pictures::drawBlankCharacters(txtPreview->document());
    txtPreview->setTabChangesFocus(true);
    wbrPreview = new WebPreview(browserPage);
    wbrPreview->setObjectName(QStringLiteral("wbrPreview"));

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatusPanel = new QLabel(stbStatus);
    stbStatusPanel->setObjectName(QStringLiteral("STATUS"));
    stbStatus->addWidget(stbStatusPanel, 1);
    stbCountPanel = new QLabel(stbStatus);
    stbCountPanel->setObjectName(QStringLiteral("COUNT"));
    stbStatus->addPermanentWidget(stbCountPanel);
    stbSizePanel = new QLabel(stbStatus);
    stbSizePanel->setObjectName(QStringLiteral("SIZE"));
    stbStatus->addPermanentWidget(stbSizePanel);
    setStatusBar(stbStatus);

    // Focus order as designed.
    const QList<QWidget *> order = {sstView, cmdSeek, lstSeek, txtFilterFav, lstDorselFav, lstDorselFavFound, txtFilter,
        lstDorsel, lstDorselFound, tvwDorsel, sstPreview, optSeek[0], optSeek[1], txtPreview, wbrPreview, txtSeek,
        cmdSeekEx, lstRecent};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(tvwDorsel, &QTreeWidget::itemExpanded, this, &frmMain::tvwDorsel_Expand);
    connect(tvwDorsel, &QTreeWidget::itemCollapsed, this, &frmMain::tvwDorsel_Collapse);
    // Selecting with the keyboard shows the picture too, as a click does.
    connect(tvwDorsel, &QTreeWidget::currentItemChanged, this, &frmMain::tvwDorsel_Click);
    connect(tvwDorsel, &QTreeWidget::itemDoubleClicked, this, &frmMain::tvwDorsel_DblClick);
    connect(lstDorsel, &QListWidget::currentRowChanged, this, &frmMain::lstDorsel_Click);
    connect(lstDorsel, &QListWidget::itemDoubleClicked, this, &frmMain::lstDorsel_DblClick);
    connect(lstDorselFav, &QListWidget::currentRowChanged, this, &frmMain::lstDorselFav_Click);
    connect(lstDorselFav, &QListWidget::itemDoubleClicked, this, &frmMain::lstDorselFav_DblClick);
    connect(lstSeek, &views::TitleList::currentRowChanged, this, &frmMain::lstSeek_Click);
    connect(lstSeek, &QListView::doubleClicked, this, &frmMain::lstSeek_DblClick);
    connect(lstRecent, &QListWidget::currentRowChanged, this, &frmMain::lstRecent_Click);
    connect(lstRecent, &QListWidget::itemDoubleClicked, this, &frmMain::lstRecent_DblClick);
    // An entry chosen among those a filter found is the list's entry.
    connect(lstDorselFound->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &index) { chooseFound(m_filter, lstDorsel, index); });
    connect(lstDorselFavFound->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &index) { chooseFound(m_filterFav, lstDorselFav, index); });
    connect(lstDorselFound, &QListView::doubleClicked, this, &frmMain::lstDorsel_DblClick);
    connect(lstDorselFavFound, &QListView::doubleClicked, this, &frmMain::lstDorselFav_DblClick);
    connectClicksOnCurrent();
    connect(cmdSeek, &QPushButton::clicked, this, &frmMain::cmdSeek_Click);
    connect(cmdSeekEx, &QPushButton::clicked, this, &frmMain::cmdSeekEx_Click);
    connect(optSeek[0], &QRadioButton::clicked, this, [this] { optSeek_Click(0); });
    connect(optSeek[1], &QRadioButton::clicked, this, [this] { optSeek_Click(1); });
    connect(sstView, &QTabWidget::tabBarClicked, this, [this](int index) {
        // Run after the switch, so the handler sees the new tab.
        if (index >= 0)
            sstView->setCurrentIndex(index);
        sstView_Click();
    });
    // Keys switch tabs too (Ctrl+Tab, the tab's mnemonic): the same handler.
    connect(sstView, &QTabWidget::currentChanged, this, &frmMain::sstView_Click);
    connect(sstPreview, &QTabWidget::currentChanged, this, &frmMain::sstPreview_Click);
    connect(txtPreview, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingPreview) {
            m_previewEdited = true;
            // Trimming a picture to fit a post shows at once whether it does.
            ShowSize();
        }
    });
    txtSeek->installEventFilter(this);
    // Long titles often differ only at their end ("... 001-83 #2"): keep both
    // ends in sight and the whole title a hover away.
    for (QAbstractItemView *v : std::initializer_list<QAbstractItemView *> {
             tvwDorsel, lstDorsel, lstDorselFav, lstSeek, lstRecent, lstDorselFound, lstDorselFavFound}) {
        v->setTextElideMode(Qt::ElideMiddle);
        new views::WholeTextTips(v);
    }
}

void frmMain::buildMenus()
{
    struct Item {
        QMenu *menu;
        const char *name;
        QString caption;
        QKeySequence shortcut;
        void (frmMain::*handler)();
    };
    mnuF = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    mnuF->setObjectName(QStringLiteral("mnuF"));
    mnuE = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    mnuE->setObjectName(QStringLiteral("mnuE"));
    mnuS = menuBar()->addMenu(QStringLiteral("設定(&S)"));
    mnuS->setObjectName(QStringLiteral("mnuS"));
    mnuh = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnuh->setObjectName(QStringLiteral("mnuh"));

    const Item items[] = {
        {mnuF, "mnuNewSave", QStringLiteral("新規登録(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N),
            &frmMain::mnuNewSave_Click},
        {mnuF, "mnuReload", QStringLiteral("文字絵データのリロード(&R)"), QKeySequence(Qt::Key_F5),
            &frmMain::mnuReload_Click},
        {mnuF, "mnuTitleIndex", QStringLiteral("タイトルインデックスの再構築(&T)"), {}, &frmMain::mnuTitleIndex_Click},
        {mnuF, "mnuAppend", QStringLiteral("外部データの追加(&A)"), {}, &frmMain::mnuAppend_Click},
        {mnuF, "mnuAppendFolder", QStringLiteral("フォルダから取り込み..."), {}, &frmMain::mnuAppendFolder_Click},
        {mnuF, "mnuExport", QStringLiteral("テンプレートに書き出し(&E)..."), {}, &frmMain::mnuExport_Click},
        {mnuF, "mnuDelete", QStringLiteral("選択データの削除(&D)"), QKeySequence(Qt::Key_Delete),
            &frmMain::mnuDelete_Click},
        {mnuF, "mnuSeek", QStringLiteral("文字絵データの検索(&S)"), QKeySequence(Qt::Key_F3), &frmMain::mnuSeek_Click},
        {mnuF, "mnuh01", QStringLiteral("-"), {}, nullptr},
        {mnuF, "mnuQuit", QStringLiteral("終了(&Q)"), {}, &frmMain::mnuQuit_Click},
        {mnuE, "mnuCopy", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), &frmMain::mnuCopy_Click},
        {mnuE, "mnuCut", QStringLiteral("切り取り(&X)"), QKeySequence(Qt::CTRL | Qt::Key_X), &frmMain::mnuCut_Click},
        {mnuE, "mnuPaste", QStringLiteral("張り付け(&V)"), QKeySequence(Qt::CTRL | Qt::Key_W),
            &frmMain::mnuPaste_Click},
        {mnuE, "mnuh02", QStringLiteral("-"), {}, nullptr},
        {mnuE, "mnuAllCopy", QStringLiteral("すべてコピー(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A),
            &frmMain::mnuAllCopy_Click},
        {mnuS, "mnuOption", QStringLiteral("オプション(&O)"), {}, &frmMain::mnuOption_Click},
        {mnuh, "mnuWeb", QStringLiteral("サポートページへ移動(&W)"), {}, &frmMain::mnuWeb_Click},
        {mnuh, "mnuMail", QStringLiteral("作者にメールを送る(&M)"), {}, &frmMain::mnuMail_Click},
        {mnuh, "mnuh03", QStringLiteral("-"), {}, nullptr},
        {mnuh, "mnuAbout", QStringLiteral("バージョン情報(&A)"), {}, &frmMain::mnuAbout_Click},
    };
    for (const Item &item : items) {
        QAction *a = nullptr;
        if (!item.handler) {
            a = item.menu->addSeparator();
        } else {
            a = item.menu->addAction(item.caption);
            a->setShortcut(item.shortcut);
            // A text box with the focus keeps its own editing keys (Del, Ctrl+A/C/X):
            // it claims them before the window's shortcuts are looked at.
            a->setShortcutContext(Qt::WindowShortcut);
            connect(a, &QAction::triggered, this, item.handler);
        }
        a->setObjectName(QLatin1String(item.name));
    }

    // Except copy and cut in the preview: the commands take the same selection
    // as the box would, but keep the picture's CR LF line ends on the
    // clipboard, where the box's own copy would leave bare LF.
    new views::LeaveKeysToActions(txtPreview, {action(QStringLiteral("mnuCopy")), action(QStringLiteral("mnuCut"))});
}

void frmMain::buildEntryCommands()
{
    // Not in the menu bar, whose items are as designed: reached from the
    // entries' own menu and by their keys, which must not clash with the
    // menus' (Ctrl+N, F5, Del, F3, Ctrl+C, Ctrl+X, Ctrl+W, Ctrl+A).
    struct Item {
        const char *name;
        QString caption;
        QKeySequence shortcut;
        void (frmMain::*handler)();
        bool inEntryMenu;
    };
    const Item items[] = {
        {"mnuEntryCopy", QStringLiteral("コピー(&C)"), {}, &frmMain::mnuEntryCopy_Click, true},
        {"mnuAddFavourite", QStringLiteral("お気に入りに追加(&A)"), QKeySequence(Qt::CTRL | Qt::Key_D),
            &frmMain::mnuAddFavourite_Click, true},
        {"mnuEntryDelete", QStringLiteral("削除(&D)"), {}, &frmMain::mnuDelete_Click, true},
        {"mnuShowInTree", QStringLiteral("ツリーで表示(&T)"), QKeySequence(Qt::CTRL | Qt::Key_T),
            &frmMain::mnuShowInTree_Click, true},
        {"mnuEntryExport", QStringLiteral("書き出し(&E)..."), {}, &frmMain::mnuEntryExport_Click, true},
        {"mnuFilter", QStringLiteral("絞り込み"), QKeySequence(Qt::CTRL | Qt::Key_F), &frmMain::mnuFilter_Click, false},
        {"mnuPreviewAddFavourite", QStringLiteral("お気に入りに追加(&A)"), {}, &frmMain::mnuPreviewAddFavourite_Click,
            false},
    };
    mnuEntry = new QMenu(this);
    mnuEntry->setObjectName(QStringLiteral("mnuEntry"));
    for (const Item &item : items) {
        auto *a = new QAction(item.caption, this);
        a->setObjectName(QLatin1String(item.name));
        a->setShortcut(item.shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, item.handler);
        addAction(a);
        if (item.inEntryMenu)
            mnuEntry->addAction(a);
        m_entryActions << a;
    }

    for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *> {
             tvwDorsel, lstDorsel, lstDorselFav, lstSeek, lstRecent, lstDorselFound, lstDorselFavFound}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { showEntryMenu(view, at); });
    }
    // The preview's menu offers the program's own editing commands with the
    // keys that really reach them (paste is Ctrl+W here, not the box's Ctrl+V),
    // and the one command that concerns the picture as a whole.
    txtPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtPreview, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = previewMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(txtPreview->viewport()->mapToGlobal(at));
    });
}

QMenu *frmMain::previewMenu()
{
    auto *menu = new QMenu(txtPreview);
    menu->setObjectName(QStringLiteral("mnuPreview"));
    const bool selected = txtPreview->textCursor().hasSelection();
    const bool editable = !txtPreview->isReadOnly();
    // Copies of the menu bar's items, so that greying one here leaves the
    // menu bar alone.
    // Named apart from them, as the window finds its actions by name.
    auto like = [&](const char *name, bool enabled) {
        const QAction *bar = action(QLatin1String(name));
        QAction *a = menu->addAction(bar->text());
        a->setObjectName(QLatin1String(name).toString().replace(QLatin1String("mnu"), QLatin1String("mnuPreview")));
        a->setShortcut(bar->shortcut());
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, bar, &QAction::trigger);
    };
    like("mnuCut", selected && editable);
    like("mnuCopy", selected);
    like("mnuPaste", editable && !platform::clipboardText().isEmpty());
    menu->addSeparator();
    QAction *all = menu->addAction(QStringLiteral("すべて選択(&A)"));
    all->setObjectName(QStringLiteral("mnuPreviewSelectAll"));
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    all->setEnabled(!txtPreview->document()->isEmpty());
    connect(all, &QAction::triggered, txtPreview, &QPlainTextEdit::selectAll);
    menu->addSeparator();
    QAction *add = action(QStringLiteral("mnuPreviewAddFavourite"));
    add->setEnabled(!m_shownTitle.isEmpty());
    menu->addAction(add);
    return menu;
}

void frmMain::buildToolbar()
{
    tlbSystem = new QToolBar(this);
    tlbSystem->setObjectName(QStringLiteral("tlbSystem"));
    tlbSystem->setMovable(false);
    tlbSystem->setFloatable(false);
    tlbSystem->setIconSize(QSize(16, 16));
    tlbSystem->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tlbSystem->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, tlbSystem);

    for (const ToolButton &b : toolButtons()) {
        const QString key = QLatin1String(b.key);
        if (!b.handler) {
            tlbSystem->addSeparator();
            continue;
        }
        // Both sizes drawn, so the buttons stay crisp at 200 % too. Each is
        // added at its own pixel size, so the icon offers 16 and 32 alike.
        QIcon icon;
        for (const QString &file : {QStringLiteral(":/icons/%1.png"), QStringLiteral(":/icons/%1@2x.png")}) {
            QPixmap drawing(file.arg(key));
            drawing.setDevicePixelRatio(1);
            icon.addPixmap(drawing);
        }
        QAction *a = tlbSystem->addAction(icon, QString());
        a->setToolTip(b.tip);
        a->setData(key);
        a->setObjectName(QStringLiteral("tlbSystem_") + key);
        connect(a, &QAction::triggered, this, [this, key] { tlbSystem_ButtonClick(key); });
    }
}
