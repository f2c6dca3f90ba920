// Menus, toolbar and help: every command reaches its handler from here.
#include "core/aplMain.h"
#include "ui/frmMain.h"
#include "ui/frmSetting.h"
#include "ui/platform.h"

#include <QUrl>

using namespace kurvel;

namespace {
const QString SupportPage = QStringLiteral("https://kurvel.example.org/");
const QString SupportMail = QStringLiteral("mailto:support@kurvel.example.org");
} // namespace

void ShellOpen(const QString &target)
{
    // Nothing is reported when no program takes the address.
    platform::openUrl(QUrl(target));
}

// Walks the toolbar table and calls the first entry with this key that has a handler, through its
// member pointer; a key with no such entry does nothing.
void frmMain::tlbSystem_ButtonClick(const QString &key)
{
    for (const ToolButton &b : toolButtons()) {
        if (b.handler && key == QLatin1String(b.key)) {
            (this->*b.handler)();
            return;
        }
    }
}

void frmMain::mnuQuit_Click()
{
    close();
}

void frmMain::mnuOption_Click()
{
    // The settings window has no parent widget and deletes itself when closed, so nothing here
    // keeps or frees it.
    auto *dialog = new frmSetting(this);
    dialog->show();
}

void frmMain::mnuWeb_Click()
{
    ShellOpen(SupportPage);
}

void frmMain::mnuMail_Click()
{
    ShellOpen(SupportMail);
}

void frmMain::mnuAbout_Click()
{
    platform::ask(this,
        QStringLiteral("Kurvel\r\nVer. %1\r\nCopyright (C) 2026 The Kurvel developers. All rights reserved.")
            .arg(QLatin1String(aplMain::Version)),
        platform::Buttons::Ok, platform::Icon::Information, QStringLiteral("バージョン情報"));
}
