#pragma once
// A framed group with a caption on its top edge that holds other controls. It
// paints its background, hiding what lies under it, as on the platform the
// windows were made for. Disabling a group disables every control in it.
#include <string>

#include "platform/ui/Control.h"

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner);

  std::string Caption() const;
  void SetCaption(const std::string& caption);

 protected:
  // The first line below the caption (half a line for a group without one):
  // where the group's own content may start.
  int ContentTop() const;
  // Runs once the caption changed.
  virtual void CaptionChanged() {}
};
