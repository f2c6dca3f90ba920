#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class frmMain;

// The new record dialog: a title and a picture, appended to the collection or
// to the favourites. Modeless; the main window is disabled while it exists.
class frmSave : public QWidget
{
    Q_OBJECT
public:
    explicit frmSave(frmMain *main);
    ~frmSave() override;

    QLineEdit *txtTitle = nullptr;
    QLineEdit *txtAuthor = nullptr;
    QRadioButton *optSave[2] = {nullptr, nullptr};
    QPlainTextEdit *txtMojie = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lblStatic[3] = {nullptr, nullptr, nullptr};

    // Why a record could not be read back once written; empty when it can.
    static QString refusal(const QString &title, const QString &picture);

public slots:
    void Form_Load();
    void Form_Unload();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<frmMain> m_main;
    bool m_unloaded = false;
};
