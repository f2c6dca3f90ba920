// Every window and dialog at the scale the test runs at (CTest runs it at
// 100 % and, with QT_SCALE_FACTOR=2, at 200 %, on a 1280x800 screen): each
// caption shows whole, and each window fits the screen with its title bar.
#include "core/codec.h"
#include "core/messages.h"
#include "testsupport.h"
#include "ui/frmMain.h"
#include "ui/frmSave.h"
#include "ui/frmSetting.h"
#include "ui/platform.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace kurvel;
using namespace kurvel::test;

namespace {

// The smallest screen the windows are drawn for, in device pixels, and what
// a window manager's title bar takes of its height.
constexpr QSize SmallScreen(1280, 800);
constexpr int TitleBarAllowance = 40;

enum class Window { Main, NewRecord, Settings, Message, Progress };

QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

bool isScrolledViewport(const QWidget *w)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    return area && area->viewport() == w;
}

// How much shows of r (in w's coordinates) once every widget w lies in has cut
// it, up to its window; a scroll area's viewport cuts nothing, as it can bring
// the rest into view.
QSize shownSize(const QWidget *w, QRect r)
{
    for (const QWidget *p = w; p && !isScrolledViewport(p); p = p->parentWidget()) {
        r &= p->rect();
        if (p->isWindow())
            break;
        r.translate(p->pos());
    }
    return r.size();
}

// The first visible sibling drawn over r (in w's coordinates), else null.
const QWidget *coveredBy(const QWidget *w, const QRect &r)
{
    const QWidget *parent = w->parentWidget();
    if (!parent || w->isWindow())
        return nullptr;
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        const auto *s = qobject_cast<const QWidget *>(siblings[i]);
        if (s && !s->isWindow() && s->isVisibleTo(parent) && s->geometry().intersects(r.translated(w->pos())))
            return s;
    }
    return nullptr;
}

// Each caption of the window's visible widgets that does not show whole:
// "window: name "text": needs WxH, has WxH" or what cuts it off.
class ClipFinder
{
public:
    explicit ClipFinder(QWidget *window)
        : m_window(window)
    { }

    void checkVisible()
    {
        QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
        widgets.prepend(m_window);
        for (QWidget *w : std::as_const(widgets)) {
            if (!w->isVisibleTo(m_window) || (w != m_window && w->window() != m_window))
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                checkLabel(label);
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkButton(button);
            else if (auto *frame = qobject_cast<QGroupBox *>(w))
                checkFrame(frame);
            else if (auto *bar = qobject_cast<QTabBar *>(w))
                checkTabs(bar);
        }
    }

    QStringList clips() const
    {
        QStringList all = m_clips;
        all.removeDuplicates();
        return all;
    }

private:
    // "window: name "text"", long texts cut short so that every clip finds
    // room in the failure.
    QString who(const QWidget *w, const QString &text) const
    {
        QString shown = text.simplified();
        if (shown.size() > 30)
            shown = shown.left(30) + QStringLiteral("...");
        return QStringLiteral("%1: %2 \"%3\"").arg(m_window->objectName(), w->objectName(), shown);
    }

    void report(const QWidget *w, const QString &text, QSize needed, QSize given, const QRect &textRect)
    {
        const QString who = this->who(w, text);
        if (needed.width() > given.width() || needed.height() > given.height())
            m_clips << who + QStringLiteral(": needs %1, has %2").arg(sizeText(needed), sizeText(given));
        if (const QSize shown = shownSize(w, textRect); shown != textRect.size())
            m_clips << who + QStringLiteral(": %1 of its %2 shows").arg(sizeText(shown), sizeText(textRect.size()));
        if (const QWidget *over = coveredBy(w, textRect))
            m_clips << who + QStringLiteral(": under %1").arg(over->objectName());
    }

    void checkLabel(const QLabel *label)
    {
        if (label->text().isEmpty())
            return;
        const QSize needed
            = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width())) : label->sizeHint();
        // Where the text is drawn: all of a wrapped label, else as it is aligned.
        const QRect text = label->wordWrap() ? label->rect()
                                             : QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                 needed.boundedTo(label->size()), label->rect());
        report(label, label->text(), needed, label->size(), text);
    }

    void checkButton(const QAbstractButton *button)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement contents;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        if (auto *push = qobject_cast<const QPushButton *>(button)) {
            contents = QStyle::SE_PushButtonContents;
            align = Qt::AlignCenter;
            if (push->autoDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isDefault())
                option.features |= QStyleOptionButton::DefaultButton;
        } else if (qobject_cast<const QCheckBox *>(button)) {
            contents = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<const QRadioButton *>(button)) {
            contents = QStyle::SE_RadioButtonContents;
        } else {
            return; // tool buttons show icons
        }
        // The style draws the caption inside the button's contents, cut to them.
        const QRect inside = button->style()->subElementRect(contents, &option, button);
        const QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        const QRect text
            = QStyle::alignedRect(button->layoutDirection(), align, needed.boundedTo(inside.size()), inside);
        report(button, button->text(), needed, inside.size(), text);
    }

    void checkFrame(const QGroupBox *frame)
    {
        if (frame->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = Qt::Alignment(frame->alignment());
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (frame->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        const QRect title
            = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        const QSize needed = frame->fontMetrics().size(Qt::TextShowMnemonic, frame->title());
        report(frame, frame->title(), needed, title.size(), title);
        // What the frame holds is drawn over its caption.
        for (const QWidget *inside : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (inside->isVisibleTo(frame) && inside->geometry().intersects(title))
                m_clips << who(frame, frame->title()) + QStringLiteral(": under %1").arg(inside->objectName());
    }

    void checkTabs(const QTabBar *bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            QStyleOptionTab option;
            option.initFrom(bar);
            option.rect = bar->tabRect(i);
            option.shape = bar->shape();
            option.text = bar->tabText(i);
            option.icon = bar->tabIcon(i);
            option.iconSize = bar->iconSize();
            option.documentMode = bar->documentMode();
            // Along the tab, also when it stands on end: its caption turns with it.
            const QRect inside = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            const QSize needed = bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(i));
            report(bar, bar->tabText(i), needed, inside.size(), option.rect);
        }
    }

    QWidget *m_window;
    QStringList m_clips;
};

// The clips of every page of every tab: each page is brought forward and laid
// out in turn, as the user would, without telling the window.
QStringList clipsIn(QWidget *window)
{
    ClipFinder finder(window);
    finder.checkVisible();
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        const int shown = tabs->currentIndex();
        const QSignalBlocker quiet(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            finder.checkVisible();
        }
        tabs->setCurrentIndex(shown);
    }
    return finder.clips();
}

// Pictures that name many characters Shift-JIS cannot hold, and many titles.
QString manyUnencodable()
{
    QString chars;
    for (char16_t c = 0xAC00; c < 0xAC00 + 300; ++c)
        chars += QChar(c);
    return messages::importUnencodable(
        QStringLiteral("/home/user/AA/korean.txt"), QStringLiteral("UTF-8"), codec::describeCharacters(chars));
}

QString manyTitles()
{
    QStringList titles;
    for (int i = 1; i <= 150; ++i)
        titles << QStringLiteral("モナー%1").arg(i);
    return messages::titlesMissing(titles);
}

QString longPath()
{
    return QStringLiteral("/home/kurvel-user/Documents/text-art/collections-from-the-old-machine/")
        + QStringLiteral("a-folder-whose-name-goes-on-and-on/mojidata.txt");
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();

private:
    // Opens the window of the row; it stays until cleanup().
    QWidget *open(Window which, const QString &text);

    std::unique_ptr<Sandbox> m_box;
    std::unique_ptr<frmMain> m_main;
    std::unique_ptr<QWidget> m_owned;
    std::unique_ptr<platform::Progress> m_progress;
};

void TestWindowFit::initTestCase()
{
    // The screen CTest gives the test: without it the sizes below mean nothing.
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE((QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize(), SmallScreen);
}

void TestWindowFit::cleanup()
{
    m_progress.reset();
    m_owned.reset();
    if (m_main) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != m_main.get() && (qobject_cast<frmSave *>(top) || qobject_cast<frmSetting *>(top)))
                delete top;
    }
    m_main.reset();
    m_box.reset();
}

QWidget *TestWindowFit::open(Window which, const QString &text)
{
    m_box = std::make_unique<Sandbox>();
    m_main = m_box->openMain();
    QWidget *window = nullptr;
    switch (which) {
    case Window::Main:
        window = m_main.get();
        break;
    case Window::NewRecord:
        m_main->action(QStringLiteral("mnuNewSave"))->trigger();
        window = shownDialog<frmSave>();
        break;
    case Window::Settings:
        m_main->action(QStringLiteral("mnuOption"))->trigger();
        window = shownDialog<frmSetting>();
        break;
    case Window::Message: {
        platform::Message message;
        message.text = text;
        message.buttons = platform::Buttons::YesNo;
        message.icon = platform::Icon::Exclamation;
        m_owned = platform::messageBox(m_main.get(), message);
        m_owned->setObjectName(QStringLiteral("message"));
        window = m_owned.get();
        window->show();
        break;
    }
    case Window::Progress: {
        m_progress = std::make_unique<platform::Progress>(m_main.get(), messages::importing(0, 12345), 12346);
        m_progress->setLabel(text);
        window = m_main->findChild<QProgressDialog *>();
        if (window) {
            window->setObjectName(QStringLiteral("progress"));
            window->show();
        }
        break;
    }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    return window;
}

void TestWindowFit::captionsShowWhole_data()
{
    QTest::addColumn<Window>("which");
    QTest::addColumn<QString>("text"); // of a message or progress window
    QTest::newRow("main window") << Window::Main << QString();
    QTest::newRow("new record") << Window::NewRecord << QString();
    QTest::newRow("settings") << Window::Settings << QString();
    QTest::newRow("message") << Window::Message << QStringLiteral("書き込み完了\r\n文字絵データをリロードしますか？");
    QTest::newRow("message with a long path")
        << Window::Message << messages::convertQuestion(longPath(), QStringLiteral("UTF-8、LF"));
    QTest::newRow("message naming many characters") << Window::Message << manyUnencodable();
    QTest::newRow("progress") << Window::Progress << messages::importing(12000, 12345);
    QTest::newRow("progress, writing") << Window::Progress << QStringLiteral("文字絵データに書き込んでいます...");
}

void TestWindowFit::captionsShowWhole()
{
    QFETCH(Window, which);
    QFETCH(QString, text);
    QWidget *window = open(which, text);
    QVERIFY(window);
    const QStringList clips = clipsIn(window);
    QVERIFY2(clips.isEmpty(), qPrintable(clips.join(QLatin1Char('\n'))));
}

void TestWindowFit::windowsFitTheScreen_data()
{
    captionsShowWhole_data();
    QTest::newRow("message naming many titles") << Window::Message << manyTitles();
}

void TestWindowFit::windowsFitTheScreen()
{
    QFETCH(Window, which);
    QFETCH(QString, text);
    QWidget *window = open(which, text);
    QVERIFY(window);
    const QSize frame = (QSizeF(window->frameGeometry().size()) * window->devicePixelRatio()).toSize();
    const QSize room = SmallScreen - QSize(0, TitleBarAllowance);
    QVERIFY2(frame.width() <= room.width() && frame.height() <= room.height(),
        qPrintable(QStringLiteral("%1 takes %2 device pixels with its frame, the screen has room for %3")
                       .arg(window->objectName(), sizeText(frame), sizeText(room))));
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
