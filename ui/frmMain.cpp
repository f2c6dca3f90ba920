#include "ui/frmMain.h"

#include "core/aplMain.h"
#include "core/catalog.h"
#include "core/codec.h"
#include "core/dataform.h"
#include "core/fileio.h"
#include "core/platform.h"
#include "ui/WebPreview.h"
#include "ui/forms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeWidget>

using namespace kurvel;

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

const QString CrLf = QStringLiteral("\r\n");
const QStringList DataFileNames
    = {QStringLiteral("mojidata.txt"), QStringLiteral("mojiname.txt"), QStringLiteral("mydata.txt")};

QIcon image(const QString &key)
{
    return QIcon(QStringLiteral(":/icons/%1.png").arg(key));
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    Q_INIT_RESOURCE(kurvel);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kurvel"));
    setWindowIcon(image(QStringLiteral("kurvel")));
    buildControls();
    buildMenus();
    buildToolbar();
}

frmMain::~frmMain() = default;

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
    // All four tabs stay in one row along the edge, as designed.
    sstView->setUsesScrollButtons(false);
    sstView->setElideMode(Qt::ElideNone);
    {
        // Four rotated captions must fit beside the designed 4605-twip pane.
        QFont small = sstView->tabBar()->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        sstView->tabBar()->setFont(small);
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
    lstSeek = makeList(seekPage, "lstSeek");

    sstPreview = new QTabWidget(central);
    sstPreview->setObjectName(QStringLiteral("sstPreview"));
    QWidget *textPage = page(sstPreview, QStringLiteral("テキスト"));
    QWidget *browserPage = page(sstPreview, QStringLiteral("ブラウザ"));
    txtPreview = new QPlainTextEdit(textPage);
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    txtPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtPreview->setFont(forms::pictureFont());
    txtPreview->setTabChangesFocus(true);
    wbrPreview = new WebPreview(browserPage);
    wbrPreview->setObjectName(QStringLiteral("wbrPreview"));

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatusPanel = new QLabel(stbStatus);
    stbStatusPanel->setObjectName(QStringLiteral("STATUS"));
    stbStatus->addWidget(stbStatusPanel, 1);
    setStatusBar(stbStatus);

    // Focus order as designed.
    const QList<QWidget *> order = {sstView, cmdSeek, lstSeek, lstDorselFav, lstDorsel, tvwDorsel, sstPreview,
        optSeek[0], optSeek[1], txtPreview, wbrPreview, txtSeek, cmdSeekEx};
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
    connect(lstSeek, &QListWidget::currentRowChanged, this, &frmMain::lstSeek_Click);
    connect(lstSeek, &QListWidget::itemDoubleClicked, this, &frmMain::lstSeek_DblClick);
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
        if (!m_settingPreview)
            m_previewEdited = true;
    });
    txtSeek->installEventFilter(this);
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
    class PreviewCopyKeys : public QObject
    {
    public:
        PreviewCopyKeys(QObject *parent, QList<QAction *> actions)
            : QObject(parent)
            , m_actions(std::move(actions))
        { }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::ShortcutOverride) {
                const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
                for (const QAction *a : std::as_const(m_actions)) {
                    if (a->isEnabled() && a->shortcut() == pressed) {
                        event->ignore();
                        return true;
                    }
                }
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        QList<QAction *> m_actions;
    };
    txtPreview->installEventFilter(
        new PreviewCopyKeys(txtPreview, {action(QStringLiteral("mnuCopy")), action(QStringLiteral("mnuCut"))}));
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

    struct Button {
        const char *key; // empty: a separator
        QString tip;
    };
    const Button buttons[] = {
        {"", {}},
        {"SAVE", QStringLiteral("新規保存")},
        {"RELOAD", QStringLiteral("文字絵データのリロード")},
        {"TITLEINDEX", QStringLiteral("タイトルインデックスの再構築")},
        {"DEL", QStringLiteral("選択データの削除")},
        {"", {}},
        {"COPY", QStringLiteral("コピー")},
        {"CUT", QStringLiteral("切り取り")},
        {"PASTE", QStringLiteral("張り付け")},
        {"ALLCOPY", QStringLiteral("すべてコピー")},
        {"", {}},
        {"SETTING", QStringLiteral("設定")},
    };
    for (const Button &b : buttons) {
        const QString key = QLatin1String(b.key);
        if (key.isEmpty()) {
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

QAction *frmMain::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

// ---- Text boxes hold CR LF text -------------------------------------------

QString frmMain::textOf(const QPlainTextEdit *box)
{
    QString t = box->toPlainText();
    t.replace(QLatin1Char('\n'), CrLf);
    return t;
}

void frmMain::setTextOf(QPlainTextEdit *box, const QString &text)
{
    QString t = text;
    t.replace(CrLf, QStringLiteral("\n"));
    // The document's own setPlainText lays the text out once; the box's does it twice.
    box->document()->setPlainText(t);
    box->moveCursor(QTextCursor::Start);
}

QString frmMain::previewText() const
{
    // Until the user edits it, the preview gives back exactly the text it was
    // given, whatever line ends the record had.
    return m_previewEdited ? textOf(txtPreview) : m_previewText;
}

void frmMain::setPreviewText(const QString &text)
{
    m_settingPreview = true;
    setTextOf(txtPreview, text);
    m_settingPreview = false;
    m_previewText = text;
    m_previewEdited = false;
}

// ---- Start-up, shutdown, layout -------------------------------------------

void frmMain::Form_Load()
{
    auto readPos = [](settings::Key key) {
        const settings::Entry &e = settings::entry(key);
        const qint32 v = settings::readNumber(key).value_or(e.initial);
        return v == e.minimised ? e.initial : v;
    };
    // "MainX" holds the top edge and "MainY" the left: stored files rely on it.
    const qint32 top = readPos(settings::Key::MainX);
    const qint32 left = readPos(settings::Key::MainY);
    const qint32 width = readPos(settings::Key::MainW);
    const qint32 height = readPos(settings::Key::MainH);
    move(px(left), py(top));
    resize(qMax(1, px(width)), qMax(1, py(height)));

    wbrPreview->Navigate(QStringLiteral("about:blank"));

    if (SeekTip == 0) {
        setTextOf(txtSeek,
            QStringList {QStringLiteral("検索したい文字を改行区切りで列挙してください。"),
                QStringLiteral("タイトル検索だとタイトルからand検索します。"),
                QStringLiteral("データ検索だとデータ内部をand検索します。"),
                QStringLiteral("つまり、モナーを書いてデータ検索すれば、"),
                QStringLiteral("データ内にモナーのあるAAを探し出します。"),
                QStringLiteral("また、Shift+Enterで即タイトル検索します。")}
                .join(CrLf));
    }
    show();
    Form_Resize();
    // Copies a killed write left behind would otherwise stay for good.
    fileio::removeLeftovers(MojiePath, DataFileNames);
    mnuReload_Click();
}

void frmMain::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    const QRect frame = frameGeometry();
    auto twX = [this](int v) { return QString::number(qRound(layout::pixelsToTwips(v, dpiX()))); };
    auto twY = [this](int v) { return QString::number(qRound(layout::pixelsToTwips(v, dpiY()))); };
    settings::write(settings::Key::MainX, twY(frame.top()));
    settings::write(settings::Key::MainY, twX(frame.left()));
    settings::write(settings::Key::MainW, twX(width()));
    settings::write(settings::Key::MainH, twY(height()));
    aplMain::SaveSettings();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::Form_Resize()
{
    if (!tlbSystem || !stbStatus)
        return;
    // The toolbar and status bar keep their designed heights, so the rule's
    // 600 twips are exactly the two strips.
    tlbSystem->setFixedHeight(py(360));
    stbStatus->setFixedHeight(py(255));
    const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : 0;
    const double scaleWidth = layout::pixelsToTwips(width(), dpiX());
    const double scaleHeight = layout::pixelsToTwips(height() - menuHeight, dpiY());
    m_panes = layout::resize(scaleWidth, scaleHeight, m_panes);
    placeControls();
}

void frmMain::placeControls()
{
    const layout::Panes &p = m_panes;
    sstView->setGeometry(px(0), py(0), px(p.sstViewWidth), py(p.sstViewHeight));
    sstPreview->setGeometry(px(3960), py(0), px(p.sstPreviewWidth), py(p.sstPreviewHeight));

    // Inside a tab control, positions count from its outer edge, so the strip
    // of tabs along the top is taken off.
    const double previewStrip = layout::pixelsToTwips(sstPreview->tabBar()->sizeHint().height(), dpiY());
    tvwDorsel->setGeometry(px(120), py(120), px(3255), py(p.tvwDorselHeight));
    lstDorsel->setGeometry(px(120), py(120), px(3255), py(p.lstDorselHeight));
    lstDorselFav->setGeometry(px(120), py(120), px(3255), py(p.lstDorselFavHeight));
    optSeek[0]->setGeometry(px(120), py(120), px(1695), py(300));
    optSeek[1]->setGeometry(px(1800), py(120), px(1575), py(300));
    txtSeek->setGeometry(px(120), py(480), px(3255), py(1575));
    cmdSeek->setGeometry(px(120), py(2100), px(1695), py(315));
    cmdSeekEx->setGeometry(px(1800), py(2100), px(1575), py(315));
    lstSeek->setGeometry(px(120), py(2520), px(3255), py(p.lstSeekHeight));
    const int top = py(qMax(120.0, 480 - previewStrip));
    txtPreview->setGeometry(px(120), top, px(p.txtPreviewWidth), py(p.txtPreviewHeight));
    wbrPreview->setGeometry(px(120), top, px(p.wbrPreviewWidth), py(p.wbrPreviewHeight));
}

void frmMain::setBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

bool frmMain::isBusy() const
{
    return testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::WaitCursor;
}

void frmMain::reportError(const QString &message)
{
    platform::error(this, message);
}

bool frmMain::rewriteFile(const QString &path, const QString &text)
{
    const QString err = fileio::rewrite(path, text);
    if (err.isEmpty())
        return true;
    reportError(err);
    return false;
}

QString frmMain::readDataFile(const QString &path, QString &into)
{
    QByteArray bytes;
    if (const QString err = fileio::readBytes(path, &bytes); !err.isEmpty())
        return err;
    const dataform::Form form = dataform::detect(bytes);
    if (form.isNative()) {
        into = codec::decode(bytes);
        return {};
    }
    into = dataform::toText(bytes, form);
    bytes = QByteArray();
    const QString found = form.describe();
    const QString question = QStringLiteral("ファイル「%1」は%2で保存されています。\r\n"
                                            "Kurvelのデータファイルは、Shift-JISで改行がCR LFのテキストです。\r\n"
                                            "Shift-JIS、CR LFに変換しますか？（元のファイルは控えとして残します）")
                                 .arg(path, found);
    if (platform::ask(
            this, question, platform::Buttons::YesNo, platform::Icon::Exclamation, QString(), platform::Answer::No)
        == platform::Answer::Yes) {
        QString backup;
        const QString err = dataform::convert(path, into, &backup);
        if (err.isEmpty()) {
            platform::ask(this,
                QStringLiteral("「%1」を変換しました。元のファイルは「%2」として残しました。").arg(path, backup),
                platform::Buttons::Ok, platform::Icon::Information);
            return {};
        }
        reportError(err);
    }
    // Shown as it is, never written in a form it is not in.
    fileio::keepUnwritten(path,
        QStringLiteral("このファイルは%1のため、Kurvelでは書き込みません。"
                       "読み込み直すとShift-JIS、CR LFに変換できます。")
            .arg(found));
    return {};
}

// ---- Catalogue --------------------------------------------------------------

void frmMain::SetStatus(const QString &text)
{
    stbStatusPanel->setText(text);
}

QTreeWidgetItem *frmMain::findNode(const QString &key) const
{
    return m_nodes.value(key, nullptr);
}

void frmMain::AddItem(const QString &key, const QString &text)
{
    QTreeWidgetItem *root = findNode(QStringLiteral("DORSEL"));
    if (!root)
        return;
    auto *node = new QTreeWidgetItem(root, QStringList {text});
    node->setData(0, KeyRole, key);
    node->setData(0, ImageRole, QStringLiteral("FOL"));
    node->setIcon(0, image(QStringLiteral("FOL")));
    m_nodes.insert(key, node);
}

void frmMain::AddChild(const QString &key, const QString &text)
{
    QTreeWidgetItem *parent = findNode(key);
    if (!parent)
        return;
    auto *node = new QTreeWidgetItem(parent, QStringList {text});
    node->setData(0, KeyRole, QString());
    node->setData(0, ImageRole, QStringLiteral("MONA"));
    node->setIcon(0, image(QStringLiteral("MONA")));
}

void frmMain::tvwDorsel_Expand(QTreeWidgetItem *node)
{
    if (!node || node->data(0, KeyRole).toString().isEmpty())
        return;
    node->setData(0, ImageRole, QStringLiteral("FOLMONA"));
    node->setIcon(0, image(QStringLiteral("FOLMONA")));
}

void frmMain::tvwDorsel_Collapse(QTreeWidgetItem *node)
{
    if (!node || node->data(0, KeyRole).toString().isEmpty())
        return;
    const QString closed = node->parent() ? QStringLiteral("FOL") : QStringLiteral("MONA");
    node->setData(0, ImageRole, closed);
    node->setIcon(0, image(closed));
}

void frmMain::fillTitleList(QListWidget *list, QStringList &titles)
{
    catalog::sortTitles(titles);
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(titles);
    // Focus arriving by Tab must not choose a picture for the user.
    list->setCurrentIndex(QModelIndex());
}

void frmMain::mnuReload_Click()
{
    setBusy(true);
    SetStatus(QStringLiteral("既存のリストをクリアします..."));
    {
        const QSignalBlocker b1(lstDorsel), b2(lstDorselFav), b3(lstSeek), b4(tvwDorsel);
        lstDorsel->clear();
        lstDorselFav->clear();
        lstSeek->clear();
        tvwDorsel->clear();
    }
    m_nodes.clear();

    QString treePath = AppDir + QStringLiteral("tree.txt");
    if (!catalog::FileExists(treePath)) {
        reportError(QStringLiteral("tree.txtが見つかりません。\r\nkurvelと同じフォルダあるか確認してください。"));
        Form_Unload();
        hide();
        unsetCursor();
        if (!platform::script::active())
            QCoreApplication::exit(0);
        return;
    }

    auto missing = [this](const QString &firstLine) {
        reportError(
            firstLine + CrLf + QStringLiteral("設定でファイルの位置を指定するか、kurvelと同じフォルダにおいて下さい"));
        SetStatus(QString());
        setBusy(false);
        mnuF->setEnabled(false);
        mnuF->menuAction()->setEnabled(false);
        mnuE->setEnabled(false);
        mnuE->menuAction()->setEnabled(false);
        // Their shortcuts must stop too, not only the menus.
        for (QAction *a : mnuF->actions() + mnuE->actions())
            a->setEnabled(false);
        sstPreview->setEnabled(false);
        sstView->setEnabled(false);
        tlbSystem->setEnabled(false);
        platform::ask(this, QStringLiteral("設定が終わったら再起動してください"));
    };

    MojieDataPath = catalog::joinPath(MojiePath, QStringLiteral("mojidata.txt"));
    if (!catalog::FileExists(MojieDataPath))
        return missing(QStringLiteral("mojidata.txtが見つかりません。"));
    TitleIndexPath = catalog::joinPath(MojiePath, QStringLiteral("mojiname.txt"));
    if (!catalog::FileExists(TitleIndexPath))
        return missing(QStringLiteral("mojiname.txtが見つかりません。"));

    SetStatus(QStringLiteral("お気に入りを読み込みます..."));
    FavDataPath = catalog::joinPath(MojiePath, QStringLiteral("mydata.txt"));
    // Without favourites the collection is still worth showing: a problem
    // with mydata.txt is said once and the load goes on.
    QString favProblem;
    if (!catalog::FileExists(FavDataPath)) {
        if (fileio::nothingAt(FavDataPath)) {
            SetStatus(QStringLiteral("お気に入りは見つかりませんでした、新規生成します"));
            favProblem = fileio::rewrite(FavDataPath, QString());
        } else {
            // Something the user did not choose to lose is there: never write over it.
            favProblem = fileio::unreadableMessage(FavDataPath);
        }
    }

    auto *root = new QTreeWidgetItem(tvwDorsel, QStringList {QStringLiteral("文字絵データ")});
    root->setData(0, KeyRole, QStringLiteral("DORSEL"));
    root->setData(0, ImageRole, QStringLiteral("MONA"));
    root->setIcon(0, image(QStringLiteral("MONA")));
    m_nodes.insert(QStringLiteral("DORSEL"), root);

    SetStatus(QStringLiteral("アイテムデータを読み込みます..."));
    TreeItems.clear();
    {
        const fileio::ReadResult tree = fileio::readWhole(AppDir + QStringLiteral("tree.txt"));
        const catalog::TreeParse parsed = tree.ok() ? catalog::parseTree(tree.text) : catalog::TreeParse {};
        if (!tree.ok()) {
            reportError(tree.error);
        } else if (!parsed.ok()) {
            // A broken tree.txt must not leave half a tree: file everything under "その他".
            reportError(QStringLiteral("tree.txtを読み込めませんでした。分類なしで表示します。\r\n") + parsed.error);
        } else {
            TreeItems = parsed.items;
        }
    }

    SetStatus(QStringLiteral("ツリー項目を生成します..."));
    for (const catalog::TreeItem &item : std::as_const(TreeItems))
        AddItem(item.Key, item.Text);
    AddItem(QStringLiteral("ETC"), QStringLiteral("その他"));

    fileio::forgetUnwritten();
    const auto readOrReport = [this](const QString &path, QString &into) {
        // Let go of the old text first, so a reload never holds two copies.
        into = QString();
        const QString err = readDataFile(path, into);
        if (!err.isEmpty())
            reportError(err);
        return err.isEmpty();
    };
    SetStatus(QStringLiteral("タイトルインデックスを読み込みます..."));
    bool read = readOrReport(TitleIndexPath, TitleIndexText);
    SetStatus(QStringLiteral("文字絵データを読み込みます..."));
    read = read && readOrReport(MojieDataPath, MojieData);
    if (!read) {
        SetStatus(QString());
        setBusy(false);
        return;
    }
    SetStatus(QStringLiteral("お気に入りを読み込みます..."));
    FavData = QString();
    if (favProblem.isEmpty())
        favProblem = readDataFile(FavDataPath, FavData);
    if (!favProblem.isEmpty())
        reportError(favProblem + CrLf + QStringLiteral("お気に入りなしで続けます。"));

    SetStatus(QStringLiteral("タイトルインデックスを一覧に登録します..."));
    QStringList titles = catalog::indexTitles(TitleIndexText);
    fillTitleList(lstDorsel, titles);

    SetStatus(QStringLiteral("ツリーを構築します..."));
    {
        const QSignalBlocker block(tvwDorsel);
        const QList<QList<qsizetype>> filed = catalog::fileTitles(titles, TreeItems, TreeMulti);
        const QIcon picture = image(QStringLiteral("MONA"));
        for (qsizetype c = 0; c < filed.size(); ++c) {
            const QString key = c < TreeItems.size() ? TreeItems[c].Key : QStringLiteral("ETC");
            QTreeWidgetItem *parent = findNode(key);
            if (!parent || filed[c].isEmpty())
                continue;
            QList<QTreeWidgetItem *> children;
            children.reserve(filed[c].size());
            for (qsizetype i : filed[c]) {
                auto *node = new QTreeWidgetItem(QStringList {titles[i]});
                node->setData(0, KeyRole, QString());
                node->setData(0, ImageRole, QStringLiteral("MONA"));
                node->setIcon(0, picture);
                children << node;
            }
            parent->addChildren(children);
        }
    }

    SetStatus(QStringLiteral("お気に入りのデータを解析します..."));
    if (!FavData.isEmpty()) {
        QList<qsizetype> bare;
        QStringList favTitles = records::markerTitles(FavData, &bare);
        if (!bare.isEmpty()) {
            QStringList lines;
            for (qsizetype n : bare)
                lines << QString::number(n);
            reportError(
                QStringLiteral("mydata.txtの%1行目は「[MojieName=」だけでタイトルがないため、一覧に載せません。")
                    .arg(lines.join(QStringLiteral("、"))));
        }
        fillTitleList(lstDorselFav, favTitles);
    }

    // Index the texts now, so the first click is as quick as the rest and the
    // previous texts are let go.
    m_mojieStore.lookup(MojieData, QString());
    m_favStore.lookup(FavData, QString());

    root->setExpanded(true);
    SetStatus(QString());
    setBusy(false);
}
