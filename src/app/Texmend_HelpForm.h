#pragma once
// The help window: the program's name and version, links to its maker and
// author, and the help lines. Created hidden at start, shown modally by Help.
#include <QDialog>
#include <QLabel>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace texmend::app {

// A blue, not underlined label with the hand cursor that reports clicks.
class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    TLinkLabel(const QString& caption, QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// The build's web address, author and e-mail address.
QString WebsiteAddress();
QString AuthorName();
QString EmailAddress();

class THelpForm : public QDialog {
    Q_OBJECT

public:
    explicit THelpForm(QWidget* parent = nullptr);

    // The lines of ListBox1, in order; blank lines are empty.
    static QStringList HelpLines();

    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label7 = nullptr;
    TLinkLabel* WebsiteLabel = nullptr;
    QLabel* Label4 = nullptr;
    TLinkLabel* EmailLabel = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* CloseButton = nullptr;

public slots:
    void WebsiteLabelClick();
    void EmailLabelClick();
    void CloseButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace texmend::app
