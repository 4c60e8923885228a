#pragma once
// The help window on Qt: the program's name and version, links to its maker
// and author, and the help lines, built from the shared table. Created hidden
// at start, shown modally by Help.
#include <QDialog>

#include "forms/FormView.h"
#include "forms/Texmend_HelpForm.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace texmend::app {

class LinkLabel;

class HelpWindow : public QDialog, private forms::IHelpFormView {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label7 = nullptr;
    LinkLabel* WebsiteLabel = nullptr;
    QLabel* Label4 = nullptr;
    LinkLabel* EmailLabel = nullptr;
    QPushButton* CloseButton = nullptr;
    QListWidget* ListBox1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    forms::THelpForm logic_;
    std::vector<QWidget*> controls_;  // by table row

    // IHelpFormView
    void OpenLink(const std::string& link) override;
    void CloseWindow() override;
};

}  // namespace texmend::app
