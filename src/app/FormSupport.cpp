#include "FormSupport.h"

#include <algorithm>

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace texmend::app {

namespace {

const QString& FormFamily()
{
    static const QString family = [] {
        const QString name = QStringLiteral("MS Sans Serif");
        // Faces close in width to the one the forms were laid out with, in
        // order of likeness; the platform's own default comes after them.
        QFont::insertSubstitutions(name, {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                                          QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                          QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                                          QStringLiteral("DejaVu Sans Condensed")});
        return name;
    }();
    return family;
}

QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const char* title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton,
                                    QMessageBox::StandardButton escapeButton)
{
    QMessageBox box(icon, QString::fromLatin1(title), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    box.exec();
    // Closing the box with the title bar gives the escape button, and so
    // does a box that goes away without an answer.
    QAbstractButton* clicked = box.clickedButton();
    return clicked == nullptr ? escapeButton : box.standardButton(clicked);
}

}  // namespace

QFont FormFont(int pointSize)
{
    QFont font(FormFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

QFont FormFontPixels(int pixelHeight)
{
    QFont font(FormFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

void FitLabel(QLabel* label, QSize laidOut, int maxWidth)
{
    const QSize text = label->sizeHint();
    int width = std::max(laidOut.width(), text.width());
    if (maxWidth > 0)
        width = std::min(width, std::max(maxWidth, laidOut.width()));
    label->resize(width, std::max(laidOut.height(), text.height()));
}

void CenterOnScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    window->move(area.center() - frame.center() + frame.topLeft());
}

void WarningBox(QWidget* parent, const QString& text)
{
    ShowBox(parent, QMessageBox::Warning, kWarningTitle, text, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Ok);
}

void ErrorBox(QWidget* parent, const QString& text)
{
    ShowBox(parent, QMessageBox::Critical, kErrorTitle, text, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Ok);
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    return ShowBox(parent, QMessageBox::Warning, kWarningTitle, text,
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                   QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace texmend::app
