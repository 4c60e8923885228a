#pragma once
// The three options kept from one start of the program to the next, under
// the organisation "Quillfern" and the application "Texmend": on Windows the
// key HKEY_CURRENT_USER\Software\Quillfern\Texmend ("GaussianBlurRadius" a
// string, "SaveBackup" and "UseSkipList" 32-bit integers), elsewhere the same
// three values in the user's configuration folder.
#include <memory>
#include <optional>

#include <QSettings>
#include <QString>

namespace texmend::app {

inline constexpr const char* kSettingsOrganization = "Quillfern";
inline constexpr const char* kSettingsApplication = "Texmend";
inline constexpr const char* kRadiusValue = "GaussianBlurRadius";
inline constexpr const char* kSaveBackupValue = "SaveBackup";
inline constexpr const char* kUseSkipListValue = "UseSkipList";

// What was stored. A value that is absent, or stored as another type than
// the one written (a string where a number belongs, a list, ...), is empty:
// the control keeps the state it has.
struct TStoredOptions {
    std::optional<QString> BlurRadius;  // exactly as typed, number or not
    std::optional<bool> SaveBackup;     // any non-zero number reads as checked
    std::optional<bool> UseSkipList;
};

// The program's own settings store (no organisation-wide fallbacks).
std::unique_ptr<QSettings> OpenUserSettings();

TStoredOptions ReadStoredOptions(QSettings& settings);
// Writes all three: the radius text as it stands, the check boxes as 1 or 0.
void WriteStoredOptions(QSettings& settings, const QString& blurRadius, bool saveBackup,
                        bool useSkipList);

}  // namespace texmend::app
