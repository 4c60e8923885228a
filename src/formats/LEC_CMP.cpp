/*
 * Requires all 832 bytes first, so a short colormap throws before any field changes.
 */
#include "formats/LEC_CMP.h"

namespace texmend {

void TCMP::ReadFromStream(ByteReader& reader)
{
    reader.Require(kCmpReadSize, "colormap (64 header and 768 palette bytes)");
    reader.Read(Header, "colormap header");
    reader.Read(Palette, "colormap palette");
}

}  // namespace texmend
