#include "ui/frmMain.h"

#include "core/aplMain.h"
#include "core/catalog.h"
#include "core/messages.h"
#include "ui/WebPreview.h"
#include "ui/forms.h"
#include "ui/pictures.h"
#include "ui/platform.h"
#include "ui/titlelist.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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
#include <QWindow>

using namespace kurvel;

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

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
    ShowSize();
}

void frmMain::SetLineSpacing()
{
    const bool board = LineSpacing != 0;
    pictures::spaceAsBoard(txtPreview, board);
    wbrPreview->setBoardSpacing(board);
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
    // No bigger than the screen: the designed size is taller than a small
    // screen at a large scale has room for.
    const QSize room = forms::roomOnScreen(this);
    resize(qMax(1, qMin(px(width), room.width())), qMax(1, qMin(py(height), room.height())));
    m_panes.sstViewWidth = readPos(settings::Key::ViewW);

    wbrPreview->Navigate(QStringLiteral("about:blank"));
    SetLineSpacing();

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
    // Drawn before the first load, not black until it ends.
    paintNow();
    // Copies a killed write left behind would otherwise stay for good.
    Catalogue::removeLeftovers(MojiePath);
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
    settings::write(settings::Key::ViewW, QString::number(qRound(m_panes.sstViewWidth)));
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
    m_panes.sstViewWidth = layout::viewWidth(m_panes.sstViewWidth, scaleWidth);
    m_panes = layout::resize(scaleWidth, scaleHeight, m_panes);
    placeControls();
}

void frmMain::placeControls()
{
    const layout::Panes &p = m_panes;
    // What the browsing pane was widened by goes to its lists and boxes.
    const double wider = p.sstViewWidth - layout::DesignedViewWidth;
    sstView->setGeometry(px(0), py(0), px(p.sstViewWidth), py(p.sstViewHeight));
    const int previewLeft = px(p.sstViewWidth + layout::PaneGap);
    splView->setGeometry(
        sstView->geometry().right() + 1, py(0), previewLeft - sstView->geometry().right() - 1, py(p.sstViewHeight));
    sstPreview->setGeometry(previewLeft, py(0), px(p.sstPreviewWidth), py(p.sstPreviewHeight));

    // Inside a tab control, positions count from its outer edge, so the strip
    // of tabs along the top is taken off.
    const double previewStrip = layout::pixelsToTwips(sstPreview->tabBar()->sizeHint().height(), dpiY());
    tvwDorsel->setGeometry(px(120), py(120), px(3255 + wider), py(p.tvwDorselHeight));
    // The filter box takes the top of the list's place.
    const auto placeFiltered = [&](QLineEdit *box, QLabel *count, QWidget *list, QListView *found, double height) {
        box->setGeometry(px(120), py(120), px(2295 + wider), py(315));
        count->setGeometry(px(2460 + wider), py(120), px(915), py(315));
        list->setGeometry(px(120), py(480), px(3255 + wider), py(qMax(0.0, height - 360)));
        found->setGeometry(list->geometry());
    };
    placeFiltered(txtFilter, lblFilter, lstDorsel, lstDorselFound, p.lstDorselHeight);
    placeFiltered(txtFilterFav, lblFilterFav, lstDorselFav, lstDorselFavFound, p.lstDorselFavHeight);
    lstRecent->setGeometry(px(120), py(120), px(3255 + wider), py(p.lstDorselHeight));
    // The first option's caption takes a little more than designed; the
    // second, which has room to spare, makes way.
    optSeek[0]->setGeometry(px(120), py(120), px(1740), py(300));
    optSeek[1]->setGeometry(px(1860), py(120), px(1515), py(300));
    txtSeek->setGeometry(px(120), py(480), px(3255 + wider), py(1575));
    cmdSeek->setGeometry(px(120), py(2100), px(1695), py(315));
    cmdSeekEx->setGeometry(px(1800), py(2100), px(1575), py(315));
    lstSeek->setGeometry(px(120), py(2520), px(3255 + wider), py(p.lstSeekHeight));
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

bool frmMain::succeeded(const QString &error)
{
    if (error.isEmpty())
        return true;
    reportError(error);
    return false;
}

// ---- Catalogue --------------------------------------------------------------

void frmMain::SetStatus(const QString &text)
{
    stbStatusPanel->setText(text);
    // A busy step (the loader) says what it does while it holds the event
    // loop: paint the text now, without taking events that could let input
    // in. Otherwise, as after a copy, the next paint shows it soon enough.
    if (isBusy() && stbStatusPanel->isVisible())
        stbStatusPanel->repaint();
}

void frmMain::paintNow()
{
    if (!isVisible())
        return;
    // A window only shows once the desktop has mapped it. Take the desktop's
    // events until then, input left queued for after the load.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    repaint();
}

namespace {

// A picture's node answers what every picture's node carries (no key, the
// picture's image) instead of holding it: a collection has a node for each of
// its pictures, and holding it took a third of what the tree takes.
class PictureNode : public QTreeWidgetItem
{
public:
    explicit PictureNode(const QString &title)
        : m_title(title)
    { }
    QVariant data(int column, int role) const override
    {
        QVariant held = QTreeWidgetItem::data(column, role);
        if (held.isValid() || column != 0)
            return held;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_title;
        case frmMain::KeyRole:
            return QString();
        case frmMain::ImageRole:
            return Image;
        case Qt::DecorationRole:
            return icon();
        default:
            return held;
        }
    }

    static inline const QString Image = QStringLiteral("MONA");

private:
    // Its title too: Qt's own place for it takes two more blocks of memory.
    QString m_title;

    static const QIcon &icon()
    {
        // Never destroyed: a pixmap must not outlive the application object.
        static const QIcon *picture = new QIcon(forms::image(Image));
        return *picture;
    }
};

} // namespace

QTreeWidgetItem *frmMain::newNode(const QString &text, const QString &key, const QString &imageKey)
{
    if (key.isEmpty() && imageKey == PictureNode::Image)
        return new PictureNode(text);
    auto *node = new QTreeWidgetItem(QStringList {text});
    node->setData(0, KeyRole, key);
    node->setData(0, ImageRole, imageKey);
    node->setIcon(0, forms::image(imageKey));
    return node;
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
    QTreeWidgetItem *node = newNode(text, key, QStringLiteral("FOL"));
    root->addChild(node);
    m_nodes.insert(key, node);
}

void frmMain::AddChild(const QString &key, const QString &text)
{
    QTreeWidgetItem *parent = findNode(key);
    if (!parent)
        return;
    parent->addChild(newNode(text, QString(), QStringLiteral("MONA")));
}

void frmMain::tvwDorsel_Expand(QTreeWidgetItem *node)
{
    if (!node || node->data(0, KeyRole).toString().isEmpty())
        return;
    node->setData(0, ImageRole, QStringLiteral("FOLMONA"));
    node->setIcon(0, forms::image(QStringLiteral("FOLMONA")));
}

void frmMain::tvwDorsel_Collapse(QTreeWidgetItem *node)
{
    if (!node || node->data(0, KeyRole).toString().isEmpty())
        return;
    const QString closed = node->parent() ? QStringLiteral("FOL") : QStringLiteral("MONA");
    node->setData(0, ImageRole, closed);
    node->setIcon(0, forms::image(closed));
}

void frmMain::fillTitleList(QListWidget *list, const QStringList &titles)
{
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(titles);
    // Focus arriving by Tab must not choose a picture for the user.
    list->setCurrentIndex(QModelIndex());
}

void frmMain::disableForMissingData(const QString &firstLine)
{
    reportError(firstLine + CrLf + messages::dataMissingHint());
    SetStatus(QString());
    setBusy(false);
    mnuF->setEnabled(false);
    mnuF->menuAction()->setEnabled(false);
    mnuE->setEnabled(false);
    mnuE->menuAction()->setEnabled(false);
    // Their shortcuts must stop too, not only the menus.
    for (QAction *a : mnuF->actions() + mnuE->actions() + m_entryActions)
        a->setEnabled(false);
    sstPreview->setEnabled(false);
    sstView->setEnabled(false);
    tlbSystem->setEnabled(false);
    platform::ask(this, messages::restartAfterSettings());
}

void frmMain::mnuReload_Click()
{
    setBusy(true);
    SetStatus(QStringLiteral("既存のリストをクリアします..."));
    {
        const QSignalBlocker b1(lstDorsel), b2(lstDorselFav), b3(lstSeek), b4(tvwDorsel), b5(lstRecent);
        lstDorsel->clear();
        lstDorselFav->clear();
        lstSeek->clear();
        tvwDorsel->clear();
        lstRecent->clear();
    }
    m_nodes.clear();
    stbCountPanel->clear();
    // The old lists go from the screen as they go from the window.
    if (isVisible())
        centralWidget()->repaint();

    const Catalogue::Load load = m_catalogue.load(TreeDir, MojiePath, [this](const QString &step) { SetStatus(step); });
    MojieDataPath = m_catalogue.mojieDataPath();
    TitleIndexPath = m_catalogue.titleIndexPath();
    FavDataPath = m_catalogue.favDataPath();
    switch (load.outcome) {
    case Catalogue::Load::Outcome::TreeMissing:
        reportError(messages::treeMissing());
        Form_Unload();
        hide();
        unsetCursor();
        if (!platform::script::active())
            QCoreApplication::exit(0);
        return;
    case Catalogue::Load::Outcome::DataMissing:
        disableForMissingData(load.missingLine);
        return;
    default:
        break;
    }

    QTreeWidgetItem *root = newNode(QStringLiteral("文字絵データ"), QStringLiteral("DORSEL"), QStringLiteral("MONA"));
    tvwDorsel->addTopLevelItem(root);
    m_nodes.insert(QStringLiteral("DORSEL"), root);
    SetStatus(QStringLiteral("ツリー項目を生成します..."));
    for (const catalog::TreeItem &item : TreeItems)
        AddItem(item.Key, item.Text);
    AddItem(QStringLiteral("ETC"), QStringLiteral("その他"));

    for (const QString &problem : load.problems)
        reportError(problem);
    if (!load.ok()) {
        SetStatus(QString());
        setBusy(false);
        return;
    }
    for (const auto &[path, form] : load.otherForm) {
        const QString question = messages::convertQuestion(path, form);
        if (platform::ask(
                this, question, platform::Buttons::YesNo, platform::Icon::Exclamation, QString(), platform::Answer::No)
            != platform::Answer::Yes)
            continue;
        QString backup;
        if (succeeded(m_catalogue.convert(path, &backup)))
            platform::ask(this, messages::converted(path, backup), platform::Buttons::Ok, platform::Icon::Information);
    }

    fillTitleList(lstDorsel, load.titles);
    SetStatus(QStringLiteral("ツリーを構築します..."));
    {
        const QSignalBlocker block(tvwDorsel);
        const QList<QList<qsizetype>> filed = catalog::fileTitles(load.titles, TreeItems, TreeMulti);
        for (qsizetype c = 0; c < filed.size(); ++c) {
            const QString key = c < TreeItems.size() ? TreeItems[c].Key : QStringLiteral("ETC");
            QTreeWidgetItem *parent = findNode(key);
            if (!parent || filed[c].isEmpty())
                continue;
            QList<QTreeWidgetItem *> children;
            children.reserve(filed[c].size());
            for (qsizetype i : filed[c]) {
                children << newNode(load.titles[i], QString(), QStringLiteral("MONA"));
            }
            parent->addChildren(children);
        }
    }
    fillTitleList(lstDorselFav, load.favouriteTitles);
    loadRecent();

    root->setExpanded(true);
    SetStatus(QString());
    setBusy(false);
}
