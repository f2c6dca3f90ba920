#include "ui/startup.h"

#include "core/aplMain.h"
#include "store/catalogue.h"
#include "ui/frmMain.h"
#include "ui/platform.h"

#include <QApplication>
#include <exception>

int aplMain::Main()
{
    frmMain *window = nullptr;
    try {
        SetAppDir();
        LoadSettings();
        if (StoredVersion != QLatin1String(Version))
            Upgrade();
        // A first start that could not fill the user's folder says why; the
        // window then names the file it misses.
        if (const QString problem = SetPlaces(true); !problem.isEmpty())
            kurvel::platform::error(nullptr, problem);
        // The collection is read while the window is built.
        kurvel::Catalogue::readAhead(MojiePath);
        window = new frmMain;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->Form_Load();
    } catch (const std::exception &) {
        kurvel::platform::ask(nullptr, QStringLiteral("ランタイムが不足しているかもしれません\r\n終了します"));
        delete window;
        return 1;
    }
    if (window->isUnloaded()) {
        delete window;
        return 0;
    }
    return QApplication::exec();
}
