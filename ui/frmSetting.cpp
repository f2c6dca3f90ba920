#include "ui/frmSetting.h"

#include "core/aplMain.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/frmMain.h"
#include "ui/platform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

using namespace kurvel;

frmSetting::frmSetting(frmMain *main)
    : QWidget(nullptr,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::CustomizeWindowHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmSetting"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("設定"));
    const forms::Twips tw(this);
    auto place = [&tw](QWidget *w, int l, int t, int wd, int h) { tw.place(w, l, t, wd, h); };
    setFixedSize(tw.x(5865), tw.y(5925));

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    place(cmdOk, 3000, 5520, 1335, 315);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 4440, 5520, 1335, 315);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    place(SSTab1, 120, 120, 5655, 5295);
    auto *page = new QWidget;
    SSTab1->addTab(page, QStringLiteral("全般"));
    // Positions inside the tab control count from its outer edge.
    const int strip = SSTab1->tabBar() ? SSTab1->tabBar()->sizeHint().height() : tw.y(360);
    auto placeIn = [&](QWidget *w, int l, int t, int wd, int h) {
        w->setGeometry(tw.x(l), qMax(0, tw.y(t) - strip), tw.x(wd), tw.y(h));
    };

    auto *where = new QGroupBox(QStringLiteral("文字絵データの場所"), page);
    where->setObjectName(QStringLiteral("fraPath"));
    placeIn(where, 120, 480, 5415, 855);
    txtMojiePath = new QLineEdit(where);
    txtMojiePath->setObjectName(QStringLiteral("txtMojiePath"));
    place(txtMojiePath, 120, 360, 4815, 270);
    cmdPath = new QPushButton(QStringLiteral("..."), where);
    cmdPath->setObjectName(QStringLiteral("cmdPath"));
    cmdPath->setAutoDefault(false);
    // Three dots need a little more than the designed 255 twips in the
    // desktop's font; the button grows to the left, towards the box's end.
    place(cmdPath, 4980, 360, 315, 255);

    auto *tree = new QGroupBox(QStringLiteral("ツリー表示"), page);
    tree->setObjectName(QStringLiteral("fraTree"));
    placeIn(tree, 120, 1440, 5415, 1695);
    chkMulti = new QCheckBox(QStringLiteral("複数項目への登録を許可する(&W)"), tree);
    chkMulti->setObjectName(QStringLiteral("chkMulti"));
    place(chkMulti, 240, 240, 4935, 255);
    lblStatic5 = new QLabel(
        QStringLiteral(
            "※このオプションを有効にすると「モナーvsギコ」というAAを「モナー」項目と「ギコ」項目に登録します。"
            "無効の場合は上位に表示されている項目にしか表示しなくなります。"
            "なお、この設定を有効にするとツリー構築にかかる時間が多少増えます。"),
        tree);
    lblStatic5->setObjectName(QStringLiteral("lblStatic(5)"));
    lblStatic5->setWordWrap(true);
    lblStatic5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(lblStatic5, 240, 600, 4455, 945);

    // A page of its own, so the designed first page stays as it is.
    auto *boardPage = new QWidget;
    boardPage->setObjectName(QStringLiteral("boardPage"));
    SSTab1->addTab(boardPage, QStringLiteral("掲示板"));
    auto *board = new QGroupBox(QStringLiteral("書き込みサイズ"), boardPage);
    board->setObjectName(QStringLiteral("fraBoard"));
    placeIn(board, 120, 480, 5415, 1335);
    auto *boardLabel = new QLabel(QStringLiteral("改行の数え方(&B)"), board);
    place(boardLabel, 240, 300, 1695, 300);
    cboBoard = new QComboBox(board);
    cboBoard->setObjectName(QStringLiteral("cboBoard"));
    cboBoard->addItems({QStringLiteral("2ちゃんねる型（改行6バイト）"), QStringLiteral("したらば（改行4バイト）")});
    place(cboBoard, 1980, 300, 3255, 315);
    boardLabel->setBuddy(cboBoard);
    auto *limitLabel = new QLabel(QStringLiteral("上限(&L)"), board);
    place(limitLabel, 240, 780, 1695, 300);
    txtSizeLimit = new QSpinBox(board);
    txtSizeLimit->setObjectName(QStringLiteral("txtSizeLimit"));
    txtSizeLimit->setRange(1, 1000000);
    txtSizeLimit->setSuffix(QStringLiteral(" バイト"));
    place(txtSizeLimit, 1980, 780, 1695, 315);
    limitLabel->setBuddy(txtSizeLimit);
    chkLineSpacing = new QCheckBox(QStringLiteral("行間を掲示板に合わせる(&G)"), boardPage);
    chkLineSpacing->setObjectName(QStringLiteral("chkLineSpacing"));
    placeIn(chkLineSpacing, 240, 1920, 5175, 255);

    setTabOrder(cmdCancel, cmdOk);
    setTabOrder(cmdOk, SSTab1);
    setTabOrder(SSTab1, chkMulti);
    setTabOrder(chkMulti, txtMojiePath);
    setTabOrder(txtMojiePath, cmdPath);
    setTabOrder(cmdPath, cboBoard);
    setTabOrder(cboBoard, txtSizeLimit);
    setTabOrder(txtSizeLimit, chkLineSpacing);

    connect(cmdOk, &QPushButton::clicked, this, &frmSetting::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetting::cmdCancel_Click);
    connect(cmdPath, &QPushButton::clicked, this, &frmSetting::cmdPath_Click);
    // Nothing to set once the main window is gone. It is half destroyed when
    // it says so: forget it before closing, so closing does not touch it.
    connect(main, &QObject::destroyed, this, [this] {
        m_main = nullptr;
        close();
    });
    fitFrames();
    fitScreen();
    Form_Load();
    cmdCancel->setFocus(Qt::OtherFocusReason);
}

void frmSetting::fitFrames()
{
    // The dialog was drawn for a desktop whose frames carry their caption on
    // the border line and whose font is small. Here a caption may take room
    // from the top of its frame and the note may need more lines: what is in
    // a frame moves down below the caption, the note grows to its text, and a
    // frame grows to hold them, pushing what is below it down. The tab and
    // the window grow only when a page of the tab cannot hold its frames.
    ensurePolished();
    // Lay the tab's page out now, as its first showing would.
    QResizeEvent sized(SSTab1->size(), SSTab1->size());
    QCoreApplication::sendEvent(SSTab1, &sized);
    // The pages not in front are laid out when first shown, to this size.
    const QRect pageRect = SSTab1->currentWidget()->rect();
    int overflow = 0;
    for (int i = 0; i < SSTab1->count(); ++i) {
        QList<QGroupBox *> frames = SSTab1->widget(i)->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly);
        std::sort(frames.begin(), frames.end(), [](const QGroupBox *a, const QGroupBox *b) { return a->y() < b->y(); });
        int pushed = 0;
        for (QGroupBox *frame : std::as_const(frames)) {
            frame->move(frame->x(), frame->y() + pushed);
            const QList<QWidget *> inside = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            if (inside.isEmpty())
                continue;
            int top = inside.first()->y();
            for (const QWidget *w : inside)
                top = qMin(top, w->y());
            const int down = qMax(0, frame->contentsRect().top() - top);
            int bottom = 0;
            for (QWidget *w : inside) {
                w->move(w->x(), w->y() + down);
                if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap())
                    label->resize(label->width(), qMax(label->height(), label->heightForWidth(label->width())));
                bottom = qMax(bottom, w->geometry().bottom());
            }
            const int grow = qMax(0, bottom - frame->contentsRect().bottom());
            frame->resize(frame->width(), frame->height() + grow);
            pushed += grow;
        }
        if (!frames.isEmpty())
            overflow = qMax(overflow, frames.last()->geometry().bottom() - pageRect.bottom());
    }
    if (overflow <= 0)
        return;
    SSTab1->resize(SSTab1->width(), SSTab1->height() + overflow);
    cmdOk->move(cmdOk->x(), cmdOk->y() + overflow);
    cmdCancel->move(cmdCancel->x(), cmdCancel->y() + overflow);
    setFixedSize(width(), height() + overflow);
}

void frmSetting::fitScreen()
{
    // A screen too low for the dialog (a small one at a large scale): the
    // window ends at the screen's foot, the buttons move up with it and each
    // page scrolls. The window widens by the scroll bar, so that nothing on a
    // page hides behind it.
    const int over = height() - forms::roomOnScreen(this).height();
    if (over <= 0)
        return;
    QResizeEvent sized(SSTab1->size(), SSTab1->size());
    QCoreApplication::sendEvent(SSTab1, &sized);
    const QSize pageSize = SSTab1->currentWidget()->size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int current = SSTab1->currentIndex();
    for (int i = 0; i < SSTab1->count(); ++i) {
        QWidget *page = SSTab1->widget(i);
        const QString caption = SSTab1->tabText(i);
        // Made inside the window, so the focus keeps its order.
        auto *pane = new QScrollArea(SSTab1);
        pane->setObjectName(QStringLiteral("scroll(%1)").arg(i));
        pane->setFrameShape(QFrame::NoFrame);
        pane->setFocusPolicy(Qt::NoFocus);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        SSTab1->removeTab(i);
        page->resize(pageSize);
        pane->setWidget(page);
        // The tab's own background shows through, as it does without the pane.
        page->setAutoFillBackground(false);
        pane->viewport()->setAutoFillBackground(false);
        SSTab1->insertTab(i, pane, caption);
    }
    SSTab1->setCurrentIndex(current);
    SSTab1->resize(SSTab1->width() + bar, SSTab1->height() - over);
    for (QPushButton *button : {cmdOk, cmdCancel})
        button->move(button->x() + bar, button->y() - over);
    setFixedSize(width() + bar, height() - over);
}

frmSetting::~frmSetting()
{
    Form_Unload();
}

void frmSetting::Form_Load()
{
    if (m_main)
        m_main->setEnabled(false);
    txtMojiePath->setText(MojiePath);
    chkMulti->setChecked(TreeMulti != 0);
    cboBoard->setCurrentIndex(BoardKind == 1 ? 1 : 0);
    txtSizeLimit->setValue(SizeLimit);
    chkLineSpacing->setChecked(LineSpacing != 0);
}

void frmSetting::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_main)
        m_main->setEnabled(true);
}

void frmSetting::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmSetting::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Enter presses OK, the default button, unless the focus is on another
    // button: that one takes it, as a focused button always does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        (button ? button : cmdOk)->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmSetting::cmdOk_Click()
{
    MojiePath = txtMojiePath->text();
    TreeMulti = chkMulti->isChecked() ? 1 : 0;
    BoardKind = qint16(cboBoard->currentIndex());
    SizeLimit = txtSizeLimit->value();
    LineSpacing = chkLineSpacing->isChecked() ? 1 : 0;
    if (m_main) {
        m_main->ShowSize();
        m_main->SetLineSpacing();
    }
    close();
}

void frmSetting::cmdCancel_Click()
{
    close();
}

void frmSetting::cmdPath_Click()
{
    const QString p = CleanPath(BrowseForFolder(this));
    if (!p.isEmpty())
        txtMojiePath->setText(p);
}
