#pragma once
// The three options in QSettings, under the organisation "Quillfern" and the
// application "Texmend": on Windows the key
// HKEY_CURRENT_USER\Software\Quillfern\Texmend ("GaussianBlurRadius" a
// string, "SaveBackup" and "UseSkipList" 32-bit integers), elsewhere the same
// three values in the user's configuration folder.
#include <memory>

#include <QSettings>
#include <QString>

#include "forms/SettingsStore.h"

namespace texmend::app {

// The program's own settings store (no organisation-wide fallbacks).
std::unique_ptr<QSettings> OpenUserSettings();

// What is stored; a value stored as another type than the one written (a
// string where a number belongs, a list, ...) is empty.
forms::StoredOptions ReadStoredOptions(QSettings& settings);
// Writes all three: the radius text as it stands, the check boxes as 1 or 0.
// A file that cannot be written is passed over (QSettings only records it in
// its status), as ISettingsStore::Save says.
void WriteStoredOptions(QSettings& settings, const QString& blurRadius, bool saveBackup, bool useSkipList);

// The main window's store.
class QtSettingsStore : public forms::ISettingsStore {
public:
    forms::StoredOptions Load() override;
    void Save(const std::string& blurRadius, bool saveBackup, bool useSkipList) override;
    void SavePreview(int zoomFactor, int width, int height) override;
    void SaveGamePaths(const std::string& jkPath, const std::string& motsPath) override;
    void SaveSkipListWarned(bool warned) override;
};

}  // namespace texmend::app
