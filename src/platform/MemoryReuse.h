#pragma once
// The C library's handling of freed memory, tuned for a conversion run.

namespace texmend {

// A run allocates and frees buffers of tens to hundreds of kilobytes for each
// of thousands of materials, on several threads. By default the GNU C library
// maps the larger ones fresh from the system and gives freed memory back at
// once, so that every material pays page faults and zero-filling again. This
// asks it to keep freed blocks under 256 KB for the next material instead,
// and to give larger ones back, so that what each thread keeps stays small
// whatever textures it met. Does nothing elsewhere; the first call sets it
// for the whole program.
void KeepFreedMemoryForReuse();

}  // namespace texmend
