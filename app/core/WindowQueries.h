#pragma once
// WindowQueries: the queries a window owns. Each lives as long as the window
// (the owner of this list) and is reached through the reference Own returns.
#include <memory>
#include <vector>

#include "app/core/WindowQuery.h"

class WindowQueries {
 public:
  WindowQuery& Own(std::unique_ptr<WindowQuery> query) { return *queries_.emplace_back(std::move(query)); }
  // Closes the rows of every query.
  void CloseAll();

 private:
  std::vector<std::unique_ptr<WindowQuery>> queries_;
};
