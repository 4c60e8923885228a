#pragma once
// The options in QSettings, under the organisation "Quillfern" and the
// application "Texmend": on Windows the key
// HKEY_CURRENT_USER\Software\Quillfern\Texmend ("GaussianBlurRadius" a
// string, "SaveBackup" and "UseSkipList" 32-bit integers, and the others
// forms/SettingsStore.h names), elsewhere the same values in the user's
// configuration folder.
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
// Writes every value `options` holds, as ISettingsStore::Save says: the
// radius text as it stands, the check boxes as 1 or 0, the numbers as they
// are, a chosen container's path (an empty one removes the value). A file
// that cannot be written is passed over (QSettings only records it in its
// status).
void WriteStoredOptions(QSettings& settings, const forms::StoredOptions& options);

// The main window's store.
class QtSettingsStore : public forms::ISettingsStore {
public:
    forms::StoredOptions Load() override;
    void Save(const forms::StoredOptions& options) override;
};

}  // namespace texmend::app
