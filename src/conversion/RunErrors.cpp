/*
 * Turns errors met during a run into messages that say where they happened. RefuseReadOnly looks
 * at the container's permission bits before anything is written. RethrowWithPlace, called from
 * inside a catch handler, raises the error again as the matching core kind with a placed message,
 * and PlacedMessage builds that prefix without repeating a name the message already starts with.
 * ThrowWithoutRemoved rewrites a platform error's mention of the temporary file once that file is
 * gone.
 */
#include "RunErrors_detail.h"

#include <exception>
#include <filesystem>
#include <new>

#include "common/Errors.h"
#include "common/Utf8Path.h"

namespace texmend::detail {

void RefuseReadOnly(const std::string& container)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::file_status status = fs::status(PathFromUtf8(container), ec);
    // Only a regular file with its owner, group and others write bits all clear is refused. A
    // status error or anything other than a regular file passes, and later steps report it.
    if (!ec && fs::is_regular_file(status) && (status.permissions() & writable) == fs::perms::none) {
        throw IoError(container + ": is read-only; make it writable to convert it");
    }
}

void RethrowWithPlace(const std::function<std::string(const std::string&)>& place)
{
    try {
        // The bare throw re-raises the exception being handled. Catch clauses are tried in order
        // and the first match wins; any other std::exception becomes a plain Error.
        throw;
    } catch (const FormatError& e) {
        throw FormatError(place(e.what()));
    } catch (const AccessDeniedError& e) {
        throw AccessDeniedError(place(e.what()), e.Folder());
    } catch (const FolderAccessDenied& e) {
        throw AccessDeniedError(place(e.what()), e.Folder());
    } catch (const IoError& e) {
        throw IoError(place(e.what()));
    } catch (const PlatformError& e) {
        throw IoError(place(e.what()));
    } catch (const std::bad_alloc& e) {
        throw Error(place(std::string(e.what()) + " (out of memory)"));
    } catch (const std::exception& e) {
        throw Error(place(e.what()));
    }
}

std::string PlacedMessage(const std::string& message, const std::string& container, const std::string& readFrom,
                          const std::string& entry)
{
    if (!entry.empty()) {
        // Errors of a material already name their entry.
        const std::string named = "entry \"" + entry + "\": ";
        // rfind(named, 0) == 0 tests for a prefix. For entry mat\a.mat, "bad header" becomes
        // readFrom + ": entry \"mat\a.mat\": bad header", while a message that already starts that
        // way gets only the file prefix.
        return message.rfind(named, 0) == 0 ? readFrom + ": " + message : readFrom + ": " + named + message;
    }
    return message.rfind(container, 0) == 0 ? message : container + ": " + message;
}

void ThrowWithoutRemoved(const PlatformError& e, const std::string& temporary)
{
    std::string message = e.what();
    const std::string said = " is at \"" + temporary + "\"";
    // Every occurrence is replaced. The search restarts from the start after each replace and
    // still ends, because " was removed" does not contain the searched phrase.
    for (size_t at = message.find(said); at != std::string::npos; at = message.find(said))
        message.replace(at, said.size(), " was removed");
    // The dynamic_casts keep the kind of a FolderAccessDenied or FileInUseError; any other
    // platform error comes out as a plain PlatformError.
    if (const auto* denied = dynamic_cast<const FolderAccessDenied*>(&e))
        throw FolderAccessDenied(message, denied->Folder());
    if (dynamic_cast<const FileInUseError*>(&e) != nullptr)
        throw FileInUseError(message);
    throw PlatformError(message);
}

}  // namespace texmend::detail
