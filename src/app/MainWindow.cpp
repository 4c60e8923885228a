/*
 * Builds the main window from the shared control table and binds it to the form's logic. The
 * constructor creates each widget by table row, casts the ones it needs into the named fields, and
 * forwards each button click to a method of logic_. logic_ in turn calls back through the view
 * methods below, which look widgets up by MainControl and read or set their state, show message
 * boxes or open modal windows. store_ is declared before logic_, so it is already constructed when
 * logic_ receives it. FormCreate runs last, once every control and connection is in place.
 */
#include "app/MainWindow.h"

#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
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

using forms::MainControl;

MainWindow::MainWindow(forms::MainFormServices services, QWidget* parent)
    : QDialog(parent), logic_(*this, store_, std::move(services))
{
    InitResources();
    const forms::FormSpec& spec = forms::MainFormSpec();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(spec.Caption));
    setWindowIcon(MainIcon());
    // Only the minimize and close buttons are shown, with no maximize button; together with
    // setFixedSize below, the window cannot be resized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FormFont(spec.FontPoints));
    setFixedSize(spec.ClientWidth, spec.ClientHeight);
    setSizeGripEnabled(false);

    FitFormFont(this, forms::MainFormControls());
    // controls_ is indexed by the MainControl value of each table row, which is how Control looks
    // widgets up.
    controls_ = BuildControls(this, forms::MainFormControls());
    // Casts the row's widget to the field's own pointer type. A widget of another type leaves the
    // field null, since qobject_cast returns null on a mismatch.
    const auto typed = [this](auto*& field, MainControl control) {
        field = qobject_cast<std::remove_reference_t<decltype(field)>>(Control(control));
    };
    typed(GOButton, MainControl::GOButton);
    typed(CancelButton, MainControl::CancelButton);
    typed(PathGroup, MainControl::PathGroup);
    typed(JKCheckBox, MainControl::JKCheckBox);
    typed(MOTSCheckBox, MainControl::MOTSCheckBox);
    typed(ProgressGroup, MainControl::ProgressGroup);
    typed(ProgressLabel, MainControl::ProgressLabel);
    typed(ProgressBar, MainControl::ProgressBar);
    typed(OptionsBox, MainControl::OptionsBox);
    typed(BlurBox, MainControl::BlurBox);
    typed(Label1, MainControl::Label1);
    typed(BackupCheckBox, MainControl::BackupCheckBox);
    typed(SkipCheckBox, MainControl::SkipCheckBox);
    typed(HelpButton, MainControl::HelpButton);
    typed(RestoreButton, MainControl::RestoreButton);
    typed(JKPickButton, MainControl::JKPickButton);
    typed(MOTSPickButton, MainControl::MOTSPickButton);
    FocusInitialControl(controls_, forms::MainFormControls());

    connect(GOButton, &QPushButton::clicked, this, [this] { logic_.GOButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { logic_.CancelButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { logic_.HelpButtonClick(); });
    connect(RestoreButton, &QPushButton::clicked, this, [this] { logic_.RestoreButtonClick(); });
    // Both pick buttons share one handler, told apart by the game passed in.
    connect(JKPickButton, &QPushButton::clicked, this, [this] { logic_.PickGameButtonClick(TGame::JediKnight); });
    connect(MOTSPickButton, &QPushButton::clicked, this,
            [this] { logic_.PickGameButtonClick(TGame::MysteriesOfTheSith); });
    // Label1 gets a click handler only when the table built it as a LinkLabel.
    if (auto* link = qobject_cast<LinkLabel*>(Label1))
        connect(link, &LinkLabel::clicked, this, [this] { logic_.Label1Click(); });

    CenterOnScreen(this);
    // Runs after all connections, so whatever the logic sets through the view lands on built
    // widgets.
    logic_.FormCreate();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::Control(MainControl control) const
{
    // at() throws std::out_of_range for a control value past the table's rows.
    return controls_.at(static_cast<size_t>(control));
}

QCheckBox* MainWindow::CheckBox(MainControl checkBox) const
{
    // Null when the row's widget is not a QCheckBox.
    return qobject_cast<QCheckBox*>(Control(checkBox));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // During a run the form cancels it and closes the window once it has stopped.
    if (logic_.FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// --- what the form asks ----------------------------------------------------------

bool MainWindow::IsChecked(MainControl checkBox)
{
    return CheckBox(checkBox)->isChecked();
}

void MainWindow::SetChecked(MainControl checkBox, bool checked)
{
    CheckBox(checkBox)->setChecked(checked);
}

void MainWindow::SetEnabled(MainControl control, bool enabled)
{
    Control(control)->setEnabled(enabled);
}

void MainWindow::SetToolTip(MainControl control, const std::string& text)
{
    Control(control)->setToolTip(FromUtf8(text));
}

std::string MainWindow::BlurText()
{
    return BlurBox->text().toStdString();
}

void MainWindow::SetBlurText(const std::string& text)
{
    BlurBox->setText(FromUtf8(text));
}

char MainWindow::DecimalSeparator()
{
    // A locale whose decimal point is "," gives ','. A multi-character or non-ASCII point, such as
    // U+066B, falls back to '.'.
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? static_cast<char>(point.at(0).unicode()) : '.';
}

void MainWindow::FocusBlurBox()
{
    BlurBox->setFocus();
}

void MainWindow::SetProgressMax(int32_t max)
{
    ProgressBar->setRange(0, max);
}

void MainWindow::SetProgressPosition(int32_t position)
{
    ProgressBar->setValue(position);
}

void MainWindow::SetProgressCaption(const std::string& caption)
{
    ProgressLabel->setText(FromUtf8(caption));
    const forms::ControlSpec& spec = forms::Spec(MainControl::ProgressLabel);
    // Refits the label to its new text, starting from the table's size and growing no wider than
    // kProgressLabelMaxWidth.
    FitLabel(ProgressLabel, QSize(spec.Width, spec.Height), forms::kProgressLabelMaxWidth);
}

void MainWindow::ShowWarning(const std::string& text)
{
    WarningBox(this, FromUtf8(text));
}

void MainWindow::ShowError(const std::string& text)
{
    ErrorBox(this, FromUtf8(text));
}

bool MainWindow::AskYesNo(const std::string& text)
{
    return app::AskYesNo(this, FromUtf8(text));
}

void MainWindow::ProcessEvents()
{
    // Lets the window repaint and take clicks, such as Cancel, while the logic is in the middle of
    // a run.
    QCoreApplication::processEvents();
}

void MainWindow::ShowHelpModal()
{
    // The same hidden help window is reused on each call; exec blocks until it closes.
    helpWindow_.exec();
}

void MainWindow::ShowPreviewModal(forms::TPreviewForm& preview, const std::string& radiusText)
{
    // The window lives on the stack and is destroyed when exec returns; the preview form it edits
    // belongs to the caller.
    PreviewWindow window(preview, FromUtf8(radiusText), DecimalSeparator(), this);
    window.exec();
}

std::string MainWindow::PickGameContainer(const std::string& title, const std::string& containerName,
                                          const std::string& startFolder)
{
    // Linux file systems tell letter cases apart; the games' files come in any.
    const QString name = FromUtf8(containerName);
    // For a container named "Data.Pak" the filter reads "Data.Pak (Data.Pak data.pak
    // DATA.PAK);;All files (*)".
    const QString filter =
        QStringLiteral("%1 (%2 %3 %4);;%5 (*)").arg(name, name, name.toLower(), name.toUpper(), tr("All files"));
    const QString picked = QFileDialog::getOpenFileName(this, FromUtf8(title), FromUtf8(startFolder), filter);
    // A cancelled dialog returns a null QString, which becomes an empty string for the logic.
    return picked.toStdString();
}

void MainWindow::CloseWindow()
{
    // close() goes through closeEvent, so FormCloseQuery is asked here as well.
    close();
}

}  // namespace texmend::app
