// texmend-write-floor NEW CONTAINER: the least a run of the converter must do
// to put NEW (a container converted before) in CONTAINER's place, timed from
// outside beside the run. It reads NEW and writes its bytes to CONTAINER.tmp
// as the run writes its temporary file (space set aside first, pieces flushed
// on a thread of their own as they are written), flushes it and replaces
// CONTAINER with it, keeping no backup. Nothing is converted.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/BackgroundSync.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileReplace.h"

int main(int argc, char** argv)
{
    using namespace texmend;
    if (argc != 3) {
        std::fprintf(stderr, "Usage: texmend-write-floor NEW CONTAINER\n");
        return 2;
    }
    try {
        const std::string container = argv[2];
        const std::string temporary = container + ".tmp";
        ExclusiveFile source = ExclusiveFile::OpenForReading(argv[1]);
        const uint64_t size = source.Size();
        {
            ExclusiveFile output = ExclusiveFile::CreateForWriting(temporary, container);
            BackgroundSync flusher(output);
            output.Reserve(size);
            // Pieces of the size the run's workers write at most at a time.
            std::vector<uint8_t> piece(size_t{1} << 20);
            for (uint64_t at = 0; at < size; at += piece.size()) {
                const size_t n = size_t(std::min<uint64_t>(piece.size(), size - at));
                source.ReadAt(at, std::span(piece.data(), n));
                output.WriteAt(at, std::span<const uint8_t>(piece.data(), n));
                flusher.Written(at + n);
            }
            flusher.Finish();
            output.Close();
        }
        source.Close();
        CommitContainer(container, temporary, false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "texmend-write-floor: %s\n", e.what());
        return 1;
    }
    return 0;
}
