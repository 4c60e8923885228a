/*
 * Reads and writes the program's options through QSettings. OpenUserSettings makes a new store on
 * each call, ReadStoredOptions turns each stored value into an optional field, and
 * WriteStoredOptions writes only the fields that hold a value and then syncs. A value that is
 * absent or stored as an unexpected type comes back empty rather than failing. QtSettingsStore's
 * Load and Save each open their own store, so no state is kept between calls.
 */
#include "app/Settings.h"

#include <QSettings>
#include <QVariant>

#include "app/FormSupport.h"

namespace texmend::app {

namespace {

// Stores whose values come back as text whatever type they were written as
// (INI files); the registry and property lists keep their types.
bool StoresText(const QSettings& settings)
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    // The registry and property lists keep their types, so on Windows and macOS only an INI-format
    // store hands back text. On other systems the native format is itself an INI file, so any
    // value may arrive as a string.
    return settings.format() == QSettings::IniFormat;
#else
    Q_UNUSED(settings);
    return true;
#endif
}

// A whole number under name, or empty when the value is absent, of another type, or text that is
// not a base-10 integer. Text counts only from stores that keep text: "12" in an INI file gives
// 12, "12" in the registry gives empty, and "1.5" gives empty in either.
std::optional<int> ReadNumber(QSettings& settings, const char* name)
{
    if (!settings.contains(QString::fromLatin1(name)))
        return std::nullopt;
    const QVariant value = settings.value(QString::fromLatin1(name));
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::UInt:
        // A DWORD: the bits as written.
        return static_cast<int>(value.toUInt());
    case QMetaType::QString:
        if (StoresText(settings)) {
            bool ok = false;
            const int number = value.toString().toInt(&ok, 10);
            if (ok)
                return number;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// A string value, as UTF-8; empty when absent or of another type.
std::optional<std::string> ReadText(QSettings& settings, const char* name)
{
    // No contains() check is needed here: an absent key gives an invalid QVariant, whose type is
    // not QString, so it also ends up empty.
    const QVariant value = settings.value(QString::fromLatin1(name));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toStdString();
}

std::optional<bool> ReadFlag(QSettings& settings, const char* name)
{
    const std::optional<int> number = ReadNumber(settings, name);
    // Any nonzero number counts as set, so 2 and -1 both give true. A string such as "true" in the
    // registry gives empty, because ReadNumber refuses it.
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
}

}  // namespace

// The caller owns the returned store. QSettings also writes pending changes back when it is
// destroyed.
std::unique_ptr<QSettings> OpenUserSettings()
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QString::fromLatin1(forms::kSettingsOrganization),
                                                QString::fromLatin1(forms::kSettingsApplication));
    // Only our own key: never values an organisation-wide or machine-wide
    // store happens to hold.
    settings->setFallbacksEnabled(false);
    return settings;
}

forms::StoredOptions ReadStoredOptions(QSettings& settings)
{
    forms::StoredOptions options;
    const QString radiusName = QString::fromLatin1(forms::kRadiusValue);
    // The radius is taken only as a string. A number stored under its name leaves the field empty,
    // and the radius box keeps its default.
    if (settings.contains(radiusName)) {
        const QVariant value = settings.value(radiusName);
        if (value.typeId() == QMetaType::QString) {
            QString text = value.toString();
            // A registry string ends at its first NUL.
            const qsizetype nul = text.indexOf(QChar(u'\0'));
            // For example, "2" followed by a NUL and more characters becomes "2".
            if (nul >= 0)
                text.truncate(nul);
            options.blurRadius = text.toStdString();
        }
    }
    options.saveBackup = ReadFlag(settings, forms::kSaveBackupValue);
    options.useSkipList = ReadFlag(settings, forms::kUseSkipListValue);
    options.convertPackTextures = ReadFlag(settings, forms::kConvertPackTexturesValue);
    options.previewZoom = ReadNumber(settings, forms::kPreviewZoomValue);
    options.previewWidth = ReadNumber(settings, forms::kPreviewWidthValue);
    options.previewHeight = ReadNumber(settings, forms::kPreviewHeightValue);
    options.jkPath = ReadText(settings, forms::kJediKnightPathValue);
    options.motsPath = ReadText(settings, forms::kMotsPathValue);
    options.skipListWarned = ReadFlag(settings, forms::kSkipListWarnedValue);
    return options;
}

void WriteStoredOptions(QSettings& settings, const forms::StoredOptions& options)
{
    // A generic lambda, so it takes both optional<bool> and optional<int>. The cast stores a bool
    // as 1 or 0. An empty optional writes nothing, so any value already stored stays.
    const auto number = [&settings](const char* name, const auto& value) {
        if (value)
            settings.setValue(QString::fromLatin1(name), static_cast<int>(*value));
    };
    // Written as the text it holds, whether or not it parses as a number.
    if (options.blurRadius)
        settings.setValue(QString::fromLatin1(forms::kRadiusValue), FromUtf8(*options.blurRadius));
    number(forms::kSaveBackupValue, options.saveBackup);
    number(forms::kUseSkipListValue, options.useSkipList);
    number(forms::kPreviewZoomValue, options.previewZoom);
    number(forms::kPreviewWidthValue, options.previewWidth);
    number(forms::kPreviewHeightValue, options.previewHeight);
    // A game the player did not point at leaves no value behind.
    const auto path = [&settings](const char* name, const std::optional<std::string>& value) {
        // Three cases: an empty optional keeps what is stored, an empty path deletes the value,
        // and any other path replaces it.
        if (!value)
            return;
        if (value->empty())
            settings.remove(QString::fromLatin1(name));
        else
            settings.setValue(QString::fromLatin1(name), FromUtf8(*value));
    };
    path(forms::kJediKnightPathValue, options.jkPath);
    path(forms::kMotsPathValue, options.motsPath);
    number(forms::kSkipListWarnedValue, options.skipListWarned);
    // Flushes now rather than when the store is destroyed. A failed write only shows up in
    // status(), which is not read here.
    settings.sync();
}

forms::StoredOptions QtSettingsStore::Load()
{
    // A fresh store per call, freed on return.
    const auto settings = OpenUserSettings();
    return ReadStoredOptions(*settings);
}

void QtSettingsStore::Save(const forms::StoredOptions& options)
{
    // A new store, not the one Load used, so each Save writes and syncs on its own.
    const auto settings = OpenUserSettings();
    WriteStoredOptions(*settings, options);
}

}  // namespace texmend::app
