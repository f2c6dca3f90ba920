#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class frmMain;

// The data folder, the tree option and the board's size rule. Modeless; the main window is disabled
// while it exists. Changes live in memory until the program ends.
class frmSetting : public QWidget
{
    Q_OBJECT
public:
    explicit frmSetting(frmMain *main);
    ~frmSetting() override;

    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QLineEdit *txtMojiePath = nullptr;
    QPushButton *cmdPath = nullptr;
    QCheckBox *chkMulti = nullptr;
    QLabel *lblStatic5 = nullptr;
    // The board the pictures go to: how it counts a post's size.
    QComboBox *cboBoard = nullptr;
    QSpinBox *txtSizeLimit = nullptr;
    // The previews' lines spaced as the board spaces them.
    QCheckBox *chkLineSpacing = nullptr;

public slots:
    void Form_Load();
    void Form_Unload();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdPath_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitFrames();
    void fitScreen();

    QPointer<frmMain> m_main; // may go first, when the program ends
    bool m_unloaded = false;
};
