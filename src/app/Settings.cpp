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
    return settings.format() == QSettings::IniFormat;
#else
    Q_UNUSED(settings);
    return true;
#endif
}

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
    const QVariant value = settings.value(QString::fromLatin1(name));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toStdString();
}

std::optional<bool> ReadFlag(QSettings& settings, const char* name)
{
    const std::optional<int> number = ReadNumber(settings, name);
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
}

}  // namespace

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
    if (settings.contains(radiusName)) {
        const QVariant value = settings.value(radiusName);
        if (value.typeId() == QMetaType::QString) {
            QString text = value.toString();
            // A registry string ends at its first NUL.
            const qsizetype nul = text.indexOf(QChar(u'\0'));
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

void WriteStoredOptions(QSettings& settings, const QString& blurRadius, bool saveBackup, bool useSkipList)
{
    settings.setValue(QString::fromLatin1(forms::kRadiusValue), blurRadius);
    settings.setValue(QString::fromLatin1(forms::kSaveBackupValue), saveBackup ? 1 : 0);
    settings.setValue(QString::fromLatin1(forms::kUseSkipListValue), useSkipList ? 1 : 0);
    settings.sync();
}

forms::StoredOptions QtSettingsStore::Load()
{
    const auto settings = OpenUserSettings();
    return ReadStoredOptions(*settings);
}

void QtSettingsStore::SavePreview(int zoomFactor, int width, int height)
{
    const auto settings = OpenUserSettings();
    settings->setValue(QString::fromLatin1(forms::kPreviewZoomValue), zoomFactor);
    settings->setValue(QString::fromLatin1(forms::kPreviewWidthValue), width);
    settings->setValue(QString::fromLatin1(forms::kPreviewHeightValue), height);
    settings->sync();
}

void QtSettingsStore::SaveGamePaths(const std::string& jkPath, const std::string& motsPath)
{
    const auto settings = OpenUserSettings();
    // A game the player did not point at leaves no value behind.
    const auto write = [&settings](const char* name, const std::string& path) {
        if (path.empty())
            settings->remove(QString::fromLatin1(name));
        else
            settings->setValue(QString::fromLatin1(name), FromUtf8(path));
    };
    write(forms::kJediKnightPathValue, jkPath);
    write(forms::kMotsPathValue, motsPath);
    settings->sync();
}

void QtSettingsStore::SaveSkipListWarned(bool warned)
{
    const auto settings = OpenUserSettings();
    settings->setValue(QString::fromLatin1(forms::kSkipListWarnedValue), warned ? 1 : 0);
    settings->sync();
}

void QtSettingsStore::Save(const std::string& blurRadius, bool saveBackup, bool useSkipList)
{
    const auto settings = OpenUserSettings();
    WriteStoredOptions(*settings, FromUtf8(blurRadius), saveBackup, useSkipList);
}

}  // namespace texmend::app
