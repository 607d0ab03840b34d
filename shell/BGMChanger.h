#pragma once
// Names a scene's music: when the scene's object is created, the surviving SoundManager
// switches to it (with a fade-in) unless it already plays it.

#include "engine/core/Component.h"
#include "engine/content/Resources.h"
#include "engine/audio/AudioClip.h"

class BGMChanger : public engine::Component {
  ENGINE_COMPONENT(BGMChanger)
 public:
  engine::ResourceRef<engine::AudioClip> bgmClip;

  void Fields(engine::FieldVisitor& f) override { f("bgmClip", bgmClip); }
  void Awake() override;
};
