#pragma once
// A look at a window as a person sees it, read off the real widgets of the
// controls that show: every caption whole in its box, every control inside
// its parent and the window inside the program's main window, no control
// over another, radio groups showing their items, grids their titles and
// their cells' whole texts, and each Alt letter marked by one live button.
// Each look writes a picture of the window, so that a person can look over
// every window in a minute, and each finding names the view and the control.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class TForm;

namespace window_check {

enum class Kind {
  kTextCut,      // a caption of a label, button, radio or check box not shown whole
  kOutside,      // a control beyond its parent's area, or a window beyond the main window
  kOverlap,      // two controls of one parent drawn over each other
  kSeeThrough,   // a panel or group over other controls that lets them show through
  kEmptyGroup,   // a radio group item not shown, or its circle cut
  kColumnNames,  // a grid headed by the names of the database's columns
  kCellCut,      // a grid cell whose column cuts its text
  kSharedLetter, // two live buttons marking the same Alt letter
};
const char* KindName(Kind kind);

struct Finding {
  Kind kind;
  std::string view;
  std::string control;
  std::string detail;
};

// A control that a window's design lets do what the check otherwise finds,
// and why.
struct Allowed {
  std::string control;
  std::string reason;
};

class WindowCheck {
 public:
  explicit WindowCheck(std::filesystem::path picture_folder);

  // Looks at the form as it shows now, under the name `view`, and writes
  // `view`.png into the picture folder. `overlays` are the controls of the
  // form shown over others on purpose: while one shows, the controls under it
  // are hidden to the user, so it must paint its background. `untitled_grids`
  // are the grids that have no titles of their own, so they show the
  // database's column names.
  void Look(const TForm& form, const std::string& view, const std::vector<Allowed>& overlays = {},
            const std::vector<Allowed>& untitled_grids = {});

  const std::vector<Finding>& Findings() const { return findings_; }
  // The number of findings of each kind, every kind listed.
  std::map<Kind, int> Counts() const;
  // The counts and one line per finding.
  std::string Report() const;

 private:
  std::filesystem::path picture_folder_;
  std::vector<Finding> findings_;
};

}  // namespace window_check
