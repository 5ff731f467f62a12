#pragma once
#include <memory>

#include "platform/report/PreviewService.h"

// Installs the headless preview for as long as it lives, the service before
// it again after.
class HeadlessPreviewScope {
 public:
  HeadlessPreviewScope() : previous_(SetPreviewService(std::make_unique<THeadlessPreview>())) {}
  ~HeadlessPreviewScope() { SetPreviewService(std::move(previous_)); }
  HeadlessPreviewScope(const HeadlessPreviewScope&) = delete;
  HeadlessPreviewScope& operator=(const HeadlessPreviewScope&) = delete;

  const THeadlessPreview& Preview() const { return static_cast<THeadlessPreview&>(PreviewService()); }
  THeadlessPreview& Preview() { return static_cast<THeadlessPreview&>(PreviewService()); }

 private:
  std::unique_ptr<TQRPreviewService> previous_;
};
