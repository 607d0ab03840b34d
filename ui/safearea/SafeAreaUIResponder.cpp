/*
 * Subscribes at Start and applies the area at once, since an event raised before that was missed;
 * later changes run the same ApplySafeArea.
 */
#include "ui/safearea/SafeAreaUIResponder.h"

#include "engine/core/Log.h"

namespace Tools::SafeArea {

void SafeAreaUIResponder::Awake() {
  rectTransform_ = engine::Handle<engine::ui::RectTransform>(GetComponent<engine::ui::RectTransform>());
}

void SafeAreaUIResponder::Start() {
  if (!safeAreaService_.Subscribe([this] { OnSafeAreaChanged(); })) {
    engine::Log::Warning("SafeAreaServiceが見つかりません。");
    return;
  }
  ApplySafeArea();
}

void SafeAreaUIResponder::ApplySafeArea() {
  engine::ui::RectTransform* rect = rectTransform_.Get();
  ISafeAreaService* service = safeAreaService_.service();
  if (!rect || !service) return;
  const engine::Rect area = service->GetNormalizedSafeArea();
  rect->SetAnchorMin({area.x, area.y});
  rect->SetAnchorMax({area.x + area.width, area.y + area.height});
  // With zero offsets the edges sit exactly on the anchors, so the anchors alone decide the
  // rectangle.
  rect->SetOffsetMin({0.0f, 0.0f});
  rect->SetOffsetMax({0.0f, 0.0f});
}

}  // namespace Tools::SafeArea
