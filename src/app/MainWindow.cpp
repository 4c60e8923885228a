#include "app/MainWindow.h"

#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

#include "app/FormSupport.h"
#include "forms/FormTexts.h"
#include "app/HelpWindow.h"
#include "app/PreviewWindow.h"
#include "app/Resources.h"

namespace texmend::app {

using forms::TMainControl;

TMainWindow::TMainWindow(forms::TMainFormServices services, QWidget* parent)
    : QDialog(parent), Form(*this, Store, std::move(services))
{
    InitResources();
    const forms::TFormSpec& spec = forms::MainFormSpec();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(spec.Caption));
    setWindowIcon(MainIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FormFont(spec.FontPoints));
    setFixedSize(spec.ClientWidth, spec.ClientHeight);
    setSizeGripEnabled(false);

    Controls = BuildControls(this, forms::MainFormControls());
    const auto typed = [this](auto*& field, TMainControl control) {
        field = qobject_cast<std::remove_reference_t<decltype(field)>>(Control(control));
    };
    typed(GOButton, TMainControl::GOButton);
    typed(CancelButton, TMainControl::CancelButton);
    typed(PathGroup, TMainControl::PathGroup);
    typed(JKCheckBox, TMainControl::JKCheckBox);
    typed(MOTSCheckBox, TMainControl::MOTSCheckBox);
    typed(ProgressGroup, TMainControl::ProgressGroup);
    typed(ProgressLabel, TMainControl::ProgressLabel);
    typed(ProgressBar, TMainControl::ProgressBar);
    typed(OptionsBox, TMainControl::OptionsBox);
    typed(BlurBox, TMainControl::BlurBox);
    typed(Label1, TMainControl::Label1);
    typed(BackupCheckBox, TMainControl::BackupCheckBox);
    typed(SkipCheckBox, TMainControl::SkipCheckBox);
    typed(HelpButton, TMainControl::HelpButton);
    typed(RestoreButton, TMainControl::RestoreButton);
    FocusInitialControl(Controls, forms::MainFormControls());

    connect(GOButton, &QPushButton::clicked, this, [this] { Form.GOButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { Form.CancelButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { Form.HelpButtonClick(); });
    connect(RestoreButton, &QPushButton::clicked, this, [this] { Form.RestoreButtonClick(); });
    if (auto* link = qobject_cast<TLinkLabel*>(Label1))
        connect(link, &TLinkLabel::clicked, this, [this] { Form.Label1Click(); });

    CenterOnScreen(this);
    Form.FormCreate();
}

TMainWindow::~TMainWindow() = default;

QWidget* TMainWindow::Control(TMainControl control) const
{
    return Controls.at(static_cast<size_t>(control));
}

QCheckBox* TMainWindow::CheckBox(TMainControl checkBox) const
{
    return qobject_cast<QCheckBox*>(Control(checkBox));
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // During a run the form cancels it and closes the window once it has stopped.
    if (Form.FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// --- what the form asks ----------------------------------------------------------

bool TMainWindow::IsChecked(TMainControl checkBox)
{
    return CheckBox(checkBox)->isChecked();
}

void TMainWindow::SetChecked(TMainControl checkBox, bool checked)
{
    CheckBox(checkBox)->setChecked(checked);
}

void TMainWindow::SetEnabled(TMainControl control, bool enabled)
{
    Control(control)->setEnabled(enabled);
}

void TMainWindow::SetToolTip(TMainControl control, const std::string& text)
{
    Control(control)->setToolTip(FromUtf8(text));
}

std::string TMainWindow::BlurText()
{
    return BlurBox->text().toStdString();
}

void TMainWindow::SetBlurText(const std::string& text)
{
    BlurBox->setText(FromUtf8(text));
}

char TMainWindow::DecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? static_cast<char>(point.at(0).unicode()) : '.';
}

void TMainWindow::FocusBlurBox()
{
    BlurBox->setFocus();
}

void TMainWindow::SetProgressMax(int32_t max)
{
    ProgressBar->setRange(0, max);
}

void TMainWindow::SetProgressPosition(int32_t position)
{
    ProgressBar->setValue(position);
}

void TMainWindow::SetProgressCaption(const std::string& caption)
{
    ProgressLabel->setText(FromUtf8(caption));
    const forms::TControlSpec& spec = forms::Spec(TMainControl::ProgressLabel);
    FitLabel(ProgressLabel, QSize(spec.Width, spec.Height), forms::kProgressLabelMaxWidth);
}

void TMainWindow::ShowWarning(const std::string& text)
{
    WarningBox(this, FromUtf8(text));
}

void TMainWindow::ShowError(const std::string& text)
{
    ErrorBox(this, FromUtf8(text));
}

bool TMainWindow::AskYesNo(const std::string& text)
{
    return app::AskYesNo(this, FromUtf8(text));
}

void TMainWindow::ProcessEvents()
{
    QCoreApplication::processEvents();
}

void TMainWindow::ShowHelpModal()
{
    if (HelpWindow != nullptr)
        HelpWindow->exec();
}

void TMainWindow::ShowPreviewModal(forms::TPreviewForm& preview, const std::string& radiusText)
{
    TPreviewWindow window(preview, FromUtf8(radiusText), DecimalSeparator(), this);
    window.exec();
}

void TMainWindow::CloseWindow()
{
    close();
}

}  // namespace texmend::app
