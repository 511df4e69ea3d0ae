// Code-page conversions into caller buffers. The ANSI code page is GBK.
// size is the destination's size in its own units. The output is always
// terminated right after what was written (size 0 or a null destination
// writes nothing); a text that does not fit is cut before the character that
// would overflow, never inside a double-byte character or surrogate pair.
// Unmappable characters become '?'.
//
// The result is the converter's count: units written including the
// terminator when the whole text fitted, 0 when it was cut or the arguments
// are unusable (a null source converts as an empty text).
#pragma once

namespace VL3D {

int AnsiToWide(const char* source, char16_t* destination, int size);
int WideToAnsi(const char16_t* source, char* destination, int size);
// UTF-8 (web text) to the ANSI code page.
int Utf8ToAnsi(const char* source, char* destination, int size);

}  // namespace VL3D
