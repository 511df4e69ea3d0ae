// The clipboard the edit fields copy to and paste from. Each UI host holds
// the one of its program (the system clipboard, installed by the plug-in
// manager); a field may be given another (tests). WindowClipboard is what a
// field holds: its own clipboard when it was given one, else its host's.
#pragma once
#include <string>
#include <string_view>

namespace VL3D::UI {

class CVLUiHost;

// Where Copy, Cut and Paste take and put their text.
class ITextClipboard {
 public:
  virtual ~ITextClipboard() = default;
  // False when the clipboard could not be opened.
  virtual bool Put(std::u16string_view text) = 0;
  // False when there is no clipboard or no text on it.
  virtual bool Take(std::u16string& text) = 0;
};

class WindowClipboard final : public ITextClipboard {
 public:
  explicit WindowClipboard(CVLUiHost* host) : host_(host) {}
  // Null goes back to the host's clipboard.
  void SetOwn(ITextClipboard* clipboard) { own_ = clipboard; }
  // The clipboard in use, or null when there is none.
  ITextClipboard* Current() const;
  bool Put(std::u16string_view text) override;
  bool Take(std::u16string& text) override;

 private:
  CVLUiHost* host_;
  ITextClipboard* own_ = nullptr;
};

}  // namespace VL3D::UI
