// The text box's clipboard on the system clipboard (SDL; UTF-8 there,
// UTF-16 here). Use it on the window's thread.
#pragma once
#include "engine/ui/widgets/text_box/text_box_model.h"

namespace VL3D::UI {

class SystemTextClipboard final : public ITextClipboard {
 public:
  bool Put(std::u16string_view text) override;
  bool Take(std::u16string& text) override;
};

}  // namespace VL3D::UI
