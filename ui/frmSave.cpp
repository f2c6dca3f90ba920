/*
 * Shows a fixed-size window where a title and a picture are typed and adds them as one record to
 * the main window's catalogue, as a collection picture or a favourite depending on the option
 * buttons. The constructor places every control in twips and ends with Form_Load, which disables
 * the main window. Form_Unload re-enables it once, whether reached from closeEvent or from the
 * destructor. OK maps the typed characters, rejects empty input and anything Catalogue::refusal
 * objects to, then writes through addRecord and offers a reload. The main window is held through a
 * QPointer, so code that runs after it is destroyed finds it null instead of dangling.
 */
#include "ui/frmSave.h"

#include "core/codec.h"
#include "ui/forms.h"
#include "ui/frmMain.h"
#include "ui/pictures.h"
#include "ui/platform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kurvel;

frmSave::frmSave(frmMain *main)
    : QWidget(nullptr,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::CustomizeWindowHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmSave"));
    // Closing deletes the dialog; the destructor's Form_Unload then returns at once because
    // closeEvent has already run it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("新規保存"));
    const forms::Twips tw(this);
    auto place = [&tw](QWidget *w, int l, int t, int wd, int h) { tw.place(w, l, t, wd, h); };
    // Every size and position here is in twips; tw.x and tw.y convert them to pixels for this
    // widget.
    setFixedSize(tw.x(6225), tw.y(4980));

    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    place(txtTitle, 840, 120, 5295, 270);
    txtAuthor = new QLineEdit(this);
    txtAuthor->setObjectName(QStringLiteral("txtAuthor"));
    txtAuthor->setEnabled(false);
    QPalette pal = txtAuthor->palette();
    pal.setColor(QPalette::Disabled, QPalette::Base, pal.color(QPalette::Window));
    txtAuthor->setPalette(pal);
    place(txtAuthor, 840, 480, 5295, 270);
    optSave[0] = new QRadioButton(QStringLiteral("文字絵データ(&M)"), this);
    optSave[0]->setObjectName(QStringLiteral("optSave(0)"));
    // The collection is preselected; only a checked optSave[1] sends the record to the favourites
    // in cmdOk_Click.
    optSave[0]->setChecked(true);
    place(optSave[0], 840, 840, 2655, 300);
    optSave[1] = new QRadioButton(QStringLiteral("お気に入り(&F)"), this);
    optSave[1]->setObjectName(QStringLiteral("optSave(1)"));
    place(optSave[1], 3480, 840, 2655, 300);
    txtMojie = new QPlainTextEdit(this);
    txtMojie->setObjectName(QStringLiteral("txtMojie"));
    txtMojie->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMojie->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMojie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the picture box instead of inserting a tab character, so the tab order set below
    // reaches OK.
    txtMojie->setTabChangesFocus(true);
    txtMojie->setFont(forms::pictureFont());
    pictures::drawBlankCharacters(txtMojie->document());
    place(txtMojie, 120, 1200, 6015, 3255);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    place(cmdOk, 3360, 4560, 1335, 315);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 4800, 4560, 1335, 315);
    const char *labels[] = {"タイトル", "作者", "保存先"};
    // Grown from the designed 585x180, 360x180 and 540x180 to hold their
    // captions; the boxes beside them start where they did.
    const int geo[3][4] = {{120, 180, 720, 240}, {120, 540, 360, 240}, {120, 900, 540, 240}};
    for (int i = 0; i < 3; ++i) {
        lblStatic[i] = new QLabel(QString::fromUtf8(labels[i]), this);
        lblStatic[i]->setObjectName(QStringLiteral("lblStatic(%1)").arg(i));
        place(lblStatic[i], geo[i][0], geo[i][1], geo[i][2], geo[i][3]);
    }
    setTabOrder(txtTitle, txtAuthor);
    setTabOrder(txtAuthor, optSave[0]);
    setTabOrder(optSave[0], optSave[1]);
    setTabOrder(optSave[1], txtMojie);
    setTabOrder(txtMojie, cmdOk);
    setTabOrder(cmdOk, cmdCancel);

    connect(cmdOk, &QPushButton::clicked, this, &frmSave::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSave::cmdCancel_Click);
    Form_Load();
}

frmSave::~frmSave()
{
    Form_Unload();
}

void frmSave::Form_Load()
{
    m_main->setEnabled(false);
    // The dialog has no parent; it must not outlive the window it blocks.
    connect(m_main, &QObject::destroyed, this, &QObject::deleteLater);
}

void frmSave::Form_Unload()
{
    if (m_unloaded)
        return;
    // The flag is set before anything else, so only the first of closeEvent and the destructor
    // re-enables the main window.
    m_unloaded = true;
    if (m_main)
        m_main->setEnabled(true);
}

void frmSave::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

QString frmSave::refusal(const QString &title, const QString &picture)
{
    return Catalogue::refusal(title, picture);
}

void frmSave::cmdOk_Click()
{
    // Typed JIS-style characters become the ones CP932 text reads back as, so
    // memory holds what the file will.
    const QString title = codec::mapInputVariants(txtTitle->text());
    const QString picture = codec::mapInputVariants(frmMain::textOf(txtMojie));
    // The check runs after mapping, so input that maps to nothing is also refused and nothing is
    // written.
    if (title.isEmpty() || picture.isEmpty()) {
        platform::ask(this, QStringLiteral("入力に不備があります"));
        return;
    }
    // A record that refusal objects to is never written, so the file gains nothing it could not
    // read back.
    if (const QString why = refusal(title, picture); !why.isEmpty()) {
        platform::ask(this, why);
        return;
    }
    if (!m_main)
        return;
    if (const QString err = m_main->catalogue().addRecord(title, picture, optSave[1]->isChecked()); !err.isEmpty()) {
        // On a write error the dialog stays open with the text still in it, so the user can try
        // again.
        platform::error(this, err);
        return;
    }
    const QString question = QStringLiteral("書き込み完了\r\n文字絵データをリロードしますか？");
    // The main window is checked again because it can be destroyed while the question waits for an
    // answer.
    if (platform::ask(this, question, platform::Buttons::YesNo) == platform::Answer::Yes && m_main)
        m_main->mnuReload_Click();
    // Closing here also runs closeEvent, which re-enables the main window before the dialog
    // deletes itself.
    close();
}

void frmSave::cmdCancel_Click()
{
    close();
}
