#pragma once
// The three options kept from one start of the program to the next, under
// the organisation "Quillfern" and the application "Texmend". On Windows the
// key HKEY_CURRENT_USER\Software\Quillfern\Texmend holds "GaussianBlurRadius"
// as a string and "SaveBackup" and "UseSkipList" as 32-bit integers; other
// systems keep the same three values in their own way. The preview window's
// zoom and size, the containers the player chose and whether the missing
// skip list was told are kept beside them. These names are the
// one definition of what is stored: each window program's store writes them
// with its toolkit's means (QSettings; platform/UserSettings.h's registry
// values).
#include <optional>
#include <string>

namespace texmend::forms {

inline constexpr const char* kSettingsOrganization = "Quillfern";
inline constexpr const char* kSettingsApplication = "Texmend";
// Below HKEY_CURRENT_USER.
inline constexpr const char* kSettingsKey = "Software\\Quillfern\\Texmend";
inline constexpr const char* kRadiusValue = "GaussianBlurRadius";
inline constexpr const char* kSaveBackupValue = "SaveBackup";
inline constexpr const char* kUseSkipListValue = "UseSkipList";
// Set to 1 by the player (the window never writes it): a run converts the
// textures installed texture packs replace too, instead of leaving them.
inline constexpr const char* kConvertPackTexturesValue = "ConvertPackTextures";
// The preview window's, as 32-bit integers: its zoom (0 for fit, else 1, 2,
// 4 or 8) and its client area's size in pixels.
inline constexpr const char* kPreviewZoomValue = "PreviewZoom";
inline constexpr const char* kPreviewWidthValue = "PreviewWidth";
inline constexpr const char* kPreviewHeightValue = "PreviewHeight";
// The game containers the player pointed the game boxes at, as strings
// (UTF-8 paths; empty or absent: none, the games are detected).
inline constexpr const char* kJediKnightPathValue = "JediKnightPath";
inline constexpr const char* kMotsPathValue = "MysteriesOfTheSithPath";
// 1 once the player was told that no skip list was found, as a 32-bit
// integer: an empty list and none behave the same, so it is told once.
inline constexpr const char* kSkipListWarnedValue = "SkipListWarned";

// The options as stored. A value that is absent, or stored as another type
// than the one written (a string where a number belongs, ...), is empty: its
// control keeps the state it has.
struct StoredOptions {
    std::optional<std::string> blurRadius;  // exactly as typed (UTF-8), number or not
    std::optional<bool> saveBackup;         // any non-zero number reads as checked
    std::optional<bool> useSkipList;
    std::optional<bool> convertPackTextures = std::nullopt;  // read, never written
    // The preview window's, as stored (TMainForm checks them).
    std::optional<int> previewZoom = std::nullopt;
    std::optional<int> previewWidth = std::nullopt;
    std::optional<int> previewHeight = std::nullopt;
    // The containers the player chose (TMainForm checks them).
    std::optional<std::string> jkPath = std::nullopt;
    std::optional<std::string> motsPath = std::nullopt;
    std::optional<bool> skipListWarned = std::nullopt;
};

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // Reads what is stored, opening the store read-only; a store that does
    // not exist gives every value empty. Throws std::exception on a failure the
    // user should see.
    virtual StoredOptions Load() = 0;
    // Writes every value `options` holds (the radius text as it stands, the
    // check boxes as 1 or 0, the preview's numbers, the chosen containers:
    // "" for a game detected), creating the store when missing; an empty
    // value is left as stored, and convertPackTextures is never written.
    // Never throws: a store that cannot be written is passed over in silence,
    // and the next start begins from what was stored before. It is saved as
    // the window closes, or just before the program starts again as
    // administrator, where a player can do nothing about a refused write, and
    // a message would only hold up closing or the new copy.
    virtual void Save(const StoredOptions& options) = 0;
};

}  // namespace texmend::forms
