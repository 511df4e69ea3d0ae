/*
 * Asks the main window for file and color dialogs and turns what the user chose into the engine's
 * UTF-16 answer buffers. A Post*Request call copies the type word onto the heap and posts it. On
 * the main window, RunFileDialog builds a request from the file type table, releases the word,
 * asks the provider and posts the answer buffer back, which the receiver frees with
 * ReleaseDialogAnswer. Each heap block passes along with its message and is deleted on the side
 * whose post fails.
 */
#include "engine/window/dialog_requests.h"

#include <cstring>
#include <string>

#include "engine/core/texts.h"
#include "engine/frame/base_game.h"
#include "engine/window/file_types.h"
#include "platform/fs/path_resolver.h"
#include "platform/text/codepage.h"

namespace VL3D::Game {

namespace dialog = platform::dialog;

namespace {

char* CopyWord(const char* word) {
  if (word == nullptr) return nullptr;
  const size_t length = std::strlen(word);
  // Allocated with new[], to be freed with delete[] by ReleaseDialogRequest.
  char* copy = new char[length + 1];
  std::memcpy(copy, word, length + 1);
  return copy;
}

bool PostFileRequest(CVLBaseGame& game, uint32_t message, uintptr_t value, const char* typeWord) {
  char* copy = CopyWord(typeWord);
  // The posted copy now belongs to the main window, which releases it in RunFileDialog.
  if (game.PostMainWindowMessage(message, value, reinterpret_cast<intptr_t>(copy))) return true;
  delete[] copy;
  return false;
}

// A system path in the engine's form: UTF-16 with backslashes.
std::u16string EnginePath(const std::string& path) {
  std::u16string converted = platform::text::Utf8ToUtf16(path);
  for (char16_t& unit : converted) {
    if (unit == u'/') unit = u'\\';
  }
  return converted;
}

// The texts, each followed by its terminator, then an empty text; null when
// they do not fit in `units`.
char16_t* PackTexts(const std::vector<std::u16string>& texts, size_t units) {
  // One unit for the final empty text. For example, "ab" and "c" need 1 + 3 + 2 = 6 units and are
  // laid out as a b 0 c 0 0.
  size_t needed = 1;
  for (const std::u16string& text : texts) needed += text.size() + 1;
  if (needed > units) return nullptr;
  // The buffer is zeroed, so each terminator is already in place and the loop only skips over it.
  auto* buffer = new char16_t[units]();
  size_t at = 0;
  for (const std::u16string& text : texts) {
    std::memcpy(buffer + at, text.data(), text.size() * sizeof(char16_t));
    at += text.size() + 1;
  }
  return buffer;
}

char16_t* SinglePath(const dialog::FileDialogAnswer& answer) {
  const std::u16string path = EnginePath(answer.paths[0]);
  // A path that does not fit is not cut: the dialog fails, as it would there.
  if (path.size() + 1 > kFileAnswerUnits) return nullptr;
  auto* buffer = new char16_t[kFileAnswerUnits]();
  std::memcpy(buffer, path.data(), path.size() * sizeof(char16_t));
  return buffer;
}

// One file: its full path. Several: their folder, then the names.
char16_t* MultiplePaths(const dialog::FileDialogAnswer& answer) {
  if (answer.paths.size() == 1) return PackTexts({EnginePath(answer.paths[0])}, kFilesAnswerUnits);
  std::string folder;
  // texts[0] is kept for the folder, which is known only after the first path is split.
  std::vector<std::u16string> texts(1);
  for (const std::string& path : answer.paths) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return nullptr;
    // A file in the root, such as "/x", gets "/" as its folder. For example, "/home/a/x.txt" and
    // "/home/a/y.txt" give "\home\a", then "x.txt" and "y.txt".
    const std::string parent = path.substr(0, slash == 0 ? 1 : slash);
    if (texts.size() == 1) {
      folder = parent;
    } else if (parent != folder) {
      return nullptr;  // the selection form has one folder
    }
    texts.push_back(EnginePath(path.substr(slash + 1)));
  }
  texts[0] = EnginePath(folder);
  return PackTexts(texts, kFilesAnswerUnits);
}

std::vector<std::string> SplitPatterns(const char* patterns) {
  std::vector<std::string> list;
  std::string current;
  // patterns must not be null. Empty pieces are dropped, so "*.a;;*.b;" gives "*.a" and "*.b".
  for (const char* p = patterns; *p != 0; ++p) {
    if (*p == ';') {
      if (!current.empty()) list.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (!current.empty()) list.push_back(current);
  return list;
}

// False when the type word has no dialog of this kind.
bool BuildRequest(uint32_t message, const char* typeWord, dialog::FileDialogRequest& request) {
  const FileType* type = FindFileType(typeWord);
  if (type == nullptr) return false;
  const bool save = message == WMU_SAVE_FILE;
  // A save needs a default extension, and both open kinds need the type to allow opening.
  if (save ? type->saveExtension == nullptr : !type->open) return false;
  request.kind = save                        ? dialog::FileDialogKind::kSave
                 : message == WMU_OPEN_FILES ? dialog::FileDialogKind::kOpenMultiple
                                             : dialog::FileDialogKind::kOpen;
  request.title = platform::text::GbkToUtf8(save ? Texts::kSaveFileTitle : Texts::kOpenFileTitle);
  request.filterName = type->filterName;
  request.patterns = SplitPatterns(type->patterns);
  request.defaultExtension = save ? type->saveExtension : "";
  return true;
}

}  // namespace

bool PostOpenFileRequest(CVLBaseGame& game, uintptr_t value, const char* typeWord) {
  return PostFileRequest(game, WMU_OPEN_FILE, value, typeWord);
}

bool PostOpenMultiFilesRequest(CVLBaseGame& game, uintptr_t value, const char* typeWord) {
  return PostFileRequest(game, WMU_OPEN_FILES, value, typeWord);
}

bool PostSaveFileRequest(CVLBaseGame& game, uintptr_t value, const char* typeWord) {
  return PostFileRequest(game, WMU_SAVE_FILE, value, typeWord);
}

bool PostSelectColorRequest(CVLBaseGame& game, uint32_t initialColor) {
  return game.PostMainWindowMessage(WMU_SELECT_COLOR, initialColor, 0);
}

void ReleaseDialogAnswer(intptr_t lParam) {
  delete[] reinterpret_cast<char16_t*>(lParam);
}

void ReleaseDialogRequest(uint32_t message, intptr_t lParam) {
  // Only the file messages carry a heap word; the color request posts 0.
  if (message == WMU_OPEN_FILE || message == WMU_OPEN_FILES || message == WMU_SAVE_FILE) {
    delete[] reinterpret_cast<char*>(lParam);
  }
}

void RunFileDialog(uint32_t message, uintptr_t value, intptr_t typeWord, dialog::IDialogProvider& provider,
                   const AnswerPoster& answer) {
  dialog::FileDialogRequest request;
  const bool known = BuildRequest(message, reinterpret_cast<const char*>(typeWord), request);
  // The word is released whether or not the type is known.
  ReleaseDialogRequest(message, typeWord);
  char16_t* buffer = nullptr;
  if (known) {
    const dialog::FileDialogAnswer chosen = provider.ChooseFiles(request);
    if (chosen.chosen && !chosen.paths.empty()) {
      // The user named these files: the file layer may reach them wherever they lie.
      for (const std::string& path : chosen.paths) platform::fs::AllowChosenFile(path);
      buffer = message == WMU_OPEN_FILES ? MultiplePaths(chosen) : SinglePath(chosen);
    }
  }
  // A cancelled, unknown or oversized answer is still posted, with a null buffer, so the requester
  // always gets a reply.
  if (!answer(message, value, reinterpret_cast<intptr_t>(buffer))) delete[] buffer;
}

void RunColorDialog(uint32_t initialColor, dialog::IDialogProvider& provider, const AnswerPoster& answer) {
  const dialog::ColorAnswer chosen = provider.ChooseColor(initialColor);
  if (chosen.chosen) {
    // Only the low 24 bits of the color are kept. lParam is 1 when the user chose a color and 0 on
    // cancel, when the initial color comes back.
    answer(WMU_SELECT_COLOR, chosen.color & 0x00FFFFFF, 1);
  } else {
    answer(WMU_SELECT_COLOR, initialColor, 0);
  }
}

}  // namespace VL3D::Game
