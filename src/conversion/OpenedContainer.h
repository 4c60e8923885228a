#pragma once
// A container opened and held for a conversion run: the locked file, its
// bytes as a source for the format readers, and its directory.
#include <cstdint>
#include <span>
#include <string>

#include "formats/ByteSource.h"
#include "formats/LEC_GOB.h"
#include "platform/ExclusiveFile.h"

namespace texmend {

// A locked file as a source for the format readers, and for the workers,
// several at once. Its size is taken once: the file is locked for the run.
class ExclusiveFileSource : public ByteSource {
public:
    explicit ExclusiveFileSource(const ExclusiveFile& file) : file_(file), size_(file.Size()) {}
    uint64_t Size() const override { return size_; }
    const std::string& Name() const override { return file_.Path(); }

protected:
    void ReadWithin(uint64_t offset, std::span<uint8_t> dst) override { file_.ReadAt(offset, dst); }

private:
    const ExclusiveFile& file_;
    uint64_t size_;
};

// Held from the moment it is opened until it is destroyed (or its file
// closed). `bytes` reads through `file`, so the whole stays where it was made.
struct OpenedContainer {
    // Opens and locks the file at `path` for reading; its directory is read
    // separately (LoadDirectory), as a failure to read it means different
    // things for the container and its backup.
    explicit OpenedContainer(const std::string& path) : file(ExclusiveFile::OpenForReading(path)), bytes(file) {}
    OpenedContainer(const OpenedContainer&) = delete;
    OpenedContainer& operator=(const OpenedContainer&) = delete;

    // Reads and checks the directory (FormatError for a malformed one).
    void LoadDirectory() { directory.LoadDirectory(bytes); }

    ExclusiveFile file;
    ExclusiveFileSource bytes;
    TGOB directory;
};

}  // namespace texmend
