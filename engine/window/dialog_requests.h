// File and colour dialogs that scripts ask for. The game thread posts a
// request to the main window; the main thread runs the dialog through a
// provider and answers the game thread by thread message:
//
//   request            answer wParam                  answer lParam
//   WMU_OPEN_FILE      the caller's value             char16_t[260]: the path, or 0
//   WMU_OPEN_FILES     the caller's value             char16_t[26000]: "folder\0name\0...\0\0"
//                                                     (one file: "path\0\0"), or 0
//   WMU_SAVE_FILE      the caller's value             char16_t[260]: the path, or 0
//   WMU_SELECT_COLOR   chosen colour 0x00BBGGRR       1 chosen, 0 cancelled (wParam is then
//                      (or the initial one)           the initial colour)
//
// Paths come in the engine's form, with backslashes. The receiver releases a
// path buffer with ReleaseDialogAnswer. Every request is answered: a type
// word without that dialog, a dialog that cannot be shown and a path too long
// for its buffer all answer 0 (cancelled).
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/safe_string.h"
#include "platform/dialog/dialog_provider.h"

namespace VL3D::Game {

class CVLBaseGame;

inline constexpr size_t kFileAnswerUnits = kMaxPathChars;
inline constexpr size_t kFilesAnswerUnits = 26000;

// Game thread. Each posts a heap copy of the type word (none for null) with
// the caller's value; false when the window refused it (the copy is freed).
bool PostOpenFileRequest(CVLBaseGame& game, uintptr_t value, const char* typeWord);
bool PostOpenMultiFilesRequest(CVLBaseGame& game, uintptr_t value, const char* typeWord);
bool PostSaveFileRequest(CVLBaseGame& game, uintptr_t value, const char* typeWord);
// initialColor is 0x00BBGGRR.
bool PostSelectColorRequest(CVLBaseGame& game, uint32_t initialColor);

void ReleaseDialogAnswer(intptr_t lParam);
// Releases the type word of a request that will never be handled.
void ReleaseDialogRequest(uint32_t message, intptr_t lParam);

// Posts an answer to the game thread; false when it could not be delivered
// (the answer's buffer is then released by the caller).
using AnswerPoster = std::function<bool(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

// Main thread: runs the dialog of a WMU_OPEN_FILE, WMU_OPEN_FILES or
// WMU_SAVE_FILE request and answers it; releases the request's type word.
void RunFileDialog(uint32_t message, uintptr_t value, intptr_t typeWord,
                   platform::dialog::IDialogProvider& provider, const AnswerPoster& answer);
// Main thread: runs the colour dialog of a WMU_SELECT_COLOR request.
void RunColorDialog(uint32_t initialColor, platform::dialog::IDialogProvider& provider,
                    const AnswerPoster& answer);

}  // namespace VL3D::Game
