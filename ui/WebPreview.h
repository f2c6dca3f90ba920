#pragma once

#include <QTextBrowser>

// The board-post view: shows a local HTML page given by its plain path.
class WebPreview : public QTextBrowser
{
    Q_OBJECT
public:
    explicit WebPreview(QWidget *parent = nullptr);

    // "about:blank" or a file path. A page without a charset of its own is
    // CP932, like every file of the program.
    void Navigate(const QString &location);
    QString location() const { return m_location; }
    // Lines spaced as a board spaces them (see kurvel::pictures), or as Qt
    // does; the page shown is shown again. The page's file is not touched.
    void setBoardSpacing(bool board);

private:
    void showPage(const QString &html);

    QString m_location;
    bool m_boardSpacing = false;
};
